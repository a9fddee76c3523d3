// The program on a lab's shared database, the embedded SQLite file of a folder and a
// PostgreSQL server side by side, run offscreen:
//  (a) the record grid of a database of 100,000 records in ten folders opens a folder of
//      10,000: the user picks the folder in the main window's tree, the list is queried,
//      sorted by the shown columns and shown in the grid;
//  (b) a record store with its history row as the main window's timer stores a change
//      (undo snapshot, then the store and its history row in one transaction): the time
//      per store and, on the server, the texts it sends (each one round trip; a text
//      may hold several statements, which the server runs in one transaction);
//  (c) workstations, each a process with its own connection that logs in and, over and
//      over for a while, loads its own record (or, with --same-record, the one record
//      they all share), takes the record's lock as a cell dialog does (trying again at
//      once when another workstation holds it: a lock retry) and stores a change:
//      stores acknowledged against the history rows found and the values the records
//      hold, lock retries, stores refused. Meanwhile another program writes its own
//      tables in the same database every second.
//   shared_database_bench [--server LOCATION] [--records N] [--stores N]
//                         [--workstations N] [--seconds S] [--same-record 1]
// LOCATION is a lab's database on a running server, postgresql://host:port/database
// ?user=role, which the lab's role (no superuser) owns, or the file that tests/support/
// postgres_cluster.sh start DIR durable writes (DIR/lab); the benchmark runs there under
// that role, as a lab has it: the program's tables an earlier run left are made anew
// from the empty database beside another program's tables (made where missing: logs,
// history, measureid7, "MeasureID7"; any other table stays). Without it only SQLite
// runs. Defaults: 100,000 records, 200 stores, 20 workstations for 60 seconds.
#include "bench/bench_database.h"
#include "bench/generated_model.h"
#include "bench/server_round_trips.h"
#include "bench/started_window.h"
#include "bench/sync_count.h"
#include "core/common_vars.h"
#include "database/data_module.h"
#include "database/diagram_store.h"
#include "database/record_view.h"
#include "database/record_writes.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/record_view_panel.h"
#include "database/undo_table.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/main_window.h"
#include "platform/server_statement.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvek;

namespace {

constexpr int kFolders = 10;

struct Times {
    std::vector<double> ms;
    double Median() const { return At(0.5); }
    double At(double fraction) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
    }
    double Min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

struct Figures {
    QString engine;
    double fillSeconds = 0;
    // (a)
    Times gridOpen, gridQuery, gridSort;
    int gridRows = 0;
    int gridRoundTrips = 0;
    // (b)
    Times store;
    int storeRoundTrips = -1, storeSyncs = -1;
    QList<QByteArray> storeStatements;
    // (c)
    int workstations = 0, acks = 0, failures = 0, lockRetries = 0, historyRows = 0, valuesStored = 0;
    bool sameRecord = false;
    QString otherProgram;
    double seconds = 0;
    Times storeLatency;
    QStringList faults;
};

double Ms(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// y = n + b: a workstation counts its stores in n.
QString CountingModelText()
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = QStringLiteral("y");
    info.Equation = QStringLiteral("y = n + b");
    info.NormalizedEquation = QStringLiteral("y=n+b");
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const char* symbol : { "n", "b" }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = QString::fromLatin1(symbol);
        q.Value = QStringLiteral("0");
        root.AddChild(q);
    }
    StoreCellComments = true;
    return root.SaveToText() + QStringLiteral("\r\n");
}

TCell* FirstQuantity(TCell* root)
{
    std::vector<TCell*> quantities;
    if (root)
        bench::CollectQuantities(*root, quantities);
    return quantities.empty() ? nullptr : quantities.front();
}

// What the record view's loader does: the record's text into the tree and its change
// counter remembered.
bool LoadRecord(TMainDocument& document, int id, QString* error)
{
    QString text;
    qint64 counter = -1;
    QSqlDatabase db = RecordsDatabase(error);
    if (!db.isOpen() || !ReadDiagramText(db, QStringLiteral("TreeDB"), id, text, counter, error))
        return false;
    CurrentRecordID = id;
    CurrentDiagramKind = false;
    LoadedItemChangeCounter = counter;
    if (!document.LoadText(text, error))
        return false;
    document.RecordLoaded(true);
    return true;
}

