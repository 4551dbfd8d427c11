/*
 * Builds the fixed definitions of the nine tables and their indexes, creates them in an empty
 * database, and checks that an opened database matches them exactly. tableDefs and indexDefs are
 * built once, on first use, and indexDefs derives most of its indexes from the tables' order
 * lists, so changing an order list changes both what createSchema makes and what checkSchema
 * demands. createSchema runs every statement in one transaction and stamps the application id and
 * version last. checkSchema reads the id and version, each table's column names in sequence and
 * its indexes, refuses any other kind of object, then runs SQLite's quick_check.
 */
#include "taskdb/Schema.h"

#include "taskdb/Sqlite.h"

#include <QHash>

namespace taskdb {

namespace {

    using T = FieldType;

    // Unspecified arguments give an optional column with no length limit, no default and no
    // allowed list; col("Mark", T::String, 3), for example, is an optional string of at most 3
    // characters.
    ColumnDef col(const char* name, FieldType type, int size = 0, bool required = false,
        const QString& defaultText = {}, const QStringList& allowed = {})
    {
        return ColumnDef { QString::fromLatin1(name), type, size, required, defaultText, allowed };
    }

    // Column order here is the stored order, and checkSchema compares names in sequence, so
    // reordering, renaming or inserting a column makes every existing database whose columns
    // differ fail the check.
    std::vector<TableDef> makeTables()
    {
        std::vector<TableDef> tables;
        // The two-column order (Type, TypeID) becomes the non-unique index conts_order; the
        // AutoInc TypeID breaks ties between equal Type texts.
        tables.push_back({ QStringLiteral("conts"),
            {
                col("TypeID", T::AutoInc),
                col("Type", T::String, 25, true),
                col("Mark", T::String, 3),
                col("Length", T::SmallInt, 0, true),
                col("Width", T::SmallInt, 0, true),
                col("Height", T::SmallInt, 0, true),
                col("LoadWt", T::Integer),
                col("TareWt", T::SmallInt),
                col("FillDir", T::String, 6, false, {}, { "Length", "Width", "Height", "AnyHrz", "AnyVrt", "AnyDir" }),
                col("Temp", T::Boolean),
                col("TaskID", T::Integer),
                col("GenID", T::Integer),
                col("Descr", T::String, 75),
                col("Avail", T::SmallInt),
                col("BusyID", T::Integer),
                col("Cost", T::Float),
                col("NoseWt", T::Integer),
                col("TailWt", T::Integer),
                col("NoseDL", T::SmallInt),
                col("TailDL", T::SmallInt),
            },
            { "Type", "TypeID" } });
        tables.push_back({ QStringLiteral("boxes"),
            {
                col("KindID", T::AutoInc),
                col("Kind", T::String, 25, true),
                col("Mark", T::String, 2),
                col("Length", T::SmallInt, 0, true),
                col("Width", T::SmallInt, 0, true),
                col("Height", T::SmallInt, 0, true),
                col("Weight", T::SmallInt, 0, true),
                // A new kind may be turned about its height, not laid on its side or back: what the box import
                // gives a line that names no turn rules.
                col("OnSide", T::Boolean, 0, false, QStringLiteral("False")),
                col("OnBack", T::Boolean, 0, false, QStringLiteral("False")),
                col("TurnOn", T::Boolean, 0, false, QStringLiteral("True")),
                col("Temp", T::Boolean),
                col("TaskID", T::Integer),
                col("ColorID", T::Integer),
                col("Descr", T::String, 75),
                col("Total", T::SmallInt),
                col("BusyID", T::Integer),
                col("Cost", T::Float),
            },
            { "Kind", "KindID" } });
        // The single-column order on the AutoInc TaskID gets no index of its own: makeIndexes
        // skips it, since the row id is already in that order.
        tables.push_back({ QStringLiteral("tasks"),
            {
                col("TaskID", T::AutoInc),
                // A new task is posted at once, before the user names it.
                col("Name", T::String, 25, true, QStringLiteral("???")),
                col("Solut", T::Boolean),
                col("Descr", T::String, 75),
                col("OnSide", T::Boolean),
                col("OnBack", T::Boolean),
                col("TurnOn", T::Boolean),
                col("DefltOn", T::Boolean),
                col("Power", T::SmallInt),
                col("Time", T::SmallInt),
                col("Rand", T::SmallInt),
                col("Qw", T::SmallInt),
                col("Qc", T::SmallInt),
                col("Qr", T::SmallInt),
                col("BB", T::SmallInt),
                col("BW", T::SmallInt),
                col("Last", T::Boolean),
                col("Date", T::Date),
                col("Over", T::SmallInt),
            },
            { "TaskID" } });
        // Gets both tc_order (non-unique) and tc_key (unique) on the same two columns, and
        // checkSchema requires both to be present.
        tables.push_back({ QStringLiteral("tc"),
            {
                col("TaskID", T::Integer, 0, true),
                col("TypeID", T::Integer, 0, true),
                col("Avail", T::SmallInt),
                col("Used", T::SmallInt),
                col("Prior", T::SmallInt),
                col("Cost", T::Float),
            },
            { "TaskID", "TypeID" } });
        tables.push_back({ QStringLiteral("tb"),
            {
                col("TaskID", T::Integer, 0, true),
                col("KindID", T::Integer, 0, true),
                col("Total", T::SmallInt),
                col("Placed", T::SmallInt),
                col("Prior", T::SmallInt),
                col("Bind", T::SmallInt),
                col("Cost", T::Float),
            },
            { "TaskID", "KindID" } });
        // GenID is a plain Integer, not AutoInc, so this single-column order still gets the index
        // gens_order.
        tables.push_back({ QStringLiteral("gens"),
            {
                col("GenID", T::Integer, 0, true),
                col("Genus", T::String, 12, true),
            },
            // The key's order: the rows come with the database, in whatever order they were added.
            { "GenID" } });
        tables.push_back({ QStringLiteral("solut"),
            {
                col("TaskID", T::Integer),
                col("ContNo", T::SmallInt),
                col("TypeID", T::Integer),
                col("BoxLoad", T::SmallInt),
                col("WgtLoad", T::Integer),
                col("WolLoad", T::Float),
                col("FixCont", T::Boolean),
                col("CostLoad", T::Float),
                col("NoseLoad", T::Integer),
                col("TailLoad", T::Integer),
            },
            { "TaskID" } });
        tables.push_back({ QStringLiteral("distr"),
            {
                col("TaskID", T::Integer),
                col("ContNo", T::SmallInt),
                col("KindID", T::Integer),
                col("Placed", T::SmallInt),
            },
            { "TaskID", "ContNo" } });
        tables.push_back({ QStringLiteral("posit"),
            {
                col("TaskID", T::Integer),
                col("ContNo", T::SmallInt),
                col("BoxNo", T::SmallInt),
                col("KindID", T::Integer),
                col("PosX", T::SmallInt),
                col("PosY", T::SmallInt),
                col("PosZ", T::SmallInt),
                col("PosLh", T::SmallInt),
                col("PosWh", T::SmallInt),
                col("PosHh", T::SmallInt),
                col("LoadNo", T::SmallInt),
            },
            { "TaskID", "ContNo" } });
        return tables;
    }

