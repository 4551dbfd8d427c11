/*
 * Checks the solver's random generator, a 32-bit linear congruential step whose draw scales the
 * new state to the limit, and the rounding that sends exact halves to the even neighbour.
 */
#include "solver/Random.h"
#include "solver/Round.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomGenerator, FollowsTheLinearCongruentialStep)
{
    solver::RandomGenerator rng;
    rng.setSeed(std::int32_t { 1 });
    // state 1 -> 134775814; 134775814 * 100 >> 32 = 3
    EXPECT_EQ(rng.next(100), 3u);
    EXPECT_EQ(rng.seed(), 134775814u);
    // The state wraps at 32 bits: 134775814 * 134775813 + 1 mod 2^32.
    const std::uint32_t expected = static_cast<std::uint32_t>(134775814ull * 134775813ull + 1ull);
    rng.next(1);
    EXPECT_EQ(rng.seed(), expected);
}

TEST(RandomGenerator, DrawsStayBelowTheLimitAndZeroGivesZero)
{
    solver::RandomGenerator rng;
    // A negative seed is accepted; each draw must stay below 9999, and a limit of 0 gives 0.
    rng.setSeed(std::int32_t { -7 });
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(rng.next(9999), 9999u);
        EXPECT_EQ(rng.next(0), 0u);
    }
}

TEST(RoundEven, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double value;
        std::int64_t expected;
    };
    const Case cases[]
        = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { -0.5, 0 }, { -1.5, -2 }, { 12.28, 12 }, { 2.49, 2 }, { 2.51, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(solver::roundEven(c.value), c.expected) << c.value;
}

} // namespace
