#include "platform/lock_file.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvek {

namespace {

// A lock file younger than this (or as much older, by a clock set differently) may be
// one that its maker has made and not yet locked and written: it is left alone even
// when it holds no holder yet.
constexpr time_t kFreshSeconds = 2;

enum class Holder { Runs, Ended, Unknown };

// Whether the holder that Lock's file names still runs; Unknown when it names none. A
// holder on another machine cannot be looked for and is taken to run.
Holder HolderOf(QLockFile& lock, qint64& pid)
{
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        pid = 0;
        return Holder::Unknown;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return Holder::Runs;
    // Another user's process that runs answers "not permitted".
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH ? Holder::Runs : Holder::Ended;
}

QString UserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

LockRefusal::Kind NotRemovable(LockRefusal& refusal, uid_t owner)
{
    refusal.owner = UserName(owner);
    return LockRefusal::Kind::Stale;
}

// Removes what stands at Path where Lock could not make its file, when no live
// process can hold it: a link or an empty folder (no lock is held through either), or
// a lock file whose holder no longer runs, or that names no holder, is not being made
// this moment and on which no process holds the operating system's lock (QLockFile
// takes one for as long as it holds the file). The file is removed while this process
// holds that lock itself, and only when the name still names the file examined, so that
// of two starts finding the same stale file only one removes it, and never a new lock
// made in its place. None when it was removed (or is gone), else why it stays.
LockRefusal::Kind RemoveLeftLock(const QString& path, QLockFile& lock, LockRefusal& refusal)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat found { };
    if (::lstat(name.constData(), &found) != 0)
        return errno == ENOENT ? LockRefusal::Kind::None : LockRefusal::Kind::CannotMake;
    if (S_ISLNK(found.st_mode))
        return ::unlink(name.constData()) == 0 ? LockRefusal::Kind::None : NotRemovable(refusal, found.st_uid);
    if (S_ISDIR(found.st_mode))
        return ::rmdir(name.constData()) == 0 ? LockRefusal::Kind::None : LockRefusal::Kind::InTheWay;
    if (!S_ISREG(found.st_mode))
        return LockRefusal::Kind::InTheWay;
    const Holder holder = HolderOf(lock, refusal.pid);
    if (holder == Holder::Runs)
        return LockRefusal::Kind::Held;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? LockRefusal::Kind::None : NotRemovable(refusal, found.st_uid);
    LockRefusal::Kind result = LockRefusal::Kind::Held;
    struct stat opened {
    }, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && (holder == Holder::Ended
            || (std::llabs(::time(nullptr) - opened.st_mtime) >= kFreshSeconds
                && HolderOf(lock, refusal.pid) == Holder::Unknown))
        && ::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        result = ::unlink(name.constData()) == 0 ? LockRefusal::Kind::None : NotRemovable(refusal, opened.st_uid);
    ::close(fd);
    return result;
}

} // namespace

std::unique_ptr<QLockFile> TakeLockFile(const QString& path, LockRefusal* refusal)
{
    LockRefusal why;
    auto lock = std::make_unique<QLockFile>(path);
    // Age alone never makes a lock stale: only a holder that no longer runs does.
    lock->setStaleLockTime(0);
    bool taken = lock->tryLock(0);
    if (!taken && lock->error() == QLockFile::LockFailedError) {
        why.kind = RemoveLeftLock(path, *lock, why);
        taken = why.kind == LockRefusal::Kind::None && lock->tryLock(0);
        // Made anew by another process the moment it was removed.
        if (!taken && why.kind == LockRefusal::Kind::None)
            why.kind
                = lock->error() == QLockFile::LockFailedError ? LockRefusal::Kind::Held : LockRefusal::Kind::CannotMake;
    } else if (!taken)
        why.kind = LockRefusal::Kind::CannotMake;
    if (refusal)
        *refusal = taken ? LockRefusal() : why;
    return taken ? std::move(lock) : nullptr;
}

} // namespace orvek
