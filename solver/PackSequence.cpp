#include "solver/PackingContext.h"

#include "solver/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace solver {

namespace {

    constexpr double Eps = 1e-5;
    constexpr double CapacityTolerance = 1.001;
    constexpr double DensityExp = 0.0001;
    constexpr double SwitchedOff = 25555.0;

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

    const PlacedBox* placed = m_placedExtents.data();
    const int placedCount = static_cast<int>(m_placedExtents.size());

    for (int i = 1; i <= spaceCount; ++i) {
        const FreeSpace& s = spaces[i];
        if (s.extX >= dX || s.extY >= dY || s.extZ >= dZ)
            continue;
        const int x1 = s.x, y1 = s.y, z1 = s.z;
        if (x1 != 0) {
            if (overhangTest) {
                if (!supportRelax && s.supStartY > f * dY)
                    continue;
                if (s.supEndY < (1 - f) * dY)
                    continue;
                if (!supportRelax && s.supStartZ > f * dZ)
                    continue;
                if (s.supEndZ < (1 - f) * dZ)
                    continue;
            }
            if (stackTest) {
                double gY = fracB, gZ = fracB;
                if (stackRule == 2) {
                    if (s.supEndY - s.supStartY >= s.supEndZ - s.supStartZ)
                        gZ = SwitchedOff;
                    else
                        gY = SwitchedOff;
                }
                if (s.supStartY < -gY * dY || s.supEndY > (1 + gY) * dY || s.supStartZ < -gZ * dZ
                    || s.supEndZ > (1 + gZ) * dZ)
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
        bool hit = false;
        for (int p = placedCount - 1; p >= 0; --p) {
            const PlacedBox& q = placed[p];
            if (q.y1 < y2 && q.z1 < z2 && q.x1 < x2 && q.y2 > y1 && q.z2 > z1 && q.x2 > x1) {
                hit = true;
                break;
            }
        }
        if (hit)
            continue;
        // Merging coinciding corners keeps the smaller reach on each axis, which can come from two
        // different carriers; with a relaxed support start nothing else then proves that the box
        // touches anything. A box above the floor must rest on the top of at least one placed box.
        if (x1 != 0) {
            bool carried = false;
            for (int p = placedCount - 1; p >= 0; --p) {
                const PlacedBox& q = placed[p];
                if (q.x2 == x1 && q.y1 < y2 && q.y2 > y1 && q.z1 < z2 && q.z2 > z1) {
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

void PackingContext::clearPlaced()
{
    m_placedBoxes.clear();
    m_placedExtents.clear();
}

void PackingContext::appendPlaced(int b)
{
    const int n = static_cast<int>(m_placedBoxes.size());
    m_placedBoxes.push_back(static_cast<std::int16_t>(b));
    m_placedExtents.push_back({ packX[b], packY[b], packZ[b], static_cast<std::int16_t>(packX[b] + packDX[b]),
        static_cast<std::int16_t>(packY[b] + packDY[b]), static_cast<std::int16_t>(packZ[b] + packDZ[b]) });
    const PlacedBox& e = m_placedExtents.back();
    m_bounds[b] = { { e.x1, e.y1, e.z1 }, { e.x2, e.y2, e.z2 } };
    for (int axis = 0; axis < 3; ++axis) {
        auto& order = m_byFarFace[axis];
        const std::int16_t far = m_bounds[b].hi[axis];
        int i = n;
        for (; i > 0 && m_bounds[order[i - 1]].hi[axis] < far; --i)
            order[i] = order[i - 1];
        order[i] = static_cast<std::int16_t>(b);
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
        const int axis = (curFillDir == 0 || curFillDir == 6) ? fillAxis : curFillDir;
        if (axis == 2)
            usedFrac = static_cast<float>(static_cast<double>(loadMaxZ) / spaces[0].extZ);
        else if (axis >= 3 && axis <= 5)
            usedFrac = static_cast<float>(static_cast<double>(loadMaxX) / spaces[0].extX);
        else
            usedFrac = static_cast<float>(static_cast<double>(loadMaxY) / spaces[0].extY);
        density = static_cast<float>(packTotals.placedVolume / static_cast<double>(curVolCap) / (Eps + usedFrac));
    }
}

void PackingContext::updateExtents()
{
    const int b = curBox;
    loadMaxX = std::max<std::int16_t>(loadMaxX, static_cast<std::int16_t>(packX[b] + packDX[b]));
    loadMaxY = std::max<std::int16_t>(loadMaxY, static_cast<std::int16_t>(packY[b] + packDY[b]));
    loadMaxZ = std::max<std::int16_t>(loadMaxZ, static_cast<std::int16_t>(packZ[b] + packDZ[b]));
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
    packTotals.placedTailLoad = static_cast<std::int32_t>(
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
    const double wr = t.placedWeight / (Eps + curWgtCap);
    const double vr = t.placedVolume / (Eps + curVolCap);
    const double fill = (1 - scoreQw) * vr + scoreQw * wr;
    const float boxCost = static_cast<float>((t.placedCost / (Eps + task.taskBoxCost))
        * (task.taskBoxWgt / (Eps + curWgtCap) + task.taskBoxVol / curVolCap));
    const float contCost = static_cast<float>(2.0
        / ((curCost / (Eps + task.taskContCost))
                / (Eps + t.placedWeight / (Eps + task.taskCapWgt) + t.placedVolume / task.taskCapVol)
            + 1.0));
    const double cost = 0.5 * contCost + 0.5 * boxCost;
    double s = (1 - scoreQc) * fill + scoreQc * cost;
    s = (1 - scoreQr) * s + scoreQr * (packCount > 0 ? static_cast<double>(t.placedBoxes) / packCount : 0.0);
    s = s / (0.2 * scoreQg * countSplitKinds() + 1);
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
