// Three workstations of a lab on one shared database, each a process of its own
// (tests/database/probe/workstation_probe) that logs its user in and edits the same
// record as the program does: with the record lock, and without it. On the folder's
// SQLite file in the normal run, on a server database under the label "postgresql".

#include "database/login_records.h"
#include "engine/cell.h"
#include "tests/support/test_env.h"
#include "tests/support/user_database_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <iostream>

using namespace orvek;

namespace {

// y = a + b + c, every input 0: each workstation counts its stores in an input of its own.
QString CountingModelText()
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = "y = a + b + c";
    info.NormalizedEquation = "y=a+b+c";
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const char* symbol : { "a", "b", "c" }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = symbol;
        q.Value = "0";
        root.AddChild(q);
    }
    StoreCellComments = true;
    return root.SaveToText() + "\r\n";
}

// The value of input Symbol in a stored diagram text; -1 when it cannot be read.
int InputValue(const QString& text, const QString& symbol)
{
    TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!root.LoadFromDevice(buffer))
        return -1;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i)->FSymbol.Text == symbol)
            return root.Child(i)->FValue.Text.Text().toInt();
    return -1;
}

struct Hold {
    qint64 start = 0, end = 0;
    int workstation = 0;
};

// One workstation process and what it printed.
struct Workstation {
    QString user, password, fullName, symbol;
    int userId = 0;
    int loginId = 0;
    QMap<QString, int> figures; // from its "done" line
    QStringList faults;
    bool loggedOut = false;
    std::unique_ptr<QProcess> process;
    QByteArray pending;

    // Reads the complete lines printed so far.
    void Read(std::vector<Hold>& holds, int index)
    {
        pending += process->readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            if (words[0] == "login" && words.size() == 3)
                loginId = words[1].toInt();
            else if (words[0] == "hold" && words.size() == 3)
                holds.push_back({ words[1].toLongLong(), words[2].toLongLong(), index });
            else if (words[0] == "done")
                for (const QString& pair : words.mid(1))
                    figures.insert(pair.section('=', 0, 0), pair.section('=', 1).toInt());
            else if (words[0] == "logout")
                loggedOut = true;
            else
                faults << line;
        }
    }
};

class Workstations : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        if (HasFatalFailure())
            return;
        const struct {
            const char *name, *password, *first, *last, *symbol;
        } people[] = {
            { "eva", "heslo1", "Eva", "Nová", "a" },
            { "jan", "heslo2", "Ján", "Kráľ", "b" },
            { "ana", "heslo3", "Anna", "Malá", "c" },
        };
        for (const auto& person : people) {
            Workstation& station = stations.emplace_back();
            station.user = person.name;
            station.password = person.password;
            station.fullName = QString::fromUtf8(person.first) + " " + QString::fromUtf8(person.last);
            station.symbol = person.symbol;
            station.userId = AddUser(
                person.name, person.password, 3, 1, 1, QString::fromUtf8(person.first), QString::fromUtf8(person.last));
        }
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (GroupID, NazovMerania, Strom) VALUES (1, 'meranie', ?)",
            { CountingModelText() }));
        record = LastInsertId(db, query).toInt();
    }

    // Starts workstation Index as a process with a home and temporary folder of its own
    // (its own temporary tables, undo history and settings) on the shared database.
    void Start(int index, int rounds)
    {
        Workstation& station = stations[size_t(index)];
        const QString home = test::TestRoot() + QString("/workstation%1").arg(index);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder : { "home", "config", "runtime", "tmp" }) {
            QDir().mkpath(home + "/" + folder);
            QFile::setPermissions(
                home + "/" + folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        environment.insert("HOME", home + "/home");
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        environment.insert("TMPDIR", home + "/tmp");
        station.process = std::make_unique<QProcess>();
        station.process->setProcessEnvironment(environment);
        station.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.process->start(QStringLiteral(ORVEK_PROBE_DIR "/workstation_probe"),
            { DatabaseDir, station.user, station.password, station.symbol, QString::number(record),
                QString::number(rounds), QString::number(1000 + index) });
        ASSERT_TRUE(station.process->waitForStarted(10000)) << station.process->errorString().toStdString();
    }

    std::vector<Workstation> stations;
    std::vector<Hold> holds;
    int record = 0;
};

