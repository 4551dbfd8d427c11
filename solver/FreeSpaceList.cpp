#include "solver/PackingContext.h"

#include "solver/Round.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace solver {

namespace {

    // Calls visit(first + i) for each of eight byte flags that is set, the lowest first.
    template <typename Visit> void forEachFlag(std::uint64_t flags, int first, Visit visit)
    {
        for (; flags != 0; flags &= flags - 1)
            visit(first + std::countr_zero(flags) / 8);
    }

    std::uint64_t placeOf(const FreeSpace& s)
    {
        static_assert(offsetof(FreeSpace, y) == offsetof(FreeSpace, x) + 2
            && offsetof(FreeSpace, z) == offsetof(FreeSpace, x) + 4
            && offsetof(FreeSpace, tag) == offsetof(FreeSpace, x) + 6);
        std::uint64_t place;
        std::memcpy(&place, &s.x, sizeof place);
        return place;
    }

} // namespace

void PackingContext::resetSpaceEntry(FreeSpace& s) const
{
    s.blocker = -1;
    s.x = s.y = s.z = 0;
    s.supStartY = s.supStartZ = 0;
    s.tag = 1;
    s.supEndY = spaces[0].extY;
    s.supEndZ = spaces[0].extZ;
    s.extX = s.extY = s.extZ = minSpaceSide;
}

void PackingContext::resetSpaceRange(int lo, int hi)
{
    for (int i = lo; i <= hi; ++i) {
        FreeSpace& s = spaces[i];
        s.blocker = -1;
        s.x = s.y = s.z = 0;
        s.supStartY = s.supStartZ = 0;
        s.tag = 1;
        s.supEndY = spaces[0].extY;
        s.supEndZ = spaces[0].extZ;
        if (i >= 1)
            s.extX = s.extY = s.extZ = minSpaceSide;
    }
}

void PackingContext::setSpaceLength(int n) { spaces.resize(static_cast<std::size_t>(std::max(n, 0))); }

void PackingContext::freeSpaces()
{
    // The storage is kept for the next search; only the list is emptied.
    spaceCap = 0;
    spaces.clear();
}

void PackingContext::copySpace(int src, int dst) { spaces[dst] = spaces[src]; }

void PackingContext::shiftSpacesUp(int lo, int hi)
{
    if (lo > hi)
        return;
    std::copy_backward(spaces.begin() + lo, spaces.begin() + hi + 1, spaces.begin() + hi + 2);
}

void PackingContext::shiftSpacesDown(int lo, int hi)
{
    if (lo > hi)
        return;
    std::copy(spaces.begin() + lo, spaces.begin() + hi + 1, spaces.begin() + lo - 1);
}

void PackingContext::moveSpaceBack(int to, int from)
{
    copySpace(from, spaceCap);
    shiftSpacesUp(to, from - 1);
    copySpace(spaceCap, to);
}

float PackingContext::spaceKey(int i, double w1, double w2, double w3) const
{
    const FreeSpace& s = spaces[i];
    return static_cast<float>(s.x * w1 + s.y * w2 + s.z * w3);
}

void PackingContext::insertByKey(int i, double w1, double w2, double w3)
{
    const float k = spaceKey(i, w1, w2, w3);
    int j = i - 1;
    while (j > 0 && spaceKey(j, w1, w2, w3) > k)
        --j;
    if (j + 1 < i)
        moveSpaceBack(j + 1, i);
}

void PackingContext::growSpaces()
{
    if (spaceCount < spaceCap)
        return;
    const int old = spaceCap;
    spaceCap = static_cast<std::int32_t>(roundEven(spaceCap * 1.1));
    setSpaceLength(spaceCap + 1);
    resetSpaceRange(old, spaceCap);
}

void PackingContext::sizeSpaceList()
{
    spaceCap = 2 * packCount + 20;
    setSpaceLength(spaceCap + 1);
}

void PackingContext::sortWeights(double& w1, double& w2, double& w3) const
{
    switch (fillAxis) {
    case 1:
        w1 = 0.01, w2 = 1.0, w3 = 0.0001;
        break;
    case 2:
        w1 = 0.01, w2 = 0.0001, w3 = 1.0;
        break;
    case 3:
        w1 = 1.0, w2 = 0.01, w3 = 0.0001;
        break;
    case 4:
        w1 = 1.0, w2 = 0.0001, w3 = 0.01;
        break;
    default:
        w1 = w2 = w3 = 0;
        break;
    }
}

void PackingContext::trimCoveredSpaces()
{
    const int c = curBox;
    const int px = packX[c], py = packY[c], pz = packZ[c];
    const int qx = px + packDX[c], qy = py + packDY[c], qz = pz + packDZ[c];
    // Deleting from the top down with a shift each time keeps the survivors in order: one stable pass
    // does the same. Entries above the count are never read before they are written again.
    int out = 1;
    for (int i = 1; i <= spaceCount; ++i) {
        const FreeSpace& s = spaces[i];
        const bool covered
            = s.x + s.extX >= px && qx > s.x && s.y + s.extY >= py && qy > s.y && s.z + s.extZ >= pz && qz > s.z;
        if (!covered) {
            if (out != i)
                spaces[out] = s;
            ++out;
        }
    }
    spaceCount = out - 1;
}

