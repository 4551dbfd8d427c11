#include "TaskPageFixture.h"

#include "ui/GridColumnWidths.h"
#include "ui/TSolutForm.h"
#include "widgets/DataControls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

TEST_F(TaskPageTest, ColumnsGrowWithTheGridAndNeverShrink)
{
    widgets::DataGrid& grid = *form->ContsGrid;
    const ui::ColumnWidths saved { { 40, 20, -1, 20, 20, 10, 10, 10, 10, 10, 10 }, 160 };
    grid.resize(50 + 2 * 160, 100);
    ui::ScaleGridColumns(grid, saved);
    EXPECT_EQ(grid.listedWidths(), (std::vector<int> { 80, 40, -1, 40, 40, 20, 20, 20, 20, 20, 20 }));
    grid.resize(100, 100);
    ui::ScaleGridColumns(grid, saved);
    EXPECT_EQ(grid.listedWidths()[0], 40);
    // Widths taken while nothing had a width: nothing to scale from, nothing changes.
    ui::ColumnWidths empty { std::vector<int>(11, 0), 0 };
    empty.columns[2] = -1;
    ui::ScaleGridColumns(grid, empty);
    EXPECT_EQ(grid.listedWidths()[0], 40);
}

// A title wider than its column widens the column and its saved width, and the saved sum with it, so that the
// scaling keeps the title whole; widths not yet saved stay unsaved.
TEST_F(TaskPageTest, ATitleWiderThanItsColumnWidensTheSavedWidthsAndTheirSum)
{
    widgets::DataGrid& grid = *form->ContsGrid;
    std::vector<widgets::GridColumn> columns = grid.columns();
    columns[0].title = QStringLiteral("A container type title far wider than its column");
    grid.setColumns(columns);
    const ui::ColumnWidths before = ui::TakeColumnWidths(grid);
    ASSERT_EQ(before.columns.size(), columns.size());
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    ASSERT_GT(metrics.horizontalAdvance(columns[0].title), before.columns[0]);

    ui::ColumnWidths saved = before;
    ui::WidenColumnsToTitles(grid, &saved);
    EXPECT_EQ(grid.listedWidths(), saved.columns);
    int sum = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (before.columns[i] < 0) {
            EXPECT_EQ(saved.columns[i], -1) << i;
            continue;
        }
        const int title = metrics.horizontalAdvance(columns[i].title);
        EXPECT_GT(saved.columns[i], title) << i;
        EXPECT_EQ(saved.columns[i], std::max(before.columns[i], title + 6)) << i;
        sum += saved.columns[i];
    }
    EXPECT_EQ(saved.sum, sum);

    // A column scaled wider than its title keeps its width; its saved width still widens to the title, for the
    // page may narrow later.
    grid.setListedWidth(0, 1000);
    ui::ColumnWidths narrow = before;
    ui::WidenColumnsToTitles(grid, &narrow);
    EXPECT_EQ(grid.listedWidths()[0], 1000);
    EXPECT_EQ(narrow.columns, saved.columns);
    EXPECT_EQ(narrow.sum, saved.sum);

    ui::ColumnWidths unsaved;
    ui::WidenColumnsToTitles(grid, &unsaved);
    EXPECT_TRUE(unsaved.empty());
    EXPECT_EQ(unsaved.sum, 0);
}

// The two grids of a page whose columns grow with it: the task page's containers and boxes, the solution page's
// containers and box positions. For the language tests, the size at which the language changes.
enum class SwitchAt { Smallest, Opened, Wide };

struct PageCase {
    const char* name;
    bool solutionPage;
    SwitchAt switchAt = SwitchAt::Opened;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class GridPairOfAPage : public TaskPageTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        TaskPageTest::SetUp();
        if (HasFatalFailure())
            return;
        makeTask();
        form->RunButtonClick();
        ASSERT_TRUE(solved());
        if (GetParam().solutionPage) {
            ui::TSolutForm* solut = program->solutForm();
            page = solut;
            grids = { solut->SolutGrid, solut->PositGrid };
        } else {
            page = form;
            grids = { form->ContsGrid, form->BoxesGrid };
        }
        // The page takes the widths its columns grow from at its first resize, when it is first shown.
        for (size_t g = 0; g < 2; ++g)
            taken[g] = grids[g]->listedWidths();
        page->show();
        settle();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        TaskPageTest::TearDown();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void resizePage(QSize size)
    {
        page->resize(size);
        settle();
    }
    static std::string where(const widgets::DataGrid* grid, size_t column)
    {
        return grid->objectName().toStdString() + " column " + std::to_string(column);
    }
    // Every shown column of the grid is its taken width times one factor, within rounding; returns the factor.
    double expectOneFactor(size_t g)
    {
        const std::vector<int> widths = grids[g]->listedWidths();
        EXPECT_EQ(widths.size(), taken[g].size());
        if (widths.size() != taken[g].size())
            return 0;
        // Read off the widest column, where rounding weighs least.
        size_t widest = 0;
        for (size_t i = 0; i < widths.size(); ++i)
            widest = taken[g][i] > taken[g][widest] ? i : widest;
        const double factor = double(widths[widest]) / taken[g][widest];
        for (size_t i = 0; i < widths.size(); ++i) {
            if (taken[g][i] < 0)
                EXPECT_EQ(widths[i], -1) << where(grids[g], i);
            else
                EXPECT_LE(std::abs(widths[i] - taken[g][i] * factor), 1.0)
                    << where(grids[g], i) << ": " << widths[i] << " from " << taken[g][i] << " at " << factor;
        }
        return factor;
    }

