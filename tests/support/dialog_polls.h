#pragma once
// The polls behind WhenShown (when_shown.h), without widgets, so that the test main of
// every suite can end them with each test.

#include <QString>
#include <QStringList>
#include <functional>

namespace orvek::test {

// How long a poll waits for its dialog, from the call that starts it: a guard against a
// dialog that never comes, far beyond what a loaded machine takes to open one.
inline constexpr int kDialogPollDeadlineMs = 60000;

// Calls TryAction at once and then every 10 ms until it returns true. When DeadlineMs
// pass first, the poll ends, fails the running test naming ClassName and calls
// CloseOther, which closes the modal window in front, if any, and returns its class
// name.
void StartDialogPoll(
    const char* className, std::function<bool()> tryAction, std::function<QString()> closeOther, int deadlineMs);

// Ends the polls still waiting; the class names of their dialogs.
QStringList EndDialogPolls();

} // namespace orvek::test
