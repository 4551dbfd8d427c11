#pragma once

// A small file system that fills up: a tmpfs of a few pages mounted over a temporary folder. The mount is
// made in a mount namespace of the test's own (unshared from the machine's, its changes kept private), so it
// is seen by nobody else and goes away with the test process. Mounting needs root (CI runs as root); where it
// cannot be made, tests skip.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    static constexpr qint64 kPage = 4096;

    explicit SmallDisk(qint64 pages = 64)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray size = "size=" + QByteArray::number(pages * kPage);
        // Only this thread leaves the machine's namespace; nothing it mounts propagates back.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        m_mounted = ::mount("kelvaro-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        size.constData())
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Remounts the disk read-only, as the system does with a failing disk, or writable again.
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("kelvaro-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags, nullptr) == 0;
    }
    QString path() const { return m_dir.path(); }

    // Fills the disk with a file of its own until only the given number of pages is free.
    bool fillLeaving(qint64 freePages)
    {
        const QByteArray name = QFile::encodeName(m_dir.path() + QStringLiteral("/.filler"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(kPage, 'f');
        qint64 written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, page.constData(), size_t(page.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        const bool ok = ::ftruncate(fd, std::max<qint64>(0, written / kPage - freePages) * kPage) == 0;
        ::close(fd);
        return ok;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Skips the test where no small disk can be mounted.
#define KELVARO_NEED_SMALL_DISK(disk)                                                                                  \
    if (!(disk).mounted())                                                                                             \
    GTEST_SKIP() << "cannot mount a small file system here (needs root)"
