/*
 * Rearranges the packing context's packOrder, the list of box numbers at positions 1..packCount,
 * before each candidate packing, and later puts the kept packing into loading order. Every sort
 * rule fills per-box keys in m_keyA, m_keyB and m_keyC, indexed by box number, and hands a range
 * of positions to sortPositions, which uses each box's earlier position as the last tie-breaker.
 * Run-based rules treat only consecutive box numbers of one kind with equal DY and DZ as a run;
 * swapNeighbourRuns instead groups by order position. The layer rules read the layerKey values
 * that buildLayerKeys or clearLayerKeys leave.
 */
#include "solver/SequenceRules.h"

#include "solver/Round.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace solver {

// ---------------------------------------------------------------------------------------------------------------
// Order primitives

void SequenceRules::moveInOrder(int to, int from)
{
    // Nothing moves when to >= from. Example: order 7 3 9 5 with moveInOrder(1, 3) becomes 9 7 3
    // 5, as the rotate brings position 3 to the front of positions 1..3.
    if (to >= from)
        return;
    auto& order = m_ctx.packOrder;
    std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
}

void SequenceRules::swapInOrder(int i, int j) { std::swap(m_ctx.packOrder[i], m_ctx.packOrder[j]); }

// Picking the first largest key among the remaining positions, again and again, is the same as a
// stable descending sort; the original position breaks ties, which keeps std::sort stable and free of
// allocation.
void SequenceRules::sortPositions(int lo, int hi, int keyCount, bool ascending)
{
    // A range of zero or one position is already sorted, and hi < lo also returns here.
    if (hi - lo < 1)
        return;
    auto& order = m_ctx.packOrder;
    // Positions are stored per box number before sorting, so the comparator still reads the
    // pre-sort position while std::sort moves the elements.
    for (int i = lo; i <= hi; ++i)
        m_position[order[i]] = static_cast<std::int16_t>(i);
    // Only the first key honours ascending; the second and third keys always break ties in
    // descending order.
    std::sort(order.begin() + lo, order.begin() + hi + 1, [this, keyCount, ascending](int a, int b) {
        if (m_keyA[a] != m_keyA[b])
            return ascending ? m_keyA[a] < m_keyA[b] : m_keyA[a] > m_keyA[b];
        if (keyCount > 1 && m_keyB[a] != m_keyB[b])
            return m_keyB[a] > m_keyB[b];
        if (keyCount > 2 && m_keyC[a] != m_keyC[b])
            return m_keyC[a] > m_keyC[b];
        return m_position[a] < m_position[b];
    });
}

void SequenceRules::sortOrderRange(int lo, int hi, const BoxArray<std::int16_t>& key)
{
    // Keys are copied only for the boxes in lo..hi; entries of other boxes keep old values, which
    // sortPositions never reads for this range.
    for (int i = lo; i <= hi; ++i) {
        const int b = m_ctx.packOrder[i];
        m_keyA[b] = key[b];
    }
    sortPositions(lo, hi, 1);
}

void SequenceRules::sortOrderRuns(
    int lo, int hi, const BoxArray<std::int16_t>& keyA, const BoxArray<std::int16_t>& keyB)
{
    for (int i = lo; i <= hi; ++i) {
        const int b = m_ctx.packOrder[i];
        m_keyA[b] = keyA[b];
        m_keyB[b] = keyB[b];
    }
    sortPositions(lo, hi, 2);
}

void SequenceRules::sortByThreeKeys(
    const BoxArray<std::int16_t>& keyA, const BoxArray<std::int16_t>& keyB, const BoxArray<std::int16_t>& keyC)
{
    // Keys are filled for box numbers 1..packCount, the boxes the whole-order sort reads.
    for (int b = 1; b <= m_ctx.packCount; ++b) {
        m_keyA[b] = keyA[b];
        m_keyB[b] = keyB[b];
        m_keyC[b] = keyC[b];
    }
    sortWholeOrder(3);
}

// ---------------------------------------------------------------------------------------------------------------
// Deterministic rules

