/*
 * Describes every view of the task database by name: the table it reads and the calculated and
 * lookup fields it adds. The data module is then built from those descriptions. TDMForm constructs
 * each view member from the definition of the same name, ties detail views to their masters, and
 * shows looked-up volumes through the volume divisor. TablesActive opens the database and the main
 * views or closes them all, ExpTablesActive attaches and opens the Export views, and PostTables
 * stores pending edits; each leaves the reason for a failure in m_lastError.
 */
#include "taskdb/DataModule.h"

#include "taskdb/Messages.h"
#include "taskdb/Volume.h"
#include "taskdb/WorkFolder.h"

namespace taskdb {

namespace {

    using T = FieldType;

    FieldDef calc(const char* name, FieldType type, int size = 0)
    {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        f.kind = FieldKind::Calculated;
        return f;
    }

    // A field taken from another table: the view's key field, of the same name as the lookup key,
    // selects the row in that table. The result column defaults to the field's own name, so
    // fromConts("Type", ...) reads Type from conts by TypeID.
    FieldDef lookup(const char* name, FieldType type, const char* table, const char* key, int size = 0,
        const char* result = nullptr)
    {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        f.kind = FieldKind::Lookup;
        f.lookupTable = QString::fromLatin1(table);
        f.lookupKey = QString::fromLatin1(key);
        f.keyField = f.lookupKey;
        f.lookupResult = QString::fromLatin1(result ? result : name);
        return f;
    }

    FieldDef fromConts(const char* name, FieldType type, int size = 0)
    {
        return lookup(name, type, "conts", "TypeID", size);
    }
    FieldDef fromBoxes(const char* name, FieldType type, int size = 0)
    {
        return lookup(name, type, "boxes", "KindID", size);
    }

    ViewDef view(const char* name, const char* table, std::vector<FieldDef> derived = {}, QStringList fields = {})
    {
        ViewDef def;
        def.name = QString::fromLatin1(name);
        def.table = QString::fromLatin1(table);
        def.derived = std::move(derived);
        def.fields = std::move(fields);
        return def;
    }

    ViewDef exportView(const char* name, const char* table)
    {
        ViewDef def = view(name, table);
        def.schema = QStringLiteral("ex");
        // The Export tables can be large: the copies fetch only the rows they search for.
        def.searchOnly = true;
        return def;
    }

    ViewDef searchView(const char* name, const char* table, std::vector<FieldDef> derived, QStringList fields)
    {
        ViewDef def = view(name, table, std::move(derived), std::move(fields));
        def.searchOnly = true;
        return def;
    }

    // The conts view's Genus comes from gens by GenID.
    FieldDef genus()
    {
        FieldDef f = lookup("Genus", T::String, "gens", "GenID", 12);
        return f;
    }

