#include "present/LoadChart.h"

#include <gtest/gtest.h>

using namespace present;

namespace {

struct ScaleCase {
    const char* name;
    int height, textHeight;
    double maxVolume;
    std::int64_t maxWeight;
    double volumeScale, weightScale;
};

class ChartScale : public ::testing::TestWithParam<ScaleCase> { };

// The largest container fills the height less five text lines.
TEST_P(ChartScale, LargestContainerFillsTheRoom)
{
    const ScaleCase& c = GetParam();
    const ChartScales scales = chartScales(c.height, c.textHeight, c.maxVolume, c.maxWeight);
    EXPECT_DOUBLE_EQ(scales.volume, c.volumeScale);
    EXPECT_DOUBLE_EQ(scales.weight, c.weightScale);
}

INSTANTIATE_TEST_SUITE_P(LoadChart, ChartScale,
    ::testing::Values(ScaleCase { "Both", 500, 10, 1000.0, 200, 0.45, 2.25 },
        // Weights beyond 32 bits still scale.
        ScaleCase { "HeavyContainer", 450, 10, 4.0e7, 4000000000LL, 1.0e-5, 1.0e-7 },
        // Load weights of 0: weight bars and ticks have no height.
        ScaleCase { "NoWeight", 500, 10, 1000.0, 0, 0.45, 0.0 },
        // A task read with a container volume of 0 must not divide by it.
        ScaleCase { "NoVolume", 500, 10, 0.0, 200, 0.0, 2.25 }),
    [](const auto& param) { return std::string(param.param.name); });

struct SlotCase {
    int loaded;
    int slot;
};

class ChartSlots : public ::testing::TestWithParam<SlotCase> { };

// One or two containers keep the bar width of three.
TEST_P(ChartSlots, AtLeastNineSlots) { EXPECT_EQ(chartSlotWidth(900, GetParam().loaded), GetParam().slot); }

INSTANTIATE_TEST_SUITE_P(LoadChart, ChartSlots,
    ::testing::Values(
        SlotCase { 0, 100 }, SlotCase { 1, 100 }, SlotCase { 3, 100 }, SlotCase { 5, 60 }, SlotCase { 12, 25 }),
    [](const auto& param) { return "Loaded" + std::to_string(param.param.loaded); });

TEST(LoadChart, LevelsFromTheBottomEdge)
{
    // Half the largest volume is half the room high, whatever the utilization.
    const ChartScales scales = chartScales(500, 10, 1000.0, 0);
    EXPECT_EQ(chartLevel(500, 1000.0, scales.volume), 50);
    EXPECT_EQ(chartLevel(500, 500.0, scales.volume), 275);
    EXPECT_EQ(chartLevel(500, 123.0, scales.weight), 500);
    EXPECT_EQ(chartLevel(500, 1e300, 1.0), -1000000) << "far off the chart stays a number";
}

} // namespace