// Raises the first quantity by one and stores the tree as the main window's timer does;
// True when stored.
bool StoreOneMore(TDataModule1& module, TMainDocument& document)
{
    TCell* cell = FirstQuantity(document.RootCell);
    if (!cell)
        return false;
    const QString before = cell->FValue.Text;
    cell->SetValue(QString::number(before.toDouble() + 1, 'g', 15));
    HistoryOriginalValues = cell->FSymbol.Text + QStringLiteral(" = ") + before;
    HistoryNewValues = cell->FSymbol.Text + QStringLiteral(" = ") + cell->FValue.Text;
    return document.StoreTreeChange(module.TakeHistoryStep());
}

// One workstation of (c): prints "ready" once logged in with its record made (or with
// record Shared, when given), waits for "go", stores for Seconds, prints "done ..." and
// logs out.
//   shared_database_bench --workstation LOCATION SECONDS LABEL [SHARED]
int RunWorkstation(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    CommonInit();
    DatabaseDir = QString::fromLocal8Bit(argv[2]);
    const int seconds = QByteArray(argv[3]).toInt();
    const QString label = QString::fromLocal8Bit(argv[4]);
    const qint64 shared = argc > 5 ? QByteArray(argv[5]).toLongLong() : 0;
    int status = 0;
    {
        TDataModule1 module;
        DataModule1 = &module;
        // Each workstation's user of its own: a record's lock is a user's.
        bench::TBenchLogin login(label);
        SetLoginPrompt(&login);
        QString error;
        QSqlDatabase db = RecordsDatabase(&error);
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = record.SampleID = label;
        record.Diagram = CountingModelText();
        qint64 id = -1;
        if (module.TablesOpen() && module.LoginDialog()) {
            record.UserID = CurrentUserID;
            record.UserName = CurrentUserName;
            id = shared > 0 ? shared : AppendRecord(db, record, &error);
        }
        TMainDocument document(nullptr, [] { return WindowUndoDatabase(QStringLiteral("MainUndo")); });
        if (id <= 0 || !document.CreateUndoTable()) {
            std::printf("failed to start: %s\n", qPrintable(error));
            std::fflush(stdout);
            status = 1;
        } else {
            std::printf("ready\n");
            std::fflush(stdout);
            char line[16] = {};
            if (!std::fgets(line, sizeof line, stdin))
                status = 1;
            int acks = 0, failures = 0, lockRetries = 0;
            Times latency;
            QString firstFailure;
            QElapsedTimer clock;
            clock.start();
            while (status == 0 && clock.elapsed() < seconds * 1000) {
                if (!LoadRecord(document, int(id), &error)) {
                    ++failures;
                    firstFailure = firstFailure.isEmpty() ? error : firstFailure;
                    continue;
                }
                // The record's lock, as a cell dialog takes it before the edit: held by
                // another workstation (or stored by one since the load), it is tried
                // again at once.
                bool changedSinceLoaded = false;
                if (!module.LockItem(&changedSinceLoaded)) {
                    if (changedSinceLoaded || DiagramLockOwnerID > 0) {
                        ++lockRetries;
                    } else {
                        ++failures;
                        if (firstFailure.isEmpty())
                            firstFailure = module.LockError();
                    }
                    continue;
                }
                QElapsedTimer one;
                one.start();
                if (StoreOneMore(module, document)) {
                    ++acks;
                    latency.ms.push_back(Ms(one));
                } else {
                    ++failures;
                    if (firstFailure.isEmpty())
                        firstFailure = document.LastSaveReason;
                    module.UnlockItem();
                }
            }
            document.DropUndoTable();
            std::printf("done acks=%d failures=%d retries=%d record=%lld login=%d p50=%.2f p95=%.2f max=%.2f\n", acks,
                failures, lockRetries, static_cast<long long>(id), module.LoginID, latency.Median(), latency.At(0.95),
                latency.Max());
            if (!firstFailure.isEmpty())
                std::printf("first failure: %s\n", qPrintable(firstFailure.simplified()));
            std::fflush(stdout);
        }
        module.LogLogout();
        SetLoginPrompt(nullptr);
        DataModule1 = nullptr;
    }
    CommonDone();
    return status;
}

