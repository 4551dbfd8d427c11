#include "solver/PackingContext.h"

#include "solver/Round.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace solver {

namespace {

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

namespace {

    constexpr int Top16 = std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t Bottom16 = std::numeric_limits<std::int16_t>::min();

    constexpr std::int16_t to16(int v) { return static_cast<std::int16_t>(v); }

    // The scans read a working list a whole block at a time, so they read up to a block past its last entry.
    // That block is padding, and padding never passes for an entry: its value fails the test the scan makes
    // (a far face that reaches beyond nothing), or the scan leaves it out by its position in the list.
    template <std::size_t N> void padAfter(std::array<std::int16_t, N>& list, int count, std::int16_t value)
    {
        static_assert(N >= ScanBlock);
        std::fill_n(list.begin() + count, ScanBlock, value);
    }

    // Hands visit(block, at) the blocks of a cover list in turn, until it returns true. The list is in
    // descending order of the far a2-face: once a block ends at or before e2, so do all after it, and the
    // scan stops there too.
    template <typename Covers, typename Visit>
    void scanCoversBeyond(const Covers& covers, int count, int e2, Visit visit)
    {
        const auto c2 = to16(e2);
        for (int at = 0; at < count; at += ScanBlock) {
            const auto q = covers.block(at);
            if (visit(q, at) || q.end2[ScanBlock - 1] <= c2)
                return;
        }
    }

} // namespace

void PackingContext::addCornerPoints(Face face)
{
    const CornerFace f = cornerFace(face);
    CornerLists lists;
    collectPartners(f, lists);
    collectCovers(f, lists);
    boundPartnerBlocks(lists);
    addPairCorners(f, lists);
}

PackingContext::CornerFace PackingContext::cornerFace(Face face) const
{
    CornerFace f;
    f.face = face;
    switch (face) {
    case Face::Top:
        f.a1 = 0, f.a2 = 1, f.a3 = 2;
        f.level = stackRule > 0 ? 1 : 0;
        break;
    case Face::FarY:
        f.a1 = 1, f.a2 = 2, f.a3 = 0;
        break;
    default:
        f.a1 = 2, f.a2 = 0, f.a3 = 1;
        break;
    }
    const Bounds& cb = m_bounds[curBox];
    f.t = cb.hi[f.a1];
    f.start2 = cb.lo[f.a2];
    f.start3 = cb.lo[f.a3];
    f.end2 = cb.hi[f.a2];
    f.end3 = cb.hi[f.a3];
    return f;
}

// Earlier placed boxes that can bound a corner on a2 (j list) and on a3 (k list): those that rise beyond
// the face and whose far face on that axis lies before the new box's. The wall (box 0) comes first. The
// placed list is in sequence order and ends with the new box.
void PackingContext::collectPartners(const CornerFace& f, CornerLists& lists)
{
    CornerScratch& w = m_corner;
    int jCount = 0, kCount = 0;
    {
        const std::int16_t wall[3] = { packX[0], packY[0], packZ[0] };
        const std::int16_t wallEnd[3]
            = { to16(packX[0] + packDX[0]), to16(packY[0] + packDY[0]), to16(packZ[0] + packDZ[0]) };
        w.j.add(jCount, 0, wall[f.a1], wall[f.a3], wallEnd[f.a2], wallEnd[f.a3]);
        w.k.add(kCount, 0, wall[f.a1], wall[f.a2], wallEnd[f.a2], wallEnd[f.a3]);
    }
    const PlacedLists& pl = m_placed;
    const std::int16_t* lo[3] = { pl.x1.data(), pl.y1.data(), pl.z1.data() };
    const std::int16_t* hi[3] = { pl.x2.data(), pl.y2.data(), pl.z2.data() };
    const std::int16_t *lo1 = lo[f.a1], *lo2 = lo[f.a2], *lo3 = lo[f.a3];
    const std::int16_t *hi1 = hi[f.a1], *hi2 = hi[f.a2], *hi3 = hi[f.a3];
    int before = static_cast<int>(m_placedBoxes.size());
    if (before > 0 && m_placedBoxes[before - 1] == curBox)
        --before;
    const auto c2 = to16(f.end2), c3 = to16(f.end3);
    const auto plane = to16(f.t - f.level);
    for (int at = 0; at < before; at += ScanBlock) {
        BlockFlags inJ, inK;
        for (int l = 0; l < ScanBlock; ++l) {
            const std::uint8_t beyond = hi1[at + l] > plane;
            inJ[l] = beyond & (c2 > hi2[at + l]);
            inK[l] = beyond & (c3 > hi3[at + l]);
        }
        const std::uint32_t real = firstLanes(before - at);
        forEachLane(laneMask(inJ) & real, at,
            [&](int p) { w.j.add(jCount, m_placedBoxes[p], lo1[p], lo3[p], hi2[p], hi3[p]); });
        forEachLane(laneMask(inK) & real, at,
            [&](int p) { w.k.add(kCount, m_placedBoxes[p], lo1[p], lo2[p], hi2[p], hi3[p]); });
    }
    lists.jCount = jCount;
    lists.kCount = kCount;
}

// Boxes that can cover a new corner must reach beyond the face. Taken in descending order of their far
// a2-face, those that also reach beyond a corner's a2 coordinate are a prefix of the list. Which box covers
// does not matter, only whether one does.
void PackingContext::collectCovers(const CornerFace& f, CornerLists& lists)
{
    CoverList& q = m_corner.covers;
    const FarFaceOrder& order = m_byFarFace[f.a2];
    const int placedCount = static_cast<int>(m_placedBoxes.size());
    const auto plane = to16(f.t);
    const auto self = to16(curBox);
    const std::int16_t *lo1 = order.lo[f.a1].data(), *lo2 = order.lo[f.a2].data(), *lo3 = order.lo[f.a3].data();
    const std::int16_t *hi1 = order.hi[f.a1].data(), *hi2 = order.hi[f.a2].data(), *hi3 = order.hi[f.a3].data();
    const std::int16_t* box = order.box.data();
    int count = 0;
    for (int at = 0; at < placedCount; at += ScanBlock) {
        BlockFlags beyond;
        for (int l = 0; l < ScanBlock; ++l)
            beyond[l] = (hi1[at + l] > plane) & (box[at + l] != self);
        forEachLane(laneMask(beyond) & firstLanes(placedCount - at), at, [&](int i) {
            q.start1[count] = lo1[i];
            q.start2[count] = lo2[i];
            q.start3[count] = lo3[i];
            q.end2[count] = hi2[i];
            q.end3[count] = hi3[i];
            ++count;
        });
    }
    padAfter(q.end2, count, Bottom16);
    lists.coverCount = count;
}

// The k list is padded to whole blocks, and each block gets the bounds of its real entries, so that a j
// passes over the blocks that hold none of its partners.
void PackingContext::boundPartnerBlocks(CornerLists& lists)
{
    CornerScratch& w = m_corner;
    PartnerList& k = w.k;
    const int kCount = lists.kCount;
    const int kBlocks = (kCount + ScanBlock - 1) / ScanBlock;
    // The k part of the a3 reach limit, capped at the largest 16-bit value: that changes no comparison with
    // a 16-bit bound. Whole blocks at once (vector operations); the padding below overwrites what lies past the
    // last entry.
    const int mss = minSpaceSide;
    for (int at = 0; at < kCount; at += ScanBlock) {
        for (int l = 0; l < ScanBlock; ++l)
            w.kLim3[at + l] = to16(std::min(k.end3[at + l] + mss, Top16));
    }
    // The pair flags leave the padding out by position; its far faces repeat those of the last block's first
    // entry, so that it changes none of the block's bounds.
    padAfter(k.end2, kCount, k.end2[(kBlocks - 1) * ScanBlock]);
    padAfter(k.end3, kCount, k.end3[(kBlocks - 1) * ScanBlock]);
    padAfter(k.start1, kCount, 0);
    padAfter(k.startAcross, kCount, 0);
    padAfter(w.kLim3, kCount, 0);
    int kMaxEnd3 = Bottom16;
    for (int block = 0; block < kBlocks; ++block) {
        const std::int16_t* end2 = k.end2.data() + block * ScanBlock;
        const std::int16_t* end3 = k.end3.data() + block * ScanBlock;
        // Halves folded lane by lane (vector operations), then the last eight.
        static_assert(ScanBlock == 16);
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
    lists.kBlocks = kBlocks;
    lists.kMaxEnd3 = kMaxEnd3;
}

// The corners of each j with its k partners. A j whose corners are all covered is passed over before its
// partners are looked at.
void PackingContext::addPairCorners(const CornerFace& f, const CornerLists& lists)
{
    const CornerScratch& w = m_corner;
    const int t = f.t, mss = minSpaceSide, jCount = lists.jCount, coverCount = lists.coverCount;
    const int wallEnd3 = w.k.end3[0];
    RecentCovers recent { w.covers, coverCount };
    for (int jj = 0; jj < jCount; ++jj) {
        CornerJ j;
        j.index = jj;
        j.e2 = w.j.end2[jj];
        j.end3 = w.j.end3[jj];
        // A reach limit (corner + reach) is the farthest start of the enclosing faces, at least corner +
        // MinSpaceSide; the parts that don't depend on k are taken once.
        j.base1 = std::max(static_cast<int>(w.j.start1[jj]), t + mss);
        j.base2 = std::max(f.start2, j.e2 + mss);
        j.base3 = std::max(f.start3, static_cast<int>(w.j.startAcross[jj]));
        // A box that covers the corners of all partners of this j leaves nothing to test: a partner's
        // limits are never below the parts taken from j, and its a3 coordinate never above the farthest
        // (below j's far a3-face, or the wall's).
        const int partnersEnd3 = jj == 0 ? lists.kMaxEnd3 : std::max(j.end3 - 1, wallEnd3);
        if (recent.cover(j.e2, j.base1, j.base2, j.base3, partnersEnd3))
            continue;
        // Every partner's limits are at least the parts taken from j, so a box beyond e2 that starts
        // within those parts covers the corner of every partner that ends before it on a3.
        const FarthestCover farthest = farthestCover(
            coverCount, j.e2, std::min(j.base1, Top16), std::min(j.base2, Top16), j.base3, partnersEnd3);
        if (farthest.whole >= 0) {
            recent.remember(farthest.whole);
            continue;
        }
        addCornersOfJ(f, lists, j, farthest.coveredBelow3, recent);
    }
}

// The k partners of j: the wall, and with the wall as j every box, otherwise the boxes whose far a3-face
// lies before j's and whose far a2-face lies beyond j's. Partners that end before coveredBelow3 on a3, or
// whose corner the latest covering box covers, are covered and dropped while they are flagged, a block at
// a time; the others are taken in k order. A block whose bounds leave no partner is passed over.
void PackingContext::addCornersOfJ(
    const CornerFace& f, const CornerLists& lists, const CornerJ& j, int coveredBelow3, RecentCovers& recent)
{
    // Each entry's place in the k list, compared a block at a time like the entries themselves: place 0 is
    // the wall, a partner of every j; places from the list's count on are the padding, never a partner.
    static constexpr auto positions = [] {
        std::array<std::int16_t, ScratchSize> a {};
        for (int i = 0; i < ScratchSize; ++i)
            a[i] = to16(i);
        return a;
    }();
    const CornerScratch& w = m_corner;
    const PartnerList& k = w.k;
    const int t = f.t, mss = minSpaceSide, coverCount = lists.coverCount;
    const int e2 = j.e2, base1 = j.base1, base2 = j.base2, base3 = j.base3;
    const auto j2 = to16(e2), j3 = to16(j.end3);
    const bool wallJ = j.index == 0;
    const auto count = to16(lists.kCount);
    const auto b1 = to16(std::min(base1, Top16)), b2 = to16(std::min(base2, Top16)), b3 = to16(base3);
    const auto below3 = to16(coveredBelow3);
    // The first partner that needs a search goes through the whole cover list; when a second follows, the
    // hard covering boxes are collected, and it and the rest search only those.
    enum class CoverSearch { NoSearchYet, OneWholeSearch, HardCoversCollected };
    CoverSearch search = CoverSearch::NoSearchYet;
    int hardCount = 0;
    // By its bounds, a block holds no corner to make when every entry in it is covered (ends before below3
    // on a3), or when none of its entries is a partner of j: none ends before j on a3 or none ends beyond j on
    // a2. The wall, in the first block, is a partner of every j; with the wall as j every box is.
    const auto holdsNoNewCorner = [&](int block) {
        const BlockBounds& bb = w.kBlockBounds[static_cast<std::size_t>(block)];
        return bb.maxEnd3 < below3 || (!wallJ && block != 0 && (bb.minEnd3 >= j3 || bb.maxEnd2 <= j2));
    };
    for (int block = 0; block < lists.kBlocks; ++block) {
        if (holdsNoNewCorner(block))
            continue;
        const int at = block * ScanBlock;
        const CoverBounds last = recent.latestBeyond(e2);
        const std::int16_t* end2 = k.end2.data() + at;
        const std::int16_t* end3 = k.end3.data() + at;
        const std::int16_t* start1 = k.start1.data() + at;
        const std::int16_t* start2 = k.startAcross.data() + at;
        const std::int16_t* kLim3 = w.kLim3.data() + at;
        const std::int16_t* position = positions.data() + at;
        BlockFlags pairs;
        for (int l = 0; l < ScanBlock; ++l) {
            const std::uint8_t partner = ((end3[l] < j3) & (end2[l] > j2)) | wallJ | (position[l] == 0);
            const std::uint8_t coveredByLast = (last.start1 <= std::max(b1, start1[l]))
                & (last.start2 <= std::max(b2, start2[l])) & (last.start3 <= std::max(b3, kLim3[l]))
                & (last.end3 > end3[l]);
            pairs[l] = (position[l] < count) & partner & (coveredByLast ^ 1) & (end3[l] >= below3);
        }
        forEachLane(laneMask(pairs), at, [&](int kk) {
            const int e3 = k.end3[kk];
            const int lim1 = std::max(base1, static_cast<int>(k.start1[kk]));
            const int lim2 = std::max(base2, static_cast<int>(k.startAcross[kk]));
            const int lim3 = std::max(base3, e3 + mss);
            if (recent.cover(e2, lim1, lim2, lim3, e3))
                return;
            const int l1 = std::min(lim1, Top16), l2 = std::min(lim2, Top16), l3 = std::min(lim3, Top16);
            int cover;
            switch (search) {
            case CoverSearch::NoSearchYet:
                search = CoverSearch::OneWholeSearch;
                cover = findCover(coverCount, e2, l1, l2, l3, e3);
                break;
            case CoverSearch::OneWholeSearch:
                search = CoverSearch::HardCoversCollected;
                hardCount = collectHardCovers(coverCount, e2, b1, b2, b3, below3);
                [[fallthrough]];
            default:
                cover = findHardCover(hardCount, l1, l2, l3, e3);
                break;
            }
            if (cover >= 0)
                recent.remember(cover);
            else
                appendCorner(f.face, w.j.box[j.index], k.box[kk], { t, e2, e3 }, { lim1 - t, lim2 - e2, lim3 - e3 });
        });
    }
}

int PackingContext::findCover(int count, int e2, int lim1, int lim2, int lim3, int e3) const
{
    const auto c2 = to16(e2), l1 = to16(lim1), l2 = to16(lim2), l3 = to16(lim3), c3 = to16(e3);
    int found = -1;
    scanCoversBeyond(m_corner.covers, count, e2, [&](const CoverBlock& q, int at) {
        BlockFlags hits;
        for (int l = 0; l < ScanBlock; ++l)
            hits[l] = (q.end2[l] > c2) & q.startsWithin(l, l1, l2, l3) & (q.end3[l] > c3);
        const int lane = firstLane(hits);
        if (lane >= 0)
            found = at + lane;
        return lane >= 0;
    });
    return found;
}

int PackingContext::collectHardCovers(int count, int e2, int lim1, int lim2, int lim3, int below3)
{
    CornerScratch& w = m_corner;
    CoverList& h = w.hard;
    const auto c2 = to16(e2), l1 = to16(lim1), l2 = to16(lim2), l3 = to16(lim3), c3 = to16(below3);
    int hard = 0;
    scanCoversBeyond(w.covers, count, e2, [&](const CoverBlock& q, int at) {
        BlockFlags keep;
        for (int l = 0; l < ScanBlock; ++l)
            keep[l] = (q.end2[l] > c2) & (q.startsWithin(l, l1, l2, l3) ^ 1) & (q.end3[l] > c3);
        forEachLane(laneMask(keep), at, [&](int i) {
            h.start1[hard] = w.covers.start1[i];
            h.start2[hard] = w.covers.start2[i];
            h.start3[hard] = w.covers.start3[i];
            h.end2[hard] = w.covers.end2[i];
            h.end3[hard] = w.covers.end3[i];
            w.hardIndex[hard] = to16(i);
            ++hard;
        });
        return false;
    });
    padAfter(h.end3, hard, Bottom16);
    return hard;
}

int PackingContext::findHardCover(int count, int lim1, int lim2, int lim3, int e3) const
{
    // Every hard covering box reaches beyond the corner on a2.
    const auto l1 = to16(lim1), l2 = to16(lim2), l3 = to16(lim3), c3 = to16(e3);
    for (int at = 0; at < count; at += ScanBlock) {
        const CoverBlock q = m_corner.hard.block(at);
        BlockFlags hits;
        for (int l = 0; l < ScanBlock; ++l)
            hits[l] = q.startsWithin(l, l1, l2, l3) & (q.end3[l] > c3);
        if (const int lane = firstLane(hits); lane >= 0)
            return m_corner.hardIndex[at + lane];
    }
    return -1;
}

PackingContext::FarthestCover PackingContext::farthestCover(
    int count, int e2, int lim1, int lim2, int lim3, int beyond3) const
{
    const auto c2 = to16(e2), l1 = to16(lim1), l2 = to16(lim2), l3 = to16(lim3);
    // A bound above every 16-bit value stays above.
    const auto b3 = to16(std::min(beyond3, Top16));
    const bool anyBeyond = beyond3 < Top16;
    std::int16_t farthest[ScanBlock];
    std::fill_n(farthest, ScanBlock, Bottom16);
    int whole = -1;
    scanCoversBeyond(m_corner.covers, count, e2, [&](const CoverBlock& q, int at) {
        BlockFlags hits;
        for (int l = 0; l < ScanBlock; ++l) {
            // All ones for a box within the limits, else none; written without a branch so that the
            // compiler turns the block into vector operations.
            const auto within = static_cast<std::int16_t>(-((q.end2[l] > c2) & q.startsWithin(l, l1, l2, l3)));
            const auto value = static_cast<std::int16_t>((q.end3[l] & within) | (Bottom16 & ~within));
            farthest[l] = farthest[l] > value ? farthest[l] : value;
            hits[l] = value > b3;
        }
        const int lane = firstLane(hits);
        if (anyBeyond && lane >= 0)
            whole = at + lane;
        return whole >= 0;
    });
    if (whole >= 0)
        return { whole, beyond3 + 1 };
    // Halves folded lane by lane (vector operations), then the last eight.
    static_assert(ScanBlock == 16);
    std::int16_t folded[8];
    for (int l = 0; l < 8; ++l)
        folded[l] = std::max(farthest[l], farthest[l + 8]);
    std::int16_t most = folded[0];
    for (int l = 1; l < 8; ++l)
        most = std::max(most, folded[l]);
    return { -1, most };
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
