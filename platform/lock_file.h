#pragma once
// Lock files held while a process runs (a single instance, a restore, a temporary
// folder in use). A lock is stale only when no live process holds it: its holder no
// longer runs, however old the lock is, or no holder can be read from it (a crash or a
// power cut between making the file and writing it leaves it empty) and no process
// holds the operating system's lock on it. A stale lock is taken over: removed and made
// anew, whoever made it and whatever its permissions, wherever this user may remove it.
// So is a link or an empty folder standing where the lock file belongs, since no
// process can hold a lock through either.

#include <QString>
#include <memory>

class QLockFile;

namespace orvek {

// Why a lock file was not taken.
struct LockRefusal {
    enum class Kind {
        None,
        Held, // a live process holds it (Pid when the file names it, else 0)
        Stale, // its holder no longer runs, but this user may not remove it (Owner's file)
        InTheWay, // a folder that is not empty, or another kind of file, has its name
        CannotMake, // the folder cannot take a new file (missing, not writable, read-only)
    };
    Kind kind = Kind::None;
    qint64 pid = 0;
    QString owner; // the user the stale file belongs to, by name where the system knows it
};

// The lock file Path, locked, or null with the reason in Refusal. The lock is held until
// the object is destroyed.
std::unique_ptr<QLockFile> TakeLockFile(const QString& path, LockRefusal* refusal = nullptr);

} // namespace orvek
