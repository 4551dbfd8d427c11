#include "present/ReportRenderer.h"

#include "taskdb/SafeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <algorithm>

namespace present {

namespace {

    constexpr double kMmPerInch = 25.4;
    constexpr double kColumnPoints = 10;
    constexpr double kFooterPoints = 6;
    constexpr double kPageNumberPoints = 7;
    constexpr double kCellPadding = 1.0; // mm around the text of a cell
    constexpr double kLineGap = 0.8; // mm below a title or summary line
    constexpr double kSectionGap = 6.0; // mm between two reports of a composite
    constexpr double kPageFooterHeight = 8.0; // mm kept free at the foot of a page for its number
    constexpr double kFrameWidth = 0.25; // mm
    constexpr double kTextGap = 1.5; // mm at least between two texts of a title line

    QFont reportFont(double points, bool bold)
    {
        // Arial as the layouts were drawn for; fontconfig gives a metric twin where Arial itself is missing.
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // Millimetres and device pixels of one device.
    class Metrics {
    public:
        explicit Metrics(QPagedPaintDevice& device)
            : m_device(device)
            , m_dpiX(device.logicalDpiX())
            , m_dpiY(device.logicalDpiY())
        {
        }
        double pxX(double mm) const { return mm * m_dpiX / kMmPerInch; }
        double pxY(double mm) const { return mm * m_dpiY / kMmPerInch; }
        double mmX(double px) const { return px * kMmPerInch / m_dpiX; }
        double mmY(double px) const { return px * kMmPerInch / m_dpiY; }
        QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, &m_device); }
        double lineHeight(const QFont& font) const { return mmY(metrics(font).height()); }
        // Lays a text out in lines of a width (millimetres), breaking between words where it can and inside a
        // word only where it must; returns the height in millimetres.
        double wrap(QTextLayout& layout, double widthMm, Qt::Alignment align) const
        {
            QTextOption option(align);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            double y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(pxX(widthMm));
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            return mmY(y);
        }
        double wrappedHeight(const QFont& font, const QString& text, double widthMm) const
        {
            QTextLayout layout(text, font, &m_device);
            return std::max(wrap(layout, widthMm, Qt::AlignLeft), lineHeight(font));
        }

    private:
        QPagedPaintDevice& m_device;
        double m_dpiX;
        double m_dpiY;
    };

    struct PrintableArea {
        double width = 0; // mm
        double height = 0; // mm, without the page footer
    };

    PrintableArea printableArea(const ReportDocument& document, QPagedPaintDevice& device)
    {
        const QRectF paint = device.pageLayout().paintRect(QPageLayout::Millimeter);
        PrintableArea area;
        area.width = paint.width();
        area.height = paint.height() - (document.pageNumbers ? kPageFooterHeight : 0.0);
        return area;
    }

    // Column widths for the printable width. A column grows to hold its longest word (of the header or of any
    // cell), so that words break only where they must whatever the font's widths; what the table then
    // needs beyond the width is taken from the columns' room beyond their longest words, and only when that
    // is not enough do all columns shrink alike.
    std::vector<double> columnWidths(const Metrics& m, const ReportSection& section, double available)
    {
        const QFontMetricsF fm = m.metrics(reportFont(kColumnPoints, false));
        const size_t n = section.columns.size();
        std::vector<double> need(n, 0.0);
        auto measure = [&](size_t i, const QString& text) {
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                need[i] = std::max(need[i], m.mmX(fm.horizontalAdvance(word)) + 2 * kCellPadding + 0.5);
        };
        for (size_t i = 0; i < n; ++i) {
            measure(i, section.columns[i].header);
            for (const QStringList& row : section.rows)
                if (i < size_t(row.size()))
                    measure(i, row.at(int(i)));
        }
        std::vector<double> widths(n);
        double total = 0, room = 0;
        for (size_t i = 0; i < n; ++i) {
            widths[i] = std::max(section.columns[i].width, need[i]);
            total += widths[i];
            room += widths[i] - need[i];
        }
        if (total <= available || total <= 0)
            return widths;
        const double excess = total - available;
        if (room >= excess) {
            for (size_t i = 0; i < n; ++i)
                widths[i] -= (widths[i] - need[i]) * excess / room;
        } else {
            for (double& w : widths)
                w *= available / total;
        }
        return widths;
    }

