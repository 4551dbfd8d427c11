#include "solver/CandidatePool.h"

#include <algorithm>

namespace solver {

namespace {

    template <typename T> void copyBoxes(BoxArray<T>& to, const BoxArray<T>& from, int count)
    {
        std::copy_n(from.begin(), count + 1, to.begin());
    }

} // namespace

void CandidateInput::takeFrom(const PackingContext& c)
{
    const int n = c.packCount;
    copyBoxes(order, c.packOrder, n);
    copyBoxes(dx, c.packDX, n);
    copyBoxes(dy, c.packDY, n);
    copyBoxes(dz, c.packDZ, n);
    copyBoxes(ruleDX, c.ruleDX, n);
    copyBoxes(ruleDY, c.ruleDY, n);
    copyBoxes(ruleDZ, c.ruleDZ, n);
    fillAxis = c.fillAxis;
    orientTrial = c.orientTrial;
}

void CandidateInput::giveTo(PackingContext& c) const
{
    const int n = c.packCount;
    copyBoxes(c.packOrder, order, n);
    copyBoxes(c.packDX, dx, n);
    copyBoxes(c.packDY, dy, n);
    copyBoxes(c.packDZ, dz, n);
    copyBoxes(c.ruleDX, ruleDX, n);
    copyBoxes(c.ruleDY, ruleDY, n);
    copyBoxes(c.ruleDZ, ruleDZ, n);
    c.fillAxis = fillAxis;
    c.orientTrial = orientTrial;
}

void CandidateSlot::saveAsBestPacking(PackingContext& c) const
{
    // The per-box arrays of the kept packing in full, as saveBestPacking copies them: entries past the
    // boxes are those of the prepared context, which never change during a search.
    c.bestDY = dy;
    c.bestDZ = dz;
    c.bestDX = dx;
    c.bestY = y;
    c.bestZ = z;
    c.bestX = x;
    c.bestPlaced = placed;
    c.bestTotals = totals;
    c.packTotals = totals;
    c.packTotals.bestScore = totals.currentScore;
}

CandidatePool::CandidatePool(int threads)
{
    threads = std::max(threads, 2);
    const int workers = threads - 1; // the caller is the last thread
    // Enough candidates out to keep every worker busy while the oldest is taken back, and no more: every
    // candidate after one that beats the best is packed in vain.
    m_window = 2 * threads + 2;
    const int slots = m_window + threads;
    for (int i = 0; i < slots; ++i) {
        m_slots.push_back(std::make_unique<CandidateSlot>());
        m_free.push_back(slots - 1 - i);
    }
    m_state.assign(static_cast<std::size_t>(slots), State::Free);
    m_dropped.assign(static_cast<std::size_t>(slots), false);
    m_queue.assign(static_cast<std::size_t>(slots), 0);
    for (int i = 0; i <= workers; ++i)
        m_contexts.push_back(std::make_unique<PackingContext>());
    for (int w = 1; w <= workers; ++w)
        m_workers.emplace_back([this, w] { workerLoop(w); });
}

CandidatePool::~CandidatePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void CandidatePool::prepare(const PackingContext& prepared)
{
    // A candidate dropped at the end of the last search may still be packing in a worker's context: wait
    // for it. None is queued, so no worker starts another before these copies are made.
    std::unique_lock lock(m_mutex);
    m_slotDone.wait(
        lock, [this] { return std::find(m_state.begin(), m_state.end(), State::Running) == m_state.end(); });
    for (auto& ctx : m_contexts)
        *ctx = prepared;
}

int CandidatePool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_slotDone.wait(lock, [this] { return !m_free.empty(); });
    const int id = m_free.back();
    m_free.pop_back();
    m_dropped[static_cast<std::size_t>(id)] = false;
    return id;
}

void CandidatePool::submit(int id)
{
    {
        std::lock_guard lock(m_mutex);
        m_state[static_cast<std::size_t>(id)] = State::Queued;
        m_queue[(m_queueHead + m_queueSize) % m_queue.size()] = id;
        ++m_queueSize;
    }
    m_workReady.notify_one();
}

void CandidatePool::wait(int id)
{
    const auto at = static_cast<std::size_t>(id);
    std::unique_lock lock(m_mutex);
    // The slot waited for is the oldest candidate out; when it is still queued it heads the queue and
    // nobody has started it: it is packed here rather than waited for.
    if (m_state[at] == State::Queued && m_queueSize > 0 && m_queue[m_queueHead] == id) {
        m_queueHead = (m_queueHead + 1) % m_queue.size();
        --m_queueSize;
        m_state[at] = State::Running;
        lock.unlock();
        pack(*m_contexts[0], *m_slots[at]);
        lock.lock();
        m_state[at] = State::Done;
        return;
    }
    m_slotDone.wait(lock, [this, at] { return m_state[at] == State::Done; });
}

void CandidatePool::release(int id)
{
    std::lock_guard lock(m_mutex);
    m_state[static_cast<std::size_t>(id)] = State::Free;
    m_free.push_back(id);
}

void CandidatePool::drop(int id)
{
    const auto at = static_cast<std::size_t>(id);
    std::lock_guard lock(m_mutex);
    switch (m_state[at]) {
    case State::Queued:
        for (std::size_t i = 0; i < m_queueSize; ++i) {
            const std::size_t pos = (m_queueHead + i) % m_queue.size();
            if (m_queue[pos] != id)
                continue;
            for (std::size_t j = i; j + 1 < m_queueSize; ++j)
                m_queue[(m_queueHead + j) % m_queue.size()] = m_queue[(m_queueHead + j + 1) % m_queue.size()];
            --m_queueSize;
            break;
        }
        [[fallthrough]];
    case State::Done:
        m_state[at] = State::Free;
        m_free.push_back(id);
        break;
    case State::Running:
        m_dropped[at] = true; // the worker frees it
        break;
    case State::Free:
        break;
    }
}

void CandidatePool::finished(int id)
{
    const auto at = static_cast<std::size_t>(id);
    if (m_dropped[at]) {
        m_dropped[at] = false;
        m_state[at] = State::Free;
        m_free.push_back(id);
    } else {
        m_state[at] = State::Done;
    }
}

void CandidatePool::workerLoop(int worker)
{
    PackingContext& ctx = *m_contexts[static_cast<std::size_t>(worker)];
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workReady.wait(lock, [this] { return m_stopping || m_queueSize > 0; });
        if (m_stopping)
            return;
        const int id = m_queue[m_queueHead];
        m_queueHead = (m_queueHead + 1) % m_queue.size();
        --m_queueSize;
        m_state[static_cast<std::size_t>(id)] = State::Running;
        lock.unlock();
        pack(ctx, *m_slots[static_cast<std::size_t>(id)]);
        lock.lock();
        finished(id);
        m_slotDone.notify_all();
    }
}

void CandidatePool::pack(PackingContext& ctx, CandidateSlot& s)
{
    s.input.giveTo(ctx);
    ctx.packTotals.bestScore = s.bestAtSubmit;
    ctx.packSequence();
    ctx.scoreLoading();
    s.totals = ctx.packTotals;
    s.beatBest = ctx.packTotals.currentScore > s.bestAtSubmit;
    if (s.beatBest) {
        s.x = ctx.packX;
        s.y = ctx.packY;
        s.z = ctx.packZ;
        s.dx = ctx.packDX;
        s.dy = ctx.packDY;
        s.dz = ctx.packDZ;
        s.placed = ctx.packPlaced;
    }
}

int defaultSolverThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

} // namespace solver
