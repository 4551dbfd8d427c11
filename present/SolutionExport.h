#pragma once

#include <QString>
#include <QStringList>

namespace taskdb {
class TDMForm;
}

namespace present {

// The solution of the current task as three comma-separated files: the loaded containers, the box kinds per
// container and the position of every placed box. Lines end with CR LF; every value is followed by a comma.
// Numbers always use a decimal point and dates the form 2026-03-14, whatever the user's locale, so that the
// files read the same everywhere; a text holding a comma, a quote or a line break is quoted.

struct ExportResult {
    bool ok = false;
    QStringList paths; // containers, box kinds, positions
    QString error; // what failed, naming the file or folder
};

// The folder "solutions" in the work folder.
QString solutionsFolder();

// The longest common start of the file names, in bytes of the file system's encoding (UTF-8).
inline constexpr int kMaxExportBaseBytes = 200;

// The common start of the three file names of a task: its name with everything but letters, digits, blanks,
// "-" and "_" replaced by "_", then its id (and the database, outside Home), so that no name reaches outside
// the folder and two tasks of one name never share files. A name too long for a file name is shortened
// (the id keeps the files apart); the export itself is never refused for it.
QString exportFileBase(const QString& taskName, int taskId, int database);

// Writes the three files of the current task into the folder (created when missing; a link to a folder is
// followed) as ordinary files that change as one set (see taskdb/FileSet.h): a failure leaves the old three
// files, and after a crash the next start or export leaves the whole old or the whole new three. A failure's
// reason names the file and the system's error. The views are walked and returned to the rows that were
// current; the detail grids do not follow the walk.
ExportResult exportSolution(taskdb::TDMForm& dm, const QString& folder = solutionsFolder());

// Finishes or undoes what an export stopped by a crash left in the folder; the program runs it at start, once
// it holds the database.
void removeExportLeftovers(const QString& folder = solutionsFolder());

// A text value as the files hold it: unchanged when plain, else in double quotes with inner quotes doubled.
QString csvText(const QString& value);

} // namespace present
