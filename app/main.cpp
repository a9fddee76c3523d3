// The process frame: application object, program state, single instance, the composed
// program, the message loop and the orderly end.

#include "app/orvek_application.h"
#include "app/program.h"
#include "core/common_vars.h"
#include "platform/single_instance.h"

#include <cstdio>
#include <memory>

using namespace orvek;

int main(int argc, char** argv)
{
    OrvekApplication app(argc, argv);
    CommonInit();

    // Its lock and socket live in TempDir, which CommonDone may remove: it goes first.
    auto guard = std::make_unique<SingleInstanceGuard>(ProgramName, TempDir);
    int refusedExit = 0;
    if (!HoldSingleInstance(*guard, nullptr, refusedExit)) {
        guard.reset();
        CommonDone();
        return refusedExit;
    }

    // No application display name: Qt would append it to every window title, and the
    // titles carry the program's name already.
    app.setApplicationName(ProgramName);
    int result = 0;
    {
        TOrvekProgram::Options options;
        options.Arguments = app.arguments();
        options.Instance = guard.get();
        TOrvekProgram program(options);
        program.Show();
        std::printf("%s: main window created\n", qUtf8Printable(ProgramTitle));
        std::fflush(stdout);
        result = app.exec();
    }
    guard.reset();
    CommonDone();
    return result;
}
