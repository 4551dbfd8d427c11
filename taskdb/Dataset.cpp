/*
 * Each view reads one table, plus joined lookup columns and calculated fields, into an in-memory
 * vector of rows kept in the view's sort order. Callers move a current-row cursor and follow a
 * Browse, Insert or Edit cycle: insert()/edit() start a pending row, setValue() converts and
 * validates values into it, and post() writes it to SQLite and moves it to its sorted place.
 * cancel() restores the row as it was. Before-hooks can veto each step, after-hooks and observers
 * hear of every change, and a view given a master reloads its rows whenever the master's current
 * key changes. Every public operation clears or sets m_lastError, which callers read after a false
 * return.
 */
#include "taskdb/Dataset.h"

#include "taskdb/Database.h"
#include "taskdb/DecimalText.h"
#include "taskdb/Messages.h"
#include "taskdb/Sqlite.h"
#include "taskdb/TextFields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace taskdb {

namespace {

    // Derived library columns that other views look up: the volume is length x width x height in
    // floating point, so that large containers cannot overflow.
    QString lookupExpression(const FieldDef& field, const QString& alias)
    {
        // Both the "Wolume" and "Volume" names produce the same computed product. Any other lookup
        // reads the named column straight from the joined row, under alias.column.
        if (field.lookupResult == QLatin1String("Wolume") || field.lookupResult == QLatin1String("Volume"))
            return QStringLiteral("(CAST(%1.Length AS REAL) * %1.Width * %1.Height)").arg(alias);
        return alias + QLatin1Char('.') + field.lookupResult;
    }

    // Turns one result column into the QVariant form the rest of the view compares and shows,
    // chosen by the field's declared type rather than by what SQLite stored.
    QVariant fromSql(const SqliteStatement& statement, int column, FieldType type)
    {
        if (statement.isNull(column))
            return QVariant();
        switch (type) {
        case FieldType::AutoInc:
        case FieldType::SmallInt:
        case FieldType::Integer: {
            // Text, a fraction or bytes in a number field (a file another program wrote) is kept as stored, so
            // that the checks see it and the messages show it; so is a number too large for its field.
            if (!statement.isInteger(column))
                return statement.value(column);
            const qint64 v = statement.int64(column);
            // A stored 3000000000 does not fit an int and comes back as a qint64, so it can still
            // be shown and refused by the range checks.
            return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v))
                                                                                                : QVariant(v);
        }
        case FieldType::Float:
            return QVariant(statement.real(column));
        case FieldType::Boolean:
            // Any nonzero integer reads as true.
            return QVariant(statement.int64(column) != 0);
        case FieldType::Date:
            // Dates are stored as ISO text; text in another form gives an invalid QDate.
            return QVariant(QDate::fromString(statement.text(column), Qt::ISODate));
        case FieldType::String:
            return QVariant(statement.text(column));
        }
        // Reached only for a type value outside the enumeration.
        return QVariant();
    }

    // Same order as SQLite's: empty first, numbers by value, text by its UTF-8 bytes.
    int compareValues(const QVariant& a, const QVariant& b, FieldType type)
    {
        // An invalid QVariant and a null one count alike as empty.
        const bool nullA = !a.isValid() || a.isNull();
        const bool nullB = !b.isValid() || b.isNull();
        // An empty value sorts before any value, for example (empty, 5) gives 0 - 1 = -1. Two
        // empties are equal.
        if (nullA || nullB)
            return int(nullB) - int(nullA);
        switch (type) {
        case FieldType::Float: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case FieldType::String: {
            // Comparing the UTF-8 bytes rather than QString code units keeps this order the same
            // as the ORDER BY in loadRows, so sortedPosition agrees with a reload.
            const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case FieldType::Date: {
            const QDate x = a.toDate(), y = b.toDate();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        // Integer types and Boolean compare as 64-bit integers.
        default: {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        }
    }

    // Equality used by locate() and by writeRow() to skip unchanged columns. Two empties match
    // each other, and an empty never matches a value.
    bool sameValue(const QVariant& a, const QVariant& b, FieldType type)
    {
        const bool nullA = !a.isValid() || a.isNull();
        const bool nullB = !b.isValid() || b.isNull();
        if (nullA || nullB)
            return nullA == nullB;
        return compareValues(a, b, type) == 0;
    }

    bool isEmptyValue(const QVariant& v)
    {
        // An empty string counts as empty too, so required checks refuse "" as well as null.
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    }

    // A True/False field with a default never holds an empty value in the table.
    bool neverEmpty(const FieldDef& field) { return field.type == FieldType::Boolean && !field.defaultText.isEmpty(); }

} // namespace

// Turns a value typed or passed in into the canonical form for the field, or refuses it with a
// message naming caption (or the field name when there is no caption). Null in gives null out for
// every type. error may be null.
bool Dataset::convert(const FieldDef& field, const QVariant& in, QVariant* out, QString* error, const QString& caption)
{
    auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString name = caption.isEmpty() ? field.name : caption;
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    const bool isText = in.typeId() == QMetaType::QString;
    // Blank or all-space text in a non-text field means "no value", not a parse failure.
    if (isText && field.type != FieldType::String && in.toString().trimmed().isEmpty()) {
        *out = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // SmallInt allows -32768..32767. The other integer kinds allow the 32-bit range.
        const qint64 low = field.type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                             : std::numeric_limits<qint32>::min();
        const qint64 high = field.type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                              : std::numeric_limits<qint32>::max();
        qint64 v = 0;
        // Text is first read as a plain integer after trimming. Only when that fails is it read as
        // a decimal in the user's form, so "12.5" is refused as not a number while a whole decimal
        // passes.
        if (isText) {
            bool ok = false;
            v = in.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                // A whole number written as a decimal ("12,0" where decimals take a comma) is that number.
                const DecimalReading typed = readDecimal(in.toString());
                if (typed.outcome == DecimalReading::WrongSeparator)
                    return refuse(decimalFormText(name));
                const double d = typed.value;
                if (typed.outcome != DecimalReading::Number || d != std::floor(d))
                    return refuse(notANumberText(name));
                if (d < double(low) || d > double(high))
                    return refuse(rangeErrorText(name, low, high));
                v = qint64(d);
            }
        } else if (in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Float) {
            // A double such as 40000.0 passes the whole-number test but fails the range test for a
            // SmallInt. NaN and infinities are refused as not numbers.
            const double d = in.toDouble();
            if (!std::isfinite(d) || d != std::floor(d))
                return refuse(notANumberText(name));
            if (d < double(low) || d > double(high))
                return refuse(rangeErrorText(name, low, high));
            v = qint64(d);
        } else if (in.typeId() == QMetaType::Bool) {
            // A Bool becomes 1 or 0.
            v = in.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            // Any other variant type must convert to an integer. Its range is checked below, like
            // every path above.
            v = in.toLongLong(&ok);
            if (!ok)
                return refuse(notANumberText(name));
        }
        if (v < low || v > high)
            return refuse(rangeErrorText(name, low, high));
        *out = QVariant(int(v));
        return true;
    }
    case FieldType::Float: {
        if (isText) {
            // A typed decimal, in the user's form only.
            const DecimalReading typed = readDecimal(in.toString());
            if (typed.outcome == DecimalReading::WrongSeparator)
                return refuse(decimalFormText(name));
            if (typed.outcome != DecimalReading::Number)
                return refuse(notANumberText(name));
            // Typed decimals have a magnitude limit. Numbers passed in as numbers below only need
            // to be finite.
            if (std::abs(typed.value) >= kTypedDecimalLimit)
                return refuse(decimalRangeText(name));
            *out = QVariant(typed.value);
            return true;
        }
        bool ok = true;
        const double d = in.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return refuse(notANumberText(name));
        *out = QVariant(d);
        return true;
    }
    case FieldType::Boolean: {
        if (in.typeId() == QMetaType::Bool) {
            *out = QVariant(in.toBool());
            return true;
        }
        if (isText) {
            // Case and surrounding spaces are ignored, so " TRUE " and "t" both give true.
            const QString t = in.toString().trimmed().toLower();
            if (t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("1")) {
                *out = QVariant(true);
                return true;
            }
            if (t == QLatin1String("f") || t == QLatin1String("false") || t == QLatin1String("0")) {
                *out = QVariant(false);
                return true;
            }
            return refuse(booleanConstraintText());
        }
        // A number must be exactly 0 or 1: 2 is refused rather than read as true.
        bool ok = false;
        const qint64 v = in.toLongLong(&ok);
        if (!ok || (v != 0 && v != 1))
            return refuse(booleanConstraintText());
        *out = QVariant(v == 1);
        return true;
    }
    case FieldType::Date: {
        // QDate, QDateTime (its date part) and ISO text are accepted. Any other value goes through
        // its text form.
        const QDate d = in.typeId() == QMetaType::QDate ? in.toDate()
            : in.typeId() == QMetaType::QDateTime       ? in.toDateTime().date()
                                                        : QDate::fromString(in.toString().trimmed(), Qt::ISODate);
        if (!d.isValid())
            return refuse(QStringLiteral("%1 must be a date").arg(name));
        *out = QVariant(d);
        return true;
    }
    case FieldType::String: {
        // Control characters are refused before the text is cut to the field's size.
        if (hasControlCharacters(in.toString()))
            return refuse(controlCharactersText(field.name));
        const QString text = cutToFieldSize(in.toString(), field.size);
        // The tables know no difference between an empty text and no text.
        *out = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    }
    }
    return refuse(QStringLiteral("unknown field type"));
}

