#pragma once

#include "solver/BlockFlags.h"
#include "solver/LoadPlan.h"
#include "solver/Random.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace solver {

// Boxes are numbered 1..PackMaxBoxes; entry 0 of every per-box array is no box (it stands for the walls).
inline constexpr int PackMaxBoxes = 1000;
inline constexpr int PackArraySize = 1002;
// Placement key meaning "no place found".
inline constexpr std::int32_t NoPlaceKey = 1555555555;

// Per-box arrays share the plan's bounds (BoxArray of the load plan).
static_assert(PackArraySize == BoxSlots);

// Inside the packing routines X is vertical (0 is the floor), Y runs along the container's length and Z across it.

// One entry of the free-space (corner-point) list. Entry 0 holds the container's usable size in ext*;
// other entries are corners where a box may put its lower corner, with the minimum reach a box needs
// along each axis (it must be strictly longer) and the supporting surface under the corner, as
// offsets from the corner.
struct FreeSpace {
    std::int16_t x = 0; // SpaceX
    std::int16_t y = 0; // SpaceY
    std::int16_t z = 0; // SpaceZ
    std::int16_t tag = 1; // SpaceTag
    std::int16_t extX = 0; // SpaceExtX
    std::int16_t extY = 0; // SpaceExtY
    std::int16_t extZ = 0; // SpaceExtZ
    std::int16_t supStartY = 0;
    std::int16_t supEndY = 0;
    std::int16_t supStartZ = 0;
    std::int16_t supEndZ = 0;
    // Position in the placed list of a box that overlapped the last box tried here, or -1. Only a hint of
    // which box to test first: any placed box that overlaps settles the test.
    std::int16_t blocker = -1;
};

struct PackTotals {
    float currentScore = 0;
    float placedVolume = 0;
    float placedCost = 0;
    // Weights are 64-bit: a load of 32-bit box weights can pass 32 bits within the capacity's tolerance.
    std::int64_t placedWeight = 0;
    std::int32_t placedBoxes = 0;
    std::int64_t placedNoseLoad = 0;
    std::int64_t placedTailLoad = 0;
    float bestScore = 0;
};

// Task-wide totals that the container score is measured against; filled by the run driver.
// Weight sums over a task can leave 32 bits, so they are kept wide.
struct ScoreTotals {
    std::int64_t taskBoxWgt = 0;
    float taskBoxVol = 0;
    float taskBoxCost = 0;
    std::int64_t taskCapWgt = 0;
    float taskCapVol = 0;
    float taskContCost = 0;
};

enum class PackStatus {
    Ok,
    NotPrepared, // prepareTaskRun has not run since the last reset
    TooManyBoxes,
    BoxSizeNotPositive,
    ContainerSizeNotPositive, // a side, the usable size after the wall gaps, or the volume
    SizeOutOfRange, // a size or distance plus its gaps does not fit 16 bits
    AxleSpanNotPositive, // axle limits given but the axles leave no span between them
    TaskVolumeNotPositive,
};

const char* packStatusText(PackStatus status);

// A container as the run driver hands it over: sizes as stored, gaps applied here in wide arithmetic.
struct ContainerInput {
    int length = 0;
    int width = 0;
    int height = 0;
    int boxGap = 0; // RunBB
    int wallGap = 0; // RunBW
    std::int32_t loadWeight = 1555555555;
    float volume = 0;
    float cost = 0;
    std::int32_t noseWeight = 0;
    std::int32_t tailWeight = 0;
    int noseDistance = 0;
    int tailDistance = 0;
    int fillDir = 1;
};

struct BoxInput {
    int boxNo = 0;
    int kind = 0;
    int kindTotal = 0;
    int length = 0;
    int width = 0;
    int height = 0;
    int boxGap = 0; // RunBB
    std::int32_t weight = 0;
    float volume = 0;
    float cost = 0;
    bool turnOn = true;
    bool onSide = false;
    bool onBack = false;
};

// The state of packing one container and the routines that work on it. The caller owns it; two
// contexts never share anything, so they can run side by side. Storage is fixed-size; the free-space
// list reserves its room once and grows only when a packing needs more corners than ever before.
class PackingContext {
public:
    PackingContext();

    // --- Input helpers (the fields may also be written directly) ---
    PackStatus setContainer(const ContainerInput& container);
    PackStatus addBox(const BoxInput& box);
    // Scores the container against itself and its own boxes: for a single-container run.
    void useContainerAsTask();

    // --- Set-up and effort ---
    void resetSolverDefaults();
    PackStatus prepareTaskRun();
    PackStatus validateInput() const;

