#pragma once

#include "present/LoadOrder.h"
#include "present/ViewState.h"

#include <QRect>
#include <cstdint>

class QPainter;

namespace solver {
struct TaskArrays;
}

namespace present {

// Pixels per unit of volume and of weight: the largest container of the task fills the chart's height
// less five text lines. A scale whose largest container is 0 is 0, so its bars and ticks have no height.
struct ChartScales {
    double volume = 0;
    double weight = 0;
};
ChartScales chartScales(int height, int textHeight, double maxContVolume, std::int64_t maxContWeight);

// Width of one of the chart's slots: each loaded container takes three (volume bar, weight bar, gap), and
// the chart is laid out for at least three containers.
int chartSlotWidth(int width, int loadedCount);

// Screen y of a bar top or a tick at `amount` on a scale, from the chart's bottom edge at `height`.
int chartLevel(int height, double amount, double scale);

// Containers of the plan holding at least one box.
int loadedContainers(const solver::LoadPlan& plan, const solver::TaskArrays& task);

// Draws the volume and weight utilization chart of the plan into target: per loaded container a blue volume
// bar and a red weight bar scaled to the task's largest container, a tick for the running total after each
// of its boxes, the box marks beside the volume bar, and the utilizations above.
void DrawLoadChart(QPainter& painter, const QRect& target, const ViewState& view, const solver::LoadPlan& plan,
    const solver::TaskArrays& task, const LoadOrder& order);

} // namespace present