// Another program on the same database for Seconds: once a second it adds a row to its
// table logs and changes its table history, through a connection of its own; prints
// "done writes=N failures=F".
//   shared_database_bench --other-program LOCATION SECONDS
int RunOtherProgram(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString location = QString::fromLocal8Bit(argv[2]);
    const int seconds = QByteArray(argv[3]).toInt();
    int writes = 0, failures = 0;
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("OtherProgram"), location, false, &error);
        QElapsedTimer clock;
        clock.start();
        while (db.isOpen() && clock.elapsed() < seconds * 1000) {
            QSqlQuery query(db);
            const bool ok = RunOnServer(query, QStringLiteral("INSERT INTO logs (msg) VALUES (?)"),
                                { QStringLiteral("ok %1").arg(writes) })
                && RunOnServer(query, QStringLiteral("UPDATE history SET msg = ? WHERE id = 1"),
                    { QStringLiteral("run %1").arg(writes) });
            ok ? ++writes : ++failures;
            QThread::msleep(1000);
        }
    }
    CloseFolderDatabase(QStringLiteral("OtherProgram"));
    std::printf("done writes=%d failures=%d\n", writes, failures);
    std::fflush(stdout);
    return 0;
}

struct Options {
    QString server;
    int records = 100000;
    int stores = 200;
    int workstations = 20;
    int seconds = 60;
    bool sameRecord = false;
};

// (a): the main window started on the filled database; each folder picked in the tree
// twice. Then the list's query and sort alone, through the same record view.
void MeasureGrid(Figures& figures, const Options& options)
{
    quint32 now = 100000;
    auto window = bench::StartMainWindow(now);
    RecordViewPanel& panel = *window->RecordPanel;
    for (int pass = 0; pass < 2; ++pass) {
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString id = QString::number(2 + folder);
            const int trips = bench::ServerRoundTrips;
            QElapsedTimer clock;
            clock.start();
            panel.DBTreeView->SelectNodeByID(id);
            figures.gridOpen.ms.push_back(Ms(clock));
            figures.gridRoundTrips = bench::ServerRoundTrips - trips;
            figures.gridRows = panel.View().RowCount();
            if (figures.gridRows != options.records / kFolders || panel.View().CurrentFolderID != id)
                figures.faults << QStringLiteral("folder %1 shows %2 records").arg(id).arg(figures.gridRows);
            now += 600;
            window->Timer1Timer();
            window->Timer1->stop();
        }
    }
    TRecordView& view = panel.View();
    for (int round = 0; round < kFolders; ++round) {
        QElapsedTimer clock;
        clock.start();
        view.ApplyTreeQuery();
        figures.gridQuery.ms.push_back(Ms(clock));
        clock.start();
        view.RefreshGrid(0);
        figures.gridSort.ms.push_back(Ms(clock));
    }
    window->Document().DropUndoTable();
    SetMainWindowService(nullptr);
    window.reset();
}

// (b): one record stored Stores times after an edit of its first input.
void MeasureStores(Figures& figures, TDataModule1& module, int recordId, const Options& options)
{
    // The undo history of the main window's own database, as the window keeps it.
    TMainDocument document(nullptr, [] { return WindowUndoDatabase(QStringLiteral("MainUndo")); });
    QString error;
    if (!document.CreateUndoTable() || !LoadRecord(document, recordId, &error)) {
        figures.faults << QStringLiteral("the record to store did not load: ") + error;
        return;
    }
    for (int i = 0; i < options.stores; ++i) {
        const int trips = bench::ServerRoundTrips, syncs = bench::SyncCalls;
        bench::RecordStatements = i == 1;
        QElapsedTimer clock;
        clock.start();
        const bool stored = StoreOneMore(module, document);
        figures.store.ms.push_back(Ms(clock));
        bench::RecordStatements = false;
        if (!stored) {
            figures.faults << QStringLiteral("a store failed: ") + document.LastSaveReason;
            break;
        }
        if (i == 1) {
            figures.storeRoundTrips = bench::ServerRoundTrips - trips;
            figures.storeSyncs = bench::SyncCalls - syncs;
            figures.storeStatements = bench::RecordedStatements;
            bench::RecordedStatements.clear();
        }
    }
    document.DropUndoTable();
}

