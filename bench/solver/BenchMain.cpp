// kelvaro-bench: packs the instances of a BR-format folder and prints per class the mean volume
// utilisation, the gap to the best known results and the packing speed. Every plan is checked by the
// independent plan checker; the program exits non-zero when one fails.

#include "bench/solver/Instances.h"
#include "bench/solver/TaskMode.h"
#include "solver/CandidatePool.h"
#include "solver/Clock.h"
#include "solver/PackingContext.h"
#include "solver/PackingSearch.h"
#include "solver/Progress.h"
#include "tests/solver/CheckAdapters.h"
#include "tests/solver/Fingerprint.h"
#include "tests/support/PlanChecker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::BoxType;
using bench::Instance;

// Defaults for every run; overPercent and threads hold markers (-1, 0) that main resolves per
// mode.
struct Options {
    std::string dir = std::string(KELVARO_BENCH_DATA_DIR) + "/br";
    int firstClass = 1, lastClass = 7;
    int first = 0; // 0: all instances
    std::string mode = "engine";
    int power = 3;
    double timeSeconds = 0;
    int overPercent = -1; // -1: 25 for the engine alone, 100 (unrestricted) for the search
    int seed = 1;
    bool fingerprint = false;
    int threads = 0; // 0: every core
    bool relaxed = false;
};

void usage()
{
    std::fprintf(stderr,
        "usage: kelvaro-bench [--dir DIR] [--classes 1-7] [--first N] [--mode engine|search|task|large|furniture]\n"
        "                     [--power P] [--time SECONDS] [--over PERCENT] [--seed N] [--fingerprint]\n"
        "                     [--threads N] [--relaxed]\n"
        "  --threads N   threads of the search (default: every core); with N other than 1 the search and\n"
        "                large modes also run every instance on one thread, print the speed-up and exit\n"
        "                non-zero when a result differs\n"
        "  --mode large  the largest task, 12 containers and 1000 boxes, at --power (default 5)\n"
        "  --mode furniture  the furniture shipment of 1000 boxes in 12 containers (--dir: the folder of\n"
        "                furniture-boxes.csv) at intensity 5, 20 and 50, or at --power alone, each run with the\n"
        "                time limit --time (default 555 s); --fingerprint adds a fingerprint line per run\n"
        "  --fingerprint  also a line per instance, task or run that changes whenever its plan does\n"
        "  --relaxed     task, large and furniture modes: the relaxed support rule in place of the strict one\n"
        "                the program plans with\n");
}

// These flags record whether an option was given at all, so that main can tell an explicit value
// from a default: large mode takes power 5, and furniture mode its own folder and time limit, only
// when these are false.
bool powerGiven = false;
bool dirGiven = false;
bool timeGiven = false;

bool parseArgs(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The flags are set before the value check, so a trailing "--power" with no value marks
        // powerGiven, although parsing then fails.
        if (a == "--power")
            powerGiven = true;
        if (a == "--dir")
            dirGiven = true;
        if (a == "--time")
            timeGiven = true;
        // --fingerprint and --relaxed take no value; every other option consumes the next
        // argument.
        if (a == "--fingerprint") {
            o.fingerprint = true;
            continue;
        }
        if (a == "--relaxed") {
            o.relaxed = true;
            continue;
        }
        // An option given last without its value prints usage and fails.
        if (i + 1 >= argc) {
            usage();
            return false;
        }
        const std::string v = argv[++i];
        if (a == "--dir") {
            o.dir = v;
        } else if (a == "--classes") {
            // "3-5" selects classes 3 to 5 and "4" selects class 4 alone; "-5" or a non-number
            // gives a first class of 0, which the check below rejects.
            const auto dash = v.find('-');
            o.firstClass = std::atoi(v.substr(0, dash).c_str());
            o.lastClass = dash == std::string::npos ? o.firstClass : std::atoi(v.substr(dash + 1).c_str());
        } else if (a == "--first") {
            o.first = std::atoi(v.c_str());
        } else if (a == "--mode") {
            o.mode = v;
        } else if (a == "--power") {
            o.power = std::atoi(v.c_str());
        } else if (a == "--time") {
            o.timeSeconds = std::atof(v.c_str());
        } else if (a == "--over") {
            o.overPercent = std::atoi(v.c_str());
        } else if (a == "--seed") {
            o.seed = std::atoi(v.c_str());
        } else if (a == "--threads") {
            o.threads = std::atoi(v.c_str());
        } else {
            usage();
            return false;
        }
    }
    // Accepts only a range that starts at 1 or more and does not run backwards; lastClass has no
    // upper check here.
    if (o.firstClass < 1 || o.lastClass < o.firstClass) {
        usage();
        return false;
    }
    return true;
}

