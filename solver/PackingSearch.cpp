/*
 * Searches for the best packing of the context's boxes by walking nested loops over fill axis,
 * orientation trial, orientation rule and sequence rule, and scores each candidate either inline
 * or on a CandidatePool of threads. generate() steps a small state machine through these loops
 * until a candidate is ready or the loops end. nextCandidate() then chooses follow-ups of a new
 * best, the next rule, or perturbations of the best. Signature histories skip arrangements already
 * tried in the current pass. takeCandidate() keeps the best input and packing, progressPoint()
 * reports progress and stops on the time budget or an abort, and finish() puts the best back.
 */
#include "solver/PackingSearch.h"

#include "solver/CandidatePool.h"
#include "solver/Clock.h"
#include "solver/Progress.h"
#include "solver/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace solver {

namespace {

    // Counts of orderings stop being multiplied up once they reach this value, though the last
    // multiplication can still carry them past it.
    constexpr std::int64_t CountCap = 25555;

} // namespace

PackingSearch::PackingSearch(PackingContext& ctx, ProgressSink& progress, const ProgressTexts& texts, Clock& clock)
    : rules(ctx)
    , m_ctx(ctx)
    , m_progress(progress)
    , m_texts(texts)
    , m_clock(clock)
{
    // Square roots of positions, looked up when a sequence signature weights each box by the
    // square root of its place in the order.
    for (std::size_t i = 0; i < m_sqrtPosition.size(); ++i)
        m_sqrtPosition[i] = std::sqrt(static_cast<double>(i));
}

PackingSearch::~PackingSearch() = default;

// Threads are clamped to 1..MaxThreads, and asking for the current count keeps the pool and its
// state. Any other count drops the pool, the snapshots and the ring. One thread leaves no pool, so
// runPackingSearch takes the single-thread path. Otherwise there is one snapshot per pool slot and
// a ring of outstanding ids as long as the pool's window.
void PackingSearch::useThreads(int threads)
{
    threads = std::clamp(threads, 1, MaxThreads);
    if (threads == this->threads())
        return;
    m_pool.reset();
    m_snapshots.clear();
    m_outstanding.clear();
    if (threads <= 1)
        return;
    m_pool = std::make_unique<CandidatePool>(threads);
    for (int i = 0; i < m_pool->slotCount(); ++i)
        m_snapshots.push_back(std::make_unique<Snapshot>());
    m_outstanding.assign(static_cast<std::size_t>(m_pool->window()), 0);
}

// Without a pool the search runs on the calling thread, counted as one.
int PackingSearch::threads() const { return m_pool ? m_pool->threads() : 1; }

PackStatus PackingSearch::runPackingSearch(SearchRun& run)
{
    auto& c = m_ctx;
    // A rejected input status is passed back before any search state is reset.
    if (c.inputStatus != PackStatus::Ok)
        return c.inputStatus;

    m_progress.setInnerPosition(0);
    progressCount = 0;
    // axisCandidates counts candidates per fill axis; takeCandidate indexes it from 1 to 4.
    axisCandidates.fill(0);
    orientRule = orientSkipped = orientAttempts = 0;
    seqRule = seqSkipped = seqAttempts = seqRuleBase = 0;

    // Values 0, 5 and 6 each cover several fill axes. The search starts on the first one and
    // nextRule steps fillAxis up while fillAxisSpan allows: 5 gives axes 3 then 4, and 6 gives 1
    // to 4. Any other value is a single axis.
    switch (c.curFillDir) {
    case 0: // any horizontal
        c.fillAxis = 1;
        fillAxisSpan = 2;
        break;
    case 5: // any vertical
        c.fillAxis = 3;
        fillAxisSpan = 2;
        break;
    case 6: // any direction
        c.fillAxis = 1;
        fillAxisSpan = 4;
        break;
    default:
        c.fillAxis = c.curFillDir;
        fillAxisSpan = 1;
        break;
    }

    followUpsLeft = 0;
    // nextCandidate reads perturbLeft equal to perturbBudget as no perturbation made yet, so it
    // starts at the full budget.
    perturbLeft = c.perturbBudget;
    c.packTotals = PackTotals {};
    c.saveBestPacking();
    searchStartMs = m_clock.nowMs();
    if (c.packCount == 0) {
        // Nothing to pack; the score of an empty container would divide by its box count.
        return PackStatus::Ok;
    }
    c.sizeSpaceList();

    if (m_pool)
        searchOnThreads(run);
    else
        searchAlone(run);
    // finish runs even when the search was stopped early, so the best found so far is put back.
    finish();
    return PackStatus::Ok;
}

