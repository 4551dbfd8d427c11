/*
 * Guards edits of the container and box library tables and of the task rows that refer to them.
 * Two Side descriptors, one for containers and one for boxes, carry each side's datasets, field
 * names and messages, so a single set of methods serves both. The constructor registers
 * before-event vetoes, field validators and new-record defaults on the datasets and keeps each
 * handler id, and the destructor removes them all, so an instance must not outlive those datasets.
 * A handler returns false to refuse the insert, edit, delete or field value; users are told why
 * through the UI object, and some questions allow an override by answering Ignore.
 */
#include "taskdb/TableRules.h"

#include "taskdb/DataModule.h"
#include "taskdb/TaskEvents.h"

namespace taskdb {

namespace {

    using After = Dataset::After;
    using Before = Dataset::Before;

    // Help contexts passed to the message boxes.
    constexpr int kExportHelp = 15;
    constexpr int kFixedHelp = 5;
    constexpr int kTaskRowHelp = 3;
    constexpr int kAxleHelp = 10;

    Message warning(Buttons buttons = Buttons::Ok, int helpContext = 0)
    {
        return Message::box(MsgType::Warning, buttons, helpContext);
    }
    Message error(int helpContext = 0) { return Message::box(MsgType::Error, Buttons::Ok, helpContext); }

