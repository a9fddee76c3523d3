#pragma once
// The program's one source of the current date and time. Tests set a fixed moment.

#include <QDateTime>
#include <functional>

namespace orvek {

QDateTime Now();
// The local calendar day of now.
QDate Today();

// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

// The local calendar day of a moment (milliseconds since the epoch), worked out with the
// time zone's rules only when the moment lies outside the day worked out last: the
// rules cost a look at the zone file each time, and the day changes once a day. A
// moment before the last one worked out (the clock was set back) is worked out again.
class TLocalDay {
public:
    QDate At(qint64 msecsSinceEpoch);
    // How often the day was worked out with the zone's rules.
    int Conversions() const { return conversions_; }

private:
    QDate day_;
    qint64 from_ = 0, until_ = 0; // the moments of the day's [start, end) as worked out
    int conversions_ = 0;
};

} // namespace orvek
