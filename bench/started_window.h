#pragma once
// The main window as the program starts it, offscreen and driven by hand: created (the
// structure upgrade runs), first activation with the log-in answered by the prompt in
// force, and one tick of the timer that shows the first record. The timers stay
// stopped; Now is the window's clock, advanced past the load delay.

#include "core/services.h"
#include "mainwindow/ui/main_window.h"

#include <QTimer>
#include <memory>

namespace bench {

inline std::unique_ptr<orvek::TfOrvek1> StartMainWindow(quint32& now)
{
    using namespace orvek;
    auto window = std::make_unique<TfOrvek1>(nullptr, [&now] { return now; });
    window->ActiveWindowProbe = [] { return true; };
    SetMainWindowService(window.get());
    window->FirstActivationTimer->stop();
    window->FormActivate();
    window->Timer1->stop();
    now += 1000;
    window->Timer1Timer();
    window->Timer1->stop();
    return window;
}

} // namespace bench