void PackingContext::addCornerPoints(Face face)
{
    const int c = curBox;
    // Axis roles: a1 is the face's normal, a2 and a3 the axes across it.
    int a1, a2, a3;
    int flag = 0;
    switch (face) {
    case Face::Top:
        a1 = 0, a2 = 1, a3 = 2;
        flag = stackRule > 0 ? 1 : 0;
        break;
    case Face::FarY:
        a1 = 1, a2 = 2, a3 = 0;
        break;
    default:
        a1 = 2, a2 = 0, a3 = 1;
        break;
    }
    const Bounds& cb = m_bounds[c];
    const int t = cb.hi[a1];
    const int cEnd2 = cb.hi[a2];
    const int cEnd3 = cb.hi[a3];
    const int cStart2 = cb.lo[a2];
    const int cStart3 = cb.lo[a3];
    CornerScratch& w = m_corner;

    // Earlier placed boxes that can bound a corner on a2 (j list) and on a3 (k list); the wall (box 0)
    // comes first. The placed list is in sequence order and ends with c.
    {
        const std::int16_t wall[3] = { packX[0], packY[0], packZ[0] };
        const std::int16_t wallEnd[3] = { static_cast<std::int16_t>(packX[0] + packDX[0]),
            static_cast<std::int16_t>(packY[0] + packDY[0]), static_cast<std::int16_t>(packZ[0] + packDZ[0]) };
        w.jBox[0] = w.kBox[0] = 0;
        w.jEnd2[0] = w.kEnd2[0] = wallEnd[a2];
        w.jEnd3[0] = w.kEnd3[0] = wallEnd[a3];
        w.jStart1[0] = w.kStart1[0] = wall[a1];
        w.jStart3[0] = wall[a3];
        w.kStart2[0] = wall[a2];
    }
    constexpr int Top16 = std::numeric_limits<std::int16_t>::max();
    const int mss = minSpaceSide;
    w.kLim3[0] = static_cast<std::int16_t>(std::min(w.kEnd3[0] + mss, Top16));
    int jCount = 1, kCount = 1;
    {
        const PlacedLists& pl = m_placed;
        const std::int16_t* lo[3] = { pl.x1.data(), pl.y1.data(), pl.z1.data() };
        const std::int16_t* hi[3] = { pl.x2.data(), pl.y2.data(), pl.z2.data() };
        const std::int16_t *lo1 = lo[a1], *lo2 = lo[a2], *lo3 = lo[a3], *hi1 = hi[a1], *hi2 = hi[a2], *hi3 = hi[a3];
        int before = static_cast<int>(m_placedBoxes.size());
        if (before > 0 && m_placedBoxes[before - 1] == c)
            --before;
        // Which boxes qualify is found a block at a time, in a form that the compiler turns into vector
        // compares; only those are copied.
        const auto c2 = static_cast<std::int16_t>(cEnd2), c3 = static_cast<std::int16_t>(cEnd3);
        const auto plane = static_cast<std::int16_t>(t - flag);
        for (int at = 0; at < before; at += ScanBlock) {
            std::uint8_t inJ[ScanBlock], inK[ScanBlock];
            for (int l = 0; l < ScanBlock; ++l) {
                const std::uint8_t beyond = hi1[at + l] > plane;
                inJ[l] = beyond & (c2 > hi2[at + l]);
                inK[l] = beyond & (c3 > hi3[at + l]);
            }
            const int valid = std::min(before - at, ScanBlock);
            for (int half = 0; half < ScanBlock; half += 8) {
                std::uint64_t j8, k8;
                std::memcpy(&j8, inJ + half, sizeof j8);
                std::memcpy(&k8, inK + half, sizeof k8);
                const int room = valid - half;
                if (room <= 0)
                    break;
                if (room < 8) {
                    j8 &= (std::uint64_t { 1 } << (8 * room)) - 1;
                    k8 &= (std::uint64_t { 1 } << (8 * room)) - 1;
                }
                forEachFlag(j8, at + half, [&](int p) {
                    w.jBox[jCount] = m_placedBoxes[p];
                    w.jEnd2[jCount] = hi2[p];
                    w.jEnd3[jCount] = hi3[p];
                    w.jStart1[jCount] = lo1[p];
                    w.jStart3[jCount] = lo3[p];
                    ++jCount;
                });
                forEachFlag(k8, at + half, [&](int p) {
                    w.kBox[kCount] = m_placedBoxes[p];
                    w.kEnd2[kCount] = hi2[p];
                    w.kEnd3[kCount] = hi3[p];
                    w.kStart1[kCount] = lo1[p];
                    w.kStart2[kCount] = lo2[p];
                    // The k part of the a3 reach limit, capped at the largest 16-bit value: that changes no
                    // comparison with a 16-bit bound.
                    w.kLim3[kCount] = static_cast<std::int16_t>(std::min(hi3[p] + mss, Top16));
                    ++kCount;
                });
            }
        }
    }

    // Boxes that can cover a new corner must reach beyond the face. Taken in descending order of their
    // far a2-face, those that also reach beyond a corner's a2 coordinate are a prefix of the list. Which
    // box covers does not matter, only whether one does.
    int blockerCount = 0;
    {
        const FarFaceOrder& order = m_byFarFace[a2];
        const int placedCount = static_cast<int>(m_placedBoxes.size());
        const auto plane = static_cast<std::int16_t>(t);
        const auto self = static_cast<std::int16_t>(c);
        const std::int16_t* hi1 = order.hi[a1].data();
        const std::int16_t* box = order.box.data();
        for (int at = 0; at < placedCount; at += ScanBlock) {
            std::uint8_t beyond[ScanBlock];
            for (int l = 0; l < ScanBlock; ++l)
                beyond[l] = (hi1[at + l] > plane) & (box[at + l] != self);
            const int valid = std::min(placedCount - at, ScanBlock);
            for (int half = 0; half < ScanBlock && half < valid; half += 8) {
                std::uint64_t q8;
                std::memcpy(&q8, beyond + half, sizeof q8);
                if (valid - half < 8)
                    q8 &= (std::uint64_t { 1 } << (8 * (valid - half))) - 1;
                forEachFlag(q8, at + half, [&](int i) {
                    w.qStart1[blockerCount] = order.lo[a1][i];
                    w.qStart2[blockerCount] = order.lo[a2][i];
                    w.qStart3[blockerCount] = order.lo[a3][i];
                    w.qEnd2[blockerCount] = order.hi[a2][i];
                    w.qEnd3[blockerCount] = order.hi[a3][i];
                    ++blockerCount;
                });
            }
        }
        // Padding that reaches beyond no corner.
        std::fill_n(w.qEnd2.begin() + blockerCount, ScanBlock, std::numeric_limits<std::int16_t>::min());
    }

    // The k list is padded to whole blocks; positions tell the real entries and the wall (the first)
    // apart inside a block.
    static constexpr auto positions = [] {
        std::array<std::int16_t, ScratchSize> a {};
        for (int i = 0; i < ScratchSize; ++i)
            a[i] = static_cast<std::int16_t>(i);
        return a;
    }();
    const int kBlocks = (kCount + ScanBlock - 1) / ScanBlock;
    // The padding repeats the far faces of the last block's first entry, so that it changes none of the
    // block's bounds; the flags leave it out by position.
    std::fill_n(w.kEnd2.begin() + kCount, ScanBlock, w.kEnd2[(kBlocks - 1) * ScanBlock]);
    std::fill_n(w.kEnd3.begin() + kCount, ScanBlock, w.kEnd3[(kBlocks - 1) * ScanBlock]);
    std::fill_n(w.kStart1.begin() + kCount, ScanBlock, std::int16_t { 0 });
    std::fill_n(w.kStart2.begin() + kCount, ScanBlock, std::int16_t { 0 });
    std::fill_n(w.kLim3.begin() + kCount, ScanBlock, std::int16_t { 0 });
    const int wallEnd3 = w.kEnd3[0];
    int kMaxEnd3 = std::numeric_limits<std::int16_t>::min();
    for (int block = 0; block < kBlocks; ++block) {
        const std::int16_t* end2 = w.kEnd2.data() + block * ScanBlock;
        const std::int16_t* end3 = w.kEnd3.data() + block * ScanBlock;
        // Halves folded lane by lane (vector operations), then the last eight.
        std::int16_t least3[8], most3[8], most2[8];
        for (int l = 0; l < 8; ++l) {
            least3[l] = std::min(end3[l], end3[l + 8]);
            most3[l] = std::max(end3[l], end3[l + 8]);
            most2[l] = std::max(end2[l], end2[l + 8]);
        }
        BlockBounds& bb = w.kBlockBounds[static_cast<std::size_t>(block)];
        bb = { least3[0], most3[0], most2[0] };
        for (int l = 1; l < 8; ++l) {
            bb.minEnd3 = std::min(bb.minEnd3, least3[l]);
            bb.maxEnd3 = std::max(bb.maxEnd3, most3[l]);
            bb.maxEnd2 = std::max(bb.maxEnd2, most2[l]);
        }
        kMaxEnd3 = std::max<int>(kMaxEnd3, bb.maxEnd3);
    }
    static_assert(std::endian::native == std::endian::little, "the k flags are read eight at a time, lowest first");

    // The two boxes that covered corners last, the latest first: neighbouring corners are mostly covered
    // by one of them, and a test of one box is much cheaper than a search.
    int lastCover = 0, otherCover = 0;
    const auto coversCorner = [&](int q, int e2, int lim1, int lim2, int lim3, int e3) {
        return q < blockerCount && w.qEnd2[q] > e2 && w.qStart1[q] <= lim1 && w.qStart2[q] <= lim2
            && w.qStart3[q] <= lim3 && w.qEnd3[q] > e3;
    };
    // The two most recent covering boxes are tried first; the one that covers becomes the most recent.
    const auto coveredByRecent = [&](int e2, int lim1, int lim2, int lim3, int e3) {
        if (coversCorner(lastCover, e2, lim1, lim2, lim3, e3))
            return true;
        if (coversCorner(otherCover, e2, lim1, lim2, lim3, e3)) {
            std::swap(lastCover, otherCover);
            return true;
        }
        return false;
    };
    for (int jj = 0; jj < jCount; ++jj) {
        const int bj = w.jBox[jj];
        const int e2 = w.jEnd2[jj];
        const int jEnd3 = w.jEnd3[jj];
        // A reach limit (corner + reach) is the farthest start of the enclosing faces, at least corner +
        // MinSpaceSide; the parts that don't depend on k are taken once.
        const int base1 = std::max(static_cast<int>(w.jStart1[jj]), t + mss);
        const int base2 = std::max(cStart2, e2 + mss);
        const int base3 = std::max(cStart3, static_cast<int>(w.jStart3[jj]));

        // A box that covers the corners of all partners of this j leaves nothing to test: a partner's
        // limits are never below the parts taken from j, and its a3 coordinate never above the farthest
        // (below j's far a3-face, or the wall's).
        const int partnersEnd3 = jj == 0 ? kMaxEnd3 : std::max(jEnd3 - 1, wallEnd3);
        // (The covering boxes are in descending order of their far a2-face: those beyond e2 come first.)
        if (coveredByRecent(e2, base1, base2, base3, partnersEnd3))
            continue;
        // Every partner's limits are at least the parts taken from j, so a box beyond e2 that starts within
        // those parts covers the corner of every partner that ends before it on a3.
        int whole;
        const int coveredBelow3 = farthestCover(
            blockerCount, e2, std::min(base1, Top16), std::min(base2, Top16), base3, partnersEnd3, whole);
        if (whole >= 0) {
            otherCover = lastCover;
            lastCover = whole;
            continue;
        }

        // The k partners of this j: the wall, and with the wall as j every box, otherwise the boxes whose
        // far a3-face lies before j's and whose far a2-face lies beyond j's. Partners that end before
        // coveredBelow3 on a3, or whose corner the last covering box covers, are covered and dropped here.
        // Flagged a block at a time in a form that the compiler turns into vector compares, then taken in
        // k order eight flags at a time; a block whose bounds leave no partner is passed over.
        const auto j2 = static_cast<std::int16_t>(e2), j3 = static_cast<std::int16_t>(jEnd3);
        const std::uint8_t wallJ = jj == 0 ? 1 : 0;
        const auto count = static_cast<std::int16_t>(kCount);
        const auto b1 = static_cast<std::int16_t>(std::min(base1, Top16));
        const auto b2 = static_cast<std::int16_t>(std::min(base2, Top16));
        const auto b3 = static_cast<std::int16_t>(base3);
        const auto below3 = static_cast<std::int16_t>(coveredBelow3);
        // The covering boxes left for the partners' own searches, collected once a search is needed.
        int hardCount = -1;
        for (int block = 0; block < kBlocks; ++block) {
            const BlockBounds& bb = w.kBlockBounds[static_cast<std::size_t>(block)];
            if (bb.maxEnd3 < below3 || (jj != 0 && block != 0 && (bb.minEnd3 >= j3 || bb.maxEnd2 <= j2)))
                continue;
            const int at = block * ScanBlock;
            std::uint8_t pairs[ScanBlock];
            {
                // A box that covers nothing when there is no last covering box among the near ones.
                const bool cached = lastCover < blockerCount && w.qEnd2[lastCover] > e2;
                const std::int16_t qs1 = cached ? w.qStart1[lastCover] : std::int16_t { 0 };
                const std::int16_t qs2 = cached ? w.qStart2[lastCover] : std::int16_t { 0 };
                const std::int16_t qs3 = cached ? w.qStart3[lastCover] : std::int16_t { 0 };
                const std::int16_t qe3 = cached ? w.qEnd3[lastCover] : std::numeric_limits<std::int16_t>::min();
                const std::int16_t* end2 = w.kEnd2.data() + at;
                const std::int16_t* end3 = w.kEnd3.data() + at;
                const std::int16_t* start1 = w.kStart1.data() + at;
                const std::int16_t* start2 = w.kStart2.data() + at;
                const std::int16_t* lim3 = w.kLim3.data() + at;
                const std::int16_t* position = positions.data() + at;
                for (int l = 0; l < ScanBlock; ++l) {
                    const std::uint8_t partner = ((end3[l] < j3) & (end2[l] > j2)) | wallJ | (position[l] == 0);
                    const std::uint8_t coveredByLast = (qs1 <= std::max(b1, start1[l]))
                        & (qs2 <= std::max(b2, start2[l])) & (qs3 <= std::max(b3, lim3[l])) & (qe3 > end3[l]);
                    pairs[l] = (position[l] < count) & partner & (coveredByLast ^ 1) & (end3[l] >= below3);
                }
            }
            for (int half = 0; half < ScanBlock; half += 8) {
                std::uint64_t flags;
                std::memcpy(&flags, pairs + half, sizeof flags);
                for (; flags != 0; flags &= flags - 1) {
                    const int kk = at + half + std::countr_zero(flags) / 8;
                    const int e3 = w.kEnd3[kk];
                    const int lim1 = std::max(base1, static_cast<int>(w.kStart1[kk]));
                    const int lim2 = std::max(base2, static_cast<int>(w.kStart2[kk]));
                    const int lim3 = std::max(base3, e3 + mss);
                    if (coveredByRecent(e2, lim1, lim2, lim3, e3))
                        continue;
                    // The first search of a j goes through the whole list; the hard boxes are collected
                    // when a second one follows.
                    int cover;
                    if (hardCount == -1) {
                        hardCount = -2;
                        cover = findCover(
                            blockerCount, e2, std::min(lim1, Top16), std::min(lim2, Top16), std::min(lim3, Top16), e3);
                    } else {
                        if (hardCount < 0)
                            hardCount = collectHardCovers(blockerCount, e2, b1, b2, b3, below3);
                        cover = findHardCover(
                            hardCount, std::min(lim1, Top16), std::min(lim2, Top16), std::min(lim3, Top16), e3);
                    }
                    if (cover >= 0) {
                        otherCover = lastCover;
                        lastCover = cover;
                    } else
                        appendCorner(face, bj, w.kBox[kk], { t, e2, e3 }, { lim1 - t, lim2 - e2, lim3 - e3 });
                }
            }
        }
    }
}

