/*
 * Checks and stores the container and box input of one packing context, then derives what a search
 * needs from it: orientation rules, volume sums, group keys, run lengths and effort limits. The
 * constructor calls resetSolverDefaults. setContainer and addBox (or direct field writes) fill the
 * input, and useContainerAsTask or the driver fills scoreTotals. prepareTaskRun then validates
 * everything, records inputStatus and computes the set-up values. The snapshot methods copy the
 * per-box arrays to and from their best* copies, so a search can keep its best candidate and
 * return to it.
 */
#include "solver/PackingContext.h"

#include "solver/Round.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace solver {

namespace {

    // Cap on the orientation combination products and on the range of the random group keys. A
    // product stops growing once it has reached this value.
    constexpr std::int32_t CountCap = 25555;

    // The int16_t range: every size and distance that passes this check is later narrowed to 16
    // bits.
    bool fits16(std::int64_t value) { return value >= -32768 && value <= 32767; }

} // namespace

// A value outside the enum falls through the switch to "Unknown status".
const char* packStatusText(PackStatus status)
{
    switch (status) {
    case PackStatus::Ok:
        return "Ok";
    case PackStatus::NotPrepared:
        return "The packing input has not been prepared";
    case PackStatus::TooManyBoxes:
        return "More than 1000 boxes for one container";
    case PackStatus::BoxSizeNotPositive:
        return "A box has a side of zero or less";
    case PackStatus::ContainerSizeNotPositive:
        return "The container has no usable room: a side or its volume is zero or less after the gaps";
    case PackStatus::SizeOutOfRange:
        return "A size plus its gaps is larger than 32767";
    case PackStatus::AxleSpanNotPositive:
        return "The axle distances leave no span between the axles";
    case PackStatus::TaskVolumeNotPositive:
        return "The task's container volume is zero or less";
    }
    return "Unknown status";
}

PackingContext::PackingContext()
{
    // Room for the largest search capacity (2 x 1000 + 20) and some growth, so that packings don't allocate.
    spaces.reserve(4096);
    // Reserving once here keeps the placed-box list from allocating while boxes are placed.
    m_placedBoxes.reserve(PackArraySize);
    // Every entry of the placed lists starts as padding: a box beyond every bound.
    for (auto* lo : { &m_placed.x1, &m_placed.y1, &m_placed.z1 })
        lo->fill(std::numeric_limits<std::int16_t>::max());
    // A padding entry has its far bounds at the minimum and its lower bounds at the maximum, so it
    // overlaps nothing.
    for (auto* hi : { &m_placed.x2, &m_placed.y2, &m_placed.z2 })
        hi->fill(std::numeric_limits<std::int16_t>::min());
    resetSolverDefaults();
}

// ---------------------------------------------------------------------------------------------------------------
// Input helpers

PackStatus PackingContext::setContainer(const ContainerInput& c)
{
    // All checks run before any field is written, so a rejected container leaves the context
    // unchanged.
    if (c.length <= 0 || c.width <= 0 || c.height <= 0)
        return PackStatus::ContainerSizeNotPositive;
    // Each side gains one box gap and loses a wall gap at both ends. Example: length 1200, boxGap
    // 2, wallGap 5 gives 1200 + 2 - 10 = 1192.
    const std::int64_t shrink = std::int64_t { c.boxGap } - 2 * std::int64_t { c.wallGap };
    // Stored as X, Y, Z, with height on the vertical X axis, length on Y and width on Z.
    const std::int64_t ext[3] = { c.height + shrink, c.length + shrink, c.width + shrink };
    for (std::int64_t e : ext) {
        if (e <= 0)
            return PackStatus::ContainerSizeNotPositive;
        if (!fits16(e))
            return PackStatus::SizeOutOfRange;
    }
    // div truncates towards zero, as in the stored plan's conversion.
    const std::int64_t nose = std::int64_t { c.noseDistance } + c.boxGap / 2 - c.wallGap;
    const std::int64_t tail = std::int64_t { c.tailDistance } + c.boxGap / 2 - c.wallGap;
    if (!fits16(nose) || !fits16(tail))
        return PackStatus::SizeOutOfRange;
    // Entry 0 is written next, so the list must hold at least one entry.
    if (spaces.empty())
        setSpaceLength(1);
    spaces[0].extX = static_cast<std::int16_t>(ext[0]);
    spaces[0].extY = static_cast<std::int16_t>(ext[1]);
    spaces[0].extZ = static_cast<std::int16_t>(ext[2]);
    curWgtCap = c.loadWeight;
    // The volume is taken as given; it is not derived from the sides.
    curVolCap = c.volume;
    curCost = c.cost;
    curNoseWt = c.noseWeight;
    curTailWt = c.tailWeight;
    curNoseDL = static_cast<std::int16_t>(nose);
    curTailDL = static_cast<std::int16_t>(tail);
    // Clamped only to 16 bits here; prepareTaskRun replaces any value outside 0..6 with 3.
    curFillDir = static_cast<std::int16_t>(std::clamp(c.fillDir, -32768, 32767));
    return PackStatus::Ok;
}

