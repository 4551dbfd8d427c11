#include "solver/PackingContext.h"

#include "solver/DirectionFan.h"
#include "solver/Round.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace solver {

namespace {

    constexpr double Eps = 1e-5;
    constexpr double CapacityTolerance = 1.001;
    constexpr double DensityExp = 0.0001;
    constexpr double SwitchedOff = 25555.0;

    // For every 16-bit v: v > bound exactly when v > value, and v < bound exactly when v < value.
    int aboveBound(double value)
    {
        if (!(value < 32768.0))
            return 32768; // also for no number at all: nothing is above it
        if (value < -32769.0)
            return -32769;
        return static_cast<int>(std::floor(value));
    }
    int belowBound(double value)
    {
        if (!(value > -32769.0))
            return -32769; // also for no number at all: nothing is below it
        if (value > 32768.0)
            return 32768;
        return static_cast<int>(std::ceil(value));
    }

} // namespace

void PackingContext::findBestSpace()
{
    const int b = curBox;
    const int dX = packDX[b], dY = packDY[b], dZ = packDZ[b];
    const double w = packWeight[b];
    const double len = spaces[0].extY;

    const bool axleCheck = std::int64_t { curNoseWt } + curTailWt >= 1;
    const double span = len - curNoseDL - curTailDL;
    const double moment = static_cast<double>(packTotals.placedWeight) * loadCentreY;
    const double weightWith = packTotals.placedWeight + w;
    const double tailArm = (len - curTailDL) * weightWith;
    const double noseArm = curNoseDL * weightWith;
    const double tailLimit = curTailWt * span;
    const double totalLimit = (static_cast<double>(curNoseWt) + curTailWt) * span;
    const double noseLimit = curNoseWt * span;

    const double f = supportFrac;
    const bool overhangTest = supportFrac < 1.0f;
    const bool stackTest = supportFracB < 1.0f;
    const double fracB = supportFracB;
    // The ends of one support rectangle do not show where the centre of a base lies: the rectangle may span
    // the open corner of an L-shaped support, or a gap. Under the strict rule the carried parts are looked at.
    const bool centreTest = overhangTest && !supportRelax;
    // The support tests compare 16-bit offsets with products in floating point; each product is turned
    // once into the whole number that gives the same answer for every 16-bit value.
    const int startMostY = overhangTest ? aboveBound(f * dY) : 0;
    const int endLeastY = overhangTest ? belowBound((1 - f) * dY) : 0;
    const int startMostZ = overhangTest ? aboveBound(f * dZ) : 0;
    const int endLeastZ = overhangTest ? belowBound((1 - f) * dZ) : 0;
    // Stacking, with each axis's tolerance, or with the tolerance switched off for that axis.
    struct StackBounds {
        int startLeast, endMost;
    };
    const auto stackBounds = [&](double g, int d) {
        return StackBounds { belowBound(-g * d), aboveBound((1 + g) * d) };
    };
    const StackBounds stackY = stackBounds(fracB, dY), stackZ = stackBounds(fracB, dZ);
    const StackBounds looseY = stackBounds(SwitchedOff, dY), looseZ = stackBounds(SwitchedOff, dZ);

    for (int i = 1; i <= spaceCount; ++i) {
        FreeSpace& s = spaces[i];
        if (s.extX >= dX || s.extY >= dY || s.extZ >= dZ)
            continue;
        const int x1 = s.x, y1 = s.y, z1 = s.z;
        if (x1 != 0) {
            if (overhangTest) {
                if (!supportRelax && s.supStartY > startMostY)
                    continue;
                if (s.supEndY < endLeastY)
                    continue;
                if (!supportRelax && s.supStartZ > startMostZ)
                    continue;
                if (s.supEndZ < endLeastZ)
                    continue;
            }
            if (stackTest) {
                const StackBounds* gY = &stackY;
                const StackBounds* gZ = &stackZ;
                if (stackRule == 2) {
                    if (s.supEndY - s.supStartY >= s.supEndZ - s.supStartZ)
                        gZ = &looseZ;
                    else
                        gY = &looseY;
                }
                if (s.supStartY < gY->startLeast || s.supEndY > gY->endMost || s.supStartZ < gZ->startLeast
                    || s.supEndZ > gZ->endMost)
                    continue;
            }
        }
        const int x2 = x1 + dX, y2 = y1 + dY, z2 = z1 + dZ;
        if (axleCheck) {
            const double momentWith = static_cast<float>((y1 + y2) * (w * 0.5) + moment);
            // A failing tail or total test ends the scan: no later corner is tried.
            if (momentWith - noseArm > tailLimit)
                return;
            if (tailArm - noseArm > totalLimit)
                return;
            const int yMax = std::max<int>(y2, loadMaxY);
            if (tailArm - momentWith > (len - yMax) * weightWith + noseLimit)
                continue;
        }
        if (y1 < 0 || z1 < 0 || x1 < 0 || y2 > contExtY || z2 > contExtZ || x2 > contExtX)
            continue;
        if (overlapsPlaced(x1, y1, z1, x2, y2, z2, s.blocker))
            continue;
        if (x1 != 0 && centreTest) {
            if (!centreOverSupport(x1, y1, z1, y2, z2))
                continue;
        } else if (x1 != 0) {
            // Merging coinciding corners keeps the smaller reach on each axis, which can come from two
            // different carriers; with a relaxed support start nothing else then proves that the box
            // touches anything. A box above the floor must rest on the top of at least one placed box.
            const PlacedLists& q = m_placed;
            bool carried = false;
            for (int p = static_cast<int>(m_placedBoxes.size()) - 1; p >= 0; --p) {
                if (q.x2[p] == x1 && q.y1[p] < y2 && q.y2[p] > y1 && q.z1[p] < z2 && q.z2[p] > z1) {
                    carried = true;
                    break;
                }
            }
            if (!carried)
                continue;
        }
        const std::int32_t key = x2 * keyWX + y2 * keyWY + z2 * keyWZ;
        if (key < bestKey) {
            bestKey = key;
            chosenSpace = static_cast<std::int16_t>(i);
            chosenDX = static_cast<std::int16_t>(dX);
            chosenDY = static_cast<std::int16_t>(dY);
            chosenDZ = static_cast<std::int16_t>(dZ);
        }
        return;
    }
}

