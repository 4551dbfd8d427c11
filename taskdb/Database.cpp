#include "taskdb/Database.h"

#include "taskdb/Dataset.h"
#include "taskdb/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace taskdb {

Database::~Database() { close(); }

QString Database::filePathIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
}

bool Database::createIn(const QString& folder, QString* error)
{
    const QString path = filePathIn(folder);
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    SqliteConnection connection;
    if (!connection.open(path, true)) {
        if (error)
            *error = connection.lastError();
        return false;
    }
    if (!createSchema(connection, error)) {
        connection.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

bool Database::open(const QString& folder, QString* error)
{
    close();
    const QString path = filePathIn(folder);
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        m_connection.close();
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 does not exist").arg(path));
    if (!m_connection.open(path, false))
        return fail(m_connection.lastError());
    // Exclusive locking keeps the lock from the first read on, so a second program (or connection)
    // gets "busy" at once instead of waiting or sharing the tables.
    if (!m_connection.exec(QStringLiteral("PRAGMA busy_timeout = 0"))
        || !m_connection.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")))
        return fail(m_connection.lastError());
    QString reason;
    if (!lockAll(&reason) || !checkSchema(m_connection, QStringLiteral("main"), &reason))
        return fail(reason);
    m_folder = folder;
    return true;
}

bool Database::lockAll(QString* error)
{
    // A write transaction takes the exclusive lock, which locking_mode EXCLUSIVE then keeps.
    if (!m_connection.exec(QStringLiteral("BEGIN EXCLUSIVE")) || !m_connection.exec(QStringLiteral("COMMIT"))) {
        if (error)
            *error = m_connection.lastError();
        if (m_connection.inTransaction())
            m_connection.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void Database::close()
{
    for (Dataset* dataset : m_datasets)
        dataset->close();
    m_exportAttached = false;
    m_connection.close();
    m_folder.clear();
}

bool Database::attachExport(const QString& folder, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isOpen())
        return fail(QStringLiteral("no database is open"));
    if (m_exportAttached)
        return true;
    const QString path = filePathIn(folder);
    if (QFileInfo(path).canonicalFilePath() == QFileInfo(filePathIn(m_folder)).canonicalFilePath())
        return fail(QStringLiteral("the Export database is the active one"));
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 does not exist").arg(path));
    if (!m_connection.exec(QStringLiteral("ATTACH DATABASE ? AS ex"), { path }))
        return fail(m_connection.lastError());
    QString reason;
    if (!m_connection.exec(QStringLiteral("PRAGMA ex.locking_mode = EXCLUSIVE")) || !lockAll(&reason)
        || !checkSchema(m_connection, QStringLiteral("ex"), &reason)) {
        if (reason.isEmpty())
            reason = m_connection.lastError();
        m_connection.exec(QStringLiteral("DETACH DATABASE ex"));
        return fail(reason);
    }
    m_exportAttached = true;
    return true;
}

void Database::detachExport()
{
    if (!m_exportAttached)
        return;
    for (Dataset* dataset : m_datasets) {
        if (dataset->viewDef().schema == QLatin1String("ex"))
            dataset->close();
    }
    m_connection.exec(QStringLiteral("DETACH DATABASE ex"));
    m_exportAttached = false;
}

bool Database::emptyTables(const QStringList& tables, QString* error)
{
    bool ok = true;
    {
        WriteTransaction transaction(*this);
        ok = transaction.isActive();
        for (const QString& name : tables) {
            const TableDef* table = tableDef(name);
            ok = ok && table && m_connection.exec(QStringLiteral("DELETE FROM main.%1").arg(table->name));
        }
        ok = ok && transaction.commit(error);
        if (!ok && error && error->isEmpty())
            *error = m_connection.lastError();
    }
    if (ok)
        reloadDatasets();
    return ok;
}

void Database::registerDataset(Dataset* dataset) { m_datasets.push_back(dataset); }
void Database::unregisterDataset(Dataset* dataset) { std::erase(m_datasets, dataset); }

void Database::reloadDatasets()
{
    // Masters re-read their details, so only views without an open master start a re-read.
    const auto datasets = m_datasets;
    for (Dataset* dataset : datasets)
        dataset->discardPendingEdit();
    for (Dataset* dataset : datasets) {
        if (dataset->isOpen() && !(dataset->master() && dataset->master()->isOpen()))
            dataset->reloadAfterRollback();
    }
}

WriteTransaction::WriteTransaction(Database& database)
    : m_database(database)
    , m_transaction(database.connection())
{
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::commit(QString* error)
{
    if (m_transaction.commit())
        return true;
    if (error)
        *error = m_database.connection().lastError();
    rollback();
    return false;
}

void WriteTransaction::rollback()
{
    if (!m_transaction.isActive())
        return;
    m_transaction.rollback();
    m_database.reloadDatasets();
}

} // namespace taskdb
