/*
 * Builds solver::PackingContext objects for tests from plain descriptions of a container, box
 * kinds and settings, and checks packings against the plancheck checker. makeContext expands each
 * Kind into `count` box units numbered consecutively across kinds. It loads them with setContainer
 * and addBox, then runs the same preparation steps the search runs, in a fixed order: settings,
 * prepareTaskRun, fill axis and trial, given sides, orientation rule, captured sizes. checkPacking
 * adds count and weight consistency checks to the checker's findings. packAndCheck packs with
 * packSequence, then scores with scoreLoading, then checks.
 */
#pragma once

#include "solver/PackingContext.h"
#include "tests/solver/CheckAdapters.h"
#include "tests/support/PlanChecker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace packtest {

// Sizes in container terms: length, width, height.
struct Kind {
    int length = 0;
    int width = 0;
    int height = 0;
    // Number of identical box units made from this kind; each unit gets its own box number.
    int count = 1;
    int weight = 1;
    // Per-box permissions copied into BoxInput; they stay in force because makeContext turns
    // ruleDefltOn off.
    bool turnOn = false;
    bool onSide = false;
    bool onBack = false;
};

struct Container {
    int length = 0;
    int width = 0;
    int height = 0;
    std::int32_t loadWeight = 1000000;
    std::int32_t noseWeight = 0;
    std::int32_t tailWeight = 0;
    int noseDistance = 0;
    int tailDistance = 0;
};

// stackRule, supportFrac, supportRelax and qgMode are set before prepareTaskRun, which reads them.
// fillAxis and orientTrial are set after it, orientRule is applied last, and fillDir travels in
// the ContainerInput.
struct Settings {
    int stackRule = 0;
    float supportFrac = 0.25f;
    bool supportRelax = true;
    int qgMode = 0;
    int orientRule = 0;
    int orientTrial = 0;
    int fillAxis = 1;
    int fillDir = 1;
};

// A context holding the container and one box unit per counted box, kinds numbered from 1 in the
// given order, prepared and oriented as the search would before a packing.
inline std::unique_ptr<solver::PackingContext> makeContext(
    const Container& c, const std::vector<Kind>& kinds, const Settings& s = {})
{
    auto ctx = std::make_unique<solver::PackingContext>();
    ctx->resetSolverDefaults();
    solver::ContainerInput in;
    in.length = c.length;
    in.width = c.width;
    in.height = c.height;
    in.loadWeight = c.loadWeight;
    // The product is formed in double so that three int sides cannot overflow int before the
    // conversion to float.
    in.volume = static_cast<float>(double(c.length) * c.width * c.height);
    in.noseWeight = c.noseWeight;
    in.tailWeight = c.tailWeight;
    in.noseDistance = c.noseDistance;
    in.tailDistance = c.tailDistance;
    in.fillDir = s.fillDir;
    EXPECT_EQ(ctx->setContainer(in), solver::PackStatus::Ok);
    // Runs across all kinds, so boxes are numbered 1 to the total count and each one records kind
    // k + 1.
    int boxNo = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Kind& kind = kinds[k];
        for (int i = 0; i < kind.count; ++i) {
            solver::BoxInput box;
            box.boxNo = ++boxNo;
            box.kind = static_cast<int>(k) + 1;
            box.kindTotal = kind.count;
            box.length = kind.length;
            box.width = kind.width;
            box.height = kind.height;
            box.weight = kind.weight;
            box.volume = static_cast<float>(double(kind.length) * kind.width * kind.height);
            box.turnOn = kind.turnOn;
            box.onSide = kind.onSide;
            box.onBack = kind.onBack;
            // EXPECT rather than ASSERT, so a refused box is reported and the remaining boxes are
            // still added.
            EXPECT_EQ(ctx->addBox(box), solver::PackStatus::Ok);
        }
    }
    ctx->useContainerAsTask();
    ctx->ruleDefltOn = false; // each box keeps its kind's permissions
    ctx->stackRule = static_cast<std::int16_t>(s.stackRule);
    ctx->supportFrac = s.supportFrac;
    ctx->supportRelax = s.supportRelax;
    ctx->qgMode = static_cast<std::int16_t>(s.qgMode);
    // Reads the stacking, support and kind-integrity settings above; the setup tests show it
    // rewriting some of them, for example stackRule 1 zeroing supportFrac.
    EXPECT_EQ(ctx->prepareTaskRun(), solver::PackStatus::Ok);
    ctx->sizeSpaceList();
    ctx->fillAxis = static_cast<std::int16_t>(s.fillAxis);
    ctx->orientTrial = static_cast<std::int16_t>(s.orientTrial);
    // Resets every box to its given sides, so the rule starts from the given orientation.
    ctx->restoreGivenSides();
    // The rule is applied only when preparation found some box that may turn.
    if (ctx->anyTurn)
        ctx->applyOrientationRule(s.orientRule);
    // Records the sizes chosen here; a restored snapshot brings these rule sizes back too.
    ctx->captureRuleSizes();
    return ctx;
}

using solvercheck::joined;

// The packing as the independent checker sees it, and the placed totals against the placed boxes.
inline std::vector<std::string> checkPacking(const solver::PackingContext& ctx)
{
    const std::vector<plancheck::CheckedBox> boxes = solvercheck::checkedBoxesOf(ctx);
    std::vector<std::string> out = plancheck::checkLoading(solvercheck::checkedContainerOf(ctx), boxes);
    // 64-bit sum so that many heavy boxes cannot overflow the total.
    std::int64_t weight = 0;
    for (const plancheck::CheckedBox& box : boxes)
        weight += box.weight;
    const int count = static_cast<int>(boxes.size());
    // The solver's own placed totals must agree with the boxes the checker sees as placed.
    if (count != ctx.packTotals.placedBoxes)
        out.push_back("placed box count " + std::to_string(ctx.packTotals.placedBoxes) + " but " + std::to_string(count)
            + " boxes are marked placed");
    if (weight != ctx.packTotals.placedWeight)
        out.push_back("placed weight total differs from the placed boxes");
    return out;
}

// Packs, scores and checks; returns the context for further expectations.
inline void packAndCheck(solver::PackingContext& ctx)
{
    ctx.packSequence();
    ctx.scoreLoading();
    const auto violations = checkPacking(ctx);
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

// Counts the set packPlaced flags for boxes 1 to packCount; index 0 is not a box.
inline int placedCount(const solver::PackingContext& ctx)
{
    int n = 0;
    for (int b = 1; b <= ctx.packCount; ++b)
        n += ctx.packPlaced[b] ? 1 : 0;
    return n;
}

} // namespace packtest
