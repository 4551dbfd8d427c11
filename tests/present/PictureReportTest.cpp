// The picture report with the picture window's print picture of a solved task.

#include "SolutionFixture.h"

#include "bench/picture/PictureTasks.h"
#include "present/LoadOrder.h"
#include "present/Palette.h"
#include "present/PictureScene.h"
#include "present/Reports.h"

#include <QFile>
#include <QImage>

using namespace present;

namespace {

class PictureReportTest : public SolutionTest { };

// The print picture of three loaded containers fills its frame under the heading: drawn pixels spread over the
// frame, and the margins around it stay white.
TEST_F(PictureReportTest, PrintPictureOfASolvedTask)
{
    std::vector<bench::Instance> instances;
    bench::readInstances(picturetasks::brFile(KELVARO_BENCH_DATA_DIR "/br", 1), 4, instances);
    ASSERT_GE(instances.size(), 4u);
    const bench::Instance& i = instances.at(1);
    const picturetasks::SolvedTask solved = picturetasks::solveBrTask(instances, 1, 3,
        { { 2, i.length, i.width, i.height, 6000, "BR" }, { 1, i.length * 2 / 3, i.width, i.height, 4000, "SH" } },
        1000, 1, 0);
    ASSERT_TRUE(solved.task && solved.plan) << solved.reason;
    ASSERT_GT(solved.plan->BoxPlaced, 0);

    ViewState view;
    ApplyPrintLook(view, *solved.task, LookTracks {});
    const QImage picture = drawPrintPicture(view, *solved.plan, *solved.task, LoadOrder(*solved.plan, *solved.task));
    ASSERT_FALSE(picture.isNull());

    buildLoadA();
    const QString path = tempPath() + "/picture.pdf";
    QString error;
    ASSERT_TRUE(writeReportPdf(imageReport(*dm, picture), path, &error)) << error.toStdString();
    if (const QString keep = qEnvironmentVariable("KELVARO_REPORT_DIR"); !keep.isEmpty()) {
        QFile::remove(keep + "/picture-report.pdf");
        QFile::copy(path, keep + "/picture-report.pdf");
    }
    const QString text = pdfText(path).simplified();
    EXPECT_TRUE(text.contains("Loading Image for a task: Load A")) << text.toStdString();
    EXPECT_TRUE(text.contains("Date:"));

    QProcess render;
    render.start("pdftoppm", { "-png", "-r", "30", "-singlefile", path, tempPath() + "/picture" });
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(tempPath() + "/picture.png");
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = page.width() / 297.0;
    auto inked = [&](double x0, double y0, double x1, double y1) {
        int count = 0;
        for (int y = int(y0 * pxPerMm); y < int(y1 * pxPerMm); ++y)
            for (int x = int(x0 * pxPerMm); x < int(x1 * pxPerMm); ++x)
                count += QColor(page.pixel(x, y)).lightness() < 200;
        return count;
    };
    // The frame is 262 x 168 mm from the left margin, below the heading line; each half of it holds drawing.
    EXPECT_GT(inked(12, 30, 140, 185), 50);
    EXPECT_GT(inked(142, 30, 270, 185), 50);
    EXPECT_EQ(inked(0, 0, 8, 210), 0);
    EXPECT_EQ(inked(275, 0, 297, 210), 0);
    EXPECT_EQ(inked(0, 198, 297, 210), 0);
}

} // namespace
