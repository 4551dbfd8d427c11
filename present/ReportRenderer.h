#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace present {

// A banded report as plain data: the report functions fill it from the tables, the renderer lays it out on
// pages and draws it. Lengths are millimetres, font sizes points. The renderer draws on any paged device (a
// printer, a PDF file), so the same code prints on paper and writes the PDFs that the tests read.

// One text of a title or summary line, at a position from the left edge of the printable area.
struct BandText {
    double x = 0;
    QString text;
    double pointSize = 10;
    bool bold = false;
};

// A line of a title or summary band; its height follows its largest font.
struct BandLine {
    std::vector<BandText> texts;
};

struct ReportColumn {
    QString header;
    double width = 20;
    bool alignRight = false;
    bool centred = false;
};

// A picture at the end of a section's summary: drawn by a callback into a rectangle of the given size, in
// device coordinates, so that lines stay sharp on any resolution.
struct ReportPicture {
    QSizeF size;
    std::function<void(QPainter&, const QRectF&)> draw;
};

// One report of a composite: its title band, a ruled table (column header repeated on every page the
// table runs over) and a summary band. A section without columns prints no table.
struct ReportSection {
    std::vector<BandLine> title;
    std::vector<ReportColumn> columns;
    std::vector<QStringList> rows;
    std::vector<BandLine> summary;
    ReportPicture picture;
};

struct ReportDocument {
    QString title; // the name the print queue and the PDF show
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins { 10, 10, 10, 25 }; // left, top, right, bottom
    std::vector<ReportSection> sections; // printed one after another
    QString footerLine; // closes the last summary band, 6 points
    bool pageNumbers = true; // "n / m" at the foot of every page
};

// Where each band landed: used by the drawing and by the tests of the page breaks.
struct PlacedBand {
    enum Kind { Title, ColumnHeader, Row, Summary, Picture, Footer } kind = Title;
    int section = 0;
    int index = 0; // line or row within the section
    double top = 0; // millimetres from the top of the printable area
    double height = 0;
};
using PageBands = std::vector<std::vector<PlacedBand>>;

// Lays the document out for a printable area of the given size (millimetres) with the fonts as the device
// measures them. Every page holds at least one band, so a band taller than a page still ends.
PageBands layoutReport(const ReportDocument& document, QPagedPaintDevice& device);

// Sets the document's orientation and margins on the device (the paper stays the device's own: columns are
// sized for the narrower of A4 and Letter, the length is paginated), then draws every page. False with a
// reason when the device cannot be painted on (for example a PDF file that cannot be created).
bool renderReport(const ReportDocument& document, QPagedPaintDevice& device, QString* error = nullptr);

// Whether reports can be printed at all: on a printer, or else to a PDF file (which needs no printer, so on
// this platform only a broken print system makes it false). The start-up sets the no-printer flag from it.
bool printingAvailable();

// Writes the document to a PDF file without any dialog, on A4 or on Letter.
bool writeReportPdf(const ReportDocument& document, const QString& path, QString* error = nullptr,
    QPageSize::PageSizeId paper = QPageSize::A4);

} // namespace present
