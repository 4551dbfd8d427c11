// The packing engine against a plain corner-point packer written straight from the method's description:
// every pair of bounding boxes tried, every placed box scanned for a cover, duplicates found by a scan
// of the whole list and taken out by moving the rest up. The engine reaches the same packing and the same
// free-space list by shortcuts (boxes sorted by their faces, covering boxes remembered, gaps left in the
// list); any shortcut that changes one placement, reach or support shows here.

#include "PackingFixture.h"

#include "tests/solver/Fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace packtest;

namespace {

using solver::FreeSpace;

// The plain packer: one orientation per box (the one it was given), no axle limits, no kind modes.
class PlainPacker {
public:
    // Copies the order with its slot 0 and sizes every per-box vector to packCount + 1, so boxes
    // are numbered from 1 as in the context.
    explicit PlainPacker(const solver::PackingContext& ctx)
        : c(ctx)
        , n(ctx.packCount)
        , order(ctx.packOrder.begin(), ctx.packOrder.begin() + ctx.packCount + 1)
        , placed(static_cast<std::size_t>(ctx.packCount) + 1, 0)
    {
        for (int axis = 0; axis < 3; ++axis) {
            pos[axis].assign(static_cast<std::size_t>(n) + 1, 0);
            size[axis].assign(static_cast<std::size_t>(n) + 1, 0);
        }
        for (int b = 1; b <= n; ++b) {
            size[0][b] = ctx.packDX[b];
            size[1][b] = ctx.packDY[b];
            size[2][b] = ctx.packDZ[b];
        }
        // Box number 0 counts as placed, so an order slot holding 0 is skipped by pack.
        placed[0] = 1;
        container = ctx.spaces[0];
        mss = ctx.minSpaceSide;
        // Support bounds are recorded and merged only when either support fraction is below 1.
        // Otherwise the sup fields keep what resetEntry gave them.
        withSupport = ctx.supportFrac < 1.0f || ctx.supportFracB < 1.0f;
        // Entry 0 holds the container and is never a candidate. The entry after it is the first
        // corner tried.
        list.push_back(container);
        list.push_back(resetEntry());
    }

    void pack()
    {
        // Boxes are tried in the context's order, each at the first list entry findPlace accepts.
        // A box that fits nowhere is left unplaced and the list is untouched.
        for (int at = 1; at <= n; ++at) {
            curPos = at;
            const int b = order[at];
            if (placed[b])
                continue;
            const int s = findPlace(b);
            if (s < 1)
                continue;
            for (int axis = 0; axis < 3; ++axis)
                pos[axis][b] = axis == 0 ? list[s].x : axis == 1 ? list[s].y : list[s].z;
            placed[b] = 1;
            // After the last box of the order, the list is kept as it stood before that box,
            // placed entry included.
            if (at == n)
                break;
            // The used corner goes first, then every entry whose reach meets the box. After that
            // come the new corners of its three far faces, then duplicate merging and sorting of
            // the entries from firstNew on.
            list.erase(list.begin() + s);
            trim(b);
            firstNew = static_cast<int>(list.size());
            for (int face = 0; face < 3; ++face)
                addCorners(b, face);
            prune();
        }
    }

    const solver::PackingContext& c;
    int n;
    std::vector<int> order, placed;
    std::array<std::vector<int>, 3> pos, size;
    std::vector<FreeSpace> list; // entry 0 is the container
    FreeSpace container;
    int mss = 0;
    bool withSupport = false;
    int curPos = 0, firstNew = 0;

private:
    FreeSpace resetEntry() const
    {
        FreeSpace e;
        e.supEndY = container.extY;
        e.supEndZ = container.extZ;
        e.extX = e.extY = e.extZ = static_cast<std::int16_t>(mss);
        return e;
    }

    int hi(int axis, int b) const { return pos[axis][b] + size[axis][b]; }