    double bandLineHeight(const Metrics& m, const BandLine& line)
    {
        double h = m.lineHeight(reportFont(kColumnPoints, false));
        for (const BandText& t : line.texts)
            h = std::max(h, m.lineHeight(reportFont(t.pointSize, t.bold)));
        return h + kLineGap;
    }

    double tableRowHeight(const Metrics& m, const QStringList& cells, const std::vector<double>& widths)
    {
        const QFont font = reportFont(kColumnPoints, false);
        double h = m.lineHeight(font);
        for (size_t i = 0; i < widths.size(); ++i) {
            const QString text = i < size_t(cells.size()) ? cells.at(int(i)) : QString();
            h = std::max(h, m.wrappedHeight(font, text, std::max(1.0, widths[i] - 2 * kCellPadding)));
        }
        return h + 2 * kCellPadding;
    }

    QStringList headersOf(const ReportSection& section)
    {
        QStringList headers;
        for (const ReportColumn& c : section.columns)
            headers << c.header;
        return headers;
    }

    // A picture wider than the paper shrinks, keeping its proportions.
    QSizeF fittedPictureSize(const ReportPicture& picture, double available)
    {
        QSizeF size = picture.size;
        if (size.width() > available)
            size *= available / size.width();
        return size;
    }

    class Paginator {
    public:
        explicit Paginator(double pageHeight)
            : m_pageHeight(pageHeight)
        {
            m_pages.emplace_back();
        }
        bool fits(double height, double allowance = 0) const { return m_y + height <= m_pageHeight + allowance + 1e-6; }
        bool pageEmpty() const { return m_pages.back().empty(); }
        void newPage()
        {
            m_pages.emplace_back();
            m_y = 0;
        }
        // A band that does not fit starts a new page, unless the page is still empty.
        void place(PlacedBand::Kind kind, int section, int index, double height, double allowance = 0)
        {
            if (!fits(height, allowance) && !pageEmpty())
                newPage();
            m_pages.back().push_back({ kind, section, index, m_y, height });
            m_y += height;
        }
        void skip(double height)
        {
            if (!pageEmpty())
                m_y = std::min(m_y + height, m_pageHeight);
        }
        double y() const { return m_y; }
        PageBands take() { return std::move(m_pages); }

    private:
        double m_pageHeight;
        double m_y = 0;
        PageBands m_pages;
    };

    void setupDevice(const ReportDocument& document, QPagedPaintDevice& device)
    {
        device.setPageOrientation(document.orientation);
        device.setPageMargins(document.margins, QPageLayout::Millimeter);
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->setDocName(document.title);
        else if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
            pdf->setTitle(document.title);
    }

    class Drawer {
    public:
        Drawer(const ReportDocument& document, QPagedPaintDevice& device, QPainter& painter)
            : m_document(document)
            , m_m(device)
            , m_painter(painter)
            , m_area(printableArea(document, device))
        {
            for (const ReportSection& section : document.sections)
                m_widths.push_back(columnWidths(m_m, section, m_area.width));
        }

        void drawPage(const std::vector<PlacedBand>& bands, int page, int pageCount)
        {
            for (const PlacedBand& band : bands) {
                if (band.kind == PlacedBand::Footer) {
                    drawText(m_document.footerLine, 0, band.top, reportFont(kFooterPoints, false));
                    continue;
                }
                const ReportSection& section = m_document.sections[size_t(band.section)];
                switch (band.kind) {
                case PlacedBand::Title:
                    drawLine(section.title[size_t(band.index)], band.top);
                    break;
                case PlacedBand::Summary:
                    drawLine(section.summary[size_t(band.index)], band.top);
                    break;
                case PlacedBand::ColumnHeader:
                    drawRow(section, m_widths[size_t(band.section)], headersOf(section), band, true);
                    break;
                case PlacedBand::Row:
                    drawRow(section, m_widths[size_t(band.section)], section.rows[size_t(band.index)], band, false);
                    break;
                case PlacedBand::Picture:
                    drawPicture(section.picture, band);
                    break;
                case PlacedBand::Footer:
                    break;
                }
            }
            if (m_document.pageNumbers) {
                const QFont font = reportFont(kPageNumberPoints, false);
                m_painter.setFont(font);
                const QRectF r(0, m_m.pxY(m_area.height), m_m.pxX(m_area.width), m_m.pxY(kPageFooterHeight));
                m_painter.drawText(
                    r, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(page).arg(pageCount));
            }
        }

