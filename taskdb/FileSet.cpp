#include "taskdb/FileSet.h"

#include "lang/Texts.h"
#include "taskdb/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace taskdb {

namespace {

    // What earlier versions of the program kept: each name a symbolic link into this folder, and the
    // suffix of a link being placed.
    constexpr char kLinkSetsFolder[] = ".kelvaro-sets";
    constexpr char kLinkSuffix[] = ".kelvaro-link";
    // A record names a few files; the files of a link set are exports.
    constexpr qint64 kMaxRecord = 64 * 1024;
    // The last line of a whole record: this and the number of names before it. No file name holds a "/", so the
    // line is never a name, and a record cut short anywhere lacks it.
    constexpr char kRecordEnd[] = "/end ";
    constexpr qint64 kMaxLinkedFile = qint64(256) * 1024 * 1024;

    QByteArray native(const QString& path) { return QFile::encodeName(path); }
    QString pathIn(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

    bool fail(QString* error, const QString& path, int code)
    {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemErrorText(code));
        return false;
    }

    enum class Entry { None, File, Link, Folder, Other };

    Entry entryAt(const QString& path)
    {
        struct stat info { };
        if (::lstat(native(path).constData(), &info) != 0)
            return Entry::None;
        if (S_ISREG(info.st_mode))
            return Entry::File;
        if (S_ISLNK(info.st_mode))
            return Entry::Link;
        if (S_ISDIR(info.st_mode))
            return Entry::Folder;
        return Entry::Other;
    }

