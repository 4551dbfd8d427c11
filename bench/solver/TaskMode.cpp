// kelvaro-bench --mode task: whole tasks through the solver's public entry. Each BR instance is solved
// as a one-container task, and the boxes of three consecutive instances as a task for two container
// types of two and three units, with weights and axle limits that make weight count. Every plan is
// checked as a whole: bookkeeping, loads and every container against the independent checker.

#include "bench/solver/TaskMode.h"

#include "bench/solver/BenchTasks.h"
#include "bench/solver/Instances.h"

#include "solver/Clock.h"
#include "solver/LoadPlan.h"
#include "solver/Progress.h"
#include "solver/Solver.h"
#include "solver/TaskArrays.h"
#include "tests/solver/Fingerprint.h"
#include "tests/solver/SolverPlanCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using bench::BoxType;
using bench::ContType;
using bench::Instance;
using bench::Kind;
using bench::kindOf;
using bench::makeTask;
using bench::multiTask;
using bench::singleTask;

// Everything one solve reports; solve fills it, and when the solver yields no plan only status,
// seconds and faults are set, the rest staying zero or empty.
struct Outcome {
    std::uint64_t planHash = 0; // of the whole plan, to compare runs
    double util = 0; // percent of the volume of the containers used
    double placed = 0; // percent of the boxes
    int boxesPlaced = 0;
    int containers = 0;
    double seconds = 0;
    long long packings = 0; // candidate packings tried by the searches
    long searches = 0; // containers packed
    solver::SolveStatus status = solver::SolveStatus::Finished;
    std::vector<std::string> faults;
    double loadVol = 0;
    std::string fingerprint; // of the plan's placements and loads, as the tests take it
    plancheck::SupportSummary support;
};

// Runs the solver's public entry on the task from an empty plan with a wall clock and no progress
// output, timing the whole call, then checks the plan and derives the figures the modes print.
Outcome solve(solver::TaskArrays& task)
{
    Outcome r;
    solver::SystemClock clock;
    solver::NullProgress progress;
    const auto start = std::chrono::steady_clock::now();
    const solver::SolveResult result = solver::SolveTask(task, solver::LoadPlan {}, clock, progress);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = result.status;
    // With no plan to check, the status and reason become the only fault, so report counts the
    // task as failed.
    if (result.status == solver::SolveStatus::InvalidInput || result.status == solver::SolveStatus::Failed) {
        r.faults.push_back(std::string(solver::solveStatusText(result.status)) + ": " + result.reason);
        return r;
    }
    const solver::LoadPlan& plan = result.plan;
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the plan's bytes
    // Hashing the raw bytes of the plan object makes a change in any of its fields change
    // planHash; runLargeTask compares these hashes across thread counts.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&plan);
    for (std::size_t i = 0; i < sizeof plan; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    r.planHash = hash;
    r.util = 100.0 * plan.PlanVolEff;
    // Zero boxes gives 0 % placed instead of a division by zero.
    r.placed = task.BoxCount > 0 ? 100.0 * plan.BoxPlaced / task.BoxCount : 0;
    r.containers = plan.ContUsed;
    r.boxesPlaced = plan.BoxPlaced;
    // The names cross over: the result's candidates count is stored as packings and its packings
    // count as searches, matching the field comments above.
    r.packings = result.candidates;
    r.searches = result.packings;
    r.loadVol = plan.LoadVol;
    // A non-empty list here is what makes report count the plan as failed.
    r.faults = solvercheck::planFaults(plan, task);
    r.support = solvercheck::supportSummaryOf(plan, task);
    r.fingerprint = fingerprint::ofPlan(plan, task.ContCount, task.BoxCount);
    return r;
}

// Totals of one class and kind of task; add covers all but gap and gapCount, which runTaskMode
// sets only for single-container tasks with a best-known result and a fault-free plan.
struct Sums {
    int runs = 0;
    double util = 0, gap = 0, placed = 0, seconds = 0;
    int gapCount = 0;
    long containers = 0, searches = 0, stopped = 0;
    long long packings = 0;
    plancheck::SupportSummary support;

    void add(const Outcome& r)
    {
        ++runs;
        support.add(r.support);
        util += r.util;
        placed += r.placed;
        seconds += r.seconds;
        containers += r.containers;
        packings += r.packings;
        searches += r.searches;
        if (r.status != solver::SolveStatus::Finished)
            ++stopped;
    }
};

// Means are taken over runs; packings_per_s divides total packings by total seconds, so long runs
// weigh more. A Sums with no runs prints nothing, as for the multi line of a class with fewer than
// three instances.
void printLine(const std::string& name, const Sums& s)
{
    if (s.runs == 0)
        return;
    const std::string gap = bench::gapText(s.gap, s.gapCount);
    const double perSecond = s.seconds > 0 ? double(s.packings) / s.seconds : 0;
    std::printf("class=%s instances=%d util=%.2f gap=%s containers=%.2f placed=%.2f stopped=%ld searches=%.1f "
                "seconds=%.3f packings_per_s=%.0f least_support=%.3f centres_outside_span=%d centres_outside_hull=%d\n",
        name.c_str(), s.runs, s.util / s.runs, gap.c_str(), double(s.containers) / s.runs, s.placed / s.runs, s.stopped,
        double(s.searches) / s.runs, s.seconds / s.runs, perSecond, s.support.leastShare, s.support.centresOutsideSpan,
        s.support.centresOutsideHull);
    std::fflush(stdout);
}

// A line per task that changes whenever its plan does, to show that a change leaves the plans as they were.
void printFingerprint(const TaskModeOptions& o, const std::string& name, int number, const Outcome& r)
{
    if (o.fingerprint)
        std::printf("fingerprint %s %d %s packings=%lld\n", name.c_str(), number, r.fingerprint.c_str(), r.packings);
}

int report(const std::string& name, int number, const Outcome& r)
{
    for (const std::string& f : r.faults)
        std::fprintf(stderr, "%s instance %d: %s\n", name.c_str(), number, f.c_str());
    // One per failing plan however many faults it has; callers add these into their failure
    // counts.
    return r.faults.empty() ? 0 : 1;
}

} // namespace

