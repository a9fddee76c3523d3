#pragma once
// One running instance per user. The first start holds a lock file and listens on a
// local socket; a later start finds the lock held, tells the first one to come to
// the front and ends. A lock or socket left behind by a crashed instance is taken
// over, never obeyed (platform/lock_file.h says which locks can be).

#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class QSocketNotifier;

namespace orvek {

struct LockRefusal;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // ProgramId names the lock and the socket, Folder (a per-user folder) holds them.
    SingleInstanceGuard(const QString& programId, const QString& folder, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the first instance; it then listens for notices. False
    // with the reason in Refusal when the lock is held or cannot be taken.
    bool TryAcquire(LockRefusal* refusal = nullptr);
    // Sent by a later start: asks the first instance to come to the front. The first
    // instance may be starting this moment, so a socket not yet listening is tried again
    // until TimeoutMs have passed; then the notice is given up and False returned.
    bool NotifyRunningInstance(int timeoutMs = 2000);

    QString LockFilePath() const;
    QString ServerName() const;

Q_SIGNALS:
    // Another start of the program asked this instance to come to the front.
    void ActivationRequested();

private:
    class NoticeReader;
    void Listen();
    void OnNewConnection();
    void ReadNotice(NoticeReader* reader);

    QString programId_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    // The listening socket and its notifier, while this instance is the first.
    int listenFd_ = -1;
    QSocketNotifier* listener_ = nullptr;
};

} // namespace orvek
