// Where the keyboard focus of the task page stands: Solve at the start, and after a message box or a window
// opened from the page, the control that had it before.

#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TSolutForm.h"
#include "widgets/DataControls.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// The Tab stops of a window from the first on, as Tab visits them (disabled ones included, which Tab passes over):
// the widgets that take the focus by Tab, the cells of a grid being the grid's own.
std::vector<QWidget*> tabStops(QWidget* first)
{
    std::vector<QWidget*> stops;
    QWidget* w = first;
    do {
        const bool inGrid = qobject_cast<widgets::DataGrid*>(w->parentWidget())
            || (w->parentWidget() && qobject_cast<widgets::DataGrid*>(w->parentWidget()->parentWidget()));
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == first->window() && w->isVisibleTo(w->window())
            && !inGrid)
            stops.push_back(w);
        w = w->nextInFocusChain();
    } while (w && w != first);
    return stops;
}

// Whether b comes after a as a page reads: on the same line further right, or on a line below.
bool readsAfter(const QWidget* a, const QWidget* b)
{
    const QRect ra(a->mapTo(a->window(), QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint(0, 0)), b->size());
    const bool sameLine = rb.top() <= ra.bottom() && ra.top() <= rb.bottom();
    return sameLine ? rb.left() > ra.right() : rb.top() > ra.bottom();
}

// Tab goes through the window as it reads, one part (block) after the other; block tells each stop's part.
void expectTabOrderFollowsTheLayout(QWidget* first, const std::function<int(const QWidget*)>& block)
{
    const std::vector<QWidget*> stops = tabStops(first);
    QStringList names;
    for (const QWidget* w : stops)
        names << w->objectName();
    for (size_t i = 1; i < stops.size(); ++i) {
        const QWidget *a = stops[i - 1], *b = stops[i];
        EXPECT_TRUE(block(a) < block(b) || (block(a) == block(b) && readsAfter(a, b)))
            << b->objectName().toStdString() << " after " << a->objectName().toStdString() << " in "
            << names.join(", ").toStdString();
    }
}

class PageFocusTest : public TaskPageTest {
protected:
    void showPage()
    {
        ASSERT_TRUE(showActive(form));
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

class SolveFocusAtStart : public PageFocusTest, public ::testing::WithParamInterface<bool> {
protected:
    // The style draws a button's focus frame when the button has the focus and the keyboard has the window's focus
    // in hand (it drew none until the first key).
    bool focusFrameShown(QWidget* button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    }
};

// Solve has the focus when the page first shows, on a solved task as on an unsolved one, and again when the program
// starts on that task; it shows its focus frame from the start.
TEST_P(SolveFocusAtStart, SolveHasTheFocus)
{
    makeTask();
    if (GetParam())
        form->RunButtonClick();
    ASSERT_EQ(solved(), GetParam());
    showPage();
    EXPECT_EQ(QApplication::focusWidget(), form->RunButton);
    EXPECT_TRUE(focusFrameShown(form->RunButton));
    form->close();
    program = std::make_unique<ui::Program>();
    ASSERT_TRUE(program->start());
    dm = &program->dm();
    form = program->tasksForm();
    ASSERT_EQ(solved(), GetParam());
    showPage();
    EXPECT_EQ(QApplication::focusWidget(), form->RunButton);
    EXPECT_TRUE(focusFrameShown(form->RunButton));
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

// Tab goes through the task page as it reads: the task, its navigators and grids on the left from the top, then the
// right side from the volume multiplier to the commands, row by row (Print came after the two library buttons, "?"
// after Exit, and Tab never reached the navigators).
TEST_F(PageFocusTest, TheTabOrderFollowsThePageLayout)
{
    makeTask();
    form->resize(780, 557);
    showPage();
    const QWidget* right = form->RunButton->parentWidget();
    expectTabOrderFollowsTheLayout(
        form->NameEdit, [right](const QWidget* w) { return right->isAncestorOf(w) ? 1 : 0; });
    const std::vector<QWidget*> stops = tabStops(form->NameEdit);
    for (QWidget* w : std::initializer_list<QWidget*> { form->TasksNavigator, form->ContsNavigator, form->ContsGrid,
             form->BoxesNavigator, form->BoxesGrid, form->RunButton, form->HelpButton, form->ExitButton })
        EXPECT_NE(std::find(stops.begin(), stops.end(), w), stops.end()) << w->objectName().toStdString();
}

// How a grid draws its current cell: in the strong colour of the selection (most pixels of the cell, its text and
// frame aside), in another colour that still marks it, or not marked at all.
enum class CellMark { Strong, Pale, None };

// The style shades a filled cell a little.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
        && std::abs(a.blue() - b.blue()) <= 4;
}

CellMark currentCellMark(widgets::DataGrid* grid)
{
    const QRect cell = grid->visualRect(grid->currentIndex());
    if (cell.isEmpty())
        return CellMark::None;
    const QImage shot = grid->viewport()->grab().toImage();
    const QColor strong = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor base = grid->model()->data(grid->currentIndex(), Qt::BackgroundRole).value<QColor>();
    const QColor plain = base.isValid() ? base : grid->palette().color(QPalette::Active, QPalette::Base);
    int strongs = 0, plains = 0, pixels = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            const QColor c = shot.pixelColor(x, y);
            strongs += near(c, strong);
            plains += near(c, plain);
            ++pixels;
        }
    }
    if (2 * strongs > pixels)
        return CellMark::Strong;
    return strongs == 0 && 2 * plains < pixels ? CellMark::Pale : CellMark::None;
}