int PackingContext::findCover(int count, int e2, int lim1, int lim2, int lim3, int e3) const
{
    const CornerScratch& w = m_corner;
    const auto c2 = static_cast<std::int16_t>(e2), l1 = static_cast<std::int16_t>(lim1),
               l2 = static_cast<std::int16_t>(lim2), l3 = static_cast<std::int16_t>(lim3),
               c3 = static_cast<std::int16_t>(e3);
    for (int at = 0; at < count; at += ScanBlock) {
        const std::int16_t* end2 = w.qEnd2.data() + at;
        const std::int16_t* start1 = w.qStart1.data() + at;
        const std::int16_t* start2 = w.qStart2.data() + at;
        const std::int16_t* start3 = w.qStart3.data() + at;
        const std::int16_t* end3 = w.qEnd3.data() + at;
        std::uint8_t hits[ScanBlock];
        for (int l = 0; l < ScanBlock; ++l)
            hits[l] = (end2[l] > c2) & (start1[l] <= l1) & (start2[l] <= l2) & (start3[l] <= l3) & (end3[l] > c3);
        static_assert(ScanBlock == 16);
        std::uint64_t low, high;
        std::memcpy(&low, hits, sizeof low);
        std::memcpy(&high, hits + 8, sizeof high);
        // Entries past the list don't count.
        const int valid = count - at;
        if (valid <= 8) {
            high = 0;
            if (valid < 8)
                low &= (std::uint64_t { 1 } << (8 * valid)) - 1;
        } else if (valid < 16) {
            high &= (std::uint64_t { 1 } << (8 * (valid - 8))) - 1;
        }
        if (low != 0)
            return at + std::countr_zero(low) / 8;
        if (high != 0)
            return at + 8 + std::countr_zero(high) / 8;
        // In descending order: once a block ends at or before e2, so do all after it.
        if (valid <= ScanBlock || end2[ScanBlock - 1] <= c2)
            break;
    }
    return -1;
}

