/*
 * Draws the loading chart of a solution. Each loaded container gets a labelled pair of bars, a
 * blue one for volume capacity and a red one for weight capacity. Both are scaled against the
 * largest container, so bars of different types compare. Across each bar, a tick line marks the
 * running volume or weight after each box in load order, with the box kind's mark beside the
 * volume tick. The small helpers compute the scales, slot width, pixel levels and loaded count
 * that DrawLoadChart combines.
 */
#include "present/LoadChart.h"

#include "present/PictureCanvas.h"
#include "present/PictureScene.h"
#include "present/Projection.h"
#include "solver/TaskArrays.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace present {

namespace {

    constexpr BgrColor VolumeColor = 0xFF0000; // blue
    constexpr BgrColor WeightColor = 0x0000FF; // red
    constexpr BgrColor TickColor = 0x808080;

} // namespace

ChartScales chartScales(int height, int textHeight, double maxContVolume, std::int64_t maxContWeight)
{
    // Five text heights are kept free at the top for the labels. For example, height 400 and text
    // height 12 leave 340 pixels, so a largest volume of 68 gives a scale of 5 pixels per unit. A
    // zero maximum gives scale 0 and flat bars.
    const double room = double(height) - 5.0 * textHeight;
    ChartScales scales;
    scales.volume = maxContVolume != 0 ? room / maxContVolume : 0.0;
    scales.weight = maxContWeight != 0 ? room / double(maxContWeight) : 0.0;
    return scales;
}

// Each container takes three slots: volume bar, weight bar and a gap. The count is raised to at
// least 3 so that a lone container's bars are not page-wide. For example, width 900 with 2 loaded
// gives 900 / 9 = 100.
int chartSlotWidth(int width, int loadedCount) { return width / (3 * std::max(loadedCount, 3)); }

// Screen y grows downward, so an amount is measured up from the bottom edge.
int chartLevel(int height, double amount, double scale) { return roundPixel(height - amount * scale); }

int loadedContainers(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    int count = 0;
    for (int c = 1; c <= containerLimit(task); ++c)
        count += plan.BoxLoad[c] > 0 ? 1 : 0;
    return count;
}

void DrawLoadChart(QPainter& painter, const QRect& target, const ViewState& view, const solver::LoadPlan& plan,
    const solver::TaskArrays& task, const LoadOrder& order)
{
    const int width = target.width();
    const int height = target.height();
    if (width <= 0 || height <= 0)
        return;
    // The translation and clip are undone at the end, leaving the caller's painter as it was.
    painter.save();
    painter.translate(target.topLeft());
    painter.setClipRect(0, 0, width, height);
    PictureCanvas canvas(painter, false);
    canvas.clear(width, height, view.Background, view.LineWidth);
    canvas.setDrawFont(7);
    const int th = canvas.textHeight();
    const ChartScales scales = chartScales(height, th, task.MaxContVolume, task.MaxContWeight);
    const int slot = chartSlotWidth(width, loadedContainers(plan, task));

    int j = 0;
    for (int c = 1; c <= containerLimit(task); ++c) {
        const int t = task.ContType[c];
        if (plan.BoxLoad[c] <= 0 || t < 1 || t >= solver::ContSlots)
            continue;
        ++j;
        // For the j-th drawn container with slot 100 and j = 1, the edges are a = 100, b = 200 and
        // e = 300.
        const int a = slot * (3 * j - 2);
        const int b = slot * (3 * j - 1);
        const int e = slot * 3 * j;

        canvas.setDrawFont(7);
        canvas.setDrawColor(view.LineColor);
        canvas.textOut(a - 1, 5, QString::number(c) + QStringLiteral(". ") + QString::fromStdString(task.ContMark[t]));
        canvas.textOut(a - 1, th + 5, QString::number(plan.BoxLoad[c]) + QStringLiteral(" it."));

        canvas.setDrawColor(VolumeColor);
        // The bar's height is the type's full capacity; the tick lines below show how far the
        // boxes fill it.
        canvas.rectangle(a - 3, height, b - 5, chartLevel(height, task.ContVolume[t], scales.volume));
        canvas.textOut(a - 1, 3 * th + 5, percentText(plan.VolEff[c]) + QStringLiteral(" %V"));

        canvas.setDrawColor(WeightColor);
        canvas.rectangle(b - 3, height, e - 5, chartLevel(height, task.ContLoadWt[t], scales.weight));
        canvas.textOut(a - 1, 2 * th + 5, percentText(plan.WgtEff[c]) + QStringLiteral(" %W"));

        canvas.setDrawFont(6);
        canvas.setDrawColor(view.LineColor);
        canvas.setPenColor(TickColor);
        double volume = 0;
        std::int64_t weight = 0;
        for (int n : order.boxesOf(c)) {
            const int k = task.BoxKind[n];
            if (k < 1 || k >= solver::BoxSlots)
                continue;
            // Running totals in load order; weight is summed in 64 bits.
            volume += task.KindVolume[k];
            weight += task.KindWeight[k];
            const int yv = chartLevel(height, volume, scales.volume);
            const int yw = chartLevel(height, double(weight), scales.weight);
            // Across the inside of the bar: a line ends before its last point.
            canvas.line(a - 3, yv, b - 6, yv);
            canvas.line(b - 3, yw, e - 6, yw);
            const QString mark = QString::fromStdString(task.KindMark[k]);
            canvas.textOut(a - 3 - canvas.textWidth(mark) - 1, yv, mark);
        }
    }
    painter.restore();
}

} // namespace present