// (c): the workstations as processes of this program, started together once all are
// logged in; then what the database holds.
void MeasureWorkstations(Figures& figures, const Options& options, const QString& root)
{
    figures.workstations = options.workstations;
    figures.seconds = options.seconds;
    figures.sameRecord = options.sameRecord;
    // The workstations' users (ws1, ws2, ...; the password of eva) and, with
    // --same-record, the one record they all store.
    qint64 shared = 0;
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("shared"), DatabaseDir, false, &error);
        for (int i = 0; i < options.workstations; ++i)
            if (!PostStatement(db,
                    QStringLiteral(
                        "INSERT INTO Administration (UserRights, UserGroup, Aktivny, UserName, UserPassword, "
                        "FirstName, LastName, NumberID, PasswordHash, MustChangePassword) VALUES (3, 1, 1, "
                        "?, '', ?, 'Stanica', '', ?, 0)"),
                    { QStringLiteral("ws%1").arg(i + 1), QStringLiteral("WS%1").arg(i + 1),
                        HashPassword(QStringLiteral("heslo1"), 1) },
                    &error))
                figures.faults << QStringLiteral("a workstation's user was not made: ") + error;
        if (options.sameRecord) {
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = record.SampleID = QStringLiteral("spoločný");
            record.Diagram = CountingModelText();
            record.UserID = 1;
            shared = db.isOpen() ? AppendRecord(db, record, &error) : 0;
            if (shared <= 0)
                figures.faults << QStringLiteral("the shared record was not made: ") + error;
        }
    }
    CloseFolderDatabase(QStringLiteral("shared"));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < options.workstations; ++i) {
        const QString home = root + QStringLiteral("/workstation%1").arg(i);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder : { "config", "tmp" })
            QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments { QStringLiteral("--workstation"), DatabaseDir, QString::number(options.seconds),
            QStringLiteral("ws%1").arg(i + 1) };
        if (shared > 0)
            arguments << QString::number(shared);
        process->start(QCoreApplication::applicationFilePath(), arguments);
    }
    for (auto& process : processes) {
        while (!process->canReadLine() && process->state() != QProcess::NotRunning)
            process->waitForReadyRead(1000);
        const QByteArray line = process->readLine().trimmed();
        if (line != "ready")
            figures.faults << QStringLiteral("a workstation did not start: ") + QString::fromUtf8(line);
    }
    // Another program writes its tables in the same database meanwhile.
    QProcess other;
    if (IsServerLocation(DatabaseDir)) {
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--other-program"), DatabaseDir, QString::number(options.seconds) });
    }
    for (auto& process : processes) {
        process->write("go\n");
        process->waitForBytesWritten(10000);
    }
    struct Done {
        int acks = 0, record = 0, login = 0;
    };
    std::vector<Done> done;
    for (auto& process : processes) {
        process->waitForFinished(options.seconds * 1000 + 120000);
        const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("first failure"))
                figures.faults << QString::fromUtf8(line);
            if (!line.startsWith("done "))
                continue;
            QMap<QByteArray, QByteArray> values;
            for (const QByteArray& pair : line.mid(5).split(' '))
                values.insert(pair.left(pair.indexOf('=')), pair.mid(pair.indexOf('=') + 1));
            done.push_back({ values["acks"].toInt(), values["record"].toInt(), values["login"].toInt() });
            figures.acks += done.back().acks;
            figures.failures += values["failures"].toInt();
            figures.lockRetries += values["retries"].toInt();
            figures.storeLatency.ms.push_back(values["p50"].toDouble());
            figures.storeLatency.ms.push_back(values["p95"].toDouble());
            figures.storeLatency.ms.push_back(values["max"].toDouble());
        }
    }
    if (int(done.size()) != options.workstations)
        figures.faults
            << QStringLiteral("%1 of %2 workstations ended their run").arg(done.size()).arg(options.workstations);
    if (!other.arguments().isEmpty()) {
        other.waitForFinished(30000);
        const QByteArray line = other.readAllStandardOutput().trimmed();
        figures.otherProgram = QString::fromUtf8(line).remove(QStringLiteral("done "));
        if (!line.contains("failures=0"))
            figures.faults << QStringLiteral("the other program's writes: ") + QString::fromUtf8(line);
    }
    // What the database holds: each store's history row, made in its workstation's
    // login, and each record's count of its stores.
    {
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("check"), DatabaseDir, false);
        QSqlQuery query(db);
        for (const Done& one : done) {
            if (ExecBound(query, QStringLiteral("SELECT count(*) FROM History WHERE DiagramID = ? AND LoginID = ?"),
                    { one.record, one.login })
                && query.next())
                figures.historyRows += query.value(0).toInt();
            // The shared record counts every workstation's stores: it is read once.
            if (shared > 0 && &one != &done.front())
                continue;
            QString text;
            qint64 counter = 0;
            if (ReadDiagramText(db, QStringLiteral("TreeDB"), one.record, text, counter)) {
                TCell tree(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
                QByteArray bytes = text.toUtf8();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                if (tree.LoadFromDevice(buffer) && FirstQuantity(&tree))
                    figures.valuesStored += FirstQuantity(&tree)->FValue.Text.Text().toInt();
            }
        }
    }
    CloseFolderDatabase(QStringLiteral("check"));
}