// Falls through from outer to inner steps, so entering at a pass resets everything below it. It
// loops because an attempt may return a further step, such as a skipped duplicate or the sequence
// pass after an orientation, until a candidate is ready or the loops end.
PackingSearch::Step PackingSearch::generate(Step step)
{
    auto& c = m_ctx;
    while (step != Step::Evaluation && step != Step::End) {
        switch (step) {
        case Step::FillAxisPass:
            c.orientTrial = c.firstTrial;
            [[fallthrough]];
        case Step::TrialPass:
            orientRule = orientAttempts = orientSkipped = 0;
            clearOrientHistory();
            [[fallthrough]];
        case Step::OrientationRule:
            // The seed is searchSeed plus the sum of orientRule, orientTrial and fillAxis plus
            // 103, so a rerun reproduces the same random orientations; for example, seed 1000 with
            // rule 2, trial 1 and axis 3 gives 1109.
            c.random.setSeed(static_cast<std::uint32_t>(c.searchSeed)
                + static_cast<std::uint32_t>(orientRule + c.orientTrial + c.fillAxis + 103));
            [[fallthrough]];
        case Step::OrientationAttempt:
            step = orientationAttempt();
            break;
        case Step::SequencePass:
            seqRule = seqAttempts = seqSkipped = seqRuleBase = 0;
            clearSeqHistory();
            [[fallthrough]];
        case Step::SequenceAttempt:
            step = sequenceAttempt();
            break;
        case Step::Evaluation:
        case Step::End:
            break;
        }
    }
    return step;
}

void PackingSearch::clearOrientHistory()
{
    // Entries are written only below the high-water mark, so clearing up to it zeroes the whole
    // history.
    std::fill_n(m_orientSigA.begin(), m_orientHigh, 0);
    std::fill_n(m_orientSigB.begin(), m_orientHigh, 0);
    m_orientHigh = 0;
}

void PackingSearch::clearSeqHistory()
{
    std::fill_n(m_seqSigA.begin(), m_seqHigh, 0);
    std::fill_n(m_seqSigB.begin(), m_seqHigh, 0);
    m_seqHigh = 0;
}

void PackingSearch::searchAlone(SearchRun& run)
{
    auto& c = m_ctx;
    // Each candidate is recounted, packed and scored in place. The loop ends when takeCandidate
    // asks to stop or generate returns End.
    for (Step step = generate(Step::FillAxisPass); step == Step::Evaluation;) {
        c.recountRuns();
        c.packSequence();
        c.scoreLoading();
        if (takeCandidate(run, progressTotal(), c.fillAxis, nullptr))
            return;
        step = generate(nextCandidate());
    }
}

