// How the independent plan checker measures the support of a box: the carried share of its base, and whether its
// base centre lies within the rectangle the carried parts span and inside the convex hull of those parts.

#include "tests/support/PlanChecker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x, y, length, width;
};

struct SupportCase {
    const char* name;
    Rect base; // of a box 100 high, standing at height 100 unless `onFloor`
    std::vector<Rect> carriers; // boxes 100 high on the floor, so their tops are at the box's bottom
    double share;
    bool inSpan;
    bool inHull;
    bool onFloor = false;
};

// Carriers 100 high on the floor, then a box 100 high on their tops (or on the floor), the last of the list.
std::vector<plancheck::CheckedBox> boxOnCarriers(const Rect& base, const std::vector<Rect>& carriers, bool onFloor)
{
    std::vector<plancheck::CheckedBox> boxes;
    const auto add = [&](const Rect& r, int z) {
        plancheck::CheckedBox b;
        b.id = static_cast<int>(boxes.size()) + 1;
        b.x = r.x;
        b.y = r.y;
        b.z = z;
        b.length = b.sideLength = r.length;
        b.width = b.sideWidth = r.width;
        b.height = b.sideHeight = 100;
        boxes.push_back(b);
    };
    for (const Rect& r : carriers)
        add(r, 0);
    add(base, onFloor ? 0 : 100);
    return boxes;
}

class BoxSupportTest : public ::testing::TestWithParam<SupportCase> { };

TEST_P(BoxSupportTest, MeasuresTheCarriedPartsOfTheBase)
{
    const SupportCase& c = GetParam();
    const std::vector<plancheck::CheckedBox> boxes = boxOnCarriers(c.base, c.carriers, c.onFloor);
    const plancheck::BoxSupport support = plancheck::supportOf(boxes.back(), boxes);
    EXPECT_NEAR(support.share, c.share, 1e-9);
    EXPECT_EQ(support.centreInSpan, c.inSpan);
    EXPECT_EQ(support.centreInHull, c.inHull);
}

const Rect square { 0, 0, 1000, 1000 };

INSTANTIATE_TEST_SUITE_P(PlanChecker, BoxSupportTest,
    ::testing::Values(
        // Both strips start at the corner and reach far enough for an overhang of 25 %, yet the hull's edge from
        // (1000, 10) to (10, 760) passes below the centre: the box can tip.
        SupportCase { "TwoStripsSpanningTheCentreWithoutCarryingIt", square, { { 0, 0, 1000, 10 }, { 0, 10, 10, 750 } },
            0.0175, true, false },
        // The hull's edge from (1000, 100) to (100, 820) runs through the centre (500, 500); one unit shorter and
        // the centre is outside.
        SupportCase { "CentreOnADiagonalEdgeOfTheHull", square, { { 0, 0, 1000, 100 }, { 0, 100, 100, 720 } }, 0.172,
            true, true },
        SupportCase { "CentreJustOutsideADiagonalEdge", square, { { 0, 0, 1000, 100 }, { 0, 100, 100, 719 } }, 0.1719,
            true, false },
        SupportCase { "CentreOnTheEdgeOfOneCarrier", square, { { 0, 0, 500, 1000 } }, 0.5, true, true },
        SupportCase { "OneCarrierUnderTheCentre", { 100, 200, 1000, 1000 }, { { 0, 0, 700, 800 } }, 0.36, true, true },
        SupportCase { "OneCarrierBesideTheCentre", square, { { 0, 0, 400, 1000 } }, 0.4, false, false },
        // Only the part under the base counts: a carrier much larger than the box carries it all.
        SupportCase { "CarrierLargerThanTheBase", { 300, 300, 200, 100 }, { { 0, 0, 1000, 1000 } }, 1.0, true, true },
        SupportCase { "FourCornerPosts", square,
            { { 0, 0, 100, 100 }, { 900, 0, 100, 100 }, { 0, 900, 100, 100 }, { 900, 900, 100, 100 } }, 0.04, true,
            true },
        // Odd sizes put the centre between whole units: (500.5, 250.5) against an edge at 500.
        SupportCase {
            "OddSizesCentreBetweenUnits", { 0, 0, 1001, 501 }, { { 0, 0, 500, 501 } }, 500.0 / 1001, false, false },
        SupportCase { "OnTheFloor", square, {}, 1.0, true, true, true },
        // A box 100 high on the floor under a box standing on the floor is beside, not below, it.
        SupportCase { "OnTheFloorBesideABox", square, { { 1000, 0, 500, 500 } }, 1.0, true, true, true },
        SupportCase { "RestingOnNothing", square, { { 1000, 0, 500, 500 } }, 0.0, false, false }),
    [](const ::testing::TestParamInfo<SupportCase>& param) { return std::string(param.param.name); });

// The loading check under the overhang rule: the strict rule refuses a box that can tip, whatever the limit;
// the relaxed rule asks only that it rests on something.
struct TipCase {
    const char* name;
    double overhang;
    bool strict;
    std::vector<Rect> carriers;
    bool tips;
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class TippingBoxTest : public ::testing::TestWithParam<TipCase> { };

TEST_P(TippingBoxTest, IsAFaultUnderTheStrictRuleOnly)
{
    const TipCase& c = GetParam();
    plancheck::CheckedContainer container;
    container.length = container.width = container.height = 2000;
    container.support = plancheck::SupportRule::Overhang;
    container.overhang = c.overhang;
    container.limitStart = c.strict;
    std::vector<std::string> tipping;
    for (const std::string& fault : plancheck::checkLoading(container, boxOnCarriers(square, c.carriers, false))) {
        if (fault.find("can tip") != std::string::npos)
            tipping.push_back(fault);
    }
    EXPECT_EQ(!tipping.empty(), c.tips) << (tipping.empty() ? std::string() : tipping.front());
}

// Strips along two sides start at the corner and reach the far edges, so the limit at each end holds.
const std::vector<Rect> openCorner { { 0, 0, 1000, 10 }, { 0, 10, 10, 750 } };
const std::vector<Rect> twoEnds { { 0, 0, 100, 1000 }, { 900, 0, 100, 1000 } };

INSTANTIATE_TEST_SUITE_P(PlanChecker, TippingBoxTest,
    ::testing::Values(TipCase { "OpenCornerStrict", 0.25, true, openCorner, true },
        TipCase { "OpenCornerRelaxed", 0.25, false, openCorner, false },
        // Above half the limit lets the ends alone leave the centre over nothing.
        TipCase { "OneCarrierAtAWideLimitStrict", 0.6, true, { { 0, 0, 450, 1000 } }, true },
        TipCase { "BridgeBetweenTwoEndsStrict", 0.25, true, twoEnds, false }),
    [](const ::testing::TestParamInfo<TipCase>& param) { return std::string(param.param.name); });

} // namespace
