// The program as it ships, its main window shown and painted on a real X display, with
// records of 10, 300 and 1,000 inputs (every quantity with two sources): the CPU the
// process uses per second while the user only looks at the shown diagram, the paint
// events and cell ticks it makes meanwhile, and the time from a scroll of the diagram
// by a page (or to its end, then back to the top), and from a zoom step, to the
// painted window. The X server's own work is not counted.
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/idle_bench [seconds]
//   idle_bench --look N [language]
// Seconds is the length of one idle measurement (default 3); each size is measured in
// three of them after the diagram has settled. With --look the program shows the
// record of N inputs (10, 300 or 1000) and runs until its window is closed, to look at
// the diagram on a display with a window manager, in the language given (0 English,
// 1 Slovak, 2 Czech; the program's own choice without it).
#include "app/orvek_application.h"
#include "app/program.h"
#include "bench/bench_database.h"
#include "bench/generated_model.h"
#include "core/common_vars.h"
#include "core/settings.h"
#include "core/ui/wheel_filter.h"
#include "database/data_module.h"
#include "database/record_view.h"
#include "database/ui/login_dialog.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/main_window.h"
#include "platform/sql_database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace orvek;

namespace {

constexpr int kSizes[] = { 10, 300, 1000 };

double CpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop for Ms milliseconds.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until Done holds, at most TimeoutMs; whether it held.
template <typename F> bool RunUntil(F done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        RunFor(20);
    }
    return true;
}

// Counts the paint events of every widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