PackStatus PackingContext::addBox(const BoxInput& box)
{
    // Capacity is checked before the size checks, so a full context reports TooManyBoxes even for
    // a bad box.
    if (packCount >= PackMaxBoxes)
        return PackStatus::TooManyBoxes;
    if (box.length <= 0 || box.width <= 0 || box.height <= 0)
        return PackStatus::BoxSizeNotPositive;
    // Length goes to DY, width to DZ and height to DX, each grown by the box gap.
    const std::int64_t dy = std::int64_t { box.length } + box.boxGap;
    const std::int64_t dz = std::int64_t { box.width } + box.boxGap;
    const std::int64_t dx = std::int64_t { box.height } + box.boxGap;
    // A negative gap can bring a positive side to zero or below.
    if (dx <= 0 || dy <= 0 || dz <= 0)
        return PackStatus::BoxSizeNotPositive;
    if (!fits16(dx) || !fits16(dy) || !fits16(dz))
        return PackStatus::SizeOutOfRange;
    // Pre-increment puts the first box at index 1 and keeps entry 0 for the walls.
    const int b = ++packCount;
    packBoxNo[b] = static_cast<std::int16_t>(box.boxNo);
    packKind[b] = static_cast<std::int16_t>(box.kind);
    packKindTotal[b] = static_cast<std::int16_t>(box.kindTotal);
    packDX[b] = static_cast<std::int16_t>(dx);
    packDY[b] = static_cast<std::int16_t>(dy);
    packDZ[b] = static_cast<std::int16_t>(dz);
    packWeight[b] = box.weight;
    packVolume[b] = box.volume;
    packCost[b] = box.cost;
    // Each new box starts unplaced.
    packPlaced[b] = 0;
    packTurnOn[b] = box.turnOn;
    packOnSide[b] = box.onSide;
    packOnBack[b] = box.onBack;
    return PackStatus::Ok;
}

void PackingContext::useContainerAsTask()
{
    // Sums in double, then narrows; the weight total is truncated towards zero.
    ScoreTotals t;
    double boxWgt = 0, boxVol = 0, boxCost = 0;
    for (int b = 1; b <= packCount; ++b) {
        boxWgt += packWeight[b];
        boxVol += packVolume[b];
        boxCost += std::abs(packCost[b]);
    }
    t.taskBoxWgt = static_cast<std::int64_t>(boxWgt);
    t.taskBoxVol = static_cast<float>(boxVol);
    t.taskBoxCost = static_cast<float>(boxCost);
    t.taskCapWgt = curWgtCap;
    t.taskCapVol = curVolCap;
    t.taskContCost = std::abs(curCost);
    scoreTotals = t;
}

