#include "taskdb/Database.h"

#include "taskdb/Dataset.h"
#include "taskdb/SafeFile.h"
#include "taskdb/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taskdb {

Database::~Database() { close(); }

QString Database::filePathIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
}

QString Database::creationFilePathIn(const QString& folder) { return filePathIn(folder) + QStringLiteral(".creating"); }

bool Database::removeCreationLeftovers(const QString& folder, QString* error)
{
    const QString temp = creationFilePathIn(folder);
    // Removed as names: a link left there goes, and the file it leads to stays as it was.
    for (const QString& leftover : { temp, temp + QStringLiteral("-journal") }) {
        if (::unlink(QFile::encodeName(leftover).constData()) != 0 && errno != ENOENT) {
            if (error)
                *error = QStringLiteral("cannot remove %1: %2").arg(leftover, systemErrorText(errno));
            return false;
        }
    }
    return true;
}

bool Database::createIn(const QString& folder, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString path = filePathIn(folder);
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 exists already").arg(path));
    // Built under a name of our own and renamed into place when complete, so that a start killed half-way
    // leaves no database (and the next start builds it again) rather than a half-made one. What such a start
    // left under that name is ours to remove.
    const QString temp = creationFilePathIn(folder);
    if (!removeCreationLeftovers(folder, error))
        return false;
    // The file is made here, new and following no link, so that SQLite builds in a file of our own (an empty
    // file is a new database to it).
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(temp, systemErrorText(errno)));
    ::close(fd);
    {
        SqliteConnection connection;
        if (!connection.open(temp, true)) {
            QFile::remove(temp);
            return fail(connection.lastError());
        }
        crashPoint("create.begun");
        if (!createSchema(connection, error)) {
            connection.close();
            QFile::remove(temp);
            return false;
        }
    }
    crashPoint("create.built");
    // rename() would replace a file that appeared meanwhile; link() refuses it, and is just as atomic.
    const QByteArray pathName = QFile::encodeName(path);
    bool placed = ::link(tempName.constData(), pathName.constData()) == 0;
    // A file system without hard links: the existence check above has to do.
    if (!placed && (errno == EPERM || errno == EOPNOTSUPP) && !QFileInfo::exists(path))
        placed = ::rename(tempName.constData(), pathName.constData()) == 0;
    if (!placed) {
        const QString reason = systemErrorText(errno);
        QFile::remove(temp);
        return fail(QStringLiteral("%1: %2").arg(path, reason));
    }
    crashPoint("create.linked");
    QFile::remove(temp);
    syncFolder(folder);
    return true;
}

namespace {

    // The first bytes of every SQLite database file.
    constexpr char sqliteHeader[] = "SQLite format 3";

    // Locks the database file against every other copy of the program and checks, before SQLite is let at it,
    // that it is an SQLite file at all: SQLite would take an empty or short file for a new database and write
    // to it. The lock is an flock on the file itself, which lives apart from SQLite's own record locks: of two
    // copies started at once exactly one gets it. Returns the open descriptor that holds the lock, or -1.
    int lockAndPeek(const QString& path, QString* reason)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            *reason = QStringLiteral("%1: %2").arg(path, systemErrorText(errno));
            return -1;
        }
        auto refuse = [&](const QString& text) {
            ::close(fd);
            *reason = text;
            return -1;
        };
        struct stat info { };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            return refuse(QStringLiteral("%1 is not a regular file").arg(path));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return refuse(errno == EWOULDBLOCK ? QStringLiteral("database is locked") : systemErrorText(errno));
        char header[sizeof sqliteHeader] = {};
        if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header)
            || std::memcmp(header, sqliteHeader, sizeof header) != 0)
            return refuse(QStringLiteral("not a Kelvaro database"));
        return fd;
    }

} // namespace

bool Database::open(const QString& folder, QString* error)
{
    close();
    const QString path = filePathIn(folder);
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        close();
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 does not exist").arg(path));
    QString reason;
    m_lockFd = lockAndPeek(path, &reason);
    if (m_lockFd < 0)
        return fail(reason);
    if (!m_connection.open(path, false))
        return fail(m_connection.lastError());
    // Exclusive locking keeps SQLite's lock from the first read on as well, so that no other connection reads
    // or writes the tables while they are ours. A refused file is never written: the schema is checked
    // before the write transaction that takes the lock.
    if (!m_connection.exec(QStringLiteral("PRAGMA busy_timeout = 0"))
        || !m_connection.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")))
        return fail(m_connection.lastError());
    if (!checkSchema(m_connection, QStringLiteral("main"), &reason) || !lockAll(&reason))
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
    // SQLite's record locks go with any descriptor of the file that this process closes: the lock's own
    // descriptor is closed only after SQLite's.
    m_connection.close();
    releaseFileLock(m_lockFd);
    releaseFileLock(m_exportLockFd);
    m_folder.clear();
}

void Database::releaseFileLock(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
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
    QString reason;
    m_exportLockFd = lockAndPeek(path, &reason);
    if (m_exportLockFd < 0)
        return fail(reason);
    if (!m_connection.exec(QStringLiteral("ATTACH DATABASE ? AS ex"), { path })) {
        reason = m_connection.lastError();
        releaseFileLock(m_exportLockFd);
        return fail(reason);
    }
    if (!m_connection.exec(QStringLiteral("PRAGMA ex.locking_mode = EXCLUSIVE"))
        || !checkSchema(m_connection, QStringLiteral("ex"), &reason) || !lockAll(&reason)) {
        if (reason.isEmpty())
            reason = m_connection.lastError();
        m_connection.exec(QStringLiteral("DETACH DATABASE ex"));
        releaseFileLock(m_exportLockFd);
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
    releaseFileLock(m_exportLockFd);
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
