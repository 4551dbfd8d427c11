#pragma once

#include "solver/PackingContext.h"

#include <cstdint>

namespace solver {

// The sequence rules: rearrangements of a context's packOrder before a candidate is packed, the layer
// keys some of them use, and the final loading order of the packing that was kept. Every sort is
// stable and descending (ascending for the loading order): boxes with equal keys keep their relative
// order. Keys are compared as single-precision values. Scratch storage is fixed, so no rule allocates.
class SequenceRules {
public:
    explicit SequenceRules(PackingContext& ctx)
        : m_ctx(ctx)
    {
    }

    // --- Order primitives ---
    // to < from: the box at position from moves to position to, to..from-1 move one place back.
    void moveInOrder(int to, int from);
    void swapInOrder(int i, int j);
    void sortOrderRange(int lo, int hi, const BoxArray<std::int16_t>& key);
    void sortOrderRuns(int lo, int hi, const BoxArray<std::int16_t>& keyA, const BoxArray<std::int16_t>& keyB);
    void sortByThreeKeys(
        const BoxArray<std::int16_t>& keyA, const BoxArray<std::int16_t>& keyB, const BoxArray<std::int16_t>& keyC);

    // --- Deterministic rules (the run length is packKindTotal as recountRuns left it) ---
    void sortByWeightedSides(int a, int b, int c);
    void sortByWeightedSidesRun(int a, int b, int c, int d);
    void sortByFootprint();
    void sortByFootprintRun(int d);
    void sortByVolume();
    void sortByVolumeRun(int d);
    void sortByLayerKey();
    void sortByLayerVolume(int m);

    // --- Random rules ---
    void shuffleIdenticalRuns();
    void shuffleRuns(int mode);
    void swapNeighbourRuns(int q);
    void randomSwaps();
    void swapAtKindBorders(int q);

    // --- Layers ---
    void clearLayerKeys();
    void buildLayerKeys(int minLayer, bool randomize);

    // --- Rule tables: the search picks a rule by number ---
    void applyLayerRule(int seqRule);
    void applySizeRule(int index, int searchStyle);

    // Puts packOrder into loading order (by the placed corners and the fill direction), then makes sure
    // no box is loaded before a box under it.
    void finalLoadOrder();

    std::int32_t layerRuns = 0; // LayerRuns
    std::int32_t partialLayerRuns = 0; // PartialLayerRuns

private:
    // Stable sort of positions lo..hi by m_keyA, m_keyB, m_keyC of each box (keyCount of them),
    // descending, or ascending by m_keyA alone.
    void sortPositions(int lo, int hi, int keyCount, bool ascending = false);
    void sortWholeOrder(int keyCount) { sortPositions(1, m_ctx.packCount, keyCount); }
    // The run length factor of the *Run rules as a real.
    double runFactor(int b, int d) const { return static_cast<double>(m_ctx.packKindTotal[b]) + d; }

    PackingContext& m_ctx;
    BoxArray<float> m_keyA {}, m_keyB {}, m_keyC {};
    BoxArray<std::int16_t> m_position {}; // position of each box before a sort, the tie-breaker
    BoxArray<std::int16_t> m_pending {}; // loading order: boxes under this one not loaded yet
    BoxArray<std::int16_t> m_loaded {}; // loading order: result being built
    BoxArray<bool> m_done {};
};

} // namespace solver