PackStatus PackingContext::validateInput() const
{
    // Also guards against packCount having been written directly.
    if (packCount < 0 || packCount > PackMaxBoxes)
        return PackStatus::TooManyBoxes;
    // !(x > 0) also rejects a NaN volume.
    if (spaces.empty() || spaces[0].extX <= 0 || spaces[0].extY <= 0 || spaces[0].extZ <= 0 || !(curVolCap > 0))
        return PackStatus::ContainerSizeNotPositive;
    for (int b = 1; b <= packCount; ++b) {
        if (packDX[b] <= 0 || packDY[b] <= 0 || packDZ[b] <= 0)
            return PackStatus::BoxSizeNotPositive;
    }
    // The axle span is checked only when some axle weight is given. The sum is widened so two
    // large limits cannot overflow.
    const bool axleCheck = std::int64_t { curNoseWt } + curTailWt >= 1;
    // Example: extY 1192, nose 300, tail 900 leaves -8, so the status is AxleSpanNotPositive.
    if (axleCheck && spaces[0].extY - curNoseDL - curTailDL <= 0)
        return PackStatus::AxleSpanNotPositive;
    if (!(scoreTotals.taskCapVol > 0))
        return PackStatus::TaskVolumeNotPositive;
    return PackStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and effort

void PackingContext::resetSolverDefaults()
{
    searchSeed = 1;
    searchPower = 3;
    searchStyle = 0;
    longestRun = 1;
    scoreQw = scoreQc = scoreQr = scoreQg = 0;
    searchTimeBudget = 55000.0;
    curFillDir = 1;
    ruleDefltOn = ruleTurnOn = ruleOnBack = ruleOnSide = true;
    stackRule = 0;
    supportFracB = 1.0f;
    supportFrac = 0.25f;
    supportRelax = true;
    qgMode = 0;
    // Drops every box; the arrays below are zeroed as well.
    packCount = 0;
    useLayerRules = useRunOrderings = true;

    packBoxNo.fill(0);
    packVolume.fill(0);
    groupKey.fill(0);
    packOnSide.fill(false);
    allTrue.fill(true);
    for (auto* a : { &packX, &packY, &packZ, &packDX, &packKind, &packDY, &packKindTotal, &packDZ, &packPlaced,
             &packOrder, &origDX, &origDY, &origDZ, &layerKey, &ruleDX, &ruleDY, &ruleDZ })
        a->fill(0);
    packWeight.fill(0);
    packCost.fill(0);
    packTurnOn.fill(true);
    packOnBack.fill(false);

    spaceCap = 0;
    spaces.clear();
    setSpaceLength(1);
    // Zero extents make validateInput fail until setContainer runs.
    spaces[0].extX = spaces[0].extY = spaces[0].extZ = 0;
    spaceCount = 0;

    curVolCap = 0;
    // Large default weight capacity, the same value as ContainerInput's default.
    curWgtCap = 1555555555;
    curNoseWt = curTailWt = 0;
    curNoseDL = curTailDL = 0;
    curCost = 0;

    scoreTotals = ScoreTotals {};
    // Stays NotPrepared until prepareTaskRun runs.
    inputStatus = PackStatus::NotPrepared;
    clearPlaced();
}

PackStatus PackingContext::prepareTaskRun()
{
    // On failure it returns early, leaving the earlier set-up values as they were.
    inputStatus = validateInput();
    if (inputStatus != PackStatus::Ok)
        return inputStatus;

    // Reseeding makes the group keys below repeat for the same seed.
    random.setSeed(searchSeed);
    if (curFillDir < 0 || curFillDir > 6)
        curFillDir = 3;
    contExtX = spaces[0].extX;
    contExtY = spaces[0].extY;
    contExtZ = spaces[0].extZ;
    // A stacking rule turns off both support fractions and the relaxation.
    if (stackRule > 0) {
        supportFrac = 0;
        supportFracB = 0;
        supportRelax = false;
    }

    // With default rules on, the global flags overwrite every box's own flags.
    if (ruleDefltOn) {
        for (int b = 1; b <= packCount; ++b) {
            packTurnOn[b] = ruleTurnOn;
            packOnSide[b] = ruleOnSide;
            packOnBack[b] = ruleOnBack;
        }
    } else {
        // Otherwise each global flag becomes true when at least one box allows that turn.
        ruleTurnOn = ruleOnSide = ruleOnBack = false;
        for (int b = 1; b <= packCount; ++b) {
            ruleTurnOn = ruleTurnOn || packTurnOn[b];
            ruleOnSide = ruleOnSide || packOnSide[b];
            ruleOnBack = ruleOnBack || packOnBack[b];
        }
    }
    anyTurn = ruleTurnOn || ruleOnSide || ruleOnBack;

    // A running single-precision sum: the fit estimate below is taken from exactly this figure.
    sumBoxVolume = 0;
    minBoxVolume = 1e24f;
    minBoxWeight = 1555555555;
    for (int b = 1; b <= packCount; ++b) {
        sumBoxVolume += packVolume[b];
        minBoxVolume = std::min(minBoxVolume, packVolume[b]);
        minBoxWeight = std::min(minBoxWeight, packWeight[b]);
    }

    refSide = chooseRefSide();

    // Any nonzero qgMode turns off run orderings; a magnitude above 1 turns off layer rules too.
    if (std::abs(qgMode) > 0)
        useRunOrderings = false;
    if (std::abs(qgMode) > 1)
        useLayerRules = false;

    // The sizes as given, before any orientation rule changes them.
    for (int b = 1; b <= packCount; ++b) {
        origDX[b] = packDX[b];
        origDY[b] = packDY[b];
        origDZ[b] = packDZ[b];
    }

    groupCount = 0;
    std::int64_t combos = 1, pairCombos = 1, splitCombos = 1;
    // A group is a stretch of adjacent boxes with equal packKind, so boxes of one kind that are
    // apart form separate groups.
    for (int s = 1; s <= packCount;) {
        int e = s;
        while (e < packCount && packKind[e + 1] == packKind[s])
            ++e;
        const std::int64_t len = e - s + 1;
        ++groupCount;
        // The count comes from the group's first box only.
        const std::int64_t a = allowedOrientations(s);
        if (a > 1) {
            if (combos < CountCap)
                combos *= a;
            // Example: a = 3, len = 4 gives (3*2*3)/2 + 3 = 12.
            if (splitCombos < CountCap)
                splitCombos *= (a * (a - 1) * (len - 1)) / 2 + a;
            if (pairCombos < CountCap) {
                if (len == 1)
                    pairCombos *= a;
                else if (len % 2 == 0)
                    pairCombos = (pairCombos * a * (a + 1)) / 2;
                else
                    pairCombos *= a * a;
            }
        }
        // Example: 1000 boxes give 1555555555 / 5000000 = 311. The loop never runs when packCount
        // is 0, so this never divides by zero.
        const std::uint32_t limit = std::min<std::uint32_t>(CountCap,
            1555555555u / (5u * static_cast<std::uint32_t>(packCount) * static_cast<std::uint32_t>(packCount)));
        const auto key = static_cast<std::int32_t>(random.next(limit));
        // Every box of the group shares one key.
        for (int b = s; b <= e; ++b)
            groupKey[b] = key;
        s = e + 1;
    }
    // Example: one group with 3 orientations gives 2; a value of 0 means no choice.
    orientCombos = static_cast<std::int32_t>(combos - 1);
    orientSplitCombos = static_cast<std::int32_t>(splitCombos - 1);
    orientPairCombos = static_cast<std::int32_t>(pairCombos);

    for (int i = 1; i <= packCount; ++i)
        packOrder[i] = static_cast<std::int16_t>(i);
    recountRuns();

    // Estimates how many boxes fit. Example: 100 boxes, volume cap 30, box volume 60 gives 42.5,
    // which is then clamped to 1..packCount.
    float fitting = static_cast<float>(0.85 * packCount * curVolCap / (0.00001 + sumBoxVolume));
    if (fitting < 1)
        fitting = 1;
    if (fitting > packCount)
        fitting = packCount;
    std::int64_t c = roundEven(fitting);

    // Style 1 when every group is a single box, 2 for more than five groups, else 3.
    searchStyle = groupCount > 5 ? 2 : 3;
    if (groupCount == packCount)
        searchStyle = 1;
    styleThreshold = searchStyle == 1 ? 0.5f : (searchStyle == 2 ? 0.4f : 0.2f);

    swapOdds = 4;
    searchPower = std::min<std::int32_t>(searchPower, 50);
    // Trial 0 is included only when the search power is above 9.
    firstTrial = searchPower > 9 ? 0 : 1;
    lastTrial = 2;

    c = std::clamp<std::int64_t>(c, 1, 43);

    // Example: c = 1 and power 3 give (8 - log2 3) * 3 ≈ 19.25 before rounding.
    std::int64_t s = roundEven((8.0 - std::log2(3.0 * static_cast<double>(c))) * searchPower);
    if (s < 0)
        s = 0;
    std::int64_t t = s / 2;
    // Example: s = 19 gives t = 9 and p = 200; the steps below trade s against t while keeping
    // their product near p.
    const std::int64_t p = (s + 1) * (t + 1);
    effortProduct = static_cast<std::int32_t>(p);
    if (s > 1200)
        t = p / 1201 - 1;
    if (t > 601) {
        s = p / 602 - 1;
        t = 601;
    }
    // Example: s = 19, t = 9, orientSplitCombos = 4 gives a limit of 4 and s = 200 / 5 - 1 = 39.
    if (t > orientSplitCombos) {
        orientRuleLimit = orientSplitCombos;
        s = ((s + 1) * (t + 1)) / (std::int64_t { orientSplitCombos } + 1) - 1;
    } else {
        orientRuleLimit = static_cast<std::int32_t>(t);
    }
    s = std::min<std::int64_t>(s, 1200);
    fullEffort = static_cast<std::int32_t>(s);
    halfEffort = static_cast<std::int32_t>(t);
    // Example: s = 39 and limit 4 give 40 * 10 * 5 / 40 = 50.
    perturbBudget = static_cast<std::int32_t>(((s + 1) * 10 * (std::int64_t { orientRuleLimit } + 1)) / 40);
    return inputStatus;
}

// ---------------------------------------------------------------------------------------------------------------
// Run bookkeeping

void PackingContext::recountRuns()
{
    // Stays 1 when there are no boxes.
    longestRun = 1;
    for (int i = 1; i <= packCount;) {
        const int first = packOrder[i];
        int j = i + 1;
        while (j <= packCount) {
            const int b = packOrder[j];
            // DX is not compared, so boxes that differ only in height share a run.
            if (packKind[b] != packKind[first] || packDY[b] != packDY[first] || packDZ[b] != packDZ[first]
                || layerKey[b] != layerKey[first])
                break;
            ++j;
        }
        const int len = j - i;
        for (int k = i; k < j; ++k)
            packKindTotal[packOrder[k]] = static_cast<std::int16_t>(len);
        longestRun = std::max(longestRun, len);
        i = j;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Snapshots

void PackingContext::saveBestPacking()
{
    bestDY = packDY;
    bestDZ = packDZ;
    bestDX = packDX;
    bestY = packY;
    bestZ = packZ;
    bestX = packX;
    bestPlaced = packPlaced;
    bestTotals = packTotals;
    // The current score becomes the best score.
    packTotals.bestScore = packTotals.currentScore;
}

void PackingContext::restoreBestPacking()
{
    packDY = bestDY;
    packDZ = bestDZ;
    packDX = bestDX;
    packY = bestY;
    packZ = bestZ;
    packX = bestX;
    packPlaced = bestPlaced;
    // bestTotals carries the bestScore it had when saved, so the current best is kept across the
    // copy and becomes the current score too.
    const float best = packTotals.bestScore;
    packTotals = bestTotals;
    packTotals.bestScore = best;
    packTotals.currentScore = best;
}

void PackingContext::saveBestInput()
{
    bestRuleDZ = ruleDZ;
    bestOrder = packOrder;
    bestRuleDY = ruleDY;
    bestRuleDX = ruleDX;
    bestFillAxis = fillAxis;
    bestTrial = orientTrial;
}

void PackingContext::restoreBestInput()
{
    // The packing sizes go back to the candidate's rule sizes, not to the last packing's.
    packDY = bestRuleDY;
    packDX = bestRuleDX;
    packDZ = bestRuleDZ;
    ruleDZ = bestRuleDZ;
    packOrder = bestOrder;
    fillAxis = bestFillAxis;
    orientTrial = bestTrial;
    ruleDY = bestRuleDY;
    ruleDX = bestRuleDX;
}

// ---------------------------------------------------------------------------------------------------------------
// Utilities

double clockMs()
{
    using namespace std::chrono;
    // Wall-clock time in milliseconds with microsecond resolution; system_clock can jump when the
    // clock is set.
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

std::int16_t maxOfTwo(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

std::int16_t minOfTwo(std::int16_t a, std::int16_t b) { return a < b ? a : b; }

// Computes a^b as exp(b ln a); a = 0 gives 0 for any b.
float powerOf(double a, double b) { return a == 0 ? 0.0f : static_cast<float>(std::exp(b * std::log(a))); }

std::int16_t cappedFactorial(int n)
{
    // 0 returns 0, while 1..7 return their factorials, the largest being 5040.
    if (n == 0)
        return 0;
    if (n < 0 || n > 7)
        return 12777;
    int f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return static_cast<std::int16_t>(f);
}

} // namespace solver
