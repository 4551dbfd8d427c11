#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace taskdb {

// Files that a reader must find all old or all new, wherever a crash stops their replacement (the three
// files of a solution export).
//
// Each file's name in the folder is a symbolic link, "<name>" -> ".kelvaro-sets/<set>/<name>", and
// ".kelvaro-sets/<set>" is itself a link to a folder "<set>.<version>" beside it that holds one whole
// version of the set. A new version is written and flushed to the disk in a folder of its own; one rename
// of the set's link then switches every name at once, and the old version is removed. Until a set's first
// version is in place its names lead nowhere, so a reader finds none of its files. Regular files found
// under the names (written before the names were links) first become a version of their own, so that
// they too give way as one.

// One file of a set: a plain file name in the folder and its content.
struct SetFile {
    QString name;
    QByteArray bytes;
};

// The folder beside the names that holds the versions, and the suffix of a name's link while it is placed.
inline constexpr char kFileSetFolder[] = ".kelvaro-sets";
inline constexpr char kFileSetLinkSuffix[] = ".kelvaro-link";

// Replaces the files of a set in folder (made when missing). set names the set among the folder's sets: a
// name without '.' or '/'. On failure the old files stay as they were, nothing of the new version is left,
// and the reason names the file and gives the system's error ("No space left on device").
bool replaceFileSet(const QString& folder, const QString& set, const std::vector<SetFile>& files, QString* error);

// Removes what a replacement stopped part-way left in folder: versions no set's link leads to, links being
// placed, names whose link leads to no file, sets no name leads to. Runs before each replacement and at
// start; never touches a file that is not part of a set.
void removeFileSetLeftovers(const QString& folder);

} // namespace taskdb
