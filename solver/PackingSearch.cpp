#include "solver/PackingSearch.h"

#include "solver/Clock.h"
#include "solver/Progress.h"
#include "solver/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace solver {

namespace {

    constexpr std::int64_t CountCap = 25555;

} // namespace

PackingSearch::PackingSearch(PackingContext& ctx, ProgressSink& progress, const ProgressTexts& texts, Clock& clock)
    : rules(ctx)
    , m_ctx(ctx)
    , m_progress(progress)
    , m_texts(texts)
    , m_clock(clock)
{
    for (std::size_t i = 0; i < m_sqrtPosition.size(); ++i)
        m_sqrtPosition[i] = std::sqrt(static_cast<double>(i));
}

PackStatus PackingSearch::runPackingSearch(SearchRun& run)
{
    auto& c = m_ctx;
    if (c.inputStatus != PackStatus::Ok)
        return c.inputStatus;

    m_progress.setInnerPosition(0);
    progressCount = 0;
    axisCandidates.fill(0);
    orientRule = orientSkipped = orientAttempts = 0;
    seqRule = seqSkipped = seqAttempts = seqRuleBase = 0;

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
    perturbLeft = c.perturbBudget;
    c.packTotals = PackTotals {};
    c.saveBestPacking();
    searchStartMs = m_clock.nowMs();
    if (c.packCount == 0) {
        // Nothing to pack; the score of an empty container would divide by its box count.
        return PackStatus::Ok;
    }
    c.sizeSpaceList();

    Step step = Step::FillAxisPass;
    while (step != Step::End) {
        switch (step) {
        case Step::FillAxisPass:
            c.orientTrial = c.firstTrial;
            [[fallthrough]];
        case Step::TrialPass:
            orientRule = orientAttempts = orientSkipped = 0;
            m_orientSigA.fill(0);
            m_orientSigB.fill(0);
            [[fallthrough]];
        case Step::OrientationRule:
            c.random.setSeed(static_cast<std::uint32_t>(c.searchSeed)
                + static_cast<std::uint32_t>(orientRule + c.orientTrial + c.fillAxis + 103));
            [[fallthrough]];
        case Step::OrientationAttempt:
            step = orientationAttempt();
            break;
        case Step::SequencePass:
            seqRule = seqAttempts = seqSkipped = seqRuleBase = 0;
            m_seqSigA.fill(0);
            m_seqSigB.fill(0);
            [[fallthrough]];
        case Step::SequenceAttempt:
            step = sequenceAttempt();
            break;
        case Step::Evaluation:
            step = evaluation(run);
            break;
        case Step::End:
            break;
        }
    }
    finish();
    return PackStatus::Ok;
}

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
    if (k < c.orientPairCombos && k < OrientHistory) {
        std::int64_t sigA = 0, sigB = 0;
        for (int b = 1; b <= c.packCount; ++b) {
            const double key = c.groupKey[b];
            sigA += roundEven(static_cast<double>(c.packDX[b]) / c.packDY[b] * key);
            sigB += roundEven(static_cast<double>(c.packDY[b]) / c.packDZ[b] * key);
        }
        m_orientSigA[k] = sigA;
        m_orientSigB[k] = sigB;
        if (orientRule > 0) {
            int j = 0;
            while (j < k && (m_orientSigA[j] != sigA || m_orientSigB[j] != sigB))
                ++j;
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

void PackingSearch::prepareSequencePass()
{
    auto& c = m_ctx;
    // How many distinct orderings the runs of identical boxes allow.
    seqCombos = cappedFactorial(c.runGroupCount);
    seqOrderings = seqCombos;
    std::int64_t g = c.runGroupCount;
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
            seqOrderings = even ? (g - 2) * seqOrderings * (len / 2 - 1) + (g * seqOrderings) / 2
                                : ((g - 2) * (len / 2) + 1) * seqOrderings;
        }
    }

    rules.clearLayerKeys();
    layerRuleCount = 0;
    layerRulesOn = 0;
    if (c.useLayerRules && c.orientTrial < 2) {
        rules.buildLayerKeys(2, false);
        layerRuleCount = cappedFactorial(rules.layerRuns);
        layerRulesOn = (c.runGroupCount != rules.layerRuns || rules.partialLayerRuns > 0) ? 1 : 0;
    }

    if (c.useRunOrderings)
        seqOrderings -= 1;
    else
        seqOrderings = cappedFactorial(c.runGroupCount) - 1 + std::int64_t { layerRuleCount } * layerRulesOn;
    seqRuleLimit = static_cast<std::int32_t>(std::min<std::int64_t>(c.fullEffort, seqOrderings));
    layerRuleCount = std::min<std::int32_t>(
        layerRuleCount, static_cast<std::int32_t>(roundEven((seqRuleLimit + 1.0) * 70.0 / 100.0)));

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
        rules.shuffleRuns(seqRule % 2 != 0 ? 1 : 0);
    } else if (k < layerRuleCount) {
        rules.applyLayerRule(seqRule);
        seqRuleBase = seqSkipped;
    } else {
        rules.applySizeRule(seqRule - seqRuleBase - layerRuleCount, c.searchStyle);
    }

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
        if (seqRule > 0) {
            int j = 0;
            while (j < k && (m_seqSigA[j] != sigA || m_seqSigB[j] != sigB))
                ++j;
            if (j < k && seqAttempts < 7 * seqRuleLimit) {
                ++seqSkipped;
                ++seqRule;
                return Step::SequenceAttempt;
            }
        }
    }
    return Step::Evaluation;
}

