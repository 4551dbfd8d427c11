#include "present/PictureCanvas.h"

#include "present/Palette.h"

#include <QPainter>
#include <algorithm>

namespace present {

namespace {

    QFont pictureFont(int size, bool printMode)
    {
        // The named faces are the program's look; where they are missing Qt falls back to a sans face.
        QFont font(printMode || size >= 7 ? QStringLiteral("Arial") : QStringLiteral("Small Fonts"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(std::max(1, printMode ? size + 3 : size));
        font.setBold(true);
        return font;
    }

} // namespace

PictureCanvas::PictureCanvas(QPainter& painter, bool printMode)
    : m_painter(painter)
    , m_printMode(printMode)
    , m_textColor(Qt::black)
    , m_pen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
    , m_font(pictureFont(7, printMode))
    , m_metrics(m_font, painter.device())
{
    m_painter.setFont(m_font);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(m_pen);
}

void PictureCanvas::setDrawColor(BgrColor color)
{
    m_textColor = toQColor(color);
    setPenColor(color);
}

void PictureCanvas::setPenColor(BgrColor color)
{
    m_pen.setColor(toQColor(color));
    applyLinePen();
}

void PictureCanvas::setLineWidth(int width)
{
    // Width 0 is Qt's cosmetic one-pixel pen, as it was the thinnest line before.
    m_pen.setWidth(std::max(0, width));
    applyLinePen();
}

void PictureCanvas::applyLinePen()
{
    m_painter.setPen(m_pen);
    m_penIsText = false;
}

void PictureCanvas::setDrawFont(int size)
{
    m_font = pictureFont(size, m_printMode);
    m_painter.setFont(m_font);
    m_metrics = QFontMetrics(m_font, m_painter.device());
}

void PictureCanvas::clear(int width, int height, BgrColor background, int lineWidth)
{
    m_painter.fillRect(0, 0, width, height, toQColor(background));
    m_painter.setBrush(Qt::NoBrush);
    setLineWidth(lineWidth);
}

void PictureCanvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!m_penIsText) {
        m_painter.setPen(m_textColor);
        m_penIsText = true;
    }
    // Texts are placed by their top-left corner; Qt places them by the baseline.
    m_painter.drawText(x, y + m_metrics.ascent(), text);
}

void PictureCanvas::line(int x0, int y0, int x1, int y1)
{
    if (m_penIsText)
        applyLinePen();
    m_painter.drawLine(x0, y0, x1, y1);
}

void PictureCanvas::lines(const QLine* segments, int count)
{
    if (count <= 0)
        return;
    if (m_penIsText)
        applyLinePen();
    m_painter.drawLines(segments, count);
}

void PictureCanvas::rectangle(int x0, int y0, int x1, int y1)
{
    if (m_penIsText)
        applyLinePen();
    const int left = std::min(x0, x1);
    const int right = std::max(x0, x1);
    const int top = std::min(y0, y1);
    const int bottom = std::max(y0, y1);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The outline runs through the first and the last pixel inside the corners.
    m_painter.drawRect(QRect(left, top, right - 1 - left, bottom - 1 - top));
}

} // namespace present