int PackingContext::collectHardCovers(int count, int e2, int lim1, int lim2, int lim3, int below3)
{
    CornerScratch& w = m_corner;
    const auto c2 = static_cast<std::int16_t>(e2), l1 = static_cast<std::int16_t>(lim1),
               l2 = static_cast<std::int16_t>(lim2), l3 = static_cast<std::int16_t>(lim3),
               c3 = static_cast<std::int16_t>(below3);
    int hard = 0;
    for (int at = 0; at < count; at += ScanBlock) {
        const std::int16_t* end2 = w.qEnd2.data() + at;
        const std::int16_t* start1 = w.qStart1.data() + at;
        const std::int16_t* start2 = w.qStart2.data() + at;
        const std::int16_t* start3 = w.qStart3.data() + at;
        const std::int16_t* end3 = w.qEnd3.data() + at;
        std::uint8_t keep[ScanBlock];
        for (int l = 0; l < ScanBlock; ++l) {
            const std::uint8_t within = (start1[l] <= l1) & (start2[l] <= l2) & (start3[l] <= l3);
            keep[l] = (end2[l] > c2) & (within ^ 1) & (end3[l] > c3);
        }
        for (int half = 0; half < ScanBlock; half += 8) {
            std::uint64_t k8;
            std::memcpy(&k8, keep + half, sizeof k8);
            forEachFlag(k8, at + half, [&](int q) {
                w.hStart1[hard] = w.qStart1[q];
                w.hStart2[hard] = w.qStart2[q];
                w.hStart3[hard] = w.qStart3[q];
                w.hEnd3[hard] = w.qEnd3[q];
                w.hIndex[hard] = static_cast<std::int16_t>(q);
                ++hard;
            });
        }
        if (end2[ScanBlock - 1] <= c2)
            break;
    }
    // Padding that covers nothing.
    std::fill_n(w.hEnd3.begin() + hard, ScanBlock, std::numeric_limits<std::int16_t>::min());
    return hard;
}