bool RunEngine(Figures& figures, const Options& options, const QString& location, const QString& root)
{
    DatabaseDir = location;
    TDataModule1 module;
    if (!module.TablesOpen()) {
        std::fprintf(
            stderr, "%s: the database did not open: %s\n", qPrintable(figures.engine), qPrintable(DatabaseErrorText));
        return false;
    }
    DataModule1 = &module;
    // 100,000 records of a model of ten inputs in ten folders of the first group.
    const QString text = bench::GeneratedModel(10)->SaveToText() + QStringLiteral("\r\n");
    int firstRecord = 0;
    {
        QElapsedTimer clock;
        clock.start();
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("fill"), DatabaseDir, false);
        bench::AddUserAndRecords(db, options.records, text, [](int i) { return QString::number(2 + i % kFolders); });
        for (int folder = 0; folder < kFolders; ++folder)
            PostStatement(db, QStringLiteral("INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES (?, ?, ?)"),
                { QString::number(2 + folder), QVariant(), QStringLiteral("Zložka %1").arg(folder + 1) });
        QSqlQuery query(db);
        if (ExecBound(query, QStringLiteral("SELECT min(ID) FROM TreeDB")) && query.next())
            firstRecord = query.value(0).toInt();
        figures.fillSeconds = Ms(clock) / 1000;
    }
    CloseFolderDatabase(QStringLiteral("fill"));
    std::printf("%s: %d records of %lld characters filled in %.1f s\n", qPrintable(figures.engine), options.records,
        static_cast<long long>(text.size()), figures.fillSeconds);
    std::fflush(stdout);

    bench::TBenchLogin login;
    SetLoginPrompt(&login);
    MeasureGrid(figures, options);
    if (CurrentUserID <= 0 && !module.LoginDialog())
        figures.faults << QStringLiteral("eva was not logged in for the stores");
    MeasureStores(figures, module, firstRecord, options);
    module.LogLogout();
    SetLoginPrompt(nullptr);
    MeasureWorkstations(figures, options, root + QLatin1Char('/') + figures.engine);
    DataModule1 = nullptr;
    return true;
}