// Hands candidates out speculatively and takes results back oldest first, so bests are met in the
// same order as in searchAlone. Each submission saves a Snapshot of the generator state, which
// lets the loop rewind to a candidate that beat the best or stopped the search.
void PackingSearch::searchOnThreads(SearchRun& run)
{
    auto& c = m_ctx;
    CandidatePool& pool = *m_pool;
    pool.prepare(c);
    // m_outstanding is a ring of slot ids: head is the oldest and out is how many are outstanding.
    const std::size_t ring = m_outstanding.size();
    std::size_t head = 0, out = 0;
    // Drops every outstanding candidate, oldest first, and leaves out at zero.
    const auto dropOutstanding = [&] {
        for (; out > 0; --out, head = (head + 1) % ring)
            pool.drop(m_outstanding[head]);
    };
    bool packedAny = false;
    // A candidate that beats the best drops every candidate made after it, and improvements come in
    // runs: after one only a candidate per thread goes out, more as the best holds.
    const std::size_t threads = static_cast<std::size_t>(pool.threads());
    std::size_t sinceBeat = 0;

    Step step = generate(Step::FillAxisPass);
    for (;;) {
        // Hand over candidates on the guess that none of those out beats the best or stops the search.
        while (step == Step::Evaluation && out < std::min(ring, threads + sinceBeat / 4)) {
            c.recountRuns();
            const int id = pool.acquire();
            CandidateSlot& slot = pool.slot(id);
            slot.input.takeFrom(c);
            // The best score at submission goes with the candidate, since the context's best moves
            // as earlier results are taken.
            slot.bestAtSubmit = c.packTotals.bestScore;
            Snapshot& snap = *m_snapshots[static_cast<std::size_t>(id)];
            saveSnapshot(snap);
            // The total is stored with the candidate because seqRuleLimit and fillAxisSpan, which
            // it is built from, move on as later candidates are generated.
            snap.progressTotal = progressTotal();
            pool.submit(id);
            m_outstanding[(head + out) % ring] = id;
            ++out;
            step = generate(nextCandidate());
        }
        if (out == 0)
            break;

        // Take back the oldest.
        const int id = m_outstanding[head];
        head = (head + 1) % ring;
        --out;
        // Waiting on the oldest keeps results in submission order even when later candidates
        // finish first.
        pool.wait(id);
        packedAny = true;
        const CandidateSlot& slot = pool.slot(id);
        const Snapshot& snap = *m_snapshots[static_cast<std::size_t>(id)];
        // The slot's totals become the context's, so takeCandidate compares this candidate's
        // scores.
        c.packTotals = slot.totals;
        const bool beat = slot.beatBest;
        sinceBeat = beat ? 0 : sinceBeat + 1;
        if (beat) {
            // The guess failed: the loops go on from this candidate with it as the best.
            dropOutstanding();
            // Rewinds the generator to where it stood when this candidate was submitted and puts
            // its input back, so nextCandidate below continues from it as searchAlone would.
            restoreSnapshot(snap);
            slot.input.giveTo(c);
        }
        const bool stop = takeCandidate(run, snap.progressTotal, slot.input.fillAxis, &slot);
        if (stop && !beat) {
            // The search ends on this candidate, as if nothing had been made after it.
            dropOutstanding();
            restoreSnapshot(snap);
            slot.input.giveTo(c);
        }
        // Without a beat, step still holds the candidate generated after this one's submission.
        // After a beat that candidate was dropped, so a new one is generated from the restored
        // state.
        if (beat && !stop)
            step = generate(nextCandidate());
        // The slot goes back to the pool only after takeCandidate has read its packing.
        pool.release(id);
        if (stop)
            break;
    }
    // Without a best candidate the context is left with the last packing, as a search on one thread
    // leaves it: the loops ended on that candidate's input.
    if (packedAny && !(c.packTotals.bestScore > 0)) {
        c.packSequence();
        c.scoreLoading();
    }
}

// Captures everything the generators read or change: loop counters, rule run counts, the context's
// run counts, the random seed, allowed orientations, per-box kind totals and layer keys, and the
// signature histories up to their high-water marks.
void PackingSearch::saveSnapshot(Snapshot& s) const
{
    const auto& c = m_ctx;
    s.fillAxisSpan = fillAxisSpan;
    s.orientRule = orientRule;
    s.orientSkipped = orientSkipped;
    s.orientAttempts = orientAttempts;
    s.seqRule = seqRule;
    s.seqSkipped = seqSkipped;
    s.seqAttempts = seqAttempts;
    s.seqRuleBase = seqRuleBase;
    s.seqCombos = seqCombos;
    s.seqOrderings = seqOrderings;
    s.seqRuleLimit = seqRuleLimit;
    s.layerRuleCount = layerRuleCount;
    s.layerRulesOn = layerRulesOn;
    s.followUpsLeft = followUpsLeft;
    s.perturbLeft = perturbLeft;
    s.layerRuns = rules.layerRuns;
    s.partialLayerRuns = rules.partialLayerRuns;
    s.runGroupCount = c.runGroupCount;
    s.longestRun = c.longestRun;
    s.seed = c.random.seed();
    s.orientAllowed = c.orientAllowed;
    // Boxes are indexed from 1 to packCount and entry 0 is copied as well, giving packCount + 1
    // entries.
    const int n = c.packCount + 1;
    std::copy_n(c.packKindTotal.begin(), n, s.kindTotal.begin());
    std::copy_n(c.layerKey.begin(), n, s.layerKey.begin());
    s.orientHigh = m_orientHigh;
    s.seqHigh = m_seqHigh;
    std::copy_n(m_orientSigA.begin(), m_orientHigh, s.orientSigA.begin());
    std::copy_n(m_orientSigB.begin(), m_orientHigh, s.orientSigB.begin());
    std::copy_n(m_seqSigA.begin(), m_seqHigh, s.seqSigA.begin());
    std::copy_n(m_seqSigB.begin(), m_seqHigh, s.seqSigB.begin());
}

