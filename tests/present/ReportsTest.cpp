#include "SolutionFixture.h"

#include "lang/Texts.h"
#include "present/Reports.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <functional>

using namespace present;

namespace {

class ReportsTest : public SolutionTest {
protected:
    // Writes the document to a PDF in the temporary folder and returns its text.
    QString pdf(const ReportDocument& doc, const QString& name, QPageSize::PageSizeId paper = QPageSize::A4)
    {
        const QString path = tempPath() + "/" + name + ".pdf";
        QString error;
        EXPECT_TRUE(writeReportPdf(doc, path, &error, paper)) << error.toStdString();
        lastPdf = path;
        // For looking at the pages: KELVARO_REPORT_DIR keeps a copy of every PDF the tests write.
        if (const QString keep = qEnvironmentVariable("KELVARO_REPORT_DIR"); !keep.isEmpty()) {
            const QString copy = keep + "/"
                + QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_')
                + "-" + name + ".pdf";
            QFile::remove(copy);
            QFile::copy(path, copy);
        }
        return pdfText(path, true);
    }
    static QStringList pages(const QString& text)
    {
        QStringList p = text.split(QLatin1Char('\f'));
        if (!p.isEmpty() && p.last().trimmed().isEmpty())
            p.removeLast();
        return p;
    }
    static void expectAll(const QString& text, const QStringList& expected)
    {
        // The text tool spreads a line's texts over the columns: compare with blanks collapsed.
        const QString flat = text.simplified();
        for (const QString& e : expected)
            EXPECT_TRUE(flat.contains(e.simplified())) << "missing \"" << e.toStdString() << "\" in:\n"
                                                       << text.toStdString();
    }

    QString lastPdf;
};

TaskReportLabels someLabels()
{
    TaskReportLabels l;
    l.EffVolLbl = "37.71 %";
    l.EffWgtLbl = "0.92 %";
    l.CostPckLbl = "-185.50";
    l.GapsLbl = "10 / 0";
    l.TurnsLbl = "No  No  Yes";
    l.VolMultLbl = "1";
    l.AvlNmbLbl = "Number  3";
    l.UsdNmbLbl = "2";
    l.TotNmbLbl = "Number  5";
    l.LftNmbLbl = "1";
    return l;
}

struct ReportCase {
    const char* name;
    std::function<ReportDocument(const taskdb::TDMForm&)> build;
    QStringList expected;
};

class EachReport : public ReportsTest, public ::testing::WithParamInterface<ReportCase> { };

// Every report holds its title, its column header, its rows with the fields in their display formats, its
// totals and the footer line.
TEST_P(EachReport, HoldsTitleRowsAndTotals)
{
    QGuiApplication::setApplicationDisplayName("Kelvaro");
    buildLoadA();
    const ReportCase& c = GetParam();
    const QString text = pdf(c.build(*dm), c.name);
    ASSERT_FALSE(text.isEmpty());
    expectAll(text, c.expected);
    EXPECT_TRUE(text.contains("*** Kelvaro 1.94 ***"));
}

INSTANTIATE_TEST_SUITE_P(Reports, EachReport,
    ::testing::Values(ReportCase { "ContainerLibrary", containerLibraryReport,
                          { "Container Library", "Container Type", "Fill Dir", "Box truck", "Van, small", "BT", "20000",
                              "36000000", "600", "AnyHrz", "9000 11000 40 60" } },
        ReportCase { "BoxLibrary", boxLibraryReport,
            { "Box Library", "Box Kind", "OnSide", "Description", "Crate", "Drum \"A\"", "1000000", "324000", "True",
                "False", "Crate for tests" } },
        ReportCase { "Task", [](const taskdb::TDMForm& dm) { return taskReport(dm, someLabels()); },
            { "Task Name:", "Load A", "Spring delivery", "37.71 %", "0.92 %", "-185.50", "10 / 0", "No  No  Yes",
                "Containers to Load:", "Number  3", "Box Set to Pack:", "Number  5", "Container Type", "LoadWgt",
                "Box truck", "150.5", "Van, small", "Box Kind", "Crate", "12.5", "Drum \"A\"" } },
        ReportCase { "Solution", solutionReport,
            { "Solution for a task:", "Load A", "Container Total Load Data:", "Util,%", "Box truck", "Van, small",
                "2324000", "6.46", "0.90", "6.25", "1.00", "Box Space Positions for Cont. No:", "Load No", "Crate",
                "Drum \"A\"" } }),
    [](const ::testing::TestParamInfo<ReportCase>& param) { return std::string(param.param.name); });

// An empty library still prints its title, its column header and the footer line.
TEST_F(ReportsTest, EmptyLibraryPrintsHeadersAndFooter)
{
    const QString text = pdf(containerLibraryReport(*dm), "empty");
    expectAll(text, { "Container Library", "Container Type", "Nose/Tail", "*** " });
    EXPECT_EQ(pages(text).size(), 1);
}

// A library longer than a page goes on over the pages with the column header at the top of every table page,
// on A4 as on Letter; the footer line comes once, at the end, and every page carries its number.
TEST_F(ReportsTest, LongReportBreaksIntoPagesWithHeadersRepeated)
{
    for (int i = 1; i <= 90; ++i)
        addContainer(QString("Type %1").arg(i, 3, 10, QLatin1Char('0')), 100 + i, 100, 100, 1000);
    for (const auto paper : { QPageSize::A4, QPageSize::Letter }) {
        const QStringList p = pages(pdf(containerLibraryReport(*dm), "long", paper));
        ASSERT_GE(p.size(), 3);
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_TRUE(p[i].contains("Container Type")) << "page " << i + 1;
            EXPECT_TRUE(p[i].contains(QRegularExpression(QString("\\b%1\\s*/\\s*%2\\b").arg(i + 1).arg(p.size()))))
                << "page " << i + 1;
        }
        EXPECT_TRUE(p.first().contains("Container Library"));
        EXPECT_FALSE(p[1].contains("Container Library"));
        EXPECT_TRUE(p.last().contains("*** "));
        EXPECT_FALSE(p.first().contains("*** "));
        // Every row is printed once, in order.
        const QString all = p.join("\n");
        int from = 0;
        for (int i = 1; i <= 90; ++i) {
            const int at = all.indexOf(QString("Type %1").arg(i, 3, 10, QLatin1Char('0')), from);
            ASSERT_GE(at, 0) << i;
            from = at;
        }
    }
}

