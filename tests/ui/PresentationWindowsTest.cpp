/*
 * Tests the solution page, the picture window and the view-point window of a solved task through
 * their buttons, tracks and stored rows. The fixture takes the three windows from the program the
 * base fixture builds, and switches warnings off. It hides the picture and the solution page
 * before the base tears down. solve() presses the task page's Solve, and openPicture() shows the
 * picture without its modal loop, so a test can read the view state while the picture is open.
 * Other helpers read stored box positions and the fixed flag of a container back from the
 * database.
 */
#include "TaskPageFixture.h"

#include "present/Palette.h"
#include "solver/LoadPlan.h"
#include "taskdb/SolverGlue.h"
#include "ui/Captions.h"
#include "ui/TDistrForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"
#include "widgets/DataControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <tuple>

using taskdb::Answer;
using widgets::msgText;

namespace {

// One stored box as the solution page lists it.
using StoredBox = std::tuple<QString, int, int, int, int, int, int>;

class PresentationTest : public TaskPageTest {
protected:
    // The window pointers can only be read after the base SetUp has built the program; a test that
    // builds a new program must read them again.
    void SetUp() override
    {
        TaskPageTest::SetUp();
        solut = program->solutForm();
        distr = program->distrForm();
        tune = program->tuneForm();
        // With warnings off, no confirmation is asked; the print test switches them on itself to
        // reach the Cancel case.
        widgets::userSwitches().warnings = false;
    }
    void TearDown() override
    {
        distr->hide();
        solut->hide();
        TaskPageTest::TearDown();
    }

    void solve()
    {
        form->RunButtonClick();
        // When solving fails, the first message the script recorded is printed, to explain why.
        ASSERT_TRUE(solved()) << (script->empty() ? "" : script->shown()[0].text.toStdString());
    }
    // Opens the picture as the task page's View button does, but without the modal loop.
    void openPicture()
    {
        // The plan is rebuilt from the stored solution only when the plan held belongs to another
        // task. If the rebuild fails, a failure is recorded and the helper returns without showing
        // the picture.
        if (dm->tasks.asInt("TaskID") != dm->PlanTaskID) {
            ASSERT_TRUE(form->UpdatePositTT());
        }
        // show() is used instead of the modal run, so the test goes on while the picture is open.
        distr->show();
    }
    // Moves solut to the container's row, then reads every row that posit holds, from the first
    // on, as kind, position and size. The isEmpty check keeps an empty table from being read.
    std::vector<StoredBox> boxesOf(int contNo)
    {
        std::vector<StoredBox> boxes;
        EXPECT_TRUE(dm->solut.locate({ "ContNo" }, { contNo }));
        for (dm->posit.first(); !dm->posit.isEmpty() && !dm->posit.eof(); dm->posit.next()) {
            boxes.emplace_back(dm->posit.asString("Kind"), dm->posit.asInt("PosX"), dm->posit.asInt("PosY"),
                dm->posit.asInt("PosZ"), dm->posit.asInt("PosLh"), dm->posit.asInt("PosWh"), dm->posit.asInt("PosHh"));
        }
        return boxes;
    }
    // Reads FixCont straight from the database by task and container number, so it checks what was
    // written, not what the open table holds.
    bool storedFixed(int contNo)
    {
        return dm->database()
            .connection()
            .scalar(QStringLiteral("SELECT FixCont FROM solut WHERE TaskID = ? AND ContNo = ?"),
                { dm->tasks.asInt("TaskID"), contNo })
            .toBool();
    }