const char* markName(CellMark mark)
{
    return mark == CellMark::Strong ? "strong" : mark == CellMark::Pale ? "pale" : "none";
}

struct GridWindowCase {
    const char* name;
    std::function<QWidget*(ui::Program&)> window;
    std::function<std::vector<widgets::DataGrid*>(ui::Program&)> grids;
    std::function<QWidget*(ui::Program&)> button; // a control of the window outside its grids
};

void PrintTo(const GridWindowCase& c, std::ostream* os) { *os << c.name; }

class GridFocusMark : public PageFocusTest, public ::testing::WithParamInterface<GridWindowCase> { };

// Of the grids of a window, only the one with the keyboard focus draws its current cell in the strong colour; the
// others draw theirs paler, still marked (the two task grids showed the same blue, and Ctrl+Delete meant for the box
// grid deleted the container row). With the focus on a button, no grid is strong.
TEST_P(GridFocusMark, OnlyTheGridWithTheFocusIsStrong)
{
    const GridWindowCase& c = GetParam();
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    QWidget* window = c.window(*program);
    ASSERT_TRUE(showActive(window));
    const std::vector<widgets::DataGrid*> grids = c.grids(*program);
    const auto expectMarks = [&](const widgets::DataGrid* focused) {
        for (widgets::DataGrid* grid : grids) {
            const CellMark expected = grid == focused ? CellMark::Strong : CellMark::Pale;
            EXPECT_STREQ(markName(currentCellMark(grid)), markName(expected)) << grid->objectName().toStdString();
        }
    };
    for (widgets::DataGrid* focused : grids) {
        SCOPED_TRACE(focused->objectName().toStdString());
        focused->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        expectMarks(focused);
    }
    c.button(*program)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    expectMarks(nullptr);
    window->hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, GridFocusMark,
    ::testing::Values(
        GridWindowCase { "TaskPage", [](ui::Program& p) -> QWidget* { return p.tasksForm(); },
            [](ui::Program& p) {
                return std::vector<widgets::DataGrid*> { p.tasksForm()->ContsGrid, p.tasksForm()->BoxesGrid };
            },
            [](ui::Program& p) -> QWidget* { return p.tasksForm()->RunButton; } },
        GridWindowCase { "SolutionPage", [](ui::Program& p) -> QWidget* { return p.solutForm(); },
            [](ui::Program& p) {
                ui::TSolutForm* s = p.solutForm();
                return std::vector<widgets::DataGrid*> { s->SolutGrid, s->DistrGrid, s->PositGrid };
            },
            [](ui::Program& p) -> QWidget* { return p.solutForm()->CloseButton; } },
        GridWindowCase { "ContainerLibrary", [](ui::Program& p) -> QWidget* { return p.cntForm(); },
            [](ui::Program& p) { return std::vector<widgets::DataGrid*> { p.cntForm()->DBGrid1 }; },
            [](ui::Program& p) -> QWidget* { return p.cntForm()->CloseButton; } },
        GridWindowCase { "BoxLibrary", [](ui::Program& p) -> QWidget* { return p.boxForm(); },
            [](ui::Program& p) { return std::vector<widgets::DataGrid*> { p.boxForm()->DBGrid1 }; },
            [](ui::Program& p) -> QWidget* { return p.boxForm()->CloseButton; } }),
    [](const ::testing::TestParamInfo<GridWindowCase>& p) { return std::string(p.param.name); });

} // namespace