    QString linkTarget(const QString& path)
    {
        QByteArray buffer(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(native(path).constData(), buffer.data(), size_t(buffer.size()));
        if (n <= 0 || n >= buffer.size())
            return {};
        buffer.truncate(n);
        return QFile::decodeName(buffer);
    }

    QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString temporaryOf(const QString& folder, const QString& name)
    {
        return replacementFilePath(pathIn(folder, name));
    }

    bool validName(const QString& name)
    {
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
            && name != QLatin1String(".") && name != QLatin1String("..");
    }

    // The names of a record that shows itself whole, else nothing: a record cut short, grown by hand or not
    // written by this version of the program is never acted on.
    std::optional<QStringList> recordedNames(const QByteArray& bytes)
    {
        if (!bytes.endsWith('\n'))
            return std::nullopt;
        QList<QByteArray> lines = bytes.chopped(1).split('\n');
        const QByteArray end = lines.takeLast();
        if (end != kRecordEnd + QByteArray::number(lines.size()))
            return std::nullopt;
        QStringList names;
        for (const QByteArray& line : lines) {
            names << QString::fromUtf8(line);
            if (!validName(names.back()))
                return std::nullopt;
        }
        return names;
    }

    // Which file an entry is, to know a file again under another name.
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileId&) const = default;
    };

    std::optional<FileId> fileIdOf(const QString& path)
    {
        struct stat info { };
        if (::lstat(native(path).constData(), &info) != 0)
            return std::nullopt;
        return FileId { info.st_dev, info.st_ino };
    }

    // Removes a record for good: its removal reaches the disk before anything else happens in the folder, so
    // that after a power loss it never comes back to name the temporary files of a later replacement that
    // were not whole yet. False when it could not be removed.
    bool removeRecord(const QString& folder, const QString& record)
    {
        if (::unlink(native(record).constData()) != 0 && errno != ENOENT)
            return false;
        syncFolder(folder);
        return true;
    }

    // Finishes the renames of every record among the folder's entries that shows itself whole. kept receives the
    // temporary files that must stay because their rename failed (their record stays too, for the next try).
    // Returns whether the other temporary files may go: not while a record cannot be read or shown whole, since
    // its files are unknown and one may be needed once it reads (a record the user cannot read for now).
    bool finishRecordedRenames(const QString& folder, const QStringList& entries, QSet<QString>* kept)
    {
        bool recordsWhole = true;
        const QString suffix = QLatin1String(kFileSetRecordSuffix);
        for (const QString& name : entries) {
            const QString record = pathIn(folder, name);
            if (!name.endsWith(suffix) || entryAt(record) != Entry::File)
                continue;
            QByteArray bytes;
            const std::optional<QStringList> files
                = readSmallRegularFile(record, kMaxRecord, &bytes) ? recordedNames(bytes) : std::nullopt;
            if (!files) {
                recordsWhole = false;
                continue;
            }
            bool done = true;
            QStringList temporaries;
            for (const QString& file : *files) {
                const QString temporary = temporaryOf(folder, file);
                temporaries << temporary;
                if (entryAt(temporary) == Entry::File
                    && ::rename(native(temporary).constData(), native(pathIn(folder, file)).constData()) != 0)
                    done = false;
            }
            syncFolder(folder);
            if (!done || !removeRecord(folder, record))
                kept->unite(QSet<QString>(temporaries.begin(), temporaries.end()));
        }
        return recordsWhole;
    }

    void removeTemporaries(const QString& folder, const QStringList& entries, const QSet<QString>& kept)
    {
        const QString suffix = replacementFilePath(QString());
        for (const QString& name : entries) {
            const QString path = pathIn(folder, name);
            if (name.endsWith(suffix) && !kept.contains(path) && entryAt(path) != Entry::Folder)
                ::unlink(native(path).constData());
        }
    }

    // The folder of an earlier version's link sets holds version folders of plain files and links.
    void removeLinkSetsFolder(const QString& sets)
    {
        for (const QString& name : entriesOf(sets)) {
            const QString path = pathIn(sets, name);
            if (entryAt(path) == Entry::Folder) {
                for (const QString& file : entriesOf(path))
                    ::unlink(native(pathIn(path, file)).constData());
                ::rmdir(native(path).constData());
            } else {
                ::unlink(native(path).constData());
            }
        }
        ::rmdir(native(sets).constData());
    }

    // Puts an ordinary file with the content of from at to; false when it could not.
    bool copyIntoPlace(const QString& from, const QString& to)
    {
        QByteArray bytes;
        if (!readSmallRegularFile(from, kMaxLinkedFile, &bytes) || placeFileWhole(to, bytes) != 0)
            return false;
        crashPoint("fileset.converted");
        return true;
    }

    // An earlier version kept each exported name as a link into the link sets folder. Every such link that
    // leads to a file inside that folder (a name, or a copy the user renamed to keep) becomes an ordinary file
    // with its content; a file whose name was moved away comes back under its name; links that lead nowhere go.
    // A link that leads out of the folder (".kelvaro-sets/../x") is no link of ours: it stays as it is and
    // nothing is copied from where it leads. The folder goes only when every file is out of it.
    void convertLinkSets(const QString& folder, const QStringList& entries)
    {
        const QString sets = pathIn(folder, QLatin1String(kLinkSetsFolder));
        if (entryAt(sets) != Entry::Folder)
            return;
        const QString setsInside = QFileInfo(sets).canonicalFilePath() + QLatin1Char('/');
        // The file a path leads to, when it lies inside the link sets folder; empty otherwise.
        auto fileInside = [&setsInside](const QString& path) {
            const QString file = QFileInfo(path).canonicalFilePath();
            return file.startsWith(setsInside) ? file : QString();
        };
        const QString prefix = QLatin1String(kLinkSetsFolder) + QLatin1Char('/');
        bool whole = true;
        for (const QString& name : entries) {
            const QString path = pathIn(folder, name);
            if (entryAt(path) != Entry::Link || !linkTarget(path).startsWith(prefix))
                continue;
            if (name.endsWith(QLatin1String(kLinkSuffix)) || !QFileInfo::exists(path)) {
                ::unlink(native(path).constData());
                continue;
            }
            const QString file = fileInside(path);
            if (!file.isEmpty() && !copyIntoPlace(file, path))
                whole = false;
        }
        // A set's link has a name without a dot; others are leftovers of a switch.
        for (const QString& set : entriesOf(sets)) {
            const QString version = linkTarget(pathIn(sets, set));
            if (set.contains(QLatin1Char('.')) || entryAt(pathIn(sets, set)) != Entry::Link || !validName(version)
                || entryAt(pathIn(sets, version)) != Entry::Folder)
                continue;
            for (const QString& name : entriesOf(pathIn(sets, version))) {
                const QString file = fileInside(pathIn(pathIn(sets, version), name));
                if (!file.isEmpty() && entryAt(pathIn(folder, name)) == Entry::None
                    && !copyIntoPlace(file, pathIn(folder, name)))
                    whole = false;
            }
        }
        if (whole)
            removeLinkSetsFolder(sets);
    }

    // Run only while the folder is locked. One listing serves every step: each step only renames, removes or
    // replaces entries of the listing, and a name that has gone meanwhile is passed over.
    void clearUp(const QString& folder)
    {
        const QStringList entries = entriesOf(folder);
        QSet<QString> kept;
        if (finishRecordedRenames(folder, entries, &kept))
            removeTemporaries(folder, entries, kept);
        convertLinkSets(folder, entries);
    }

    bool makeFolder(const QString& folder, QString* error)
    {
        struct stat info { };
        if (::stat(native(folder).constData(), &info) == 0)
            return S_ISDIR(info.st_mode) || fail(error, folder, ENOTDIR);
        // A link to a folder that is not there (a share that is not mounted) is not replaced by a folder.
        if (entryAt(folder) == Entry::Link)
            return fail(error, folder, ENOENT);
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(native(folder).constData(), 0777) == 0)
            return true;
        return fail(error, folder, errno == EEXIST ? ENOTDIR : errno);
    }

} // namespace

