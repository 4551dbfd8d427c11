#pragma once

#include "taskdb/Sqlite.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace taskdb {

class Dataset;

// File of the nine tables inside each database folder.
inline constexpr char kDatabaseFileName[] = "kelvaro.sqlite";

// One database folder's tables, held exclusively by this process while open. The Export database can
// be attached under the schema name "ex" for the copies that write into it.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static QString filePathIn(const QString& folder);
    // Creates the database file with empty tables in an existing folder. Fails when a file is already there.
    // The file appears whole or not at all: it is built under creationFilePathIn() and then put in place. It
    // removes what an earlier creation left there first, so only one creation may run in a folder at once
    // (prepareDatabaseLocations gives two first starts their turns).
    static bool createIn(const QString& folder, QString* error);
    static QString creationFilePathIn(const QString& folder);
    // Removes what a creation killed half-way left under the creation file's name (as names: a link there is
    // not followed).
    static bool removeCreationLeftovers(const QString& folder, QString* error);

    // Opens the database of a folder and locks it against every other connection. Fails (with a reason)
    // when the file is missing, held by another connection, not ours or of another schema version. Of two
    // programs opening the same file at once exactly one succeeds; a refused file is left unchanged.
    bool open(const QString& folder, QString* error);
    void close();
    bool isOpen() const { return m_connection.isOpen(); }
    QString folder() const { return m_folder; }

    // Attaches the Export database as schema "ex", locked and checked like the main one.
    bool attachExport(const QString& folder, QString* error);
    void detachExport();
    bool exportAttached() const { return m_exportAttached; }

    // Deletes every row of the named tables (schema "main") in one transaction; views are re-read after.
    bool emptyTables(const QStringList& tables, QString* error);

    SqliteConnection& connection() { return m_connection; }

    // Views register themselves so that a rolled-back bulk write can re-read them.
    void registerDataset(Dataset* dataset);
    void unregisterDataset(Dataset* dataset);
    // Re-reads every open view (pending edits are dropped): the stored rows are the truth after a rollback.
    void reloadDatasets();

private:
    bool lockAll(QString* error);
    static void releaseFileLock(int& fd);

    SqliteConnection m_connection;
    int m_lockFd = -1; // holds the main file's lock against other copies of the program
    int m_exportLockFd = -1; // the same for the attached Export file
    QString m_folder;
    bool m_exportAttached = false;
    std::vector<Dataset*> m_datasets;
};

// A bulk write: every post, delete and statement inside it is stored together or not at all. Destroyed
// without commit() it rolls back and re-reads the open views, so they show the rows as they were.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& database);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool isActive() const { return m_transaction.isActive(); }
    bool commit(QString* error = nullptr);
    void rollback();

private:
    Database& m_database;
    SqliteTransaction m_transaction;
};

} // namespace taskdb