// Builds the field list in two parts: stored columns from the table definition first (only those
// listed in the view when the list is non-empty), then the view's derived fields. m_storedCount
// marks the boundary, and loops over stored columns rely on that order.
Dataset::Dataset(Database& database, ViewDef def)
    : m_database(database)
    , m_def(std::move(def))
{
    if (const TableDef* table = tableDef(m_def.table)) {
        for (const ColumnDef& column : table->columns) {
            // Table column order is kept even when the view lists its fields in another order.
            if (!m_def.fields.isEmpty() && !m_def.fields.contains(column.name))
                continue;
            FieldDef f;
            f.name = column.name;
            f.type = column.type;
            f.size = column.size;
            f.required = column.required;
            // AutoInc columns are assigned by the table and never set by the user. A read-only
            // view makes every stored field read-only.
            f.readOnly = column.type == FieldType::AutoInc || m_def.readOnly;
            f.defaultText = column.defaultText;
            f.allowed = column.allowed;
            m_fields.push_back(f);
        }
        // With no sort order of its own, the view takes the table's default order.
        if (m_def.order.isEmpty())
            m_def.order = table->order;
    }
    m_storedCount = int(m_fields.size());
    for (FieldDef f : m_def.derived) {
        // Lookup values come from another table and can only change through their key field.
        f.readOnly = f.readOnly || f.kind == FieldKind::Lookup;
        m_fields.push_back(f);
    }
    // Field names are looked up case-insensitively through the lowercased keys.
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldIndex.insert(m_fields[size_t(i)].name.toLower(), i);
    // Sort names that match no field are dropped silently.
    for (const QString& name : m_def.order) {
        const int i = fieldIndex(name);
        if (i >= 0)
            m_orderFields.push_back(i);
    }
    // Registration lets the database re-read this view after a rolled-back bulk write.
    m_database.registerDataset(this);
}

// Unlinks from the database and from both sides of any master/detail link, so neither side keeps a
// pointer to a destroyed view.
Dataset::~Dataset()
{
    m_database.unregisterDataset(this);
    for (Dataset* detail : m_details)
        detail->m_master = nullptr;
    if (m_master)
        std::erase(m_master->m_details, this);
}

// Returns -1 for an unknown name.
int Dataset::fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toLower(), -1); }

const FieldDef* Dataset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[size_t(i)];
}

// Before-hooks and after-hooks share one list and one id counter with validators, so an id
// returned by any of these three methods identifies exactly one entry for removeHandler().
int Dataset::onBefore(Before event, Verdict handler)
{
    m_hooks.push_back({ m_nextHookId, int(event), true, std::move(handler), {} });
    return m_nextHookId++;
}

int Dataset::onAfter(After event, Notify handler)
{
    m_hooks.push_back({ m_nextHookId, int(event), false, {}, std::move(handler) });
    return m_nextHookId++;
}

// Validators are keyed by the lowercased field name, matching how setValue() looks them up.
int Dataset::addValidator(const QString& fieldName, Validator validator)
{
    m_validators.push_back({ m_nextHookId, { fieldName.toLower(), std::move(validator) } });
    return m_nextHookId++;
}

void Dataset::removeHandler(int id)
{
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
    std::erase_if(m_validators, [id](const auto& v) { return v.first == id; });
}

// The transform is applied to every value the field gets from the database, in readRow() and
// refreshLookups(). Unknown field names are ignored.
void Dataset::setLookupTransform(const QString& fieldName, Transform transform)
{
    const int i = fieldIndex(fieldName);
    if (i >= 0)
        m_transforms.insert(i, std::move(transform));
}

// Captions replace field names in messages. A blank caption falls back to the name.
void Dataset::setFieldCaption(const QString& fieldName, const QString& caption)
{
    const int i = fieldIndex(fieldName);
    if (i >= 0)
        m_captions.insert(i, caption.trimmed());
}

QString Dataset::fieldCaption(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    if (i < 0)
        return fieldName;
    const QString caption = m_captions.value(i);
    return caption.isEmpty() ? m_fields[size_t(i)].name : caption;
}

void Dataset::addObserver(DatasetObserver* observer) { m_observers.push_back(observer); }
void Dataset::removeObserver(DatasetObserver* observer) { std::erase(m_observers, observer); }

// Observers are not told anything while controls are disabled. enableControls() makes up for it
// with one reset.
template <typename F> void Dataset::notify(F&& f)
{
    if (m_disableCount > 0)
        return;
    // Iterates a copy so an observer can add or remove observers, itself included, from inside its
    // callback.
    const auto observers = m_observers;
    for (DatasetObserver* o : observers)
        f(o);
}