    // Boolean, SmallInt and Integer all map to INTEGER; AutoInc never reaches here. String sizes,
    // required flags and allowed lists are not expressed in SQL at all.
    QString sqlType(FieldType type)
    {
        switch (type) {
        case T::Float:
            return QStringLiteral("REAL");
        case T::Date:
        case T::String:
            return QStringLiteral("TEXT");
        default:
            return QStringLiteral("INTEGER");
        }
    }

    // The statement that creates a table. Names come from the fixed definitions above, never from input.
    QString createStatement(const TableDef& table)
    {
        // For gens this yields "CREATE TABLE gens (GenID INTEGER, Genus TEXT)".
        QStringList columns;
        for (const ColumnDef& column : table.columns) {
            // INTEGER PRIMARY KEY makes the column the row id, and AUTOINCREMENT keeps SQLite from
            // reusing the ids of deleted rows.
            if (column.type == T::AutoInc)
                columns << column.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            else
                columns << column.name + QLatin1Char(' ') + sqlType(column.type);
        }
        // No foreign keys: references to removed library rows must stay possible and are handled by the
        // table guards.
        return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
    }

    // Every index of the tables: the order of each main view, and one row per task and type or kind. The
    // unique keys matter to the data (duplicates would enter without them), so the check compares them too.
    struct IndexDef {
        // Also the exact name that checkSchema looks for in index_list.
        QString name;
        QString table;
        // Compared in sequence against index_info, so the column order is part of the match.
        QStringList columns;
        bool unique = false;
    };

