#pragma once

#include "taskdb/Schema.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace taskdb {

class Database;
class SqliteStatement;

enum class FieldKind { Data, Calculated, Lookup };

// One field of a view: a stored column, a calculated field filled by the calc handlers, or a lookup
// taken from another table's row. Rules are data here, not code in handlers.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0;
    FieldKind kind = FieldKind::Data;
    bool required = false;
    bool readOnly = false;
    QString defaultText;
    QStringList allowed; // when not empty, a non-empty value must be one of these
    // Lookup: lookupResult of the lookupTable row whose lookupKey equals this view's keyField. The
    // library's derived "Wolume" (length x width x height) and "Volume" may be looked up as well.
    QString lookupTable;
    QString lookupKey;
    QString keyField;
    QString lookupResult;
};

// What a view shows of a table.
struct ViewDef {
    QString name;
    QString table;
    QString schema = QStringLiteral("main"); // "ex" for the Export copies
    QStringList fields; // stored fields in stored order; empty means all
    std::vector<FieldDef> derived; // calculated and lookup fields, after the stored ones
    QStringList order; // empty means the table's ordering; the row id breaks ties
    bool readOnly = false;
    // Views over all tasks' rows load nothing on open: locate() and findFirst() fetch just their matches.
    bool searchOnly = false;
};

// Receives the changes of a view's rows; silent while the view's controls are disabled.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void aboutToReset() { }
    virtual void resetDone() { }
    virtual void aboutToInsertRow(int /*row*/) { }
    virtual void rowInserted(int /*row*/) { }
    virtual void aboutToRemoveRow(int /*row*/) { }
    virtual void rowRemoved(int /*row*/) { }
    virtual void aboutToMoveRow(int /*from*/, int /*to*/) { }
    virtual void rowMoved() { }
    virtual void rowChanged(int /*row*/) { }
    virtual void currentChanged(int /*row*/) { }
};

// A view over one table: the rows in memory in their ordering, a current row, a state and the events
// of a data-aware table. Operations never throw; they return false when refused or failed. A refusal by
// a handler is silent (lastError() empty); any other failure leaves a reason in lastError().
//
// Event order (a "before" handler returning false refuses the operation; nothing has changed then):
//   open:    load, details follow, AfterOpen, AfterScroll (also when empty)
//   move (first/next/prior/last/moveTo/locate/findFirst/findNext/gotoBookmark):
//            post pending edit (here and in every detail), BeforeScroll, move, details follow, AfterScroll.
//            A move that stays on the same row (next at the end) fires nothing and sets eof()/bof().
//   insert/append: post pending edit, BeforeInsert, new row (defaults, master key), NewRecord,
//            details follow (to nothing), AfterInsert, AfterScroll
//   edit:    BeforeEdit, AfterEdit
//   setValue: field validators (they see the new value in their field), store, lookups, CalcFields
//   post:    BeforePost, required and allowed-value checks, write, details follow when the key changed,
//            AfterPost
//   cancel:  restore, details follow after a cancelled insert, AfterCancel
//   delete:  post pending edit, BeforeDelete, BeforeScroll, write, details follow, AfterDelete, AfterScroll
//   refresh: post pending edit, re-read (current row kept by id), details re-read, AfterRefresh
//   emptyTable: write, re-read, details follow, AfterScroll
//   close:   post pending edit (cancelled when it cannot be posted), BeforeClose, AfterClose
// Details always follow their master, even while controls are disabled; a detail fires its own
// AfterScroll when it follows. After a delete the next row becomes current; deleting the last row makes
// the new last row current and sets eof(), so "until eof" loops end.
class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Before { Scroll, Insert, Edit, Post, Delete, Close };
    enum class After { Open, Scroll, Insert, NewRecord, Edit, CalcFields, Post, Cancel, Delete, Refresh, Close };
    using Verdict = std::function<bool(Dataset&)>;
    using Notify = std::function<void(Dataset&)>;
    // Sees the proposed value through value(field); false refuses it (the old value stays).
    using Validator = std::function<bool(Dataset&, const QString& field)>;
    using Transform = std::function<QVariant(const QVariant&)>;
    using Bookmark = qint64;

    Dataset(Database& database, ViewDef def);
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // How the event handlers have ended since the last open() or close() began: a handler that throws is
    // caught and the operation goes on, but whoever opens the tables must know, and an arithmetic error
    // (overflow, underflow, range or domain) gets a message of its own.
    enum class HandlerFault { None, Failed, Arithmetic };
    HandlerFault handlerFault() const { return m_handlerFault; }

    const QString& name() const { return m_def.name; }
    const ViewDef& viewDef() const { return m_def; }
    const std::vector<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const;
    const FieldDef* field(const QString& field) const;

    // Handlers run in registration order; the returned id removes one again.
    int onBefore(Before event, Verdict handler);
    int onAfter(After event, Notify handler);
    int addValidator(const QString& field, Validator validator);
    void removeHandler(int id);
    // Turns the raw value of a lookup field (for example a volume) into what the view shows.
    void setLookupTransform(const QString& field, Transform transform);
    // The name by which refusals name a field: the title the user sees over it in the language shown, as
    // the window that shows the view hands it down; the field's own name until one does.
    void setFieldCaption(const QString& field, const QString& caption);
    QString fieldCaption(const QString& field) const;
    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);

    // The detail shows only the rows whose detailFields equal the master's current masterFields; rows
    // inserted through it take those values.
    void setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields);
    Dataset* master() const { return m_master; }

    bool open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    bool refresh();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // 0-based; -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool first();
    bool last();
    bool next();
    bool prior();
    bool moveTo(int row);
    // Moves to the first row whose fields equal the values; stays put (and returns false) when none does.
    bool locate(const QStringList& fields, const QVariantList& values);
    // The filter is an SQL condition over the view's field names with ? placeholders for the values. The
    // condition is program text: user input goes into the values, never into the condition.
    void setFilter(const QString& condition, const QVariantList& values = {});
    // While filtered, the view holds only the rows that match the filter.
    bool setFiltered(bool filtered);
    bool findFirst();
    bool findNext();
    Bookmark bookmark() const;
    // The bookmark of a row by its place in the view (0 for no row, or for a new row not yet posted).
    Bookmark bookmarkAt(int row) const;
    bool gotoBookmark(Bookmark bookmark);

    bool insert();
    bool append();
    bool edit();
    bool post();
    void cancel();
    bool deleteRecord();
    // Assigns the values to the stored fields in stored order. Read-only fields and invalid QVariants
    // are skipped (the field keeps its value); a null QVariant (QVariant::fromValue(nullptr)) clears the
    // field. Validators run for each field assigned.
    bool setFields(const QVariantList& values);
    // append(), setFields(), post(); a failure cancels the new row.
    bool appendRecord(const QVariantList& values);
    // Deletes every row of the table (not only the rows in view) and re-reads.
    bool emptyTable();

    QVariant value(const QString& field) const;
    QVariant value(int row, int field) const;
    bool isNull(const QString& field) const;
    int asInt(const QString& field) const;
    double asFloat(const QString& field) const;
    bool asBool(const QString& field) const; // empty reads as false
    QString asString(const QString& field) const;
    QDate asDate(const QString& field) const;
    // Allowed in edit and insert state, and for calculated fields inside the CalcFields handlers.
    // Text is cut to its size; numbers out of their type's range are refused with an error.
    bool setValue(const QString& field, const QVariant& value);
    bool clearValue(const QString& field) { return setValue(field, QVariant()); }

    // Nesting: while above zero, observers hear nothing; the last enable sends one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void setAutoCalcFields(bool on);
    bool autoCalcFields() const { return m_autoCalc; }

    QString lastError() const { return m_lastError; }

    // After a rolled-back transaction: drop a pending edit without events, then re-read.
    void discardPendingEdit() { dropEdit(); }
    void reloadAfterRollback();

    // Converts a value to the field's stored form. Returns false with a reason when it does not fit; the
    // reason names the field by `caption`, or by its own name when that is empty. A text for a number field is
    // read as the user writes numbers (readDecimal of DecimalText.h).
    static bool convert(
        const FieldDef& field, const QVariant& in, QVariant* out, QString* error, const QString& caption = {});

