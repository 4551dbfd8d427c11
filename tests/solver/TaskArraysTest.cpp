/*
 * Checks how preparing a task turns its container and box rows into per-unit arrays, derived
 * totals, order steps and random keys, how resetting restores defaults, and which tasks validation
 * refuses with which reason. Most tests build a task through the fixture, change a few row entries
 * directly, call PrepareTask again and compare the arrays. Index 0 of every array is unused, so
 * rows, units and boxes start at 1 and entry 0 is expected to stay zero.
 */
#include "tests/solver/TaskArraysFixture.h"

#include "solver/Random.h"
#include "solver/TaskArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::ContRow;
using fixture::KindRow;
using fixture::makeTask;

// Copies ContType entries 1 through ContCount, leaving out the unused entry 0, so a whole unit
// list can be compared in one step.
std::vector<int> contTypes(const solver::TaskArrays& task)
{
    return { task.ContType.begin() + 1, task.ContType.begin() + task.ContCount + 1 };
}

// Units are numbered type by type: avails { 3, 1, 2 } give three units of type 1, one of type 2
// and two of type 3.
TEST(TaskArrays, UnitsOfARowAreConsecutiveInRowOrder)
{
    struct Case {
        const char* name;
        std::vector<int> avails;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "one row of three", { 3 }, { 1, 1, 1 } },
        { "rows in order", { 3, 1, 2 }, { 1, 1, 1, 2, 3, 3 } },
        { "a row without units adds none", { 0, 2, 1 }, { 2, 2, 3 } },
        { "twelve single rows", std::vector<int>(12, 1), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
    };
    for (const Case& c : cases) {
        // The task starts with no container rows and one box kind; the container rows are then
        // written straight into ContAvail, and ContTypeCount is set to match before the task is
        // prepared again.
        auto task = makeTask({}, { { 1, 1, 1, 1 } });
        for (std::size_t t = 0; t < c.avails.size(); ++t)
            task->ContAvail[t + 1] = static_cast<std::int16_t>(c.avails[t]);
        task->ContTypeCount = static_cast<int>(c.avails.size());
        solver::RandomGenerator random;
        task->PrepareTask(random);
        EXPECT_EQ(contTypes(*task), c.expected) << c.name;
        EXPECT_EQ(task->ContType[0], 0) << c.name;
        // Slots past the last unit must stay zero, up to the end of the array.
        for (int u = task->ContCount + 1; u < solver::ContSlots; ++u)
            EXPECT_EQ(task->ContType[u], 0) << c.name << " unit " << u;
    }
}

// These are the largest counts validation accepts: 5 + 7 = 12 container units and 250 + 250 + 499
// + 1 = 1000 boxes. Kind 2 holds boxes 251 to 500, kind 3 holds boxes 501 to 999 and kind 4 holds
// box 1000, and the unit 12 is the last of the seven units of type 2.
TEST(TaskArrays, FullTaskFillsTheArraysAndEntryZeroStaysEmpty)
{
    auto task = makeTask({ { 5, 10, 10, 10 }, { 7, 10, 10, 10 } },
        { { 250, 1, 1, 1 }, { 250, 1, 1, 1 }, { 499, 1, 1, 1 }, { 1, 1, 1, 1 } });
    EXPECT_EQ(task->ContCount, 12);
    EXPECT_EQ(task->BoxCount, 1000);
    EXPECT_EQ(task->BoxKind[0], 0);
    EXPECT_EQ(task->BoxKind[1], 1);
    EXPECT_EQ(task->BoxKind[251], 2);
    EXPECT_EQ(task->BoxKind[999], 3);
    EXPECT_EQ(task->BoxKind[1000], 4);
    EXPECT_EQ(task->BoxKind[1001], 0);
    EXPECT_EQ(task->ContType[12], 2);
    EXPECT_EQ(task->ContType[13], 0);
}

