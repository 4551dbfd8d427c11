/*
 * Checks the display and summing helpers against fixed cases: number text with five significant
 * digits and two decimals, size text, the tare base read from a description, volumes scaled and
 * capped for display, the top of a container's load, and sums too large for 32-bit integers.
 */
#include "taskdb/CalcFields.h"
#include "solver/LoadPlan.h"

#include <gtest/gtest.h>

using namespace taskdb;

TEST(CalcFieldsTest, PercentagesAndCostsUseFiveSignificantDigitsAndTwoDecimals)
{
    // Each pair is a value and its exact text; 80/1500*100 is 5.333…, shown as "5.33", and -0.001
    // rounds to a zero shown without its sign.
    const std::pair<double, const char*> cases[] = {
        { 80.0 / 1500.0 * 100.0, "5.33" },
        { 60, "60.00" },
        { -4, "-4.00" },
        { 0, "0.00" },
        { -0.001, "0.00" },
        { 1234.567, "1234.60" }, // five significant digits, then padded to two decimals
        { 99999.4, "99999.00" },
        { 123456, "1.2346E+05" }, // more than five integer digits
        { 99999.996, "1.0000E+05" }, // rounding adds the sixth digit
        { -250000, "-2.5000E+05" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatFixed(value).toStdString(), text) << value;
    // A zero whole gives "..." instead of dividing by it.
    EXPECT_EQ(percentText(5, 0), "...");
    EXPECT_EQ(percentText(1, 4), "25.00");
}

TEST(CalcFieldsTest, SizesTextShowsEverySizeWhole)
{
    EXPECT_EQ(lhwText(12032, 2352, 2698), "12032  2352  2698");
    EXPECT_EQ(lhwText(10, 20, 30), "10  20  30");
    EXPECT_EQ(lhwText(-32768, -32768, -32768), "-32768  -32768  -32768");
}

TEST(CalcFieldsTest, TareBaseIsReadFromTheDescription)
{
    struct Case {
        const char* descr;
        int value;
        bool malformed;
    };
    // Only the first tag counts and a sign is allowed; a tag that is unclosed, empty or holds a
    // non-digit gives 0 marked malformed, while text without the tag gives 0 unmarked.
    const Case cases[] = {
        { "", 0, false },
        { "dry van", 0, false },
        { "TareBase[150]", 150, false },
        { "low bed TareBase[150] TareBase[9]", 150, false },
        { "TareBase[-20]", -20, false },
        { "TareBase[1x0]", 0, true },
        { "TareBase[150", 0, true },
        { "TareBase[]", 0, true },
    };
    for (const Case& c : cases) {
        const TareBase base = ParseTareBase(c.descr);
        EXPECT_EQ(base.value, c.value) << c.descr;
        EXPECT_EQ(base.malformed, c.malformed) << c.descr;
    }
}

TEST(CalcFieldsTest, ShownVolumesDivideRoundAndCap)
{
    EXPECT_EQ(shownVolume(2000.0 * 1000 * 1000, 1000, 1), 2000000);
    EXPECT_EQ(shownVolume(2500, 1000, 1), 2); // halves go to the even neighbour
    EXPECT_EQ(shownVolume(3500, 1000, 1), 4);
    // 32000 cubed is 3.2768e13, far above the cap, so the shown value stops at 1555555555.
    EXPECT_EQ(shownVolume(32000.0 * 32000 * 32000, 1, 1), 1555555555);
    // 12 × 3.2768e13 / 1000000 is 393216000, under the cap, so it is shown whole.
    EXPECT_EQ(shownTotalVolume(12 * 32000.0 * 32000 * 32000, 1000000, 1), 393216000);
    EXPECT_EQ(shownTotalVolume(1e300, 1, 1), 1555555555);
}

TEST(CalcFieldsTest, LoadTopIsTheHighestPlacedBoxOfTheContainer)
{
    solver::LoadPlan plan;
    auto place = [&](int n, int cont, int z, int h) {
        plan.ContNo[size_t(n)] = std::int16_t(cont);
        plan.PosZ[size_t(n)] = std::int16_t(z);
        plan.PosHh[size_t(n)] = std::int16_t(h);
    };
    place(1, 1, 100, 50);
    place(2, 1, 0, 120);
    place(3, 2, 0, 10);
    place(4, 1, 500, 500); // beyond the box count: not part of this plan
    // Container 1 holds box 1 (top 100+50=150) and box 2 (top 120), so its top is 150; a container
    // with no box gives 0.
    EXPECT_EQ(loadTop(plan, 3, 1), 150);
    EXPECT_EQ(loadTop(plan, 3, 2), 10);
    EXPECT_EQ(loadTop(plan, 3, 3), 0);

    int shown = 0;
    // The floor area 12000×2350 times the height 150+1000 is 32430000000, shown divided by 1000.
    ASSERT_TRUE(grossVolume(150, 1000, 12000.0 * 2350 * 2690, 2690, 1000, 1, &shown));
    EXPECT_EQ(shown, 32430000);
    EXPECT_FALSE(grossVolume(0, 10, 0, 0, 1, 1, &shown));
}

TEST(CalcFieldsTest, TaskSumsDoNotOverflow)
{
    // 12 × 2e9 and 3 × 2e9 both pass 2147483647, so the weight sums must be 64-bit.
    const ContainerSums c = sumContainers({ { 12, 3, 2'000'000'000, 32000.0 * 32000 * 32000, 1e9 } });
    EXPECT_EQ(c.availWeight, 24'000'000'000);
    EXPECT_EQ(c.usedWeight, 6'000'000'000);
    EXPECT_DOUBLE_EQ(c.availVolume, 12 * 32000.0 * 32000 * 32000);
    EXPECT_DOUBLE_EQ(c.usedCost, 3e9);

    const BoxSums b
        = sumBoxes({ { 32000, 30000, 30000, 1, 1 }, { 32000, 30000, 30000, 1, 1 }, { 32000, 30000, 30000, 1, 1 } });
    EXPECT_EQ(b.total, 96000);
    EXPECT_EQ(b.totalWeight, 2'880'000'000);
    EXPECT_EQ(b.placedWeight, 2'700'000'000);
}