// Each class k from firstClass to lastClass is read from BR<k>.txt under dir; an unreadable file
// is reported and skipped, its class left out of the totals.
int runTaskMode(const TaskModeOptions& o)
{
    int failures = 0;
    bool anyFile = false;
    Sums allSingle, allMulti;
    for (int k = o.firstClass; k <= o.lastClass; ++k) {
        const std::string name = "BR" + std::to_string(k);
        std::vector<Instance> instances;
        if (!bench::readInstances(o.dir + "/" + name + ".txt", o.first, instances)) {
            std::fprintf(stderr, "kelvaro-bench: cannot read %s/%s.txt\n", o.dir.c_str(), name.c_str());
            continue;
        }
        anyFile = true;
        const bench::BestKnown best = bench::readBestKnown(o.dir);

        Sums single;
        for (const Instance& inst : instances) {
            auto task = singleTask(inst, o);
            const Outcome r = solve(*task);
            printFingerprint(o, name, inst.number, r);
            failures += report(name, inst.number, r);
            single.add(r);
            const auto it = best.find({ name, inst.number });
            // The gap is in percentage points of the container volume: a best-known 800 against
            // 780 loaded in a container of 1000 adds 2.0.
            if (it != best.end() && r.faults.empty()) {
                const double volume = double(inst.length) * inst.width * inst.height;
                single.gap += 100.0 * (it->second - r.loadVol) / volume;
                ++single.gapCount;
            }
        }
        printLine(name, single);

        Sums multi;
        // Consecutive groups of three; one or two instances left over are not solved, so ten
        // instances give three tasks. Each task is labelled with the number of its first instance.
        for (std::size_t i = 0; i + 3 <= instances.size(); i += 3) {
            auto task = multiTask(&instances[i], o);
            const Outcome r = solve(*task);
            printFingerprint(o, name + "-multi", instances[i].number, r);
            failures += report(name + "-multi", instances[i].number, r);
            multi.add(r);
        }
        printLine(name + "-multi", multi);

        // Folds this class's single and multi sums into the matching overall totals field by
        // field, gap figures included.
        for (Sums* all : { &allSingle, &allMulti }) {
            const Sums& s = all == &allSingle ? single : multi;
            all->runs += s.runs;
            all->util += s.util;
            all->gap += s.gap;
            all->gapCount += s.gapCount;
            all->placed += s.placed;
            all->seconds += s.seconds;
            all->containers += s.containers;
            all->packings += s.packings;
            all->searches += s.searches;
            all->stopped += s.stopped;
            all->support.add(s.support);
        }
    }
    printLine("all", allSingle);
    printLine("all-multi", allMulti);
    // Exit code 2 when no class file could be read, checked ahead of the failure count.
    if (!anyFile)
        return 2;
    if (failures > 0) {
        std::fprintf(stderr, "kelvaro-bench: %d plans failed the plan check\n", failures);
        return 1;
    }
    return 0;
}