int PackingContext::findHardCover(int count, int lim1, int lim2, int lim3, int e3) const
{
    const CornerScratch& w = m_corner;
    const auto l1 = static_cast<std::int16_t>(lim1), l2 = static_cast<std::int16_t>(lim2),
               l3 = static_cast<std::int16_t>(lim3), c3 = static_cast<std::int16_t>(e3);
    for (int at = 0; at < count; at += ScanBlock) {
        const std::int16_t* start1 = w.hStart1.data() + at;
        const std::int16_t* start2 = w.hStart2.data() + at;
        const std::int16_t* start3 = w.hStart3.data() + at;
        const std::int16_t* end3 = w.hEnd3.data() + at;
        std::uint8_t hits[ScanBlock];
        for (int l = 0; l < ScanBlock; ++l)
            hits[l] = (start1[l] <= l1) & (start2[l] <= l2) & (start3[l] <= l3) & (end3[l] > c3);
        std::uint64_t low, high;
        std::memcpy(&low, hits, sizeof low);
        std::memcpy(&high, hits + 8, sizeof high);
        if (low != 0)
            return w.hIndex[at + std::countr_zero(low) / 8];
        if (high != 0)
            return w.hIndex[at + 8 + std::countr_zero(high) / 8];
    }
    return -1;
}

