#include "platform/lock_file.h"
#include "tests/support/file_permissions.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvek;

namespace {

void WriteAgedFile(const QString& path, const QByteArray& data, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

// The user "nobody" of the system, whose files the tests make as root.
constexpr uid_t kOtherUser = 65534;

} // namespace

// A lock whose holder no longer runs or cannot be read (left empty or cut short) and
// that no live process holds is taken over, whatever its permissions and owner, and so
// is a link or an empty folder in its place; a lock a live process holds, or one being
// made this moment, is not. What cannot be taken over is told apart: held, another
// user's where this one may not remove it, something else in its place, a folder that
// takes no file.
TEST(LockFile, StaleLocksAreTakenOverLiveOnesNever)
{
    const QString folder = test::TestRoot() + "/locks";
    const QString path = folder + "/x.lock";
    const QByteArray name = QFile::encodeName(path);
    const qint64 deadPid = test::EndedProcessId();
    const QByteArray deadHolder = QByteArray::number(deadPid) + "\nOrvek\n\n";
    const bool chown = test::CanChangeOwners();
    int osLock = -1; // an open file holding the operating system's lock on the lock file
    std::unique_ptr<QLockFile> holder;
    using Kind = LockRefusal::Kind;
    const struct {
        const char* name;
        std::function<void()> make;
        Kind refusal; // None: taken over
        bool needsOwners = false;
    } cases[] = {
        { "empty, left by a crash", [&] { WriteAgedFile(path, {}, 60); }, Kind::None },
        { "cut short", [&] { WriteAgedFile(path, "12", 60); }, Kind::None },
        { "no holder in it", [&] { WriteAgedFile(path, "abc\nOrvek\nhost\n", 60); }, Kind::None },
        { "holder no longer runs", [&] { WriteAgedFile(path, deadHolder, 60); }, Kind::None },
        { "read-only, holder no longer runs",
            [&] {
                WriteAgedFile(path, deadHolder, 60);
                ::chmod(name.constData(), 0444);
            },
            Kind::None },
        { "another user's, holder no longer runs",
            [&] {
                WriteAgedFile(path, deadHolder, 60);
                ASSERT_EQ(::chown(name.constData(), kOtherUser, kOtherUser), 0);
            },
            Kind::None, true },
        { "a link in its place", [&] { QFile::link(folder + "/elsewhere", path); }, Kind::None },
        { "an empty folder in its place", [&] { QDir().mkpath(path); }, Kind::None },
        { "a folder with a file in its place",
            [&] {
                QDir().mkpath(path);
                WriteAgedFile(path + "/kept", "kept", 60);
            },
            Kind::InTheWay },
        { "another user's where only owners remove files",
            [&] {
                WriteAgedFile(path, deadHolder, 60);
                ASSERT_EQ(::chown(name.constData(), kOtherUser, kOtherUser), 0);
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
                ::chmod(QFile::encodeName(folder).constData(), 01777);
            },
            Kind::Stale, true },
        { "a folder that takes no file", [&] { ::chmod(QFile::encodeName(folder).constData(), 0555); },
            Kind::CannotMake },
        { "empty, made this moment", [&] { WriteAgedFile(path, {}, 0); }, Kind::Held },
        { "empty, held by a live process",
            [&] {
                WriteAgedFile(path, {}, 60);
                osLock = ::open(name.constData(), O_RDONLY);
                ASSERT_EQ(::flock(osLock, LOCK_EX | LOCK_NB), 0);
            },
            Kind::Held },
        { "held by a running holder",
            [&] {
                holder = std::make_unique<QLockFile>(path);
                ASSERT_TRUE(holder->tryLock(0));
            },
            Kind::Held },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOwners && !chown)
            continue;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        c.make();
        LockRefusal refusal;
        std::unique_ptr<QLockFile> lock;
        {
            test::PermissionsApply asAnyUser;
            lock = TakeLockFile(path, &refusal);
        }
        EXPECT_EQ(lock != nullptr, c.refusal == Kind::None);
        EXPECT_EQ(refusal.kind, c.refusal);
        if (lock) {
            // Held now, with this process as its holder.
            qint64 pid = 0;
            QString host, application;
            EXPECT_TRUE(lock->getLockInfo(&pid, &host, &application));
            EXPECT_EQ(pid, qint64(getpid()));
            LockRefusal again;
            EXPECT_EQ(TakeLockFile(path, &again), nullptr);
            EXPECT_EQ(again.kind, Kind::Held);
            EXPECT_EQ(again.pid, qint64(getpid()));
        } else if (c.refusal != Kind::CannotMake) {
            EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        }
        if (c.refusal == Kind::InTheWay) {
            EXPECT_TRUE(QFile::exists(path + "/kept"));
        }
        if (c.refusal == Kind::Stale) {
            const passwd* other = ::getpwuid(kOtherUser);
            EXPECT_EQ(refusal.owner, other ? QString::fromLocal8Bit(other->pw_name) : QString::number(kOtherUser));
        }
        if (osLock >= 0)
            ::close(osLock);
        osLock = -1;
        holder.reset();
        lock.reset();
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    EXPECT_FALSE(QFile::exists(folder + "/elsewhere")) << "a link's target was made or touched";
}
