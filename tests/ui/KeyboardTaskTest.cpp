// A new task taken through to Solve by keyboard alone, on the whole program: every key goes to whatever holds the
// focus at that moment, as it does for a planner without a mouse.

#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TDistrForm.h"
#include "ui/TSolutForm.h"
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
        ASSERT_TRUE(showActive(form));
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

// Avail typed into the last container row and Down, as a planner enters a column of figures: the value is stored and
// a new row is added, as Down on the last row does without an editor (the editor stayed open showing the value).
TEST_F(KeyboardTaskTest, DownAfterAValueInTheLastRowStoresItAndAddsARow)
{
    const int c1 = addContainer("C20", 1200, 240, 240);
    const int c2 = addContainer("C40", 2400, 240, 240);
    addTask("Two types");
    addTaskContainer(c1, 1);
    addTaskContainer(c2, 1);
    form->ContsGrid->setFocus();
    dm->tc.last();
    form->ContsGrid->setSelectedIndex(3); // Avail
    type("2");
    key(Qt::Key_Down);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(
        dm->database().connection().scalar(QStringLiteral("SELECT Avail FROM tc WHERE TypeID = %1").arg(c2)).toInt(),
        2);
    EXPECT_EQ(dm->tc.state(), taskdb::Dataset::State::Insert);
    EXPECT_EQ(focus(), form->ContsGrid);
    key(Qt::Key_Escape);
    EXPECT_EQ(dm->tc.recordCount(), 2);
}

struct EnterWindowCase {
    const char* name;
    std::function<QWidget*(ui::Program&)> window;
    std::function<QPushButton*(ui::Program&)> button;
    std::function<std::vector<QWidget*>(ui::Program&)> fields; // controls of the window where Enter is their own
};

void PrintTo(const EnterWindowCase& c, std::ostream* os) { *os << c.name; }

class EnterOnAButton : public KeyboardTaskTest, public ::testing::WithParamInterface<EnterWindowCase> { };

// Enter on a push button with the focus presses it, as Space does, in every window with plain buttons (on the task
// page it did nothing); Enter in a field or a grid of the window presses no button.
TEST_P(EnterOnAButton, PressesTheButtonWithTheFocusOnly)
{
    const EnterWindowCase& c = GetParam();
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    QWidget* window = c.window(*program);
    ASSERT_TRUE(showActive(window));
    QStringList pressed;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, window, [&pressed, b] { pressed << b->objectName(); });
    for (QWidget* field : c.fields(*program)) {
        field->setFocus();
        ASSERT_EQ(focus(), field) << field->objectName().toStdString();
        for (const Qt::Key enter : { Qt::Key_Return, Qt::Key_Enter })
            QTest::keyClick(field, enter);
        EXPECT_EQ(pressed, QStringList()) << field->objectName().toStdString();
    }
    QPushButton* button = c.button(*program);
    button->setFocus();
    ASSERT_EQ(focus(), button);
    script->take();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList { button->objectName() });
    window->hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, EnterOnAButton,
    ::testing::Values(EnterWindowCase { "TaskPage", [](ui::Program& p) -> QWidget* { return p.tasksForm(); },
                          [](ui::Program& p) { return p.tasksForm()->OptButton; },
                          [](ui::Program& p) {
                              ui::TTasksForm* page = p.tasksForm();
                              return std::vector<QWidget*> { page->NameEdit, page->DescrEdit, page->ContsGrid,
                                  page->BoxesGrid, page->CheckFloor };
                          } },
        EnterWindowCase { "ContainerLibrary", [](ui::Program& p) -> QWidget* { return p.cntForm(); },
            [](ui::Program& p) { return p.cntForm()->EditButton; },
            [](ui::Program& p) { return std::vector<QWidget*> { p.cntForm()->DBGrid1 }; } },
        EnterWindowCase { "BoxLibrary", [](ui::Program& p) -> QWidget* { return p.boxForm(); },
            [](ui::Program& p) { return p.boxForm()->EditButton; },
            [](ui::Program& p) { return std::vector<QWidget*> { p.boxForm()->DBGrid1 }; } },
        EnterWindowCase { "SolutionPage", [](ui::Program& p) -> QWidget* { return p.solutForm(); },
            [](ui::Program& p) { return p.solutForm()->CloseButton; },
            [](ui::Program& p) {
                ui::TSolutForm* s = p.solutForm();
                return std::vector<QWidget*> { s->SolutGrid, s->DistrGrid, s->PositGrid, s->FixDBCheck };
            } },
        EnterWindowCase { "Picture", [](ui::Program& p) -> QWidget* { return p.distrForm(); },
            [](ui::Program& p) { return p.distrForm()->CloseButton; },
            [](ui::Program&) { return std::vector<QWidget*> {}; } }),
    [](const ::testing::TestParamInfo<EnterWindowCase>& p) { return std::string(p.param.name); });

} // namespace
