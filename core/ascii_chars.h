#pragma once

#include <QChar>

namespace orvek {

// '0' to '9' only: QChar::isDigit also takes the digits of other scripts.
inline bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// 'A' to 'Z' and 'a' to 'z' only: names of quantities and elements are ASCII.
inline bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace orvek