TEST_F(Workstations, ThreeWorkstationsOnOneRecordLoseNoSaveShareNoLockAndAreAudited)
{
    constexpr int kRounds = 60;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        Start(i, kRounds);
    if (HasFatalFailure())
        return;

    // All three log in; each sees the others' logins as the login records show them:
    // open, without a logout.
    for (size_t i = 0; i < stations.size(); ++i) {
        Workstation& station = stations[i];
        while (station.loginId == 0 && station.faults.isEmpty() && station.process->state() == QProcess::Running) {
            station.process->waitForReadyRead(1000);
            station.Read(holds, int(i));
        }
        ASSERT_GT(station.loginId, 0) << station.user.toStdString() << ": " << station.faults.join(" | ").toStdString();
    }
    {
        QSqlDatabase db = Other();
        for (const Workstation& station : stations) {
            const QVector<TLoginRecord> logins = ReadLoginRecords(db, station.userId);
            ASSERT_EQ(logins.size(), 1) << station.user.toStdString();
            EXPECT_EQ(logins[0].ID, station.loginId);
            EXPECT_TRUE(logins[0].LogoutDate.isEmpty() && logins[0].LogoutTime.isEmpty());
        }
    }
    const qint64 counterBefore = Row("TreeDB", record)["ChangeCounter"].toLongLong();
    for (Workstation& station : stations) {
        // Written at once: a process's input is otherwise passed on only while that
        // process is waited for.
        station.process->write("go\n");
        ASSERT_TRUE(station.process->waitForBytesWritten(10000));
        station.process->closeWriteChannel();
    }
    for (size_t i = 0; i < stations.size(); ++i) {
        Workstation& station = stations[i];
        while (station.process->state() != QProcess::NotRunning) {
            station.process->waitForFinished(1000);
            station.Read(holds, int(i));
        }
        station.Read(holds, int(i));
        EXPECT_EQ(station.process->exitCode(), 0) << station.user.toStdString();
        EXPECT_EQ(station.faults, QStringList()) << station.user.toStdString();
        EXPECT_TRUE(station.loggedOut) << station.user.toStdString();
    }
    const qint64 elapsed = clock.elapsed();

    // No double lock: the times the workstations held the lock never overlap.
    std::sort(holds.begin(), holds.end(), [](const Hold& x, const Hold& y) { return x.start < y.start; });
    for (size_t i = 1; i < holds.size(); ++i)
        EXPECT_GT(holds[i].start, holds[i - 1].end) << "workstations " << holds[i - 1].workstation << " and "
                                                    << holds[i].workstation << " held the lock at once";
    const QVariantMap row = Row("TreeDB", record);
    EXPECT_EQ(row["OpenedByUserID"].toInt(), 0);

    // No lost update: each input counts every store its workstation was told of, the
    // row's change counter moved once per store, and each store has its history row,
    // naming the user and the login it was made in.
    int stores = 0, refusals = 0, othersSaves = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        const Workstation& station = stations[i];
        const int stored = station.figures.value("stored", -1);
        stores += stored;
        refusals += station.figures.value("lock_held") + station.figures.value("lock_stale")
            + station.figures.value("store_stale") + station.figures.value("store_held");
        othersSaves += station.figures.value("others_saves");
        EXPECT_EQ(InputValue(row["Strom"].toString(), station.symbol), stored) << station.user.toStdString();
        EXPECT_EQ(station.figures.value("locked"),
            std::count_if(holds.begin(), holds.end(), [&](const Hold& hold) { return hold.workstation == int(i); }));
        // Every store of another workstation that this one met was told by the watcher.
        EXPECT_EQ(station.figures.value("missed", -1), 0) << station.user.toStdString();

        QSqlDatabase db = Other();
        QVariantList values;
        QSqlQuery history(db);
        ASSERT_TRUE(ExecBound(history, HistoryStatement(THistoryScope::UserAll, station.userId, {}, values), values));
        int rows = 0;
        while (history.next()) {
            ++rows;
            EXPECT_EQ(history.value("LoginID").toInt(), station.loginId);
            EXPECT_EQ(history.value("DiagramID").toInt(), record);
            EXPECT_EQ(history.value("PracovnikMeno").toString(), station.fullName);
        }
        EXPECT_EQ(rows, stored) << station.user.toStdString();

        // The login record is closed.
        const QVector<TLoginRecord> logins = ReadLoginRecords(db, station.userId);
        ASSERT_EQ(logins.size(), 1);
        EXPECT_FALSE(logins[0].LogoutDate.isEmpty() || logins[0].LogoutTime.isEmpty());
        std::cout << "[ figures  ] " << station.user.toStdString() << ": " << kRounds << " rounds, stored " << stored
                  << ", locks taken " << station.figures.value("locked") << ", lock refused (held) "
                  << station.figures.value("lock_held") << ", lock refused (changed since loaded) "
                  << station.figures.value("lock_stale") << ", store refused (stale) "
                  << station.figures.value("store_stale") << ", store refused (held) "
                  << station.figures.value("store_held") << ", others' saves met "
                  << station.figures.value("others_saves") << ", " << station.figures.value("ms") << " ms\n";
    }
    EXPECT_EQ(row["ChangeCounter"].toLongLong() - counterBefore, stores);
    std::cout << "[ figures  ] " << (test::OnPostgres() ? "PostgreSQL" : "SQLite") << ": " << stores << " stores, "
              << holds.size() << " locks, " << refusals << " refusals, " << elapsed << " ms in all\n";
    // The three really met: stores were refused and each saw the others' stores.
    EXPECT_GT(refusals, 0);
    EXPECT_GT(othersSaves, 0);
}

} // namespace