bool PackingContext::orientChanged(int b) const { return packDX[b] != ruleDX[b] || packDY[b] != ruleDY[b]; }

bool PackingContext::overlapsPlaced(int x1, int y1, int z1, int x2, int y2, int z2, std::int16_t& hint) const
{
    // The bounds fit 16 bits: the box lies inside the container. Which box overlaps does not matter: the
    // one that overlapped here last time is tried first, since the boxes tried at a corner are much alike;
    // then whole blocks are compared at once (the compiler turns a block into vector compares), the most
    // recent boxes first.
    const auto lx = static_cast<std::int16_t>(x1), ly = static_cast<std::int16_t>(y1),
               lz = static_cast<std::int16_t>(z1), hx = static_cast<std::int16_t>(x2),
               hy = static_cast<std::int16_t>(y2), hz = static_cast<std::int16_t>(z2);
    const PlacedLists& q = m_placed;
    const int count = static_cast<int>(m_placedBoxes.size());
    if (hint >= 0 && hint < count) {
        const int h = hint;
        if (q.y1[h] < hy && q.z1[h] < hz && q.x1[h] < hx && q.y2[h] > ly && q.z2[h] > lz && q.x2[h] > lx)
            return true;
    }
    for (int at = (count - 1) / ScanBlock * ScanBlock; count > 0 && at >= 0; at -= ScanBlock) {
        const std::int16_t *qx1 = q.x1.data() + at, *qy1 = q.y1.data() + at, *qz1 = q.z1.data() + at;
        const std::int16_t *qx2 = q.x2.data() + at, *qy2 = q.y2.data() + at, *qz2 = q.z2.data() + at;
        std::uint8_t hits[ScanBlock];
        for (int l = 0; l < ScanBlock; ++l)
            hits[l] = (qy1[l] < hy) & (qz1[l] < hz) & (qx1[l] < hx) & (qy2[l] > ly) & (qz2[l] > lz) & (qx2[l] > lx);
        std::uint64_t low, high;
        std::memcpy(&low, hits, sizeof low);
        std::memcpy(&high, hits + 8, sizeof high);
        if ((low | high) != 0) {
            hint = static_cast<std::int16_t>(
                at + (low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8));
            return true;
        }
    }
    return false;
}