PackingSearch::Step PackingSearch::evaluation(SearchRun& run)
{
    auto& c = m_ctx;
    c.recountRuns();
    c.packSequence();
    c.scoreLoading();
    if (c.fillAxis >= 1 && c.fillAxis <= 4)
        ++axisCandidates[c.fillAxis];

    if (c.packTotals.currentScore > c.packTotals.bestScore) {
        c.saveBestInput();
        c.saveBestPacking();
        if (seqRule != 0)
            followUpsLeft = 10;
    }

    if (progressPoint(run))
        return Step::End;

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

bool PackingSearch::progressPoint(SearchRun& run)
{
    auto& c = m_ctx;
    ++progressCount;
    // About twenty progress points over the estimated number of candidates.
    std::int64_t total = (roundEven((seqRuleLimit + c.fullEffort) / 2.0) + 1) * fillAxisSpan;
    if (c.anyTurn)
        total *= std::int64_t { c.lastTrial - c.firstTrial + 1 } * (std::int64_t { c.orientRuleLimit } + 1);
    total = std::max<std::int64_t>(total, 1);
    const std::int64_t step = std::max<std::int64_t>(total / 20, 1);
    if ((progressCount - 1) % step != 0)
        return false;

    const auto percent = roundEven(static_cast<double>(progressCount) / static_cast<double>(total) * 100.0);
    m_progress.setInnerPosition(static_cast<int>(std::min<std::int64_t>(percent, 1000000)));
    m_progress.setTimeText(formatSeconds((m_clock.nowMs() - run.runStartMs) / 1000.0) + " " + m_texts.sec);
    m_progress.repaint();
    m_progress.processEvents();
    if (m_clock.nowMs() >= searchStartMs + c.searchTimeBudget || m_progress.escAbort()) {
        m_progress.setWaitText(m_texts.aborted);
        m_progress.repaint();
        run.runStopped = true;
        return true;
    }
    return false;
}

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

    if ((fillAxisSpan == 2 && c.fillAxis % 2 == 1) || (fillAxisSpan == 4 && c.fillAxis < 4)) {
        ++c.fillAxis;
        return Step::FillAxisPass;
    }
    return Step::End; // the rule loops are done
}

PackingSearch::Step PackingSearch::perturbation()
{
    auto& c = m_ctx;
    if (perturbLeft <= 0 || !(c.packTotals.bestScore > 0))
        return Step::End;
    --perturbLeft;
    c.restoreBestInput(); // also the best candidate's fill axis and trial mode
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