void SequenceRules::sortByWeightedSides(int a, int b, int c)
{
    const auto& x = m_ctx;
    // Key = a*DY + b*DZ + c*DX in double, stored as float. Example with (1, 2, 4) and a box of DY
    // 100, DZ 50, DX 30: 100 + 100 + 120 = 320, and larger keys go first.
    for (int i = 1; i <= x.packCount; ++i)
        m_keyA[i] = static_cast<float>(double(a) * x.packDY[i] + double(b) * x.packDZ[i] + double(c) * x.packDX[i]);
    sortWholeOrder(1);
}

void SequenceRules::sortByWeightedSidesRun(int a, int b, int c, int d)
{
    const auto& x = m_ctx;
    for (int i = 1; i <= x.packCount; ++i) {
        // The side sum is scaled by runFactor, the box's packKindTotal plus d, so boxes of long
        // runs move forward. Example: sides 320, packKindTotal 6, d 2 give 320 * 8 = 2560.
        const double sides = double(a) * x.packDY[i] + double(b) * x.packDZ[i] + double(c) * x.packDX[i];
        m_keyA[i] = static_cast<float>(sides * runFactor(i, d));
    }
    sortWholeOrder(1);
}

void SequenceRules::sortByFootprint()
{
    const auto& x = m_ctx;
    for (int i = 1; i <= x.packCount; ++i)
        m_keyA[i] = static_cast<float>(double(x.packDY[i]) * x.packDZ[i]);
    sortWholeOrder(1);
}

void SequenceRules::sortByFootprintRun(int d)
{
    const auto& x = m_ctx;
    for (int i = 1; i <= x.packCount; ++i)
        m_keyA[i] = static_cast<float>(double(x.packDY[i]) * x.packDZ[i] * runFactor(i, d));
    sortWholeOrder(1);
}

void SequenceRules::sortByVolume()
{
    const auto& x = m_ctx;
    // The float key keeps about seven significant digits, so volumes that differ only beyond that
    // compare equal and keep their earlier order.
    for (int i = 1; i <= x.packCount; ++i)
        m_keyA[i] = static_cast<float>(double(x.packDY[i]) * x.packDZ[i] * x.packDX[i]);
    sortWholeOrder(1);
}

void SequenceRules::sortByVolumeRun(int d)
{
    const auto& x = m_ctx;
    for (int i = 1; i <= x.packCount; ++i)
        m_keyA[i] = static_cast<float>(double(x.packDY[i]) * x.packDZ[i] * x.packDX[i] * runFactor(i, d));
    sortWholeOrder(1);
}

void SequenceRules::sortByLayerKey() { sortOrderRange(1, m_ctx.packCount, m_ctx.layerKey); }

void SequenceRules::sortByLayerVolume(int m)
{
    const auto& x = m_ctx;
    for (int i = 1; i <= x.packCount; ++i) {
        // Example: volume 1000, packKindTotal 4 and m 1 give 5000; a whole-layer box keeps 5000, a
        // remainder box gets 5 and a loose box 0.05. Keys below 5 are what buildLayerKeys gives
        // loose runs, 5..9 what it gives layer remainders, so the class decides unless keys differ
        // by more than 100 or 1000 times.
        double key = double(x.packDY[i]) * x.packDX[i] * x.packDZ[i] * runFactor(i, m);
        // Whole layers first, then what is left of layered runs, then loose boxes.
        if (x.layerKey[i] < 5)
            key *= 0.00001;
        else if (x.layerKey[i] < 10)
            key *= 0.001;
        m_keyA[i] = static_cast<float>(key);
    }
    sortWholeOrder(1);
}

// ---------------------------------------------------------------------------------------------------------------
// Random rules

void SequenceRules::shuffleIdenticalRuns()
{
    auto& x = m_ctx;
    // Runs are maximal blocks of consecutive box numbers with the same kind, DY and DZ; DX is not
    // compared.
    for (int s = 1; s <= x.packCount;) {
        int e = s;
        while (e < x.packCount && x.packKind[e + 1] == x.packKind[s] && x.packDY[e + 1] == x.packDY[s]
            && x.packDZ[e + 1] == x.packDZ[s])
            ++e;
        // One random key per run keeps the run together: after the stable sort its boxes stay in
        // their previous relative order and adjacent, unless another run drew the same key.
        const auto key = static_cast<float>(x.random.next(999));
        for (int b = s; b <= e; ++b)
            m_keyA[b] = key;
        s = e + 1;
    }
    sortWholeOrder(1);
}

