// kelvaro-picture-bench: the time of one frame of the 3D picture on the largest task the program takes
// (12 containers, 1000 boxes), at screen sizes and at the print size, with every container and with the
// fullest one alone, and of one frame of the chart. A rotating picture redraws every 20 ms.
//
//   kelvaro-picture-bench [--dir DIR] [--time SECONDS] [--frames N] [--png FOLDER]
//
// The boxes come from BR1.txt in DIR, by default the project's bench/data/br.

#include "bench/picture/PictureTasks.h"

#include "present/LoadChart.h"
#include "present/LoadOrder.h"
#include "present/Palette.h"
#include "present/PictureScene.h"
#include "present/ViewState.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Median milliseconds of one call over `frames` calls, after one call to warm up.
double frameMs(int frames, const std::function<void(int)>& frame)
{
    frame(0);
    std::vector<double> times;
    for (int i = 1; i <= frames; ++i) {
        const auto start = Clock::now();
        frame(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

// Frames of one solved task: every container and the fullest one alone, at the window sizes and the print
// size, and the chart.
void benchTask(
    const char* label, picturetasks::SolvedTask& solved, double solveSeconds, int frames, const QString& pngDir)
{
    solver::TaskArrays& task = *solved.task;
    const solver::LoadPlan& plan = *solved.plan;
    std::printf("%s: containers=%d boxes=%d used=%d placed=%d solve_s=%.1f\n", label, task.ContCount, task.BoxCount,
        plan.ContUsed, plan.BoxPlaced, solveSeconds);

    present::ViewState view;
    present::ApplyScreenLook(view, task, present::LookTracks {});

    const auto start = Clock::now();
    const int builds = 1000;
    for (int i = 0; i < builds; ++i)
        present::LoadOrder rebuilt(plan, task);
    std::printf("  load order index: build_us=%.1f\n",
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / builds);
    const present::LoadOrder order(plan, task);

    int fullest = 1;
    for (int c = 1; c <= task.ContCount; ++c)
        fullest = plan.BoxLoad[c] > plan.BoxLoad[fullest] ? c : fullest;

    struct Case {
        const char* name;
        QSize size;
        int cont;
        present::SceneTarget target;
    };
    const Case cases[] = {
        { "all containers, window 780x480", { 780, 480 }, 0, present::SceneTarget::Screen },
        { "all containers, largest window 1600x1200", { 1600, 1200 }, 0, present::SceneTarget::Screen },
        { "all containers, print picture", present::printPictureSize(), 0, present::SceneTarget::Print },
        { "fullest container, window 780x480", { 780, 480 }, fullest, present::SceneTarget::Screen },
        { "fullest container, largest window 1600x1200", { 1600, 1200 }, fullest, present::SceneTarget::Screen },
        { "fullest container, print picture", present::printPictureSize(), fullest, present::SceneTarget::Print },
    };
    for (const Case& c : cases) {
        QImage image(c.size, QImage::Format_RGB32);
        QPainter painter(&image);
        const double ms = frameMs(frames, [&](int i) {
            view.CurCont = c.cont;
            view.ShownCount = c.cont ? plan.BoxLoad[c.cont] : 0;
            view.AngleX = 1800 + 4 * i; // as a rotation tick turns it
            present::DrawScene(painter, image.rect(), view, plan, task, order, c.target);
        });
        std::printf("  frame: %-46s boxes=%4d ms=%.2f\n", c.name, c.cont ? plan.BoxLoad[c.cont] : plan.BoxPlaced, ms);
        if (!pngDir.isEmpty()) {
            painter.end();
            image.save(QDir(pngDir).filePath(QStringLiteral("bench-%1-%2x%3-%4%5.png")
                                                 .arg(QString::fromLatin1(label))
                                                 .arg(c.size.width())
                                                 .arg(c.size.height())
                                                 .arg(c.cont)
                                                 .arg(c.target == present::SceneTarget::Print ? "-print" : "")));
        }
    }
    QImage image(780, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    const double ms
        = frameMs(frames, [&](int) { present::DrawLoadChart(painter, image.rect(), view, plan, task, order); });
    std::printf("  frame: %-46s boxes=%4d ms=%.2f\n", "chart, window 780x480", plan.BoxPlaced, ms);
    if (!pngDir.isEmpty()) {
        painter.end();
        image.save(QDir(pngDir).filePath(QStringLiteral("bench-%1-chart.png").arg(QString::fromLatin1(label))));
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    double seconds = 20;
    int frames = 50;
    QString pngDir;
    std::string dir = KELVARO_BENCH_DATA_DIR "/br";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            dir = argv[++i];
        else if (!std::strcmp(argv[i], "--time") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            pngDir = QString::fromLocal8Bit(argv[++i]);
    }

    std::vector<bench::Instance> instances;
    if (!bench::readInstances(picturetasks::brFile(dir, 1), 0, instances)) {
        std::fprintf(stderr, "cannot read %s\n", picturetasks::brFile(dir, 1).c_str());
        return 1;
    }
    // The boxes of ten BR1 instances, cut to the task limit of 1000 boxes: into twelve units of a container
    // two thirds as long as the BR one, so that every unit gets boxes, and into one container four times as
    // long and twice as wide and high, which takes them all.
    struct TaskCase {
        const char* label;
        picturetasks::ContSpec cont;
    };
    const TaskCase tasks[] = {
        { "twelve", { 12, 392, 233, 220, 1000000, "SH" } },
        { "single", { 1, 2348, 466, 440, 1000000, "XL" } },
    };
    for (const TaskCase& t : tasks) {
        const auto solveStart = Clock::now();
        picturetasks::SolvedTask solved
            = picturetasks::solveBrTask(instances, 0, 10, { t.cont }, 1000, 1, seconds * 1000.0);
        const double solveSeconds = std::chrono::duration<double>(Clock::now() - solveStart).count();
        benchTask(t.label, solved, solveSeconds, frames, pngDir);
    }
    return 0;
}
