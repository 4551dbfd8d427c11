#pragma once

#include "solver/PackingContext.h"
#include "solver/SequenceRules.h"

#include <array>
#include <cstdint>

namespace solver {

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
class PackingSearch {
public:
    PackingSearch(PackingContext& ctx, ProgressSink& progress, const ProgressTexts& texts, Clock& clock);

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

    Step orientationAttempt();
    void prepareSequencePass();
    Step sequenceAttempt();
    Step evaluation(SearchRun& run);
    bool progressPoint(SearchRun& run); // true: stop
    Step nextRule();
    Step perturbation();
    void finish();

    PackingContext& m_ctx;
    ProgressSink& m_progress;
    const ProgressTexts& m_texts;
    Clock& m_clock;

    std::array<std::int64_t, OrientHistory> m_orientSigA {}, m_orientSigB {};
    std::array<std::int64_t, SeqHistory> m_seqSigA {}, m_seqSigB {};
    BoxArray<double> m_sqrtPosition {};
};

} // namespace solver
