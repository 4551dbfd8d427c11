/*
 * Checks that planInvariantFaults reports each kind of broken bookkeeping in a small plan. Each
 * faulty case is made from one sound plan by a single edit. The faulty case passes when any
 * reported fault contains that case's text.
 */
#include "tests/support/PlanInvariants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The invariant check must itself notice broken bookkeeping, or a sound verdict means nothing.
TEST(PlanInvariants, FindsBrokenBookkeeping)
{
    struct Case {
        const char* name;
        testsupport::PlanCounts plan;
        const char* fault; // nullptr: sound
    };
    // Two containers, four boxes: boxes 1 and 3 in container 1, box 2 in container 2, box 4 unplaced.
    const testsupport::PlanCounts sound { 2, 4, 3, 2, { 0, 2, 1 }, { 0, 1, 2, 1, 0 }, { 0, 2, 1, 1, 0 } };
    // Copies the sound plan and applies one edit, so each faulty case differs from it in that edit
    // alone.
    auto changed = [&sound](auto edit) {
        testsupport::PlanCounts p = sound;
        edit(p);
        return p;
    };
    const Case cases[] = {
        { "sound plan", sound, nullptr },
        { "gap in the loading numbers", changed([](auto& p) { p.loadNo[1] = 3; }), "outside 1..2" },
        { "repeated loading number", changed([](auto& p) { p.loadNo[1] = 1; }), "repeats" },
        { "container count off", changed([](auto& p) { p.boxLoad[2] = 2; }), "container 2 states 2" },
        { "placed total off", changed([](auto& p) { p.boxPlaced = 4; }), "boxes placed 4" },
        { "used total off", changed([](auto& p) { p.contUsed = 1; }), "containers used 1" },
        { "unplaced box with a number", changed([](auto& p) { p.loadNo[4] = 1; }), "not placed" },
        { "container out of range", changed([](auto& p) { p.contNo[4] = 3; }), "does not exist" },
        { "short vectors", changed([](auto& p) { p.loadNo.pop_back(); }), "shorter" },
    };
    // A sound case must yield no faults at all. A faulty one needs only one matching fault among
    // possibly several.
    for (const Case& c : cases) {
        const auto faults = testsupport::planInvariantFaults(c.plan);
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults.front());
            continue;
        }
        bool found = false;
        for (const std::string& f : faults)
            found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
    }
}

} // namespace
