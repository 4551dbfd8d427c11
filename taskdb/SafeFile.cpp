#include "taskdb/SafeFile.h"

#include "lang/Texts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace taskdb {

namespace {

    CrashPointHook crashHook = nullptr;

    QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

    // The reasons a user can act on speak the active language; the rarer ones are the system's words.
    QString errnoText(int code)
    {
        using lang::Extra;
        switch (code) {
        case ENOSPC:
            return lang::ExtraText(Extra::SystemNoSpace);
        case EDQUOT:
            return lang::ExtraText(Extra::SystemQuota);
        case EACCES:
        case EPERM:
            return lang::ExtraText(Extra::SystemDenied);
        case EROFS:
            return lang::ExtraText(Extra::SystemReadOnly);
        case EIO:
            return lang::ExtraText(Extra::SystemInputOutput);
        case ENOENT:
            return lang::ExtraText(Extra::SystemNotFound);
        default:
            return QString::fromLocal8Bit(std::strerror(code));
        }
    }

    bool fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }

    // Closes the descriptor when the scope ends, whatever path leaves it.
    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : m_fd(fd)
        {
        }
        ~Descriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int get() const { return m_fd; }
        int release() { return std::exchange(m_fd, -1); }
        // Closes now and reports whether the close (the last chance for a delayed write error) worked.
        bool close()
        {
            const int fd = m_fd;
            m_fd = -1;
            return ::close(fd) == 0;
        }

    private:
        int m_fd;
    };

    bool writeAll(int fd, const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            data += n;
            left -= n;
        }
        return true;
    }

} // namespace

QString systemErrorText(int code) { return errnoText(code); }

