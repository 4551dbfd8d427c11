// A solver run on a worker thread: the progress window is only ever touched on the calling thread, it
// ends up showing what the run showed last, Esc pressed in it reaches the run, and a run's failure comes
// back to the caller.

#include "taskdb/SolverThread.h"
#include "solver/Clock.h"
#include "solver/LoadPlan.h"
#include "solver/Progress.h"
#include "solver/Random.h"
#include "solver/TaskArrays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace taskdb;

namespace {

// A progress window stand-in that counts every call made off the thread that owns it.
class OwnedProgress : public solver::NullProgress {
public:
    void setOuterPosition(int percent) override { check(), NullProgress::setOuterPosition(percent); }
    void setInnerPosition(int percent) override { check(), NullProgress::setInnerPosition(percent); }
    void setInnerVisible(bool visible) override { check(), NullProgress::setInnerVisible(visible); }
    void setTimeVisible(bool visible) override { check(), NullProgress::setTimeVisible(visible); }
    void setWaitText(const std::string& text) override { check(), NullProgress::setWaitText(text); }
    void setPhaseText(const std::string& text) override { check(), NullProgress::setPhaseText(text); }
    void setTimeText(const std::string& text) override { check(), NullProgress::setTimeText(text); }
    void repaint() override { check(), ++repaints; }
    void processEvents() override { check(), NullProgress::processEvents(); }
    bool escAbort() const override { return check(), NullProgress::escAbort(); }
    void setEscAbort(bool abort) override { check(), NullProgress::setEscAbort(abort); }

    const std::thread::id owner = std::this_thread::get_id();
    mutable std::atomic<int> foreignCalls = 0;
    int repaints = 0;

private:
    void check() const
    {
        if (std::this_thread::get_id() != owner)
            ++foreignCalls;
    }
};

struct Fixture {
    std::unique_ptr<solver::TaskArrays> task = std::make_unique<solver::TaskArrays>();
    solver::LoadPlan taskPlan, resultPlan;
    solver::RandomGenerator random;
    OwnedProgress progress;
    solver::ManualClock clock;
    solver::ProgressTexts texts;
    RunInput input { *task, taskPlan, resultPlan, random, progress, clock, texts };
};

TEST(SolverThread, TheRunWorksOffTheCallingThreadAndTheWindowShowsItsLastState)
{
    Fixture f;
    f.progress.setEscAbort(true); // left over from an earlier run
    std::thread::id runThread;
    const RunOutcome outcome = RunOnWorkerThread(
        [&runThread](RunInput& in) {
            runThread = std::this_thread::get_id();
            in.progress.setEscAbort(false);
            EXPECT_FALSE(in.progress.escAbort());
            for (int i = 0; i <= 100; ++i) {
                in.progress.setOuterPosition(i);
                in.progress.setTimeText(std::to_string(i) + " sec");
                in.progress.repaint();
                in.progress.processEvents();
                EXPECT_FALSE(in.progress.escAbort()) << "at " << i;
            }
            in.progress.setInnerVisible(true);
            in.progress.setWaitText("Please wait");
            in.resultPlan.BoxPlaced = 7;
            return RunOutcome { RunStatus::Finished, {} };
        },
        f.input);

    EXPECT_NE(runThread, std::this_thread::get_id());
    EXPECT_EQ(outcome.status, RunStatus::Finished);
    EXPECT_EQ(f.resultPlan.BoxPlaced, 7);
    EXPECT_EQ(f.progress.foreignCalls, 0);
    EXPECT_EQ(f.progress.outerPosition, 100);
    EXPECT_EQ(f.progress.timeText, "100 sec");
    EXPECT_TRUE(f.progress.innerVisible);
    EXPECT_EQ(f.progress.waitText, "Please wait");
    EXPECT_GE(f.progress.repaints, 1);
    EXPECT_FALSE(f.progress.escAbort());
}

TEST(SolverThread, EscPressedInTheWindowReachesTheRun)
{
    Fixture f;
    // Esc is "pressed" while the calling thread pumps events for the third time.
    f.progress.abortAtEventsCall = 3;
    const RunOutcome outcome = RunOnWorkerThread(
        [](RunInput& in) {
            in.progress.setEscAbort(false);
            // Works until Esc arrives; the bound only keeps a broken hand-over from hanging the test.
            for (long i = 0; i < 100000000; ++i) {
                in.progress.processEvents();
                if (in.progress.escAbort())
                    return RunOutcome { RunStatus::Stopped, {} };
                std::this_thread::yield();
            }
            return RunOutcome { RunStatus::Finished, {} };
        },
        f.input);
    EXPECT_EQ(outcome.status, RunStatus::Stopped);
    EXPECT_TRUE(f.progress.escAbort());
    EXPECT_EQ(f.progress.foreignCalls, 0);
}

TEST(SolverThread, AnExceptionOfTheRunReachesTheCaller)
{
    Fixture f;
    EXPECT_THROW(RunOnWorkerThread([](RunInput&) -> RunOutcome { throw std::runtime_error("broken"); }, f.input),
        std::runtime_error);
    EXPECT_EQ(f.progress.foreignCalls, 0);
}

} // namespace