    bool grossMode(int customize) { return customize == 2 || customize == 3; }

} // namespace

// Example: Alpha gives "Alpha". with the closing period, ready to end a message line.
QString quotedTaskName(const QString& name) { return QLatin1Char('"') + name + QStringLiteral("\"."); }

// The leading flag is true only for the container side; editMode and warnEdit choose the
// data-module flags by it.
TableRules::TableRules(TDMForm& dm, DataModuleUi& ui, const TaskEvents& events)
    : m_dm(dm)
    , m_ui(ui)
    , m_events(events)
    , m_cont { true, dm.conts, dm.tc, dm.tcloc, dm.extc, QStringLiteral("TypeID"), QStringLiteral("Avail"),
        QStringLiteral("Used"), msg::TypeUsedInTask, msg::TypeUsedInExport, msg::ModifyContainer, msg::TypeInFixed,
        msg::TypeTwice, msg::DefineTypeFirst, msg::AvailBelowUsed, 9 }
    , m_box { false, dm.boxes, dm.tb, dm.tbloc, dm.extb, QStringLiteral("KindID"), QStringLiteral("Total"),
        QStringLiteral("Placed"), msg::KindUsedInTask, msg::KindUsedInExport, msg::ModifyBox, msg::KindInFixed,
        msg::KindTwice, msg::DefineKindFirst, msg::TotalBelowPlaced, 11 }
{
    // The guard ignores the dataset argument; each registration is stored with its dataset so the
    // destructor can remove it.
    auto before = [this](Dataset& ds, Before event, std::function<bool()> guard) {
        m_handlers.emplace_back(&ds, ds.onBefore(event, [guard = std::move(guard)](Dataset&) { return guard(); }));
    };
    auto validator = [this](Dataset& ds, const QString& field, Dataset::Validator check) {
        m_handlers.emplace_back(&ds, ds.addValidator(field, std::move(check)));
    };

    // The lambdas capture pointers to members of this object, which stay valid for as long as the
    // handlers are registered.
    for (const Side* side : { &m_cont, &m_box }) {
        before(side->library, Before::Insert, [this, side] { return libraryBeforeInsert(*side); });
        before(side->library, Before::Edit, [this, side] { return libraryBeforeEdit(*side); });
        before(side->library, Before::Delete, [this, side] { return libraryBeforeDelete(*side); });
        // A task row needs a library row to refer to.
        before(side->taskRows, Before::Insert, [side] { return !side->library.isEmpty(); });
        before(side->taskRows, Before::Delete, [this, side] { return taskRowBeforeDelete(*side); });
        validator(side->taskRows, side->idField,
            [this, side](Dataset& ds, const QString& field) { return referenceValidate(*side, ds, field); });
        validator(side->taskRows, side->quantityField,
            [this, side](Dataset& ds, const QString& field) { return quantityValidate(*side, ds, field); });
        validator(side->taskRows, QStringLiteral("Cost"),
            [this, side](Dataset& ds, const QString& field) { return costValidate(*side, ds, field); });
    }

    // The size ranges come before the axle check, which needs a sensible length.
    for (const FieldRange& range : kLibraryRanges) {
        // Any view name other than conts selects the boxes table.
        Dataset& library = QLatin1String(range.view) == QLatin1String("conts") ? dm.conts : dm.boxes;
        validator(library, QString::fromLatin1(range.field),
            [this, &range](Dataset& ds, const QString& field) { return rangeValidate(range, ds, field); });
    }
    // Registered on all three fields, so changing any one of them re-checks the sum.
    for (const char* field : { "Length", "NoseDL", "TailDL" })
        validator(
            dm.conts, QString::fromLatin1(field), [this](Dataset& ds, const QString&) { return axleValidate(ds); });

    auto newRecord = [this](Dataset& ds, std::function<void(Dataset&)> handler) {
        m_handlers.emplace_back(&ds, ds.onAfter(After::NewRecord, std::move(handler)));
    };
    // A new container's FillDir default depends on the Customize mode.
    newRecord(dm.conts, [this](Dataset& ds) {
        ds.setValue("FillDir", grossMode(m_dm.Customize) ? QStringLiteral("Height") : QStringLiteral("AnyHrz"));
    });
    newRecord(dm.boxes, [this](Dataset& ds) { newRecordTurns(ds); });
    newRecord(dm.tasks, [this](Dataset& ds) { newRecordTurns(ds); });
}

TableRules::~TableRules()
{
    // Removes every handler the constructor added, so none can call into a destroyed object.
    for (const auto& [ds, id] : m_handlers)
        ds->removeHandler(id);
}

// Returned by reference so a YesToAll answer can switch warnEdit off for later edits.
bool& TableRules::editMode(const Side& side) { return side.containers ? m_dm.CntEditMode : m_dm.BoxEditMode; }
bool& TableRules::warnEdit(const Side& side) { return side.containers ? m_dm.WarnTypeEdit : m_dm.WarnKindEdit; }

void TableRules::newRecordTurns(Dataset& ds)
{
    if (!grossMode(m_dm.Customize))
        return;
    ds.setValue("OnSide", true);
    ds.setValue("OnBack", true);
}

bool TableRules::refuseInExportDB()
{
    // Only CurrDB 1 is refused; callers treat true as a veto.
    if (m_dm.CurrDB != 1)
        return false;
    m_ui.tell(Message::box(MsgType::Information, Buttons::Ok, kExportHelp).msg(msg::NoEditInExport));
    return true;
}

void TableRules::postPendingTaskRow(const Side& side)
{
    // Posting first makes the pending task row visible to the lookups that follow.
    if (side.taskRows.isEditing() && side.taskRows.isModified())
        side.taskRows.post();
}

// failed is set when the export tables cannot be opened; the result is then false, so callers must
// test failed as well.
bool TableRules::usedInExport(const Side& side, int id, bool* failed)
{
    *failed = false;
    // Inside a task copy the Export copies are open already and stay so.
    const bool wasOpen = m_dm.database().exportAttached();
    if (!wasOpen && !m_dm.ExpTablesActive(true)) {
        // The reason is read before the tables are deactivated, so the message shows the error
        // from opening them.
        const QString reason = m_dm.lastError();
        m_dm.ExpTablesActive(false);
        m_ui.tell(error(kExportHelp).msg(msg::DbBusyOrIncorrect).lineBreak().text(reason));
        *failed = true;
        return false;
    }
    const bool found = side.exportRows.locate({ side.idField }, { id });
    // Tables opened here are closed again; those already attached stay open.
    if (!wasOpen)
        m_dm.ExpTablesActive(false);
    return found;
}

bool TableRules::libraryBeforeInsert(const Side& side)
{
    // Outside edit mode, inserting into the library is refused without a message.
    if (refuseInExportDB() || !editMode(side))
        return false;
    m_ui.libraryInsertStarted(side.containers);
    return true;
}

bool TableRules::libraryBeforeEdit(const Side& side)
{
    // Quantities typed in the normal mode pass unchecked.
    if (!editMode(side))
        return true;
    if (refuseInExportDB())
        return false;
    postPendingTaskRow(side);
    const int id = side.library.asInt(side.idField);
    bool refuse = false;
    // Export use is checked only when CurrDB is 0; an export check that could not run also refuses
    // the edit.
    if (m_dm.CurrDB == 0) {
        bool failed = false;
        if (usedInExport(side, id, &failed)) {
            m_ui.tell(warning(Buttons::Ok, kExportHelp).msg(side.usedInExport).lineBreak().msg(msg::EditCancelled));
            refuse = true;
        }
        refuse = refuse || failed;
    }
    Dataset& loc = side.allTaskRows;
    // A task whose stored solution uses the row: whatever the answer, the edit would corrupt the solution.
    loc.setFilter(QStringLiteral("%1 = ? AND %2 > 0").arg(side.idField, side.usedField), { id });
    // Only the first such task is named.
    if (loc.findFirst()) {
        m_ui.tell(warning(Buttons::Ok, side.helpContext)
                      .msg(side.usedInTask)
                      .lineBreak()
                      .text(quotedTaskName(loc.asString("Name")))
                      .lineBreak()
                      .msg(msg::ClearSolutionFirst));
        refuse = true;
    }
    if (refuse)
        return false;
    if (!m_ui.warningsOn() || !warnEdit(side))
        return true;
    // Rows written by "Copy to" carry no used count: they are unsolved uses too.
    loc.setFilter(QStringLiteral("%1 = ? AND IFNULL(%2, 0) = 0").arg(side.idField, side.usedField), { id });
    // Asks once per unsolved task using the row: Yes moves on to the next task, All stops asking
    // for this edit, YesToAll also turns the warning off for later edits, and any other answer
    // refuses.
    for (bool found = loc.findFirst(); found; found = loc.findNext()) {
        const Answer answer = m_ui.ask(Message::box(MsgType::Confirmation, Buttons::YesNoAllYesToAll, side.helpContext)
                                           .msg(side.usedInTask)
                                           .lineBreak()
                                           .text(quotedTaskName(loc.asString("Name")))
                                           .lineBreak()
                                           .msg(side.modifyQuestion)
                                           .lineBreak()
                                           .msg(msg::ModifyAllTasks)
                                           .lineBreak()
                                           .msg(msg::ModifyAllContainers));
        if (answer == Answer::YesToAll) {
            warnEdit(side) = false;
            break;
        }
        if (answer == Answer::All)
            break;
        if (answer != Answer::Yes)
            return false;
    }
    return true;
}

bool TableRules::libraryBeforeDelete(const Side& side)
{
    if (!editMode(side))
        return false;
    postPendingTaskRow(side);
    const int id = side.library.asInt(side.idField);
    Dataset& loc = side.allTaskRows;
    // Any task row referring to the id blocks the delete, solved or not; only the first task found
    // is named.
    if (loc.locate({ side.idField }, { id })) {
        m_ui.tell(warning(Buttons::Ok, side.helpContext)
                      .msg(side.usedInTask)
                      .lineBreak()
                      .text(quotedTaskName(loc.asString("Name")))
                      .lineBreak()
                      .msg(msg::DeleteCancelled));
        return false;
    }
    if (m_dm.CurrDB == 0) {
        bool failed = false;
        if (usedInExport(side, id, &failed)) {
            m_ui.tell(warning(Buttons::Ok, kExportHelp).msg(side.usedInExport).lineBreak().msg(msg::DeleteCancelled));
            return false;
        }
        // An export check that could not run refuses the delete; the failure has already been
        // shown.
        if (failed)
            return false;
    }
    return true;
}

bool TableRules::taskRowBeforeDelete(const Side& side)
{
    // The task deletion removes every row of the task without asking.
    if (m_events.cascadeRunning() || !m_ui.mainWindowInteractive())
        return true;
    // Rows with no used count above 0 can be deleted freely; for the others, only an Ignore answer
    // allows it.
    if (side.taskRows.asInt(side.usedField) <= 0)
        return true;
    return m_ui.ask(warning(Buttons::OkIgnore, kFixedHelp).msg(side.inFixed)) == Answer::Ignore;
}

bool TableRules::referenceValidate(const Side& side, Dataset& row, const QString& field)
{
    const QVariant id = row.value(field);
    // The lookup is limited to the current task's TaskID, so the same library row may appear in
    // other tasks.
    if (!side.allTaskRows.locate({ QStringLiteral("TaskID"), side.idField }, { m_dm.tasks.asInt("TaskID"), id }))
        return true;
    m_ui.tell(error(kTaskRowHelp).msg(side.twice));
    return false;
}

bool TableRules::definedFirst(const Side& side, Dataset& row)
{
    // An id below 1 means no library row has been chosen; the whole row edit is cancelled, not
    // just the field.
    if (row.asInt(side.idField) >= 1)
        return true;
    m_ui.tell(warning().msg(side.defineFirst));
    row.cancel();
    return false;
}

bool TableRules::quantityValidate(const Side& side, Dataset& row, const QString& field)
{
    if (!definedFirst(side, row))
        return false;
    const int quantity = row.asInt(field);
    if (quantity < 1) {
        m_ui.tell(warning().msg(msg::NumberPositive));
        row.cancel();
        return false;
    }
    // Example: quantity 3 with 5 used triggers the question, and Ignore accepts the lower number.
    if (row.asInt(side.usedField) <= quantity)
        return true;
    return m_ui.ask(warning(Buttons::OkIgnore, kFixedHelp).msg(side.belowUsed)) == Answer::Ignore;
}

bool TableRules::costValidate(const Side& side, Dataset& row, const QString& field)
{
    if (!definedFirst(side, row))
        return false;
    // Zero is accepted; only negative costs are refused.
    if (row.asFloat(field) >= 0)
        return true;
    m_ui.tell(warning().msg(msg::CostPositive));
    row.cancel();
    return false;
}

bool TableRules::axleValidate(Dataset& conts)
{
    // Example: with Length 100, NoseDL 40 and TailDL 50 the sum 90 passes; TailDL 60 gives 100,
    // which is not below 100 and is refused.
    if (conts.asInt("NoseDL") + conts.asInt("TailDL") < conts.asInt("Length"))
        return true;
    m_ui.tell(error(kAxleHelp).msg(msg::AxleSum));
    return false;
}

bool TableRules::rangeValidate(const FieldRange& range, Dataset& row, const QString& field)
{
    // An empty field is left to the required-field check of the post.
    if (row.isNull(field))
        return true;
    // The value is compared as a 64-bit integer; with showLimit set, the maximum is appended to
    // the message.
    const qint64 value = row.value(field).toLongLong();
    if (value >= range.min && value <= range.max)
        return true;
    Message message = error(range.helpContext).msg(range.message);
    if (range.showLimit)
        message.text(QLatin1Char(' ') + QString::number(range.max) + QLatin1Char('.'));
    m_ui.tell(message);
    return false;
}

} // namespace taskdb