bool PackingContext::centreOverSupport(int x1, int y1, int z1, int y2, int z2) const
{
    // In doubled units, so that the centre of an odd size stays whole.
    const std::int64_t cy = y1 + y2, cz = z1 + z2;
    const auto lx = static_cast<std::int16_t>(x1), ly = static_cast<std::int16_t>(y1),
               lz = static_cast<std::int16_t>(z1), hy = static_cast<std::int16_t>(y2),
               hz = static_cast<std::int16_t>(z2);
    // A top reaches over the centre when it starts at or before the centre rounded down and ends at or after
    // it rounded up; such a top always carries part of the base.
    const auto centreDownY = static_cast<std::int16_t>(cy / 2), centreUpY = static_cast<std::int16_t>((cy + 1) / 2);
    const auto centreDownZ = static_cast<std::int16_t>(cz / 2), centreUpZ = static_cast<std::int16_t>((cz + 1) / 2);
    const PlacedLists& q = m_placed;
    const int count = static_cast<int>(m_placedBoxes.size());
    DirectionFan fan;
    // The most recent boxes first: a box whose top reaches over the centre is mostly among them, and it
    // settles the test. The padding lies below every top above the floor.
    for (int at = (count - 1) / ScanBlock * ScanBlock; count > 0 && at >= 0; at -= ScanBlock) {
        BlockFlags carries, overCentre;
        for (int l = 0; l < ScanBlock; ++l) {
            const int p = at + l;
            const std::uint8_t level = q.x2[p] == lx;
            carries[l] = level & (q.y1[p] < hy) & (q.y2[p] > ly) & (q.z1[p] < hz) & (q.z2[p] > lz);
            overCentre[l] = level & (q.y1[p] <= centreDownY) & (q.y2[p] >= centreUpY) & (q.z1[p] <= centreDownZ)
                & (q.z2[p] >= centreUpZ);
        }
        if (firstLane(overCentre) >= 0)
            return true;
        forEachLane(laneMask(carries), at, [&](int p) {
            // The corners of the part of the base this top carries.
            const std::int64_t py1 = 2 * std::max<int>(y1, q.y1[p]), py2 = 2 * std::min<int>(y2, q.y2[p]);
            const std::int64_t pz1 = 2 * std::max<int>(z1, q.z1[p]), pz2 = 2 * std::min<int>(z2, q.z2[p]);
            for (const std::int64_t py : { py1, py2 })
                for (const std::int64_t pz : { pz1, pz2 })
                    fan.add(py - cy, pz - cz);
        });
        if (fan.surrounded())
            return true;
    }
    return false;
}

void PackingContext::clearPlaced()
{
    // Padding boxes lie beyond every bound: they overlap and carry nothing.
    const int used = (static_cast<int>(m_placedBoxes.size()) + ScanBlock - 1) / ScanBlock * ScanBlock;
    const int filled = std::max(used, ScanBlock);
    std::fill_n(m_placed.x1.begin(), filled, std::numeric_limits<std::int16_t>::max());
    std::fill_n(m_placed.y1.begin(), filled, std::numeric_limits<std::int16_t>::max());
    std::fill_n(m_placed.z1.begin(), filled, std::numeric_limits<std::int16_t>::max());
    std::fill_n(m_placed.x2.begin(), filled, std::numeric_limits<std::int16_t>::min());
    std::fill_n(m_placed.y2.begin(), filled, std::numeric_limits<std::int16_t>::min());
    std::fill_n(m_placed.z2.begin(), filled, std::numeric_limits<std::int16_t>::min());
    m_placedBoxes.clear();
}