QByteArray fileSetRecordText(const QStringList& names)
{
    QByteArray text;
    for (const QString& name : names)
        text += name.toUtf8() + '\n';
    return text + kRecordEnd + QByteArray::number(names.size()) + '\n';
}

namespace {

    // Where a replacement puts its record: under the set's name, or beside it while something that is no file
    // (a folder made by hand) stands there, so that it never blocks a later replacement.
    QString recordPathFor(const QString& folder, const QString& set)
    {
        const QString suffix = QLatin1String(kFileSetRecordSuffix);
        const QString first = pathIn(folder, set + suffix);
        for (int n = 0; n < 10; ++n) {
            const QString path = n == 0 ? first : pathIn(folder, set + QLatin1Char('.') + QString::number(n) + suffix);
            if (entryAt(path) != Entry::Folder)
                return path;
        }
        return first;
    }

    // The permission bits the new file under a name takes: those of the file there now, so that an export does
    // not widen or narrow access; -1 (the umask's choice) for a new name.
    int keptMode(const QString& path)
    {
        struct stat old { };
        if (::stat(native(path).constData(), &old) != 0 || !S_ISREG(old.st_mode))
            return -1;
        return int(old.st_mode & 07777);
    }

} // namespace

bool replaceFileSet(const QString& folder, const QString& set, const std::vector<SetFile>& files, QString* error)
{
    if (!validName(set))
        return fail(error, set, EINVAL);
    for (const SetFile& f : files) {
        if (!validName(f.name))
            return fail(error, f.name, EINVAL);
    }
    if (!makeFolder(folder, error))
        return false;
    const FolderLock lock(folder, kFolderLockWait);
    if (lock.busy()) {
        if (error)
            *error = lang::ExtraText(lang::Extra::ExportFolderBusy).arg(QDir::toNativeSeparators(folder));
        return false;
    }
    clearUp(folder);
    // A folder under a name would refuse its rename only after the others were renamed: refused first.
    for (const SetFile& f : files) {
        if (entryAt(pathIn(folder, f.name)) == Entry::Folder)
            return fail(error, pathIn(folder, f.name), EISDIR);
    }

    QStringList written;
    std::vector<FileId> writtenIds;
    auto discard = [&written] {
        for (const QString& temporary : written)
            ::unlink(native(temporary).constData());
    };
    QStringList names;
    for (const SetFile& f : files) {
        const QString temporary = temporaryOf(folder, f.name);
        // What an earlier replacement of the set left under this name is replaced with the whole new set, even
        // while a record that cannot be read keeps it from the clearing-up.
        if (entryAt(temporary) != Entry::Folder)
            ::unlink(native(temporary).constData());
        if (const int code = writeNewFileSynced(temporary, f.bytes, keptMode(pathIn(folder, f.name)))) {
            discard();
            return fail(error, pathIn(folder, f.name), code);
        }
        written << temporary;
        writtenIds.push_back(fileIdOf(temporary).value_or(FileId {}));
        names << f.name;
        crashPoint("fileset.file");
    }
    // The temporary files' names reach the disk before the record that names them.
    syncFolder(folder);
    const QString recordPath = recordPathFor(folder, set);
    if (const int code = placeFileWhole(recordPath, fileSetRecordText(names))) {
        discard();
        return fail(error, recordPath, code);
    }
    crashPoint("fileset.recorded");
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = pathIn(folder, files[i].name);
        if (::rename(native(temporaryOf(folder, files[i].name)).constData(), native(path).constData()) == 0) {
            crashPoint("fileset.renamed");
            continue;
        }
        const int code = errno;
        // Where the folder cannot be locked, a clearing-up beside this replacement may have finished the renames
        // from the record: the name then holds the very file written here.
        if (code == ENOENT && fileIdOf(path) == writtenIds[i])
            continue;
        // Refused by a failing disk (an input/output error, a read-only remount, no room to grow the folder) or
        // by a folder put under the name meanwhile. Before the first rename the old set is still whole: with
        // the record gone nothing finishes the new one, so its files go too.
        if (i == 0 && removeRecord(folder, recordPath)) {
            discard();
            return fail(error, path, code);
        }
        // Some names hold new files already, or the record that makes the set whole cannot go: the record and
        // the temporary files stay, and the next clearing-up finishes the set.
        fail(error, path, code);
        if (error)
            *error += QLatin1Char('\r') + lang::ExtraText(lang::Extra::FileSetFinishedLater);
        return false;
    }
    syncFolder(folder);
    crashPoint("fileset.synced");
    removeRecord(folder, recordPath);
    return true;
}

void removeFileSetLeftovers(const QString& folder)
{
    const FolderLock lock(folder, std::chrono::milliseconds(0));
    if (lock.held())
        clearUp(folder);
}

} // namespace taskdb