    // --- Free-space list ---
    void resetSpaceRange(int lo, int hi);
    void setSpaceLength(int n);
    void freeSpaces();
    void copySpace(int src, int dst);
    void shiftSpacesUp(int lo, int hi);
    void shiftSpacesDown(int lo, int hi);
    void moveSpaceBack(int to, int from);
    float spaceKey(int i, double w1, double w2, double w3) const;
    void insertByKey(int i, double w1, double w2, double w3);
    void growSpaces();
    // Capacity for a search over this container's boxes: 2 x PackCount + 20 corners.
    void sizeSpaceList();

    // --- Placement, free-space update, packing ---
    void findBestSpace();
    void trimCoveredSpaces();
    enum class Face { Top, FarY, FarZ };
    void addCornerPoints(Face face);
    void pruneFreeSpaces();
    void mergeSupport(int a, int b);
    void packSequence();
    void scoreLoading();
    void updateExtents();
    void updateFillMeasures();
    int countSplitKinds() const;
    void axleLoads();
    void noseAxleShift();
    bool orientChanged(int b) const;

    // --- Orientations and orientation rules ---
    void setOrientation(int b, int index);
    void setOrientABC(int b);
    void setOrientACB(int b);
    void setOrientCBA(int b);
    void setOrientBAC(int b);
    void setOrientCAB(int b);
    void setOrientBCA(int b);
    void swapLengthWidth(int b);
    void turnLengthwise();
    void turnCrosswise();
    int allowedOrientations(int b);
    bool orientationDiffers(int b1, int b2) const;
    std::int16_t chooseRefSide();
    void tallestUpLengthwise();
    void flattestDownCrosswise();
    void middleUpLengthwise();
    void middleUpCrosswise();
    void tallestUpCrosswise();
    void flattestDownLengthwise();
    void turnTowardRefSide(int mode);
    void randomRunOrientation();
    void splitRunOrientation(int minLayer);
    // Applies the orientation rule of that number (0..10, random from 11). Returns false for rules 7..10
    // when RuleTurnOn is off: nothing was turned and the search counts the rule as used.
    bool applyOrientationRule(int rule);
    // Gives every box its handed-over sides back.
    void restoreGivenSides();
    // RuleDX/RuleDY/RuleDZ := the current sizes of every box.
    void captureRuleSizes();

    // --- Run bookkeeping ---
    void recountRuns();

    // --- Snapshots of the best candidate ---
    void saveBestPacking();
    void restoreBestPacking();
    void saveBestInput();
    void restoreBestInput();

    // --- Per-box state ---
    BoxArray<std::int16_t> packBoxNo {};
    BoxArray<std::int16_t> packKind {};
    BoxArray<std::int16_t> packKindTotal {};
    BoxArray<std::int16_t> packDX {}, packDY {}, packDZ {};
    BoxArray<std::int16_t> packX {}, packY {}, packZ {};
    BoxArray<std::int16_t> packPlaced {};
    BoxArray<std::int16_t> packOrder {};
    BoxArray<std::int32_t> packWeight {};
    BoxArray<float> packVolume {}, packCost {};
    BoxArray<bool> packTurnOn {}, packOnSide {}, packOnBack {};
    BoxArray<std::int16_t> origDX {}, origDY {}, origDZ {};
    BoxArray<std::int16_t> ruleDX {}, ruleDY {}, ruleDZ {};
    BoxArray<std::int32_t> groupKey {};
    BoxArray<std::int16_t> layerKey {};
    BoxArray<bool> allTrue {};

    // Best candidate: its input and its packing.
    BoxArray<std::int16_t> bestOrder {}, bestRuleDX {}, bestRuleDY {}, bestRuleDZ {};
    BoxArray<std::int16_t> bestX {}, bestY {}, bestZ {}, bestDX {}, bestDY {}, bestDZ {}, bestPlaced {};
    std::int16_t bestFillAxis = 0;
    std::int16_t bestTrial = 0;
    PackTotals bestTotals; // best copies of the current totals (BestScore itself lives in packTotals)

