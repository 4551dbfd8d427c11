#include "taskdb/FileSet.h"

#include "taskdb/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace taskdb {

namespace {

    // The largest file under a set's name that an earlier program's export could have written and that is
    // still taken into a version by copying (a hard link takes any size).
    constexpr qint64 kMaxCopiedFile = qint64(256) * 1024 * 1024;

    QByteArray native(const QString& path) { return QFile::encodeName(path); }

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

    // Whether a link leads to something (a name of a set whose version is gone leads nowhere).
    bool leadsSomewhere(const QString& path)
    {
        struct stat info { };
        return ::stat(native(path).constData(), &info) == 0;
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

    // A version folder holds only plain files.
    void removeVersion(const QString& folder)
    {
        for (const QString& name : entriesOf(folder))
            ::unlink(native(folder + QLatin1Char('/') + name).constData());
        ::rmdir(native(folder).constData());
    }

    bool makeFolder(const QString& folder, QString* error)
    {
        if (entryAt(folder) == Entry::Folder)
            return true;
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(native(folder).constData(), 0777) == 0)
            return true;
        return fail(error, folder, errno == EEXIST ? ENOTDIR : errno);
    }

    // A new, empty version folder of the set; its name, relative to the sets folder, goes to *version.
    bool makeVersion(const QString& sets, const QString& set, QString* version, QString* error)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            *version = set + QLatin1Char('.')
                + QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
            const QString path = sets + QLatin1Char('/') + *version;
            if (::mkdir(native(path).constData(), 0777) == 0) {
                crashPoint("fileset.version");
                return true;
            }
            // A failure names the folder the user knows, not the sets folder inside it.
            if (errno != EEXIST)
                return fail(error, QFileInfo(sets).path(), errno);
        }
        return fail(error, QFileInfo(sets).path(), EEXIST);
    }

    // Puts a link to target at path in one rename, whatever was at path (not a folder). A failure names
    // shown, the path the user knows.
    bool placeLink(
        const QString& target, const QString& path, const QString& suffix, const QString& shown, QString* error)
    {
        const QByteArray tempName = native(path + suffix);
        ::unlink(tempName.constData());
        if (::symlink(native(target).constData(), tempName.constData()) != 0)
            return fail(error, shown, errno);
        if (::rename(tempName.constData(), native(path).constData()) != 0) {
            const int code = errno;
            ::unlink(tempName.constData());
            return fail(error, shown, code);
        }
        return true;
    }

    // A file found under a set's name, taken into a version: linked when it is a regular file, else (a link
    // of someone else's) its content copied when it leads to a readable regular file.
    bool takeIntoVersion(const QString& from, const QString& to, QString* error)
    {
        if (entryAt(from) == Entry::File && ::link(native(from).constData(), native(to).constData()) == 0)
            return true;
        QByteArray bytes;
        if (!readSmallRegularFile(from, kMaxCopiedFile, &bytes))
            return true; // nothing a reader could have read there
        const int code = writeNewFileSynced(to, bytes);
        return code == 0 || fail(error, from, code);
    }

    struct Replacement {
        QString folder, sets, set;
        const std::vector<SetFile>& files;

        QString setLink() const { return sets + QLatin1Char('/') + set; }
        QString versionPath(const QString& version) const { return sets + QLatin1Char('/') + version; }
        QString namePath(const SetFile& f) const { return folder + QLatin1Char('/') + f.name; }
        QString nameTarget(const SetFile& f) const
        {
            return QLatin1String(kFileSetFolder) + QLatin1Char('/') + set + QLatin1Char('/') + f.name;
        }

        bool writeVersion(const QString& version, QString* error) const
        {
            for (const SetFile& f : files) {
                // A failure names the file as the user knows it, not its place in the sets folder.
                if (const int code = writeNewFileSynced(versionPath(version) + QLatin1Char('/') + f.name, f.bytes))
                    return fail(error, namePath(f), code);
                crashPoint("fileset.file");
            }
            syncFolder(versionPath(version));
            return true;
        }

        // Switches the set's link to a version in one rename.
        bool switchTo(const QString& version, QString* error) const
        {
            if (!placeLink(version, setLink(), QStringLiteral(".switch"), folder, error))
                return false;
            syncFolder(sets);
            crashPoint("fileset.switched");
            return true;
        }

        // Regular files under the names of a set that has no version yet become its first version, so
        // that the names can become links without a reader ever finding old and new files side by side.
        bool adoptFilesFound(QString* version, QString* error) const
        {
            bool any = false;
            for (const SetFile& f : files)
                any = any || (entryAt(namePath(f)) != Entry::None && linkTarget(namePath(f)) != nameTarget(f));
            if (!any)
                return true;
            if (!makeVersion(sets, set, version, error))
                return false;
            for (const SetFile& f : files) {
                const QString from = namePath(f);
                if (entryAt(from) != Entry::None
                    && !takeIntoVersion(from, versionPath(*version) + QLatin1Char('/') + f.name, error)) {
                    removeVersion(versionPath(*version));
                    version->clear();
                    return false;
                }
            }
            syncFolder(versionPath(*version));
            crashPoint("fileset.adopted");
            if (!switchTo(*version, error)) {
                removeVersion(versionPath(*version));
                version->clear();
                return false;
            }
            return true;
        }

        bool placeNames(QString* error) const
        {
            for (const SetFile& f : files) {
                if (entryAt(namePath(f)) == Entry::Link && linkTarget(namePath(f)) == nameTarget(f))
                    continue;
                if (!placeLink(nameTarget(f), namePath(f), QLatin1String(kFileSetLinkSuffix), namePath(f), error))
                    return false;
                crashPoint("fileset.name");
            }
            syncFolder(folder);
            return true;
        }
    };

    bool validName(const QString& name, bool set)
    {
        return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
            && name != QLatin1String("..") && !(set && name.contains(QLatin1Char('.')));
    }

} // namespace

