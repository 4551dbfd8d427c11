#pragma once

#include "taskdb/DataModuleUi.h"

#include <functional>
#include <vector>

namespace taskdb {

class Dataset;
class TDMForm;

// The data module's reactions to the task list and its calculated fields: a new task takes the active
// optimizer settings, every change of the current task refreshes the task page (enabled states, the
// task's own settings, the totals), and deleting a task first deletes everything that belongs to it.
//
// The task totals are computed where they can change (a task row or task posted, deleted or re-read, the
// current task moved, the end of bulk work), never once per fetched row.
class TaskEvents {
public:
    // Registers the handlers on the data module's views; they are removed again on destruction.
    TaskEvents(TDMForm& dm, DataModuleUi& ui);
    ~TaskEvents();
    TaskEvents(const TaskEvents&) = delete;
    TaskEvents& operator=(const TaskEvents&) = delete;

    // The task totals into the task page and the data module's sums.
    void TaskCntTotals();
    void TaskBoxTotals();
    void TasksCalcEff();
    // Gross weight and volume in customization modes 2 and 3 (they replace the used container figures).
    void CalcCustGUI();
    // All of the above, as the database switch and emptying call them.
    void refreshTotals();
    const TaskTotals& totals() const { return m_totals; }

    // The current task's stored settings become the active ones; nothing happens without a task.
    void TaskOptFetch();
    // The enabled states of the task page for the current task.
    void CurrSolutState();

    // Deletes the current task and everything that belongs to it as one write: on any failure nothing is
    // deleted, the views are re-read and the user is told. Windows delete tasks through this.
    bool deleteCurrentTask();
    bool cascadeRunning() const { return m_cascading; }

    // Height of the load in a container of the solver's result plan, by container number, for the gross
    // volume; without it the loads count as empty.
    void setLoadTop(std::function<int(int contNo)> loadTop) { m_loadTop = std::move(loadTop); }

    // Holds the totals back while rows are written in bulk and computes them once at the end.
    class BulkWork {
    public:
        explicit BulkWork(TaskEvents& events);
        ~BulkWork();
        BulkWork(const BulkWork&) = delete;
        BulkWork& operator=(const BulkWork&) = delete;

    private:
        TaskEvents& m_events;
    };

private:
    void tasksAfterInsert();
    void tasksAfterPost();
    void tasksAfterScroll();
    void tasksAfterOpen();
    void tasksAfterDelete();
    void taskRowsChanged(bool containers);
    bool tasksBeforeDelete();
    bool deleteTaskRows(QString* error);

    void libraryCalcFields(Dataset& library);
    void tbCalcFields(Dataset& tb);
    void solutCalcFields(Dataset& solut);
    void distrCalcFields(Dataset& distr);
    void followLibraryVolumes();
    bool hasCurrentTask() const;
    bool calcWithTask(Dataset& ds);
    bool holdTotals();

    TDMForm& m_dm;
    DataModuleUi& m_ui;
    TaskTotals m_totals;
    std::function<int(int)> m_loadTop;
    std::vector<std::pair<Dataset*, int>> m_handlers;
    int m_bulkDepth = 0;
    bool m_totalsHeld = false;
    bool m_cascading = false;
    bool m_cascadeReported = false;
    bool m_libraryHadTask = false;
    // The loaded containers' gross figures were computed from another task's plan (before the task's own
    // was loaded): CalcCustGUI computes them again, and only the figures shown report a damaged marker.
    bool m_grossProvisional = false;
    bool m_grossRecompute = false;
};

} // namespace taskdb
