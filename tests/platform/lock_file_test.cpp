/*
 * Checks TakeLockFile against lock files left in different states at one path. Each case removes
 * the file and remakes it with chosen contents, age or holder, then asks for the lock. If a lock
 * comes back, the test also checks that this process is recorded as holder and that a second take
 * fails. If none comes back, the file must still exist. A short process that is started and waited
 * for supplies a process id that no longer runs.
 */
#include "platform/lock_file.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace orvek;

namespace {

// Writes Data, then reopens the file to set its modification time AgeSeconds back: 60 makes the
// lock look old and 0 makes it brand new. A failed ASSERT here ends only this helper, though the
// failure is still recorded.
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

} // namespace

// A lock whose holder cannot be read (left empty or cut short) and that no live process
// holds is taken over; a lock a live process holds, or one being made this moment, is
// not.
TEST(LockFile, StaleLocksAreTakenOverLiveOnesNever)
{
    const QString folder = test::TestRoot() + "/locks";
    QDir().mkpath(folder);
    const QString path = folder + "/x.lock";
    qint64 deadPid = 0;
    {
        QProcess ended;
        ended.start("true");
        ASSERT_TRUE(ended.waitForStarted());
        // Read before waitForFinished, since processId() gives 0 once the process has ended.
        deadPid = ended.processId();
        ASSERT_TRUE(ended.waitForFinished());
    }
    int osLock = -1; // an open file holding the operating system's lock on the lock file
    std::unique_ptr<QLockFile> holder;
    const struct {
        const char* name;
        std::function<void()> make;
        bool taken;
    } cases[] = {
        { "empty, left by a crash", [&] { WriteAgedFile(path, {}, 60); }, true },
        { "cut short", [&] { WriteAgedFile(path, "12", 60); }, true },
        { "no holder in it", [&] { WriteAgedFile(path, "abc\nOrvek\nhost\n", 60); }, true },
        { "holder no longer runs", [&] { WriteAgedFile(path, QByteArray::number(deadPid) + "\nOrvek\n\n", 60); },
            true },
        { "empty, made this moment", [&] { WriteAgedFile(path, {}, 0); }, false },
        { "empty, held by a live process",
            [&] {
                WriteAgedFile(path, {}, 60);
                // The flock, taken on a separate descriptor, is what makes this case's file held
                // by a live process.
                osLock = ::open(QFile::encodeName(path).constData(), O_RDONLY);
                ASSERT_EQ(::flock(osLock, LOCK_EX | LOCK_NB), 0);
            },
            false },
        { "held by a running holder",
            [&] {
                holder = std::make_unique<QLockFile>(path);
                ASSERT_TRUE(holder->tryLock(0));
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.make();
        std::unique_ptr<QLockFile> lock = TakeLockFile(path);
        EXPECT_EQ(lock != nullptr, c.taken);
        if (lock) {
            // Held now, with this process as its holder.
            qint64 pid = 0;
            QString host, application;
            EXPECT_TRUE(lock->getLockInfo(&pid, &host, &application));
            EXPECT_EQ(pid, qint64(getpid()));
            EXPECT_EQ(TakeLockFile(path), nullptr);
        } else
            EXPECT_TRUE(QFile::exists(path));
        // Released before the next case remakes the file, so no lock or holder carries over into
        // it.
        if (osLock >= 0)
            ::close(osLock);
        osLock = -1;
        holder.reset();
    }
}
