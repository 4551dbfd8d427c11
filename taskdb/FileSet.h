#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

namespace taskdb {

// Ordinary files that change together (the three files of a solution export): once the program has started
// again, or replaced a set again, after a crash at any point, the names hold the whole old set or the whole
// new one.
//
// The new files are written whole and flushed under temporary names ("<name>.kelvaro-new") beside the names,
// each with the permission bits of the file it replaces; a small record of the renames to come
// ("<set>.kelvaro-set") is flushed; the temporary files are renamed onto the names; the folder is flushed, the
// record removed and the folder flushed again, so that the record never comes back to name a later
// replacement's files. A clearing-up that finds a record finishes its renames (its files are whole by then);
// temporary files without a record are removed. A record ends with a line that shows it whole: one cut short or
// changed by hand is never acted on. A reader that opens the names during the renames themselves may find files
// of both sets.
//
// A replacement and a clearing-up lock the folder (an flock on it, see FolderLock), so that two of them never
// act on the folder at once. A replacement waits for another program's lock kFolderLockWait at most, a
// clearing-up not at all. A folder that is a symbolic link to a folder is followed; one that leads to a folder
// this process holds (the work folder) is already locked by it. Where the file system has no such locks, a
// clearing-up beside a replacement may finish the replacement's renames itself, which the replacement takes as
// done.

// One file of a set: a plain file name in the folder and its content.
struct SetFile {
    QString name;
    QByteArray bytes;
};

// The record of a set's renames, while they are under way.
inline constexpr char kFileSetRecordSuffix[] = ".kelvaro-set";
// The content of the record of a set of files: their names and the line that shows it whole.
QByteArray fileSetRecordText(const QStringList& names);

// How long a replacement waits for another program that holds the folder.
inline constexpr std::chrono::milliseconds kFolderLockWait { 4000 };

// Replaces the files of a set in folder (made when missing), after clearing up what an earlier replacement
// left. set names the set among the folder's sets: a plain file name. On failure the reason names the file
// and gives the system's error ("No space left on device"); when another program holds the folder for the whole
// wait, it says so and names the folder. A failure up to the first rename (a full disk, a folder that cannot be
// written, the first rename refused, the folder held) leaves the old files as they were and nothing of the new
// set. A rename after the first one refused (a failing disk), or a record that cannot be removed
// after the first one was refused, leaves the names holding files of both sets: the record and the remaining
// temporary files stay, the next clearing-up (the next start or replacement) finishes the new set, and the
// reason ends with a line that says so.
bool replaceFileSet(const QString& folder, const QString& set, const std::vector<SetFile>& files, QString* error);

// Clears up what a replacement stopped part-way left in folder: finishes recorded renames, removes temporary
// files without a record (none while a record cannot be read or shown whole: its files are unknown). Files that an
// earlier version of the program kept as symbolic links into ".kelvaro-sets" become ordinary files with the content of
// the files inside that folder, and that folder goes. Does nothing while a replacement holds the folder (it clears up
// before it starts); never touches a file that is not ours.
void removeFileSetLeftovers(const QString& folder);

} // namespace taskdb
