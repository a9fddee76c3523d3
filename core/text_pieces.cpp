/*
 * Builds small text pieces: repeated line ends, the "~@#" lock suffix and its removal, a counter
 * step that stores and returns the new value, and the part of a text before its first line break.
 */
#include "core/text_pieces.h"

namespace orvek {

QString LineBreaks(int count)
{
    return count > 0 ? LineEnd.repeated(count) : QString();
}

QString LockSuffix(quint8 lock)
{
    return lock == 0 ? QString() : QStringLiteral("~@#") + QString::number(lock);
}

quint8 StripLockSuffix(QString& text)
{
    const qsizetype n = text.size();
    // The marker must sit just before the last character, which is read as the lock. Example:
    // "Name~@#3" returns 3 and leaves "Name".
    if (n < 4 || text.mid(n - 4, 3) != QLatin1String("~@#"))
        return 0;
    const QChar digit = text.at(n - 1);
    text.chop(4);
    return digit.isDigit() ? quint8(digit.digitValue()) : 0;
}

int NextCounterValue(int& counter)
{
    return ++counter;
}

QString FirstLineOf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return text.left(i);
    return text;
}

} // namespace orvek
