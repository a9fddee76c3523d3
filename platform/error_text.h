#pragma once

#include <QString>

namespace orvek {

// Routines that report why they failed take an optional text for the reason: Error may
// be null when the caller does not want it.
inline void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace orvek
