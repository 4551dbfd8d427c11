#include "taskdb/WorkFolder.h"

#include "taskdb/BoxImport.h"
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
#include <QTextStream>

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
    for (const QString& name : defaultFolders()) {
        const QString folder = work.filePath(name);
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("Cannot create the database folder %1").arg(folder);
            return false;
        }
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
        text += (databaseAliases()[i] + QLatin1Char('=') + work.filePath(defaultFolders()[i]) + QLatin1Char('\n'))
                    .toUtf8();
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
    bool failWith(QString* reason, const QFile& file, const QString& text)
    {
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), text);
        return false;
    }
} // namespace

bool WriteTextLine(const QString& fileName, const QString& line, QString* reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return failWith(reason, file, file.errorString());
    const QByteArray bytes = line.toUtf8() + '\n';
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString writeError = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return failWith(reason, file, written ? file.errorString() : writeError);
    return true;
}

bool ReadTextLine(const QString& fileName, QString* line, QString* reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return failWith(reason, file, file.errorString());
    QByteArray bytes = file.readLine();
    if (file.error() != QFileDevice::NoError)
        return failWith(reason, file, file.errorString());
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    *line = QString::fromUtf8(bytes);
    return true;
}

namespace {

    // Two copies started at once share the probe's name: each holds an flock on the probe from before it writes
    // it until it has removed it, so that neither rewrites or removes the other's probe before the read-back.
    // A copy that gets the lock on a probe the other has just removed opens the new one. Where no lock can be
    // had (a folder that cannot be written, a file system without locks) the check goes on without one and
    // its steps say what fails.
    class ProbeLock {
    public:
        explicit ProbeLock(const QString& fileName)
        {
            const QByteArray name = QFile::encodeName(fileName);
            // Another copy's probe comes and goes; a name that keeps changing is someone else's business.
            for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
                const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
                if (fd < 0)
                    return;
                int rc;
                do
                    rc = ::flock(fd, LOCK_EX);
                while (rc != 0 && errno == EINTR);
                if (rc != 0 || isNamed(fd, name))
                    m_fd = fd;
                else
                    ::close(fd);
            }
        }
        ~ProbeLock()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        ProbeLock(const ProbeLock&) = delete;
        ProbeLock& operator=(const ProbeLock&) = delete;

    private:
        // The open file is the one the name leads to, not one removed meanwhile.
        static bool isNamed(int fd, const QByteArray& name)
        {
            struct stat held { };
            struct stat named { };
            return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino;
        }

        int m_fd = -1;
    };

} // namespace

bool CheckFileWR(const QString& fileName, QString* reason)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString line = QStringLiteral("Temp file for W/R check: ") + locale.toString(now.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    QString back;
    QFile probe(fileName);
    const ProbeLock lock(fileName);
    bool ok = WriteTextLine(fileName, line, reason);
    crashPoint("probe.written");
    ok = ok && ReadTextLine(fileName, &back, reason);
    if (ok && back != line)
        ok = failWith(reason, probe, QStringLiteral("the line read back differs from the line written"));
    // The probe goes whatever failed, so that a failed check leaves nothing behind.
    const bool removed = probe.remove();
    if (ok && !removed)
        ok = failWith(reason, probe, probe.errorString());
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
    removeReplacementLeftover(settingsFilePath(workFolder()));
    removeReplacementLeftover(pasteLogPath());
}

std::unique_ptr<FolderLock> holdWorkFolder()
{
    return std::make_unique<FolderLock>(workFolder(), std::chrono::milliseconds(0));
}

} // namespace taskdb
