/*
 * Delivers every event through Qt's dispatch, turning any exception that escapes it into an error
 * message box so the event loop keeps running.
 */
#include "app/orvek_application.h"

#include "engine/error_text.h"
#include "platform/dialogs.h"

namespace orvek {

OrvekApplication::OrvekApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool OrvekApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        MessageDlg(CaughtErrorText(), TMsgDlgType::mtError, mbOK);
    }
    // Reached only after an exception was caught: the event is reported as not handled.
    return false;
}

} // namespace orvek
