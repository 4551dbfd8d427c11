#pragma once

#include "taskdb/DataModuleUi.h"

#include <QString>
#include <limits>
#include <vector>

namespace taskdb {

class Dataset;
class TDMForm;
class TaskEvents;

// A range that a library field must keep, with the message that refuses anything else.
struct FieldRange {
    const char* view;
    const char* field;
    qint64 min;
    qint64 max;
    int message;
    bool showLimit; // the message is followed by a blank, the upper limit and a full stop
    int helpContext;
};

// Sizes of container types and box kinds stay within what the box import accepts, so that no zero or
// negative size reaches the solver; weights are never negative.
inline constexpr qint64 kMaxSize = 32000;
inline constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();
inline constexpr FieldRange kLibraryRanges[] = {
    { "conts", "Length", 1, kMaxSize, msg::SizeRange, true, 9 },
    { "conts", "Width", 1, kMaxSize, msg::SizeRange, true, 9 },
    { "conts", "Height", 1, kMaxSize, msg::SizeRange, true, 9 },
    { "conts", "LoadWt", 0, kNoLimit, msg::WeightNegative, false, 9 },
    { "conts", "TareWt", 0, kNoLimit, msg::WeightNegative, false, 9 },
    { "conts", "NoseWt", 0, kNoLimit, msg::WeightNegative, false, 9 },
    { "conts", "TailWt", 0, kNoLimit, msg::WeightNegative, false, 9 },
    { "boxes", "Length", 1, kMaxSize, msg::SizeRange, true, 11 },
    { "boxes", "Width", 1, kMaxSize, msg::SizeRange, true, 11 },
    { "boxes", "Height", 1, kMaxSize, msg::SizeRange, true, 11 },
    { "boxes", "Weight", 0, kNoLimit, msg::WeightNegative, false, 11 },
};

// The guards of the tables: library rows that tasks, stored solutions or the Export database use, task
// rows held by fixed containers, duplicate or missing references and impossible numbers, and the
// defaults of new rows. A guard refuses by telling the user why and then cancelling the pending operation
// without a second message.
//
// Where a guard protects stored data, only the answer that lets the change through lets it through: a
// box closed without a choice refuses.
class TableRules {
public:
    TableRules(TDMForm& dm, DataModuleUi& ui, const TaskEvents& events);
    ~TableRules();
    TableRules(const TableRules&) = delete;
    TableRules& operator=(const TableRules&) = delete;

private:
    // The container side or the box side of the same rules.
    struct Side {
        bool containers;
        Dataset& library; // conts / boxes
        Dataset& taskRows; // tc / tb
        Dataset& allTaskRows; // tcloc / tbloc
        Dataset& exportRows; // extc / extb
        QString idField; // TypeID / KindID
        QString quantityField; // Avail / Total
        QString usedField; // Used / Placed
        int usedInTask, usedInExport, modifyQuestion, inFixed, twice, defineFirst, belowUsed, helpContext;
    };

    bool refuseInExportDB();
    bool libraryBeforeInsert(const Side& side);
    bool libraryBeforeEdit(const Side& side);
    bool libraryBeforeDelete(const Side& side);
    bool taskRowBeforeDelete(const Side& side);
    bool referenceValidate(const Side& side, Dataset& row, const QString& field);
    bool quantityValidate(const Side& side, Dataset& row, const QString& field);
    bool costValidate(const Side& side, Dataset& row, const QString& field);
    bool definedFirst(const Side& side, Dataset& row);
    bool axleValidate(Dataset& conts);
    bool rangeValidate(const FieldRange& range, Dataset& row, const QString& field);
    void newRecordTurns(Dataset& ds);
    // Whether the Export database has task rows that use the library row; false with failed set when the
    // Export database cannot be read.
    bool usedInExport(const Side& side, int id, bool* failed);
    void postPendingTaskRow(const Side& side);
    bool& editMode(const Side& side);
    bool& warnEdit(const Side& side);

    TDMForm& m_dm;
    DataModuleUi& m_ui;
    const TaskEvents& m_events;
    Side m_cont;
    Side m_box;
    std::vector<std::pair<Dataset*, int>> m_handlers;
};

// A task name as the guards' messages show it: in double quotes followed by a full stop.
QString quotedTaskName(const QString& name);

} // namespace taskdb