// Each page of the layout fits its printable height, and every continued table page opens with its header.
TEST_F(ReportsTest, LayoutKeepsBandsInsideThePage)
{
    for (int i = 1; i <= 70; ++i)
        addBox(QString("Kind %1").arg(i), 10, 10, 10, 1);
    const ReportDocument doc = boxLibraryReport(*dm);
    QPdfWriter writer(tempPath() + "/layout.pdf");
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(doc.orientation);
    writer.setPageMargins(doc.margins, QPageLayout::Millimeter);
    const PageBands bands = layoutReport(doc, writer);
    const double height = writer.pageLayout().paintRect(QPageLayout::Millimeter).height();
    ASSERT_GE(bands.size(), size_t(2));
    int rows = 0;
    for (size_t p = 0; p < bands.size(); ++p) {
        ASSERT_FALSE(bands[p].empty());
        if (p > 0) {
            EXPECT_EQ(bands[p].front().kind, PlacedBand::ColumnHeader);
        }
        for (const PlacedBand& b : bands[p]) {
            // Only the footer line may reach into the page number's room.
            EXPECT_LE(b.top + b.height, height - (b.kind == PlacedBand::Footer ? 0.0 : 8.0) + 1e-6);
            rows += b.kind == PlacedBand::Row;
        }
    }
    EXPECT_EQ(rows, 70);
}

// The container list heads the solution report for the first container, whatever its number; any other
// container prints only its positions, headed by its number and type.
TEST_F(ReportsTest, SolutionReportListsContainersForTheFirstOnly)
{
    buildLoadA();
    ASSERT_TRUE(selectContainer(2));
    QString text = pdf(solutionReport(*dm), "second", QPageSize::A4);
    EXPECT_FALSE(text.contains("Container Total Load Data"));
    EXPECT_TRUE(text.contains("Box Space Positions for Cont. No:"));
    EXPECT_TRUE(text.contains("Van, small"));
    EXPECT_FALSE(text.contains("Drum")) << "only the positions of container 2";

    // Renumbered so that no container has number 1: the first row still brings the list.
    ASSERT_TRUE(dm->database().connection().exec(
        QString("UPDATE solut SET ContNo = ContNo + 4 WHERE TaskID = %1").arg(taskId)));
    ASSERT_TRUE(dm->database().connection().exec(
        QString("UPDATE posit SET ContNo = ContNo + 4 WHERE TaskID = %1").arg(taskId)));
    ASSERT_TRUE(dm->solut.refresh());
    ASSERT_TRUE(selectContainer(5));
    text = pdf(solutionReport(*dm), "renumbered", QPageSize::A4);
    EXPECT_TRUE(text.contains("Container Total Load Data"));
    EXPECT_TRUE(text.contains("Drum"));
}

