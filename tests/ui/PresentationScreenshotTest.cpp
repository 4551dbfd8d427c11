/*
 * Saves pictures of the solution page, the picture window and its view-point window as PNG files
 * in the folder that KELVARO_SCREENSHOT_DIR names, and skips the test when that variable is unset.
 * A task is solved first. Each modal window is then opened by its task-page button after a
 * zero-delay timer has been queued. The timer's lambda runs inside that window's own loop, takes
 * the pictures and closes the window, and only then does the button call return.
 */
#include "TaskPageFixture.h"

#include "taskdb/SolverGlue.h"
#include "ui/TDistrForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// Pictures of the solution page, the picture window and the view-point window, for looking at by eye. Under
// an X server (xvfb-run ... kelvaro_ui_tests -platform xcb) the whole screen is taken, with the modal picture
// and its view-point window beside it:
// KELVARO_SCREENSHOT_DIR=/tmp/shots build/tests/ui/kelvaro_ui_tests --gtest_filter='*PresentationScreenshots*'
TEST_F(TaskPageTest, PresentationScreenshots)
{
    const QString folder = qEnvironmentVariable("KELVARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KELVARO_SCREENSHOT_DIR is not set";
    const int c = addContainer("C20", 1200, 240, 240);
    const int cube = addBox("Cube", 100, 100, 100, 10);
    const int flat = addBox("Flat", 120, 80, 40, 5);
    dm->ActiveOpt.LastOff = false;
    addTask("Two containers");
    addTaskContainer(c, 3);
    addTaskBox(cube, 60);
    addTaskBox(flat, 40);
    // Warnings are switched off before solving, so no warning box can stop the run.
    widgets::userSwitches().warnings = false;
    form->show();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ui::TSolutForm* solut = program->solutForm();
    ui::TDistrForm* distr = program->distrForm();
    ui::TTuneForm* tune = program->tuneForm();
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    auto save = [&](QWidget* window, const QString& name) {
        QApplication::processEvents();
        QTest::qWait(onScreen ? 300 : 0);
        // Under xcb the whole screen is grabbed after a 300 ms wait, so the view-point window
        // beside the modal picture shows too; on other platforms only the widget renders itself.
        const QPixmap shot = onScreen ? window->screen()->grabWindow(0) : window->grab();
        EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
    };

    QTimer::singleShot(0, solut, [&] {
        save(solut, "solution-page");
        solut->reject();
    });
    form->ResultButtonClick();

    QTimer::singleShot(0, distr, [&] {
        save(distr, "picture-all");
        distr->RightButtonClick();
        distr->UpButtonClick();
        // The wait lets the picture turn after the Right and Up presses before it is taken.
        QTest::qWait(600);
        save(distr, "picture-rotating");
        distr->CentrButtonClick();
        distr->SingleButtonClick();
        distr->OneButtonClick();
        for (int i = 0; i < 20; ++i)
            distr->PlsButtonClick();
        save(distr, "picture-mid-sequence");
        distr->SumButtonClick();
        distr->TuneButtonClick();
        tune->AngXTrack->setValue(30);
        tune->AngYTrack->setValue(20);
        save(distr, "picture-one-container");
        save(tune, "view-point-options");
        const present::ScenePicks& picks = distr->picks();
        int n = 1;
        // The first drawn box slot from 1 on is clicked 5 pixels inside its screen corner, so the
        // picture shows that box's properties; with no drawn slot the click is left out.
        while (n < solver::BoxSlots && !picks.drawn[size_t(n)])
            ++n;
        if (n < solver::BoxSlots)
            distr->pictureClicked(
                Qt::LeftButton, QPoint(picks.BoxScreenX[size_t(n)] + 5, picks.BoxScreenY[size_t(n)] + 5));
        save(distr, "picture-picked");
        distr->SingleButtonClick();
        distr->DiagButtonClick();
        save(distr, "chart");
        distr->accept();
    });
    form->ViewButtonClick();
}

} // namespace