void PackingContext::appendPlaced(int b)
{
    const int n = static_cast<int>(m_placedBoxes.size());
    m_placedBoxes.push_back(static_cast<std::int16_t>(b));
    const Bounds e = { { packX[b], packY[b], packZ[b] },
        { static_cast<std::int16_t>(packX[b] + packDX[b]), static_cast<std::int16_t>(packY[b] + packDY[b]),
            static_cast<std::int16_t>(packZ[b] + packDZ[b]) } };
    m_bounds[b] = e;
    m_placed.x1[n] = e.lo[0], m_placed.y1[n] = e.lo[1], m_placed.z1[n] = e.lo[2];
    m_placed.x2[n] = e.hi[0], m_placed.y2[n] = e.hi[1], m_placed.z2[n] = e.hi[2];
    for (int axis = 0; axis < 3; ++axis) {
        // After the boxes whose far face lies as far or farther.
        FarFaceOrder& order = m_byFarFace[axis];
        const std::int16_t far = e.hi[axis];
        const int at = static_cast<int>(
            std::partition_point(order.hi[axis].begin(), order.hi[axis].begin() + n, [far](int v) { return v >= far; })
            - order.hi[axis].begin());
        const auto insert = [&](std::array<std::int16_t, ScratchSize>& list, std::int16_t value) {
            std::copy_backward(list.begin() + at, list.begin() + n, list.begin() + n + 1);
            list[at] = value;
        };
        insert(order.box, static_cast<std::int16_t>(b));
        for (int a = 0; a < 3; ++a) {
            insert(order.lo[a], e.lo[a]);
            insert(order.hi[a], e.hi[a]);
        }
    }
}

// Boxes taken out of a packing must take their corners with them, or later boxes could stand on boxes
// that are gone: the list is rebuilt from the boxes that remain, in their sequence order, as if the
// removed ones had never been placed. The load extents follow the remaining boxes for the same reason.
void PackingContext::rebuildAfterRemoval()
{
    const std::int16_t savedPos = curPos;
    const std::int16_t savedBox = curBox;
    clearPlaced();
    resetSpaceRange(0, spaceCap);
    spaceCount = 1;
    loadMaxX = loadMaxY = loadMaxZ = 0;
    usedFrac = 0;
    density = 1.0f;
    bool any = false;
    for (int p = 1; p < savedPos; ++p) {
        const int b = packOrder[p];
        if (b <= 0 || packPlaced[b] < 1)
            continue;
        curPos = static_cast<std::int16_t>(p);
        curBox = static_cast<std::int16_t>(b);
        appendPlaced(b);
        trimCoveredSpaces();
        firstNewSpace = spaceCount + 1;
        addCornerPoints(Face::Top);
        addCornerPoints(Face::FarY);
        addCornerPoints(Face::FarZ);
        pruneFreeSpaces();
        loadMaxX = std::max<std::int16_t>(loadMaxX, static_cast<std::int16_t>(packX[b] + packDX[b]));
        loadMaxY = std::max<std::int16_t>(loadMaxY, static_cast<std::int16_t>(packY[b] + packDY[b]));
        loadMaxZ = std::max<std::int16_t>(loadMaxZ, static_cast<std::int16_t>(packZ[b] + packDZ[b]));
        any = true;
    }
    curPos = savedPos;
    curBox = savedBox;
    if (any) {
        // The same measures as after a placement.
        updateFillMeasures();
    }
}

void PackingContext::updateExtents()
{
    const int b = curBox;
    loadMaxX = std::max<std::int16_t>(loadMaxX, static_cast<std::int16_t>(packX[b] + packDX[b]));
    loadMaxY = std::max<std::int16_t>(loadMaxY, static_cast<std::int16_t>(packY[b] + packDY[b]));
    loadMaxZ = std::max<std::int16_t>(loadMaxZ, static_cast<std::int16_t>(packZ[b] + packDZ[b]));
    updateFillMeasures();
}