// The print entry draws on a printer set up for PDF output, the way the windows print without a paper
// printer, with the report title as the document name.
TEST_F(ReportsTest, PrintsThroughAPrinterWithPdfOutput)
{
    buildLoadA();
    EXPECT_TRUE(printingAvailable());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = tempPath() + "/printer.pdf";
    printer.setOutputFileName(path);
    QString error;
    ASSERT_TRUE(printTaskReport(*dm, someLabels(), printer, &error)) << error.toStdString();
    EXPECT_EQ(printer.docName(), "KLVR Task Report");
    EXPECT_TRUE(pdfText(path).contains("Box Set to Pack:"));

    printer.setOutputFileName(tempPath() + "/no/such/folder/x.pdf");
    EXPECT_FALSE(printBoxLibrary(*dm, printer, &error));
    EXPECT_TRUE(error.contains("no/such/folder")) << error.toStdString();
}

TEST(ReportFormats, DisplayFormats)
{
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(displayCost(150.5), "150.5");
    EXPECT_EQ(displayCost(80), "80");
    EXPECT_EQ(displayCost(12.345), "12.35");
    EXPECT_EQ(displayCost(-0.001), "0");
    EXPECT_EQ(displayPercent(16.1333), "16.13");
    // A date reads as on the task page, whatever the locale.
    EXPECT_EQ(displayDate(QDate(2026, 3, 4)), "2026-03-04");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(displayCost(150.5), "150,5");
    EXPECT_EQ(displayDate(QDate(2026, 3, 4)), "2026-03-04");
    QLocale::setDefault(QLocale::c());
}

} // namespace

namespace {

// The picture report: a landscape page with the task's heading and the picture drawn into its 262 x 168 mm
// rectangle below it, on A4 as on Letter.
TEST_F(ReportsTest, ImageReportDrawsThePictureBelowTheHeading)
{
    buildLoadA();
    for (const auto paper : { QPageSize::A4, QPageSize::Letter }) {
        QRectF drawn;
        double dpi = 0;
        const ReportDocument doc = imageReport(*dm, [&](QPainter& painter, const QRectF& target) {
            drawn = target;
            dpi = painter.device()->logicalDpiX();
            painter.drawRect(target.adjusted(10, 10, -10, -10));
            painter.drawLine(target.topLeft(), target.bottomRight());
            painter.drawText(target.center(), "picture");
        });
        EXPECT_EQ(doc.orientation, QPageLayout::Landscape);
        const QString text = pdf(doc, paper == QPageSize::A4 ? "image-a4" : "image-letter", paper);
        const QStringList p = pages(text);
        ASSERT_EQ(p.size(), 1);
        expectAll(text, { "Loading Image for a task:", "Load A", "Date:", "picture" });
        EXPECT_LT(text.indexOf("Load A"), text.indexOf("picture"));
        ASSERT_GT(dpi, 0);
        EXPECT_NEAR(drawn.width() * 25.4 / dpi, 262, 0.5);
        EXPECT_NEAR(drawn.height() * 25.4 / dpi, 168, 0.5);
    }
}

} // namespace

