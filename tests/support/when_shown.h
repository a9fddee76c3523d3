#pragma once
// Drives a modal dialog from a test: the action runs on the dialog of type T as soon as
// it is the active modal window. A dialog that does not come fails the test that waited
// for it: when the wait's deadline passes (another modal window then in front is
// closed, so that the test goes on to its end) or when the test ends first.

#include "tests/support/dialog_polls.h"

#include <QApplication>
#include <QWidget>
#include <functional>

namespace orvek::test {

template <typename T> void WhenShown(std::function<void(T&)> action, int deadlineMs = kDialogPollDeadlineMs)
{
    StartDialogPoll(
        T::staticMetaObject.className(),
        [action] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            action(*dialog);
            return true;
        },
        [] {
            QWidget* other = QApplication::activeModalWidget();
            if (!other)
                return QString();
            const QString name = QString::fromLatin1(other->metaObject()->className());
            other->close();
            return name;
        },
        deadlineMs);
}

} // namespace orvek::test