    ui::TSolutForm* solut = nullptr;
    ui::TDistrForm* distr = nullptr;
    ui::TTuneForm* tune = nullptr;
};

// Fixes container 2 on the solution page, clears, and solves again. It then checks that a
// container still flagged fixed holds the same boxes. The boxes are compared as sorted lists, so
// row order does not matter.
TEST_F(PresentationTest, AFixedContainerKeepsItsPlaceAndBoxesThroughClearAndSolve)
{
    makeTwoContainerTask();
    solve();
    solut->show();
    const solver::LoadPlan& plan = program->glue().ResultPlan();
    // The message gives the containers used and the loads of containers 1 and 2, to show why fewer
    // than two rows came out.
    ASSERT_GE(dm->solut.recordCount(), 2) << plan.ContUsed << " " << plan.BoxLoad[1] << " " << plan.BoxLoad[2];
    ASSERT_TRUE(dm->solut.locate({ "ContNo" }, { 2 }));
    const std::vector<StoredBox> before = boxesOf(2);
    ASSERT_FALSE(before.empty());

    // By mouse the flag is stored at once; by the keyboard too, and switched off again.
    solut->FixDBCheck->click();
    // isEditing() being false shows that the click posted the row at once instead of leaving it
    // open for editing.
    EXPECT_FALSE(dm->solut.isEditing());
    EXPECT_TRUE(storedFixed(2));
    solut->FixDBCheck->setFocus();
    QTest::keyClick(solut->FixDBCheck, Qt::Key_Space);
    EXPECT_FALSE(dm->solut.isEditing());
    EXPECT_FALSE(storedFixed(2));
    QTest::keyClick(solut->FixDBCheck, Qt::Key_Space);
    EXPECT_TRUE(storedFixed(2));
    solut->hide();

    form->RunButtonClick(); // clears, keeping the fixed container
    ASSERT_FALSE(solved());
    solve();
    // The fixed container's number can change after a new solve, so it is found by its flag; 0
    // stays when none is flagged, and the last flagged row wins.
    int fixedNo = 0;
    for (dm->solut.first(); !dm->solut.eof(); dm->solut.next()) {
        if (dm->solut.asBool("FixCont"))
            fixedNo = dm->solut.asInt("ContNo");
    }
    ASSERT_NE(fixedNo, 0);
    EXPECT_TRUE(storedFixed(fixedNo));
    std::vector<StoredBox> after = boxesOf(fixedNo);
    std::sort(after.begin(), after.end());
    std::vector<StoredBox> expected = before;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    // After solving, the plan held belongs to this task.
    EXPECT_EQ(dm->tasks.asInt("TaskID"), dm->PlanTaskID);
}

TEST_F(PresentationTest, OneLoadedContainerOpensAloneAndTheSequenceStepsBothWays)
{
    makeTask(); // thirty boxes, one container
    solve();
    openPicture();
    const solver::LoadPlan& plan = program->glue().ResultPlan();
    // makeTask loads a single container, so CurCont must name it, and the shown and drawn counts
    // start at its full load.
    ASSERT_EQ(plan.ContUsed, 1);
    present::ViewState& view = distr->view();
    ASSERT_NE(view.CurCont, 0);
    const int load = plan.BoxLoad[size_t(view.CurCont)];
    EXPECT_EQ(view.ShownCount, load);
    EXPECT_EQ(view.DrawnCount, load);
    EXPECT_TRUE(distr->OneButton->isEnabled());
    EXPECT_FALSE(distr->NextButton->isEnabled());
    EXPECT_FALSE(distr->DiagButton->isEnabled());

    // The buttons themselves, pressed as the user presses them.
    const std::pair<QPushButton*, int> steps[] = { { distr->OneButton, 1 }, { distr->PlsButton, 2 },
        { distr->PlsButton, 3 }, { distr->MinButton, 2 }, { distr->MinButton, 1 }, { distr->MinButton, 1 },
        { distr->SumButton, load }, { distr->PlsButton, load } };
    // Traced: One shows 1, Pls 2 and 3, Min 2 and 1, Min at 1 stays 1, Sum shows the whole load,
    // and Pls at the end stays at the load.
    for (const auto& [button, shown] : steps) {
        button->click();
        EXPECT_EQ(view.ShownCount, shown) << button->objectName().toStdString();
        EXPECT_EQ(view.DrawnCount, shown) << button->objectName().toStdString();
    }

    // A Load track moved away from normal shows the whole container; the next step puts it back first.
    distr->OneButtonClick();
    // Shown stays at the full load while fewer boxes are drawn. Pls then sets the track back to
    // 100 before stepping, and at the full load it stays there.
    tune->LoadXTrack->setValue(50);
    EXPECT_EQ(view.ShownCount, load);
    EXPECT_LT(view.DrawnCount, load);
    distr->PlsButtonClick();
    EXPECT_EQ(tune->LoadXTrack->value(), 100);
    EXPECT_EQ(view.ShownCount, load);
}

TEST_F(PresentationTest, TheSequenceRunsFasterButNeverAsABusyLoop)
{
    makeTask();
    solve();
    openPicture();
    distr->OneButtonClick();
    // The first Fill starts Timer2 and steps at once, from 1 to 2.
    distr->FillButtonClick();
    EXPECT_TRUE(distr->Timer2->isActive());
    EXPECT_EQ(distr->view().ShownCount, 2);
    // Each press cuts the interval by a third, in whole milliseconds: 1000 to 666, 666 to 444, 444
    // to 296, and 296 to 197.
    const int expected[] = { 666, 444, 296, 197 };
    for (int interval : expected) {
        distr->FillButtonClick();
        EXPECT_EQ(distr->Timer2->interval(), interval);
    }
    for (int i = 0; i < 30; ++i)
        distr->FillButtonClick();
    // Thirty more presses reach the 10 ms floor instead of zero.
    EXPECT_EQ(distr->Timer2->interval(), 10);
    // Reaching the last box stops the sequence and puts the step back to a second. The sequence is waited for
    // however slowly a busy machine runs it; the limit only keeps a sequence that never ends from hanging.
    const int load = program->glue().ResultPlan().BoxLoad[size_t(distr->view().CurCont)];
    QTRY_COMPARE_WITH_TIMEOUT(distr->view().ShownCount, load, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!distr->Timer2->isActive(), 120000);
    EXPECT_EQ(distr->Timer2->interval(), 1000);
}

TEST_F(PresentationTest, TheTracksSetTheViewState)
{
    makeTwoContainerTask();
    solve();
    openPicture();
    present::ViewState& view = distr->view();
    EXPECT_EQ(view.CurCont, 0);
    EXPECT_TRUE(distr->SingleButton->isEnabled());

    tune->AngXTrack->setValue(90);
    tune->AngYTrack->setValue(-45);
    EXPECT_EQ(view.AngleX, 1800 + 900);
    EXPECT_EQ(view.AngleY, 450);
    tune->MagnTrack->setValue(100);
    EXPECT_FLOAT_EQ(view.Magn, 2.0f);
    tune->ViewZTrack->setValue(0);
    EXPECT_FLOAT_EQ(view.Perspective, 0.5f);
    tune->ShiftTrack->setValue(-50);
    EXPECT_FLOAT_EQ(view.ShiftX, -0.5f);
    tune->BackGrTrack->setValue(16);
    EXPECT_EQ(view.Background, 0xFFFFFFu);
    tune->BrightTrack->setValue(10);
    EXPECT_EQ(view.Brightness, 12);
    tune->LineTrack->setValue(3);
    EXPECT_EQ(view.LineWidth, 3);

    // The lower Load track never stands above the upper one.
    tune->LoadXTrack->setValue(40);
    // The lower track set to 60, above the upper at 40, pushes the upper track up to 60 as well.
    tune->LoadX0Track->setValue(60);
    EXPECT_EQ(tune->LoadXTrack->value(), 60);
    EXPECT_EQ(view.LoadX, 60);
    EXPECT_EQ(view.LoadX0, 60);

    // While the picture turns an exact view only stops it; the second press sets the view.
    distr->RightButtonClick();
    // Two Right presses leave the picture turning with SpeedX 4.
    distr->RightButtonClick();
    EXPECT_TRUE(distr->Timer1->isActive());
    EXPECT_EQ(view.SpeedX, 4);
    tune->TopButClick();
    EXPECT_FALSE(distr->Timer1->isActive());
    // The first Top press only stops the turning, so the Y track keeps -45; the second sets the
    // top view, with AngleX 1800 and AngleY -900.
    EXPECT_EQ(tune->AngYTrack->value(), -45);
    tune->TopButClick();
    EXPECT_EQ(view.AngleX, 1800);
    EXPECT_EQ(view.AngleY, -900);

    // Another task starts unshifted, at normal size, with the whole load, in the same look.
    program->programUi().NormalTracks(false);
    EXPECT_EQ(tune->ShiftTrack->value(), 0);
    EXPECT_EQ(tune->MagnTrack->value(), 30);
    EXPECT_EQ(tune->LoadX0Track->value(), 0);
    EXPECT_EQ(tune->LineTrack->value(), 3);
    EXPECT_EQ(tune->BackGrTrack->value(), 16);
}

TEST_F(PresentationTest, AnglesWrapAroundTheirReference)
{
    makeTask();
    solve();
    openPicture();
    present::ViewState& view = distr->view();
    // 3605 tenths wrap past a full turn of 3600 to 5.
    view.AngleX = 3605;
    distr->UpdateAngles();
    EXPECT_EQ(view.AngleX, 5);

    view.AngleX = view.CentreX;
    distr->TuneButtonClick();
    ASSERT_TRUE(tune->isVisible());
    // With the tune window shown, 1805 tenths past the centre wrap to 1795 before it. The track
    // shows whole degrees, -179, and the angle then ends at CentreX - 1790, so the tenths are
    // dropped.
    view.AngleX = view.CentreX + 1805;
    distr->UpdateAngles();
    EXPECT_EQ(tune->AngXTrack->value(), -179);
    EXPECT_EQ(view.AngleX, view.CentreX - 1790);
}

TEST_F(PresentationTest, TheSavedLookComesBackAfterARestart)
{
    tune->SpaceTrack->setValue(7);
    tune->LineTrack->setValue(3);
    tune->PalettTrack->setValue(4);
    tune->BrightTrack->setValue(9);
    tune->BackGrTrack->setValue(12);
    tune->ViewZTrack->setValue(55);
    tune->AngXTrack->setValue(33);
    tune->MarkKindCheck->setChecked(true);
    form->show();
    // Closing the task page stores the view settings; AnglX shows they were written.
    form->close();
    EXPECT_EQ(dm->Settings.ViewSettings.AnglX, 33);

    // The old program is destroyed before the new one starts; the window pointers are read again
    // because the old ones belonged to it.
    program.reset();
    program = std::make_unique<ui::Program>();
    ASSERT_TRUE(program->start());
    tune = program->tuneForm();
    distr = program->distrForm();
    solut = program->solutForm();
    // The new program sets these tracks from the stored values, as the checks below show; the
    // angle is the exception.
    EXPECT_EQ(tune->SpaceTrack->value(), 7);
    EXPECT_EQ(tune->LineTrack->value(), 3);
    EXPECT_EQ(tune->PalettTrack->value(), 4);
    EXPECT_EQ(tune->BrightTrack->value(), 9);
    EXPECT_EQ(tune->BackGrTrack->value(), 12);
    EXPECT_EQ(tune->ViewZTrack->value(), 55);
    EXPECT_TRUE(tune->MarkKindCheck->isChecked());
    // Saved angles are not applied.
    EXPECT_EQ(tune->AngXTrack->value(), 0);
}

TEST_F(PresentationTest, ResizingTheChartDrawsTheChart)
{
    makeTwoContainerTask();
    solve();
    openPicture();
    auto anyPicked = [this] {
        for (bool drawn : distr->picks().drawn) {
            if (drawn)
                return true;
        }
        return false;
    };
    // Drawing the picture fills pick areas; the chart fills none. A resize in chart mode must
    // redraw the chart, so the picks stay empty until the chart is left again.
    EXPECT_TRUE(anyPicked());
    distr->DiagButtonClick();
    ASSERT_TRUE(distr->view().ChartMode);
    EXPECT_FALSE(distr->PrintButton->isEnabled());
    EXPECT_FALSE(distr->Timer1->isActive());
    distr->resize(distr->width() + 40, distr->height() + 30);
    QApplication::processEvents();
    EXPECT_FALSE(anyPicked());
    distr->DiagButtonClick();
    EXPECT_TRUE(anyPicked());
}

TEST_F(PresentationTest, PrintingThePictureAlwaysReturnsToTheScreenLook)
{
    makeTask();
    solve();
    openPicture();
    const QString pdf = m_temp.filePath("picture.pdf");
    bool disabledWhilePrinting = false;
    // The hook replaces the printer dialog and sends the output to a PDF in the test's temporary
    // folder.
    distr->printerDialog = [&](QPrinter& printer) {
        // The print look is on screen while the user decides.
        EXPECT_EQ(distr->view().Background, 0xFFFFFFu);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QTimer::singleShot(0, distr, [&] { disabledWhilePrinting = !distr->isEnabled(); });
        return true;
    };
    // The screen background is taken from the track before printing, to check that the print look
    // is undone afterwards.
    const present::BgrColor screenGround = present::BackColor(tune->BackGrTrack->value());
    distr->PrintButtonClick();
    EXPECT_TRUE(script->empty());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(distr->view().Background, screenGround);
    EXPECT_TRUE(distr->isEnabled());

    // A failing step is reported; the window stays usable in its screen look.
    distr->printerDialog = [](QPrinter&) -> bool { throw std::runtime_error("printer on fire"); };
    distr->PrintButtonClick();
    // The exception's text comes back as the only message shown.
    auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "printer on fire");
    EXPECT_TRUE(distr->isEnabled());
    EXPECT_EQ(distr->view().Background, screenGround);
    EXPECT_EQ(distr->view().LineWidth, tune->LineTrack->value());

