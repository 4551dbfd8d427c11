/*
 * Chooses the sizes each box is packed with: packDX, packDY and packDZ (height, length and width,
 * as the packing reads X as vertical) are set from the given sides origDX, origDY and origDZ by
 * one of six permutations, each allowed only as far as the box's turn, side and back permissions
 * let it. applyOrientationRule applies one whole-load rule: stand a chosen side upright and turn
 * lengthwise or crosswise, turn toward refSide from chooseRefSide, or draw random orientations per
 * run of alike boxes. Rules read and change the current sizes in place, and captureRuleSizes
 * records the result that packSequence's orientChanged compares trial orientations with.
 */
#include "solver/PackingContext.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace solver {

// Index 0 to 5 selects ABC, ACB, CBA, BAC, CAB, BCA. Any other index leaves the sizes untouched.
void PackingContext::setOrientation(int b, int index)
{
    switch (index) {
    case 0:
        setOrientABC(b);
        break;
    case 1:
        setOrientACB(b);
        break;
    case 2:
        setOrientCBA(b);
        break;
    case 3:
        setOrientBAC(b);
        break;
    case 4:
        setOrientCAB(b);
        break;
    case 5:
        setOrientBCA(b);
        break;
    default:
        break;
    }
}

// Each setter copies the given sides, in its letter order, into height, length and width. ABC is
// the box as given, ACB is turned, CBA is on its side and BAC is on its back. CAB and BCA add a
// turn to side and back. An earlier turn is always discarded.
void PackingContext::setOrientABC(int b)
{
    packDX[b] = origDX[b];
    packDY[b] = origDY[b];
    packDZ[b] = origDZ[b];
}

void PackingContext::setOrientACB(int b)
{
    packDX[b] = origDX[b];
    packDY[b] = origDZ[b];
    packDZ[b] = origDY[b];
}

void PackingContext::setOrientCBA(int b)
{
    packDX[b] = origDZ[b];
    packDY[b] = origDY[b];
    packDZ[b] = origDX[b];
}

void PackingContext::setOrientBAC(int b)
{
    packDX[b] = origDY[b];
    packDY[b] = origDX[b];
    packDZ[b] = origDZ[b];
}

void PackingContext::setOrientCAB(int b)
{
    packDX[b] = origDZ[b];
    packDY[b] = origDX[b];
    packDZ[b] = origDY[b];
}

void PackingContext::setOrientBCA(int b)
{
    packDX[b] = origDY[b];
    packDY[b] = origDZ[b];
    packDZ[b] = origDX[b];
}

// Turns the box in place: length and width of the current sizes swap, and the height is kept.
void PackingContext::swapLengthWidth(int b) { std::swap(packDY[b], packDZ[b]); }

// Each turnable box ends with its longer horizontal side along the length. Equal sides stay as
// they are.
void PackingContext::turnLengthwise()
{
    for (int b = 1; b <= packCount; ++b) {
        if (packTurnOn[b] && packDY[b] < packDZ[b])
            swapLengthWidth(b);
    }
}

void PackingContext::turnCrosswise()
{
    for (int b = 1; b <= packCount; ++b) {
        if (packTurnOn[b] && packDZ[b] < packDY[b])
            swapLengthWidth(b);
    }
}

// Fills orientAllowed and returns how many entries are set. A permutation that repeats an earlier
// one for equal sides is left out. Example: sides 2, 3, 3 with every permission give ABC, CBA and
// BAC, so the count is 3. CAB would repeat BAC.
int PackingContext::allowedOrientations(int b)
{
    const int a = origDX[b], bs = origDY[b], c = origDZ[b];
    const bool turn = packTurnOn[b], side = packOnSide[b], back = packOnBack[b];
    orientAllowed.fill(false);
    orientAllowed[0] = true;
    orientAllowed[1] = turn && bs != c;
    orientAllowed[2] = side && a != c;
    orientAllowed[3] = back && a != bs;
    orientAllowed[4] = turn && side && a != bs && ((bs != c && a != c) || (bs == c && !back));
    orientAllowed[5] = turn && back && a != c && ((bs != c && a != bs) || (bs == c && !side));
    int count = 0;
    for (bool allowed : orientAllowed)
        count += allowed ? 1 : 0;
    return count;
}

// Compares height and length only.
bool PackingContext::orientationDiffers(int b1, int b2) const
{
    return packDX[b1] != packDX[b2] || packDY[b1] != packDY[b2];
}

