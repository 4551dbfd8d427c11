// Pictures of the program's windows for looking at by eye: the task page empty, with a task and solved in each
// language; the solution page, also switched to French at its opening width and then narrowed; the picture window
// whole, turning, part-way through a loading sequence, one container seen from another view point and with a box
// picked; the load chart and the view-point window. Not a test: scripts/window-shots.sh runs it under Xvfb and a
// window manager, where the picture and its view-point window are taken from the whole screen, beside the windows
// they are modal over.
//   kelvaro_window_shots [-platform xcb] [--gtest_filter=...] FOLDER
#include "TaskPageFixture.h"

#include "taskdb/SolverGlue.h"
#include "ui/TDistrForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

QString g_folder;

// The whole program on a fresh work folder, as the window tests start it (in English, whatever an earlier
// picture left applied).
class WindowShots : public TaskPageTest {
protected:
    // The window alone, or on a real X server the whole screen with it.
    static void save(QWidget* window, const QString& name, bool wholeScreen = false)
    {
        const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
        QApplication::processEvents();
        QTest::qWait(onScreen ? 300 : 0);
        const QPixmap shot = onScreen && wholeScreen ? window->screen()->grabWindow(0) : window->grab();
        EXPECT_TRUE(shot.save(QDir(g_folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
    }
};

TEST_F(WindowShots, SolutionPagePictureAndChart)
{
    const int c = addContainer("C20", 1200, 240, 240);
    const int cube = addBox("Cube", 100, 100, 100, 10);
    const int flat = addBox("Flat", 120, 80, 40, 5);
    dm->ActiveOpt.LastOff = false;
    addTask("Two containers");
    addTaskContainer(c, 3);
    addTaskBox(cube, 60);
    addTaskBox(flat, 40);
    widgets::userSwitches().warnings = false;
    form->show();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ui::TSolutForm* solut = program->solutForm();
    ui::TDistrForm* distr = program->distrForm();
    ui::TTuneForm* tune = program->tuneForm();

    QTimer::singleShot(0, solut, [&] {
        save(solut, "solution-page", true);
        solut->reject();
    });
    form->ResultButtonClick();

    QTimer::singleShot(0, distr, [&] {
        save(distr, "picture-all", true);
        distr->RightButtonClick();
        distr->UpButtonClick();
        QTest::qWait(600);
        save(distr, "picture-rotating", true);
        distr->CentrButtonClick();
        distr->SingleButtonClick();
        distr->OneButtonClick();
        for (int i = 0; i < 20; ++i)
            distr->PlsButtonClick();
        save(distr, "picture-mid-sequence", true);
        distr->SumButtonClick();
        distr->TuneButtonClick();
        tune->AngXTrack->setValue(30);
        tune->AngYTrack->setValue(20);
        save(distr, "picture-one-container", true);
        save(tune, "view-point-options");
        const present::ScenePicks& picks = distr->picks();
        int n = 1;
        while (n < solver::BoxSlots && !picks.drawn[size_t(n)])
            ++n;
        if (n < solver::BoxSlots)
            distr->pictureClicked(
                Qt::LeftButton, QPoint(picks.BoxScreenX[size_t(n)] + 5, picks.BoxScreenY[size_t(n)] + 5));
        save(distr, "picture-picked", true);
        distr->SingleButtonClick();
        distr->DiagButtonClick();
        save(distr, "chart", true);
        distr->accept();
    });
    form->ViewButtonClick();
}

// The solution page opened in English, switched to French at its opening width and opened again, then narrowed to
// its smallest: the French titles stay whole when narrowed.
TEST_F(WindowShots, SolutionPageFrenchNarrowed)
{
    makeTask();
    widgets::userSwitches().warnings = false;
    form->show();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ui::TSolutForm* solut = program->solutForm();
    QTimer::singleShot(0, solut, [&] { solut->reject(); });
    form->ResultButtonClick();
    lang::SetLanguage(true, lang::French);
    QTimer::singleShot(0, solut, [&] {
        save(solut, "solution-page-french");
        solut->resize(solut->minimumSize());
        save(solut, "solution-page-french-narrowed");
        solut->reject();
    });
    form->ResultButtonClick();
}

TEST_F(WindowShots, TaskPageInEveryLanguage)
{
    form->show();
    save(form, "task-page-empty");
    makeTask();
    save(form, "task-page-unsolved");
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    const struct {
        int language;
        const char* name;
    } languages[] = { { lang::English, "english" }, { lang::French, "french" }, { lang::Italian, "italian" },
        { lang::Spanish, "spanish" } };
    for (const auto& l : languages) {
        lang::SetLanguage(true, l.language);
        save(form, QStringLiteral("task-page-") + QLatin1String(l.name));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelvaro");
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [-platform xcb] [--gtest_filter=...] FOLDER\n", argv[0]);
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    return RUN_ALL_TESTS();
}