// The first preparation fills 6 units and 20 boxes. The second, with 2 units and 3 boxes, must
// clear the entries the first one wrote beyond the new counts.
TEST(TaskArrays, PreparingAgainWithFewerUnitsLeavesNoStaleUnits)
{
    auto task = makeTask({ { 6, 10, 10, 10 } }, { { 20, 1, 1, 1 } });
    task->ContAvail[1] = 2;
    task->KindTotal[1] = 3;
    solver::RandomGenerator random;
    task->PrepareTask(random);
    EXPECT_EQ(task->ContCount, 2);
    EXPECT_EQ(task->ContType[3], 0);
    EXPECT_EQ(task->BoxCount, 3);
    EXPECT_EQ(task->BoxKind[4], 0);
}

// Counts are capped one below the slot counts because slot 0 is not used. Validation still refuses
// the task even though the arrays were filled without overrunning.
TEST(TaskArrays, QuantitiesBeyondTheArraysAreCutInsteadOfOverrunning)
{
    auto task = makeTask({ { 30000, 10, 10, 10 } }, { { 30000, 1, 1, 1 }, { 30000, 1, 1, 1 } });
    EXPECT_EQ(task->ContCount, solver::ContSlots - 1);
    EXPECT_EQ(task->BoxCount, solver::BoxSlots - 1);
    EXPECT_FALSE(solver::validateTask(*task).valid);
}

