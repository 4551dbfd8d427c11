#pragma once

#include <array>
#include <vector>

class QWidget;

namespace widgets {
class DataGrid;
}

namespace ui {

// Saved column widths of a grid, as its window took them once: the columns' widths in list order (-1 for a
// hidden column), then the sum of the positive widths, then the grid's width at that moment.
using ColumnWidths = std::vector<int>;

// The sum of the widths of the grid's columns that have a width.
int SumColumnWidths(const widgets::DataGrid& grid);
// The grid's column widths as they are now, in the saved form.
ColumnWidths takeColumnWidths(const widgets::DataGrid& grid);
// Sets the column widths from the saved ones: they keep their saved widths until the grid is more than 50 pixels
// wider than their sum, and then grow in proportion; they never shrink below the saved widths. Nothing changes
// when nothing had a width when they were saved.
void ScaleGridColumns(widgets::DataGrid& grid, const ColumnWidths& widths);
// Widens every column narrower than its title in the language shown, and its saved width with it, so that the
// scaling keeps the title whole too. Saved widths still empty are left so.
void fitTitles(widgets::DataGrid& grid, ColumnWidths& saved);
// The grid width at which every column, scaled as ScaleGridColumns scales it and widened to its texts, is in
// sight without scrolling sideways.
int gridWidthInSight(const widgets::DataGrid& grid, const ColumnWidths& saved);

// The column widths of the task page's two grids: taken at the page's first resize and scaled at every one, and
// the page widened when the texts of the grids need more room than it gives them.
class TaskGridWidths {
public:
    TaskGridWidths(QWidget& page, widgets::DataGrid& conts, widgets::DataGrid& boxes);

    // At every resize of the page: the widths are taken at the first, and scaled from them at every one.
    void pageResized();
    // The columns make room for their titles in the language shown.
    void fitTitles();
    // Widens the page when the texts of its grids have widened columns beyond the grids' right edge. Only a wider
    // need than seen before widens it: a page the user narrowed by hand stays so while the texts keep their widths
    // (typing a quantity must not make it jump), and it never grows past the screen's right edge.
    void widenPage();
    // The page was opened (shown, not restored from an icon): it widens afresh to what its grids need.
    void pageOpened();
    void FreeColumnWidthArrays();

private:
    void SaveTaskColumnWidths();

    QWidget& m_page;
    widgets::DataGrid& m_conts;
    widgets::DataGrid& m_boxes;
    ColumnWidths ContColWidths, BoxColWidths;
    std::array<int, 2> m_needSeen { 0, 0 }; // the widest need of the two grids widened for so far
};

} // namespace ui
