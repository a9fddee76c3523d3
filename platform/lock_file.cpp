#include "platform/lock_file.h"

#include <QFile>
#include <QLockFile>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvek {

namespace {

// A lock file younger than this (or as much older, by a clock set differently) may be
// one that its maker has made and not yet locked and written: it is left alone even
// when it holds no holder yet.
constexpr time_t kFreshSeconds = 2;

// Removes the lock file Path when it holds no readable holder, is not being made this
// moment, and no process holds the operating system's lock on it (QLockFile takes one
// for as long as it holds the file). The file is removed while this process holds that
// lock itself, and only when the name still names the file examined, so that of two
// starts finding the same stale file only one removes it, and never a new lock made
// in its place.
bool RemoveUnreadableLock(const QString& path, QLockFile& lock)
{
    qint64 pid = 0;
    QString host, application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false; // a holder QLockFile itself judges
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {
    }, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && std::llabs(::time(nullptr) - opened.st_mtime) >= kFreshSeconds
        && !lock.getLockInfo(&pid, &host, &application) && ::lstat(name.constData(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

std::unique_ptr<QLockFile> TakeLockFile(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Age alone never makes a lock stale: only a holder that no longer runs does.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError && RemoveUnreadableLock(path, *lock) && lock->tryLock(0))
        return lock;
    return nullptr;
}

} // namespace orvek
