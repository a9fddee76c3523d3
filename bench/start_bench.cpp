// The program's start as a user meets it: the program file of this build is launched as
// a process on an X display with a window manager, and its CPU time (user and system,
// every thread) and wall time are read at the moment the window manager lists its
// log-in window. In the same run and in turn, the floor: a bare Qt Widgets program of
// this build that shows one small dialog (bench/floor/bare_dialog.cpp), timed the same
// way to its dialog; and the same dialog linked to every shared library the program
// loads at its start, which tells what the libraries alone cost. Other program files (a
// previous build's, for one) may be timed in the same turns, each to a window titled as
// the log-in is. Each program gets its own program folder,
// laid out from the folder of its program file as the build's is, and its own home; the
// first start of each makes the user's database and settings and is not counted. Minima
// and medians of the rounds are printed with the load average before and after.
//   start_bench [rounds] [--other PROGRAM_FILE]...
// Without a display that has a window manager (DISPLAY unset), the benchmark starts its
// own Xvfb (1280x1024x24) and openbox and ends them at the end.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.size() >= 3 ? (parts[0] + " " + parts[1] + " " + parts[2]).toStdString() : "?";
}

// Starts File with Args and the environment Env; the process id, or -1.
pid_t Spawn(const std::string& file, const std::vector<std::string>& args, const std::vector<std::string>& env,
    bool quiet = true)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void EndProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The CPU time of every thread of a stopped process, in milliseconds.
double ProcessCpuMs(pid_t pid)
{
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double ns = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            ns += file.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// The page faults of a process (every thread, ended ones too).
double ProcessPageFaults(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    // After the command in brackets: the state, ..., minor faults (the 8th), major (the 10th).
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 9 ? fields[7].toDouble() + fields[9].toDouble() : 0;
}

// Waits until the process has stopped (its state "T").
void AwaitStopped(pid_t pid)
{
    for (int i = 0; i < 1000; ++i) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray stat = file.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        if (close > 0 && close + 2 < stat.size() && (stat[close + 2] == 'T' || stat[close + 2] == 't'))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// The X display: the window manager's list of client windows, watched for a window of a
// given process whose title matches.
class Display {
public:
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    bool Connect(const char* name)
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = xcb_connect(name, nullptr);
        if (!connection_ || xcb_connection_has_error(connection_))
            return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        clientList_ = Atom("_NET_CLIENT_LIST");
        pidAtom_ = Atom("_NET_WM_PID");
        nameAtom_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        return true;
    }
    ~Display()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    bool HasWindowManager() { return !Windows(Atom("_NET_SUPPORTING_WM_CHECK")).empty(); }

    // Waits until the window manager lists a window of Pid whose title matches; the
    // moment it saw it (Now()), or a negative number after TimeoutMs or when the
    // process ended.
    double AwaitWindow(pid_t pid, const QRegularExpression& title, double timeoutMs)
    {
        const double end = Now() + timeoutMs;
        while (Now() < end) {
            if (Listed(pid, title))
                return Now();
            pollfd fd { xcb_get_file_descriptor(connection_), POLLIN, 0 };
            poll(&fd, 1, 20);
            // The root's property changes (the list among them) wake the wait; the list
            // itself is read again above.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                std::free(event);
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return -1;
        }
        return -1;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        xcb_atom_t atom = XCB_ATOM_NONE;
        if (reply)
            atom = reply->atom;
        std::free(reply);
        return atom;
    }
    std::vector<xcb_window_t> Windows(xcb_atom_t property)
    {
        std::vector<xcb_window_t> windows;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (reply) {
            const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            windows.assign(data, data + xcb_get_property_value_length(reply) / 4);
            std::free(reply);
        }
        return windows;
    }
    bool Listed(pid_t pid, const QRegularExpression& title)
    {
        for (xcb_window_t window : Windows(clientList_)) {
            xcb_get_property_reply_t* owner = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours = owner && xcb_get_property_value_length(owner) == 4
                && *static_cast<const uint32_t*>(xcb_get_property_value(owner)) == uint32_t(pid);
            std::free(owner);
            if (!ours)
                continue;
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, nameAtom_, utf8_, 0, 1024), nullptr);
            QString text;
            if (name)
                text = QString::fromUtf8(
                    static_cast<const char*>(xcb_get_property_value(name)), xcb_get_property_value_length(name));
            std::free(name);
            if (title.match(text).hasMatch())
                return true;
        }
        return false;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t clientList_ = 0, pidAtom_ = 0, nameAtom_ = 0, utf8_ = 0;
};