    // --- Container and rule inputs ---
    std::int16_t packCount = 0;
    std::int32_t curWgtCap = 0;
    float curVolCap = 0;
    float curCost = 0;
    std::int32_t curNoseWt = 0, curTailWt = 0;
    std::int16_t curNoseDL = 0, curTailDL = 0;
    std::int16_t curFillDir = 1;
    std::int16_t stackRule = 0;
    float supportFrac = 0.25f;
    bool supportRelax = true;
    float supportFracB = 1.0f;
    float scoreQw = 0, scoreQc = 0, scoreQr = 0, scoreQg = 0;
    std::int16_t qgMode = 0;
    bool ruleDefltOn = true, ruleTurnOn = true, ruleOnSide = true, ruleOnBack = true;
    std::int32_t searchSeed = 1;
    std::int32_t searchPower = 3;
    double searchTimeBudget = 55000.0;
    ScoreTotals scoreTotals;
    PackStatus inputStatus = PackStatus::NotPrepared;

    // --- Set-up values ---
    std::int16_t contExtX = 0, contExtY = 0, contExtZ = 0;
    std::int32_t minBoxWeight = 0;
    float minBoxVolume = 0, sumBoxVolume = 0;
    std::int16_t refSide = 0, minSide = 0, maxSide = 0, minSpaceSide = 0;
    std::int16_t groupCount = 0, runGroupCount = 0;
    std::int32_t longestRun = 1;
    std::int16_t searchStyle = 0;
    float styleThreshold = 0;
    std::int16_t firstTrial = 1, lastTrial = 2, swapOdds = 4;
    bool anyTurn = false;
    bool useLayerRules = true, useRunOrderings = true;
    std::int32_t orientCombos = 1, orientSplitCombos = 1, orientPairCombos = 1;
    std::int32_t fullEffort = 0, halfEffort = 0, effortProduct = 0, orientRuleLimit = 0, perturbBudget = 0;
    std::array<bool, 6> orientAllowed {};
    std::int16_t fillAxis = 1; // set by the search per candidate
    std::int16_t orientTrial = 0; // set by the search per candidate

    // --- Results and working values of a packing ---
    PackTotals packTotals;
    std::int16_t loadMaxX = 0, loadMaxY = 0, loadMaxZ = 0;
    float loadCentreY = 0;
    float usedFrac = 0;
    float density = 1.0f;
    std::int16_t curPos = 0, curBox = 0, chosenSpace = 0, lastFailedBox = 0;
    std::int32_t bestKey = NoPlaceKey;
    std::int32_t keyWX = 1, keyWY = 10, keyWZ = 1;
    std::int16_t chosenDX = 0, chosenDY = 0, chosenDZ = 0;

    // --- Free-space list: entries 0..spaceCap, spaceCap being the scratch slot ---
    std::vector<FreeSpace> spaces;
    std::int32_t spaceCount = 0;
    std::int32_t spaceCap = 0;
    std::int32_t firstNewSpace = 0;

