#include "core/clock.h"

namespace orvek {

namespace {
std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Now()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

QDate Today()
{
    if (Clock())
        return Clock()().date();
    thread_local TLocalDay day;
    return day.At(QDateTime::currentMSecsSinceEpoch());
}

void SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

QDate TLocalDay::At(qint64 msecsSinceEpoch)
{
    if (day_.isValid() && msecsSinceEpoch >= from_ && msecsSinceEpoch < until_)
        return day_;
    ++conversions_;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    day_ = local.date();
    // The day lasts until the next local midnight (23 or 25 hours on a day the clocks
    // change); it is known from the moment worked out, not from its own midnight, so a
    // clock set back before that moment is worked out again.
    from_ = msecsSinceEpoch;
    until_ = day_.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    return day_;
}

} // namespace orvek
