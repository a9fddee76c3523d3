#pragma once
// The hourglass for the length of a step, restored on every way out (a throw included).
// Without a GUI application (a console tool running the same logic) it does nothing.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace orvek {

class THourglass {
public:
    THourglass()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~THourglass()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

} // namespace orvek