// A program timed by the benchmark, with its own home and program folder.
struct Program {
    Program(std::string label, std::string file, QRegularExpression title)
        : label(std::move(label))
        , file(std::move(file))
        , title(std::move(title))
    {
    }
    std::string label;
    std::string file;
    QRegularExpression title;
    std::vector<std::string> env;
    std::vector<double> cpu, wall, faults;
};

// A home for a program in Root, and for the program a program folder laid out from the
// folder of its file: the string table copied (the program may write it), the data
// folders linked.
std::vector<std::string> Environment(const QString& root, const QString& programFile, const std::string& display)
{
    for (const char* folder : { "home", "config", "data", "cache", "runtime", "tmp", "app/Strings" })
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    ::chmod(QFile::encodeName(root + QStringLiteral("/runtime")).constData(), 0700);
    const QString bin = QFileInfo(programFile).absolutePath();
    const QString app = root + QStringLiteral("/app/");
    for (const char* folder : { "EmptyDatabase", "help", "Validation", "DemoExamples", "Pictures" })
        QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), app + QLatin1String(folder));
    QDir strings(bin + QStringLiteral("/Strings"));
    for (const QString& name : strings.entryList(QDir::Files))
        QFile::copy(strings.filePath(name), app + QStringLiteral("Strings/") + name);
    auto path = [&](const char* sub) { return (root + QLatin1Char('/') + QLatin1String(sub)).toStdString(); };
    return { "ORVEK_APPDIR=" + app.toStdString(), "HOME=" + path("home"), "XDG_CONFIG_HOME=" + path("config"),
        "XDG_DATA_HOME=" + path("data"), "XDG_CACHE_HOME=" + path("cache"), "XDG_RUNTIME_DIR=" + path("runtime"),
        "TMPDIR=" + path("tmp"), "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "LANG=C.UTF-8", "PATH=/usr/bin:/bin" };
}

// One start to the listed window: False when the window did not come.
bool TimeStart(Display& display, Program& program, bool counted)
{
    const double start = Now();
    const pid_t pid = Spawn(program.file, {}, program.env);
    if (pid < 0)
        return false;
    const double seen = display.AwaitWindow(pid, program.title, 60000);
    if (seen < 0) {
        EndProcess(pid);
        return false;
    }
    kill(pid, SIGSTOP);
    AwaitStopped(pid);
    const double cpu = ProcessCpuMs(pid);
    const double faults = ProcessPageFaults(pid);
    EndProcess(pid);
    if (counted) {
        program.cpu.push_back(cpu);
        program.faults.push_back(faults);
        program.wall.push_back(seen - start);
    }
    return true;
}