TEST(TaskArrays, TotalsUseAbsoluteCostsAndWideWeightSums)
{
    auto task = makeTask(
        {
            { 6, 10, 20, 30, 2'000'000'000, -50.0 },
            { 4, 5, 5, 5, 1'500'000'000, 25.0 },
        },
        {
            { 3, 1, 2, 3, 32767, -4.0 },
            { 2, 2, 2, 2, 10, 1.5 },
        });
    EXPECT_EQ(task->TaskCapWgt, 6LL * 2'000'000'000 + 4LL * 1'500'000'000);
    EXPECT_DOUBLE_EQ(task->TaskCapVol, 6 * 6000.0 + 4 * 125.0);
    EXPECT_DOUBLE_EQ(task->TaskContCost, 6 * 50.0 + 4 * 25.0);
    EXPECT_EQ(task->MaxContWeight, 2'000'000'000);
    EXPECT_DOUBLE_EQ(task->MaxContVolume, 6000.0);
    EXPECT_EQ(task->MaxContAvail, 6);
    EXPECT_EQ(task->MeanContWgt, task->TaskCapWgt / 10);
    EXPECT_DOUBLE_EQ(task->MeanContVol, task->TaskCapVol / 10);
    EXPECT_DOUBLE_EQ(task->MeanContCost, 40.0);
    EXPECT_EQ(task->TaskBoxWgt, 3 * 32767 + 2 * 10);
    EXPECT_DOUBLE_EQ(task->TaskBoxVol, 3 * 6.0 + 2 * 8.0);
    EXPECT_DOUBLE_EQ(task->TaskBoxCost, 3 * 4.0 + 2 * 1.5);
}

// The sum is 2 * 7 + 1 * 0 = 14 over 3 units, and the fractional part is dropped.
TEST(TaskArrays, MeanContainerWeightIsAnIntegerQuotient)
{
    auto task = makeTask({ { 2, 10, 10, 10, 7 }, { 1, 10, 10, 10, 0 } }, { { 1, 1, 1, 1 } });
    EXPECT_EQ(task->MeanContWgt, 4); // 14 div 3
}

// OrderSteps counts how many orders of the units the solver may try after the first one. These
// cases bound it by the power and twice the power. It is also cut to the number of distinct unit
// orders less one and to 40: for example, 3 and 2 units give 5! / (3! 2!) = 10 orders, so at most
// 9 further steps.
TEST(TaskArrays, OrderSteps)
{
    struct Case {
        const char* name;
        std::vector<int> avails;
        int power;
        int expected;
    };
    const Case cases[] = {
        { "one type of five units has one order", { 5 }, 20, 0 },
        { "three single types, power 2", { 1, 1, 1 }, 2, 2 },
        { "three single types are cut to their six orders", { 1, 1, 1 }, 9, 5 },
        { "3 and 2 units have ten orders", { 3, 2 }, 9, 9 },
        { "twice the power at most", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 3, 6 },
        { "at least the power when orders suffice", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 6, 9 },
        { "power 0 tries no further order", { 1, 1, 1 }, 0, 0 },
        { "never more than 40", std::vector<int>(12, 1), 30, 30 },
        { "capped at 40", std::vector<int>(12, 1), 50, 40 },
        { "rows without units do not count as orders", { 0, 4, 0 }, 5, 0 },
        { "a negative power tries nothing further", { 1, 1 }, -3, 0 },
    };
    for (const Case& c : cases) {
        auto task = makeTask({}, { { 1, 1, 1, 1 } }, fixture::withPower(c.power));
        for (std::size_t t = 0; t < c.avails.size(); ++t)
            task->ContAvail[t + 1] = static_cast<std::int16_t>(c.avails[t]);
        task->ContTypeCount = static_cast<int>(c.avails.size());
        solver::RandomGenerator random;
        task->PrepareTask(random);
        EXPECT_EQ(task->OrderSteps, c.expected) << c.name;
    }
}

// Preparing sets KeepLastCont to the opposite of RunLast.
TEST(TaskArrays, KeepLastContainerFollowsTheLastOption)
{
    for (bool last : { true, false }) {
        solver::RunParameters p;
        p.RunLast = last;
        auto task = makeTask({ { 1, 10, 10, 10 } }, { { 1, 1, 1, 1 } }, p);
        EXPECT_EQ(task->params.KeepLastCont, !last) << "RunLast " << last;
    }
}

// One key is drawn per container type, in type order, from a generator seeded the same way as the
// expected one here. next(9999) yields at most 9998, and the entries outside types 1 to 3 stay
// zero.
TEST(TaskArrays, RandomKeysAreDrawnPerTypeFromTheRunSeed)
{
    auto task = makeTask(
        { { 1, 10, 10, 10 }, { 2, 10, 10, 10 }, { 1, 10, 10, 10 } }, { { 1, 1, 1, 1 } }, fixture::withPower(2, 486));
    solver::RandomGenerator expected;
    expected.setSeed(std::int32_t { 486 });
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(task->ContRandKey[t], static_cast<std::int32_t>(expected.next(9999))) << "type " << t;
        EXPECT_LE(task->ContRandKey[t], 9998);
    }
    EXPECT_EQ(task->ContRandKey[0], 0);
    EXPECT_EQ(task->ContRandKey[4], 0);
}

// The task is filled and given non-default settings and labels, and the plan is marked in several
// fields, so that every expectation below can only pass if ResetPlan actually restores or clears
// it.
TEST(TaskArrays, ResetPlanRestoresDefaultsAndEmptiesThePlan)
{
    solver::RunParameters p;
    p.RunSeed = 9;
    p.QwFrac = 0.5f;
    p.RunLast = false;
    p.RunStopped = true;
    auto task = makeTask({ { 2, 10, 10, 10, 50, 3.0 } }, { { 4, 1, 2, 3, 7, 1.0 } }, p);
    task->ContMark[1] = "ABC";
    task->KindName[1] = "crate";
    task->ContFillDir[1] = solver::FillAnyDir;
    task->KindColor[1] = 0xFF0000;
    solver::LoadPlan plan;
    plan.Score = 0.7f;
    plan.ContNo[3] = 1;
    plan.FixCont[1] = true;
    plan.CapWgt = 99;

    task->ResetPlan(plan);

    EXPECT_EQ(task->params.RunSeed, 1);
    EXPECT_EQ(task->params.RunPower, 2);
    EXPECT_EQ(task->params.RunTimeBudget, 555000.0);
    EXPECT_EQ(task->params.OverFrac, 0.25f);
    EXPECT_EQ(task->params.QwFrac, 0.0f);
    EXPECT_TRUE(task->params.RunLast);
    EXPECT_TRUE(task->params.KeepLastCont);
    EXPECT_FALSE(task->params.RunStopped);
    // This checks all four counts at once through their sum.
    EXPECT_EQ(task->ContTypeCount + task->KindCount + task->ContCount + task->BoxCount, 0);
    EXPECT_EQ(task->ContMark[1], "?");
    EXPECT_EQ(task->KindMark[1], "?");
    EXPECT_EQ(task->KindName[1], "??");
    // The fill direction goes back to FillLength in every slot, entry 0 included.
    for (int t = 0; t < solver::ContSlots; ++t)
        EXPECT_EQ(task->ContFillDir[t], solver::FillLength);
    EXPECT_EQ(task->KindColor[1], 0u);
    EXPECT_EQ(task->ContAvail[1], 0);
    EXPECT_EQ(task->BoxKind[1], 0);
    EXPECT_EQ(task->TaskCapWgt, 0);
    EXPECT_EQ(task->ContTypeUsed[1], 0);
    EXPECT_EQ(plan.Score, 0.0f);
    EXPECT_EQ(plan.ContNo[3], 0);
    EXPECT_FALSE(plan.FixCont[1]);
    EXPECT_EQ(plan.CapWgt, 0);
}

// A reason given in a case is searched for as a substring of the validation message. Row numbers
// in the messages start at 1.
TEST(TaskValidation, RefusesTasksThatCannotBeSolvedWithAReason)
{
    struct Case {
        const char* name;
        std::vector<ContRow> conts;
        std::vector<KindRow> kinds;
        const char* reason; // nullptr: valid
    };
    const ContRow box10 { 1, 10, 10, 10 };
    const KindRow cube { 1, 1, 1, 1 };
    const Case cases[] = {
        { "a sound task", { box10 }, { cube }, nullptr },
        { "rows without units are ignored", { box10, { 0, 0, 0, 0 } }, { cube, { 0, 0, 0, 0 } }, nullptr },
        { "no container rows", {}, { cube }, "no container types" },
        { "no box rows", { box10 }, {}, "no box kinds" },
        { "no container units", { { 0, 10, 10, 10 } }, { cube }, "no container units" },
        { "no box units", { box10 }, { { 0, 1, 1, 1 } }, "no box units" },
        { "a container without height", { box10, { 1, 10, 10, 0 } }, { cube }, "Container type row 2" },
        { "a box without width", { box10 }, { { 1, 1, 0, 1 } }, "Box kind row 1" },
        { "negative containers", { { -1, 10, 10, 10 }, box10 }, { cube }, "negative number of containers" },
        { "negative boxes", { box10 }, { { -2, 1, 1, 1 }, cube }, "negative number of boxes" },
        { "thirteen container units", { { 7, 10, 10, 10 }, { 6, 10, 10, 10 } }, { cube }, "12 container units" },
        { "1001 box units", { box10 }, { { 1000, 1, 1, 1 }, cube }, "1000 box units" },
        { "axles as long as the container", { { 1, 10, 10, 10, 1000, 0, 6, 4 } }, { cube }, "axle distances" },
    };
    for (const Case& c : cases) {
        // Each case starts from an empty task, and its rows are written by fillRows.
        auto task = makeTask({}, {});
        fixture::fillRows(*task, c.conts, c.kinds);

        const solver::TaskValidation result = solver::validateTask(*task);
        if (c.reason == nullptr) {
            EXPECT_TRUE(result.valid) << c.name << ": " << result.reason;
        } else {
            EXPECT_FALSE(result.valid) << c.name;
            EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.name << ": " << result.reason;
        }
    }
}

// The volume is overwritten after preparation, so the dimensions still pass and only the zero
// volume itself is left for validation to find.
TEST(TaskValidation, RefusesAContainerWhoseVolumeIsZero)
{
    auto task = makeTask({ { 1, 10, 10, 10 } }, { { 1, 1, 1, 1 } });
    task->ContVolume[1] = 0;
    const solver::TaskValidation result = solver::validateTask(*task);
    EXPECT_FALSE(result.valid);
    EXPECT_NE(result.reason.find("no volume"), std::string::npos) << result.reason;
}

} // namespace