bool replaceFileSet(const QString& folder, const QString& set, const std::vector<SetFile>& files, QString* error)
{
    if (!validName(set, true))
        return fail(error, set, EINVAL);
    for (const SetFile& f : files) {
        if (!validName(f.name, false))
            return fail(error, f.name, EINVAL);
    }
    if (!makeFolder(folder, error))
        return false;
    removeFileSetLeftovers(folder);
    const Replacement r { folder, folder + QLatin1Char('/') + QLatin1String(kFileSetFolder), set, files };
    // A folder under a name would refuse its link only after the new version was written: refused first.
    for (const SetFile& f : files) {
        if (entryAt(r.namePath(f)) == Entry::Folder)
            return fail(error, r.namePath(f), EISDIR);
    }
    if (!makeFolder(r.sets, error))
        return false;

    QString version;
    if (!makeVersion(r.sets, set, &version, error))
        return false;
    QString previous = entryAt(r.setLink()) == Entry::Link ? linkTarget(r.setLink()) : QString();
    const bool switched = r.writeVersion(version, error) && (!previous.isEmpty() || r.adoptFilesFound(&previous, error))
        && r.placeNames(error) && r.switchTo(version, error);
    if (!switched) {
        removeVersion(r.versionPath(version));
        removeFileSetLeftovers(folder);
        return false;
    }
    if (!previous.isEmpty() && previous != version)
        removeVersion(r.versionPath(previous));
    return true;
}

void removeFileSetLeftovers(const QString& folder)
{
    const QString sets = folder + QLatin1Char('/') + QLatin1String(kFileSetFolder);
    const QString setsPrefix = QLatin1String(kFileSetFolder) + QLatin1Char('/');
    const QString linkSuffix = QLatin1String(kFileSetLinkSuffix);

    // The names: links being placed, and links of sets whose version is gone, go; the sets the others
    // lead to stay.
    QSet<QString> namedSets;
    for (const QString& name : entriesOf(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (entryAt(path) != Entry::Link)
            continue;
        const QString target = linkTarget(path);
        if (name.endsWith(linkSuffix) && target.startsWith(setsPrefix)) {
            ::unlink(native(path).constData());
        } else if (target.startsWith(setsPrefix)) {
            if (leadsSomewhere(path))
                namedSets.insert(target.section(QLatin1Char('/'), 1, 1));
            else
                ::unlink(native(path).constData());
        }
    }
    if (entryAt(sets) != Entry::Folder)
        return;

    // The sets folder is ours alone: a set's link that some name leads to, and the version it leads to,
    // stay; everything else is left over.
    QSet<QString> liveVersions;
    const QStringList entries = entriesOf(sets);
    for (const QString& name : entries) {
        const QString path = sets + QLatin1Char('/') + name;
        if (!name.contains(QLatin1Char('.')) && namedSets.contains(name) && entryAt(path) == Entry::Link) {
            const QString version = linkTarget(path);
            if (version.startsWith(name + QLatin1Char('.')) && !version.contains(QLatin1Char('/'))
                && entryAt(sets + QLatin1Char('/') + version) == Entry::Folder)
                liveVersions.insert(version);
        }
    }
    for (const QString& name : entries) {
        const QString path = sets + QLatin1Char('/') + name;
        switch (entryAt(path)) {
        case Entry::Folder:
            if (!liveVersions.contains(name))
                removeVersion(path);
            break;
        case Entry::Link:
            if (!namedSets.contains(name) || !liveVersions.contains(linkTarget(path)))
                ::unlink(native(path).constData());
            break;
        case Entry::File:
        case Entry::Other:
            ::unlink(native(path).constData());
            break;
        case Entry::None:
            break;
        }
    }
}

} // namespace taskdb