    private:
        void drawText(const QString& text, double x, double top, const QFont& font)
        {
            m_painter.setFont(font);
            const QFontMetricsF fm = m_m.metrics(font);
            m_painter.drawText(QPointF(m_m.pxX(x), m_m.pxY(top) + fm.ascent()), text);
        }

        void drawLine(const BandLine& line, double top)
        {
            // Texts of one line share a baseline, whatever their sizes.
            double ascent = 0;
            for (const BandText& t : line.texts)
                ascent = std::max(ascent, m_m.metrics(reportFont(t.pointSize, t.bold)).ascent());
            // A text starts at its place, or after the text before it when a wider font pushed that further.
            double end = 0;
            for (const BandText& t : line.texts) {
                const QFont font = reportFont(t.pointSize, t.bold);
                const double x = std::max(t.x, end > 0 ? end + kTextGap : 0.0);
                m_painter.setFont(font);
                m_painter.drawText(QPointF(m_m.pxX(x), m_m.pxY(top) + ascent), t.text);
                end = x + m_m.mmX(m_m.metrics(font).horizontalAdvance(t.text));
            }
        }

        void drawRow(const ReportSection& section, const std::vector<double>& widths, const QStringList& cells,
            const PlacedBand& band, bool header)
        {
            double total = 0;
            for (double w : widths)
                total += w;
            const double top = m_m.pxY(band.top);
            const double bottom = m_m.pxY(band.top + band.height);
            const double right = m_m.pxX(total);
            QPen pen(Qt::black);
            pen.setWidthF(m_m.pxX(kFrameWidth));
            m_painter.setPen(pen);
            // The header is framed on all sides; rows on the left, the right and below, so that they rule a table.
            if (header)
                m_painter.drawLine(QPointF(0, top), QPointF(right, top));
            m_painter.drawLine(QPointF(0, top), QPointF(0, bottom));
            m_painter.drawLine(QPointF(right, top), QPointF(right, bottom));
            m_painter.drawLine(QPointF(0, bottom), QPointF(right, bottom));

            const QFont font = reportFont(kColumnPoints, false);
            double x = 0;
            for (size_t i = 0; i < widths.size(); ++i) {
                const ReportColumn& column = section.columns[i];
                const QString text = i < size_t(cells.size()) ? cells.at(int(i)) : QString();
                Qt::Alignment align = Qt::AlignLeft;
                if (header || column.centred)
                    align = Qt::AlignHCenter;
                else if (column.alignRight)
                    align = Qt::AlignRight;
                QTextLayout layout(text, font, m_painter.device());
                m_m.wrap(layout, std::max(1.0, widths[i] - 2 * kCellPadding), align);
                layout.draw(&m_painter, QPointF(m_m.pxX(x + kCellPadding), m_m.pxY(band.top + kCellPadding)));
                x += widths[i];
            }
        }

        void drawPicture(const ReportPicture& picture, const PlacedBand& band)
        {
            if (!picture.draw)
                return;
            const QSizeF size = fittedPictureSize(picture, m_area.width);
            const QRectF target(0, m_m.pxY(band.top), m_m.pxX(size.width()), m_m.pxY(size.height()));
            m_painter.save();
            // The picture starts from a plain pen and font, whatever the bands before it used.
            m_painter.setPen(QPen(Qt::black));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setFont(reportFont(kColumnPoints, false));
            m_painter.setClipRect(target);
            picture.draw(m_painter, target);
            m_painter.restore();
        }

        const ReportDocument& m_document;
        Metrics m_m;
        QPainter& m_painter;
        PrintableArea m_area;
        std::vector<std::vector<double>> m_widths; // per section
    };

} // namespace

