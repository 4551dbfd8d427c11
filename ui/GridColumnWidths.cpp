#include "ui/GridColumnWidths.h"

#include "widgets/DataControls.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {

using widgets::DataGrid;

namespace {

    // The sum of the widths of the grid's columns that have a width.
    int SumColumnWidths(const DataGrid& grid)
    {
        int sum = 0;
        for (int w : grid.listedWidths())
            sum += w > 0 ? w : 0;
        return sum;
    }

    // The grid width at which every column, scaled as ScaleGridColumns scales it and widened to its texts, is in
    // sight without scrolling sideways.
    int GridWidthInSight(const DataGrid& grid, const ColumnWidths& saved)
    {
        const std::vector<int> widths = saved.empty() ? grid.listedWidths() : saved.columns;
        // The columns at their saved widths or as wide as their texts; ScaleGridColumns leaves 50 for the rest.
        int sum = 50;
        for (int i = 0; i < int(widths.size()); ++i) {
            if (widths[size_t(i)] >= 0)
                sum += std::max(widths[size_t(i)], grid.neededWidth(i));
        }
        return sum;
    }

} // namespace

ColumnWidths TakeColumnWidths(const DataGrid& grid) { return { grid.listedWidths(), SumColumnWidths(grid) }; }

void ScaleGridColumns(DataGrid& grid, const ColumnWidths& widths)
{
    const std::vector<int>& saved = widths.columns;
    const int n = int(saved.size());
    // Nothing visible had a width when they were taken: nothing to scale from.
    if (widths.sum <= 0)
        return;
    // The room beyond the saved widths goes to the columns in their proportions, less what the columns widened
    // by their texts take already, so that the grid shows them all as soon as it is wide enough.
    const int room = grid.width() - 50;
    const auto columnsAt = [&](float factor) {
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            if (saved[size_t(i)] >= 0)
                sum += std::max(int(std::nearbyint(float(saved[size_t(i)]) * factor)), grid.neededWidth(i));
        }
        return sum;
    };
    float factor = 1.0f;
    float most = std::max(1.0f, float(room) / float(widths.sum));
    if (columnsAt(most) <= room)
        factor = most;
    else {
        for (int step = 0; step < 24; ++step) {
            const float middle = (factor + most) / 2;
            if (columnsAt(middle) <= room)
                factor = middle;
            else
                most = middle;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (saved[size_t(i)] >= 0)
            grid.setListedWidth(i, int(std::nearbyint(float(saved[size_t(i)]) * factor)));
    }
}

void WidenColumnsToTitles(DataGrid& grid, ColumnWidths* saved)
{
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    const std::vector<int> widths = grid.listedWidths();
    for (int i = 0; i < int(widths.size()); ++i) {
        const int need = metrics.horizontalAdvance(grid.columns()[size_t(i)].title) + 6;
        if (widths[size_t(i)] < 0)
            continue;
        if (widths[size_t(i)] < need)
            grid.setListedWidth(i, need);
        // The saved width too, even when the column is wide enough now: the page may narrow later.
        if (saved && size_t(i) < saved->columns.size() && saved->columns[size_t(i)] < need) {
            saved->sum += need - saved->columns[size_t(i)];
            saved->columns[size_t(i)] = need;
        }
    }
}

GridPairWidths::GridPairWidths(QWidget& page, DataGrid& first, DataGrid& second)
    : m_page(page)
    , m_grids { &first, &second }
{
}

void GridPairWidths::PageResized()
{
    if (m_widths[0].empty()) {
        for (size_t i = 0; i < 2; ++i)
            m_widths[i] = TakeColumnWidths(*m_grids[i]);
    }
    for (size_t i = 0; i < 2; ++i)
        ScaleGridColumns(*m_grids[i], m_widths[i]);
}

void GridPairWidths::FitTitles()
{
    for (size_t i = 0; i < 2; ++i)
        WidenColumnsToTitles(*m_grids[i], &m_widths[i]);
}

void GridPairWidths::WidenPage()
{
    // Scaled again first: the texts' new widths change what room is left to share out.
    for (size_t i = 0; i < 2; ++i)
        ScaleGridColumns(*m_grids[i], m_widths[i]);
    if (!m_page.isVisible() || m_page.isMaximized() || m_page.isFullScreen())
        return;
    const std::array<int, 2> need { GridWidthInSight(*m_grids[0], m_widths[0]),
        GridWidthInSight(*m_grids[1], m_widths[1]) };
    if (need[0] <= m_needSeen[0] && need[1] <= m_needSeen[1])
        return;
    m_needSeen = { std::max(need[0], m_needSeen[0]), std::max(need[1], m_needSeen[1]) };
    int extra = std::max(need[0] - m_grids[0]->width(), need[1] - m_grids[1]->width());
    if (const QScreen* shown = m_page.screen()) {
        const QRect room = shown->availableGeometry();
        extra = std::min(extra, room.right() - m_page.frameGeometry().right());
    }
    if (extra > 0)
        m_page.resize(m_page.width() + extra, m_page.height());
}

void GridPairWidths::PageOpened()
{
    m_needSeen = { 0, 0 };
    WidenPage();
}

void GridPairWidths::FreeColumnWidthArrays()
{
    for (ColumnWidths& widths : m_widths)
        widths = {};
}

} // namespace ui