    // With Warnings on, Cancel prints nothing and the look comes back.
    widgets::userSwitches().warnings = true;
    QFile::remove(pdf);
    script->answer(Answer::Cancel);
    // With warnings on and Cancel answered, message 99 is shown and no file is written.
    distr->PrintButtonClick();
    shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, msgText(99));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(distr->view().Background, screenGround);
}

TEST_F(PresentationTest, AFailedPlanRebuildLeavesTheSolutionPageUsable)
{
    makeTask();
    solve();
    solut->show();
    // The plan held is another task's, and the stored rows of this one break the solver's limits.
    dm->PlanTaskID = -1;
    storeRaw(QStringLiteral("UPDATE tc SET Avail = 40"));
    script->take();
    QTimer::singleShot(0, distr, [this] { distr->reject(); }); // in case the picture opened after all
    solut->ChartButtonClick();
    // The failure is reported; the page stays enabled, no wait cursor is left over, and the
    // picture stays closed.
    EXPECT_FALSE(script->empty());
    EXPECT_TRUE(solut->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(distr->isVisible());
}

TEST_F(PresentationTest, TheViewPointWindowIsAToolOfTheModalPicture)
{
    makeTask();
    solve();
    form->show();
    bool toolOfPicture = false, notBlocked = false;
    // The timer lambda runs inside ViewButtonClick's modal loop, where the picture is the active
    // modal window.
    QTimer::singleShot(0, distr, [&] {
        distr->TuneButtonClick();
        toolOfPicture = tune->isVisible() && tune->parentWidget() == distr && tune->isWindow();
        // Real clicks: the modal picture blocks the task page but not its view-point window.
        tune->AngXTrack->setValue(50);
        // A click on Norm in the view-point window sets AngX back to 0. The click on the task
        // page's Exit is blocked, so no message is shown and the page stays open.
        QTest::mouseClick(tune->windowHandle(), Qt::LeftButton, {}, tune->NormBut->geometry().center());
        script->take();
        QTest::mouseClick(
            form->windowHandle(), Qt::LeftButton, {}, form->ExitButton->mapTo(form, form->ExitButton->rect().center()));
        notBlocked = QApplication::activeModalWidget() == distr && tune->AngXTrack->value() == 0 && script->empty()
            && form->isVisible();
        distr->CloseButton->click();
    });
    form->ViewButtonClick();
    EXPECT_TRUE(toolOfPicture);
    EXPECT_TRUE(notBlocked);
    EXPECT_FALSE(distr->isVisible());
    EXPECT_FALSE(tune->isVisible());
    // Once the picture has closed, the view-point window has no parent again.
    EXPECT_EQ(tune->parentWidget(), nullptr);
}

TEST_F(PresentationTest, PickingABoxShowsItsProperties)
{
    makeTask();
    solve();
    openPicture();
    const present::ScenePicks& picks = distr->picks();
    int n = 1;
    while (n < solver::BoxSlots && !picks.drawn[size_t(n)])
        ++n;
    ASSERT_LT(n, solver::BoxSlots);
    const solver::LoadPlan& plan = program->glue().ResultPlan();
    // A click 5 pixels inside the first drawn box's corner shows a hint with the picked box's
    // position from the plan; pick() gives the index the click chose.
    distr->pictureClicked(Qt::LeftButton, QPoint(picks.BoxScreenX[size_t(n)] + 5, picks.BoxScreenY[size_t(n)] + 5));
    const int picked = picks.pick(picks.BoxScreenX[size_t(n)] + 5, picks.BoxScreenY[size_t(n)] + 5);
    EXPECT_TRUE(distr->pictureHint().contains(QStringLiteral("XYZ: %1, %2, %3")
                                                  .arg(plan.PosX[size_t(picked)])
                                                  .arg(plan.PosY[size_t(picked)])
                                                  .arg(plan.PosZ[size_t(picked)])))
        << distr->pictureHint().toStdString();
    // A click outside every box sets the hint back to text 13.
    distr->pictureClicked(Qt::LeftButton, QPoint(-100, -100));
    EXPECT_EQ(distr->pictureHint(), lang::HintText(13));
}

TEST_F(PresentationTest, GrossTotalsFollowTheCustomizationMode)
{
    makeTwoContainerTask();
    solve();
    struct Case {
        int customize;
        bool wgtColumn, volColumn, grossLabel;
    };
    // Customize 0 shows no gross column; 1 shows the weight column only; 2 and 3 show both columns
    // and the gross label, which replaces the fixed check.
    for (const Case& c : { Case { 0, false, false, false }, Case { 1, true, false, false },
             Case { 2, true, true, true }, Case { 3, true, true, true } }) {
        dm->Customize = c.customize;
        // A new page is built for each case, so it reads the customization mode that has just been
        // set.
        ui::TSolutForm page(*dm, *form, *distr);
        page.show();
        EXPECT_EQ(page.SolutGrid->columns()[11].visible, c.wgtColumn) << c.customize;
        EXPECT_EQ(page.SolutGrid->columns()[12].visible, c.volColumn) << c.customize;
        EXPECT_EQ(page.GrossLabel->isVisible(), c.grossLabel) << c.customize;
        EXPECT_EQ(page.FixDBCheck->isVisible(), !c.grossLabel) << c.customize;
        if (c.grossLabel) {
            EXPECT_TRUE(page.GrossLabel->text().startsWith(lang::CapText(40)));
        }
        page.hide();
    }
}

TEST_F(PresentationTest, TheThreeWindowsFollowTheLanguage)
{
    lang::SetLanguage(true, lang::French);
    EXPECT_EQ(solut->windowTitle(), QString::fromUtf8("Kelvaro  -  Page des Solutions"));
    EXPECT_EQ(solut->SolutGrid->columns()[0].title, QString::fromUtf8("Type de conteneur"));
    EXPECT_EQ(tune->windowTitle(), QString::fromUtf8("Voir Options"));
    EXPECT_EQ(distr->windowTitle(), QStringLiteral("Kelvaro  -  ") + lang::CapText(20));
    EXPECT_EQ(distr->DiagButton->text(), lang::CapText(18));
    EXPECT_EQ(distr->SingleButton->text(), lang::CapText(11));
    lang::SetLanguage(true, lang::Spanish);
    EXPECT_EQ(solut->windowTitle(), QString::fromUtf8("Kelvaro  -  Página solución"));
    EXPECT_EQ(tune->FrontBut->text(), QString::fromUtf8("Frente"));
    // English is set back, so later tests see English texts.
    lang::SetLanguage(true, lang::English);
    EXPECT_EQ(solut->windowTitle(), QStringLiteral("Kelvaro  -  Solution page"));
    EXPECT_EQ(distr->CloseButton->text(), QStringLiteral("Clos&e"));
}

// The picture's own caption (shown, and back from the chart) is the title the language gives the window.
TEST_F(PresentationTest, ThePictureShowsItsTitleInEveryLanguage)
{
    makeTwoContainerTask();
    solve();
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(true, language);
        QString title;
        // The window title is the TDistrForm caption with an empty object name, with {app}
        // replaced; the last matching row wins.
        for (const ui::Caption& c : ui::captionTable(language)) {
            if (QLatin1String(c.window) == QLatin1String("TDistrForm") && !*c.object)
                title = QString::fromUtf8(c.text).replace(QStringLiteral("{app}"), QStringLiteral("Kelvaro"));
        }
        openPicture();
        EXPECT_EQ(distr->windowTitle().toStdString(), title.toStdString()) << language;
        distr->DiagButton->click();
        EXPECT_NE(distr->windowTitle(), title) << "the chart has a title of its own";
        distr->DiagButton->click();
        EXPECT_EQ(distr->windowTitle().toStdString(), title.toStdString()) << language;
        distr->hide();
    }
    lang::SetLanguage(true, lang::English);
}