bool readSmallRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, ReadFault* fault)
{
    bytes->clear();
    ReadFault unused = ReadFault::None;
    ReadFault& why = fault ? *fault : unused;
    why = ReadFault::Failed;
    // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked on the open file,
    // so it cannot change between the check and the read.
    Descriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return fail(error, errnoText(errno));
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return fail(error, errnoText(errno));
    if (!S_ISREG(info.st_mode)) {
        why = ReadFault::NotRegular;
        return fail(error, QStringLiteral("%1 is not a regular file").arg(path));
    }
    why = ReadFault::TooLarge;
    if (info.st_size > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    why = ReadFault::Failed;
    // The size may change while reading: room for the size found plus one byte to notice growth, grown as
    // needed, and never more than the limit plus one byte.
    QByteArray buffer(qint64(info.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < maxBytes + 1) {
        if (got == buffer.size())
            buffer.resize(std::min<qint64>(maxBytes + 1, buffer.size() * 2));
        const ssize_t n = ::read(fd.get(), buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return fail(error, errnoText(errno));
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        why = ReadFault::TooLarge;
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    }
    buffer.truncate(got);
    *bytes = std::move(buffer);
    why = ReadFault::None;
    return true;
}

QString replacementFilePath(const QString& path) { return path + QStringLiteral(".kelvaro-new"); }

void syncFolder(const QString& folder)
{
    Descriptor fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

namespace {

    // The folders this process holds an flock on: the descriptor that holds it, and how many FolderLocks share it.
    struct HeldFolder {
        dev_t device;
        ino_t inode;
        int fd;
        int holders;
    };

    std::mutex heldFoldersMutex;
    std::vector<HeldFolder> heldFolders;

    HeldFolder* heldFolder(dev_t device, ino_t inode)
    {
        for (HeldFolder& h : heldFolders) {
            if (h.device == device && h.inode == inode)
                return &h;
        }
        return nullptr;
    }

    // Tries the flock until it is had or the wait is over. Returns 0 when had, EWOULDBLOCK when another held it
    // all along, or the error of a file system without such locks.
    int takeFlock(int fd, std::chrono::milliseconds wait)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        auto pause = std::chrono::milliseconds(5);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return errno;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return EWOULDBLOCK;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(100));
        }
    }

} // namespace

FolderLock::FolderLock(const QString& folder, std::chrono::milliseconds wait)
{
    Descriptor fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info { };
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    {
        const std::lock_guard guard(heldFoldersMutex);
        if (HeldFolder* held = heldFolder(m_device, m_inode)) {
            ++held->holders;
            m_state = State::Held;
            return;
        }
    }
    // Any other failure than a held lock is a file system without such locks: the work goes on without one.
    if (takeFlock(fd.get(), wait) == EWOULDBLOCK) {
        m_state = State::Busy;
        return;
    }
    const std::lock_guard guard(heldFoldersMutex);
    heldFolders.push_back({ m_device, m_inode, fd.release(), 1 });
    m_state = State::Held;
}

FolderLock::~FolderLock()
{
    if (m_state != State::Held)
        return;
    const std::lock_guard guard(heldFoldersMutex);
    HeldFolder* held = heldFolder(m_device, m_inode);
    if (!held || --held->holders > 0)
        return;
    ::close(held->fd);
    heldFolders.erase(heldFolders.begin() + (held - heldFolders.data()));
}

namespace {

    // Creates name (none may be there), writes bytes in full, flushes them to the disk and closes it. Every
    // write, the flush and the close are checked: a full disk shows in any of them. With exactMode the file
    // gets mode as it is, else as the umask narrows it. Returns 0 or the error number; on failure nothing is
    // left at name.
    int writeSynced(
        const QByteArray& name, const QByteArray& bytes, mode_t mode, bool exactMode, const char* writtenPoint)
    {
        Descriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd.get() < 0)
            return errno;
        int code = exactMode && ::fchmod(fd.get(), mode) != 0 ? errno : 0;
        if (code == 0 && !writeAll(fd.get(), bytes))
            code = errno;
        crashPoint(writtenPoint);
        if (code == 0 && ::fsync(fd.get()) != 0)
            code = errno;
        if (!fd.close() && code == 0)
            code = errno;
        if (code != 0)
            ::unlink(name.constData());
        return code;
    }

    // The file that replaceFileWhole changes for path: the file a symbolic link leads to, else path itself.
    QString fileBehind(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isSymLink() && info.exists())
            return info.canonicalFilePath();
        return path;
    }

    // Writes bytes whole beside path and renames them over whatever entry path is. Returns 0 or the error
    // number; on failure path is as it was and nothing else is left.
    int replaceEntry(const QString& path, const QByteArray& bytes, mode_t mode, bool exactMode)
    {
        const QByteArray tempName = nativePath(replacementFilePath(path));
        // Left by a save that was killed before its rename; never anyone else's, by its name.
        if (::unlink(tempName.constData()) != 0 && errno != ENOENT)
            return errno;
        int code = writeSynced(tempName, bytes, mode, exactMode, "replace.written");
        if (code == 0) {
            crashPoint("replace.synced");
            if (::rename(tempName.constData(), nativePath(path).constData()) != 0) {
                code = errno;
                ::unlink(tempName.constData());
            }
        }
        if (code == 0)
            syncFolder(QFileInfo(path).absolutePath());
        return code;
    }

} // namespace

int writeNewFileSynced(const QString& path, const QByteArray& bytes, int exactMode)
{
    return writeSynced(
        nativePath(path), bytes, exactMode < 0 ? mode_t(0666) : mode_t(exactMode), exactMode >= 0, "file.written");
}

bool replaceFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString target = fileBehind(path);
    // The new file takes the old one's permissions, so replacing it does not widen or narrow access.
    mode_t mode = 0644;
    bool exactMode = false;
    struct stat old { };
    if (::stat(nativePath(target).constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return fail(error, QStringLiteral("%1 is a folder").arg(path));
        mode = old.st_mode & 07777;
        exactMode = true;
    }
    const int code = replaceEntry(target, bytes, mode, exactMode);
    // The reason names the file the user knows, not our temporary one.
    return code == 0 || fail(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), errnoText(code)));
}

void removeReplacementLeftover(const QString& path)
{
    ::unlink(nativePath(replacementFilePath(fileBehind(path))).constData());
}

int placeFileWhole(const QString& path, const QByteArray& bytes) { return replaceEntry(path, bytes, 0666, false); }

void removePlacementLeftover(const QString& path) { ::unlink(nativePath(replacementFilePath(path)).constData()); }

void setCrashPointHook(CrashPointHook hook) { crashHook = hook; }

void crashPoint(const char* point)
{
    if (crashHook)
        crashHook(point);
}

} // namespace taskdb
