#pragma once
// What the offscreen platform cannot do (a drag between two widgets: its drag ends as
// it starts) is tested on a virtual X display, in a second run of the same test.

#include <QString>

namespace orvek::test {

// Runs the test TestName ("Suite.Name") of this program again, in a process of its own
// on a virtual X display of 1280 x 1024 (xvfb-run) with the xcb platform. Empty when it
// passed there; else what it printed, or, starting with "skip: ", why no virtual display
// can be made on this machine.
QString RunOnVirtualDisplay(const QString& testName);

} // namespace orvek::test