// Used when many rows may have changed at once: observers re-read everything.
void Dataset::notifyReset()
{
    notify([](DatasetObserver* o) { o->aboutToReset(); });
    notify([](DatasetObserver* o) { o->resetDone(); });
}

// Re-pointing a detail first removes it from its old master's list. A null master unlinks it.
// masterFields and detailFields pair up by position.
void Dataset::setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields)
{
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    if (master)
        master->m_details.push_back(this);
}

bool Dataset::runBefore(Before event)
{
    // The matching handlers are copied first, so a handler that adds or removes hooks does not
    // disturb this loop.
    std::vector<Verdict> handlers;
    for (const Hook& h : m_hooks) {
        if (h.before && h.event == int(event))
            handlers.push_back(h.verdict);
    }
    // The first handler that returns false or throws stops the rest and vetoes the operation.
    for (const Verdict& handler : handlers) {
        try {
            if (!handler(*this))
                return false;
        } catch (...) {
            // A handler that fails refuses the operation rather than leaving it half done.
            noteHandlerFault();
            m_lastError = QStringLiteral("%1: an event handler failed").arg(m_def.name);
            return false;
        }
    }
    return true;
}

// Every matching handler runs even after one throws. A failure only records its kind and message.
void Dataset::runAfter(After event)
{
    std::vector<Notify> handlers;
    for (const Hook& h : m_hooks) {
        if (!h.before && h.event == int(event))
            handlers.push_back(h.notify);
    }
    for (const Notify& handler : handlers) {
        try {
            handler(*this);
        } catch (...) {
            noteHandlerFault();
            m_lastError = QStringLiteral("%1: an event handler failed").arg(m_def.name);
        }
    }
}

// Called inside a catch block: classifies the exception being handled.
void Dataset::noteHandlerFault()
{
    // Rethrowing the current exception lets the catch clauses sort it. The four arithmetic kinds
    // always set Arithmetic, while Failed is set only when no fault has been recorded yet, so a
    // later generic failure never hides an arithmetic one.
    try {
        throw;
    } catch (const std::overflow_error&) {
        m_handlerFault = HandlerFault::Arithmetic;
    } catch (const std::underflow_error&) {
        m_handlerFault = HandlerFault::Arithmetic;
    } catch (const std::range_error&) {
        m_handlerFault = HandlerFault::Arithmetic;
    } catch (const std::domain_error&) {
        m_handlerFault = HandlerFault::Arithmetic;
    } catch (...) {
        if (m_handlerFault == HandlerFault::None)
            m_handlerFault = HandlerFault::Failed;
    }
}

// An empty message is replaced, so a failed call always leaves some text in lastError().
void Dataset::fail(const QString& error) { m_lastError = error.isEmpty() ? QStringLiteral("failed") : error; }

// The master's current key values, one per master field. They stay empty when there is no master,
// the master is closed, or it has no current row.
QVariantList Dataset::masterValues() const
{
    QVariantList values;
    const bool hasRow = m_master && m_master->isOpen() && m_master->m_current >= 0;
    for (const QString& name : m_masterFields)
        values << (hasRow ? m_master->value(name) : QVariant());
    return values;
}

// Reads the view's rows in sort order into rows. restrict adds the master-key conditions,
// withFilter adds the filter, and extraCondition (with its bound values) narrows further. On
// failure rows may already be cleared and lastError is set.
bool Dataset::loadRows(std::vector<Row>* rows, const QString& extraCondition, const QVariantList& extraValues,
    bool restrict, bool withFilter)
{
    const TableDef* table = tableDef(m_def.table);
    if (!table) {
        fail(QStringLiteral("unknown table %1").arg(m_def.table));
        return false;
    }
    // Field and table names below come from the fixed definitions; every value is bound.
    QStringList columns { QStringLiteral("t.rowid AS _rid") };
    QStringList joins;
    QStringList joinKeys;
    // Data fields become t.column. Calculated fields get no SQL column, which readRow() relies on
    // when it counts columns.
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        if (f.kind == FieldKind::Data) {
            columns << QStringLiteral("t.%1 AS %1").arg(f.name);
        } else if (f.kind == FieldKind::Lookup) {
            // Lookups through the same table, key and key field share one join: the first gets
            // alias l0, the next distinct one l1, and so on.
            const QString key = f.lookupTable + QLatin1Char('.') + f.lookupKey + QLatin1Char('.') + f.keyField;
            int j = int(joinKeys.indexOf(key));
            if (j < 0) {
                j = int(joinKeys.size());
                joinKeys << key;
                joins << QStringLiteral("LEFT JOIN %1.%2 AS l%3 ON l%3.%4 = t.%5")
                             .arg(m_def.schema, f.lookupTable)
                             .arg(j)
                             .arg(f.lookupKey, f.keyField);
            }
            columns << QStringLiteral("%1 AS %2").arg(lookupExpression(f, QStringLiteral("l%1").arg(j)), f.name);
        }
    }
    // Wrapping the query lets the WHERE and ORDER BY parts refer to output names, lookup columns
    // and _rid alike. "WHERE 1" lets every condition be added as " AND ...".
    QString sql = QStringLiteral("SELECT * FROM (SELECT %1 FROM %2.%3 AS t %4) WHERE 1")
                      .arg(columns.join(QStringLiteral(", ")), m_def.schema, m_def.table, joins.join(QLatin1Char(' ')));
    QVariantList binds;
    // Bind values are appended in the same order as their conditions: master key, then filter
    // values, then extra values.
    if (restrict && m_master) {
        const QVariantList key = masterValues();
        for (int i = 0; i < m_detailFields.size(); ++i) {
            sql += QStringLiteral(" AND %1 = ?").arg(m_detailFields[i]);
            binds << key.value(i);
        }
    }
    if (withFilter && !m_filter.isEmpty()) {
        sql += QStringLiteral(" AND (%1)").arg(m_filter);
        binds << m_filterValues;
    }
    if (!extraCondition.isEmpty()) {
        sql += QStringLiteral(" AND (%1)").arg(extraCondition);
        binds << extraValues;
    }
    QStringList order;
    for (int i : m_orderFields)
        order << m_fields[size_t(i)].name;
    // The rowid breaks ties last, the same rule lessThan() uses, so inserted rows land where a
    // reload would put them.
    order << QStringLiteral("_rid");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    SqliteConnection& connection = m_database.connection();
    SqliteStatement statement(connection, sql);
    if (!statement.bindAll(binds)) {
        fail(connection.lastError());
        return false;
    }
    rows->clear();
    // A failed step ends the loop just like the last row does, so failed() is checked afterwards
    // to tell the two apart.
    while (statement.step())
        rows->push_back(readRow(statement));
    if (statement.failed()) {
        fail(connection.lastError());
        return false;
    }
    return true;
}