// At its size of first showing, in every language and in both modes, the picture's buttons stand side by side
// inside the window: none overlaps its neighbour or runs past the window's edge.
TEST_F(PresentationTest, ThePictureButtonsFitSideBySideInEveryLanguage)
{
    makeTwoContainerTask();
    solve();
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(true, language);
        openPicture();
        // Each language is checked at the same 780 by 540 size, in picture and chart mode alike.
        distr->resize(780, 540);
        for (bool chart : { false, true }) {
            if (distr->view().ChartMode != chart)
                distr->DiagButton->click();
            QApplication::processEvents();
            const QPushButton* row[] = { distr->TuneButton, distr->PrintButton, distr->DiagButton, distr->CloseButton };
            // Each button's right edge must lie left of the next button's left edge; Close must
            // end inside the window and keep at least its minimum width.
            for (size_t i = 1; i < std::size(row); ++i)
                EXPECT_LT(row[i - 1]->geometry().right(), row[i]->geometry().left())
                    << language << (chart ? " chart " : " picture ") << row[i]->objectName().toStdString();
            EXPECT_LE(distr->CloseButton->geometry().right(), distr->width() - 1) << language;
            EXPECT_GE(distr->CloseButton->width(), distr->CloseButton->minimumWidth()) << language;
        }
        distr->hide();
    }
    lang::SetLanguage(true, lang::English);
}

} // namespace
