/*
 * Implements folder tests and folder creation on Qt file info. It also turns a lock refusal into
 * message text from the string table.
 */
#include "core/files.h"

#include "core/string_table.h"
#include "platform/lock_file.h"

#include <QDir>
#include <QFileInfo>

namespace orvek {

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

quint8 DriveTypeOfLetter(const QString& path)
{
    QFileInfo info(path);
    // Every path that is empty, relative, missing, not a folder or read-only gives 0.
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir() || !info.isWritable())
        return 0;
    return DRIVE_FIXED;
}

bool ForceDirectories(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

QString LockRefusalText(const QString& path, const LockRefusal& refusal)
{
    switch (refusal.kind) {
    case LockRefusal::Kind::Stale:
        return GetString(25903, { path, refusal.owner });
    case LockRefusal::Kind::InTheWay:
        return GetString(25904, { path });
    case LockRefusal::Kind::CannotMake:
        return GetString(25905, { path });
    // No refusal and a lock held by a live process both give empty text.
    case LockRefusal::Kind::None:
    case LockRefusal::Kind::Held:
        break;
    }
    return {};
}

} // namespace orvek
