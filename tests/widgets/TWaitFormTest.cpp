/*
 * Tests for the wait form, covering its state before a run, Esc as the only key that sets its
 * abort flag, the texts, bars and visibility a run writes through the ProgressSink interface, and
 * that it stays enabled while its caller is disabled. The last test covers its own border and
 * caption: the window is frameless, has no title-bar buttons, and is moved by dragging the
 * caption.
 */
#include "widgets/TWaitForm.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TWaitForm, StartsWithEmptyTextsAndHiddenInnerBar)
{
    widgets::TWaitForm form;
    EXPECT_EQ(form.parent(), nullptr);
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.windowTitle(), "Kelvaro");
    EXPECT_EQ(form.ProgBar->value(), 0);
    EXPECT_TRUE(form.ProgLab->text().isEmpty());
    EXPECT_TRUE(form.TimeLab->text().isEmpty());
    EXPECT_EQ(form.WaitLab->text(), "   Please wait");
    // Shown first because a hidden window reports every child as invisible, so only after show
    // does the check below test the inner bar's own hiding.
    form.show();
    EXPECT_FALSE(form.ProgBarYnD->isVisible());
    EXPECT_FALSE(form.escAbort());
}

TEST(TWaitForm, EscSetsTheAbortFlagAndOnlyEsc)
{
    widgets::TWaitForm form;
    form.show();
    // Other keys, Return included, must leave the flag clear.
    QTest::keyClick(&form, Qt::Key_A);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_FALSE(form.escAbort());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
    // A second Esc keeps the flag set rather than toggling it back.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
    EXPECT_TRUE(form.isVisible()) << "Esc stops the work, not the window";
    // Only an explicit call clears the flag again.
    form.setEscAbort(false);
    EXPECT_FALSE(form.escAbort());
}

TEST(TWaitForm, ShowsWhatTheRunWrites)
{
    widgets::TWaitForm form;
    form.show();
    // The form is driven through its ProgressSink base, the way a run writes to it.
    solver::ProgressSink& sink = form;
    sink.setInnerVisible(true);
    sink.setTimeVisible(true);
    sink.setWaitText("Esc to abort");
    sink.setPhaseText("Packing progress...");
    sink.setTimeText("1.5 sec");
    sink.setOuterPosition(40);
    // 130 is past the inner bar's full value, and the test expects it to read back as 100.
    sink.setInnerPosition(130);
    sink.repaint();
    // Pending events are handled so the new visibility and texts have taken effect before the
    // checks.
    sink.processEvents();
    EXPECT_TRUE(form.ProgBarYnD->isVisible());
    EXPECT_TRUE(form.TimeLab->isVisible());
    EXPECT_EQ(form.WaitLab->text(), "Esc to abort");
    EXPECT_EQ(form.ProgLab->text(), "Packing progress...");
    EXPECT_EQ(form.TimeLab->text(), "1.5 sec");
    EXPECT_EQ(form.ProgBar->value(), 40);
    EXPECT_EQ(form.ProgBarYnD->value(), 100);
    sink.setInnerVisible(false);
    EXPECT_FALSE(form.ProgBarYnD->isVisible());
    EXPECT_TRUE(form.TimeLab->isVisible()) << "the run time stays shown after a run";
    sink.setTimeVisible(false);
    EXPECT_FALSE(form.TimeLab->isVisible());
}

TEST(TWaitForm, StaysReachableWhileItsCallerIsDisabled)
{
    QWidget caller;
    caller.show();
    widgets::TWaitForm form;
    form.show();
    // The form has no parent, so disabling the caller does not disable it, and Esc still reaches
    // it.
    caller.setEnabled(false);
    EXPECT_TRUE(form.isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
}

// A dialog border with the caption and no title-bar buttons, under any window manager: the window asks the
// window manager for no decoration at all and draws its own border and caption, which moves the window.
TEST(TWaitForm, HasADialogBorderAndACaptionWithoutButtons)
{
    widgets::TWaitForm form;
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    for (Qt::WindowType button : { Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
             Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint })
        EXPECT_FALSE(flags.testFlag(button)) << button;
    // Placed before showing so the drag below can be checked against the known start, 100,100 plus
    // 30,40 giving 130,140.
    form.move(100, 100);
    form.show();
    ASSERT_NE(form.TitleBar, nullptr);
    EXPECT_TRUE(form.TitleBar->isVisible());
    EXPECT_EQ(form.TitleBar->text(), "Kelvaro");
    // The border is a child frame found by its object name, and it must have a nonzero frame
    // width.
    auto* frame = form.findChild<QFrame*>("Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(frame->frameWidth(), 0);
    // The caption follows later title changes, not only the title at construction.
    form.setWindowTitle("Kelvaro 2");
    EXPECT_EQ(form.TitleBar->text(), "Kelvaro 2");
    // Dragged by its caption.
    const QPoint grip(20, form.TitleBar->height() / 2);
    QTest::mousePress(form.TitleBar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(form.TitleBar, grip + QPoint(30, 40));
    QTest::mouseRelease(form.TitleBar, Qt::LeftButton, {}, grip + QPoint(30, 40));
    EXPECT_EQ(form.pos(), QPoint(130, 140));
}

} // namespace
