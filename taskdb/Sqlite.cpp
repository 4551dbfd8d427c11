/*
 * Wraps the SQLite C API for the task database: a connection owning the sqlite3 handle, statements
 * that prepare SQL, bind QVariant values, step through rows and read columns, and transactions
 * that use a named savepoint when one is already open. Every failure is recorded on the connection
 * as a last error code and text, which callers read after a false return. A statement that failed
 * stays failed until reset, so step and exec on it return false without running. A transaction
 * that is not committed is rolled back by its destructor.
 */
#include "taskdb/Sqlite.h"

#include <QDate>
#include <sqlite3.h>

namespace taskdb {

SqliteStatement::SqliteStatement(SqliteConnection& connection, const QString& sql)
    : m_connection(&connection)
{
    // A statement made on a closed connection, or one whose prepare fails, has a null handle, so
    // bind and step return false and the connection's error says why.
    if (!connection.isOpen()) {
        connection.setError(QStringLiteral("database is not open"));
        m_failed = true;
        return;
    }
    const QByteArray text = sql.toUtf8();
    // Only the first SQL statement in sql is prepared, since the tail pointer is not asked for;
    // any text after it is ignored.
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        connection.setError(sqlite3_errcode(connection.handle()));
        m_stmt = nullptr;
        m_failed = true;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_connection(other.m_connection)
    , m_stmt(other.m_stmt)
    , m_failed(other.m_failed)
{
    // The moved-from statement keeps a null handle, so its destructor's finalize does nothing.
    other.m_stmt = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The statement's own handle is finalized before it takes the other's, so no prepared
        // statement is left open.
        sqlite3_finalize(m_stmt);
        m_connection = other.m_connection;
        m_stmt = other.m_stmt;
        m_failed = other.m_failed;
        other.m_stmt = nullptr;
    }
    return *this;
}

// Positions are 1-based, as in SQLite.
bool SqliteStatement::bind(int position, const QVariant& value)
{
    if (!m_stmt)
        return false;
    int rc = SQLITE_OK;
    // An invalid or null QVariant binds SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            // Every integer type goes through toLongLong, so a UInt above the int range, such as
            // 4000000000, is stored positive.
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates are stored as ISO yyyy-MM-dd text.
            const QByteArray text = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the buffer is
            // destroyed at the end of this case.
            rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, QString included, is bound as the UTF-8 text of toString.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        m_connection->setError(rc);
        m_failed = true;
        return false;
    }
    return true;
}

// values[0] goes to position 1 and so on; binding stops at the first failure.
bool SqliteStatement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values[i]))
            return false;
    }
    return true;
}

// Returns true while a row is ready. False means either done or an error; only m_failed and the
// connection's error tell the two apart.
bool SqliteStatement::step()
{
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_connection->setError(sqlite3_errcode(m_connection->handle()));
        m_failed = true;
    }
    return false;
}

bool SqliteStatement::exec()
{
    // Runs to the end and discards any rows; true only when SQLITE_DONE was reached.
    while (step()) { }
    return m_stmt && !m_failed;
}

void SqliteStatement::reset()
{
    if (!m_stmt)
        return;
    // Clearing the bindings starts the next run with every parameter NULL, and clearing m_failed
    // lets a reused statement step again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
}

int SqliteStatement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
bool SqliteStatement::isInteger(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER; }
qint64 SqliteStatement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
double SqliteStatement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString SqliteStatement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant SqliteStatement::value(int column) const
{
    // A NULL column, and any type not listed, gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(int64(column));
    case SQLITE_FLOAT:
        return QVariant(real(column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(
            static_cast<const char*>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant();
    }
}

SqliteConnection::~SqliteConnection() { close(); }

bool SqliteConnection::open(const QString& path, bool create)
{
    close();
    // With NOMUTEX, SQLite does not serialize calls on this connection, so only one thread may use
    // it at a time. Without create, a missing file makes the open fail.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_lastErrorCode = rc;
        // SQLite may hand back a handle even when the open fails; its message is kept, then the
        // handle is closed.
        m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // With extended codes off, the recorded codes are primary ones such as SQLITE_BUSY.
    sqlite3_extended_result_codes(m_db, 0);
    return true;
}

void SqliteConnection::close()
{
    if (m_db) {
        // Statements are owned by their callers and finalized before this point.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteConnection::exec(const QString& sql)
{
    if (!m_db) {
        setError(QStringLiteral("database is not open"));
        return false;
    }
    char* message = nullptr;
    // Unlike SqliteStatement, sqlite3_exec runs every statement in sql in turn.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_lastErrorCode = rc;
        m_lastError = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteConnection::exec(const QString& sql, const QVariantList& values)
{
    SqliteStatement statement(*this, sql);
    return statement.bindAll(values) && statement.exec();
}

// Gives the first column of the first row; an invalid QVariant when nothing is returned, the
// statement fails or the value is NULL.
QVariant SqliteConnection::scalar(const QString& sql, const QVariantList& values)
{
    SqliteStatement statement(*this, sql);
    if (!statement.bindAll(values) || !statement.step())
        return QVariant();
    return statement.value(0);
}

qint64 SqliteConnection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
// Autocommit off means a transaction is open.
bool SqliteConnection::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

void SqliteConnection::setError(int code)
{
    m_lastErrorCode = code;
    m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
}

void SqliteConnection::setError(const QString& text)
{
    m_lastErrorCode = SQLITE_ERROR;
    m_lastError = text;
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : m_connection(connection)
{
    // The static serial gives every nested savepoint a distinct name, e.g. kelvaro_sp1, then
    // kelvaro_sp2.
    static quint64 serial = 0;
    if (connection.inTransaction()) {
        m_savepoint = QStringLiteral("kelvaro_sp%1").arg(++serial);
        m_active = connection.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here rather than
        // partway through the writes.
        m_active = connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

SqliteTransaction::~SqliteTransaction() { rollback(); }

bool SqliteTransaction::commit()
{
    if (!m_active)
        return false;
    // A nested transaction commits by releasing its savepoint. If the commit fails, m_active stays
    // true and the destructor rolls back.
    const bool ok = m_connection.exec(
        m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    if (ok)
        m_active = false;
    return ok;
}

void SqliteTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // Keep the error of the failed write for the caller: the rollback's own status adds nothing.
    const QString error = m_connection.lastError();
    if (m_savepoint.isEmpty()) {
        m_connection.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it,
        // and the outer transaction goes on.
        m_connection.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_connection.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
    m_connection.setError(error);
}

} // namespace taskdb