    // Returns the index of the first entry, in list order, where the box fits without overlap and
    // rests on the floor or on a placed box's top. Returns -1 if there is none.
    int findPlace(int b) const
    {
        const int dX = size[0][b], dY = size[1][b], dZ = size[2][b];
        const double f = c.supportFrac;
        for (int i = 1; i < static_cast<int>(list.size()); ++i) {
            const FreeSpace& s = list[i];
            if (s.extX >= dX || s.extY >= dY || s.extZ >= dZ)
                continue;
            const int x1 = s.x, y1 = s.y, z1 = s.z, x2 = x1 + dX, y2 = y1 + dY, z2 = z1 + dZ;
            // Support limits apply only above the floor (x is the vertical axis here).
            if (x1 != 0) {
                // The support span must begin within f of the box side and end beyond 1 - f of it.
                // With f = 0.25 and dY = 40, it must start at 10 or less and end at 30 or more.
                // With supportRelax only the end is checked.
                if (c.supportFrac < 1.0f
                    && ((!c.supportRelax && s.supStartY > f * dY) || s.supEndY < (1 - f) * dY
                        || (!c.supportRelax && s.supStartZ > f * dZ) || s.supEndZ < (1 - f) * dZ))
                    continue;
                if (c.supportFracB < 1.0f) {
                    double gY = c.supportFracB, gZ = c.supportFracB;
                    if (c.stackRule == 2)
                        (s.supEndY - s.supStartY >= s.supEndZ - s.supStartZ ? gZ : gY) = 25555.0;
                    // The span may also stick out past either end of the box by no more than g
                    // times its side.
                    if (s.supStartY < -gY * dY || s.supEndY > (1 + gY) * dY || s.supStartZ < -gZ * dZ
                        || s.supEndZ > (1 + gZ) * dZ)
                        continue;
                }
            }
            // Bounds are inclusive, so a box ending exactly at the container's far side fits.
            if (x1 < 0 || y1 < 0 || z1 < 0 || x2 > c.contExtX || y2 > c.contExtY || z2 > c.contExtZ)
                continue;
            // Every placed box is scanned. Blocked means a full overlap in all three axes. Carried
            // means a footprint overlap with a top exactly at the corner's height.
            bool blocked = false, carried = x1 == 0;
            for (int q = 1; q <= n; ++q) {
                if (!placed[q])
                    continue;
                const bool footprint = pos[1][q] < y2 && hi(1, q) > y1 && pos[2][q] < z2 && hi(2, q) > z1;
                blocked = blocked || (footprint && pos[0][q] < x2 && hi(0, q) > x1);
                carried = carried || (footprint && hi(0, q) == x1);
            }
            if (!blocked && carried)
                return i;
        }
        return -1;
    }