// Builds one in-memory row from the current result row. Column 0 is the rowid, and the field
// values follow in field order.
Dataset::Row Dataset::readRow(SqliteStatement& statement) const
{
    Row row;
    row.id = statement.int64(0);
    row.values.resize(m_fields.size());
    int column = 1;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        // Calculated fields have no result column: they stay empty here and the column counter
        // does not advance.
        if (f.kind == FieldKind::Calculated)
            continue;
        // Both "Wolume" and "Volume" lookups are computed as REAL and are read as Float whatever
        // type the field declares.
        const FieldType type
            = f.kind == FieldKind::Lookup && f.lookupResult == QLatin1String("Wolume") ? FieldType::Float : f.type;
        QVariant v = f.kind == FieldKind::Lookup && f.lookupResult == QLatin1String("Volume")
            ? fromSql(statement, column, FieldType::Float)
            : fromSql(statement, column, type);
        // A transform set for the field rewrites the value as read.
        if (auto it = m_transforms.find(i); it != m_transforms.end())
            v = it.value()(v);
        row.values[size_t(i)] = v;
        ++column;
    }
    return row;
}

// Runs the CalcFields after-hooks against row, only when auto-calculation is on and at least one
// such hook exists.
void Dataset::calcRow(Row& row)
{
    if (!m_autoCalc)
        return;
    bool any = false;
    for (const Hook& h : m_hooks)
        any = any || (!h.before && h.event == int(After::CalcFields));
    if (!any)
        return;
    // While the hooks run, value() and setValue() act on this row instead of the current one. The
    // previous target is restored, so a calculation that triggers another ends correctly.
    Row* saved = m_calcRow;
    m_calcRow = &row;
    runAfter(After::CalcFields);
    m_calcRow = saved;
}

