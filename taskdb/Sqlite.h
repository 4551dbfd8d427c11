#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace taskdb {

class SqliteConnection;

// A prepared statement. Values are always bound, never pasted into the SQL text.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Binds by 1-based position. An invalid QVariant binds NULL; bool binds 0/1; QDate binds ISO text.
    bool bind(int position, const QVariant& value);
    bool bindAll(const QVariantList& values);
    // Returns true while a row is available; false at the end or on an error (see failed()).
    bool step();
    bool failed() const { return m_failed; }
    // Runs a statement that returns no rows; false on an error.
    bool exec();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    // Stored as a whole number (not text, not a fraction, not empty).
    bool isInteger(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QVariant value(int column) const;

private:
    SqliteConnection* m_connection = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

// One SQLite connection. Never throws; every call reports failure through its result and lastError().
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens an existing file read-write, or creates it when create is true.
    bool open(const QString& path, bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    bool exec(const QString& sql);
    bool exec(const QString& sql, const QVariantList& values);
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    qint64 lastInsertRowId() const;
    bool inTransaction() const;

    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }
    void setError(int code);
    void setError(const QString& text);

private:
    sqlite3* m_db = nullptr;
    QString m_lastError;
    int m_lastErrorCode = 0;
};

// Scoped transaction: rolls back unless committed. Nested scopes become savepoints, so a failed inner
// write is undone alone and a failed outer operation undoes everything inside it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    bool isOutermost() const { return m_savepoint.isEmpty(); }

private:
    SqliteConnection& m_connection;
    QString m_savepoint;
    bool m_active = false;
};

} // namespace taskdb
