#pragma once

#include "taskdb/DataModuleUi.h"

#include <functional>

namespace taskdb {

class TDMForm;
class TaskEvents;

namespace msg {
    inline constexpr int ExportName = 10; // "Export"
    inline constexpr int ImportName = 11; // "Import"
    inline constexpr int DbIsEmpty = 13; // "DB is empty"
    inline constexpr int DeleteAllOf = 14; // "Are you sure to delete all"
    inline constexpr int DbData = 15; // "DB data?"
    inline constexpr int ExportCopyError = 16; // "Error export file copy"
    inline constexpr int AddTaskToExport = 17; // "Add current task to Export DB?"
    inline constexpr int DuplicateTask = 120; // "Duplicate current task?"
} // namespace msg

// Caption table indexes of the exchange controls.
namespace cap {
    inline constexpr int EmptyActiveDb = 31; // "&Empty active DB"; 32 Export, 33 Import
    inline constexpr int HomeDbOn = 34; // " Home DB on"; 35 Export, 36 Import
    inline constexpr int TaskCopying = 37; // "Task copying..."
} // namespace cap

// Help page of the exchange databases.
inline constexpr int kExchangeHelp = 15;

// Enabled states and captions of the exchange controls for the active database (ExchControls).
struct ExchangeControls {
    bool addEnabled = false; // "Add Task to Export DB": Home, with at least one task
    bool homeEnabled = false, expEnabled = false, impEnabled = false; // each unless its database is active
    bool clearEnabled = false; // "Empty ... DB": Export or Import
    int clearCaption = cap::EmptyActiveDb; // caption index of the empty button
    int labelCaption = cap::HomeDbOn; // caption index of the task page's active-database label
    bool labelVisible = false; // only while Export or Import is active
    bool duplicateEnabled = false; // the task chooser's duplicate button: Home only
};
ExchangeControls ExchControls(int currDB, bool hasTasks);

// The three databases seen from the settings window's exchange page: switching between Home, Export and
// Import, emptying Export or Import, adding the current task to Export and duplicating it. Each write is
// one transaction: a failure part way leaves every database as it was, re-reads the views, ends the long
// work and tells the user.
class Exchange {
public:
    Exchange(TDMForm& dm, TaskEvents& events, DataModuleUi& ui);

    // Makes the database of the index (0 Home, 1 Export, 2 Import) the active one. Pending edits are posted
    // first; leaving Home remembers its current task. A database that cannot be opened is reported ("DB is
    // busy or incorrect") and the previous one is opened again. Returns whether the switch happened.
    bool SwitchDB(int index);
    // Back to Home, onto the task that was current when Home was left.
    bool switchHome();

    // Empties the active Export or Import database (not Home): tells "DB is empty" when there is nothing,
    // else asks for confirmation, then deletes every row of the task, solution and library tables (the
    // container kinds stay). Returns whether the tables were emptied.
    bool emptyActiveDatabase();

    // Copies the current task to the Export database with its solution, after making the Export library an
    // exact copy of the Home library (same ids, same id counters), so the copied rows keep their references.
    // Home only. Returns the new Export TaskID, or 0 when nothing was copied.
    int TaskCopying(bool toExport);
    int addTaskToExport() { return TaskCopying(true); }
    // Duplicates the current task within the active database: named like it with " -dupl", dated today,
    // unsolved, with the same container and box rows at zero used and placed, and no solution. The copy
    // becomes the current task. Returns its TaskID, or 0 when nothing was copied.
    int duplicateTask() { return TaskCopying(false); }

    // Runs after every switch attempt, so that windows showing stored rows or a plan re-read them.
    std::function<void(int currDB)> databaseSwitched;

private:
    bool copyLibraryToExport(QString* error);
    int copyTaskRows(int taskId, bool toExport, QString* error);
    void refreshTaskPage();

    TDMForm& m_dm;
    TaskEvents& m_events;
    DataModuleUi& m_ui;
};

} // namespace taskdb