    FieldDef fromTasks(const char* name, FieldType type, int size = 0)
    {
        return lookup(name, type, "tasks", "TaskID", size);
    }

} // namespace

// The name must match exactly; an unknown name gives an empty ViewDef. Two views may read one
// table: tcs and tbs read tc and tb with only the listed fields and the lookups the totals need.
// The three loc views read tc, tb and tasks, fetching only the rows they search for.
ViewDef viewDefinition(const QString& name)
{
    const std::string n = name.toStdString();
    if (n == "conts")
        return view("conts", "conts", { calc("Volume", T::Integer), calc("Wolume", T::Float), genus() });
    if (n == "boxes")
        return view("boxes", "boxes", { calc("Volume", T::Integer), calc("Wolume", T::Float) });
    if (n == "tasks")
        return view("tasks", "tasks", { calc("ToCalcFields", T::SmallInt) });
    if (n == "tc")
        return view("tc", "tc",
            { fromConts("Type", T::String, 25), fromConts("Mark", T::String, 3), fromConts("LoadWt", T::Integer),
                fromConts("TareWt", T::SmallInt), fromConts("Volume", T::Integer), fromConts("Wolume", T::Float),
                fromConts("Length", T::SmallInt), fromConts("Width", T::SmallInt), fromConts("Height", T::SmallInt),
                fromConts("FillDir", T::String, 6), fromConts("NoseWt", T::Integer), fromConts("TailWt", T::Integer),
                fromConts("NoseDL", T::SmallInt), fromConts("TailDL", T::SmallInt) });
    if (n == "tb")
        return view("tb", "tb",
            { calc("Left", T::SmallInt), fromBoxes("Kind", T::String, 25), fromBoxes("Mark", T::String, 2),
                fromBoxes("Weight", T::SmallInt), fromBoxes("Volume", T::Integer), fromBoxes("Wolume", T::Float),
                fromBoxes("Length", T::SmallInt), fromBoxes("Width", T::SmallInt), fromBoxes("Height", T::SmallInt),
                fromBoxes("OnSide", T::Boolean), fromBoxes("OnBack", T::Boolean), fromBoxes("TurnOn", T::Boolean) });
    // gens is the only view marked read-only.
    if (n == "gens") {
        ViewDef def = view("gens", "gens");
        def.readOnly = true;
        return def;
    }
    if (n == "solut")
        return view("solut", "solut",
            { calc("VolLoad", T::Integer), calc("WgtEff", T::Float), calc("VolEff", T::Float),
                calc("LHW", T::String, 22), calc("WgtGross", T::Integer), calc("VolGross", T::Integer),
                fromConts("Type", T::String, 25), fromConts("LoadWt", T::Integer), fromConts("Volume", T::Integer),
                fromConts("Wolume", T::Float), fromConts("Length", T::SmallInt), fromConts("Width", T::SmallInt),
                fromConts("Height", T::SmallInt), fromConts("TareWt", T::Integer), fromConts("Descr", T::String, 75) });
    if (n == "distr")
        return view("distr", "distr",
            { fromBoxes("Kind", T::String, 25), fromBoxes("Weight", T::SmallInt), fromBoxes("Volume", T::Integer),
                fromBoxes("Wolume", T::Float), fromBoxes("Length", T::SmallInt), fromBoxes("Width", T::SmallInt),
                fromBoxes("Height", T::SmallInt), fromBoxes("Mark", T::String, 2), calc("WgtSum", T::Integer),
                calc("VolSum", T::Integer), calc("LHW", T::String, 22) });
    if (n == "posit")
        return view("posit", "posit", { fromBoxes("Kind", T::String, 25), fromBoxes("Mark", T::String, 2) });
    if (n == "tcs")
        return view("tcs", "tc", { fromConts("LoadWt", T::Integer), fromConts("Wolume", T::Float) },
            { "TaskID", "TypeID", "Avail", "Used", "Cost" });
    if (n == "tbs")
        return view("tbs", "tb",
            { calc("Left", T::SmallInt), fromBoxes("Weight", T::SmallInt), fromBoxes("Wolume", T::Float) },
            { "TaskID", "KindID", "Total", "Placed", "Cost" });
    if (n == "tcloc")
        return searchView("tcloc", "tc", { fromTasks("Name", T::String, 25), fromTasks("Solut", T::Boolean) },
            { "TaskID", "TypeID", "Used" });
    if (n == "tbloc")
        return searchView("tbloc", "tb", { fromTasks("Name", T::String, 25), fromTasks("Solut", T::Boolean) },
            { "TaskID", "KindID", "Placed" });
    if (n == "tasksloc")
        return searchView("tasksloc", "tasks", {}, { "TaskID", "Name", "Solut" });
    if (n == "exconts")
        return exportView("exconts", "conts");
    if (n == "exboxes")
        return exportView("exboxes", "boxes");
    if (n == "extc")
        return exportView("extc", "tc");
    if (n == "extb")
        return exportView("extb", "tb");
    if (n == "extasks")
        return exportView("extasks", "tasks");
    if (n == "exsolut")
        return exportView("exsolut", "solut");
    if (n == "exdistr")
        return exportView("exdistr", "distr");
    if (n == "exposit")
        return exportView("exposit", "posit");
    return {};
}

// Each member is built with the database and the definition of its own name, so a member must keep
// a name viewDefinition knows, or it gets an empty definition.
#define KELVARO_VIEW(name) name(m_database, viewDefinition(QStringLiteral(#name)))

TDMForm::TDMForm()
    : KELVARO_VIEW(conts)
    , KELVARO_VIEW(boxes)
    , KELVARO_VIEW(tasks)
    , KELVARO_VIEW(tc)
    , KELVARO_VIEW(tb)
    , KELVARO_VIEW(gens)
    , KELVARO_VIEW(solut)
    , KELVARO_VIEW(distr)
    , KELVARO_VIEW(posit)
    , KELVARO_VIEW(tcs)
    , KELVARO_VIEW(tbs)
    , KELVARO_VIEW(tcloc)
    , KELVARO_VIEW(tbloc)
    , KELVARO_VIEW(tasksloc)
    , KELVARO_VIEW(exconts)
    , KELVARO_VIEW(exboxes)
    , KELVARO_VIEW(extc)
    , KELVARO_VIEW(extb)
    , KELVARO_VIEW(extasks)
    , KELVARO_VIEW(exsolut)
    , KELVARO_VIEW(exdistr)
    , KELVARO_VIEW(exposit)
{
    // tc, tb, tcs, tbs and solut key on TaskID of tasks. distr and posit key on both TaskID and
    // ContNo of solut, so they follow one row of solut rather than a whole task.
    for (Dataset* detail : { &tc, &tb, &tcs, &tbs, &solut })
        detail->setMaster(&tasks, { QStringLiteral("TaskID") }, { QStringLiteral("TaskID") });
    for (Dataset* detail : { &distr, &posit })
        detail->setMaster(&solut, { QStringLiteral("TaskID"), QStringLiteral("ContNo") },
            { QStringLiteral("TaskID"), QStringLiteral("ContNo") });
    // The lambda reads VolMult and VolDivisor at each call, so a changed setting applies to the
    // values transformed after the change.
    for (Dataset* ds : { &tc, &tb, &solut, &distr })
        ds->setLookupTransform(QStringLiteral("Volume"), [this](const QVariant& v) { return shownVolume(v); });
}

#undef KELVARO_VIEW

TDMForm::~TDMForm()
{
    // The Export views are closed before the main ones, in the same order TablesActive(false)
    // uses.
    for (Dataset* ds : exportViews())
        ds->close();
    for (Dataset* ds : mainViews())
        ds->close();
}

QVariant TDMForm::shownVolume(const QVariant& wolume) const
{
    // An empty or invalid value stays empty instead of showing 0; the divisor falls back to 1 when
    // it is not positive, as in CalcFields.
    if (!wolume.isValid() || wolume.isNull())
        return QVariant();
    const double divisor = double(VolMult) * double(VolDivisor);
    return QVariant(FloatToIntChecked(float(wolume.toDouble() / (divisor > 0 ? divisor : 1.0))));
}

std::vector<Dataset*> TDMForm::mainViews()
{
    // The order in which the views open and close; TablesActive stops at the first one that fails
    // to open.
    return { &conts, &boxes, &tb, &tc, &tbs, &tcs, &tbloc, &tcloc, &posit, &distr, &solut, &tasks, &tasksloc, &gens };
}

std::vector<Dataset*> TDMForm::exportViews()
{
    return { &exconts, &exboxes, &extb, &extc, &exposit, &exdistr, &exsolut, &extasks };
}

// A handler that failed while a view opened or closed stops the tables' opening or closing; an
// arithmetic error also tells the user.
bool TDMForm::handlerFailed(const Dataset& view)
{
    const Dataset::HandlerFault fault = view.handlerFault();
    if (fault == Dataset::HandlerFault::None)
        return false;
    // ShowMessage may be unset; then only m_lastError carries the fault.
    if (fault == Dataset::HandlerFault::Arithmetic && ShowMessage)
        ShowMessage(Message::box(MsgType::Plain).msg(int(Msg::MathErrorOpening)));
    m_lastError = view.lastError();
    return true;
}

bool TDMForm::TablesActive(bool active)
{
    m_lastError.clear();
    // Closing: the Export views are closed and the Export database detached, then every main view
    // is closed, even after a fault. ok turns false at the first fault, so m_lastError and the
    // message belong to that fault alone, and the database is closed whatever happened.
    if (!active) {
        for (Dataset* ds : exportViews())
            ds->close();
        m_database.detachExport();
        bool ok = true;
        for (Dataset* ds : mainViews()) {
            ds->close();
            if (ok && handlerFailed(*ds))
                ok = false;
        }
        m_database.close();
        return ok;
    }
    // An open database is kept. Otherwise the folder comes from the alias at m_aliasIndex, and an
    // alias without a folder is reported with its place before any open is tried.
    if (!m_database.isOpen()) {
        const QString alias = databaseAliases().value(m_aliasIndex);
        const QString folder = AliasPath(alias);
        if (folder.isEmpty()) {
            m_lastError = DBLocationErrorText(databasePlace(m_aliasIndex), alias);
            return false;
        }
        if (!m_database.open(folder, &m_lastError))
            return false;
    }
    // The first view that fails to open, or whose handler fails, ends the loop and leaves the
    // views before it open; DataModuleCreate closes them again.
    for (Dataset* ds : mainViews()) {
        if (!ds->open()) {
            m_lastError = ds->lastError();
            return false;
        }
        if (handlerFailed(*ds))
            return false;
    }
    return true;
}

bool TDMForm::DataModuleCreate(QString* message)
{
    // On success the saved task is made current again when one was saved (0 means none),
    // DBOpenCode becomes 555 and OnOpened runs if it is set.
    if (TablesActive(true)) {
        if (SavedTaskID != 0)
            tasks.locate({ QStringLiteral("TaskID") }, { SavedTaskID });
        DBOpenCode = 555;
        if (OnOpened)
            OnOpened();
        return true;
    }
    if (message)
        *message = QStringLiteral("Kelvaro ") + messageText(Msg::DbBusyOrWrong);
    DBOpenCode = 0;
    // TablesActive(false) clears m_lastError when it starts, so the reason for the failed opening
    // is saved and put back after everything is closed. The caller then reads why the opening
    // failed, not how the closing went.
    const QString reason = m_lastError;
    TablesActive(false);
    m_lastError = reason;
    return false;
}

bool TDMForm::ExpTablesActive(bool active)
{
    m_lastError.clear();
    if (!active) {
        for (Dataset* ds : exportViews())
            ds->close();
        m_database.detachExport();
        return true;
    }
    // The Export database is the second alias, so databaseAliases() must hold at least two. A
    // failed attach returns before any Export view opens.
    if (!m_database.attachExport(AliasPath(databaseAliases()[1]), &m_lastError))
        return false;
    // A view that fails leaves the views before it open and the Export database attached;
    // ExpTablesActive(false) closes and detaches them.
    for (Dataset* ds : exportViews()) {
        if (!ds->open()) {
            m_lastError = ds->lastError();
            return false;
        }
    }
    return true;
}

bool TDMForm::PostTables()
{
    bool ok = true;
    // Every view that is editing is posted, gens, conts and boxes before tasks and its details,
    // and one failure does not stop the rest. m_lastError is not cleared here, so it keeps an
    // earlier error if there is one, or else the first failed post's.
    for (Dataset* ds : { &gens, &conts, &boxes, &tasks, &tc, &tb, &solut, &distr, &posit }) {
        if (ds->isEditing() && !ds->post()) {
            if (m_lastError.isEmpty())
                m_lastError = ds->lastError();
            ok = false;
        }
    }
    return ok;
}

} // namespace taskdb