struct Series {
    std::vector<double> values;
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

int CellCount(const TCell& cell)
{
    int count = 1;
    for (int i = 0; i < cell.ChildCount(); ++i)
        count += CellCount(*cell.Child(i));
    return count;
}

// The events the last step posted (layout, paint, deferred deletes), handled.
void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "idle_bench measures a window on a real X display: run it under xvfb-run\n");
        return 2;
    }
    const bool look = argc > 2 && qstrcmp(argv[1], "--look") == 0;
    const int lookSize = look ? atoi(argv[2]) : 0;
    const int seconds = argc > 1 && !look ? std::max(1, atoi(argv[1])) : 3;
    OrvekApplication app(argc, argv);
    if (QScreen* screen = app.primaryScreen())
        ScreenPixelsPerInch = screen->logicalDotsPerInchY();
    bench::TBenchFolders folders;
    CommonInit();
    if (look && argc > 3)
        LanguageID = quint8(std::clamp(atoi(argv[3]), 0, 2));
    app.setApplicationName(ProgramName);

    // The records: one per size, made in a database the program's data module creates.
    std::vector<int> ids;
    {
        TDataModule1 module;
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("fill"), DatabaseDir, false);
        bench::AddUserAndRecords(db, int(std::size(kSizes)), [](int i) { return bench::StoredModelText(kSizes[i]); });
        QSqlQuery query(db);
        if (ExecBound(query, QStringLiteral("SELECT ID FROM TreeDB ORDER BY ID")))
            while (query.next())
                ids.push_back(query.value(0).toInt());
    }
    CloseFolderDatabase(QStringLiteral("fill"));
    if (ids.size() != std::size(kSizes)) {
        std::fprintf(stderr, "the records were not stored\n");
        return 1;
    }

    int result = 0;
    {
        TWheelToArrowKeys wheelToArrowKeys;
        app.installEventFilter(&wheelToArrowKeys);
        TOrvekProgram::Options options;
        options.ShowSplash = false;
        TOrvekProgram program(options);
        TfOrvek1& window = program.MainWindow();

        QTimer login;
        QObject::connect(&login, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TfPrihlasenieDoProgramu*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            login.stop();
            dialog->ComboBox1->setCurrentText(QStringLiteral("eva"));
            dialog->Password->setText(QStringLiteral("heslo1"));
            dialog->OKBtn->click();
        });
        login.start(20);
        program.Show();
        window.activateWindow();
        if (!RunUntil([&] { return !window.FFirstActivation && window.isActiveWindow(); }, 20000)) {
            std::fprintf(stderr, "the main window was not logged in and active\n");
            return 1;
        }

        PaintCounter paints;
        app.installEventFilter(&paints);
        TDiagramView* diagram = window.Pane->Diagram;
        TRecordView& view = window.RecordPanel->View();
        TVxDBGrid* grid = window.RecordPanel->DBGrid_Tree;
        if (!look)
            std::printf("idle CPU of the process (ms per s), paints and cell ticks per s, over %d x %d s; paint after "
                        "a scroll by a page "
                        "and after a zoom step (ms, min / median)\n",
                3, seconds);
        for (size_t s = 0; s < std::size(kSizes); ++s) {
            if (look && kSizes[s] != lookSize)
                continue;
            int row = -1;
            for (int r = 0; r < view.RowCount(); ++r)
                if (view.RowID(r) == ids[s])
                    row = r;
            grid->setCurrentIndex(grid->model()->index(row, 0));
            if (row < 0 || !RunUntil([&] { return CurrentRecordID == ids[s] && window.Document().RootCell; }, 60000)) {
                std::fprintf(stderr, "the record of %d inputs was not shown\n", kSizes[s]);
                result = 1;
                break;
            }
            if (look) {
                app.removeEventFilter(&paints);
                app.setQuitOnLastWindowClosed(true);
                app.exec();
                break;
            }
            RunFor(2000);

            Series cpu, paintRate, tickRate;
            for (int round = 0; round < 3; ++round) {
                const long paintsBefore = paints.paints;
                const quint64 ticksBefore = PolledCellTicks();
                QElapsedTimer wall;
                wall.start();
                const double before = CpuMs();
                RunFor(seconds * 1000);
                const double secondsTaken = wall.nsecsElapsed() / 1e9;
                cpu.values.push_back((CpuMs() - before) / secondsTaken);
                paintRate.values.push_back((paints.paints - paintsBefore) / secondsTaken);
                tickRate.values.push_back((PolledCellTicks() - ticksBefore) / secondsTaken);
            }

            Series scroll;
            QScrollBar* bar = diagram->verticalScrollBar();
            bar->setValue(0);
            Drain();
            for (int round = 0; round < 20; ++round) {
                const int next
                    = bar->value() >= bar->maximum() ? 0 : std::min(bar->value() + bar->pageStep(), bar->maximum());
                QElapsedTimer clock;
                clock.start();
                bar->setValue(next);
                Drain();
                scroll.values.push_back(clock.nsecsElapsed() / 1e6);
            }

            Series relayout, zoomPaint;
            for (int round = 0; round < 10; ++round) {
                QElapsedTimer clock;
                clock.start();
                if (round % 2 == 0)
                    window.Pane->ZoomIn();
                else
                    window.Pane->ZoomOut();
                relayout.values.push_back(clock.nsecsElapsed() / 1e6);
                clock.start();
                Drain();
                zoomPaint.values.push_back(clock.nsecsElapsed() / 1e6);
            }

            const QString scrolled = bar->maximum() > 0
                ? QStringLiteral("%1 / %2 ms").arg(scroll.Min(), 0, 'f', 2).arg(scroll.Median(), 0, 'f', 2)
                : QStringLiteral("none (the diagram fits)");
            std::printf("%5d inputs (%4d cells): idle %6.1f ms/s (min %.1f), %6.1f paints/s, %7.1f cell ticks/s; "
                        "scroll paint %s; zoom relayout %7.2f / %7.2f ms, then paint %6.2f / %6.2f ms\n",
                kSizes[s], CellCount(*window.Document().RootCell), cpu.Median(), cpu.Min(), paintRate.Median(),
                tickRate.Median(), qPrintable(scrolled), relayout.Min(), relayout.Median(), zoomPaint.Min(),
                zoomPaint.Median());
            std::fflush(stdout);
        }
        app.removeEventFilter(&paints);
    }
    CommonDone();
    return result;
}