void SequenceRules::shuffleRuns(int mode)
{
    auto& x = m_ctx;
    for (int s = 1; s <= x.packCount;) {
        int e = s;
        // Runs here also split where layerKey changes, so the whole-layer part and the remainder
        // of one run are shuffled separately.
        while (e < x.packCount && x.packKind[e + 1] == x.packKind[s] && x.layerKey[e + 1] == x.layerKey[s]
            && x.packDY[e + 1] == x.packDY[s] && x.packDZ[e + 1] == x.packDZ[s])
            ++e;
        std::uint32_t key;
        if (mode == 0) {
            // Classes in turn (whole layers, layer remainders, loose boxes), each shuffled.
            if (x.layerKey[s] < 5)
                key = x.random.next(100);
            else if (x.layerKey[s] < 10)
                key = 100 + x.random.next(100);
            else
                key = 200 + x.random.next(800);
        } else {
            // Any mode other than 0 mixes all classes freely.
            key = x.random.next(1000);
        }
        for (int b = s; b <= e; ++b)
            m_keyA[b] = static_cast<float>(key);
        s = e + 1;
    }
    sortWholeOrder(1);
}

void SequenceRules::swapNeighbourRuns(int q)
{
    auto& x = m_ctx;
    const int n = x.packCount;
    // Fewer than two boxes leave nothing to swap.
    if (n < 2)
        return;
    auto& order = x.packOrder;
    // End (exclusive) of the run of boxes like the one at position p.
    auto runEnd = [&](int p) {
        const int first = order[p];
        int j = p + 1;
        while (j <= n) {
            const int b = order[j];
            if (x.packKind[b] != x.packKind[first] || x.packDY[b] != x.packDY[first] || x.packDZ[b] != x.packDZ[first])
                break;
            ++j;
        }
        return j;
    };
    // Walks the order two neighbouring runs at a time. Example: runs A at 1..3, B at 4..5, C at
    // 6..8 (n 8): p 1, j 4, k 6; a swap gives B A C and p 6, so A is not tried again, while
    // without a swap p goes to 4 to try B with C.
    int p = 1;
    do {
        const int j = runEnd(p);
        if (j <= n) {
            const int k = runEnd(j);
            if (x.random.next(static_cast<std::uint32_t>(q) + 1) == 0) {
                // The rotate puts the run at j..k-1 in front of the run at p..j-1, keeping each
                // run's inner order.
                std::rotate(order.begin() + p, order.begin() + j, order.begin() + k);
                p = k;
            } else {
                p = k < n ? j : k;
            }
        } else {
            p = j;
        }
    } while (p < n);
}

void SequenceRules::randomSwaps()
{
    auto& x = m_ctx;
    const auto n = static_cast<std::uint32_t>(x.packCount);
    for (std::uint32_t t = 0; t < n; ++t) {
        // Each draw is shifted by one to a 1-based position; packCount swaps are made, and equal
        // draws leave the order as it was.
        const int i = static_cast<int>(x.random.next(n)) + 1;
        const int j = static_cast<int>(x.random.next(n)) + 1;
        swapInOrder(j, i);
    }
}