void PackingSearch::restoreSnapshot(const Snapshot& s)
{
    auto& c = m_ctx;
    fillAxisSpan = s.fillAxisSpan;
    orientRule = s.orientRule;
    orientSkipped = s.orientSkipped;
    orientAttempts = s.orientAttempts;
    seqRule = s.seqRule;
    seqSkipped = s.seqSkipped;
    seqAttempts = s.seqAttempts;
    seqRuleBase = s.seqRuleBase;
    seqCombos = s.seqCombos;
    seqOrderings = s.seqOrderings;
    seqRuleLimit = s.seqRuleLimit;
    layerRuleCount = s.layerRuleCount;
    layerRulesOn = s.layerRulesOn;
    followUpsLeft = s.followUpsLeft;
    perturbLeft = s.perturbLeft;
    rules.layerRuns = s.layerRuns;
    rules.partialLayerRuns = s.partialLayerRuns;
    c.runGroupCount = s.runGroupCount;
    c.longestRun = s.longestRun;
    c.random.setSeed(s.seed);
    c.orientAllowed = s.orientAllowed;
    const int n = c.packCount + 1;
    std::copy_n(s.kindTotal.begin(), n, c.packKindTotal.begin());
    std::copy_n(s.layerKey.begin(), n, c.layerKey.begin());
    // Clears up to the current marks before they are replaced, so entries written after the
    // snapshot do not linger above the restored marks.
    clearOrientHistory();
    clearSeqHistory();
    m_orientHigh = s.orientHigh;
    m_seqHigh = s.seqHigh;
    std::copy_n(s.orientSigA.begin(), m_orientHigh, m_orientSigA.begin());
    std::copy_n(s.orientSigB.begin(), m_orientHigh, m_orientSigB.begin());
    std::copy_n(s.seqSigA.begin(), m_seqHigh, m_seqSigA.begin());
    std::copy_n(s.seqSigB.begin(), m_seqHigh, m_seqSigB.begin());
}

// Builds one orientation: boxes go back to their given sides and order, then orientation rule
// orientRule is applied, or a random orientation per run once the distinct rules outnumber
// orientCombos. A repeat of an earlier arrangement in this pass is skipped; otherwise the sequence
// pass is set up.
PackingSearch::Step PackingSearch::orientationAttempt()
{
    auto& c = m_ctx;
    ++orientAttempts;
    c.restoreGivenSides();
    for (int i = 1; i <= c.packCount; ++i)
        c.packOrder[i] = static_cast<std::int16_t>(i);
    c.runGroupCount = c.groupCount;
    rules.clearLayerKeys();
    c.recountRuns();

    if (c.anyTurn) {
        if (orientRule - orientSkipped > c.orientCombos) {
            c.randomRunOrientation();
            c.splitRunOrientation(2);
        } else if (!c.applyOrientationRule(orientRule)) {
            ++orientRule; // a turn rule while turning is off: counted as used
        }
    }

    // The sizes every box got, weighted by a random key per group: an arrangement tried before in this
    // trial pass gives the same pair and is skipped.
    const std::int32_t k = orientRule - orientSkipped;
    // k counts distinct arrangements. A skip raises orientRule and orientSkipped together, so k
    // stays the same and the next attempt overwrites slot k.
    if (k < c.orientPairCombos && k < OrientHistory) {
        std::int64_t sigA = 0, sigB = 0;
        for (int b = 1; b <= c.packCount; ++b) {
            const double key = c.groupKey[b];
            sigA += roundEven(static_cast<double>(c.packDX[b]) / c.packDY[b] * key);
            sigB += roundEven(static_cast<double>(c.packDY[b]) / c.packDZ[b] * key);
        }
        m_orientSigA[k] = sigA;
        m_orientSigB[k] = sigB;
        m_orientHigh = std::max(m_orientHigh, k + 1);
        if (orientRule > 0) {
            int j = 0;
            while (j < k && (m_orientSigA[j] != sigA || m_orientSigB[j] != sigB))
                ++j;
            // Past 7 × orientRuleLimit attempts, duplicates are no longer skipped: with a limit of
            // 4, every arrangement from the 28th attempt of the pass on goes ahead.
            if (j < k && orientAttempts < 7 * c.orientRuleLimit) {
                ++orientSkipped;
                ++orientRule;
                return Step::OrientationAttempt;
            }
        }
    }
    prepareSequencePass();
    return Step::SequencePass;
}

