#pragma once

#include "solver/PackingContext.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace solver {

// What a packing reads that the search changes from one candidate to the next; everything else a packing
// reads stays as prepareTaskRun left it.
struct CandidateInput {
    BoxArray<std::int16_t> order {}, dx {}, dy {}, dz {}, ruleDX {}, ruleDY {}, ruleDZ {};
    std::int16_t fillAxis = 1;
    std::int16_t orientTrial = 0;

    void takeFrom(const PackingContext& c);
    void giveTo(PackingContext& c) const;
};

// One candidate handed to the pool: its input, the best score when it was handed over, and what its
// packing gave. The placement is kept only when the packing beat that score, since only then can the
// search keep it.
struct CandidateSlot {
    CandidateInput input;
    float bestAtSubmit = 0;
    PackTotals totals;
    bool beatBest = false;
    BoxArray<std::int16_t> x {}, y {}, z {}, dx {}, dy {}, dz {}, placed {};

    // Writes the kept placement into the context's best packing, as saveBestPacking does after a packing.
    void saveAsBestPacking(PackingContext& c) const;
};

// Worker threads that pack candidates side by side, each in its own copy of the searched context. The
// search hands over candidates in its own order and takes the results back in that order; results are
// the same whichever thread packed them, since a packing depends on nothing but its context. Storage is
// made once: handing over, packing and taking back allocate nothing.
class CandidatePool {
public:
    // threads >= 2 in all: threads - 1 workers and the caller, which packs the candidate it waits for
    // when no worker has taken it yet.
    explicit CandidatePool(int threads);
    ~CandidatePool();
    CandidatePool(const CandidatePool&) = delete;
    CandidatePool& operator=(const CandidatePool&) = delete;

    int threads() const { return static_cast<int>(m_workers.size()) + 1; }
    // Candidates that may be handed over and not yet taken back (or dropped) at once.
    int window() const { return m_window; }
    int slotCount() const { return static_cast<int>(m_slots.size()); }

    // Every worker context becomes a copy of the prepared context, once the packings of dropped
    // candidates have ended. Only while no candidate is out.
    void prepare(const PackingContext& prepared);

    // A free slot to fill; waits while every slot still holds a dropped candidate being packed.
    int acquire();
    CandidateSlot& slot(int id) { return *m_slots[static_cast<std::size_t>(id)]; }
    // The slot's input is complete: queue it for packing.
    void submit(int id);
    // Waits until the candidate of the slot is packed; packs it here when no worker has taken it yet.
    void wait(int id);
    // The result was used: the slot is free again.
    void release(int id);
    // The candidate is stale: its slot is freed as soon as its packing, if running, ends.
    void drop(int id);

private:
    enum class State : std::uint8_t { Free, Queued, Running, Done };

    void workerLoop(int worker);
    // Packs the slot's candidate in context ctx (outside the lock).
    void pack(PackingContext& ctx, CandidateSlot& s);
    // Marks a packed slot done, or frees it when it was dropped meanwhile. Under the lock.
    void finished(int id);

    std::vector<std::unique_ptr<CandidateSlot>> m_slots;
    std::vector<State> m_state;
    std::vector<bool> m_dropped;
    std::vector<int> m_queue; // ring of queued slot ids, oldest first
    std::size_t m_queueHead = 0, m_queueSize = 0;
    std::vector<int> m_free;
    int m_window = 0;

    // Context 0 is the caller's, then one per worker.
    std::vector<std::unique_ptr<PackingContext>> m_contexts;

    std::mutex m_mutex;
    std::condition_variable m_workReady; // workers wait for queued candidates
    std::condition_variable m_slotDone; // the caller waits for results and free slots
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// The number of threads a run uses when none is set: every core.
int defaultSolverThreads();

} // namespace solver