int PackingContext::farthestCover(int count, int e2, int lim1, int lim2, int lim3, int beyond3, int& found) const
{
    const CornerScratch& w = m_corner;
    const auto c2 = static_cast<std::int16_t>(e2), l1 = static_cast<std::int16_t>(lim1),
               l2 = static_cast<std::int16_t>(lim2), l3 = static_cast<std::int16_t>(lim3);
    // A bound above every 16-bit value stays above.
    const auto b3 = static_cast<std::int16_t>(std::min<int>(beyond3, std::numeric_limits<std::int16_t>::max()));
    const bool anyBeyond = beyond3 < std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t None = std::numeric_limits<std::int16_t>::min();
    std::int16_t farthest[ScanBlock];
    std::fill_n(farthest, ScanBlock, None);
    found = -1;
    // The list is padded to whole blocks with boxes that reach beyond nothing.
    for (int at = 0; at < count; at += ScanBlock) {
        const std::int16_t* end2 = w.qEnd2.data() + at;
        const std::int16_t* start1 = w.qStart1.data() + at;
        const std::int16_t* start2 = w.qStart2.data() + at;
        const std::int16_t* start3 = w.qStart3.data() + at;
        const std::int16_t* end3 = w.qEnd3.data() + at;
        std::uint8_t hits[ScanBlock];
        for (int l = 0; l < ScanBlock; ++l) {
            // All ones for a box within the limits, else none; written without a branch so that the
            // compiler turns the block into vector operations.
            const auto within = static_cast<std::int16_t>(
                -((end2[l] > c2) & (start1[l] <= l1) & (start2[l] <= l2) & (start3[l] <= l3)));
            const auto value = static_cast<std::int16_t>((end3[l] & within) | (None & ~within));
            farthest[l] = farthest[l] > value ? farthest[l] : value;
            hits[l] = value > b3;
        }
        std::uint64_t low, high;
        std::memcpy(&low, hits, sizeof low);
        std::memcpy(&high, hits + 8, sizeof high);
        if (anyBeyond && (low | high) != 0) {
            found = at + (low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8);
            return beyond3 + 1;
        }
        // In descending order: once a block ends at or before e2, so do all after it.
        if (end2[ScanBlock - 1] <= c2)
            break;
    }
    // Halves folded lane by lane (vector operations), then the last eight.
    static_assert(ScanBlock == 16);
    std::int16_t folded[8];
    for (int l = 0; l < 8; ++l)
        folded[l] = std::max(farthest[l], farthest[l + 8]);
    std::int16_t most = folded[0];
    for (int l = 1; l < 8; ++l)
        most = std::max(most, folded[l]);
    return most;
}