// Counts the orderings open to the sequence pass and fixes seqRuleLimit, the last rule number that
// nextRule allows.
void PackingSearch::prepareSequencePass()
{
    auto& c = m_ctx;
    // How many distinct orderings the runs of identical boxes allow.
    seqCombos = cappedFactorial(c.runGroupCount);
    seqOrderings = seqCombos;
    std::int64_t g = c.runGroupCount;
    // Scans boxes in index order for stretches of equal kind, DZ and DY. Each stretch of two or
    // more adds a group to g and multiplies the counts: from seqCombos 6 with g becoming 4, a
    // stretch of 2 gives 4 × 6 / 2 = 12 and a stretch of 3 gives 3 × 6 = 18.
    for (int s = 1; s <= c.packCount;) {
        int e = s;
        while (e < c.packCount && c.packKind[e + 1] == c.packKind[s] && c.packDZ[e + 1] == c.packDZ[s]
            && c.packDY[e + 1] == c.packDY[s])
            ++e;
        const std::int64_t len = e - s + 1;
        s = e + 1;
        if (len <= 1)
            continue;
        ++g;
        const bool even = len % 2 == 0;
        if (seqCombos < CountCap)
            seqCombos = even ? (g * seqCombos) / 2 : (g - 1) * seqCombos;
        if (seqOrderings < CountCap) {
            // With seqOrderings 6 and g 4, a stretch of 4 gives 2 × 6 × 1 + 12 = 24 and a stretch
            // of 3 gives (2 × 1 + 1) × 6 = 18.
            seqOrderings = even ? (g - 2) * seqOrderings * (len / 2 - 1) + (g * seqOrderings) / 2
                                : ((g - 2) * (len / 2) + 1) * seqOrderings;
        }
    }

    rules.clearLayerKeys();
    layerRuleCount = 0;
    layerRulesOn = 0;
    // Layer rules apply only on orientation trials below 2. layerRulesOn is 1 only when layers
    // split the boxes differently from the run groups, so they yield orderings of their own.
    if (c.useLayerRules && c.orientTrial < 2) {
        rules.buildLayerKeys(2, false);
        layerRuleCount = cappedFactorial(rules.layerRuns);
        layerRulesOn = (c.runGroupCount != rules.layerRuns || rules.partialLayerRuns > 0) ? 1 : 0;
    }

    // Rule numbers run from 0 to seqRuleLimit, so taking one off makes the number of candidates
    // equal to the number of orderings.
    if (c.useRunOrderings)
        seqOrderings -= 1;
    else
        seqOrderings = cappedFactorial(c.runGroupCount) - 1 + std::int64_t { layerRuleCount } * layerRulesOn;
    seqRuleLimit = static_cast<std::int32_t>(std::min<std::int64_t>(c.fullEffort, seqOrderings));
    // Layer rules take at most 70% of the sequence rules: with seqRuleLimit 9 there are ten rules,
    // and at most 7 are layer rules.
    layerRuleCount = std::min<std::int32_t>(
        layerRuleCount, static_cast<std::int32_t>(roundEven((seqRuleLimit + 1.0) * 70.0 / 100.0)));

    // Comes last, after this pass's orientation and layer keys are in place; every sequenceAttempt
    // resets the boxes to ruleDX, ruleDY and ruleDZ.
    c.captureRuleSizes();
}

