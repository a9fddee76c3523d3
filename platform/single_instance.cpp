#include "platform/single_instance.h"

#include "platform/lock_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvek {

namespace {
constexpr char kActivate[] = "activate\n";
// A notice longer than this is no notice of ours: its connection closes unread.
constexpr qsizetype kLongestNotice = 64;

// The address of the socket file Path; False when the path does not fit an address.
bool SocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof(address));
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}
} // namespace

// One later start's connection: read as its data comes, closed with the reader.
class SingleInstanceGuard::NoticeReader : public QSocketNotifier {
public:
    NoticeReader(int fd, QObject* parent)
        : QSocketNotifier(fd, QSocketNotifier::Read, parent)
    {
    }
    ~NoticeReader() override
    {
        // Watched no more before the connection closes.
        setEnabled(false);
        ::close(int(socket()));
    }
    QByteArray received;
};

SingleInstanceGuard::SingleInstanceGuard(const QString& programId, const QString& folder, QObject* parent)
    : QObject(parent)
    , programId_(programId)
    , folder_(folder)
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (listenFd_ < 0)
        return;
    // The connections still open close with their readers; the socket file goes.
    delete listener_;
    ::close(listenFd_);
    QFile::remove(ServerName());
}

QString SingleInstanceGuard::LockFilePath() const
{
    return QDir(folder_).filePath(QString("%1-%2.lock").arg(programId_).arg(getuid()));
}

// A full path keeps the socket in the per-user folder instead of the shared /tmp.
QString SingleInstanceGuard::ServerName() const
{
    return QDir(folder_).filePath(QString("%1-%2.sock").arg(programId_).arg(getuid()));
}

bool SingleInstanceGuard::TryAcquire(LockRefusal* refusal)
{
    QDir().mkpath(folder_);
    lock_ = TakeLockFile(LockFilePath(), refusal);
    if (!lock_)
        return false;
    Listen();
    return true;
}

void SingleInstanceGuard::Listen()
{
    // The lock is ours, so any socket file is a leftover of a crashed instance. A socket
    // that cannot be made leaves this instance without notices, not without its start.
    sockaddr_un address;
    if (!SocketAddress(ServerName(), address))
        return;
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Only the user reaches the socket (its folder is the user's own as well).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return;
    }
    listenFd_ = fd;
    listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, &SingleInstanceGuard::OnNewConnection);
}

void SingleInstanceGuard::OnNewConnection()
{
    for (;;) {
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            // None waiting (or a connection that failed on its way in).
            return;
        }
        auto* reader = new NoticeReader(client, this);
        connect(reader, &QSocketNotifier::activated, this, [this, reader] { ReadNotice(reader); });
    }
}

void SingleInstanceGuard::ReadNotice(NoticeReader* reader)
{
    char buffer[kLongestNotice];
    for (;;) {
        const ssize_t n = ::recv(int(reader->socket()), buffer, sizeof(buffer), 0);
        if (n > 0) {
            reader->received.append(buffer, n);
            if (reader->received.contains("activate")) {
                Q_EMIT ActivationRequested();
                break;
            }
            if (reader->received.size() > kLongestNotice)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The later start closed its connection, or it failed.
        break;
    }
    reader->setEnabled(false);
    reader->deleteLater();
}

bool SingleInstanceGuard::NotifyRunningInstance(int timeoutMs)
{
    sockaddr_un address;
    if (!SocketAddress(ServerName(), address))
        return false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Without blocking: a first instance that does not take the connection (its
        // queue full) is tried again like one that is not listening yet.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            // The notice fits the empty send buffer of a new connection whole.
            const ssize_t sent = ::send(fd, kActivate, sizeof(kActivate) - 1, MSG_NOSIGNAL);
            ::close(fd);
            return sent == ssize_t(sizeof(kActivate) - 1);
        }
        ::close(fd);
        if (waited.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(100);
    }
}

} // namespace orvek