int runLargeTask(const TaskModeOptions& o)
{
    // 6, 12 and 18 m long boxes of 2.35 x 2.69 m, 26 t each; kinds from 310 x 400 x 300 mm to 500 x 400 x 300 mm.
    std::vector<ContType> conts;
    // Container type t is 6000 x t long, with four units of each.
    for (int t = 1; t <= 3; ++t)
        conts.push_back({ 4, 6000 * t, 2350, 2690, 26000, 0, 0, 0, 0 });
    std::vector<Kind> kinds;
    for (int k = 1; k <= 20; ++k)
        kinds.push_back(kindOf(BoxType { 300 + 10 * k, 400, 300, true, true, true, 50 }, 12));

    int failures = 0;
    // The requested thread count runs first and one thread second, so outcomes[0] is the threaded
    // run; with threads at 1 only one run is made and nothing is compared.
    std::vector<int> runs = { o.threads };
    if (o.threads != 1)
        runs.push_back(1);
    std::vector<Outcome> outcomes;
    for (const int threads : runs) {
        TaskModeOptions one = o;
        one.threads = threads;
        auto task = makeTask(conts, kinds, one);
        outcomes.push_back(solve(*task));
        const Outcome& r = outcomes.back();
        failures += report("large", threads, r);
        std::printf("large power=%d threads=%d seconds=%.3f containers=%d placed=%.2f util=%.2f searches=%ld "
                    "packings=%lld least_support=%.3f centres_outside_span=%d centres_outside_hull=%d plan=%016llx\n",
            o.power, threads, r.seconds, r.containers, r.placed, r.util, r.searches, r.packings, r.support.leastShare,
            r.support.centresOutsideSpan, r.support.centresOutsideHull, static_cast<unsigned long long>(r.planHash));
        std::fflush(stdout);
    }
    if (outcomes.size() == 2) {
        // Both the plan bytes and the number of packings must match; the speed-up is the
        // one-thread time over the threaded time, so 12 s against 4 s prints 3.00.
        const bool same = outcomes[0].planHash == outcomes[1].planHash && outcomes[0].packings == outcomes[1].packings;
        std::printf("speedup large threads=%d speedup=%.2f plans=%s\n", o.threads,
            outcomes[0].seconds > 0 ? outcomes[1].seconds / outcomes[0].seconds : 0.0, same ? "same" : "DIFFER");
        if (!same) {
            std::fprintf(stderr, "kelvaro-bench: the plans differ between 1 and %d threads\n", o.threads);
            return 1;
        }
    }
    return failures > 0 ? 1 : 0;
}