PackingSearch::Step PackingSearch::sequenceAttempt()
{
    auto& c = m_ctx;
    ++seqAttempts;
    for (int i = 1; i <= c.packCount; ++i) {
        c.packDX[i] = c.ruleDX[i];
        c.packDY[i] = c.ruleDY[i];
        c.packDZ[i] = c.ruleDZ[i];
        c.packOrder[i] = static_cast<std::int16_t>(i);
    }
    c.recountRuns();

    // Layer rules come first (while k < layerRuleCount, whether or not they add orderings of their own),
    // then the size rules, then, once the distinct orderings are used up, random layers and runs.
    const std::int32_t k = seqRule - seqSkipped;
    if (k >= cappedFactorial(c.runGroupCount) + layerRuleCount * layerRulesOn) {
        rules.clearLayerKeys();
        rules.buildLayerKeys(2, true);
        c.recountRuns();
        // Once the distinct orderings are used up, the argument to shuffleRuns alternates between
        // 1 and 0 with the parity of seqRule.
        rules.shuffleRuns(seqRule % 2 != 0 ? 1 : 0);
    } else if (k < layerRuleCount) {
        rules.applyLayerRule(seqRule);
        // seqRuleBase records the skips made during layer rules, so size rules are numbered from
        // 0: with layerRuleCount 3 and 2 skips, seqRule 5 applies size rule 5 - 2 - 3 = 0.
        seqRuleBase = seqSkipped;
    } else {
        rules.applySizeRule(seqRule - seqRuleBase - layerRuleCount, c.searchStyle);
    }

    // Only orderings that can still be distinct are recorded. sigA weights each box by its place i
    // and sigB by the square root of it, so the same boxes in another order give another pair.
    if (k < layerRuleCount * layerRulesOn + seqCombos && k < SeqHistory) {
        // While layer rules run only the boxes of whole layers tell orderings apart.
        const bool layeredOnly = k < layerRuleCount;
        std::int64_t sigA = 0, sigB = 0;
        for (int i = 1; i <= c.packCount; ++i) {
            const int p = c.packOrder[i];
            if (layeredOnly && c.layerKey[p] < 10)
                continue;
            const double key = c.groupKey[p];
            sigA += roundEven(static_cast<double>(c.packDX[p]) / c.packDY[p] * key * i);
            sigB += roundEven(m_sqrtPosition[i] * c.packDY[p] / c.packDZ[p] * key);
        }
        m_seqSigA[k] = sigA;
        m_seqSigB[k] = sigB;
        m_seqHigh = std::max(m_seqHigh, k + 1);
        if (seqRule > 0) {
            int j = 0;
            while (j < k && (m_seqSigA[j] != sigA || m_seqSigB[j] != sigB))
                ++j;
            // The same cap as for orientations, counted against seqRuleLimit; a skip leaves k in
            // place for the next attempt to overwrite.
            if (j < k && seqAttempts < 7 * seqRuleLimit) {
                ++seqSkipped;
                ++seqRule;
                return Step::SequenceAttempt;
            }
        }
    }
    return Step::Evaluation;
}

// Counts the candidate for its fill axis, keeps it as the best if its current score is higher, and
// reports whether the search must stop. On the threaded path, packed is the pool slot, and its
// packing is copied instead of the context's.
bool PackingSearch::takeCandidate(SearchRun& run, std::int64_t total, int fillAxis, const CandidateSlot* packed)
{
    auto& c = m_ctx;
    if (fillAxis >= 1 && fillAxis <= 4)
        ++axisCandidates[fillAxis];

    if (c.packTotals.currentScore > c.packTotals.bestScore) {
        c.saveBestInput();
        if (packed)
            packed->saveAsBestPacking(c);
        else
            c.saveBestPacking();
        // A new best found past the first sequence rule earns ten follow-ups, in which
        // nextCandidate repacks the best input with shuffled runs.
        if (seqRule != 0)
            followUpsLeft = 10;
    }
    return progressPoint(run, total);
}

// Pending follow-ups come first, then the next rule while no perturbation has been made, then
// perturbations. Once perturbations start, the rule loops are not resumed.
PackingSearch::Step PackingSearch::nextCandidate()
{
    auto& c = m_ctx;
    if (followUpsLeft > 0) {
        --followUpsLeft;
        c.restoreBestInput();
        rules.shuffleRuns(1);
        return Step::Evaluation;
    }

    if (perturbLeft == c.perturbBudget) {
        const Step next = nextRule();
        if (next != Step::End)
            return next;
    }
    return perturbation();
}