// Re-reads each lookup field keyed by the field that just changed, using the new key value. A key
// that matches no row, or a failed query, leaves the lookup empty.
void Dataset::refreshLookups(Row& row, int changedField)
{
    const QString key = m_fields[size_t(changedField)].name;
    // Only derived fields can be lookups, so the loop starts at m_storedCount.
    for (int i = m_storedCount; i < int(m_fields.size()); ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        if (f.kind != FieldKind::Lookup || f.keyField.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        SqliteStatement statement(m_database.connection(),
            QStringLiteral("SELECT %1 FROM %2.%3 AS l WHERE l.%4 = ?")
                .arg(lookupExpression(f, QStringLiteral("l")), m_def.schema, f.lookupTable, f.lookupKey));
        QVariant v;
        if (statement.bind(1, row.values[size_t(changedField)]) && statement.step()) {
            const bool derived = f.lookupResult == QLatin1String("Wolume") || f.lookupResult == QLatin1String("Volume");
            v = fromSql(statement, 0, derived ? FieldType::Float : f.type);
        }
        if (auto it = m_transforms.find(i); it != m_transforms.end())
            v = it.value()(v);
        row.values[size_t(i)] = v;
    }
}

// The view's sort order: each order field in turn by compareValues(), then rowid.
bool Dataset::lessThan(const Row& a, const Row& b) const
{
    for (int i : m_orderFields) {
        const int c = compareValues(a.values[size_t(i)], b.values[size_t(i)], m_fields[size_t(i)].type);
        if (c != 0)
            return c < 0;
    }
    return a.id < b.id;
}

// Returns the index the row at row should move to once it is taken out, which is valid for
// erase-then-insert. For example, with values [1,3,9,5,7] and row 2 (value 9), the search covers
// 0..4 over the others [1,3,5,7]: mid 2 maps to index 3 (5<9, low=3), mid 3 maps to index 4 (7<9,
// low=4), giving 4.
int Dataset::sortedPosition(int row) const
{
    // Every row but this one is in order: binary search over the others.
    const Row& r = m_rows[size_t(row)];
    int low = 0, high = int(m_rows.size()) - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        // Maps a slot of the search over the other rows to a real index by skipping the row being
        // placed.
        const int actual = mid < row ? mid : mid + 1;
        if (lessThan(m_rows[size_t(actual)], r))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Replaces every row with a fresh read and reports a full reset. keepPosition returns to the same
// rowid when it is still present, otherwise the first row becomes current. On a failed read the
// old rows stay untouched.
bool Dataset::reload(bool keepPosition)
{
    std::vector<Row> rows;
    // A search-only view loads nothing until search() has set a condition: with none, it opens
    // empty. It also ignores the master key and the filter.
    if (m_def.searchOnly) {
        if (!m_searchCondition.isEmpty() && !loadRows(&rows, m_searchCondition, m_searchValues, false, false))
            return false;
    } else if (!loadRows(&rows, QString(), {}, true, m_filtered)) {
        return false;
    }
    // The current rowid is taken before the rows are replaced. 0 means there was no current row.
    const qint64 id = m_current >= 0 && m_current < int(m_rows.size()) ? m_rows[size_t(m_current)].id : 0;
    notify([](DatasetObserver* o) { o->aboutToReset(); });
    m_rows = std::move(rows);
    for (Row& row : m_rows)
        calcRow(row);
    m_current = m_rows.empty() ? -1 : 0;
    if (keepPosition && id != 0) {
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (m_rows[size_t(i)].id == id) {
                m_current = i;
                break;
            }
        }
    }
    // A view that comes back empty is at both ends.
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    // Remembers which master key these rows belong to, so followMaster() can skip reloads that
    // would give the same rows.
    m_shownKey = masterValues();
    notify([](DatasetObserver* o) { o->resetDone(); });
    return true;
}

// Opening an already open view only clears the error state. A first open loads the rows, lets the
// details follow, and runs the Open and Scroll after-hooks.
bool Dataset::open()
{
    m_lastError.clear();
    m_handlerFault = HandlerFault::None;
    if (isOpen())
        return true;
    m_state = State::Browse;
    m_current = -1;
    m_searchCondition.clear();
    if (!reload(false)) {
        m_state = State::Inactive;
        return false;
    }
    followDetails(true);
    runAfter(After::Open);
    runAfter(After::Scroll);
    return true;
}

// A pending edit is posted when it has changes and otherwise cancelled. A failed post is cancelled
// too, so closing never keeps a pending row. A Before::Close veto leaves the view open.
void Dataset::close()
{
    m_handlerFault = HandlerFault::None;
    if (!isOpen())
        return;
    if (isEditing() && !(m_modified && post()))
        cancel();
    if (!runBefore(Before::Close))
        return;
    notify([](DatasetObserver* o) { o->aboutToReset(); });
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    m_findHits.clear();
    notify([](DatasetObserver* o) { o->resetDone(); });
    // Details reload with an empty master key once the master has no current row.
    followDetails(true);
    runAfter(After::Close);
}

// Posts or cancels pending edits here and in every open detail first. A reload then keeps the
// current rowid where it still exists.
bool Dataset::refresh()
{
    m_lastError.clear();
    if (!isOpen()) {
        fail(QStringLiteral("%1 is not open").arg(m_def.name));
        return false;
    }
    if (!checkBrowseDeep() || !reload(true))
        return false;
    followDetails(true);
    runAfter(After::Refresh);
    return true;
}

// Ends the pending edit without writing anything and without running the Cancel hooks. A new row
// is removed, and an edited row gets back the values it had when edit() began.
void Dataset::dropEdit()
{
    const State state = m_state;
    // Browsing again before anyone hears of it: an observer that moves the view while the new row goes (a grid
    // moves its cursor off it) finds no pending row to drop a second time, and the row that goes is the one
    // that was new, wherever the move left the cursor.
    if (isEditing())
        m_state = State::Browse;
    m_modified = false;
    if (state == State::Insert) {
        const int at = m_current;
        notify([at](DatasetObserver* o) { o->aboutToRemoveRow(at); });
        m_rows.erase(m_rows.begin() + at);
        // Returns to the row that was current when insert() began, clamped into range. An insert
        // from an empty view (-1) that leaves rows behind returns to row 0.
        m_current = m_rows.empty() ? -1 : std::clamp(m_insertFrom, 0, int(m_rows.size()) - 1);
        notify([at](DatasetObserver* o) { o->rowRemoved(at); });
    } else if (state == State::Edit) {
        m_rows[size_t(m_current)] = m_original;
    }
}

// After a rollback the stored rows are what counts: the pending edit is dropped unposted and the
// rows are re-read in place. Refresh hooks run even if the re-read failed.
void Dataset::reloadAfterRollback()
{
    if (!isOpen())
        return;
    dropEdit();
    if (reload(true))
        followDetails(true);
    runAfter(After::Refresh);
}

// Moves the cursor and clears both end flags. Callers that reach an end set the flags again
// afterwards.
bool Dataset::setCurrent(int row)
{
    m_current = row;
    m_bof = false;
    m_eof = false;
    notify([row](DatasetObserver* o) { o->currentChanged(row); });
    return true;
}

// Makes this view and, recursively, every open detail ready to move: a modified pending row is
// posted and an unmodified one is cancelled. A failed post anywhere stops the walk and copies the
// detail's error up here.
bool Dataset::checkBrowseDeep()
{
    if (isEditing()) {
        if (m_modified) {
            if (!post())
                return false;
        } else {
            cancel();
        }
    }
    for (Dataset* detail : m_details) {
        if (detail->isOpen() && !detail->checkBrowseDeep()) {
            m_lastError = detail->lastError();
            return false;
        }
    }
    return true;
}

// The order matters: pending rows are posted first (which can reorder rows), then the move is
// checked and can be vetoed by Before::Scroll, and only then is the cursor moved and the details
// told.
bool Dataset::moveGuarded(int row)
{
    if (!checkBrowseDeep())
        return false;
    // Staying on the same row posts but runs no Scroll hooks.
    if (row == m_current)
        return true;
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    if (!runBefore(Before::Scroll))
        return false;
    setCurrent(row);
    followDetails(false);
    runAfter(After::Scroll);
    return true;
}

// first() and last(): an empty dataset stands at both ends once any pending edit is posted.
bool Dataset::moveToEnd(bool last)
{
    m_lastError.clear();
    if (!isOpen()) {
        fail(QStringLiteral("%1 is not open").arg(m_def.name));
        return false;
    }
    if (m_rows.empty()) {
        if (!checkBrowseDeep())
            return false;
        m_bof = m_eof = true;
        return true;
    }
    if (!moveGuarded(last ? int(m_rows.size()) - 1 : 0))
        return false;
    // last() sets eof while still on the last row. first() sets bof and clears eof.
    if (last) {
        m_eof = true;
    } else {
        m_bof = true;
        m_eof = false;
    }
    return true;
}

bool Dataset::first() { return moveToEnd(false); }

bool Dataset::last() { return moveToEnd(true); }

bool Dataset::next()
{
    m_lastError.clear();
    if (!isOpen())
        return false;
    // At the last row next() returns false and sets eof, and the cursor does not move.
    if (m_current + 1 >= int(m_rows.size())) {
        // Leaving the last row still posts it, as any move does.
        if (!checkBrowseDeep())
            return false;
        m_eof = true;
        return false;
    }
    return moveGuarded(m_current + 1);
}

bool Dataset::prior()
{
    m_lastError.clear();
    if (!isOpen())
        return false;
    // prior() mirrors next() at the first row, setting bof.
    if (m_current <= 0) {
        if (!checkBrowseDeep())
            return false;
        m_bof = true;
        return false;
    }
    return moveGuarded(m_current - 1);
}

bool Dataset::moveTo(int row)
{
    m_lastError.clear();
    if (!isOpen() || row < 0 || row >= int(m_rows.size())) {
        fail(QStringLiteral("%1: no row %2").arg(m_def.name).arg(row));
        return false;
    }
    return moveGuarded(row);
}

// Replaces the rows with those matching condition, ignoring the master key and the filter. Returns
// true only when at least one row was found.
bool Dataset::search(const QString& condition, const QVariantList& values)
{
    if (!checkBrowseDeep() || !runBefore(Before::Scroll))
        return false;
    m_searchCondition = condition;
    m_searchValues = values;
    if (!reload(false))
        return false;
    followDetails(true);
    runAfter(After::Scroll);
    return !m_rows.empty();
}

// Moves to the first row whose named fields equal the given values after conversion. For a
// search-only view it becomes a search for exactly those rows instead.
bool Dataset::locate(const QStringList& names, const QVariantList& values)
{
    m_lastError.clear();
    if (!isOpen() || names.size() != values.size()) {
        fail(QStringLiteral("%1: bad locate").arg(m_def.name));
        return false;
    }
    std::vector<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const int f = fieldIndex(names[i]);
        QVariant v;
        if (f < 0 || !convert(m_fields[size_t(f)], values[i], &v, nullptr))
            return false; // an unknown field or a value that no row can hold: nothing matches
        indexes.push_back(f);
        wanted << v;
    }
    if (m_def.searchOnly) {
        QStringList condition;
        for (int f : indexes)
            condition << QStringLiteral("%1 IS ?").arg(m_fields[size_t(f)].name);
        return search(condition.join(QStringLiteral(" AND ")), wanted);
    }
    // Rows are checked in the view's order, and the first match wins.
    for (int r = 0; r < int(m_rows.size()); ++r) {
        bool match = true;
        for (size_t i = 0; i < indexes.size() && match; ++i)
            match = sameValue(
                m_rows[size_t(r)].values[size_t(indexes[i])], wanted[int(i)], m_fields[size_t(indexes[i])].type);
        if (match)
            return moveGuarded(r);
    }
    return false;
}

// A new filter takes effect at once only when filtering is on and the view is open. Otherwise it
// waits for setFiltered() or findFirst().
void Dataset::setFilter(const QString& condition, const QVariantList& values)
{
    m_filter = condition;
    m_filterValues = values;
    if (m_filtered && isOpen())
        refresh();
}

bool Dataset::setFiltered(bool filtered)
{
    m_filtered = filtered;
    return !isOpen() || refresh();
}