// util is the placed volume as a percent of the container's volume. An empty violations list means
// the plan passed. Only packSearch fills fingerprint.
struct Result {
    double util = 0; // percent
    double seconds = 0;
    int packings = 0;
    std::vector<std::string> violations;
    std::string fingerprint;
};

// Stable sort by volume, largest first: the order a volume rule gives.
void sortByVolume(solver::PackingContext& ctx)
{
    // packOrder is 1-based: only positions 1..packCount are sorted and index 0 is left alone.
    // Stable, so boxes of equal volume keep their given order. The products are taken in double so
    // that large sides cannot overflow int.
    std::stable_sort(ctx.packOrder.begin() + 1, ctx.packOrder.begin() + ctx.packCount + 1, [&](int a, int b) {
        const double va = double(ctx.packDX[a]) * ctx.packDY[a] * ctx.packDZ[a];
        const double vb = double(ctx.packDX[b]) * ctx.packDY[b] * ctx.packDZ[b];
        return va > vb;
    });
}

// Hands the context's container and boxes, through the adapters, to the plan checker; the result
// is a list of messages, empty when the plan passes.
std::vector<std::string> checkPlan(const solver::PackingContext& ctx)
{
    return plancheck::checkLoading(solvercheck::checkedContainerOf(ctx), solvercheck::checkedBoxesOf(ctx));
}

// Hands the instance's container and boxes to the context and prepares it, as the run driver does.
bool loadInstance(solver::PackingContext& ctx, const Instance& inst, const Options& o, Result& r)
{
    // The context is reused for every instance in main, so it is reset first.
    ctx.resetSolverDefaults();
    solver::ContainerInput c;
    c.length = inst.length;
    c.width = inst.width;
    c.height = inst.height;
    c.volume = static_cast<float>(double(inst.length) * inst.width * inst.height);
    ctx.setContainer(c);
    // Box numbers run from 1 across all types, and kinds are 1-based in the order of inst.types.
    int boxNo = 0;
    for (std::size_t k = 0; k < inst.types.size(); ++k) {
        const BoxType& t = inst.types[k];
        for (int i = 0; i < t.count; ++i) {
            solver::BoxInput b;
            b.boxNo = ++boxNo;
            b.kind = static_cast<int>(k) + 1;
            b.kindTotal = t.count;
            b.length = t.length;
            b.width = t.width;
            b.height = t.height;
            // BR instances carry no weights, so every box weighs 1.
            b.weight = 1;
            b.volume = static_cast<float>(double(t.length) * t.width * t.height);
            // Turned about the vertical axis always; the length (width) standing up as its flag allows.
            b.turnOn = true;
            b.onBack = t.lengthUp;
            b.onSide = t.widthUp;
            ctx.addBox(b);
        }
    }
    ctx.useContainerAsTask();
    ctx.ruleDefltOn = false;
    // --over 25 gives a support fraction of 0.25, and the search default of 100 gives 1.0.
    ctx.supportFrac = static_cast<float>(o.overPercent / 100.0);
    ctx.searchSeed = o.seed;
    ctx.searchPower = o.power;
    // Without --time the budget is 1e15 ms, so time never ends the run.
    ctx.searchTimeBudget = o.timeSeconds > 0 ? o.timeSeconds * 1000.0 : 1e15;
    const solver::PackStatus status = ctx.prepareTaskRun();
    // A refused preparation is stored as a violation, so main counts the instance as failed while
    // its util stays 0.
    if (status != solver::PackStatus::Ok) {
        r.violations.push_back(std::string("refused: ") + solver::packStatusText(status));
        return false;
    }
    return true;
}

// The whole search over rules for the single container, on the wall clock.
std::string fingerprintOf(const std::string& name, int number, const solver::PackingContext& ctx, int packings);

// The search packs on the given thread count and is timed on the steady clock. Its plan passes
// through the plan checker and the loading-order check. The fingerprint uses an empty name, so a
// threaded run and a single-thread run of one instance compare equal exactly when their plans and
// packing counts match.
Result packSearch(solver::PackingContext& ctx, const Instance& inst, const Options& o, int threads)
{
    Result r;
    if (!loadInstance(ctx, inst, o, r))
        return r;
    solver::NullProgress progress;
    solver::ProgressTexts texts;
    solver::PackingSearch search(ctx, progress, texts, solver::systemClock());
    search.useThreads(threads);
    solver::SearchRun run;
    const auto start = std::chrono::steady_clock::now();
    // The search's start time is taken from the same system clock it runs on.
    run.runStartMs = solver::systemClock().nowMs();
    search.runPackingSearch(run);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The search's progress count is the number of packings tried and is reported as such.
    r.packings = static_cast<int>(search.progressCount);
    r.util = 100.0 * ctx.packTotals.placedVolume / (double(inst.length) * inst.width * inst.height);
    r.violations = checkPlan(ctx);
    for (std::string& fault : solvercheck::loadingOrderFaults(ctx))
        r.violations.push_back(std::move(fault));
    r.fingerprint = fingerprintOf("", inst.number, ctx, r.packings);
    return r;
}

