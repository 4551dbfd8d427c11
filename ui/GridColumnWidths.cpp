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

int SumColumnWidths(const DataGrid& grid)
{
    int sum = 0;
    for (int w : grid.listedWidths())
        sum += w > 0 ? w : 0;
    return sum;
}

ColumnWidths takeColumnWidths(const DataGrid& grid)
{
    ColumnWidths widths = grid.listedWidths();
    widths.push_back(SumColumnWidths(grid));
    widths.push_back(grid.width());
    return widths;
}

void ScaleGridColumns(DataGrid& grid, const ColumnWidths& widths)
{
    if (widths.size() < 2)
        return;
    const int n = int(widths.size()) - 2;
    const int total = widths[size_t(n)];
    // Nothing visible had a width when they were taken: nothing to scale from.
    if (total <= 0)
        return;
    // The room beyond the saved widths goes to the columns in their proportions, less what the columns widened
    // by their texts take already, so that the grid shows them all as soon as it is wide enough.
    const int room = grid.width() - 50;
    const auto columnsAt = [&](float factor) {
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            if (widths[size_t(i)] >= 0)
                sum += std::max(int(std::nearbyint(float(widths[size_t(i)]) * factor)), grid.neededWidth(i));
        }
        return sum;
    };
    float factor = 1.0f;
    float most = std::max(1.0f, float(room) / float(total));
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
        if (widths[size_t(i)] >= 0)
            grid.setListedWidth(i, int(std::nearbyint(float(widths[size_t(i)]) * factor)));
    }
}

void fitTitles(DataGrid& grid, ColumnWidths& saved)
{
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    const std::vector<int> widths = grid.listedWidths();
    for (int i = 0; i < int(widths.size()); ++i) {
        const int need = metrics.horizontalAdvance(grid.columns()[size_t(i)].title) + 6;
        if (widths[size_t(i)] < 0 || widths[size_t(i)] >= need)
            continue;
        grid.setListedWidth(i, need);
        if (size_t(i) + 2 < saved.size() && saved[size_t(i)] < need) {
            saved[saved.size() - 2] += need - saved[size_t(i)];
            saved[size_t(i)] = need;
        }
    }
}

int gridWidthInSight(const DataGrid& grid, const ColumnWidths& saved)
{
    const std::vector<int> widths = saved.size() < 2 ? grid.listedWidths() : saved;
    const int n = saved.size() < 2 ? int(widths.size()) : int(widths.size()) - 2;
    // The columns at their saved widths or as wide as their texts; ScaleGridColumns leaves 50 for the rest.
    int sum = 50;
    for (int i = 0; i < n; ++i) {
        if (widths[size_t(i)] >= 0)
            sum += std::max(widths[size_t(i)], grid.neededWidth(i));
    }
    return sum;
}

TaskGridWidths::TaskGridWidths(QWidget& page, DataGrid& conts, DataGrid& boxes)
    : m_page(page)
    , m_conts(conts)
    , m_boxes(boxes)
{
}

void TaskGridWidths::SaveTaskColumnWidths()
{
    ContColWidths = takeColumnWidths(m_conts);
    BoxColWidths = takeColumnWidths(m_boxes);
}

void TaskGridWidths::pageResized()
{
    if (ContColWidths.empty())
        SaveTaskColumnWidths();
    ScaleGridColumns(m_conts, ContColWidths);
    ScaleGridColumns(m_boxes, BoxColWidths);
}

void TaskGridWidths::fitTitles()
{
    ui::fitTitles(m_conts, ContColWidths);
    ui::fitTitles(m_boxes, BoxColWidths);
}

void TaskGridWidths::widenPage()
{
    if (!ContColWidths.empty()) {
        ScaleGridColumns(m_conts, ContColWidths);
        ScaleGridColumns(m_boxes, BoxColWidths);
    }
    if (!m_page.isVisible() || m_page.isMaximized() || m_page.isFullScreen())
        return;
    const int contsNeed = gridWidthInSight(m_conts, ContColWidths);
    const int boxesNeed = gridWidthInSight(m_boxes, BoxColWidths);
    if (contsNeed <= m_needSeen[0] && boxesNeed <= m_needSeen[1])
        return;
    m_needSeen = { std::max(contsNeed, m_needSeen[0]), std::max(boxesNeed, m_needSeen[1]) };
    int extra = std::max(contsNeed - m_conts.width(), boxesNeed - m_boxes.width());
    if (const QScreen* shown = m_page.screen()) {
        const QRect room = shown->availableGeometry();
        extra = std::min(extra, room.right() - m_page.frameGeometry().right());
    }
    if (extra > 0)
        m_page.resize(m_page.width() + extra, m_page.height());
}

void TaskGridWidths::pageOpened()
{
    m_needSeen = { 0, 0 };
    widenPage();
}

void TaskGridWidths::FreeColumnWidthArrays()
{
    ContColWidths.clear();
    BoxColWidths.clear();
}

} // namespace ui