// Finds rows matching the filter whether or not filtering is on, keeps their rowids, and moves to
// the first of them that the view currently shows. For a search-only view it searches by the
// filter instead, or for every row when there is no filter.
bool Dataset::findFirst()
{
    m_lastError.clear();
    if (!isOpen())
        return false;
    if (m_def.searchOnly)
        return search(m_filter.isEmpty() ? QStringLiteral("1") : m_filter, m_filterValues);
    std::vector<Row> hits;
    if (!loadRows(&hits, QString(), {}, true, true))
        return false;
    // Rowids are kept rather than indexes, because posting can reorder m_rows between findNext()
    // calls.
    m_findHits.clear();
    for (const Row& r : hits)
        m_findHits.push_back(r.id);
    m_findPos = -1;
    return findNext();
}

bool Dataset::findNext()
{
    m_lastError.clear();
    if (!isOpen())
        return false;
    // In a search-only view the found rows are the view itself, so findNext() just steps forward.
    if (m_def.searchOnly)
        return m_current + 1 < int(m_rows.size()) && moveGuarded(m_current + 1);
    // Hits that the view does not show, for example rows outside the master's key, are skipped.
    while (++m_findPos < int(m_findHits.size())) {
        for (int r = 0; r < int(m_rows.size()); ++r) {
            if (m_rows[size_t(r)].id == m_findHits[size_t(m_findPos)])
                return moveGuarded(r);
        }
    }
    return false;
}

// A bookmark is the row's rowid. 0 stands for no row.
Dataset::Bookmark Dataset::bookmark() const
{
    return m_current >= 0 && m_current < int(m_rows.size()) ? m_rows[size_t(m_current)].id : 0;
}

Dataset::Bookmark Dataset::bookmarkAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].id : 0;
}

bool Dataset::gotoBookmark(Bookmark bookmark)
{
    m_lastError.clear();
    // Posting the pending row may move it to its sorted place: the bookmarked row is sought afterwards.
    if (!checkBrowseDeep())
        return false;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // Bookmark 0 never matches, even if some row's id were 0.
        if (m_rows[size_t(r)].id == bookmark && bookmark != 0)
            return moveGuarded(r);
    }
    fail(QStringLiteral("%1: the bookmarked row is gone").arg(m_def.name));
    return false;
}

// Adds a pending row before the current one (at 0 in an empty view), or at the end when called
// through append(). The row is filled with defaults, the master's key and matching lookups, and is
// not written until post().
bool Dataset::insert()
{
    m_lastError.clear();
    if (!isOpen() || m_def.readOnly) {
        fail(QStringLiteral("%1 cannot take new rows").arg(m_def.name));
        return false;
    }
    if (!checkBrowseDeep() || !runBefore(Before::Insert))
        return false;
    Row row;
    row.values.resize(m_fields.size());
    // Defaults are converted like typed input. One that fails to convert leaves the field empty.
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        if (!f.defaultText.isEmpty())
            convert(f, f.defaultText, &row.values[size_t(i)], nullptr);
    }
    // A detail's new row takes the master's current key, so a posted row stays inside the master's
    // rows.
    const QVariantList key = masterValues();
    for (int i = 0; i < m_detailFields.size(); ++i) {
        const int f = fieldIndex(m_detailFields[i]);
        if (f >= 0)
            row.values[size_t(f)] = key.value(i);
    }
    // Only lookups whose key already has a value, from a default or the master, are filled now.
    for (int i = m_storedCount; i < int(m_fields.size()); ++i) {
        if (m_fields[size_t(i)].kind == FieldKind::Lookup) {
            const int k = fieldIndex(m_fields[size_t(i)].keyField);
            if (k >= 0 && !isEmptyValue(row.values[size_t(k)]))
                refreshLookups(row, k);
        }
    }
    const int pos = m_insertAtEnd ? int(m_rows.size()) : std::max(m_current, 0);
    // Where a cancel returns to: the row current now, whatever the observers do while the new row comes.
    const int from = m_current;
    notify([pos](DatasetObserver* o) { o->aboutToInsertRow(pos); });
    m_rows.insert(m_rows.begin() + pos, std::move(row));
    notify([pos](DatasetObserver* o) { o->rowInserted(pos); });
    m_insertFrom = from;
    m_state = State::Insert;
    setCurrent(pos);
    runAfter(After::NewRecord);
    // A NewRecord hook may have cancelled the new row. Only a row still pending gets calculated.
    if (m_state == State::Insert)
        calcRow(m_rows[size_t(m_current)]);
    // Values set by the NewRecord hooks do not count as edits: a new row left untouched is
    // cancelled, not posted, by the next move.
    m_modified = false;
    followDetails(false);
    runAfter(After::Insert);
    runAfter(After::Scroll);
    return true;
}

// The flag only lasts for this one insert() call.
bool Dataset::append()
{
    m_insertAtEnd = true;
    const bool ok = insert();
    m_insertAtEnd = false;
    return ok;
}

// Calling edit() while already editing or inserting changes nothing and succeeds.
bool Dataset::edit()
{
    m_lastError.clear();
    if (!isOpen() || m_def.readOnly) {
        fail(QStringLiteral("%1 cannot be edited").arg(m_def.name));
        return false;
    }
    if (isEditing())
        return true;
    if (m_current < 0) {
        fail(QStringLiteral("%1 has no row to edit").arg(m_def.name));
        return false;
    }
    if (!runBefore(Before::Edit))
        return false;
    // The snapshot serves both cancel(), which restores it, and writeRow(), which writes only the
    // fields that differ from it.
    m_original = m_rows[size_t(m_current)];
    m_state = State::Edit;
    m_modified = false;
    runAfter(After::Edit);
    return true;
}

