// A new task taken through to Solve by keyboard alone, on the whole program: every key goes to whatever holds the
// focus at that moment, as it does for a planner without a mouse.

#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "widgets/DataControls.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class KeyboardTaskTest : public TaskPageTest {
protected:
    void SetUp() override
    {
        TaskPageTest::SetUp();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        lang::SetLanguage(true, lang::English);
        TaskPageTest::TearDown();
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // A window over the page has closed: the window system gives the activation back to the page.
    void backToThePage()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
    }
    static void type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClick(focus(), ch.toLatin1());
    }
    // Tab until the control has the focus; false when it never comes (a page has fewer than 60 stops).
    static bool tabTo(const QWidget* control, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < 60 && focus() != control; ++i)
            QTest::keyClick(focus(), Qt::Key_Tab, modifiers);
        return focus() == control;
    }
    // The keys of a modal window, typed once it is up and active (from inside its own event loop); the window is
    // opened by the key typed after this call.
    void inWindow(QWidget* window, std::function<void()> keys)
    {
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [window, poll, keys] {
            if (!window->isVisible() || !window->isActiveWindow() || !focus())
                return;
            poll->stop();
            poll->deleteLater();
            keys();
        });
        poll->start(10);
    }
    // A new library row by key: Edit, Insert, the values cell by cell (an empty one is passed with Tab), Ctrl+Tab
    // out of the grid onto Fix, Fix, Esc. (The buttons are reached with Tab and pressed with Space: Alt and a
    // letter does the same under a window system, not on the test's screen.)
    void libraryRow(ui::LibraryForm* library, const QStringList& cells)
    {
        inWindow(library, [library, cells] {
            ASSERT_TRUE(tabTo(library->EditButton));
            key(Qt::Key_Space);
            EXPECT_TRUE(library->editMode());
            EXPECT_EQ(focus(), library->DBGrid1);
            key(Qt::Key_Insert);
            for (const QString& cell : cells) {
                type(cell);
                key(Qt::Key_Tab);
            }
            key(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(focus(), library->EditButton); // Fix
            key(Qt::Key_Space);
            EXPECT_FALSE(library->editMode());
            key(Qt::Key_Escape);
        });
    }
};

// A new task, a container type and a box kind added by key in the libraries, a row of each added to the task's grids
// with Insert, each grid left by Tab, and Solve: the navigators take the focus in the page's Tab order, Insert adds
// a row where "+" would, and Tab leaves a grid after its last cell (Ctrl+Tab from any cell).
TEST_F(KeyboardTaskTest, ANewTaskByKeyboardAlone)
{
    // No task yet: Solve cannot take the focus, the name field has it.
    ASSERT_EQ(focus(), form->NameEdit);
    ASSERT_TRUE(tabTo(form->TasksNavigator));
    key(Qt::Key_Insert);
    ASSERT_EQ(dm->tasks.recordCount(), 1);
    ASSERT_EQ(focus(), form->NameEdit);
    type("Keys only");
    key(Qt::Key_Tab);

    libraryRow(program->cntForm(), { "Box 20", "", "B20", "1200", "240", "240", "", "", "20000" });
    ASSERT_TRUE(tabTo(form->ContsButton));
    key(Qt::Key_Space);
    backToThePage();
    EXPECT_EQ(focus(), form->ContsButton);
    libraryRow(program->boxForm(), { "Cube", "CU", "100", "100", "100", "", "10" });
    ASSERT_TRUE(tabTo(form->BoxesButton));
    key(Qt::Key_Space);
    backToThePage();
    ASSERT_EQ(dm->conts.recordCount(), 1);
    ASSERT_EQ(dm->boxes.recordCount(), 1);

    // Two containers of the new type: Insert in the grid, the type picked by its first letter, then Tab on to
    // Avail and through the row; Tab after its last cell leaves the grid for the box navigator.
    ASSERT_TRUE(tabTo(form->ContsGrid));
    key(Qt::Key_Insert);
    ASSERT_EQ(dm->tc.state(), taskdb::Dataset::State::Insert);
    type("B");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    type("2");
    for (int i = 0; i < 20 && form->ContsGrid->isAncestorOf(focus()); ++i)
        key(Qt::Key_Tab);
    EXPECT_EQ(focus(), form->BoxesNavigator);
    EXPECT_EQ(dm->tc.state(), taskdb::Dataset::State::Browse);

    // Thirty cubes: Insert on the navigator, the kind, Total, and Ctrl+Tab out of the grid with the value typed.
    key(Qt::Key_Insert);
    ASSERT_EQ(dm->tb.state(), taskdb::Dataset::State::Insert);
    ASSERT_EQ(focus(), form->BoxesGrid);
    type("C");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    type("30");
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(form->BoxesGrid->isAncestorOf(focus()) || focus() == form->BoxesGrid);
    EXPECT_EQ(dm->tb.state(), taskdb::Dataset::State::Browse);

    ASSERT_TRUE(tabTo(form->RunButton));
    script->take();
    key(Qt::Key_Space);
    EXPECT_TRUE(texts().empty());
    ASSERT_TRUE(solved());
    EXPECT_EQ(dm->tasks.asString("Name"), "Keys only");
    EXPECT_EQ(dm->database().connection().scalar("SELECT sum(Avail) FROM tc").toInt(), 2);
    EXPECT_EQ(dm->database().connection().scalar("SELECT sum(Placed) FROM tb").toInt(), 30);
    backToThePage(); // from the progress window
    EXPECT_EQ(focus(), form->ViewButton);
}

} // namespace
