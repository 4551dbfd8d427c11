#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <sys/types.h>

namespace taskdb {

// Files that a crash must never leave half-written, and files that must never be trusted to be small or
// ordinary.

// Why readSmallRegularFile refused a file.
enum class ReadFault { None, NotRegular, TooLarge, Failed };

// Reads a regular file of at most maxBytes. Anything else (a pipe, a device, a folder, a larger file) is
// refused with a reason without waiting on it or reading it whole.
bool readSmallRegularFile(
    const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error = nullptr, ReadFault* fault = nullptr);

// The system's text of an error number ("No space left on device").
QString systemErrorText(int code);

// Our own temporary file beside a file that is replaced whole.
QString replacementFilePath(const QString& path);

// Replaces path with bytes: written in full to replacementFilePath(path), flushed to the disk, then
// renamed into place, so that a crash leaves the old file or the new one, never a mix. A replacement file
// left behind by an earlier crash is removed first. On failure the old file is kept and nothing else is
// left behind.
// The new file keeps the old one's permission bits (the umask does not narrow them); it belongs to the user
// who runs the program, and the old file's other hard links keep the old content. When path is a symbolic
// link to a file, that file is replaced and the link stays; a link that leads nowhere is replaced by an
// ordinary file.
bool replaceFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// What a replaceFileWhole of path killed before its rename leaves: removed when there.
void removeReplacementLeftover(const QString& path);

// Puts an ordinary file holding bytes at path in one rename, whatever entry was there (a symbolic link is
// replaced, not followed), with the same safety as replaceFileWhole; the file takes the permissions that the
// umask leaves of 0666. Returns 0, or the error number.
int placeFileWhole(const QString& path, const QByteArray& bytes);
// What a placeFileWhole of path killed before its rename leaves: removed when there (as a name).
void removePlacementLeftover(const QString& path);

// Writes a new file (none may be at path, and a symbolic link there is not followed) in full and flushes it to
// the disk, checking every write, the flush and the close, so that a full disk is reported ("No space left on
// device", systemErrorText) instead of leaving a short file. The file gets exactly the permission bits
// exactMode, or those that the umask leaves of 0666 when it is below 0. Returns 0, or the error number; on
// failure nothing is left at path.
int writeNewFileSynced(const QString& path, const QByteArray& bytes, int exactMode = -1);

// Flushes a folder's entries (a rename into it) to the disk.
void syncFolder(const QString& folder);

// An flock on a folder itself (on its own descriptor, so no file appears in it), held while the object lives:
// two processes never hold it at once. With a wait, the constructor waits up to that long for another process
// to let go, else it gives up at once; busy() then says that another holds it. Where the file system has no
// such locks (some network folders), the lock counts as held and the work goes on without one.
//
// Within one process the lock is taken once: a lock on a folder that the process holds already (by any path to
// it, a symbolic link included) counts as held at once, without waiting: the process holds the flock, so no
// other process does, and waiting there would wait on itself for ever. The program does all its folder work
// on its window's thread.
class FolderLock {
public:
    FolderLock(const QString& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the folder cannot be opened (it is missing) or another process holds the lock.
    bool held() const { return m_state == State::Held; }
    // Another process held the lock for the whole wait.
    bool busy() const { return m_state == State::Busy; }

private:
    enum class State { NotOpened, Busy, Held };
    State m_state = State::NotOpened;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Test hook: called with the name of each point where a crash must leave the stored state whole, so that a
// test can end the process exactly there. No hook is set in the program.
using CrashPointHook = void (*)(const char* point);
void setCrashPointHook(CrashPointHook hook);
void crashPoint(const char* point);

} // namespace taskdb