// The steps run in order: find the field, convert (messages use its caption), refuse an empty
// value for a True/False field with a default, write a calculated field when inside a calculation,
// require a pending row and a writable field, run the field's validators, then store, refresh
// lookups and recalculate.
bool Dataset::setValue(const QString& name, const QVariant& value)
{
    m_lastError.clear();
    const int idx = fieldIndex(name);
    if (idx < 0) {
        fail(QStringLiteral("%1 has no field %2").arg(m_def.name, name));
        return false;
    }
    const FieldDef& f = m_fields[size_t(idx)];
    QVariant converted;
    QString error;
    if (!convert(f, value, &converted, &error, fieldCaption(f.name))) {
        fail(error);
        return false;
    }
    // Such a field must hold True or False, so clearing it is refused here rather than at post
    // time.
    if (neverEmpty(f) && isEmptyValue(converted)) {
        fail(booleanConstraintText());
        return false;
    }
    // Inside a CalcFields hook only calculated fields may be set, and they go into the row being
    // calculated, not the current one.
    if (m_calcRow) {
        if (f.kind != FieldKind::Calculated) {
            fail(QStringLiteral("only calculated fields can be set while calculating"));
            return false;
        }
        m_calcRow->values[size_t(idx)] = converted;
        return true;
    }
    // Outside a calculation every field needs a pending insert or edit.
    if (!isEditing()) {
        fail(QStringLiteral("%1 is not being edited").arg(m_def.name));
        return false;
    }
    // Calculated fields stay writable here even in a read-only view, because they are not stored.
    if (f.kind == FieldKind::Lookup || (f.readOnly && f.kind == FieldKind::Data)) {
        fail(QStringLiteral("%1 is read-only").arg(f.name));
        return false;
    }
    const int row = m_current;
    const State state = m_state;
    if (f.kind == FieldKind::Data) {
        std::vector<Validator> validators;
        for (const auto& v : m_validators) {
            if (v.second.first == f.name.toLower())
                validators.push_back(v.second.second);
        }
        if (!validators.empty()) {
            const QVariant old = m_rows[size_t(row)].values[size_t(idx)];
            // Validators see the new value already in the row, so they can read it through
            // value().
            m_rows[size_t(row)].values[size_t(idx)] = converted;
            bool ok = true;
            for (const Validator& validator : validators) {
                try {
                    ok = validator(*this, f.name);
                } catch (...) {
                    ok = false;
                }
                // The first refusal or exception stops the rest. So does a validator that moved
                // the cursor or ended the edit.
                if (!ok || m_state != state || m_current != row)
                    break;
            }
            if (m_state != state || m_current != row)
                return false; // the validator cancelled the pending edit
            // A refused value is taken back out, and the field keeps what it had.
            if (!ok) {
                m_rows[size_t(row)].values[size_t(idx)] = old;
                return false;
            }
        }
    }
    Row& r = m_rows[size_t(row)];
    r.values[size_t(idx)] = converted;
    m_modified = true;
    // Changing a stored field re-reads the lookups keyed by it, then the calculated fields are
    // redone.
    if (f.kind == FieldKind::Data)
        refreshLookups(r, idx);
    calcRow(r);
    notify([row](DatasetObserver* o) { o->rowChanged(row); });
    return true;
}

// Sets stored fields by position: values[0] goes to the first stored field, and so on. Extra
// values are ignored. Invalid entries and read-only fields are skipped, and the first refused
// value stops the rest.
bool Dataset::setFields(const QVariantList& values)
{
    if (!isEditing()) {
        fail(QStringLiteral("%1 is not being edited").arg(m_def.name));
        return false;
    }
    for (int i = 0; i < std::min(int(values.size()), m_storedCount); ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        // An invalid QVariant means "leave this field as it is", so callers can skip a position,
        // for example an AutoInc column.
        if (f.readOnly || !values[i].isValid())
            continue;
        if (!setValue(f.name, values[i]))
            return false;
    }
    return true;
}

// Appends a row and posts it in one step. On any failure the new row is cancelled.
bool Dataset::appendRecord(const QVariantList& values)
{
    if (!append())
        return false;
    if (setFields(values) && post())
        return true;
    // The error is saved because the Cancel hooks could overwrite m_lastError.
    const QString error = m_lastError;
    cancel();
    m_lastError = error;
    return false;
}

// Writes the current pending row in its own SQLite transaction: an INSERT of the new row, or an
// UPDATE by rowid of the fields changed since edit(). Then the stored row is read back into
// m_rows. On failure error gets the view name and the connection's message, and m_rows is
// unchanged.
bool Dataset::writeRow(QString* error)
{
    SqliteConnection& connection = m_database.connection();
    const Row& row = m_rows[size_t(m_current)];
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        // AutoInc columns are never written, so the table assigns them.
        if (f.type == FieldType::AutoInc)
            continue;
        // Empty from before the field had its default: stored as what it reads, False.
        const bool filled = neverEmpty(f) && isEmptyValue(row.values[size_t(i)]);
        // In an edit, a field equal to its value at edit() is left out of the UPDATE.
        if (m_state == State::Edit && !filled && sameValue(row.values[size_t(i)], m_original.values[size_t(i)], f.type))
            continue;
        names << f.name;
        values << (filled ? QVariant(false) : row.values[size_t(i)]);
    }
    // An edit that changed nothing sends no statement and still succeeds.
    if (m_state == State::Edit && names.isEmpty())
        return true;
    SqliteTransaction transaction(connection);
    bool ok = transaction.isActive();
    qint64 id = row.id;
    if (ok && m_state == State::Insert) {
        // A new row with nothing to write is inserted with the table's defaults.
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1.%2 DEFAULT VALUES").arg(m_def.schema, m_def.table)
            : QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                  .arg(m_def.schema, m_def.table, names.join(QStringLiteral(", ")),
                      QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        ok = connection.exec(sql, values);
        // The new row's rowid becomes its id for the read-back below and for later updates and
        // deletes.
        id = connection.lastInsertRowId();
    } else if (ok) {
        values << id;
        // Joining names with " = ?, " and adding " = ?" turns [A, B] into "SET A = ?, B = ? WHERE
        // rowid = ?". The rowid is bound last.
        ok = connection.exec(QStringLiteral("UPDATE %1.%2 SET %3 = ? WHERE rowid = ?")
                                 .arg(m_def.schema, m_def.table, names.join(QStringLiteral(" = ?, "))),
            values);
    }
    ok = ok && transaction.commit();
    if (!ok) {
        *error = QStringLiteral("%1: %2").arg(m_def.name, connection.lastError());
        return false;
    }
    // Reading the row back picks up what the table filled in (defaults, AutoInc values) and
    // current lookups. If that read fails, the row as held in memory is kept.
    std::vector<Row> fresh;
    Row stored = row;
    // This is one fetch by rowid without the master key or filter, so the row comes back even when
    // it no longer matches them.
    if (loadRows(&fresh, QStringLiteral("_rid = ?"), { id }, false, false) && fresh.size() == 1)
        stored = std::move(fresh.front());
    stored.id = id;
    m_rows[size_t(m_current)] = std::move(stored);
    return true;
}

// Without a pending row post() succeeds doing nothing. Otherwise the checks run in order:
// Before::Post (which may also end the edit), required and allowed values over stored fields, then
// the write. After the write the row is recalculated and moved to its sorted place.
bool Dataset::post()
{
    m_lastError.clear();
    if (!isEditing())
        return true;
    // A Before::Post handler that cancelled the edit makes the post fail rather than write nothing
    // silently.
    if (!runBefore(Before::Post) || !isEditing())
        return false;
    const Row& row = m_rows[size_t(m_current)];
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        const QVariant& v = row.values[size_t(i)];
        if (f.required && f.type != FieldType::AutoInc && isEmptyValue(v)) {
            fail(requiredFieldText(fieldCaption(f.name)));
            return false;
        }
        // Allowed values are compared as text, so a number matches its decimal form in the list.
        if (!f.allowed.isEmpty() && !isEmptyValue(v) && !f.allowed.contains(v.toString())) {
            fail(fillDirConstraintText());
            return false;
        }
    }
    QString error;
    if (!writeRow(&error)) {
        fail(error);
        return false;
    }
    // Calculated fields are redone on the row as read back, whose lookups and defaults may differ
    // from the pending one.
    calcRow(m_rows[size_t(m_current)]);
    m_state = State::Browse;
    m_modified = false;
    const int from = m_current;
    // The written row can sort elsewhere now. For example, with [1,3,9,5,7] and row 2 posted, it
    // moves to index 4 and m_current follows it.
    const int to = sortedPosition(from);
    if (to != from) {
        notify([from, to](DatasetObserver* o) { o->aboutToMoveRow(from, to); });
        Row moved = std::move(m_rows[size_t(from)]);
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + to, std::move(moved));
        m_current = to;
        notify([](DatasetObserver* o) { o->rowMoved(); });
    }
    // Observers hear of the changed row and the cursor at the row's final position.
    const int at = m_current;
    notify([at](DatasetObserver* o) { o->rowChanged(at); });
    notify([at](DatasetObserver* o) { o->currentChanged(at); });
    followDetails(false);
    runAfter(After::Post);
    return true;
}