void PackingContext::appendCorner(
    Face face, int bj, int bk, const std::array<int, 3>& at, const std::array<int, 3>& reach)
{
    ++spaceCount;
    growSpaces();
    // Built whole and stored once.
    FreeSpace s;
    s.blocker = -1;
    s.tag = 1;
    const auto a1 = static_cast<std::int16_t>(at[0]), a2 = static_cast<std::int16_t>(at[1]),
               a3 = static_cast<std::int16_t>(at[2]);
    const auto r1 = static_cast<std::int16_t>(reach[0]), r2 = static_cast<std::int16_t>(reach[1]),
               r3 = static_cast<std::int16_t>(reach[2]);
    // The face's axes a1, a2, a3 as list fields, and the box whose top carries the corner, or the floor.
    int carrier;
    switch (face) {
    case Face::Top:
        s.x = a1, s.y = a2, s.z = a3;
        s.extX = r1, s.extY = r2, s.extZ = r3;
        carrier = curBox;
        break;
    case Face::FarY:
        s.y = a1, s.z = a2, s.x = a3;
        s.extY = r1, s.extZ = r2, s.extX = r3;
        carrier = bk;
        break;
    default:
        s.z = a1, s.x = a2, s.y = a3;
        s.extZ = r1, s.extX = r2, s.extY = r3;
        carrier = bj;
        break;
    }
    if (carrier == 0 || !(supportFrac < 1.0f || supportFracB < 1.0f)) {
        s.supStartY = 0;
        s.supEndY = spaces[0].extY;
        s.supStartZ = 0;
        s.supEndZ = spaces[0].extZ;
    } else {
        const int startY = packY[carrier] - s.y;
        const int startZ = packZ[carrier] - s.z;
        s.supStartY = static_cast<std::int16_t>(startY);
        s.supEndY = static_cast<std::int16_t>(startY + packDY[carrier]);
        s.supStartZ = static_cast<std::int16_t>(startZ);
        s.supEndZ = static_cast<std::int16_t>(startZ + packDZ[carrier]);
        if (s.supStartY < 0)
            s.supStartY = 0;
        if (s.supStartZ < 0)
            s.supStartZ = 0;
    }
    spaces[spaceCount] = s;
}

void PackingContext::mergeSupport(int a, int b) { mergeSupportOf(spaces[a], spaces[b]); }

void PackingContext::mergeSupportOf(FreeSpace& sa, const FreeSpace& sb) const
{
    const double m = minSide;
    const double f = supportFrac;
    if (sb.supEndY > sa.supEndY && sb.supStartY <= sa.supEndY + 0.1 * m) {
        if (!(sb.supStartZ >= m && sb.supStartZ > sa.supStartZ / (1e-5 + f)))
            sa.supEndY = sb.supEndY;
    }
    if (sb.supEndZ > sa.supEndZ && sb.supStartZ <= sa.supEndZ + 0.1 * m) {
        if (!(sb.supStartY >= m && sb.supStartY > sa.supStartY / (1e-5 + f)))
            sa.supEndZ = sb.supEndZ;
    }
}

void PackingContext::prepareCornerIndex(int entries)
{
    // At most half full, so that a probe ends soon.
    std::size_t size = 64;
    while (size < static_cast<std::size_t>(entries) * 2)
        size *= 2;
    if (m_cornerIndexPlace.size() < size) {
        m_cornerIndexPlace.assign(size, 0);
        m_cornerIndexEntry.assign(size, 0);
        m_cornerIndexStamp.assign(size, 0);
        m_cornerIndexUse = 0;
    }
    m_cornerIndexMask = static_cast<std::uint32_t>(size - 1);
    // A new stamp empties the table; on wrapping around the stamps are cleared once.
    if (++m_cornerIndexUse == 0) {
        std::fill(m_cornerIndexStamp.begin(), m_cornerIndexStamp.end(), 0);
        m_cornerIndexUse = 1;
    }
}

namespace {

    std::uint32_t cornerHash(std::uint64_t place)
    {
        return static_cast<std::uint32_t>((place * 0x9E3779B97F4A7C15ull) >> 32);
    }

} // namespace

int PackingContext::findCorner(std::uint64_t place) const
{
    for (std::uint32_t h = cornerHash(place) & m_cornerIndexMask;; h = (h + 1) & m_cornerIndexMask) {
        if (m_cornerIndexStamp[h] != m_cornerIndexUse)
            return 0;
        if (m_cornerIndexPlace[h] == place)
            return m_cornerIndexEntry[h];
    }
}

