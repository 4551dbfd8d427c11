#include "widgets/TWaitForm.h"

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
    form.show();
    EXPECT_FALSE(form.ProgBarYnD->isVisible());
    EXPECT_FALSE(form.escAbort());
}

TEST(TWaitForm, EscSetsTheAbortFlagAndOnlyEsc)
{
    widgets::TWaitForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_A);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_FALSE(form.escAbort());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
    EXPECT_TRUE(form.isVisible()) << "Esc stops the work, not the window";
    form.setEscAbort(false);
    EXPECT_FALSE(form.escAbort());
}

TEST(TWaitForm, ShowsWhatTheRunWrites)
{
    widgets::TWaitForm form;
    form.show();
    solver::ProgressSink& sink = form;
    sink.setInnerVisible(true);
    sink.setTimeVisible(true);
    sink.setWaitText("Esc to abort");
    sink.setPhaseText("Packing progress...");
    sink.setTimeText("1.5 sec");
    sink.setOuterPosition(40);
    sink.setInnerPosition(130);
    sink.repaint();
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
    caller.setEnabled(false);
    EXPECT_TRUE(form.isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.escAbort());
}

} // namespace
