#pragma once

// Ends a child process at a chosen point of a storage operation, to check what a crash leaves on disk.
// Two kinds of points: the program's own named crash points (taskdb::crashPoint), and every write or sync
// that SQLite makes to a database or journal file, counted by a thin file-system layer put in front of
// SQLite's default one. The layer counts nothing until a test asks for it.

#include "taskdb/SafeFile.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace crashtest {

// Writes and syncs to go before the process is killed; 0 counts without killing, -1 does not count.
inline long killAfterFileOps = -1;
inline long fileOps = 0;

inline void fileOp()
{
    if (killAfterFileOps < 0)
        return;
    ++fileOps;
    if (killAfterFileOps > 0 && fileOps >= killAfterFileOps)
        raise(SIGKILL);
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_vfs* realVfs = nullptr;

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

inline int shimClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
inline int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
inline int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    fileOp();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
inline int shimTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
inline int shimSync(sqlite3_file* f, int flags)
{
    fileOp();
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int shimFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
inline int shimLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int shimUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int shimReserved(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
inline int shimControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
inline int shimSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int shimDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Version 1 methods only: SQLite then keeps to rollback journals and plain reads, which is what the program
// uses (no WAL, no memory mapping).
inline const sqlite3_io_methods shimMethods
    = { 1, shimClose, shimRead, shimWrite, shimTruncate, shimSync, shimFileSize, shimLock, shimUnlock, shimReserved,
          shimControl, shimSector, shimDevice, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };

inline int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    std::memset(shim->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods ? &shimMethods : nullptr;
    return rc;
}

// Puts the counting layer in front of SQLite's default file system, once per process.
inline void installShim()
{
    static sqlite3_vfs shim;
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    shim = *realVfs;
    shim.iVersion = std::min(realVfs->iVersion, 2);
    shim.szOsFile = int(sizeof(ShimFile)) + realVfs->szOsFile;
    shim.zName = "kelvaro-crash";
    shim.pNext = nullptr;
    shim.xOpen = shimOpen;
    sqlite3_vfs_register(&shim, 1);
}

// The named crash point to die at, and at which of its passes.
inline const char* killAtPoint = nullptr;
inline int killAtPass = 1;
inline void killAtNamedPoint(const char* point)
{
    if (killAtPoint && std::strcmp(point, killAtPoint) == 0 && --killAtPass == 0)
        raise(SIGKILL);
}

// The named point where a fault is put in the way (a folder under a name, a disk made read-only), and at which
// of its passes.
inline const char* actAtPoint = nullptr;
inline int actAtPass = 1;
inline std::function<void()> actionAtPoint;
inline void actAtNamedPoint(const char* point)
{
    if (actAtPoint && std::strcmp(point, actAtPoint) == 0 && --actAtPass == 0)
        actionAtPoint();
}

// The named point where a child stops until its parent lets it go on, and the pipes of that stop.
inline const char* stopAtPoint = nullptr;
inline int stopAtPass = 1;
inline int stoppedPipe = -1, goOnPipe = -1;
inline void stopAtNamedPoint(const char* point)
{
    if (!stopAtPoint || std::strcmp(point, stopAtPoint) != 0 || --stopAtPass != 0)
        return;
    char c = 's';
    [[maybe_unused]] const ssize_t put = ::write(stoppedPipe, &c, 1);
    [[maybe_unused]] const ssize_t got = ::read(goOnPipe, &c, 1);
}

// Runs work in a child process that stops at the named point; while it waits there, whileStopped runs here,
// then the child goes on. Returns whether the child reached the point and its work returned true.
inline bool runInChildStoppedAt(
    const char* point, int pass, const std::function<bool()>& work, const std::function<void()>& whileStopped)
{
    int stopped[2], goOn[2];
    if (pipe(stopped) != 0 || pipe(goOn) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(stopped[0]);
        ::close(goOn[1]);
        stoppedPipe = stopped[1];
        goOnPipe = goOn[0];
        stopAtPoint = point;
        stopAtPass = pass;
        taskdb::setCrashPointHook(stopAtNamedPoint);
        const bool ok = work();
        _exit(ok && stopAtPass <= 0 ? 0 : 1);
    }
    ::close(stopped[1]);
    ::close(goOn[0]);
    char c = 0;
    // The child closes its end when it ends without stopping: the read then returns at once.
    const bool reached = ::read(stopped[0], &c, 1) == 1;
    if (reached)
        whileStopped();
    ::close(goOn[1]);
    ::close(stopped[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(reached) << "the child never reached " << point << " " << pass;
    return reached && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two copies of the program at work at once: the first runs in a child that stops at the named point; while it
// waits there the second runs in another child, given time to run to its end as it would if it did not wait
// for its turn; then the first goes on. Returns whether both reached their end with true.
inline bool runTwoAtOnce(
    const char* point, int pass, const std::function<bool()>& first, const std::function<bool()>& second)
{
    // The second is ready before the first starts, so that it holds none of the first one's pipes.
    int startSecond[2];
    if (pipe(startSecond) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t secondPid = fork();
    if (secondPid == 0) {
        char go = 0;
        _exit(::read(startSecond[0], &go, 1) == 1 && second() ? 0 : 1);
    }
    ::close(startSecond[0]);
    int secondStatus = 0;
    bool secondEnded = false;
    const bool firstPassed = runInChildStoppedAt(point, pass, first, [&] {
        EXPECT_EQ(::write(startSecond[1], "s", 1), 1);
        for (int i = 0; i < 50 && !secondEnded; ++i) {
            secondEnded = waitpid(secondPid, &secondStatus, WNOHANG) == secondPid;
            if (!secondEnded)
                usleep(10000);
        }
    });
    ::close(startSecond[1]);
    if (!secondEnded) {
        EXPECT_EQ(waitpid(secondPid, &secondStatus, 0), secondPid);
    }
    const bool secondPassed = WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0;
    EXPECT_TRUE(firstPassed) << "the first copy failed";
    EXPECT_TRUE(secondPassed) << "the second copy failed";
    return firstPassed && secondPassed;
}

// Runs work in a child process and tells whether the child was killed (true) or finished (false).
inline bool runInChild(const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
}

// Runs work in a child process that an alarm ends after the given seconds, so that work that would wait for
// ever fails the test rather than hanging the suite. Returns whether the work returned true in time.
inline bool runInChildWithin(unsigned seconds, const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the work was still waiting after " << seconds << " s";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs work in a child process as an ordinary user, since root may read and write anything: a file's or a
// folder's rights then count. Returns whether the work returned true.
inline bool runAsOrdinaryUser(const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace crashtest
