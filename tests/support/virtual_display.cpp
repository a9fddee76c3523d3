/*
 * Reruns one test of this same program in a child process under xvfb-run with the xcb platform.
 * The test passes only if that child exits normally with code 0 and prints Google Test's summary
 * for exactly one passed test.
 */
#include "tests/support/virtual_display.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace orvek::test {

QString RunOnVirtualDisplay(const QString& testName)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // Both tools are needed, and if either is missing the result starts with "skip:" and nothing
    // is run.
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
        return QStringLiteral("skip: no xvfb-run and xauth for a virtual display (scripts/install-deps installs them)");
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that a run that hangs ends with its display and test.
    run.setChildProcessModifier([] { ::setsid(); });
    // setsid makes the child lead a new session, so one kill of the negative process ID reaches
    // xvfb-run, its display server and the test together.
    run.start(xvfbRun,
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + testName });
    // A guard against a run that hangs, below the test's own limit.
    if (!run.waitForFinished(240000)) {
        ::kill(-pid_t(run.processId()), SIGKILL);
        // The wait after the kill reaps the group and lets readAll return what was printed before
        // the hang.
        run.waitForFinished();
        return QStringLiteral("the run on the virtual display did not end:\n") + QString::fromLocal8Bit(run.readAll());
    }
    const QString output = QString::fromLocal8Bit(run.readAll());
    // A filter that matches no test, or more than one, misses the summary line and fails even with
    // exit code 0.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0
        || !output.contains(QLatin1String("[  PASSED  ] 1 test.")))
        return QStringLiteral("on the virtual display (exit %1):\n").arg(run.exitCode()) + output;
    return QString();
}

} // namespace orvek::test
