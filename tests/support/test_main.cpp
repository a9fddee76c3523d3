/*
 * Entry point of the test programs. Before the Qt application exists it makes a private temporary
 * root and points the platform, locale, home, configuration, runtime and temporary variables at
 * folders below it, then builds a program folder from the build's data. This order matters because
 * Qt reads QT_QPA_PLATFORM when the application object is constructed. main then sets the C
 * locale, registers a listener that resets the dialog script before each test and fails any test
 * still waiting for a dialog, runs the tests and removes the root.
 */
#include "tests/support/dialog_polls.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifdef ORVEK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reads this hook at start-up, and here it turns leak detection off for the
// whole test program.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace orvek::test {

namespace {

// Empty until PrepareEnvironment runs, and it stays empty if mkdtemp fails. RemoveTestFolder
// checks for that case.
QString g_root;

void SetEnv(const char* name, const QString& value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

// Mode 0700 matters most for XDG_RUNTIME_DIR, which Qt expects to be private to the user.
QString MakeFolder(const QString& path)
{
    QDir().mkpath(path);
    ::chmod(path.toLocal8Bit().constData(), 0700);
    return path;
}

void LayOutProgramFolder(const QString& app)
{
    const QString bin = BuildBinFolder();
    // The data folders are symbolic links to the build's folders, so tests read them without a
    // copy.
    for (const char* dir : { "EmptyDatabase", "help", "Validation", "DemoExamples", "Pictures" })
        QFile::link(bin + "/" + dir, app + dir);
    // The string table is copied, since tests may change it.
    QDir strings(bin + "/Strings");
    QDir().mkpath(app + "Strings");
    // Only the plain files at the top of Strings are copied, and subfolders are skipped.
    for (const QString& name : strings.entryList(QDir::Files))
        QFile::copy(strings.filePath(name), app + "Strings/" + name);
}

#ifdef ORVEK_TEST_WIDGETS
// The offscreen platform's configuration of one screen of the program's size.
QString WriteProgramScreen()
{
    const QString path = g_root + "/offscreen-screen.json";
    QFile config(path);
    // If the file cannot be opened, the path is still returned.
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({ "screens": [ { "name": "Screen", "x": 0, "y": 0, "width": 1280, "height": 1024,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    return path;
}
#endif

void PrepareEnvironment()
{
    // mkdtemp replaces the XXXXXX in place, which is why the pattern lives in a mutable
    // std::string.
    std::string pattern = (QDir::tempPath() + "/orvek-test-XXXXXX").toStdString();
    g_root = QString::fromLocal8Bit(::mkdtemp(pattern.data()));
    // The offscreen platform, asked for or not, gets the screen the program is made for:
    // 1280 x 1024 at 96 dots per inch (its own default is 800 x 600). Another platform
    // named by the environment keeps its own screen.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
#ifdef ORVEK_TEST_WIDGETS
    // Only the first ';'-separated entry counts. An unset variable becomes
    // "offscreen:configfile=<root>/offscreen-screen.json", and "offscreen" gains the same file.
    // "offscreen:configfile=x.json" and "xcb" stay as they are, and any entries after the first
    // are dropped.
    const QString first = platform.section(QLatin1Char(';'), 0, 0);
    if (platform.isEmpty()
        || (first.section(QLatin1Char(':'), 0, 0) == QLatin1String("offscreen")
            && !first.contains(QLatin1String("configfile="))))
        SetEnv("QT_QPA_PLATFORM",
            (platform.isEmpty() ? QStringLiteral("offscreen") : first) + ":configfile=" + WriteProgramScreen());
#else
    if (platform.isEmpty())
        SetEnv("QT_QPA_PLATFORM", "offscreen");
#endif
    // This works together with QLocale::setDefault in main, so number and date formatting does not
    // follow the machine's locale.
    SetEnv("LC_ALL", "C.UTF-8");
    SetEnv("HOME", MakeFolder(g_root + "/home"));
    SetEnv("XDG_CONFIG_HOME", MakeFolder(g_root + "/config"));
    SetEnv("XDG_RUNTIME_DIR", MakeFolder(g_root + "/runtime"));
    SetEnv("TMPDIR", MakeFolder(g_root + "/tmp"));
    // The trailing "/" lets callers append a name directly, as LayOutProgramFolder does.
    const QString app = MakeFolder(g_root + "/app") + "/";
    SetEnv("ORVEK_APPDIR", app);
    LayOutProgramFolder(app);
}

class ResetDialogScript : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // Every test starts with an empty script that is installed as the dialog handler again,
        // even if the previous test replaced the handler.
        DialogScript::Instance().Reset();
        SetDialogHandler(&DialogScript::Instance());
    }
    // A dialog a test waited for that never came fails that test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // These are the names of the dialogs whose polls were still open when the test ended.
        const QStringList waiting = EndDialogPolls();
        if (!waiting.isEmpty())
            ADD_FAILURE() << "the test ended while waiting for " << waiting.join(", ").toStdString();
    }
};

} // namespace

QString TestRoot()
{
    return g_root;
}
QString TestProgramFolder()
{
    // This is the same path that PrepareEnvironment creates, so it is only meaningful after that
    // call.
    return g_root + "/app/";
}
QString BuildBinFolder()
{
    // ORVEK_BIN_DIR is fixed when the program is compiled.
    return QStringLiteral(ORVEK_BIN_DIR);
}

QString WhyNotTheProgramsScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, QSize() reports -1 x -1, so the check fails and the message says so. An
    // offscreen default of 800 x 600 fails the same way.
    const QSize size = screen ? screen->size() : QSize();
    if (size.width() >= 1280 && size.height() >= 1024)
        return QString();
    return QStringLiteral("the screen of QT_QPA_PLATFORM=%1 is %2 x %3, smaller than the program's 1280 x 1024")
        .arg(qEnvironmentVariable("QT_QPA_PLATFORM"))
        .arg(size.width())
        .arg(size.height());
}

void ClearSettingsStore()
{
    // This is the user-scope INI store for these names. sync writes the cleared store to disk at
    // once rather than later.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
    store.clear();
    store.sync();
}

void RemoveTestFolder(const QString& folder)
{
    // Cleaning both paths and appending "/" to the root stops "<root>2/x" or "<root>/../x" from
    // matching. The root itself never matches, so it is never removed.
    const QString root = QDir::cleanPath(TestRoot()) + QLatin1Char('/');
    const QString path = QDir::cleanPath(folder);
    if (!TestRoot().isEmpty() && path.startsWith(root))
        QDir(path).removeRecursively();
}

} // namespace orvek::test

int main(int argc, char** argv)
{
    orvek::test::PrepareEnvironment();
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new orvek::test::ResetDialogScript);
    // The handler is set before the first test starts, and the listener sets it again at each test
    // start.
    orvek::SetDialogHandler(&orvek::test::DialogScript::Instance());
    int result = RUN_ALL_TESTS();
    QDir(orvek::test::TestRoot()).removeRecursively();
    return result;
}
