#pragma once
// Texts and text lists as GoogleTest prints them in failure messages: readable, not as
// bytes. In the global namespace, where GoogleTest looks for them next to Qt's types.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(" | ").toStdString() << ']';
}
