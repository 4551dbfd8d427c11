#pragma once

#include "solver/ContainerOrder.h"
#include "solver/LoadPlan.h"
#include "solver/Progress.h"
#include "solver/Random.h"

#include <memory>
#include <string>

namespace solver {

class Clock;
class PackingContext;
class PackingSearch;
struct TaskArrays;

// One whole solver run over a prepared task: container orders are tried one after another, each order
// fills the container units in turn with the boxes still unplaced, every finished plan is scored and the
// best one is kept. The caller owns the driver and everything it references; nothing is global, so two
// runs never share state. The driver is large (several plans and a packing context): keep it on the heap.
class RunDriver {
public:
    RunDriver(TaskArrays& task, Clock& clock, ProgressSink& progress, ProgressTexts texts = {});
    ~RunDriver();
    RunDriver(const RunDriver&) = delete;
    RunDriver& operator=(const RunDriver&) = delete;

    // The run. Expects the task prepared (units, totals, run parameters) and taskPlan holding the fixed
    // containers with their boxes and figures. Ends when the orders are used up, at the time budget, on
    // Esc, or once the best plan fills its containers by volume and weight. Leaves the best plan in
    // resultPlan(), the task's KindPlaced and ContTypeUsed counted for it, RunStopped and the run time set.
    void RunSearch(const LoadPlan& taskPlan);

    // Plan operations on the container just packed (the unit, its capacities and the packing's totals and
    // positions of the running order). MergePacking adds the container's totals and stores its boxes in
    // loading order, mapping the packing axes back to length, width and height without the gaps.
    void AddContainerTotals(LoadPlan& plan);
    void MergePacking(LoadPlan& plan);
    // Takes container unit c out of the plan: its totals, loads and boxes; its fixed flag stays.
    void RemoveContainer(LoadPlan& plan, int c);

    const LoadPlan& resultPlan() const { return m_resultPlan; }
    const std::string& runTimeText() const { return m_runTimeText; }
    // Container packings done in the last run, and the candidate packings their searches tried.
    long packingCount() const { return m_packingCount; }
    long long candidateCount() const { return m_candidateCount; }
    // Distinct container orders filled in the last run.
    int ordersFilled() const { return m_ordersFilled; }
    bool stoppedByEsc() const { return m_stoppedByEsc; }
    const PackingContext& packing() const { return *m_pack; }

private:
    void startProgress();
    int estimateProgressTotal(int fixedCount) const;
    // Steps of one order after its arrangement: the container loop, the exchange passes, the Last rule.
    void fillOrder();
    // Hands the still unplaced boxes and container unit c (type row t) to the packing and searches.
    void packContainer(int c, int t);
    void searchContainer();
    void showContainerProgress();
    bool stopRequested();
    void finishRun();

    TaskArrays& m_task;
    Clock& m_clock;
    ProgressSink& m_progress;
    ProgressTexts m_texts;
    std::unique_ptr<PackingContext> m_pack;
    std::unique_ptr<PackingSearch> m_search;
    ContainerOrderState m_order;
    RandomGenerator m_random;

    LoadPlan m_taskPlan;
    LoadPlan m_workPlan;
    LoadPlan m_bestPlan;
    LoadPlan m_mergePlan;
    LoadPlan m_resultPlan;

    int m_swapPhase = 0;
    long m_packingCount = 0;
    long long m_candidateCount = 0;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    int m_ordersFilled = 0;
    bool m_stoppedByEsc = false;
    std::string m_runTimeText;

    // The container of the running order: unit, type row, capacities, and what its packing placed.
    int m_cont = 0;
    int m_contType = 0;
    std::int64_t m_capW = 0;
    double m_capV = 0;
    int m_contPlaced = 0;
    float m_contScore = 0;
};

} // namespace solver
