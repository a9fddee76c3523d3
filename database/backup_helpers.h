#pragma once
// Small helpers the backup and the restore share.

#include "core/hourglass.h"
#include "platform/error_text.h"

#include <QCursor>
#include <QGuiApplication>
#include <QString>

namespace orvek::backup {

using orvek::SetError;

} // namespace orvek::backup