// Does nothing without a pending row. A new row is removed and the cursor returns to where
// insert() began. An edited row gets its earlier values back. Cancel hooks run in both cases.
void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool wasInsert = m_state == State::Insert;
    const int row = m_current;
    dropEdit();
    // Only a cancelled insert moves the cursor, so only then do the details follow.
    if (wasInsert) {
        if (m_current >= 0)
            setCurrent(m_current);
        m_eof = m_rows.empty();
        m_bof = m_current <= 0;
        followDetails(false);
    } else {
        // An edited row stays in place, and only its values change back.
        notify([row](DatasetObserver* o) { o->rowChanged(row); });
    }
    runAfter(After::Cancel);
}

// A pending new row is simply dropped, since it was never stored. Otherwise pending edits are
// posted first, and both Before::Delete and Before::Scroll can veto.
bool Dataset::deleteRecord()
{
    m_lastError.clear();
    if (!isOpen() || m_def.readOnly) {
        fail(QStringLiteral("%1 cannot delete rows").arg(m_def.name));
        return false;
    }
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (!checkBrowseDeep())
        return false;
    if (m_current < 0) {
        fail(QStringLiteral("%1 has no row to delete").arg(m_def.name));
        return false;
    }
    // Handlers may have emptied the view or moved off every row, so m_current is checked again.
    if (!runBefore(Before::Delete) || !runBefore(Before::Scroll) || m_current < 0)
        return false;
    SqliteConnection& connection = m_database.connection();
    SqliteTransaction transaction(connection);
    if (!transaction.isActive()
        || !connection.exec(QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?").arg(m_def.schema, m_def.table),
            { m_rows[size_t(m_current)].id })
        || !transaction.commit()) {
        fail(QStringLiteral("%1: %2").arg(m_def.name, connection.lastError()));
        return false;
    }
    // The row is removed from memory only after the DELETE committed.
    const int at = m_current;
    notify([at](DatasetObserver* o) { o->aboutToRemoveRow(at); });
    m_rows.erase(m_rows.begin() + at);
    notify([at](DatasetObserver* o) { o->rowRemoved(at); });
    // The row that followed the deleted one takes its index and becomes current. Deleting the last
    // row makes the new last row current and sets eof.
    if (m_rows.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
    } else if (at < int(m_rows.size())) {
        setCurrent(at);
    } else {
        setCurrent(int(m_rows.size()) - 1);
        m_eof = true;
    }
    followDetails(false);
    runAfter(After::Delete);
    runAfter(After::Scroll);
    return true;
}

// Deletes every row of the table, not only those this view shows, then reloads. A failed reload is
// not reported.
bool Dataset::emptyTable()
{
    m_lastError.clear();
    if (!isOpen() || m_def.readOnly) {
        fail(QStringLiteral("%1 cannot be emptied").arg(m_def.name));
        return false;
    }
    if (!checkBrowseDeep())
        return false;
    SqliteConnection& connection = m_database.connection();
    SqliteTransaction transaction(connection);
    if (!transaction.isActive() || !connection.exec(QStringLiteral("DELETE FROM %1.%2").arg(m_def.schema, m_def.table))
        || !transaction.commit()) {
        fail(QStringLiteral("%1: %2").arg(m_def.name, connection.lastError()));
        return false;
    }
    reload(false);
    followDetails(true);
    runAfter(After::Scroll);
    return true;
}

// Iterates a copy of the detail list, so changes to the list made during the reloads do not
// disturb the loop.
void Dataset::followDetails(bool force)
{
    const auto details = m_details;
    for (Dataset* detail : details) {
        if (detail->isOpen())
            detail->followMaster(force);
    }
}

// Reloads this detail for the master's current key. Without force, a key equal to the one already
// shown skips the reload.
void Dataset::followMaster(bool force)
{
    if (!force && masterValues() == m_shownKey)
        return;
    // A modified pending row is posted. An unmodified one, or one whose post fails, is dropped
    // without the Cancel hooks.
    if (isEditing() && !(m_modified && post()))
        dropEdit();
    // A search-only detail forgets its search, so it shows no rows for the new key until searched
    // again.
    if (m_def.searchOnly) {
        m_searchCondition.clear();
    }
    reload(false);
    followDetails(true);
    runAfter(After::Scroll);
}

// Unknown names, and a view without a current row, give an invalid QVariant.
QVariant Dataset::value(const QString& name) const
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        return QVariant();
    // During a CalcFields hook reads come from the row being calculated, which can be any loaded
    // row rather than the current one.
    if (m_calcRow)
        return m_calcRow->values[size_t(idx)];
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return QVariant();
    return m_rows[size_t(m_current)].values[size_t(idx)];
}

// Reads any loaded row by index. Indexes out of range give an invalid QVariant.
QVariant Dataset::value(int row, int fieldIdx) const
{
    if (row < 0 || row >= int(m_rows.size()) || fieldIdx < 0 || fieldIdx >= int(m_fields.size()))
        return QVariant();
    return m_rows[size_t(row)].values[size_t(fieldIdx)];
}

// isNull() counts empty text as null, the same as the stored tables do. The typed getters return
// the QVariant's conversion, for example 0 for an empty integer.
bool Dataset::isNull(const QString& name) const { return isEmptyValue(value(name)); }
int Dataset::asInt(const QString& name) const { return value(name).toInt(); }
double Dataset::asFloat(const QString& name) const { return value(name).toDouble(); }
bool Dataset::asBool(const QString& name) const { return value(name).toBool(); }
QString Dataset::asString(const QString& name) const { return value(name).toString(); }
QDate Dataset::asDate(const QString& name) const { return value(name).toDate(); }

// Calls nest: observers hear nothing until each disable has been matched by an enable.
void Dataset::disableControls() { ++m_disableCount; }

// Extra enables are ignored. The last one sends a single reset, because changes made meanwhile
// were not reported.
void Dataset::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notifyReset();
}

// Switching calculation back on recalculates every loaded row, then tells observers to re-read
// them all.
void Dataset::setAutoCalcFields(bool on)
{
    if (m_autoCalc == on)
        return;
    m_autoCalc = on;
    if (on && isOpen()) {
        for (Row& row : m_rows)
            calcRow(row);
        notifyReset();
    }
}

} // namespace taskdb
