#include "taskdb/WorkFolder.h"

#include "taskdb/Database.h"
#include "taskdb/Messages.h"
#include "taskdb/SafeFile.h"
#include "taskdb/SettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taskdb {

namespace {
    const QStringList& defaultFolders()
    {
        static const QStringList folders { QStringLiteral("Home"), QStringLiteral("Export"), QStringLiteral("Import") };
        return folders;
    }
} // namespace

QString databasePlace(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Main/Home");
    case 1:
        return QStringLiteral("Export");
    default:
        return QStringLiteral("Import");
    }
}

QString workFolder()
{
    // The generic location plus our own name, so that the folder does not depend on an organisation name.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kelvaro"));
}

bool ensureWorkFolder(QString* error)
{
    const QString folder = workFolder();
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create the work folder %1").arg(folder);
    return false;
}

QString aliasFilePath() { return QDir(workFolder()).filePath(QStringLiteral("databases.txt")); }

QString AliasPath(const QString& alias)
{
    // A few short lines; anything else in its place (a pipe, a huge file) counts as no locations file.
    constexpr qint64 maxAliasFileSize = 64 * 1024;
    QByteArray bytes;
    if (!readSmallRegularFile(aliasFilePath(), maxAliasFileSize, &bytes))
        return {};
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed().compare(alias, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = line.mid(eq + 1).trimmed();
        if (path.isEmpty())
            return {};
        return QDir::cleanPath(QDir(workFolder()).absoluteFilePath(path));
    }
    return {};
}

bool prepareDatabaseLocations(QString* error)
{
    if (QFileInfo::exists(aliasFilePath()))
        return true;
    if (!ensureWorkFolder(error))
        return false;
    const QDir work(workFolder());
    QStringList folders;
    for (const QString& name : defaultFolders()) {
        folders << work.filePath(name);
        if (!QDir().mkpath(folders.back())) {
            if (error)
                *error = QStringLiteral("Cannot create the database folder %1").arg(folders.back());
            return false;
        }
    }
    // Two first starts at once take turns, so that neither clears away as a leftover the database that the
    // other is building, nor the locations file it is writing. The turn is a lock on the Home folder, which
    // nothing else locks.
    const FolderLock turn(folders.front(), kFirstStartWait);
    if (turn.busy()) {
        if (error)
            *error = QStringLiteral("Another copy of Kelvaro is preparing the work folder %1").arg(workFolder());
        return false;
    }
    if (QFileInfo::exists(aliasFilePath()))
        return true;
    for (const QString& folder : folders) {
        // Each database appears whole or not at all, so one that exists is complete.
        if (!QFileInfo::exists(Database::filePathIn(folder)) && !Database::createIn(folder, error))
            return false;
        if (!Database::removeCreationLeftovers(folder, error))
            return false;
        crashPoint("locations.database");
    }
    // Written last and whole, so that a start that fails half-way tries again next time.
    QByteArray text;
    for (int i = 0; i < databaseAliases().size(); ++i)
        text += (databaseAliases()[i] + QLatin1Char('=') + folders[i] + QLatin1Char('\n')).toUtf8();
    return replaceFileWhole(aliasFilePath(), text, error);
}

QString DBLocationErrorText(const QString& place, const QString& alias)
{
    return place + QLatin1Char(' ') + messageText(Msg::DbLocationNotFound) + QLatin1Char(' ') + alias;
}

QStringList missingDatabaseLocations()
{
    QStringList messages;
    for (int i = 0; i < databaseAliases().size(); ++i) {
        const QString path = AliasPath(databaseAliases()[i]);
        if (path.isEmpty() || !QFileInfo(path).isDir())
            messages << DBLocationErrorText(databasePlace(i), databaseAliases()[i]);
    }
    return messages;
}

namespace {

