#pragma once

#include "solver/PackingContext.h"
#include "solver/SequenceRules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace solver {

class CandidatePool;
struct CandidateSlot;
class Clock;
class ProgressSink;
struct ProgressTexts;

// The run driver's values that the search reads and sets.
struct SearchRun {
    double runStartMs = 0; // RunStartMs: start of the whole run, for the elapsed time shown
    bool runStopped = false; // RunStopped: set when the time budget ran out or Esc was pressed; never cleared here
};

// The search for the best packing of one container: over fill axes, orientation-trial modes,
// orientation rules and sequence rules, skipping arrangements already tried, following improvements
// with random variations and ending with random perturbations of the best candidate. It works on a
// prepared context (resetSolverDefaults, the inputs, prepareTaskRun) and leaves the best packing there
// with packOrder in loading order. Its state is fixed-size: a search allocates nothing.
//
// With several threads the candidates are packed side by side and taken back in the order the loops make
// them, so every result is that of one thread. The loops run ahead on the guess that a candidate beats
// neither the best nor the clock; when one does, the loops go back to the state saved with it and the
// candidates made after it are dropped.
class PackingSearch {
public:
    PackingSearch(PackingContext& ctx, ProgressSink& progress, const ProgressTexts& texts, Clock& clock);
    ~PackingSearch();
    PackingSearch(const PackingSearch&) = delete;
    PackingSearch& operator=(const PackingSearch&) = delete;

    // Threads the following searches pack candidates on (1: this thread alone, at most MaxThreads).
    // Starts the workers once.
    void useThreads(int threads);
    static constexpr int MaxThreads = 64;
    int threads() const;

    // Returns the context's input status; the search runs only on a context that prepareTaskRun accepted.
    PackStatus runPackingSearch(SearchRun& run);

    SequenceRules rules;

    // Loop state, readable after a search.
    std::int16_t fillAxisSpan = 1; // FillAxisSpan
    std::int32_t orientRule = 0, orientSkipped = 0, orientAttempts = 0;
    std::int32_t seqRule = 0, seqSkipped = 0, seqAttempts = 0, seqRuleBase = 0;
    std::int64_t seqCombos = 0, seqOrderings = 0; // wide: a count stops growing only after it passed 25555
    std::int32_t seqRuleLimit = 0, layerRuleCount = 0, layerRulesOn = 0;
    std::int32_t followUpsLeft = 0, perturbLeft = 0;
    std::int64_t progressCount = 0; // ProgressCount: candidates packed
    double searchStartMs = 0; // SearchStartMs
    std::array<std::int64_t, 5> axisCandidates {}; // candidates packed per fill axis 1..4

    static constexpr int OrientHistory = 604;
    static constexpr int SeqHistory = 1203;

private:
    enum class Step {
        FillAxisPass,
        TrialPass,
        OrientationRule,
        OrientationAttempt,
        SequencePass,
        SequenceAttempt,
        Evaluation,
        End
    };

    // The loop state that a candidate's packing does not change, saved with every candidate handed to
    // the workers. The signature histories are saved up to their highest written entry; the rest is 0.
    struct Snapshot {
        std::int16_t fillAxisSpan = 1;
        std::int32_t orientRule = 0, orientSkipped = 0, orientAttempts = 0;
        std::int32_t seqRule = 0, seqSkipped = 0, seqAttempts = 0, seqRuleBase = 0;
        std::int64_t seqCombos = 0, seqOrderings = 0;
        std::int32_t seqRuleLimit = 0, layerRuleCount = 0, layerRulesOn = 0;
        std::int32_t followUpsLeft = 0, perturbLeft = 0;
        std::int32_t layerRuns = 0, partialLayerRuns = 0;
        std::int16_t runGroupCount = 0;
        std::int32_t longestRun = 1;
        std::uint32_t seed = 0;
        std::array<bool, 6> orientAllowed {};
        std::int64_t progressTotal = 1;
        BoxArray<std::int16_t> kindTotal {}, layerKey {};
        int orientHigh = 0, seqHigh = 0;
        std::array<std::int64_t, OrientHistory> orientSigA {}, orientSigB {};
        std::array<std::int64_t, SeqHistory> seqSigA {}, seqSigB {};
    };

    // Runs the loops from step until the next candidate is ready (Step::Evaluation) or the search is done.
    Step generate(Step step);
    Step orientationAttempt();
    void prepareSequencePass();
    Step sequenceAttempt();
    // After a candidate is packed and scored: keeps it when it beats the best and reaches the progress
    // point. The context holds the candidate's input and totals, and its packing unless packed holds it.
    // True: the search stops.
    bool takeCandidate(SearchRun& run, std::int64_t total, int fillAxis, const CandidateSlot* packed);
    // The step after a candidate: a follow-up of the best, the next rule, or a perturbation.
    Step nextCandidate();
    // Estimated number of candidates of the search, for the progress points.
    std::int64_t progressTotal() const;
    bool progressPoint(SearchRun& run, std::int64_t total); // true: stop
    Step nextRule();
    Step perturbation();
    void finish();
    void searchAlone(SearchRun& run);
    void searchOnThreads(SearchRun& run);
    void saveSnapshot(Snapshot& s) const;
    void restoreSnapshot(const Snapshot& s);
    void clearOrientHistory();
    void clearSeqHistory();

    PackingContext& m_ctx;
    ProgressSink& m_progress;
    const ProgressTexts& m_texts;
    Clock& m_clock;

    std::array<std::int64_t, OrientHistory> m_orientSigA {}, m_orientSigB {};
    std::array<std::int64_t, SeqHistory> m_seqSigA {}, m_seqSigB {};
    int m_orientHigh = 0, m_seqHigh = 0; // entries past these are 0
    BoxArray<double> m_sqrtPosition {};

    std::unique_ptr<CandidatePool> m_pool;
    std::vector<std::unique_ptr<Snapshot>> m_snapshots; // one per pool slot
    std::vector<int> m_outstanding; // ring of the slots handed over, oldest first
};

} // namespace solver
