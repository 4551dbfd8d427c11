#pragma once

#include <array>
#include <vector>

class QWidget;

namespace widgets {
class DataGrid;
}

namespace ui {

// A grid's column widths as its page took them once, at its first resize: the widths its columns grow from when
// the page grows.
struct ColumnWidths {
    std::vector<int> columns; // in list order; -1 for a hidden column
    int sum = 0; // of the widths of the shown columns

    // Nothing taken yet, or freed: the page's next resize takes them.
    bool empty() const { return columns.empty(); }
};

// The grid's column widths as they are now.
ColumnWidths TakeColumnWidths(const widgets::DataGrid& grid);
// Sets the column widths from the saved ones: they keep their saved widths until the grid is more than 50 pixels
// wider than their sum, and then grow in proportion; they never shrink below the saved widths. Nothing changes
// when nothing had a width when they were saved.
void ScaleGridColumns(widgets::DataGrid& grid, const ColumnWidths& widths);
// Widens every column narrower than its title in the language shown. The saved widths, when given, widen to their
// titles too, also those of columns scaled wide enough for now, so that the scaling keeps the titles whole at every
// later size; saved widths still empty are left so.
void WidenColumnsToTitles(widgets::DataGrid& grid, ColumnWidths* saved = nullptr);

// The column widths of a page's two grids, which grow with the page: taken at the page's first resize and scaled
// from at every one. The task page (containers, boxes) and the solution page (containers, box positions) keep
// theirs so; the task page also widens itself when the texts of its grids need more room than it gives them.
class GridPairWidths {
public:
    GridPairWidths(QWidget& page, widgets::DataGrid& first, widgets::DataGrid& second);

    // At every resize of the page: the widths are taken at the first, and scaled from them at every one.
    void PageResized();
    // The columns make room for their titles in the language shown.
    void FitTitles();
    // Widens the page when the texts of its grids have widened columns beyond the grids' right edge. Only a wider
    // need than seen before widens it: a page the user narrowed by hand stays so while the texts keep their widths
    // (typing a quantity must not make it jump), and it never grows past the screen's right edge.
    void WidenPage();
    // The page was opened (shown, not restored from an icon): it widens afresh to what its grids need.
    void PageOpened();
    // Forgets the taken widths: the page's next resize takes them again.
    void FreeColumnWidthArrays();

private:
    QWidget& m_page;
    std::array<widgets::DataGrid*, 2> m_grids;
    std::array<ColumnWidths, 2> m_widths;
    std::array<int, 2> m_needSeen { 0, 0 }; // the widest need of each grid widened for so far
};

} // namespace ui