namespace {

// Each quantity times total / (sum of the quantities), rounded; then the kinds with the most boxes (the
// first of equal ones) take one box more or one fewer each until the total is exact.
void scaleQuantities(std::vector<bench::ListedKind>& kinds, int total)
{
    int listed = 0;
    for (const bench::ListedKind& k : kinds)
        listed += k.quantity;
    // Quantities summing to zero or less leave the list as it is.
    if (listed <= 0)
        return;
    int sum = 0;
    for (bench::ListedKind& k : kinds) {
        // Multiplied in double before dividing so small quantities are not truncated: 2 of 6
        // listed scaled to 10 gives 3.33, rounded to 3.
        k.quantity = static_cast<int>(std::lround(double(k.quantity) * total / listed));
        sum += k.quantity;
    }
    std::vector<std::size_t> byQuantity(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        byQuantity[i] = i;
    // The order is fixed from the rounded quantities and not redone as boxes move; stable_sort
    // keeps list order among equal quantities.
    std::stable_sort(byQuantity.begin(), byQuantity.end(),
        [&](std::size_t a, std::size_t b) { return kinds[a].quantity > kinds[b].quantity; });
    // Walks the order round and round, wrapping with the modulo when the shortfall exceeds the
    // number of kinds. With 1, 1, 1 scaled to 10, each rounds to 3 for a sum of 9 and the first
    // kind takes the last box, giving 4, 3, 3.
    for (std::size_t i = 0; sum != total && !byQuantity.empty(); i = (i + 1) % byQuantity.size()) {
        const int step = sum < total ? 1 : -1;
        kinds[byQuantity[i]].quantity += step;
        sum += step;
    }
}

} // namespace

int runFurnitureTask(const FurnitureOptions& o)
{
    const std::string path = o.dir + "/furniture-boxes.csv";
    std::vector<bench::ListedKind> listed;
    if (!bench::readBoxList(path, listed)) {
        std::fprintf(stderr, "kelvaro-bench: cannot read %s\n", path.c_str());
        return 2;
    }
    // Brings the total to exactly MaxBoxUnits.
    scaleQuantities(listed, solver::MaxBoxUnits);
    std::vector<Kind> kinds;
    for (const bench::ListedKind& k : listed)
        kinds.push_back({ BoxType { k.length, k.width, k.height, false, false, true, k.quantity }, k.weight, k.turnOn,
            k.onSide, k.onBack });
    // 20-foot, 40-foot and 40-foot high-cube dry containers, inner sizes in mm and load limits in kg, filled
    // in any horizontal direction as a container type new in the library is.
    const std::vector<ContType> conts = { { 4, 5898, 2352, 2393, 28200, 0, 0, 0, 0, solver::FillAnyHrz },
        { 4, 12032, 2352, 2393, 26700, 0, 0, 0, 0, solver::FillAnyHrz },
        { 4, 12032, 2352, 2698, 26500, 0, 0, 0, 0, solver::FillAnyHrz } };

    int failures = 0;
    for (const int intensity : o.intensities) {
        // A fresh options set: power, time, seed, threads and relaxed come from the furniture
        // options, and the rest, such as the 25 % over fraction, keep their defaults.
        TaskModeOptions one;
        one.power = intensity;
        one.timeSeconds = o.timeSeconds;
        one.seed = o.seed;
        one.threads = o.threads;
        one.relaxed = o.relaxed;
        auto task = makeTask(conts, kinds, one);
        const Outcome r = solve(*task);
        failures += report("furniture", intensity, r);
        // The line says stopped whenever the run ended with any status other than Finished.
        const bool finished = r.status == solver::SolveStatus::Finished;
        std::printf("furniture intensity=%d threads=%d limit=%.0fs %s seconds=%.3f packings=%lld packings_per_s=%.0f "
                    "containers=%d placed=%d/%d util=%.2f searches=%ld least_support=%.3f centres_outside_span=%d "
                    "centres_outside_hull=%d plan=%s\n",
            intensity, o.threads, o.timeSeconds, finished ? "finished" : "stopped", r.seconds, r.packings,
            r.seconds > 0 ? double(r.packings) / r.seconds : 0.0, r.containers, r.boxesPlaced, task->BoxCount, r.util,
            r.searches, r.support.leastShare, r.support.centresOutsideSpan, r.support.centresOutsideHull,
            r.fingerprint.c_str());
        if (o.fingerprint)
            std::printf("fingerprint furniture %d %s packings=%lld\n", intensity, r.fingerprint.c_str(), r.packings);
        std::fflush(stdout);
    }
    if (failures > 0) {
        std::fprintf(stderr, "kelvaro-bench: %d plans failed the plan check\n", failures);
        return 1;
    }
    return 0;
}