    RandomGenerator random;

private:
    // Lower and far bounds of a placed box, indexed by axis (0 = X, 1 = Y, 2 = Z).
    struct Bounds {
        std::int16_t lo[3], hi[3];
    };
    // Working lists of one corner creation, as parallel arrays so that the pair and cover scans read
    // only the values they compare, padded to whole blocks that are compared at once. Kept here so that
    // packing never allocates.
    static constexpr int ScratchSize = (PackArraySize + ScanBlock - 1) / ScanBlock * ScanBlock;
    // A list holds at most every box and the wall; the scans and the block bounds rely on it.
    static_assert(PackMaxBoxes + 1 <= ScratchSize, "a working list of corner creation must hold every box");
    // Room for a whole block of padding written after the last entry of a list.
    static constexpr int ListRoom = ScratchSize + ScanBlock;
    using ScratchList = std::array<std::int16_t, ListRoom>;
    // One block of a cover list, read in place: the scans compare these five bounds of each box.
    struct CoverBlock {
        const std::int16_t *start1, *start2, *start3, *end2, *end3;
        // 1 when box l starts within these reach limits on a1, a2 and a3, else 0.
        std::uint8_t startsWithin(int l, std::int16_t lim1, std::int16_t lim2, std::int16_t lim3) const
        {
            return (start1[l] <= lim1) & (start2[l] <= lim2) & (start3[l] <= lim3);
        }
    };
    // Boxes that reach beyond the face and so may cover a new corner: their bounds on the face's axes.
    // A box covers the corner at e2, e3 whose reach limits (corner + reach) are lim1, lim2, lim3 when it
    // reaches beyond e2 and e3 and starts within the limits.
    struct CoverList {
        ScratchList start1, start2, start3, end2, end3;
        CoverBlock block(int at) const
        {
            return { start1.data() + at, start2.data() + at, start3.data() + at, end2.data() + at, end3.data() + at };
        }
        bool covers(int q, int e2, int lim1, int lim2, int lim3, int e3) const
        {
            return end2[q] > e2 && start1[q] <= lim1 && start2[q] <= lim2 && start3[q] <= lim3 && end3[q] > e3;
        }
    };
    struct BlockBounds {
        std::int16_t minEnd3, maxEnd3, maxEnd2;
    };
    // Boxes that bound a corner across the face, on a2 (the j list) or on a3 (the k list), the wall first:
    // each box's far faces on a2 and a3, its start on a1, and its start on the other axis across the face
    // (a3 for j, a2 for k), which limits the corner's reach on that axis.
    struct PartnerList {
        ScratchList box, end2, end3, start1, startAcross;
        void add(int& count, std::int16_t b, std::int16_t s1, std::int16_t across, std::int16_t e2, std::int16_t e3)
        {
            box[count] = b;
            end2[count] = e2;
            end3[count] = e3;
            start1[count] = s1;
            startAcross[count] = across;
            ++count;
        }
    };
    struct CornerScratch {
        PartnerList j, k;
        // Boxes that may cover a new corner, in descending order of their far a2-face.
        CoverList covers;
        // The covering boxes that may cover a corner of some partners of the current j but not of all:
        // those beyond its a2 coordinate that start beyond the parts of the limits taken from j, with
        // their place in the cover list.
        CoverList hard;
        ScratchList hardIndex;
        // The k part of the a3 reach limit.
        ScratchList kLim3;
        // The bounds of each block of the k list, over its real entries.
        std::array<BlockBounds, ScratchSize / ScanBlock> kBlockBounds;
    };
    // The placed boxes' bounds in sequence order as parallel arrays, padded with boxes that meet nothing,
    // for the collision scan.
    struct PlacedLists {
        std::array<std::int16_t, ScratchSize> x1, y1, z1, x2, y2, z2;
    };
    // Whether a box with these bounds (inside the container) would overlap a placed box. hint is the
    // position in the placed list of the box to test first; it is set to the overlapping box found.
    bool overlapsPlaced(int x1, int y1, int z1, int x2, int y2, int z2, std::int16_t& hint) const;
    // Whether a box above the floor with these bounds would have the centre of its base inside or on the edge
    // of the convex hull of the parts of its base that the tops of placed boxes carry: a box whose centre lies
    // outside tips over an edge of its support.
    bool centreOverSupport(int x1, int y1, int z1, int y2, int z2) const;

    // A far face of the box just placed, on its own axes: a1 is the face's normal, a2 and a3 the axes
    // across it.
    struct CornerFace {
        Face face = Face::Top;
        int a1 = 0, a2 = 1, a3 = 2;
        int t = 0; // the face's coordinate on a1
        // 1 when a box level with the face encloses its corners (the top face under a stacking rule).
        int level = 0;
        int start2 = 0, start3 = 0, end2 = 0, end3 = 0; // the box's bounds across the face
    };
    // The lengths of the working lists as the steps of a corner creation leave them.
    struct CornerLists {
        int jCount = 0, kCount = 0, coverCount = 0;
        int kBlocks = 0;
        int kMaxEnd3 = 0; // the farthest far a3-face of the k list
    };
    // The bounds of one covering box that a pair scan compares.
    struct CoverBounds {
        std::int16_t start1, start2, start3, end3;
    };
    // The two boxes that covered corners last, the latest first: neighbouring corners are mostly covered
    // by one of them, and a test of one box is much cheaper than a search.
    struct RecentCovers {
        const CoverList& list;
        int count;
        int last = 0, other = 0;
        // The latest covering box when it reaches beyond e2, else bounds that cover nothing.
        CoverBounds latestBeyond(int e2) const
        {
            if (last < count && list.end2[last] > e2)
                return { list.start1[last], list.start2[last], list.start3[last], list.end3[last] };
            return { 0, 0, 0, std::numeric_limits<std::int16_t>::min() };
        }
        // Whether one of the two covers the corner; the one that does becomes the latest.
        bool cover(int e2, int lim1, int lim2, int lim3, int e3)
        {
            if (last < count && list.covers(last, e2, lim1, lim2, lim3, e3))
                return true;
            if (other < count && list.covers(other, e2, lim1, lim2, lim3, e3)) {
                std::swap(last, other);
                return true;
            }
            return false;
        }
        void remember(int q)
        {
            other = last;
            last = q;
        }
    };
    // What farthestCover finds for the partners of a j.
    struct FarthestCover {
        int whole = -1; // a box (its place in the cover list) that covers the corner of every partner, or -1
        int coveredBelow3 = 0; // else: the corners before this a3 coordinate are covered
    };

