#pragma once

#include "taskdb/DataModuleUi.h"
#include "taskdb/Database.h"
#include "taskdb/Dataset.h"
#include "taskdb/OptimizerSettings.h"
#include "taskdb/SettingsFile.h"

#include <functional>

namespace taskdb {

// The view definitions of the data module by view name ("tc", "tcs", "exposit", ...).
ViewDef viewDefinition(const QString& view);

// The data module: every table view, the state words that the windows share, and the opening and
// closing of the tables. One instance lives from start-up to exit.
//
// The main views use the active database; the Export copies ("ex" views) are open only between
// ExpTablesActive(true) and ExpTablesActive(false). Details follow their masters: tc, tb, tcs, tbs and
// solut follow tasks on TaskID; distr and posit follow solut on TaskID and ContNo.
class TDMForm {
    // First, so that it exists before the views that use it.
    Database m_database;

public:
    TDMForm();
    ~TDMForm();
    TDMForm(const TDMForm&) = delete;
    TDMForm& operator=(const TDMForm&) = delete;

    Database& database() { return m_database; }

    // Opens the database of the current alias and the fourteen main views in their fixed order
    // (details before tasks), or closes them in the same order and releases the database. False when
    // the database cannot be opened, a view fails or an event handler fails while a view opens or
    // closes (an arithmetic error in one also shows "Math error opening DB"); lastError() tells why.
    bool TablesActive(bool active);
    // Start-up: opens the tables, makes SavedTaskID current when it exists and sets DBOpenCode to 555,
    // then runs OnOpened. On failure gives the message to show ("Kelvaro DB is busy or wrong"), sets
    // DBOpenCode to 0 and closes the tables; the caller then ends the program.
    bool DataModuleCreate(QString* message);
    // Chooses the database (0 Home, 1 Export, 2 Import) that the next TablesActive(true) opens.
    void SetDBAlias(int index) { m_aliasIndex = index; }
    int aliasIndex() const { return m_aliasIndex; }
    // Attaches the Export database and opens the eight Export copies, or closes and detaches them.
    bool ExpTablesActive(bool active);
    // Posts every main view that holds a pending change; false when one refused or failed.
    bool PostTables();

    QString lastError() const { return m_lastError; }

    // Views, named as the tables and views they show.
    Dataset conts, boxes, tasks, tc, tb, gens, solut, distr, posit;
    Dataset tcs, tbs, tcloc, tbloc, tasksloc;
    Dataset exconts, exboxes, extc, extb, extasks, exsolut, exdistr, exposit;

    // Everything the settings file carries. The data module is its one owner: the state words below that
    // the file also holds are names for fields of this record, so no window can write a copy nobody reads.
    ProgramSettings Settings;

    // State words shared by the windows.
    int CurrDB = 0; // active database: 0 Home, 1 Export, 2 Import
    int DBOpenCode = 0; // 555 once the start-up opened every table
    std::int32_t& SavedTaskID = Settings.SavedTaskID;
    int PlanTaskID = 0;
    std::int32_t& VolMultPow = Settings.VolMultPow;
    int VolMult = 1; // divides every shown volume
    int VolDivisor = 1;
    QString VolumeUnitCaption = QStringLiteral("Volume");
    std::int32_t& Customize = Settings.Customize;
    std::int32_t& Language = Settings.Language;
    bool NoPrinter = false;
    bool TaskSolved = false;
    bool CntEditMode = false, BoxEditMode = false;
    bool WarnTypeEdit = true, WarnKindEdit = true;
    bool FirstShowBox = true, FirstShowCnt = true, FirstShowSolut = true, FirstShowOpt = true, FirstShowDistr = true,
         FirstShowTune = true;
    // Sums of the current task, kept by the task totals. Wide, since a task's weights, volumes and costs
    // leave 16 and 32 bits long before the solver's limits are reached.
    qint64 AvlNmbSum = 0, TotNmbSum = 0;
    qint64 UsdWgtSum = 0, PlcWgtSum = 0;
    double UsdVolSum = 0, PlcVolSum = 0, UsdCostSum = 0, PlcCostSum = 0;
    // The optimizer settings of the next run, and whether each task's own settings replace them whenever
    // the current task changes. The settings file fills both at start-up.
    OptimizerSettings& ActiveOpt = Settings.ActiveOpt;
    bool& TaskOptSet = Settings.TaskOptSet;

    // Runs once the start-up has opened the tables (the task totals hook in here).
    std::function<void()> OnOpened;
    // Shows a message of the data module itself (an arithmetic error while the tables open or close).
    std::function<void(const Message&)> ShowMessage;

    // The shown volume of a stored volume: divided by VolMult and VolDivisor, rounded.
    QVariant shownVolume(const QVariant& wolume) const;

private:
    bool handlerFailed(const Dataset& view);
    std::vector<Dataset*> mainViews();
    std::vector<Dataset*> exportViews();

    int m_aliasIndex = 0;
    QString m_lastError;
};

} // namespace taskdb
