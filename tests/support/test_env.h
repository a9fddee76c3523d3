#pragma once
// The environment every test program prepares before its application object exists:
// a temporary home, configuration, runtime and temporary folder, and a program folder
// laid out like the build's.

#include <QString>

namespace orvek::test {

// The per-process folder that holds everything below.
QString TestRoot();
// The program folder (ORVEK_APPDIR), with a trailing "/".
QString TestProgramFolder();
// The build's folder of the program and its data folders.
QString BuildBinFolder();
// Why the primary screen cannot stand for the one the program is made for (1280 x 1024
// or larger), in one line, for a test that lays windows out on it to skip with; empty
// when it can. Only a platform the environment names has another screen.
QString WhyNotTheProgramsScreen();
// Removes the settings file, so the next read starts as on a first start.
void ClearSettingsStore();
// Removes Folder with everything in it, as a test that starts from a new process finds
// it, when it lies below TestRoot (a folder elsewhere is left alone). Tests that write
// into shared folders of the program call it first, so that they pass whatever test ran
// before them in the same process.
void RemoveTestFolder(const QString& folder);

} // namespace orvek::test