    bool failWith(QString* reason, const QString& fileName, const QString& text)
    {
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), text);
        return false;
    }

    // The open file is the one the name leads to, not one removed meanwhile.
    bool isNamed(int fd, const QByteArray& name)
    {
        struct stat held { };
        struct stat named { };
        return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino;
    }

    // Waits for another copy's check on the file to end. A file system without locks lets the check go on.
    void lockFile(int fd)
    {
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
    }

    // The probe of a write check: a file the check creates new at the probe's name, following no link, and holds
    // locked until it has removed it. Whatever stood at the name before is removed as a name, never followed nor
    // written: a leftover of a check that was killed, or a link or hard link a planner put there, whose file
    // stays as it was. Two copies started at once take turns: one that finds the other's probe waits for its
    // lock, and finds it gone once the other's check has ended. Where no lock can be had (a file system without
    // locks) the check goes on without one.
    class Probe {
    public:
        explicit Probe(const QString& fileName)
        {
            const QByteArray name = QFile::encodeName(fileName);
            // Another copy's probe comes and goes; a name that keeps changing is someone else's business.
            for (int attempt = 0; attempt < 100; ++attempt) {
                const int fd
                    = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
                if (fd >= 0) {
                    crashPoint("probe.created");
                    lockFile(fd);
                    // Another start took it for a leftover and removed it before the lock: make another.
                    if (isNamed(fd, name)) {
                        m_fd = fd;
                        return;
                    }
                    ::close(fd);
                    continue;
                }
                if (errno != EEXIST) {
                    m_error = errno;
                    return;
                }
                if (!clearName(name))
                    return;
            }
            m_error = EBUSY;
        }
        ~Probe()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;

        int fd() const { return m_fd; }
        // Why the probe could not be created (an error number).
        int error() const { return m_error; }

    private:
        // Clears the name of what stands there: another copy's probe once its check has ended, anything else at
        // once. False (with the error) when the entry cannot go, a folder for one.
        bool clearName(const QByteArray& name)
        {
            struct stat info { };
            if (::lstat(name.constData(), &info) != 0)
                return true;
            if (S_ISDIR(info.st_mode)) {
                m_error = EISDIR;
                return false;
            }
            // Only an ordinary file may be another copy's probe; no other entry is ever opened.
            const int fd = S_ISREG(info.st_mode)
                ? ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                : -1;
            if (fd >= 0)
                lockFile(fd);
            // A probe that is still named once its lock is had belongs to no running check. It goes before its
            // lock does, so that a check that has just created it finds it gone once it has the lock.
            const bool removed = (fd >= 0 && !isNamed(fd, name)) || ::unlink(name.constData()) == 0 || errno == ENOENT;
            const int code = errno;
            if (fd >= 0)
                ::close(fd);
            if (!removed)
                m_error = code;
            return removed;
        }

        int m_fd = -1;
        int m_error = 0;
    };

    bool writeProbeLine(int fd, const QString& fileName, const QString& line, QString* reason)
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failWith(reason, fileName, systemErrorText(n < 0 ? errno : EIO));
            done += n;
        }
        return true;
    }

} // namespace

bool ReadTextLine(const QString& fileName, QString* line, QString* reason)
{
    // Read by its name, as a later start finds it, but never through a link.
    const int fd
        = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failWith(reason, fileName, systemErrorText(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failWith(reason, fileName, file.errorString());
    }
    QByteArray bytes = file.readLine();
    if (file.error() != QFileDevice::NoError)
        return failWith(reason, fileName, file.errorString());
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    *line = QString::fromUtf8(bytes);
    return true;
}

bool CheckFileWR(const QString& fileName, QString* reason)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString line = QStringLiteral("Temp file for W/R check: ") + locale.toString(now.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    const Probe probe(fileName);
    if (probe.fd() < 0)
        return failWith(reason, fileName, systemErrorText(probe.error()));
    bool ok = writeProbeLine(probe.fd(), fileName, line, reason);
    crashPoint("probe.written");
    QString back;
    ok = ok && ReadTextLine(fileName, &back, reason);
    if (ok && back != line)
        ok = failWith(reason, fileName, QStringLiteral("the line read back differs from the line written"));
    // The probe goes whatever failed, so that a failed check leaves nothing behind; it goes as a name.
    const bool removed = ::unlink(QFile::encodeName(fileName).constData()) == 0;
    if (ok && !removed)
        ok = failWith(reason, fileName, systemErrorText(errno));
    return ok;
}

bool CheckProgramFolderWR(const QString& folder, QString* warning)
{
    QString reason;
    if (CheckFileWR(QDir(folder).filePath(QStringLiteral("z-temp-pr.bat")), &reason))
        return true;
    if (warning)
        *warning = QStringLiteral("Kelvaro:   ") + folderCheckText() + QStringLiteral("\r\r") + reason;
    return false;
}

void removeStartLeftovers()
{
    // The settings file may be a link the user made, whose file is replaced beside it; the paste log is always
    // replaced as a name.
    removeReplacementLeftover(settingsFilePath(workFolder()));
    removePlacementLeftover(pasteLogPath());
}

std::unique_ptr<FolderLock> holdWorkFolder()
{
    return std::make_unique<FolderLock>(workFolder(), std::chrono::milliseconds(0));
}

QString impBoxFolder() { return QDir(workFolder()).filePath(QStringLiteral("impbox")); }

bool ensureImpBoxFolder(QString* error)
{
    const QString folder = impBoxFolder();
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(workFolder());
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return true;
    const int code = errno == EEXIST ? ENOTDIR : errno;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), systemErrorText(code));
    return false;
}

QString pasteLogPath() { return QDir(impBoxFolder()).filePath(QStringLiteral("PasteBoxesLog.txt")); }

} // namespace taskdb