// The engine alone: orientation rule 1 (tallest side up, lengthwise), the sequence sorted by volume,
// other orientations tried when a box finds no place.
Result packEngine(solver::PackingContext& ctx, const Instance& inst, const Options& o)
{
    Result r;
    if (!loadInstance(ctx, inst, o, r))
        return r;
    // Only packSequence and scoreLoading are timed below; sizing the space list, the orientation
    // rule and the volume sort stay outside the measured time.
    ctx.sizeSpaceList();
    ctx.fillAxis = 1;
    ctx.orientTrial = 1;
    ctx.restoreGivenSides();
    ctx.applyOrientationRule(1);
    ctx.captureRuleSizes();
    sortByVolume(ctx);
    // Timed: what the search repeats for every candidate.
    const auto start = std::chrono::steady_clock::now();
    ctx.packSequence();
    ctx.scoreLoading();
    // A single packing, so packings_per_s for a class is its instance count divided by its total
    // seconds.
    r.packings = 1;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.util = 100.0 * ctx.packTotals.placedVolume / (double(inst.length) * inst.width * inst.height);
    r.violations = checkPlan(ctx);
    return r;
}

// One line per instance that changes whenever any result does: the result's fingerprint (every placed box
// in loading order, the placed count, the score's bits) and the number of packings tried. Used to show that
// a change to the engine, or another thread count, leaves every result exactly as it was.
std::string fingerprintOf(const std::string& name, int number, const solver::PackingContext& ctx, int packings)
{
    // For example "fingerprint BR3 12 <plan fingerprint> packings=40"; main prints it with the
    // class name, while packSearch compares it with an empty name.
    return "fingerprint " + name + " " + std::to_string(number) + " " + fingerprint::ofPacking(ctx)
        + " packings=" + std::to_string(packings);
}

// Sums over a class, or over all classes. printLine divides util and seconds by instances, and gap
// and gapCount go to gapText, since only instances with a best-known value add to gap.
struct ClassSums {
    int instances = 0;
    double util = 0, gap = 0, seconds = 0;
    double secondsAlone = 0; // the same instances on one thread
    int differing = 0; // instances whose result on one thread differs
    int gapCount = 0;
    long packings = 0;
};

void printLine(const std::string& name, const ClassSums& s)
{
    // A class with no instances prints nothing.
    if (s.instances == 0)
        return;
    const std::string gap = bench::gapText(s.gap, s.gapCount);
    // Packings per second over the summed time: 100 packings in 4 s give 25.
    const double perSecond = s.seconds > 0 ? s.packings / s.seconds : 0;
    std::printf("class=%s instances=%d util=%.2f gap=%s seconds=%.3f packings_per_s=%.0f\n", name.c_str(), s.instances,
        s.util / s.instances, gap.c_str(), s.seconds / s.instances, perSecond);
}