    // A j of the face: its place in the j list, its far faces on a2 and a3, and the parts of its corners'
    // reach limits that don't depend on k.
    struct CornerJ {
        int index = 0;
        int e2 = 0, end3 = 0;
        int base1 = 0, base2 = 0, base3 = 0;
    };
    // The steps of addCornerPoints: the face, the j and k lists, the cover list, the bounds of the k
    // blocks, then the corners of each j with its k partners.
    CornerFace cornerFace(Face face) const;
    void collectPartners(const CornerFace& f, CornerLists& lists);
    void collectCovers(const CornerFace& f, CornerLists& lists);
    void boundPartnerBlocks(CornerLists& lists);
    void addPairCorners(const CornerFace& f, const CornerLists& lists);
    void addCornersOfJ(
        const CornerFace& f, const CornerLists& lists, const CornerJ& j, int coveredBelow3, RecentCovers& recent);
    // Appends a new corner of the given face: its coordinates and reach on the face's axes a1, a2, a3,
    // and the boxes j and k that bound it.
    void appendCorner(Face face, int bj, int bk, const std::array<int, 3>& at, const std::array<int, 3>& reach);
    // Index of a box among the count covering boxes that covers the corner at a2 coordinate e2 and a3
    // coordinate e3 with the given 16-bit reach limits, or -1.
    int findCover(int count, int e2, int lim1, int lim2, int lim3, int e3) const;
    // The farthest a3 far face of the covering boxes that reach beyond e2 and start within the limits, or
    // the smallest 16-bit value: every corner before it on a3 with these limits or larger ones is covered.
    // The search stops at the first such box that reaches beyond beyond3: it covers them all.
    FarthestCover farthestCover(int count, int e2, int lim1, int lim2, int lim3, int beyond3) const;
    // Collects the hard covering boxes (see CornerScratch) for a j with these limit parts whose partners
    // end at or beyond below3 on a3; returns their number.
    int collectHardCovers(int count, int e2, int lim1, int lim2, int lim3, int below3);
    // The cover-list index of a hard covering box that covers the corner at a3 coordinate e3 with these
    // limits, or -1.
    int findHardCover(int count, int lim1, int lim2, int lim3, int e3) const;
    void clearPlaced();
    void appendPlaced(int b);
    void rebuildAfterRemoval();
    void sortWeights(double& w1, double& w2, double& w3) const;
    // Widens the supporting surface of a by that of b (mergeSupport on entries).
    void mergeSupportOf(FreeSpace& a, const FreeSpace& b) const;

    // An index of the free-space entries by corner and tag for one free-space update: a table with open
    // addressing whose slots count only when they carry the stamp of the current update.
    void prepareCornerIndex(int entries);
    int findCorner(std::uint64_t place) const; // the entry, or 0
    void indexCorner(std::uint64_t place, int entry);
    std::vector<std::uint64_t> m_cornerIndexPlace;
    std::vector<std::int32_t> m_cornerIndexEntry;
    std::vector<std::uint32_t> m_cornerIndexStamp;
    std::uint32_t m_cornerIndexUse = 0;
    std::uint32_t m_cornerIndexMask = 0;
    // The new entries an update keeps, with their keys, while they are merged into the list.
    struct NewCorner {
        float key = 0;
        FreeSpace space;
    };
    std::vector<NewCorner> m_newCorners;

    std::vector<std::int16_t> m_placedBoxes;
    PlacedLists m_placed {};
    BoxArray<Bounds> m_bounds {};
    // The placed boxes in descending order of their far face on one axis, with their bounds side by side:
    // the covering boxes of a face come out of one pass already sorted, so the boxes beyond any far face
    // are a prefix.
    struct FarFaceOrder {
        std::array<std::int16_t, ScratchSize> box;
        std::array<std::array<std::int16_t, ScratchSize>, 3> lo, hi;
    };
    std::array<FarFaceOrder, 3> m_byFarFace {};
    CornerScratch m_corner {};
    // Orientation the last failed box was tried in, and whether its other orientations were tried too.
    std::int16_t m_failedDX = 0, m_failedDY = 0, m_failedDZ = 0;
    bool m_failedAllOrientations = false;
};

// Small utilities of the solver.
double clockMs();
std::int16_t maxOfTwo(std::int16_t a, std::int16_t b);
std::int16_t minOfTwo(std::int16_t a, std::int16_t b);
float powerOf(double a, double b);
std::int16_t cappedFactorial(int n);

} // namespace solver
