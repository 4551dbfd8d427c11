#include "taskdb/SolverThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace taskdb {

namespace {

    // How often the GUI thread pumps events when the run shows nothing new: Esc and repaints of other
    // windows then wait at most this long.
    constexpr auto PumpInterval = std::chrono::milliseconds(30);

    // The run's side records the latest value of everything it shows; the GUI side hands it on.
    class ForwardingProgress final : public solver::ProgressSink {
    public:
        explicit ForwardingProgress(solver::ProgressSink& target)
            : m_target(target)
            , m_esc(target.escAbort())
        {
        }

        // --- The run's thread ---
        void setOuterPosition(int percent) override { record(m_pending.outer, percent); }
        void setInnerPosition(int percent) override { record(m_pending.inner, percent); }
        void setInnerVisible(bool visible) override { record(m_pending.innerVisible, visible); }
        void setTimeVisible(bool visible) override { record(m_pending.timeVisible, visible); }
        void setWaitText(const std::string& text) override { record(m_pending.waitText, text); }
        void setPhaseText(const std::string& text) override { record(m_pending.phaseText, text); }
        void setTimeText(const std::string& text) override { record(m_pending.timeText, text); }
        void repaint() override { record(m_pending.repaint, true); }
        // Events are pumped by the GUI thread; a progress point only asks it to show what is new.
        void processEvents() override { wake(); }
        bool escAbort() const override { return m_esc.load(std::memory_order_acquire); }
        void setEscAbort(bool abort) override
        {
            std::lock_guard lock(m_mutex);
            m_pending.escAbort = abort;
            m_esc.store(abort, std::memory_order_release);
            m_dirty = true;
        }

        void finished()
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_wake.notify_one();
        }

        // --- The GUI thread ---
        // Waits until the run shows something new, ends, or the pump interval passed. True: the run ended.
        bool waitForNews()
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, PumpInterval, [this] { return m_done || m_dirty; });
            return m_done;
        }

        // Hands what the run recorded to the target and takes the target's Esc flag back. Under the lock,
        // so that a flag the run sets is handed on before the target's is read.
        void flush()
        {
            std::lock_guard lock(m_mutex);
            Pending p = std::move(m_pending);
            m_pending = {};
            m_dirty = false;
            if (p.escAbort)
                m_target.setEscAbort(*p.escAbort);
            if (p.outer)
                m_target.setOuterPosition(*p.outer);
            if (p.inner)
                m_target.setInnerPosition(*p.inner);
            if (p.innerVisible)
                m_target.setInnerVisible(*p.innerVisible);
            if (p.timeVisible)
                m_target.setTimeVisible(*p.timeVisible);
            if (p.phaseText)
                m_target.setPhaseText(*p.phaseText);
            if (p.waitText)
                m_target.setWaitText(*p.waitText);
            if (p.timeText)
                m_target.setTimeText(*p.timeText);
            if (p.repaint)
                m_target.repaint();
            m_esc.store(m_target.escAbort(), std::memory_order_release);
        }

        void pumpEvents()
        {
            m_target.processEvents();
            std::lock_guard lock(m_mutex);
            if (!m_pending.escAbort)
                m_esc.store(m_target.escAbort(), std::memory_order_release);
        }

    private:
        struct Pending {
            std::optional<int> outer, inner;
            std::optional<bool> innerVisible, timeVisible, escAbort;
            std::optional<std::string> waitText, phaseText, timeText;
            std::optional<bool> repaint;
        };

        template <typename T, typename V> void record(std::optional<T>& field, const V& value)
        {
            std::lock_guard lock(m_mutex);
            field = value;
            m_dirty = true;
        }

        void wake()
        {
            std::lock_guard lock(m_mutex);
            m_dirty = true;
            m_wake.notify_one();
        }

        solver::ProgressSink& m_target;
        std::atomic<bool> m_esc;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        Pending m_pending;
        bool m_dirty = false;
        bool m_done = false;
    };

} // namespace

RunOutcome RunOnWorkerThread(const SolverRun& run, RunInput& in)
{
    ForwardingProgress progress(in.progress);
    RunInput workerInput { in.task, in.taskPlan, in.resultPlan, in.random, progress, in.clock, in.progressTexts };
    RunOutcome outcome;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            outcome = run(workerInput);
        } catch (...) {
            error = std::current_exception();
        }
        progress.finished();
    });
    for (;;) {
        const bool done = progress.waitForNews();
        progress.flush();
        if (done)
            break;
        progress.pumpEvents();
    }
    worker.join();
    progress.flush();
    if (error)
        std::rethrow_exception(error);
    return outcome;
}

} // namespace taskdb
