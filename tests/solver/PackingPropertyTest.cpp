/*
 * Runs 2000 random rounds from a fixed seed, so any failure reproduces. Each round draws a
 * container, sometimes with a weight limit or with nose and tail data, up to six box kinds and a
 * mix of settings. It sometimes shuffles the packing order, then packs and scores. Every round
 * must pass checkPacking with a nonnegative score, and across all rounds at least one box must be
 * placed.
 */
#include "PackingFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace packtest;

namespace {

// Random containers, boxes and settings: every packing must pass the independent checker.
TEST(PackingProperties, EveryPackingKeepsTheLoadingRules)
{
    std::mt19937 gen(20240611);
    // Draws an int uniformly from lo to hi inclusive, sharing the one generator so the whole run
    // follows from the seed.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    int packed = 0;
    for (int round = 0; round < 2000; ++round) {
        Container c { pick(100, 400), pick(60, 160), pick(60, 160) };
        // Taken in about one round in three.
        if (pick(0, 2) == 0)
            c.loadWeight = pick(200, 3000);
        if (pick(0, 2) == 0) {
            c.noseDistance = pick(0, c.length / 4);
            c.tailDistance = pick(0, c.length / 4);
            c.noseWeight = pick(100, 2000);
            c.tailWeight = pick(100, 2000);
        }
        std::vector<Kind> kinds;
        const int kindCount = pick(1, 6);
        for (int k = 0; k < kindCount; ++k) {
            // Fields in Kind order: length, width, height, count, weight, turnOn, onSide, onBack.
            kinds.push_back({ pick(10, 70), pick(10, 60), pick(10, 60), pick(1, 25), pick(1, 60), pick(0, 1) == 1,
                pick(0, 1) == 1, pick(0, 1) == 1 });
        }
        Settings s;
        s.stackRule = pick(0, 2);
        s.supportFrac = pick(0, 2) == 0 ? 1.0f : 0.25f;
        s.supportRelax = pick(0, 1) == 1;
        // 0 appears three times, so kind integrity is off in about three draws out of eight.
        const int modes[] = { 0, 0, 0, 1, -1, 2, -2, 3 };
        s.qgMode = modes[pick(0, 7)];
        s.orientRule = pick(0, 12);
        s.orientTrial = pick(0, 2);
        s.fillAxis = pick(1, 4);
        s.fillDir = pick(0, 6);
        auto ctx = makeContext(c, kinds, s);
        if (pick(0, 1) == 1) {
            // A shuffled order, as the search's random rules make.
            std::shuffle(ctx->packOrder.begin() + 1, ctx->packOrder.begin() + ctx->packCount + 1, gen);
        }
        ctx->packSequence();
        ctx->scoreLoading();
        const auto violations = checkPacking(*ctx);
        // ASSERT stops at the first failing round and prints its settings so the case can be
        // rebuilt.
        ASSERT_TRUE(violations.empty()) << "round " << round << " stack " << s.stackRule << " frac " << s.supportFrac
                                        << " relax " << s.supportRelax << " qg " << s.qgMode << " rule " << s.orientRule
                                        << " trial " << s.orientTrial << " axis " << s.fillAxis << "\n"
                                        << joined(violations);
        EXPECT_GE(ctx->packTotals.currentScore, 0.0f);
        packed += ctx->packTotals.placedBoxes;
    }
    EXPECT_GT(packed, 0);
}

} // namespace