std::int64_t PackingSearch::progressTotal() const
{
    const auto& c = m_ctx;
    // About twenty progress points over the estimated number of candidates.
    std::int64_t total = (roundEven((seqRuleLimit + c.fullEffort) / 2.0) + 1) * fillAxisSpan;
    if (c.anyTurn)
        total *= std::int64_t { c.lastTrial - c.firstTrial + 1 } * (std::int64_t { c.orientRuleLimit } + 1);
    // It is at least 1, since progressPoint divides by it.
    return std::max<std::int64_t>(total, 1);
}

bool PackingSearch::progressPoint(SearchRun& run, std::int64_t total)
{
    auto& c = m_ctx;
    ++progressCount;
    // Only every step-th candidate is a progress point: with a total of 816 the step is 40, at
    // candidates 1, 41, 81 and so on. The time budget and the abort key are checked only at these
    // points.
    const std::int64_t step = std::max<std::int64_t>(total / 20, 1);
    if ((progressCount - 1) % step != 0)
        return false;

    const auto percent = roundEven(static_cast<double>(progressCount) / static_cast<double>(total) * 100.0);
    // The total is an estimate, so the percentage can pass 100; it is capped before the conversion
    // to int.
    m_progress.setInnerPosition(static_cast<int>(std::min<std::int64_t>(percent, 1000000)));
    m_progress.setTimeText(formatSeconds((m_clock.nowMs() - run.runStartMs) / 1000.0) + " " + m_texts.sec);
    m_progress.repaint();
    m_progress.processEvents();
    // The budget counts from searchStartMs, while the time shown counts from the run's start.
    if (m_clock.nowMs() >= searchStartMs + c.searchTimeBudget || m_progress.escAbort()) {
        m_progress.setWaitText(m_texts.aborted);
        m_progress.repaint();
        run.runStopped = true;
        return true;
    }
    return false;
}

// Advances the innermost loop that still has room: sequence rule, orientation rule, trial, then
// fill axis. A loop at its end has its increment undone, so its counter stays on the last value
// used.
PackingSearch::Step PackingSearch::nextRule()
{
    auto& c = m_ctx;
    ++seqRule;
    if (seqRule - seqSkipped <= seqRuleLimit)
        return Step::SequenceAttempt;
    --seqRule;

    ++orientRule;
    if (c.anyTurn && orientRule - orientSkipped <= c.orientRuleLimit)
        return Step::OrientationRule;
    --orientRule;

    ++c.orientTrial;
    if (c.anyTurn && c.orientTrial <= c.lastTrial)
        return Step::TrialPass;
    --c.orientTrial;

    // Span 2 steps an odd axis to the next one (1 to 2, 3 to 4), while span 4 steps through axes 1
    // to 4.
    if ((fillAxisSpan == 2 && c.fillAxis % 2 == 1) || (fillAxisSpan == 4 && c.fillAxis < 4)) {
        ++c.fillAxis;
        return Step::FillAxisPass;
    }
    return Step::End; // the rule loops are done
}

PackingSearch::Step PackingSearch::perturbation()
{
    auto& c = m_ctx;
    // Ends when the budget is used up or no candidate has scored above 0, since there is then no
    // best input to perturb.
    if (perturbLeft <= 0 || !(c.packTotals.bestScore > 0))
        return Step::End;
    --perturbLeft;
    c.restoreBestInput(); // also the best candidate's fill axis and trial mode
    // A nonzero qgMode swaps neighbouring runs; otherwise random swaps and swaps at kind borders
    // alternate with the parity of perturbLeft.
    if (std::abs(c.qgMode) > 0)
        rules.swapNeighbourRuns(c.swapOdds);
    else if (perturbLeft % 2 != 0)
        rules.randomSwaps();
    else
        rules.swapAtKindBorders(3);
    return Step::Evaluation;
}

void PackingSearch::finish()
{
    auto& c = m_ctx;
    // Without a best above 0 the context keeps its last packing, and finalLoadOrder runs in either
    // case.
    if (c.packTotals.bestScore > 0) {
        c.restoreBestInput();
        c.restoreBestPacking();
    }
    rules.finalLoadOrder();
    // The corners are no longer needed; entry 0 keeps the container's size for whoever reads the result.
    c.spaces.resize(1);
    c.spaceCap = 0;
    c.spaceCount = 0;
}

} // namespace solver
