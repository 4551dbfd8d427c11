#pragma once

#include "present/ViewState.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPen>
#include <QString>

class QPainter;

namespace present {

// The drawing surface of the picture and the chart as the drawing code sees it: a pen and a text colour
// set apart, texts placed by their top-left corner, and the two font looks of the screen and the print
// picture. Draws in coordinates relative to the target's top-left corner.
class PictureCanvas {
public:
    PictureCanvas(QPainter& painter, bool printMode);

    bool printMode() const { return m_printMode; }

    // Text and pen colour together.
    void setDrawColor(BgrColor color);
    void setPenColor(BgrColor color);
    void setLineWidth(int width);
    // On screen: "Small Fonts" below size 7, else "Arial", bold; for print: size + 3, "Arial", bold.
    void setDrawFont(int size);

    // Fills (0, 0)-(width, height) with the background; texts are then drawn without a background box.
    void clear(int width, int height, BgrColor background, int lineWidth);

    int textWidth(const QString& text) const { return m_metrics.horizontalAdvance(text); }
    int textHeight() const { return m_metrics.height(); }
    void textOut(int x, int y, const QString& text);

    // Both end points are drawn.
    void line(int x0, int y0, int x1, int y1);
    void lines(const QLine* lines, int count);
    // The outline of the rectangle between two corners, right and bottom edges excluded.
    void rectangle(int x0, int y0, int x1, int y1);

private:
    void applyLinePen();

    QPainter& m_painter;
    bool m_printMode;
    QColor m_textColor;
    QPen m_pen;
    QFont m_font;
    QFontMetrics m_metrics;
    bool m_penIsText = false;
};

} // namespace present