void printSpeedUp(const std::string& name, const ClassSums& s, int threads)
{
    // Prints only when the single-thread comparison ran and recorded time.
    if (s.instances == 0 || s.secondsAlone <= 0)
        return;
    // speedup = single-thread seconds / threaded seconds: 8 s alone against 2 s gives 4.00.
    std::printf("speedup class=%s threads=%d seconds_1=%.3f seconds_%d=%.3f speedup=%.2f fingerprints=%s\n",
        name.c_str(), threads, s.secondsAlone / s.instances, threads, s.seconds / s.instances,
        s.seconds > 0 ? s.secondsAlone / s.seconds : 0.0, s.differing == 0 ? "same" : "DIFFER");
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parseArgs(argc, argv, o))
        return 2;
    // The search defaults to 100 percent and every other mode to 25, unless --over was given.
    if (o.overPercent < 0)
        o.overPercent = o.mode == "search" ? 100 : 25;
    if (o.mode == "large" && !powerGiven)
        o.power = 5;
    // --threads 0, or no --threads at all, uses the solver's default thread count.
    const int threads = o.threads > 0 ? o.threads : solver::defaultSolverThreads();
    // Task mode takes every option; large mode is fixed to class 1 from its first instance and has
    // no fingerprint flag here.
    if (o.mode == "task")
        return runTaskMode({ o.dir, o.firstClass, o.lastClass, o.first, o.power, o.timeSeconds, o.overPercent, o.seed,
            threads, o.relaxed, o.fingerprint });
    if (o.mode == "large")
        return runLargeTask({ o.dir, 1, 1, 0, o.power, o.timeSeconds, o.overPercent, o.seed, threads, o.relaxed });
    if (o.mode == "furniture") {
        FurnitureOptions f;
        // Without --dir, furniture mode reads the tasks folder. Its intensity list and time limit
        // are replaced only by an explicit --power or --time.
        f.dir = dirGiven ? o.dir : std::string(KELVARO_BENCH_DATA_DIR) + "/tasks";
        if (powerGiven)
            f.intensities = { o.power };
        if (timeGiven)
            f.timeSeconds = o.timeSeconds;
        f.seed = o.seed;
        f.threads = threads;
        f.fingerprint = o.fingerprint;
        f.relaxed = o.relaxed;
        return runFurnitureTask(f);
    }
    // Only engine and search remain for the loop below; any other mode name exits with 2.
    if (o.mode != "engine" && o.mode != "search") {
        std::fprintf(stderr, "kelvaro-bench: mode '%s' is not available yet\n", o.mode.c_str());
        return 2;
    }
    const auto best = bench::readBestKnown(o.dir);
    // One context, kept on the heap, serves every instance; loadInstance resets it each time.
    auto ctx = std::make_unique<solver::PackingContext>();
    ClassSums all;
    int failures = 0;
    int differing = 0;
    bool anyFile = false;
    // The single-thread rerun happens only in search mode with a thread count other than 1.
    const bool compare = o.mode == "search" && threads != 1;
    for (int k = o.firstClass; k <= o.lastClass; ++k) {
        const std::string name = "BR" + std::to_string(k);
        std::vector<Instance> instances;
        // An unreadable class file is skipped with a message; the run exits with 2 only if no file
        // at all was read.
        if (!bench::readInstances(o.dir + "/" + name + ".txt", o.first, instances)) {
            std::fprintf(stderr, "kelvaro-bench: cannot read %s/%s.txt\n", o.dir.c_str(), name.c_str());
            continue;
        }
        anyFile = true;
        ClassSums sums;
        for (const Instance& inst : instances) {
            // The optional fingerprint line below is taken from ctx before the single-thread rerun
            // overwrites it, so it shows the threaded plan.
            const Result r = o.mode == "search" ? packSearch(*ctx, inst, o, threads) : packEngine(*ctx, inst, o);
            if (o.fingerprint)
                std::printf("%s\n", fingerprintOf(name, inst.number, *ctx, r.packings).c_str());
            if (compare) {
                // The rerun reuses ctx, so after it the context holds the single-thread plan.
                const Result alone = packSearch(*ctx, inst, o, 1);
                sums.secondsAlone += alone.seconds;
                if (alone.fingerprint != r.fingerprint) {
                    ++sums.differing;
                    std::fprintf(stderr, "%s instance %d differs on one thread:\n  %s\n  %s\n", name.c_str(),
                        inst.number, alone.fingerprint.c_str(), r.fingerprint.c_str());
                }
            }
            for (const auto& v : r.violations)
                std::fprintf(stderr, "%s instance %d: %s\n", name.c_str(), inst.number, v.c_str());
            // Counts instances with any violation, not the violations themselves.
            failures += r.violations.empty() ? 0 : 1;
            ++sums.instances;
            sums.util += r.util;
            sums.seconds += r.seconds;
            sums.packings += r.packings;
            // Best-known values are keyed by class name and instance number. Gap is the best-known
            // volume percent minus util: a best of 900 in a volume of 1000 gives 90 percent, so a
            // util of 87.5 gives a gap of 2.5.
            const auto it = best.find({ name, inst.number });
            if (it != best.end()) {
                const double volume = double(inst.length) * inst.width * inst.height;
                sums.gap += 100.0 * it->second / volume - r.util;
                ++sums.gapCount;
            }
        }
        // Each class is printed on its own, then its sums are added into the totals for all
        // classes.
        printLine(name, sums);
        printSpeedUp(name, sums, threads);
        differing += sums.differing;
        all.secondsAlone += sums.secondsAlone;
        all.differing += sums.differing;
        all.instances += sums.instances;
        all.util += sums.util;
        all.seconds += sums.seconds;
        all.packings += sums.packings;
        all.gap += sums.gap;
        all.gapCount += sums.gapCount;
    }
    printLine("all", all);
    printSpeedUp("all", all, threads);
    // The totals have already been printed (empty ones print nothing) before a missing data set
    // gives 2.
    if (!anyFile)
        return 2;
    // Differing results between thread counts are reported before checker failures; both give exit
    // code 1.
    if (differing > 0) {
        std::fprintf(stderr, "kelvaro-bench: %d results differ between 1 and %d threads\n", differing, threads);
        return 1;
    }
    if (failures > 0) {
        std::fprintf(stderr, "kelvaro-bench: %d plans failed the plan checker\n", failures);
        return 1;
    }
    return 0;
}