void SequenceRules::swapAtKindBorders(int q)
{
    auto& x = m_ctx;
    for (int i = 1; i < x.packCount; ++i) {
        // Only neighbours of different kind can swap. After a swap the moved box sits at i + 1 and
        // is compared with the box after it, so one box can travel several places in a single
        // pass.
        if (x.packKind[x.packOrder[i]] == x.packKind[x.packOrder[i + 1]])
            continue;
        if (x.random.next(static_cast<std::uint32_t>(q) + 1) == static_cast<std::uint32_t>(q))
            swapInOrder(i, i + 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Layers

void SequenceRules::clearLayerKeys()
{
    // Slot 0 is cleared too, and both run counters restart because buildLayerKeys only adds to
    // them.
    for (int b = 0; b <= m_ctx.packCount; ++b)
        m_ctx.layerKey[b] = 0;
    layerRuns = 0;
    partialLayerRuns = 0;
}

void SequenceRules::buildLayerKeys(int minLayer, bool randomize)
{
    auto& x = m_ctx;
    const int ex = x.spaces[0].extX, ey = x.spaces[0].extY, ez = x.spaces[0].extZ;
    for (int s = 1; s <= x.packCount;) {
        int e = s;
        while (e < x.packCount && x.packKind[e + 1] == x.packKind[s] && x.packDY[e + 1] == x.packDY[s]
            && x.packDZ[e + 1] == x.packDZ[s])
            ++e;
        const int len = e - s + 1;
        const int dx = x.packDX[s], dy = x.packDY[s], dz = x.packDZ[s];

        // Boxes per layer across the fill axis, the layer's size, and how many layers fit along the axis.
        int n = 0, fitting = 0;
        double area = 0;
        // fillAxis chooses the stacking axis: 1 stacks layers along Y with X by Z across, 2 along
        // Z with X by Y across, 3 and 4 along X with Y by Z across; any other value leaves n at 0.
        // Example: ex 240, ez 120, box dx 40, dz 60 on axis 1 give n = 6 * 2 = 12 and area 28800,
        // whose square root is about 169.7.
        switch (x.fillAxis) {
        case 1:
            n = (ex / dx) * (ez / dz);
            area = double(n) * dx * dz;
            fitting = ey / dy;
            break;
        case 2:
            n = (ex / dx) * (ey / dy);
            area = double(n) * dx * dy;
            fitting = ez / dz;
            break;
        case 3:
        case 4:
            n = (ey / dy) * (ez / dz);
            area = double(n) * dy * dz;
            fitting = ex / dx;
            break;
        default:
            break;
        }
        const auto layerSize = static_cast<std::int16_t>(roundEven(std::sqrt(area)));

        // Without randomizing, a run of 30 boxes with n 12 gets 2 whole layers (24 boxes) and a
        // remainder of 6; runs whose layer would hold fewer than minLayer boxes get none.
        int layers = n >= minLayer ? len / n : 0;
        // Randomized, the count is capped at the layers that fit, a run of exactly one layer is
        // treated as loose, and a positive count is then redrawn as next(layers) + 1.
        if (randomize) {
            layers = std::min(layers, fitting);
            if (len == n)
                layers = 0;
            if (layers > 0)
                layers = static_cast<int>(x.random.next(static_cast<std::uint32_t>(layers))) + 1;
        }

        // Loose runs share one key from next(5); randomized, the run is cut after position cut
        // into a head and a tail with separate keys, so the layer rules can pull the two parts
        // apart.
        if (layers < 1) {
            if (!randomize) {
                const auto key = static_cast<std::int16_t>(x.random.next(5));
                for (int b = s; b <= e; ++b)
                    x.layerKey[b] = key;
            } else {
                const int cut = s + static_cast<int>(x.random.next(static_cast<std::uint32_t>(len)));
                const auto head = static_cast<std::int16_t>(x.random.next(5));
                const auto tail = static_cast<std::int16_t>(x.random.next(5));
                for (int b = s; b <= e; ++b)
                    x.layerKey[b] = b <= cut ? head : tail;
            }
        } else {
            // layerRuns counts runs with at least one whole layer, partialLayerRuns those of them
            // with boxes left over.
            ++layerRuns;
            const int layered = s + n * layers; // first box after the whole layers
            for (int b = s; b < layered; ++b)
                x.layerKey[b] = layerSize;
            if (layered <= e) {
                ++partialLayerRuns;
                // Remainder keys are the next(5) draw offset by 5, the band that sortByLayerVolume
                // and shuffleRuns test with the thresholds 5 and 10.
                const auto key = static_cast<std::int16_t>(5 + x.random.next(5));
                for (int b = layered; b <= e; ++b)
                    x.layerKey[b] = key;
            }
        }
        s = e + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Rule tables

void SequenceRules::applyLayerRule(int seqRule)
{
    // Rule 0 orders by layerKey, rules 1..5 by layer volume with run weight 1, 2, 5, 10 or 20, and
    // any other number shuffles runs class by class.
    static constexpr int Weights[] = { 1, 2, 5, 10, 20 };
    if (seqRule == 0)
        sortByLayerKey();
    else if (seqRule >= 1 && seqRule <= 5)
        sortByLayerVolume(Weights[seqRule - 1]);
    else
        shuffleRuns(0);
}

void SequenceRules::applySizeRule(int index, int searchStyle)
{
    auto& x = m_ctx;
    // Integer third of the longest run, added to each run length: longestRun 10 gives d 3, so a
    // run of 6 gets the factor 9. Style 1 does not use it.
    const int d = x.longestRun / 3;
    if (searchStyle == 1 || index > 16) {
        // The first column, which styles 2 and 3 share from index 17 on.
        struct Sides {
            std::int8_t a, b, c;
        };
        // Entry i holds the DY, DZ and DX weights of index i; the all-zero rows sit at 1, 8, 17,
        // 20..23 and 29, exactly the indices the switch handles, so they are never read.
        static constexpr Sides Style1[] = { { 1, 2, 4 }, { 0, 0, 0 }, { 1, 1, 1 }, { 1, 1, 2 }, { 2, 2, 1 },
            { 1, 1, 4 }, { 3, 3, 1 }, { 3, 1, 4 }, { 0, 0, 0 }, { 1, 1, 3 }, { 1, 1, 5 }, { 1, 2, 3 }, { 2, 1, 4 },
            { 1, 6, 9 }, { 1, 1, 7 }, { 5, 5, 1 }, { 1, 3, 9 }, { 0, 0, 0 }, { 6, 1, 9 }, { 7, 7, 1 }, { 0, 0, 0 },
            { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 3, 1, 9 }, { 1, 1, 15 }, { 15, 15, 1 }, { 2, 1, 3 }, { 1, 1, 11 },
            { 0, 0, 0 }, { 9, 9, 1 }, { 1, 1, 25 }, { 1, 3, 4 } };
        switch (index) {
        case 1:
            sortByVolume();
            return;
        case 8:
            sortByFootprint();
            return;
        // sortByThreeKeys compares all three keys descending: here largest DZ first, then DX, then
        // DY.
        case 17:
            sortByThreeKeys(x.packDZ, x.packDX, x.packDY);
            return;
        case 20:
            sortByThreeKeys(x.packDY, x.packDX, x.packDZ);
            return;
        case 21:
            sortByThreeKeys(x.packDX, x.packDY, x.packDZ);
            return;
        case 22:
            sortByThreeKeys(x.packDZ, x.packDY, x.packDX);
            return;
        case 23:
            sortByThreeKeys(x.packDY, x.packDZ, x.packDX);
            return;
        case 29:
            sortByThreeKeys(x.packDX, x.packDZ, x.packDY);
            return;
        default:
            break;
        }
        // Indices outside 0..32, negative ones included, fall back to a random shuffle of
        // identical runs.
        if (index >= 0 && index <= 32) {
            const Sides& s = Style1[index];
            sortByWeightedSides(s.a, s.b, s.c);
        } else {
            shuffleIdenticalRuns();
        }
        return;
    }
    // Styles 2 and 3, indices 0..16: sides weighted by the run length where boxes come in runs.
    switch (index) {
    case 0:
        sortByWeightedSides(1, 2, 4);
        break;
    case 1:
        sortByVolume();
        break;
    case 2:
        sortByWeightedSidesRun(1, 1, 1, d);
        break;
    case 3:
        sortByVolumeRun(d);
        break;
    case 4:
        sortByWeightedSides(1, 1, 2);
        break;
    case 5:
        sortByWeightedSidesRun(1, 1, 4, d);
        break;
    case 6:
        sortByWeightedSides(2, 2, 1);
        break;
    case 7:
        sortByWeightedSidesRun(3, 3, 1, d);
        break;
    case 8:
        sortByFootprint();
        break;
    case 9:
        sortByWeightedSides(1, 1, 5);
        break;
    case 10:
        sortByWeightedSidesRun(1, 2, 3, d);
        break;
    case 11:
        sortByWeightedSidesRun(1, 6, 9, d);
        break;
    case 12:
        sortByFootprintRun(d);
        break;
    case 13:
        sortByWeightedSidesRun(2, 1, 4, d);
        break;
    case 14:
        sortByWeightedSidesRun(1, 1, 7, d);
        break;
    case 15:
        sortByWeightedSides(5, 5, 1);
        break;
    default: // 16; negative indices do not occur
        sortByWeightedSides(1, 3, 9);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Loading order

void SequenceRules::finalLoadOrder()
{
    auto& x = m_ctx;
    const int n = x.packCount;
    for (int b = 1; b <= n; ++b) {
        // Each placed corner is pushed a seventh of the box's Y and Z size inward before
        // weighting, with X as the height h. Example with curFillDir 1, Y 70, DY 70, X 0, Z 0, DZ
        // 14: y 80, z 2, key 15*80 + 8*0 + 2 = 1202.
        const int y = x.packY[b] + x.packDY[b] / 7;
        const int z = x.packZ[b] + x.packDZ[b] / 7;
        const int h = x.packX[b];
        int key;
        switch (x.curFillDir) {
        case 0:
            key = 10 * y + 6 * h + 2 * z;
            break;
        case 1:
            key = 15 * y + 8 * h + z;
            break;
        case 2:
            key = 15 * z + 8 * h + y;
            break;
        default: // 3, 5 and 6
            key = 15 * h + 8 * y + z;
            break;
        }
        m_keyA[b] = static_cast<float>(key);
    }
    // Ascending and stable: smallest keys load first, and equal keys keep their current order.
    sortPositions(1, n, 1, true);

    // The key order can put a box before one that it stands on, since a long box under a short one
    // may have the larger key. Load instead, again and again, the first box of the key order whose
    // boxes below (anything under its floor plan) are all loaded: the key order itself wherever it is
    // physically possible. Every box below lies strictly lower, so some box is always ready.
    auto below = [&](int a, int b) {
        // a is below b when a's top (X + DX) is at or under b's bottom and their Y and Z extents
        // overlap with positive length; boxes that only touch at an edge do not count.
        return x.packX[a] + x.packDX[a] <= x.packX[b] && x.packY[a] < x.packY[b] + x.packDY[b]
            && x.packY[b] < x.packY[a] + x.packDY[a] && x.packZ[a] < x.packZ[b] + x.packDZ[b]
            && x.packZ[b] < x.packZ[a] + x.packDZ[a];
    };
    bool inKeyOrder = true;
    for (int b = 1; b <= n; ++b) {
        m_pending[b] = 0;
        m_done[b] = false;
    }
    // Counts, for each placed box, the placed boxes below it; inKeyOrder stays true only if every
    // one of them already comes earlier in the key order, and then the key order is kept as it is.
    for (int i = 1; i <= n; ++i) {
        const int b = x.packOrder[i];
        if (x.packPlaced[b] != 1)
            continue;
        for (int j = 1; j <= n; ++j) {
            const int a = x.packOrder[j];
            if (a != b && x.packPlaced[a] == 1 && below(a, b)) {
                ++m_pending[b];
                inKeyOrder = inKeyOrder && j < i;
            }
        }
    }
    if (inKeyOrder)
        return;

    // first skips the loaded prefix; the inner scan then takes the first unloaded box with no
    // pending boxes below. Unplaced boxes never get a count, so they load at their key position.
    int first = 1; // first position of the key order not loaded yet
    for (int count = 1; count <= n; ++count) {
        while (m_done[x.packOrder[first]])
            ++first;
        int i = first;
        while (m_done[x.packOrder[i]] || m_pending[x.packOrder[i]] > 0)
            ++i;
        const int b = x.packOrder[i];
        m_done[b] = true;
        m_loaded[count] = static_cast<std::int16_t>(b);
        if (x.packPlaced[b] != 1)
            continue;
        // Loading a placed box releases each unloaded placed box above it.
        for (int c = 1; c <= n; ++c) {
            if (!m_done[c] && x.packPlaced[c] == 1 && below(b, c))
                --m_pending[c];
        }
    }
    // The built order replaces packOrder only after the whole pass, since the scans above read
    // packOrder in key order.
    for (int i = 1; i <= n; ++i)
        x.packOrder[i] = m_loaded[i];
}

} // namespace solver