    QWidget* page = nullptr;
    std::array<widgets::DataGrid*, 2> grids {};
    std::array<std::vector<int>, 2> taken;
};

// The columns of a page that opens are sized for the grids as the page lays them out, the box kinds beside the
// positions included: at the opening size every column is in sight, no scroll bar below.
TEST_P(GridPairOfAPage, ThePageOpensWithEveryColumnInsideItsGrid)
{
    for (const widgets::DataGrid* grid : grids) {
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width())
            << grid->objectName().toStdString() << " in a page " << page->width() << " wide";
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << grid->objectName().toStdString();
    }
}

// Opened again for a task whose box kinds have longer names, the page widens the box kinds' grid without a resize
// of its own: the positions' columns are sized again for the width left to them.
TEST_F(TaskPageTest, TheSolutionPageOpenedAgainWithWiderBoxKindsKeepsThePositionsInSight)
{
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ui::TSolutForm* solut = program->solutForm();
    // Wide enough for every column of the positions with the long name too.
    solut->resize(1200, 600);
    solut->show();
    QCoreApplication::processEvents();
    solut->hide();
    const int narrower = solut->DistrGrid->minimumWidth();
    const int c = addContainer("C40", 1200, 240, 240);
    const int k = addBox("Carton box extra large 25", 100, 100, 100, 10);
    addTask("Long names");
    addTaskContainer(c, 1);
    addTaskBox(k, 5);
    form->RunButtonClick();
    ASSERT_TRUE(solved());

    solut->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_GT(solut->DistrGrid->minimumWidth(), narrower);
    const widgets::DataGrid* grid = solut->PositGrid;
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    solut->hide();
}

TEST_P(GridPairOfAPage, TheColumnsGrowWithThePageInProportionAndNeverShrink)
{
    const QSize opened = page->size();
    resizePage(QSize(opened.width() + 600, opened.height()));
    std::array<double, 2> wide {};
    for (size_t g = 0; g < 2; ++g) {
        wide[g] = expectOneFactor(g);
        EXPECT_GT(wide[g], 1.2) << grids[g]->objectName().toStdString();
        // Every column in sight.
        EXPECT_LE(grids[g]->horizontalHeader()->length(), grids[g]->viewport()->width())
            << grids[g]->objectName().toStdString();
    }
    // Narrowed again, the columns narrow with the page, down to their taken widths and no further.
    resizePage(opened);
    for (size_t g = 0; g < 2; ++g) {
        const double factor = expectOneFactor(g);
        EXPECT_GE(factor, 1.0) << grids[g]->objectName().toStdString();
        EXPECT_LT(factor, wide[g]) << grids[g]->objectName().toStdString();
    }
    resizePage(page->minimumSize());
    for (size_t g = 0; g < 2; ++g)
        EXPECT_EQ(grids[g]->listedWidths(), taken[g]) << grids[g]->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothPages, GridPairOfAPage,
    ::testing::Values(PageCase { "TaskPage", false }, PageCase { "SolutionPage", true }),
    [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

class LanguageChangeOnAPage : public GridPairOfAPage { };

// Widths taken with the English titles, the language changed at the page's smallest, opening or a wide size: the
// titles of the new language stay whole at every later size, narrower ones included.
TEST_P(LanguageChangeOnAPage, TitlesOfTheNewLanguageStayWholeAtEveryLaterSize)
{
    const QSize opened = page->size();
    const QSize wide(opened.width() + 600, opened.height());
    const SwitchAt at = GetParam().switchAt;
    resizePage(at == SwitchAt::Smallest ? page->minimumSize() : at == SwitchAt::Wide ? wide : opened);
    lang::SetLanguage(true, lang::French);
    settle();
    int widerThanTaken = 0;
    for (QSize size : { opened, wide, page->minimumSize() }) {
        resizePage(size);
        for (size_t g = 0; g < 2; ++g) {
            const QFontMetrics metrics(grids[g]->horizontalHeader()->font());
            const std::vector<int> widths = grids[g]->listedWidths();
            for (size_t i = 0; i < widths.size(); ++i) {
                if (widths[i] < 0)
                    continue;
                const int title = metrics.horizontalAdvance(grids[g]->columns()[i].title);
                widerThanTaken += title > taken[g][i];
                EXPECT_GE(widths[i], title) << where(grids[g], i) << " at " << size.width()
                                            << " wide: " << grids[g]->columns()[i].title.toStdString();
            }
        }
    }
    // Some French titles outgrow the English widths, or the test shows nothing.
    EXPECT_GT(widerThanTaken, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPages, LanguageChangeOnAPage,
    ::testing::Values(PageCase { "TaskPageSmallest", false, SwitchAt::Smallest },
        PageCase { "TaskPageOpened", false, SwitchAt::Opened }, PageCase { "TaskPageWide", false, SwitchAt::Wide },
        PageCase { "SolutionPageSmallest", true, SwitchAt::Smallest },
        PageCase { "SolutionPageOpened", true, SwitchAt::Opened },
        PageCase { "SolutionPageWide", true, SwitchAt::Wide }),
    [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

} // namespace