PageBands layoutReport(const ReportDocument& document, QPagedPaintDevice& device)
{
    const Metrics m(device);
    const PrintableArea area = printableArea(document, device);
    Paginator pages(area.height);
    for (size_t s = 0; s < document.sections.size(); ++s) {
        const ReportSection& section = document.sections[s];
        const int si = int(s);
        if (s > 0)
            pages.skip(kSectionGap);

        std::vector<double> titleHeights;
        double titleHeight = 0;
        for (const BandLine& line : section.title) {
            titleHeights.push_back(bandLineHeight(m, line));
            titleHeight += titleHeights.back();
        }
        const std::vector<double> widths = columnWidths(m, section, area.width);
        const double headerHeight = section.columns.empty() ? 0.0 : tableRowHeight(m, headersOf(section), widths) + 0.5;
        std::vector<double> rowHeights;
        if (!section.columns.empty()) {
            for (const QStringList& row : section.rows)
                rowHeights.push_back(tableRowHeight(m, row, widths));
        }
        // A title is never left alone at the foot of a page: it goes on with its header and first row.
        const double keep = titleHeight + headerHeight + (rowHeights.empty() ? 0.0 : rowHeights.front());
        if (!pages.fits(keep) && !pages.pageEmpty())
            pages.newPage();
        for (size_t i = 0; i < titleHeights.size(); ++i)
            pages.place(PlacedBand::Title, si, int(i), titleHeights[i]);

        if (!section.columns.empty()) {
            pages.place(PlacedBand::ColumnHeader, si, 0, headerHeight);
            for (size_t r = 0; r < rowHeights.size(); ++r) {
                if (!pages.fits(rowHeights[r])) {
                    // The table goes on over the page: its header comes again first.
                    pages.newPage();
                    pages.place(PlacedBand::ColumnHeader, si, 0, headerHeight);
                }
                pages.place(PlacedBand::Row, si, int(r), rowHeights[r]);
            }
        }

        if (!section.summary.empty() || section.picture.draw)
            pages.skip(kLineGap);
        for (size_t i = 0; i < section.summary.size(); ++i)
            pages.place(PlacedBand::Summary, si, int(i), bandLineHeight(m, section.summary[i]));
        if (section.picture.draw) {
            pages.place(PlacedBand::Picture, si, 0, fittedPictureSize(section.picture, area.width).height());
        }
    }
    if (!document.footerLine.isEmpty()) {
        pages.skip(kLineGap);
        // The small footer line may take the upper part of the page number's room rather than a page of its own.
        pages.place(PlacedBand::Footer, std::max(0, int(document.sections.size()) - 1), 0,
            m.lineHeight(reportFont(kFooterPoints, false)) + kLineGap,
            document.pageNumbers ? kPageFooterHeight - m.lineHeight(reportFont(kPageNumberPoints, false)) : 0.0);
    }
    return pages.take();
}

namespace {

    bool paintReport(const ReportDocument& document, QPagedPaintDevice& device, QString* error)
    {
        setupDevice(document, device);
        const PageBands pages = layoutReport(document, device);
        QPainter painter;
        if (!painter.begin(&device)) {
            if (error)
                *error = QStringLiteral("The printer cannot be used.");
            return false;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Drawer drawer(document, device, painter);
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0 && !device.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("The printer refused a new page.");
                return false;
            }
            drawer.drawPage(pages[p], int(p) + 1, int(pages.size()));
        }
        return painter.end();
    }

    // A PDF file is drawn in memory and then written whole, every write and the flush to the disk checked:
    // the PDF engine writing straight to a file says nothing when the disk fills up, and would leave a cut
    // file in place of a good earlier one.
    bool writePdfFile(
        const ReportDocument& document, const QString& path, const QPageLayout& layout, int resolution, QString* error)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(resolution);
            writer.setPageLayout(layout);
            writer.setCreator(QStringLiteral("Kelvaro"));
            if (!paintReport(document, writer, error))
                return false;
        }
        return taskdb::replaceFileWhole(path, buffer.data(), error);
    }

} // namespace

bool renderReport(const ReportDocument& document, QPagedPaintDevice& device, QString* error)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat)
        return paintReport(document, device, error);
    if (printer->outputFileName().isEmpty()) {
        if (error)
            *error = QStringLiteral("No PDF file was chosen to print to.");
        return false;
    }
    printer->setDocName(document.title);
    return writePdfFile(document, printer->outputFileName(), printer->pageLayout(), printer->resolution(), error);
}

bool printingAvailable()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.isValid();
}

bool writeReportPdf(const ReportDocument& document, const QString& path, QString* error, QPageSize::PageSizeId paper)
{
    const QPageLayout layout(QPageSize(paper), QPageLayout::Portrait, QMarginsF());
    return writePdfFile(document, QFileInfo(path).absoluteFilePath(), layout, 600, error);
}

} // namespace present