// Used length along the fill axis as a fraction of the container's, and the volume fill over it.
void PackingContext::updateFillMeasures()
{
    const int axis = (curFillDir == 0 || curFillDir == 6) ? fillAxis : curFillDir;
    if (axis == 2)
        usedFrac = static_cast<float>(static_cast<double>(loadMaxZ) / spaces[0].extZ);
    else if (axis >= 3 && axis <= 5)
        usedFrac = static_cast<float>(static_cast<double>(loadMaxX) / spaces[0].extX);
    else
        usedFrac = static_cast<float>(static_cast<double>(loadMaxY) / spaces[0].extY);
    density = static_cast<float>(packTotals.placedVolume / static_cast<double>(curVolCap) / (Eps + usedFrac));
}

void PackingContext::axleLoads()
{
    const double span = static_cast<double>(spaces[0].extY) - curNoseDL - curTailDL;
    if (span <= 0) {
        // No lever between the axles (only possible without axle limits, which refuse such input):
        // the whole load is reported on the nose axle rather than dividing by zero.
        packTotals.placedTailLoad = 0;
        packTotals.placedNoseLoad = packTotals.placedWeight;
        return;
    }
    packTotals.placedTailLoad = static_cast<std::int64_t>(
        roundEven((static_cast<double>(loadCentreY) - curNoseDL) * packTotals.placedWeight / span));
    packTotals.placedNoseLoad = packTotals.placedWeight - packTotals.placedTailLoad;
}

void PackingContext::noseAxleShift()
{
    if (packTotals.placedWeight < 1 || packTotals.placedNoseLoad <= curNoseWt)
        return;
    const double len = spaces[0].extY;
    std::int64_t shift = roundEven((len - curNoseDL - curTailDL) / packTotals.placedWeight
        * (static_cast<double>(packTotals.placedNoseLoad) - curNoseWt));
    if (shift + loadMaxY > len)
        shift = static_cast<std::int64_t>(len) - loadMaxY;
    for (int b = 1; b <= packCount; ++b) {
        if (packPlaced[b] == 1)
            packY[b] = static_cast<std::int16_t>(packY[b] + shift);
    }
    loadCentreY = static_cast<float>(loadCentreY + static_cast<double>(shift));
    axleLoads();
}

int PackingContext::countSplitKinds() const
{
    int split = 0;
    for (int s = 1; s <= packCount;) {
        bool anyPlaced = false, anyLeft = false;
        int e = s;
        while (e <= packCount && packKind[e] == packKind[s]) {
            if (packPlaced[e] > 0)
                anyPlaced = true;
            else
                anyLeft = true;
            ++e;
        }
        if (anyPlaced && anyLeft)
            ++split;
        s = e;
    }
    return split;
}

void PackingContext::scoreLoading()
{
    const PackTotals& t = packTotals;
    const ScoreTotals& task = scoreTotals;
    // Every step in double: single precision here moves the last bits of the score, enough to turn a near
    // tie between candidates. Only the two cost terms and the result are rounded to single.
    const double qw = scoreQw, qc = scoreQc, qr = scoreQr, qg = scoreQg;
    const double volCap = curVolCap;
    const double wr = t.placedWeight / (Eps + curWgtCap);
    const double vr = t.placedVolume / (Eps + volCap);
    const double fill = (1 - qw) * vr + qw * wr;
    const float boxCost = static_cast<float>((t.placedCost / (Eps + task.taskBoxCost))
        * (task.taskBoxWgt / (Eps + curWgtCap) + double(task.taskBoxVol) / volCap));
    const float contCost = static_cast<float>(2.0
        / ((curCost / (Eps + task.taskContCost))
                / (Eps + t.placedWeight / (Eps + task.taskCapWgt) + double(t.placedVolume) / task.taskCapVol)
            + 1.0));
    const double cost = 0.5 * contCost + 0.5 * boxCost;
    double s = (1 - qc) * fill + qc * cost;
    s = (1 - qr) * s + qr * (packCount > 0 ? static_cast<double>(t.placedBoxes) / packCount : 0.0);
    s = s / (0.2 * qg * countSplitKinds() + 1);
    packTotals.currentScore = static_cast<float>(s * powerOf(density, DensityExp));
}