private:
    struct Row {
        qint64 id = 0;
        std::vector<QVariant> values;
    };
    struct Hook {
        int id;
        int event;
        bool before;
        Verdict verdict;
        Notify notify;
    };

    bool runBefore(Before event);
    void runAfter(After event);
    void fail(const QString& error);
    bool loadRows(std::vector<Row>* rows, const QString& extraCondition, const QVariantList& extraValues, bool restrict,
        bool withFilter);
    bool search(const QString& condition, const QVariantList& values);
    void dropEdit();
    Row readRow(SqliteStatement& statement) const;
    QVariantList masterValues() const;
    bool reload(bool keepPosition);
    bool setCurrent(int row);
    bool moveGuarded(int row);
    bool moveToEnd(bool last);
    bool checkBrowseDeep();
    void followMaster(bool force);
    void followDetails(bool force);
    void calcRow(Row& row);
    void refreshLookups(Row& row, int changedField);
    bool lessThan(const Row& a, const Row& b) const;
    int sortedPosition(int row) const;
    bool writeRow(QString* error);
    void notifyReset();
    template <typename F> void notify(F&& f);

    Database& m_database;
    ViewDef m_def;
    std::vector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex;
    int m_storedCount = 0;
    std::vector<int> m_orderFields;
    QHash<int, Transform> m_transforms;
    QHash<int, QString> m_captions; // by field index

    std::vector<Row> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    Row m_original; // the row as stored, while editing
    int m_insertFrom = -1; // current row before an insert
    bool m_insertAtEnd = false;
    bool m_modified = false;
    Row* m_calcRow = nullptr;

    QString m_filter;
    QVariantList m_filterValues;
    QString m_searchCondition; // last search of a search-only view
    QVariantList m_searchValues;
    bool m_filtered = false;
    std::vector<qint64> m_findHits;
    int m_findPos = -1;

    Dataset* m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QVariantList m_shownKey; // master key the rows were loaded for
    std::vector<Dataset*> m_details;

    std::vector<Hook> m_hooks;
    HandlerFault m_handlerFault = HandlerFault::None;
    void noteHandlerFault();
    std::vector<std::pair<int, std::pair<QString, Validator>>> m_validators;
    int m_nextHookId = 1;
    std::vector<DatasetObserver*> m_observers;
    int m_disableCount = 0;
    bool m_autoCalc = true;
    QString m_lastError;
};

} // namespace taskdb
