#include "tests/support/dialog_polls.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvek::test {

namespace {

class DialogPoll;
// The polls waiting; each is owned here until it ends.
QList<DialogPoll*>& Waiting()
{
    static QList<DialogPoll*> polls;
    return polls;
}

class DialogPoll : public QObject {
public:
    DialogPoll(
        const char* className, std::function<bool()> tryAction, std::function<QString()> closeOther, int deadlineMs)
        : className_(QString::fromLatin1(className))
        , tryAction_(std::move(tryAction))
        , closeOther_(std::move(closeOther))
        , deadlineMs_(deadlineMs)
        , deadline_(deadlineMs)
    {
        Waiting().append(this);
        QTimer::singleShot(0, this, &DialogPoll::Tick);
    }
    QString ClassName() const { return className_; }
    // Stops the poll (its next tick goes with it); it is freed at once, or by the event
    // loop when it ends from its own tick.
    void End(bool fromTick)
    {
        Waiting().removeOne(this);
        if (fromTick)
            deleteLater();
        else
            delete this;
    }

private:
    void Tick()
    {
        // Each tick schedules the next one only when it is done: the action may open modal
        // windows of its own, and no tick of this poll runs inside them.
        if (tryAction_()) {
            End(true);
            return;
        }
        if (deadline_.hasExpired()) {
            End(true);
            const QString other = closeOther_();
            ADD_FAILURE() << "no " << className_.toStdString() << " became the active modal window within "
                          << deadlineMs_ / 1000 << " s"
                          << (other.isEmpty() ? std::string() : "; " + other.toStdString() + " stood in front, closed");
            return;
        }
        QTimer::singleShot(10, this, &DialogPoll::Tick);
    }

    QString className_;
    std::function<bool()> tryAction_;
    std::function<QString()> closeOther_;
    int deadlineMs_;
    QDeadlineTimer deadline_;
};

} // namespace

void StartDialogPoll(
    const char* className, std::function<bool()> tryAction, std::function<QString()> closeOther, int deadlineMs)
{
    new DialogPoll(className, std::move(tryAction), std::move(closeOther), deadlineMs);
}

QStringList EndDialogPolls()
{
    QStringList names;
    for (DialogPoll* poll : QList<DialogPoll*>(Waiting())) {
        names << poll->ClassName();
        poll->End(false);
    }
    return names;
}

} // namespace orvek::test
