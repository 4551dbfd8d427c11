#pragma once

#include "taskdb/SafeFile.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace taskdb {

// The three database aliases, in the order Home, Export, Import (the active-database index).
inline const QStringList& databaseAliases()
{
    static const QStringList aliases { QStringLiteral("TavrixB"), QStringLiteral("Tavrixexp"),
        QStringLiteral("Tavriximp") };
    return aliases;
}
// Where each database is, as the start-up messages name it: "Main/Home", "Export", "Import".
QString databasePlace(int index);

// The work folder: the application data location for "kelvaro" (it follows XDG_DATA_HOME).
QString workFolder();
// Creates the work folder when missing.
bool ensureWorkFolder(QString* error);

// The database locations file in the work folder: one "alias=folder" line per database.
QString aliasFilePath();
// The folder of an alias from the locations file, or an empty text when the file or the alias is missing.
// A relative folder is taken inside the work folder.
QString AliasPath(const QString& alias);

// First start: when the locations file is missing, writes it with the folders "Home", "Export" and
// "Import" inside the work folder, creates those folders and an empty database in each. Does nothing
// when the file exists. Two first starts at once take turns (the second waits up to kFirstStartWait): the
// second finds the work of the first done.
bool prepareDatabaseLocations(QString* error);
inline constexpr std::chrono::milliseconds kFirstStartWait { 10000 };

// The start-up check of the three locations: one message per configured folder that does not exist
// ("Main/Home DB location not found, alias: TavrixB"); empty when all exist.
QStringList missingDatabaseLocations();
QString DBLocationErrorText(const QString& place, const QString& alias);

// Write check of a folder: creates the probe file "z-temp-pr.bat" new, writes a line into it, reads it back
// and deletes it, also when a step failed. Whatever stood at the probe's name before (a leftover, a link) is
// removed as a name and never followed, so that no other file is written. On failure *reason names the file
// and what went wrong. Copies of the program that check one folder at once take turns (an flock on the
// probe), so that none fails another's check.
// ReadTextLine reads the first line of a file, never through a symbolic link.
bool ReadTextLine(const QString& fileName, QString* line, QString* reason = nullptr);
bool CheckFileWR(const QString& fileName, QString* reason = nullptr);
// Checks the folder; on failure gives the warning to show, ending with the reason, after which the program
// ends.
bool CheckProgramFolderWR(const QString& folder, QString* warning);

// The folder "impbox" in the work folder: box import files are looked for there and the clipboard's log is
// written there. ensureImpBoxFolder creates it when missing, or says why it cannot.
QString impBoxFolder();
bool ensureImpBoxFolder(QString* error = nullptr);
// The log of the last clipboard paste, "impbox/PasteBoxesLog.txt".
QString pasteLogPath();

// Removes what a save killed half-way left in the work folder (the settings file's and the paste log's
// replacement files). Only the copy of the program that holds the work folder may run it (see
// holdWorkFolder): another copy may be saving at that moment.
void removeStartLeftovers();

// The running program's hold on the work folder: an flock on the folder itself, taken without waiting once
// the start has won the Home database, and kept for the program's life. Holding the database proves nothing
// for the program's whole life: a copy at work in the Export or Import database has let Home go, and another
// copy may then start and win it. Only a start that took the hold clears up; one that could not starts
// without clearing up.
std::unique_ptr<FolderLock> holdWorkFolder();

} // namespace taskdb