    // Yields ten indexes: an _order index for eight tables plus the two unique keys.
    std::vector<IndexDef> makeIndexes()
    {
        std::vector<IndexDef> indexes;
        for (const TableDef& table : tableDefs()) {
            // A key of its own is the table's row id already.
            if (table.order.size() == 1 && table.columns.front().type == T::AutoInc)
                continue;
            indexes.push_back({ table.name + QStringLiteral("_order"), table.name, table.order, false });
        }
        indexes.push_back({ QStringLiteral("tc_key"), QStringLiteral("tc"), { "TaskID", "TypeID" }, true });
        indexes.push_back({ QStringLiteral("tb_key"), QStringLiteral("tb"), { "TaskID", "KindID" }, true });
        return indexes;
    }

    // Built on the first call, which in turn builds tableDefs; later calls return the same vector.
    const std::vector<IndexDef>& indexDefs()
    {
        static const std::vector<IndexDef> indexes = makeIndexes();
        return indexes;
    }

    // What the check finds wrong with the indexes of one table, or an empty text.
    QString indexFault(SqliteConnection& connection, const QString& schema, const TableDef& table)
    {
        // index_list rows hold seq, name, unique, origin and partial in columns 0 to 4; origin "c"
        // marks an index made by CREATE INDEX.
        SqliteStatement list(connection, QStringLiteral("PRAGMA %1.index_list(%2)").arg(schema, table.name));
        QStringList found;
        QHash<QString, bool> uniqueOf;
        while (list.step()) {
            const QString name = list.text(1);
            // SQLite's own indexes (of a UNIQUE or PRIMARY KEY clause) are not in our schema at all.
            if (list.text(3) != QLatin1String("c"))
                return QStringLiteral("table %1 has a key that is not ours").arg(table.name);
            // A partial index keeps its rule only for some rows.
            if (list.int64(4) != 0)
                return QStringLiteral("index %1 does not match").arg(name);
            found << name;
            uniqueOf.insert(name, list.int64(2) != 0);
        }
        // A step that stopped on an error, not at the end, is reported with the connection's
        // message.
        if (list.failed())
            return connection.lastError();
        QStringList expected;
        // Each expected index must be present, agree on uniqueness and cover the same columns in
        // the same order; the first mismatch is returned.
        for (const IndexDef& index : indexDefs()) {
            if (index.table != table.name)
                continue;
            expected << index.name;
            if (!found.contains(index.name))
                return QStringLiteral("index %1 is missing").arg(index.name);
            if (uniqueOf.value(index.name) != index.unique)
                return QStringLiteral("index %1 does not match").arg(index.name);
            SqliteStatement info(connection, QStringLiteral("PRAGMA %1.index_info(%2)").arg(schema, index.name));
            QStringList columns;
            // Column 2 of index_info is the indexed column's name, listed in key order.
            while (info.step())
                columns << info.text(2);
            if (info.failed())
                return connection.lastError();
            if (columns != index.columns)
                return QStringLiteral("index %1 does not match").arg(index.name);
        }
        // Checked last, after every expected index was found, so a missing index is reported
        // before an extra one.
        for (const QString& name : found) {
            // An index of someone else's could refuse the rows the program writes.
            if (!expected.contains(name))
                return QStringLiteral("index %1 is not ours").arg(name);
        }
        return {};
    }

} // namespace

// Matches case-insensitively, as SQL names do. The pointer refers into the static vector and stays
// valid for the whole run; nullptr means no such column.
const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// The function-local static is built once, even with concurrent first calls, and shared by every
// caller.
const std::vector<TableDef>& tableDefs()
{
    static const std::vector<TableDef> tables = makeTables();
    return tables;
}

// Case-insensitive like TableDef::column; nullptr when the name is none of the nine.
const TableDef* tableDef(const QString& name)
{
    for (const TableDef& table : tableDefs()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Each step runs only while ok holds, so the first failure skips every later statement and the
// commit. An index statement reads, for example, "CREATE UNIQUE INDEX tc_key ON tc (TaskID,
// TypeID)".
bool createSchema(SqliteConnection& connection, QString* error)
{
    SqliteTransaction transaction(connection);
    bool ok = transaction.isActive();
    for (const TableDef& table : tableDefs())
        ok = ok && connection.exec(createStatement(table));
    for (const IndexDef& index : indexDefs()) {
        ok = ok
            && connection.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, index.table,
                                       index.columns.join(QStringLiteral(", "))));
    }
    // Stamped inside the same transaction, so when it commits, the id and version arrive together
    // with the tables and indexes.
    ok = ok && connection.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    ok = ok && connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    ok = ok && transaction.commit();
    // The message is taken from the connection, which holds the text of whichever step failed.
    if (!ok && error)
        *error = connection.lastError();
    return ok;
}

bool checkSchema(SqliteConnection& connection, const QString& schema, QString* error)
{
    // Stores the text when an error pointer was given and always returns false, so each check can
    // end with a single return.
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QVariant appId = connection.scalar(QStringLiteral("PRAGMA %1.application_id").arg(schema));
    if (!appId.isValid())
        return fail(connection.lastError());
    if (appId.toLongLong() != kApplicationId)
        return fail(QStringLiteral("not a Kelvaro database"));
    // A result that cannot be read converts to 0, which differs from kSchemaVersion and so reads
    // as another version.
    if (connection.scalar(QStringLiteral("PRAGMA %1.user_version").arg(schema)).toLongLong() != kSchemaVersion)
        return fail(QStringLiteral("database of another version"));
    for (const TableDef& table : tableDefs()) {
        SqliteStatement info(connection, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table.name));
        QStringList names;
        while (info.step())
            names << info.text(1);
        if (info.failed())
            return fail(connection.lastError());
        QStringList expected;
        for (const ColumnDef& column : table.columns)
            expected << column.name;
        // Only names and their order are compared, not the declared types.
        if (names != expected)
            return fail(QStringLiteral("table %1 does not match").arg(table.name));
        if (const QString fault = indexFault(connection, schema, table); !fault.isEmpty())
            return fail(fault);
    }
    // Triggers or views of someone else's would act on every write; only our tables and indexes belong here.
    const QVariant foreign = connection.scalar(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type NOT IN ('table', 'index')").arg(schema));
    if (foreign.isValid())
        return fail(QStringLiteral("%1 is not ours").arg(foreign.toString()));
    // quick_check gives the single row "ok" when it finds nothing wrong; otherwise the first row,
    // its first problem, goes into the message.
    const QVariant check = connection.scalar(QStringLiteral("PRAGMA %1.quick_check").arg(schema));
    if (check.toString() != QLatin1String("ok"))
        return fail(QStringLiteral("integrity check failed: %1").arg(check.toString()));
    return true;
}

} // namespace taskdb