// Picks refSide as the whole size m that is nearest, summed over unplaced boxes, to either
// horizontal side of each box. Example: sides (4,6) and (5,9) cost 1 at m = 4, 5 and 6, so 4 wins.
std::int16_t PackingContext::chooseRefSide()
{
    int maxS = 0, minS = 25555;
    for (int b = 1; b <= packCount; ++b) {
        if (packPlaced[b] != 0)
            continue;
        maxS = std::max({ maxS, int { packDY[b] }, int { packDZ[b] } });
        minS = std::min({ minS, int { packDY[b] }, int { packDZ[b] } });
    }
    // The strict comparison keeps the smallest m among equal costs. With no unplaced box the loop
    // is empty and 25555 is stored.
    std::int64_t best = 25555;
    int ref = 25555;
    for (int m = minS; m <= maxS; ++m) {
        std::int64_t cost = 0;
        // A sum that has already reached the best cost cannot win, so its scan stops early.
        for (int b = 1; b <= packCount && cost < best; ++b) {
            if (packPlaced[b] != 0)
                continue;
            cost += std::min(std::abs(packDY[b] - m), std::abs(packDZ[b] - m));
        }
        if (cost < best) {
            best = cost;
            ref = m;
        }
    }
    // Heights widen the range only after ref is found, so minSide and maxSide cover all three
    // sides while ref weighs horizontal sides alone.
    for (int b = 1; b <= packCount; ++b) {
        if (packPlaced[b] != 0)
            continue;
        maxS = std::max<int>(maxS, packDX[b]);
        minS = std::min<int>(minS, packDX[b]);
    }
    maxSide = static_cast<std::int16_t>(maxS);
    minSide = static_cast<std::int16_t>(minS);
    minSpaceSide = static_cast<std::int16_t>(minS - 1);
    refSide = static_cast<std::int16_t>(ref);
    return refSide;
}

namespace {

    // Stands the largest, smallest or mid-sized permitted side vertical (rules 1 to 6), judged on the
    // current sizes, which the search has reset to the given ones.
    enum class Upright { Tallest, Flattest, Middle };

    // For Middle, each difference is three times a side's distance from the mean side. The side
    // with the smallest difference goes vertical.
    void standUpright(PackingContext& ctx, Upright mode)
    {
        for (int b = 1; b <= ctx.packCount; ++b) {
            const int a = ctx.packDX[b], bs = ctx.packDY[b], c = ctx.packDZ[b];
            const bool back = ctx.packOnBack[b], side = ctx.packOnSide[b];
            switch (mode) {
            case Upright::Tallest:
                // The given length goes up only when the box may lie on its back and the length
                // beats the width, or the box may not lie on its side. Otherwise the width goes up
                // if side is allowed.
                if (bs > a && back && (bs > c || !side))
                    ctx.setOrientBAC(b);
                else if (c > a && side)
                    ctx.setOrientCBA(b);
                break;
            case Upright::Flattest:
                if (bs < a && back && (bs < c || !side))
                    ctx.setOrientBAC(b);
                else if (c < a && side)
                    ctx.setOrientCBA(b);
                break;
            case Upright::Middle: {
                const int s = a + bs + c;
                const int dA = std::abs(s - 3 * a), dB = std::abs(s - 3 * bs), dC = std::abs(s - 3 * c);
                if (dA > dB && back && (dC > dB || !side))
                    ctx.setOrientBAC(b);
                else if (dA > dC && side)
                    ctx.setOrientCBA(b);
                break;
            }
            }
        }
    }

} // namespace

void PackingContext::tallestUpLengthwise()
{
    standUpright(*this, Upright::Tallest);
    turnLengthwise();
}

void PackingContext::tallestUpCrosswise()
{
    standUpright(*this, Upright::Tallest);
    turnCrosswise();
}

void PackingContext::flattestDownCrosswise()
{
    standUpright(*this, Upright::Flattest);
    turnCrosswise();
}

void PackingContext::middleUpLengthwise()
{
    standUpright(*this, Upright::Middle);
    turnLengthwise();
}

void PackingContext::middleUpCrosswise()
{
    standUpright(*this, Upright::Middle);
    turnCrosswise();
}

void PackingContext::flattestDownLengthwise()
{
    standUpright(*this, Upright::Flattest);
    turnLengthwise();
}

// Mode 1 puts the side nearer refSide along the length, and mode 2 puts it across. Any other mode
// changes nothing.
void PackingContext::turnTowardRefSide(int mode)
{
    for (int b = 1; b <= packCount; ++b) {
        if (!packTurnOn[b] || packDY[b] == packDZ[b])
            continue;
        const int eY = std::abs(packDY[b] - refSide);
        const int eZ = std::abs(packDZ[b] - refSide);
        if ((mode == 1 && eZ < eY) || (mode == 2 && eZ > eY))
            swapLengthWidth(b);
    }
}