void PackingContext::packSequence()
{
    if (inputStatus != PackStatus::Ok) {
        packTotals = PackTotals { 0, 0, 0, 0, 0, 0, 0, packTotals.bestScore };
        return;
    }
    if (spaceCap < 1)
        sizeSpaceList();

    std::fill(packPlaced.begin(), packPlaced.begin() + packCount + 1, std::int16_t { 0 });
    packPlaced[0] = 1;
    packX.fill(0);
    packY.fill(0);
    packZ.fill(0);
    resetSpaceRange(0, spaceCap);
    spaceCount = 1;
    keyWX = keyWY = keyWZ = 1;
    if (fillAxis == 1)
        keyWY = 10;
    else if (fillAxis == 2)
        keyWZ = 10;
    else if (fillAxis == 3 || fillAxis == 4)
        keyWX = 10;
    curPos = 0;
    packTotals.placedVolume = 0;
    packTotals.placedWeight = 0;
    packTotals.placedBoxes = 0;
    packTotals.placedCost = 0;
    packTotals.placedNoseLoad = 0;
    packTotals.placedTailLoad = 0;
    loadMaxX = loadMaxY = loadMaxZ = 0;
    usedFrac = 0;
    density = 1.0f;
    loadCentreY = 0;
    lastFailedBox = 0;
    clearPlaced();

    const double weightLimit = CapacityTolerance * curWgtCap;
    const double volumeLimit = CapacityTolerance * curVolCap;

    while (packCount > 0) {
        ++curPos;
        const int b = curBox = packOrder[curPos];
        bool skip = packPlaced[b] >= 1 || static_cast<double>(packTotals.placedWeight) + packWeight[b] > weightLimit
            || static_cast<double>(packTotals.placedVolume) + packVolume[b] > volumeLimit;
        // A box like the last one that found no space would find none either, as long as nothing was
        // placed since: alike means the same three sides, the same permissions and, when only the rule's
        // orientation was tried, the same orientation.
        if (!skip && lastFailedBox > 0) {
            const int f = lastFailedBox;
            skip = origDX[b] == origDX[f] && origDY[b] == origDY[f] && origDZ[b] == origDZ[f]
                && packTurnOn[b] == packTurnOn[f] && packOnSide[b] == packOnSide[f] && packOnBack[b] == packOnBack[f]
                && (m_failedAllOrientations
                    || (packDX[b] == m_failedDX && packDY[b] == m_failedDY && packDZ[b] == m_failedDZ));
        }
        if (!skip) {
            const std::int16_t ruleOrientX = packDX[b], ruleOrientY = packDY[b], ruleOrientZ = packDZ[b];
            bestKey = NoPlaceKey;
            chosenDX = chosenDY = chosenDZ = 0;
            findBestSpace();
            const bool tryOthers = anyTurn
                && ((orientTrial > 0 && bestKey == NoPlaceKey) || (orientTrial > 1 && usedFrac > styleThreshold));
            if (tryOthers) {
                const int a = origDX[b], bb = origDY[b], c = origDZ[b];
                const bool allDiffer = a != bb && bb != c && a != c;
                setOrientABC(b);
                if (orientChanged(b))
                    findBestSpace();
                if (packTurnOn[b] && bb != c) {
                    setOrientACB(b);
                    if (orientChanged(b))
                        findBestSpace();
                }
                if (packOnSide[b] && a != c) {
                    setOrientCBA(b);
                    if (orientChanged(b))
                        findBestSpace();
                }
                if (packOnBack[b] && a != bb) {
                    setOrientBAC(b);
                    if (orientChanged(b))
                        findBestSpace();
                }
                if (packOnSide[b] && packTurnOn[b] && a != bb && (allDiffer || (bb == c && !packOnBack[b]))) {
                    setOrientCAB(b);
                    if (orientChanged(b))
                        findBestSpace();
                }
                if (packOnBack[b] && packTurnOn[b] && a != c && (allDiffer || (bb == c && !packOnSide[b]))) {
                    setOrientBCA(b);
                    if (orientChanged(b))
                        findBestSpace();
                }
            }

            if (bestKey == NoPlaceKey) {
                lastFailedBox = static_cast<std::int16_t>(b);
                m_failedDX = ruleOrientX;
                m_failedDY = ruleOrientY;
                m_failedDZ = ruleOrientZ;
                m_failedAllOrientations = tryOthers && orientTrial > 0;
                if (qgMode != 0) {
                    int p = curPos - 1;
                    while (p > 0) {
                        const int c = packOrder[p];
                        if (packKind[c] != packKind[b] && packPlaced[c] >= 1)
                            break;
                        --p;
                    }
                    if (p > 0 || std::abs(qgMode) >= 3) {
                        bool removed = false;
                        for (int q = curPos - 1; q > 0 && packKind[packOrder[q]] == packKind[b]; --q) {
                            const int c = packOrder[q];
                            if (packPlaced[c] < 1)
                                continue; // never placed: nothing to take out of the totals
                            const double wc = packWeight[c];
                            loadCentreY = static_cast<float>((static_cast<double>(packTotals.placedWeight) * loadCentreY
                                                                 - wc * (packY[c] + packDY[c] * 0.5))
                                / (Eps + std::abs(static_cast<double>(packTotals.placedWeight) - wc)));
                            packPlaced[c] = 0;
                            packDX[c] = packDY[c] = packDZ[c] = 0;
                            packX[c] = packY[c] = packZ[c] = 0;
                            packTotals.placedVolume = static_cast<float>(packTotals.placedVolume - packVolume[c]);
                            packTotals.placedWeight -= packWeight[c];
                            packTotals.placedCost = static_cast<float>(packTotals.placedCost - packCost[c]);
                            packTotals.placedBoxes -= 1;
                            removed = true;
                        }
                        if (qgMode < 0) {
                            curPos = packCount;
                        } else {
                            while (curPos < packCount && packKind[packOrder[curPos + 1]] == packKind[b])
                                ++curPos;
                        }
                        if (removed) {
                            // Also when the packing ends here: the final slide needs the true extents.
                            rebuildAfterRemoval();
                            // The state the memory described has changed.
                            lastFailedBox = 0;
                        }
                    }
                }
            } else {
                lastFailedBox = 0;
                packDX[b] = chosenDX;
                packDY[b] = chosenDY;
                packDZ[b] = chosenDZ;
                const int s = chosenSpace;
                packX[b] = spaces[s].x;
                packY[b] = spaces[s].y;
                packZ[b] = spaces[s].z;
                packPlaced[b] = 1;
                const double w = packWeight[b];
                packTotals.placedBoxes += 1;
                packTotals.placedCost = static_cast<float>(packTotals.placedCost + packCost[b]);
                packTotals.placedWeight += packWeight[b];
                packTotals.placedVolume = static_cast<float>(packTotals.placedVolume + packVolume[b]);
                loadCentreY = static_cast<float>(
                    ((packTotals.placedWeight - w) * loadCentreY + w * (packY[b] + packDY[b] * 0.5))
                    / (Eps + packTotals.placedWeight));
                updateExtents();
                appendPlaced(b);
                if (curPos < packCount) {
                    shiftSpacesDown(s + 1, spaceCount + 1);
                    --spaceCount;
                    trimCoveredSpaces();
                    firstNewSpace = spaceCount + 1;
                    addCornerPoints(Face::Top);
                    addCornerPoints(Face::FarY);
                    addCornerPoints(Face::FarZ);
                    pruneFreeSpaces();
                }
            }
        }
        if (curPos >= packCount)
            break;
        if (static_cast<double>(packTotals.placedWeight) + minBoxWeight > weightLimit
            || static_cast<double>(packTotals.placedVolume) + minBoxVolume > volumeLimit)
            break;
    }

    axleLoads();
    if (std::int64_t { curNoseWt } + curTailWt > 0)
        noseAxleShift();
}

} // namespace solver
