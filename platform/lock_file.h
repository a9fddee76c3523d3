#pragma once
// Lock files held while a process runs (a single instance, a restore, a temporary
// folder in use). A lock is stale only when no live process holds it: its holder no
// longer runs, however old the lock is, or no holder can be read from it (a crash or a
// power cut between making the file and writing it leaves it empty) and no process
// holds the operating system's lock on it. A stale lock is taken over.

#include <QString>
#include <memory>

class QLockFile;

namespace orvek {

// The lock file Path, locked, or null when a live process holds it (or it cannot be
// made). The lock is held until the object is destroyed.
std::unique_ptr<QLockFile> TakeLockFile(const QString& path);

} // namespace orvek