void PackingContext::indexCorner(std::uint64_t place, int entry)
{
    for (std::uint32_t h = cornerHash(place) & m_cornerIndexMask;; h = (h + 1) & m_cornerIndexMask) {
        if (m_cornerIndexStamp[h] != m_cornerIndexUse) {
            m_cornerIndexStamp[h] = m_cornerIndexUse;
            m_cornerIndexPlace[h] = place;
            m_cornerIndexEntry[h] = entry;
            return;
        }
        if (m_cornerIndexPlace[h] == place) {
            // The later entry is the one found, as a search from the end finds it.
            m_cornerIndexEntry[h] = entry;
            return;
        }
    }
}

void PackingContext::pruneFreeSpaces()
{
    double w1, w2, w3;
    sortWeights(w1, w2, w3);
    const bool sorting = fillAxis >= 1 && fillAxis <= 4;
    const bool withSupport = supportFrac < 1.0f || supportFracB < 1.0f;
    // The new entries are taken in order. A new entry that coincides with an entry of the list so far
    // (1..kept0) or with an earlier new one is merged into it; the others are kept after the list in
    // their order and then merged into it by key. The list is in key order, and each of them goes after
    // the entries of a smaller or equal key: the same as inserting them one by one.
    const int kept0 = firstNewSpace - 1;
    prepareCornerIndex(spaceCount);
    {
        // New corners lie on a far face of the box just placed; only entries on one of those planes can
        // coincide with them. Any other new corner lets every entry in.
        const Bounds& cb = m_bounds[curBox];
        const std::int16_t fx = cb.hi[0], fy = cb.hi[1], fz = cb.hi[2];
        bool onFaces = true;
        for (int read = firstNewSpace; read <= spaceCount && onFaces; ++read) {
            const FreeSpace& sn = spaces[read];
            onFaces = sn.x == fx || sn.y == fy || sn.z == fz;
        }
        for (int i = 1; i <= kept0; ++i) {
            const FreeSpace& si = spaces[i];
            if (!onFaces || si.x == fx || si.y == fy || si.z == fz)
                indexCorner(placeOf(si), i);
        }
    }
    int kept = kept0;
    for (int read = firstNewSpace; read <= spaceCount; ++read) {
        FreeSpace sn = spaces[read];
        // The corner and its tag compared as one word.
        const std::uint64_t place = placeOf(sn);
        const int j = findCorner(place);
        if (j < 1) {
            ++kept;
            spaces[kept] = sn;
            indexCorner(place, kept);
            continue;
        }
        FreeSpace& sj = spaces[j];
        sj.extX = std::min(sj.extX, sn.extX);
        sj.extY = std::min(sj.extY, sn.extY);
        sj.extZ = std::min(sj.extZ, sn.extZ);
        if (withSupport) {
            const auto takeSupport = [&] {
                sj.supStartY = sn.supStartY;
                sj.supEndY = sn.supEndY;
                sj.supStartZ = sn.supStartZ;
                sj.supEndZ = sn.supEndZ;
            };
            if (stackRule != 0) {
                if (std::abs(sn.supStartY) + std::abs(sn.supStartZ) < std::abs(sj.supStartY) + std::abs(sj.supStartZ))
                    takeSupport();
            } else if (sn.supStartY + sn.supStartZ < sj.supStartY + sj.supStartZ) {
                mergeSupportOf(sn, sj);
                takeSupport();
            } else {
                mergeSupportOf(sj, sn);
            }
        }
    }
    spaceCount = kept;
    const int added = kept - kept0;
    if (!sorting || added == 0)
        return;

    // The kept new entries in key order, equal keys in their order.
    if (m_newCorners.size() < static_cast<std::size_t>(added))
        m_newCorners.resize(static_cast<std::size_t>(added));
    for (int n = 0; n < added; ++n) {
        const FreeSpace& sn = spaces[kept0 + 1 + n];
        const float key = static_cast<float>(sn.x * w1 + sn.y * w2 + sn.z * w3);
        int at = n;
        while (at > 0 && m_newCorners[static_cast<std::size_t>(at - 1)].key > key) {
            m_newCorners[static_cast<std::size_t>(at)] = m_newCorners[static_cast<std::size_t>(at - 1)];
            --at;
        }
        m_newCorners[static_cast<std::size_t>(at)] = { key, sn };
    }
    // Merged from the end: an entry of the list moves behind a new one only when its key is larger.
    int old = kept0;
    int out = kept;
    for (int n = added - 1; n >= 0; --n) {
        const NewCorner& nc = m_newCorners[static_cast<std::size_t>(n)];
        while (old >= 1 && spaceKey(old, w1, w2, w3) > nc.key)
            spaces[out--] = spaces[old--];
        spaces[out--] = nc.space;
    }
}

} // namespace solver