void Print(const std::vector<Figures>& all)
{
    const auto row = [&](const char* label, const std::function<QString(const Figures&)>& value) {
        std::printf("%-58s", label);
        for (const Figures& f : all)
            std::printf(" %22s", qPrintable(value(f)));
        std::printf("\n");
    };
    const auto ms = [](double v) { return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms"); };
    row("", [](const Figures& f) { return f.engine; });
    row("(a) open a folder of the grid: median", [&](const Figures& f) { return ms(f.gridOpen.Median()); });
    row("    min / max", [&](const Figures& f) { return ms(f.gridOpen.Min()) + " / " + ms(f.gridOpen.Max()); });
    row("    rows listed", [](const Figures& f) { return QString::number(f.gridRows); });
    row("    of it: list query (median)", [&](const Figures& f) { return ms(f.gridQuery.Median()); });
    row("    of it: sort and position (median)", [&](const Figures& f) { return ms(f.gridSort.Median()); });
    row("    statements sent to the server per open", [](const Figures& f) {
        return f.engine == "SQLite" ? QStringLiteral("-") : QString::number(f.gridRoundTrips);
    });
    row("(b) store with its history row: median", [&](const Figures& f) { return ms(f.store.Median()); });
    row("    min / 95th percentile",
        [&](const Figures& f) { return ms(f.store.Min()) + " / " + ms(f.store.At(0.95)); });
    row("    texts (round trips) per store", [](const Figures& f) {
        return f.engine == "SQLite" ? QStringLiteral("-") : QString::number(f.storeRoundTrips);
    });
    row("    fsync/fdatasync per store", [](const Figures& f) { return QString::number(f.storeSyncs); });
    row("(c) workstations x seconds",
        [](const Figures& f) { return QStringLiteral("%1 x %2 s").arg(f.workstations).arg(f.seconds); });
    row("    records stored",
        [](const Figures& f) { return f.sameRecord ? QStringLiteral("one, shared") : QStringLiteral("each its own"); });
    row("    stores acknowledged", [](const Figures& f) { return QString::number(f.acks); });
    row("    history rows found", [](const Figures& f) { return QString::number(f.historyRows); });
    row("    stores counted in the records", [](const Figures& f) { return QString::number(f.valuesStored); });
    row("    stores refused or failed", [](const Figures& f) { return QString::number(f.failures); });
    row("    lock retries (record held or stored by another)",
        [](const Figures& f) { return QString::number(f.lockRetries); });
    row("    another program's writes meanwhile (failed)",
        [](const Figures& f) { return f.otherProgram.isEmpty() ? QStringLiteral("-") : f.otherProgram; });
    row("    stores per second",
        [](const Figures& f) { return QString::number(f.seconds > 0 ? f.acks / f.seconds : 0, 'f', 1); });
    row("    per store, worst workstation: median / 95th / max", [&](const Figures& f) {
        double p50 = 0, p95 = 0, max = 0;
        for (size_t i = 0; i + 2 < f.storeLatency.ms.size(); i += 3) {
            p50 = std::max(p50, f.storeLatency.ms[i]);
            p95 = std::max(p95, f.storeLatency.ms[i + 1]);
            max = std::max(max, f.storeLatency.ms[i + 2]);
        }
        return QStringLiteral("%1/%2/%3 ms").arg(p50, 0, 'f', 1).arg(p95, 0, 'f', 1).arg(max, 0, 'f', 0);
    });
    for (const Figures& f : all) {
        if (!f.storeStatements.isEmpty()) {
            std::printf("\n%s: the texts of one store\n", qPrintable(f.engine));
            for (const QByteArray& statement : f.storeStatements)
                std::printf("  %s\n", statement.left(150).constData());
        }
        for (const QString& fault : f.faults)
            std::printf("%s: %s\n", qPrintable(f.engine), qPrintable(fault));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--workstation") == 0)
        return RunWorkstation(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--other-program") == 0)
        return RunOtherProgram(argc, argv);
    QApplication app(argc, argv);
    Options options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments.at(i);
        const QString& value = arguments.at(i + 1);
        if (name == QLatin1String("--server"))
            options.server = value;
        else if (name == QLatin1String("--records"))
            options.records = value.toInt();
        else if (name == QLatin1String("--stores"))
            options.stores = value.toInt();
        else if (name == QLatin1String("--workstations"))
            options.workstations = value.toInt();
        else if (name == QLatin1String("--seconds"))
            options.seconds = value.toInt();
        else if (name == QLatin1String("--same-record"))
            options.sameRecord = value.toInt() != 0;
    }
    if (!options.server.isEmpty() && QFileInfo::exists(options.server)) {
        QFile file(options.server);
        if (file.open(QIODevice::ReadOnly))
            options.server = QString::fromUtf8(file.readAll()).trimmed();
    }

    bench::TBenchFolders folders;
    CommonInit();
    std::vector<Figures> all;
    all.emplace_back().engine = QStringLiteral("SQLite");
    if (!RunEngine(all.back(), options, folders.Root() + QStringLiteral("/shared/"), folders.Root()))
        return 1;
    if (!options.server.isEmpty()) {
        QString error;
        if (!bench::PrepareServerDatabase(options.server, &error)) {
            std::fprintf(stderr, "the server database cannot be used: %s\n", qPrintable(error));
            return 1;
        }
        all.emplace_back().engine = QStringLiteral("PostgreSQL");
        if (!RunEngine(all.back(), options, options.server, folders.Root()))
            return 1;
    }
    Print(all);
    CommonDone();
    return 0;
}