void PackingContext::randomRunOrientation()
{
    // The sentinels make box 1 always start a run. A run continues while kind and horizontal sizes
    // match the previous box.
    int runKind = 25555, runDY = 25555, runDZ = 25555;
    int r = 0;
    for (int b = 1; b <= packCount; ++b) {
        if (packKind[b] != runKind || packDY[b] != runDY || packDZ[b] != runDZ) {
            runKind = packKind[b];
            runDY = packDY[b];
            runDZ = packDZ[b];
            if (allowedOrientations(b) > 1) {
                do
                    r = static_cast<int>(random.next(6));
                while (!orientAllowed[r]);
            } else {
                r = 0;
            }
        }
        // Drawn index 0 keeps the current sizes, so any turn from an earlier rule survives in that
        // run.
        if (r > 0)
            setOrientation(b, r);
    }
}

// Each run of one kind may be split in two. Boxes from a random point on take one random
// orientation, and runGroupCount counts the resulting groups.
void PackingContext::splitRunOrientation(int minLayer)
{
    const int ex = spaces[0].extX, ey = spaces[0].extY, ez = spaces[0].extZ;
    runGroupCount = 0;
    for (int s = 1; s <= packCount;) {
        int e = s;
        while (e < packCount && packKind[e + 1] == packKind[s])
            ++e;
        const int len = e - s + 1;
        ++runGroupCount;
        if (len > 1 && allowedOrientations(s) > 1) {
            int r;
            do
                r = static_cast<int>(random.next(6));
            while (!orientAllowed[r]);
            // These are the first box's current sizes, not those of the drawn orientation r.
            const int dx = packDX[s], dy = packDY[s], dz = packDZ[s];
            int n = 0, fitting = 0;
            switch (fillAxis) {
            case 1:
                n = (ex / dx) * (ez / dz);
                fitting = ey / dy;
                break;
            case 2:
                n = (ex / dx) * (ey / dy);
                fitting = ez / dz;
                break;
            case 3:
            case 4:
                n = (ey / dy) * (ez / dz);
                fitting = ex / dx;
                break;
            default:
                break;
            }
            // Example: fill axis 1, extents 24 by 20 with sides 10 by 10 give n = 4. A run of 10
            // gives 2 whole layers if length allows. Drawing 2 layers starts the change at s + 8.
            int layers = n >= minLayer ? len / n : 0;
            layers = std::min(layers, fitting);
            if (len == n)
                layers = 0;
            if (layers > 0)
                layers = static_cast<int>(random.next(static_cast<std::uint32_t>(layers))) + 1;
            // Without whole layers the split point is random within the run.
            const int k
                = layers >= 1 ? s + n * layers : s + static_cast<int>(random.next(static_cast<std::uint32_t>(len))) + 1;
            if (k <= e) {
                for (int b = k; b <= e; ++b)
                    setOrientation(b, r);
                if (orientationDiffers(e, s))
                    ++runGroupCount;
            }
        }
        s = e + 1;
    }
}

bool PackingContext::applyOrientationRule(int rule)
{
    switch (rule) {
    case 0:
        return true;
    case 1:
        tallestUpLengthwise();
        return true;
    case 2:
        flattestDownCrosswise();
        return true;
    case 3:
        middleUpLengthwise();
        return true;
    case 4:
        middleUpCrosswise();
        return true;
    case 5:
        tallestUpCrosswise();
        return true;
    case 6:
        flattestDownLengthwise();
        return true;
    case 7:
    case 8:
    case 9:
    case 10:
        // Without ruleTurnOn these rules report false and leave the sizes unchanged.
        if (!ruleTurnOn)
            return false;
        if (rule == 7)
            turnTowardRefSide(1);
        else if (rule == 8)
            turnTowardRefSide(2);
        else if (rule == 9)
            turnCrosswise();
        else
            turnLengthwise();
        return true;
    // Every rule number outside 0 to 10 draws random run orientations.
    default:
        randomRunOrientation();
        return true;
    }
}

// Only entries 1 to packCount are reset. Entry 0 stays as it is.
void PackingContext::restoreGivenSides()
{
    for (int b = 1; b <= packCount; ++b) {
        packDX[b] = origDX[b];
        packDY[b] = origDY[b];
        packDZ[b] = origDZ[b];
    }
}

// Whole arrays are copied. packSequence skips the search for a trial orientation whose height and
// length equal these.
void PackingContext::captureRuleSizes()
{
    ruleDX = packDX;
    ruleDY = packDY;
    ruleDZ = packDZ;
}

} // namespace solver
