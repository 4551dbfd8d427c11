// Where the keyboard focus of the task page stands: Solve at the start, and after a message box or a window
// opened from the page, the control that had it before.

#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "widgets/DataControls.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class PageFocusTest : public TaskPageTest {
protected:
    void showPage()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // From now on message boxes and windows opened from the page are real, and each is closed with Esc once it has
    // the focus; the texts of the message boxes and the names of the other windows are kept.
    void closeWhatOpens()
    {
        script.reset();
        auto* closer = new QTimer(form);
        QObject::connect(closer, &QTimer::timeout, form, [this] {
            QWidget* window = QApplication::activeWindow();
            if (!window || window == form)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(window))
                boxes << box->text();
            else
                closed << window->objectName();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        closer->start(20);
    }
    // The control that has the focus once the page is active again (the window system gives the activation back to
    // the page when the window over it has closed).
    QWidget* focusBack()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::qWait(50);
        return QApplication::focusWidget();
    }

    QStringList boxes, closed;
};

// A number typed into a grid of a solved task says, in the language shown, that the solution must be cleared
// first: each time, as the focus stays in the grid after the message (it went to View, where the next number was
// lost without a word).
TEST_F(PageFocusTest, ANumberTypedIntoASolvedTasksGridIsExplainedEachTime)
{
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    form->FrenchPop->trigger();
    showPage();
    closeWhatOpens();
    form->BoxesGrid->setFocus();
    form->BoxesGrid->setSelectedIndex(3);
    for (Qt::Key key : { Qt::Key_7, Qt::Key_8 }) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(focusBack(), form->BoxesGrid);
    }
    const QString expected = widgets::msgText(51).replace('\r', '\n');
    EXPECT_EQ(boxes, QStringList({ expected, expected }));
    EXPECT_TRUE(expected.contains(QStringLiteral("Effacer"))) << expected.toStdString();
    lang::SetLanguage(true, lang::English);
}

class SolveFocusAtStart : public PageFocusTest, public ::testing::WithParamInterface<bool> { };

// Solve has the focus when the page first shows, on a solved task as on an unsolved one, and again when the program
// starts on that task.
TEST_P(SolveFocusAtStart, SolveHasTheFocus)
{
    makeTask();
    if (GetParam())
        form->RunButtonClick();
    ASSERT_EQ(solved(), GetParam());
    showPage();
    EXPECT_EQ(QApplication::focusWidget(), form->RunButton);
    form->close();
    program = std::make_unique<ui::Program>();
    ASSERT_TRUE(program->start());
    dm = &program->dm();
    form = program->tasksForm();
    ASSERT_EQ(solved(), GetParam());
    showPage();
    EXPECT_EQ(QApplication::focusWidget(), form->RunButton);
}

INSTANTIATE_TEST_SUITE_P(Tasks, SolveFocusAtStart, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& p) { return std::string(p.param ? "Solved" : "Unsolved"); });

// A window opened from the page by key gives the focus back to the control that opened it when it closes, so
// that the next key goes on from there. (The task chooser alone hands it on to View or Solve, for the task chosen.)
TEST_F(PageFocusTest, AWindowGivesTheFocusBackToTheControlThatOpenedIt)
{
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    showPage();
    closeWhatOpens();
    const std::pair<QPushButton*, const char*> openers[] = { { form->ContsButton, "CntForm" },
        { form->BoxesButton, "BoxForm" }, { form->ViewButton, "DistrForm" }, { form->ResultButton, "SolutForm" } };
    for (const auto& [opener, window] : openers) {
        SCOPED_TRACE(window);
        opener->setFocus();
        closed.clear();
        QTest::keyClick(opener, Qt::Key_Space);
        EXPECT_EQ(focusBack(), opener);
        EXPECT_EQ(closed, QStringList { QString::fromLatin1(window) });
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(' ').toStdString();
}

} // namespace
