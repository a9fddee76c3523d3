#pragma once
// The composed program: every service, provider, factory, viewer and window that the
// running program has, made and connected in the order the program starts them, and
// taken down in the reverse order. `main` makes one and runs the message loop; the
// program tests make one too, so that they drive the program exactly as it ships.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace orvek {

class DialogHandler;
class SingleInstanceGuard;
class TfOrvek1;
class TfOrvekDB;
class WidgetDialogHandler;

class TOrvekProgram {
public:
    struct Options {
        // The answers to the program's message boxes and standard dialogs: the real
        // dialogs when null, a script in tests.
        DialogHandler* Dialogs = nullptr;
        // The splash window shows until the main window's first activation.
        bool ShowSplash = true;
        // Imports a newer text source shipped beside the string table.
        bool ImportStrings = true;
        // The program's command line: `--database LOCATION` names the records database
        // of this run.
        QStringList Arguments;
        // The single instance this process holds: a later start's notice brings the main
        // window to the front. Null when no other start can reach this one.
        SingleInstanceGuard* Instance = nullptr;
    };

    explicit TOrvekProgram(const Options& options);
    ~TOrvekProgram();
    TOrvekProgram(const TOrvekProgram&) = delete;
    TOrvekProgram& operator=(const TOrvekProgram&) = delete;

    TfOrvek1& MainWindow() const { return *mainWindow_; }
    // The template window, made now when it is still to be made.
    TfOrvekDB& TemplateWindow();

    // Shows the main window; its first activation logs the user in.
    void Show();

private:
    // Keeps Object alive until the program ends; objects end in the reverse order.
    template <typename T> T* Keep(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        cleanups_.push_back([owned = std::shared_ptr<T>(std::move(object))]() mutable { owned.reset(); });
        return raw;
    }
    // Runs Undo when the program ends, in the reverse order of installation.
    void OnEnd(std::function<void()> undo) { cleanups_.push_back(std::move(undo)); }
    template <typename Set, typename U> void Install(Set set, U* value)
    {
        set(value);
        OnEnd([set] { set(nullptr); });
    }
    template <typename T, typename U> void InstallGlobal(T*& slot, U* value)
    {
        slot = value;
        OnEnd([&slot] { slot = nullptr; });
    }
    // Filter sees every event of the application until the program ends.
    void InstallApplicationFilter(QObject* filter);

    void MakeServices(const Options& options);
    void MakeWindows();
    // The windows the log-in does not need, in their order: the next one, and all that
    // are still to be made.
    void MakeNextWindow();
    void MakeOtherWindows();

    std::vector<std::function<void()>> cleanups_;
    std::deque<std::function<void()>> otherWindows_;
    TfOrvek1* mainWindow_ = nullptr;
    TfOrvekDB* templateWindow_ = nullptr;
    SingleInstanceGuard* instance_ = nullptr;
};

// The single instance of the program, taken before the program is composed: True when
// this start runs. A later start that reached the running one (which comes to the
// front) ends without a word and with ExitCode 0. A start that can neither take the lock
// nor reach a running program says why and what to do, in the program's language, in a
// message box (through Dialogs; the program's own dialogs when null), on the standard
// error and in the error log, and ends with ExitCode 1.
bool HoldSingleInstance(SingleInstanceGuard& guard, DialogHandler* dialogs, int& exitCode);

} // namespace orvek