namespace {

// The task page's figures become the report's labels: utilizations with " %", gaps as "item / wall", the turn
// answers in the order TurnOn, OnSide, OnBack when the task's own rules apply, else the box library's.
TEST_F(ReportsTest, TaskLabelsFromTheTotals)
{
    lang::LangEnglish(false);
    buildLoadA();
    dm->ActiveOpt.BB = 10;
    dm->ActiveOpt.BW = 0;
    dm->VolMult = 1000;
    taskdb::TaskTotals totals;
    totals.EffVol = "37.71";
    totals.EffWgt = "...";
    totals.CostPck = "-4.00";
    totals.AvlNmb = 3;
    totals.UsdWgt = 25000;
    totals.LftVol = 12;
    TaskReportLabels l = taskReportLabels(*dm, totals);
    EXPECT_EQ(l.EffVolLbl, "37.71 %");
    EXPECT_EQ(l.EffWgtLbl, "... %");
    EXPECT_EQ(l.CostPckLbl, "-4.00");
    EXPECT_EQ(l.GapsLbl, "10 / 0");
    EXPECT_EQ(l.VolMultLbl, "1000");
    EXPECT_EQ(l.AvlNmbLbl, "Number  3");
    EXPECT_EQ(l.UsdWgtLbl, "25000");
    EXPECT_EQ(l.LftVolLbl, "12");
    EXPECT_EQ(l.TurnsLbl, "Box Library");

    ASSERT_TRUE(dm->tasks.edit());
    ASSERT_TRUE(dm->tasks.setValue("DefltOn", true));
    ASSERT_TRUE(dm->tasks.setValue("OnBack", true));
    ASSERT_TRUE(dm->tasks.post());
    l = taskReportLabels(*dm, totals);
    EXPECT_EQ(l.TurnsLbl, "No  No  Yes");
}

} // namespace

namespace {

// A task with more rows than a page holds: both tables repeat their headers where they go on over a page, and
// no page ends with a title that belongs to the table on the next.
TEST_F(ReportsTest, LongTaskReportKeepsTitlesWithTheirTables)
{
    addTask("Many rows");
    for (int i = 1; i <= 45; ++i) {
        addTc(addContainer(QString("Cont %1").arg(i), 100, 100, 100, 100), 1, 0, i);
        addTb(addBox(QString("Box %1").arg(i), 10, 10, 10, 1), 1, 0, i);
    }
    const ReportDocument doc = taskReport(*dm, someLabels());
    const QStringList p = pages(pdf(doc, "long-task"));
    ASSERT_GE(p.size(), 3);
    for (const QString& page : p.mid(1))
        EXPECT_TRUE(page.contains("Container Type") || page.contains("Box Kind"));

    QPdfWriter writer(tempPath() + "/layout.pdf");
    writer.setPageOrientation(doc.orientation);
    writer.setPageMargins(doc.margins, QPageLayout::Millimeter);
    const PageBands bands = layoutReport(doc, writer);
    int rows[2] = { 0, 0 };
    for (const auto& page : bands) {
        EXPECT_NE(page.back().kind, PlacedBand::Title);
        EXPECT_NE(page.back().kind, PlacedBand::ColumnHeader);
        for (const PlacedBand& b : page)
            rows[b.section] += b.kind == PlacedBand::Row;
    }
    EXPECT_EQ(rows[0], 45);
    EXPECT_EQ(rows[1], 45);
}

} // namespace

namespace {

// A picture drawn beforehand fills the 262 x 168 mm under the heading, stretched, and nothing beyond it.
TEST_F(ReportsTest, ImageReportStretchesAReadyPicture)
{
    buildLoadA();
    QImage picture(131, 84, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = tempPath() + "/picture.pdf";
    QString error;
    ASSERT_TRUE(writeReportPdf(imageReport(*dm, picture), path, &error)) << error.toStdString();
    QProcess render;
    render.start("pdftoppm", { "-png", "-r", "30", "-singlefile", path, tempPath() + "/picture" });
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(tempPath() + "/picture.png");
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(page.width(), page.height()) << "landscape";
    const double pxPerMm = page.width() / 297.0;
    // Colours pass through the PDF's colour handling: compare them loosely.
    auto at = [&](double xMm, double yMm) -> std::string {
        const QColor c = page.pixelColor(int(xMm * pxPerMm), int(yMm * pxPerMm));
        return c.red() > 230 && c.green() < 30 && c.blue() < 30  ? "red"
            : c.red() > 230 && c.green() > 230 && c.blue() > 230 ? "white"
                                                                 : "other";
    };
    // Left margin 10 mm; the picture starts below the heading, so its middle is well inside it.
    EXPECT_EQ(at(141, 110), "red");
    EXPECT_EQ(at(15, 40), "red");
    EXPECT_EQ(at(268, 180), "red");
    EXPECT_EQ(at(5, 110), "white");
    EXPECT_EQ(at(285, 110), "white");
    EXPECT_EQ(at(141, 205), "white");
}

} // namespace