std::pair<double, double> MinMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v.front(), v[v.size() / 2] };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 10;
    QStringList others;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--other") == 0 && i + 1 < argc)
            others.append(QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath());
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir root;

    // The display: the one given when a window manager runs on it, else our own.
    pid_t xvfb = -1, windowManager = -1;
    std::string displayName = qEnvironmentVariable("DISPLAY").toStdString();
    Display display;
    if (displayName.empty() || !display.Connect(displayName.c_str()) || !display.HasWindowManager()) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        xvfb = Spawn("/usr/bin/Xvfb",
            { "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp" },
            { "PATH=/usr/bin:/bin" });
        close(fds[1]);
        char number[16] = {};
        const ssize_t got = xvfb > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got <= 0) {
            std::fprintf(stderr, "start_bench needs Xvfb and openbox (or DISPLAY with a window manager)\n");
            EndProcess(xvfb);
            return 2;
        }
        displayName = ":" + std::string(number, size_t(std::strcspn(number, "\n")));
        const QString wmHome = root.path() + QStringLiteral("/wm");
        QDir().mkpath(wmHome);
        windowManager = Spawn("/usr/bin/openbox", { "--sm-disable" },
            { "DISPLAY=" + displayName, "HOME=" + wmHome.toStdString(), "PATH=/usr/bin:/bin" });
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ready = display.Connect(displayName.c_str()) && display.HasWindowManager();
        }
        if (!ready) {
            std::fprintf(stderr, "openbox did not come up on %s\n", displayName.c_str());
            EndProcess(windowManager);
            EndProcess(xvfb);
            return 2;
        }
    }

    const QRegularExpression login(QStringLiteral("(Prihlásenie|Přihlášení|Login)$"));
    std::vector<Program> programs;
    programs.emplace_back("bare Qt dialog (floor)", (bin + QStringLiteral("/bare_dialog")).toStdString(),
        QRegularExpression(QStringLiteral("^Bare dialog$")));
    programs.emplace_back("floor + program's libs", (bin + QStringLiteral("/linked_dialog")).toStdString(),
        QRegularExpression(QStringLiteral("^Bare dialog$")));
    programs.emplace_back("program", (bin + QStringLiteral("/orvek")).toStdString(), login);
    for (const QString& other : others)
        programs.emplace_back(
            others.size() == 1 ? std::string("other program") : other.toStdString(), other.toStdString(), login);
    for (size_t p = 0; p < programs.size(); ++p)
        programs[p].env = Environment(
            root.path() + QStringLiteral("/p%1").arg(p), QString::fromStdString(programs[p].file), displayName);

    const std::string loadBefore = LoadAverage();
    int result = 0;
    for (Program& program : programs)
        if (!TimeStart(display, program, false)) {
            std::fprintf(stderr, "%s (%s) showed no window\n", program.label.c_str(), program.file.c_str());
            result = 1;
        }
    for (int r = 0; r < rounds && result == 0; ++r)
        for (size_t k = 0; k < programs.size() && result == 0; ++k) {
            // The order turns from round to round, so that no program always follows
            // the same one.
            Program& program = programs[(k + size_t(r)) % programs.size()];
            if (!TimeStart(display, program, true)) {
                std::fprintf(stderr, "%s: a start showed no window\n", program.label.c_str());
                result = 1;
            }
        }
    const std::string loadAfter = LoadAverage();
    EndProcess(windowManager);
    EndProcess(xvfb);
    if (result != 0)
        return result;

    std::printf("start to the listed window, %d rounds, load average %s before, %s after\n", rounds, loadBefore.c_str(),
        loadAfter.c_str());
    const auto floorCpu = MinMedian(programs[0].cpu);
    for (const Program& program : programs) {
        const auto cpu = MinMedian(program.cpu);
        const auto wall = MinMedian(program.wall);
        const auto faults = MinMedian(program.faults);
        std::vector<double> ratios;
        for (size_t i = 0; i < program.cpu.size(); ++i)
            ratios.push_back(program.cpu[i] / programs[0].cpu[i]);
        std::printf("  %-24s CPU min %6.0f ms median %6.0f ms; wall min %6.0f ms median %6.0f ms; page faults "
                    "median %5.0f; CPU / floor: of minima %.2f, median of rounds %.2f\n",
            program.label.c_str(), cpu.first, cpu.second, wall.first, wall.second, faults.second,
            cpu.first / floorCpu.first, MinMedian(ratios).second);
    }
    return 0;
}