    void trim(int b)
    {
        // Runs backwards so that erasing does not shift entries still to be visited. Entry 0 is
        // never touched.
        for (std::size_t i = list.size() - 1; i >= 1; --i) {
            const FreeSpace& s = list[i];
            // The comparisons use >=, so an entry whose reach merely touches the box's near face
            // is removed as well.
            if (s.x + s.extX >= pos[0][b] && hi(0, b) > s.x && s.y + s.extY >= pos[1][b] && hi(1, b) > s.y
                && s.z + s.extZ >= pos[2][b] && hi(2, b) > s.z)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Face 0: top (a1 X, a2 Y, a3 Z); 1: far Y (Y, Z, X); 2: far Z (Z, X, Y).
    void addCorners(int cb, int face)
    {
        static constexpr int roles[3][3] = { { 0, 1, 2 }, { 1, 2, 0 }, { 2, 0, 1 } };
        // a1 is the axis normal to the face, and t is the box's far side along it. Corners are
        // formed with the far sides e2 and e3 of earlier boxes bj and bk on the other two axes.
        const int a1 = roles[face][0], a2 = roles[face][1], a3 = roles[face][2];
        const int flag = face == 0 && c.stackRule > 0 ? 1 : 0;
        const int t = hi(a1, cb);
        const auto P = [&](int axis, int b) { return b == 0 ? 0 : pos[axis][b]; };
        const auto E = [&](int axis, int b) { return b == 0 ? 0 : hi(axis, b); };
        // Only boxes before the current position in the order are partners. Slot j = 0 (or k = 0)
        // passes without the test and acts as the wall at 0, since P and E give 0 when the box
        // number is 0.
        for (int j = 0; j < curPos; ++j) {
            const int bj = order[j];
            const int e2 = E(a2, bj);
            // A partner must end short of the new box along a2 and reach at least as high as its
            // face along a1 (one unit lower is allowed on the top face under a stacking rule).
            if (j > 0 && !(E(a2, cb) > e2 && E(a1, bj) + flag > t && placed[bj]))
                continue;
            for (int k = 0; k < curPos; ++k) {
                const int bk = order[k];
                const int e3 = E(a3, bk);
                if (k > 0 && !(E(a3, cb) > e3 && E(a1, bk) + flag > t && placed[bk]))
                    continue;
                // With two real partners, each must stick out past the other's far side, or the
                // corner would lie inside one of them.
                if (j > 0 && k > 0 && !(E(a3, bj) > e3 && E(a2, bk) > e2))
                    continue;
                // Reach along each axis runs to the nearest start of the boxes bounding the
                // corner, but is never less than mss. For example, t = 40 with bj starting at 0
                // gives max(-40, mss) = mss.
                const int r1 = std::max(std::max(P(a1, bj), P(a1, bk)) - t, mss);
                const int r2 = std::max(std::max(P(a2, cb), P(a2, bk)) - e2, mss);
                const int r3 = std::max(std::max(P(a3, cb), P(a3, bj)) - e3, mss);
                bool covered = false;
                // Scans earlier boxes from the most recent back. The corner is dropped if any
                // placed box overlaps its reach box, i.e. starts within the reach and ends past
                // the corner on all three axes.
                for (int p = curPos - 1; p >= 1 && !covered; --p) {
                    const int q = order[p];
                    covered = placed[q] && P(a1, q) <= t + r1 && E(a1, q) > t && P(a2, q) <= e2 + r2 && E(a2, q) > e2
                        && P(a3, q) <= e3 + r3 && E(a3, q) > e3;
                }
                if (covered)
                    continue;
                FreeSpace s = resetEntry();
                std::int16_t* corner[3] = { &s.x, &s.y, &s.z };
                std::int16_t* reach[3] = { &s.extX, &s.extY, &s.extZ };
                *corner[a1] = static_cast<std::int16_t>(t);
                *corner[a2] = static_cast<std::int16_t>(e2);
                *corner[a3] = static_cast<std::int16_t>(e3);
                *reach[a1] = static_cast<std::int16_t>(r1);
                *reach[a2] = static_cast<std::int16_t>(r2);
                *reach[a3] = static_cast<std::int16_t>(r3);
                if (withSupport) {
                    // The box under the new corner: cb for its top face, otherwise the partner
                    // whose far side forms the corner's height.
                    const int carrier = face == 0 ? cb : face == 1 ? bk : bj;
                    if (carrier == 0) {
                        s.supStartY = s.supStartZ = 0;
                        s.supEndY = container.extY;
                        s.supEndZ = container.extZ;
                    } else {
                        // Support is stored relative to the corner. Negative starts are cut to 0,
                        // while ends past the box side stay.
                        s.supStartY = static_cast<std::int16_t>(pos[1][carrier] - s.y);
                        s.supEndY = static_cast<std::int16_t>(s.supStartY + size[1][carrier]);
                        s.supStartZ = static_cast<std::int16_t>(pos[2][carrier] - s.z);
                        s.supEndZ = static_cast<std::int16_t>(s.supStartZ + size[2][carrier]);
                    }
                    s.supStartY = std::max<std::int16_t>(s.supStartY, 0);
                    s.supStartZ = std::max<std::int16_t>(s.supStartZ, 0);
                }
                list.push_back(s);
            }
        }
    }

    void mergeSupport(FreeSpace& a, const FreeSpace& b) const
    {
        // Extends a's support end to b's along one axis when b's span starts no more than a tenth
        // of minSide beyond a's end. It is not extended when b's start on the other axis is at
        // least minSide and above a's start divided by about f.
        const double m = c.minSide, f = c.supportFrac;
        if (b.supEndY > a.supEndY && b.supStartY <= a.supEndY + 0.1 * m
            && !(b.supStartZ >= m && b.supStartZ > a.supStartZ / (1e-5 + f)))
            a.supEndY = b.supEndY;
        if (b.supEndZ > a.supEndZ && b.supStartZ <= a.supEndZ + 0.1 * m
            && !(b.supStartY >= m && b.supStartY > a.supStartY / (1e-5 + f)))
            a.supEndZ = b.supEndZ;
    }

    void prune()
    {
        // Row fillAxis weighs the corner coordinates for sorting. The fill axis dominates, and the
        // 0.01 and 0.0001 weights order the other two.
        static constexpr double weights[5][3] = { { 0, 0, 0 }, { 0.01, 1.0, 0.0001 }, { 0.01, 0.0001, 1.0 },
            { 1.0, 0.01, 0.0001 }, { 1.0, 0.0001, 0.01 } };
        const double* w = weights[c.fillAxis];
        // The key is rounded to float before comparing, so near ties sort as single-precision
        // values do.
        const auto key = [&](const FreeSpace& s) { return static_cast<float>(s.x * w[0] + s.y * w[1] + s.z * w[2]); };
        // Only entries added by the last box are checked. Everything before firstNew is already
        // unique and sorted.
        int at = firstNew;
        while (at < static_cast<int>(list.size())) {
            FreeSpace& sn = list[at];
            int j = at - 1;
            // Searches back for an earlier entry with the same corner and tag. Index 0 is
            // excluded.
            while (j >= 1 && !(list[j].x == sn.x && list[j].y == sn.y && list[j].z == sn.z && list[j].tag == sn.tag))
                --j;
            if (j < 1) {
                // A unique entry is moved back past all entries with a larger key and stays after
                // equal keys. For example, keys 5, 9 followed by a new 7 become 5, 7, 9.
                int to = at - 1;
                while (to > 0 && key(list[to]) > key(sn))
                    --to;
                std::rotate(list.begin() + to + 1, list.begin() + at, list.begin() + at + 1);
                ++at;
                continue;
            }
            FreeSpace& sj = list[j];
            // A duplicate merges into the earlier entry, which keeps the smaller reach per axis.
            // The new entry is erased and at stays put.
            sj.extX = std::min(sj.extX, sn.extX);
            sj.extY = std::min(sj.extY, sn.extY);
            sj.extZ = std::min(sj.extZ, sn.extZ);
            if (withSupport) {
                bool take = false;
                // Under a stacking rule, the entry whose support starts closer to the corner wins
                // outright. Without a rule, that entry is widened by the other's span before it
                // wins.
                if (c.stackRule != 0) {
                    take = std::abs(sn.supStartY) + std::abs(sn.supStartZ)
                        < std::abs(sj.supStartY) + std::abs(sj.supStartZ);
                } else if (sn.supStartY + sn.supStartZ < sj.supStartY + sj.supStartZ) {
                    mergeSupport(sn, sj);
                    take = true;
                } else {
                    mergeSupport(sj, sn);
                }
                if (take) {
                    sj.supStartY = sn.supStartY;
                    sj.supEndY = sn.supEndY;
                    sj.supStartZ = sn.supStartZ;
                    sj.supEndZ = sn.supEndZ;
                }
            }
            list.erase(list.begin() + at);
        }
    }
};

// Text of one entry, used for comparing and for failure messages, so every compared field shows in
// the message.
std::string entryText(const FreeSpace& s)
{
    std::ostringstream out;
    out << "(" << s.x << "," << s.y << "," << s.z << ") reach " << s.extX << "," << s.extY << "," << s.extZ
        << " support y " << s.supStartY << ".." << s.supEndY << " z " << s.supStartZ << ".." << s.supEndZ;
    return out.str();
}

// Where the engine's packing and list part from the plain packer's, or "".
std::string firstDifference(const solver::PackingContext& ctx, const PlainPacker& plain)
{
    for (int b = 1; b <= plain.n; ++b) {
        const bool placed = ctx.packPlaced[b] >= 1;
        if (placed != (plain.placed[b] == 1))
            return "box " + std::to_string(b) + (placed ? " placed" : " not placed") + " by the engine only";
        if (placed
            && (ctx.packX[b] != plain.pos[0][b] || ctx.packY[b] != plain.pos[1][b] || ctx.packZ[b] != plain.pos[2][b]
                || ctx.packDX[b] != plain.size[0][b] || ctx.packDY[b] != plain.size[1][b]
                || ctx.packDZ[b] != plain.size[2][b]))
            return "box " + std::to_string(b) + " placed elsewhere";
    }
    // The plain list's entry 0 is the container, so indexes 1..count line up with ctx.spaces.
    const int count = static_cast<int>(plain.list.size()) - 1;
    if (ctx.spaceCount != count)
        return std::to_string(ctx.spaceCount) + " free spaces, the plain packer has " + std::to_string(count);
    for (int i = 1; i <= count; ++i) {
        const FreeSpace &a = ctx.spaces[i], &b = plain.list[i];
        if (entryText(a) != entryText(b))
            return "free space " + std::to_string(i) + ": " + entryText(a) + ", the plain packer has " + entryText(b);
    }
    return "";
}

// Settings left unset keep their defaults. Shuffled decides whether the kind-built order is
// randomized.
struct Instance {
    Container container;
    std::vector<Kind> kinds;
    Settings settings;
    bool shuffled = false;
};

Instance randomInstance(std::mt19937& gen)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    Instance in;
    in.container = { pick(100, 400), pick(60, 160), pick(60, 160) };
    const int kindCount = pick(1, 6);
    for (int k = 0; k < kindCount; ++k)
        in.kinds.push_back({ pick(10, 70), pick(10, 60), pick(10, 60), pick(1, 25), 1, pick(0, 1) == 1, pick(0, 1) == 1,
            pick(0, 1) == 1 });
    in.settings.stackRule = pick(0, 2);
    // Support limits are off one time in three and 0.25 otherwise.
    in.settings.supportFrac = pick(0, 2) == 0 ? 1.0f : 0.25f;
    in.settings.supportRelax = pick(0, 1) == 1;
    in.settings.orientRule = pick(0, 12);
    in.settings.fillAxis = pick(1, 4);
    in.shuffled = pick(0, 1) == 1;
    return in;
}

// Shuffles order slots 1..packCount only, so slot 0 stays as makeContext left it.
std::unique_ptr<solver::PackingContext> contextOf(const Instance& in, std::mt19937& gen)
{
    auto ctx = makeContext(in.container, in.kinds, in.settings);
    if (in.shuffled)
        std::shuffle(ctx->packOrder.begin() + 1, ctx->packOrder.begin() + ctx->packCount + 1, gen);
    return ctx;
}

TEST(CornerPointReference, EveryPackingAndFreeSpaceListIsThatOfThePlainMethod)
{
    // A fixed seed makes every round reproducible from its number in the failure message.
    std::mt19937 gen(20261212);
    int placed = 0;
    for (int round = 0; round < 400; ++round) {
        const Instance in = randomInstance(gen);
        auto ctx = contextOf(in, gen);
        // The plain packer is built before packSequence runs, so it reads the unpacked context. It
        // copies the order it needs rather than rereading the context.
        PlainPacker plain(*ctx);
        ctx->packSequence();
        plain.pack();
        ASSERT_EQ(firstDifference(*ctx, plain), "")
            << "round " << round << " stack " << in.settings.stackRule << " frac " << in.settings.supportFrac
            << " relax " << in.settings.supportRelax << " axis " << in.settings.fillAxis;
        placed += ctx->packTotals.placedBoxes;
    }
    // Guards against a vacuous pass where most rounds place nothing and the two packers agree
    // trivially.
    EXPECT_GT(placed, 1000);
}

// What the engine remembers from one packing to speed up the next (boxes that overlapped a box tried at a
// corner) must never decide a packing: a context that packed other orders first packs like a new one.
TEST(CornerPointReference, AContextThatPackedOtherOrdersPacksAsANewOne)
{
    std::mt19937 gen(77);
    for (int round = 0; round < 200; ++round) {
        const Instance in = randomInstance(gen);
        auto used = contextOf(in, gen);
        auto fresh = makeContext(in.container, in.kinds, in.settings);
        // Takes the final order from the shuffled context before the earlier packings change its
        // order again.
        std::vector<std::int16_t> last(used->packOrder.begin() + 1, used->packOrder.begin() + used->packCount + 1);
        std::shuffle(last.begin(), last.end(), gen);
        for (int earlier = 0; earlier < 3; ++earlier) {
            std::shuffle(used->packOrder.begin() + 1, used->packOrder.begin() + used->packCount + 1, gen);
            used->packSequence();
        }
        std::copy(last.begin(), last.end(), used->packOrder.begin() + 1);
        std::copy(last.begin(), last.end(), fresh->packOrder.begin() + 1);
        used->packSequence();
        fresh->packSequence();
        // Scoring both runs makes the score's bits part of the fingerprint compared below.
        used->scoreLoading();
        fresh->scoreLoading();
        ASSERT_EQ(fingerprint::ofPacking(*used), fingerprint::ofPacking(*fresh)) << "round " << round;
        ASSERT_EQ(used->spaceCount, fresh->spaceCount) << "round " << round;
        for (int i = 1; i <= used->spaceCount; ++i)
            ASSERT_EQ(entryText(used->spaces[i]), entryText(fresh->spaces[i])) << "round " << round << " entry " << i;
    }
}

} // namespace
