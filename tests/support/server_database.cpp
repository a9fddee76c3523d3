/*
 * Creates, fills and drops per-test PostgreSQL databases on the shared cluster, whose location
 * files the run names, and starts private clusters through the cluster script. Every connection
 * the tests make goes through PlainConnection, which opens a QPSQL connection under a unique name
 * from a parsed location and removes it when destroyed. Locations of other databases come from the
 * maintenance database's location by replacing its "/postgres?" part. Filled databases are copied
 * from a template built once per cluster under an advisory lock, and empty ones from template1.
 */
#include "tests/support/server_database.h"

#include "core/common_vars.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace orvek::test {

namespace {

QString ClusterFile()
{
    // Empty when the run is not on PostgreSQL, which is what OnPostgres tests.
    return qEnvironmentVariable("ORVEK_TEST_POSTGRES_FILE");
}

// The first line of File (the cluster's DIR/server or DIR/admin), or an empty text with
// Error.
QString ReadLocationFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The PostgreSQL test cluster was not started (%1: %2); the fixture test "
                                "postgresql_cluster_start says why")
                     .arg(path, file.errorString());
        return QString();
    }
    // trimmed removes surrounding whitespace such as a final line break.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The cluster's maintenance database as the lab's role reaches it, or as its superuser.
QString ClusterLocation(QString* error)
{
    return ReadLocationFile(ClusterFile(), error);
}
QString AdminLocation(QString* error)
{
    // The admin file sits in the same folder as the file ORVEK_TEST_POSTGRES_FILE names.
    return ReadLocationFile(QFileInfo(ClusterFile()).dir().filePath(QStringLiteral("admin")), error);
}

QString LocationOf(const QString& maintenance, const QString& database)
{
    QString location = maintenance;
    location.replace(QStringLiteral("/postgres?"), QLatin1Char('/') + database + QLatin1Char('?'));
    return location;
}

bool Exec(QSqlQuery& query, const QString& sql, QString* error)
{
    if (query.exec(sql))
        return true;
    *error = query.lastError().text();
    return false;
}

// A plain connection of the test to a server database (none of the program's: it makes
// nothing in the database), closed with the object.
class PlainConnection {
public:
    PlainConnection(const QString& location, QString* error)
        : name_(QStringLiteral("plain%1").arg(++count_))
    {
        TServerDatabase server;
        // On a parse failure no connection is added under the name, so Db returns an invalid
        // database and IsOpen is false.
        if (!ParseServerLocation(location, server, error))
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(server.Host);
        db.setPort(server.Port);
        db.setUserName(server.User);
        db.setDatabaseName(server.Database);
        // Bounds the wait for an unreachable server to ten seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open()) {
            *error = db.lastError().text();
            return;
        }
        QSqlQuery quiet(db);
        // Hides notices, such as those that DROP ... IF EXISTS gives for a missing database, so
        // only warnings and errors reach the output.
        quiet.exec(QStringLiteral("SET client_min_messages = warning"));
    }
    ~PlainConnection()
    {
        {
            // The copy is scoped so that it is released before removeDatabase, which expects no
            // handle to the connection to remain.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;
    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }
    bool IsOpen() const { return Db().isOpen(); }
    // Runs the statements in order; False with Error at the first that fails.
    bool Run(const QStringList& statements, QString* error) const
    {
        QSqlDatabase db = Db();
        QSqlQuery query(db);
        for (const QString& sql : statements)
            if (!Exec(query, sql, error))
                return false;
        return true;
    }

private:
    QString name_;
    static inline int count_ = 0;
};

// The filled database every test copies: named after the empty database file and this
// test program, so that a cluster kept between builds never hands out an old one.
QString TemplateName()
{
    // The name changes whenever the empty database file's bytes or this program's modification
    // time change; the first 12 hex digits of the SHA-1 follow "orvek_template_".
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QFile empty(FolderDatabasePath(EmptyDatabaseDir));
    // If the empty database cannot be opened, only the program's time feeds the hash.
    if (empty.open(QIODevice::ReadOnly))
        hash.addData(&empty);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.lastModified().toString(Qt::ISODateWithMs).toUtf8());
    return QStringLiteral("orvek_template_") + QString::fromLatin1(hash.result().toHex().left(12));
}

// The advisory lock (on the maintenance database) under which a template is made.
constexpr qint64 kTemplateLock = 0x4f52544d; // "ORTM"

// Makes the template unless it exists, under a lock that parallel test programs share:
// the lab's role fills it (as the program does at a first start) under a name of its
// own, another program's tables are added beside the program's, and it is renamed
// when complete.
bool EnsureTemplate(const QString& admin, const QString& maintenance, const QString& name, QString* error)
{
    // Creating, renaming and dropping databases and holding the lock need the superuser's
    // connection.
    PlainConnection cluster(admin, error);
    if (!cluster.IsOpen())
        return false;
    // pg_advisory_lock blocks until no other session holds the lock, so only one test program at a
    // time checks for or builds a template; the lock belongs to this session and ends with it.
    if (!cluster.Run({ QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kTemplateLock) }, error))
        return false;
    QSqlDatabase db = cluster.Db();
    QSqlQuery query(db);
    bool ok = Exec(query, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name), error);
    // No row means the template does not exist yet and must be built.
    if (ok && !query.next()) {
        // Work happens under a temporary name, so a program that stops halfway leaves only the
        // _filling database, which the next builder drops, and the final name never refers to a
        // half-filled template.
        const QString filling = name + QStringLiteral("_filling");
        ok = cluster.Run({ QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(filling),
                             QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(filling, QLatin1String(kLabRole)) },
            error);
        if (ok) {
            {
                // The maintenance location carries the lab's role, so the tables are made as the
                // program makes them at a first start and belong to that role.
                QSqlDatabase filled = OpenFolderDatabase(
                    QStringLiteral("ServerTemplate"), LocationOf(maintenance, filling), false, error);
                ok = filled.isOpen()
                    && CopyMissingTables(filled, FolderDatabasePath(EmptyDatabaseDir), {}, nullptr, error);
            }
            // Closed outside the inner scope, after the filled handle is released.
            CloseFolderDatabase(QStringLiteral("ServerTemplate"));
        }
        // Run as the superuser, because these tables belong to other roles.
        ok = ok && AddOtherProgramsTables(LocationOf(admin, filling), error);
        // Renaming comes last, so the check above only ever finds complete templates.
        ok = ok && cluster.Run({ QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(filling, name) }, error);
    }
    // Runs on the same session whether building succeeded or not, releasing the lock taken above.
    query.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTemplateLock));
    return ok;
}

// One counter for database names and private cluster folders, keeping both distinct within a
// process.
int g_databases = 0;

} // namespace

bool OnPostgres()
{
    return !ClusterFile().isEmpty();
}

bool AddOtherProgramsTables(const QString& adminLocation, QString* error)
{
    PlainConnection db(adminLocation, error);
    return db.IsOpen()
        && db.Run(
            {
                // Read and written by the other program alone.
                QStringLiteral("CREATE TABLE \"Count\" (id integer PRIMARY KEY, \"Counter\" text NOT NULL, "
                               "\"ID\" varchar(3))"),
                QStringLiteral("INSERT INTO \"Count\" VALUES (1, 'prvý', 'a'), (2, 'druhý', NULL)"),
                QStringLiteral("ALTER TABLE \"Count\" OWNER TO %1").arg(QLatin1String(kOtherRole)),
                // Made under the lab's role by another of the lab's tools, written by the
                // other program's role.
                QStringLiteral("CREATE TABLE counter (id integer PRIMARY KEY, treedb text, tablename text)"),
                QStringLiteral("INSERT INTO counter VALUES (7, 'x', 'TreeDB')"),
                QStringLiteral("ALTER TABLE counter OWNER TO %1").arg(QLatin1String(kLabRole)),
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON counter TO %1").arg(QLatin1String(kOtherRole)),
                // Names of the program's tables in another case, and of a folder table of
                // a group the program does not have, with a lower-case column id.
                QStringLiteral("CREATE TABLE logs (id serial PRIMARY KEY, msg text)"),
                QStringLiteral("CREATE TABLE history (id serial PRIMARY KEY, msg text)"),
                QStringLiteral("CREATE TABLE measureid7 (id integer PRIMARY KEY, msg text)"),
                QStringLiteral("CREATE TABLE \"MeasureID7\" (id integer PRIMARY KEY, msg text)"),
                QStringLiteral("INSERT INTO logs (msg) VALUES ('start'), ('stop')"),
                QStringLiteral("INSERT INTO history (msg) VALUES ('h')"),
                QStringLiteral("INSERT INTO measureid7 VALUES (1, 'm')"),
                QStringLiteral("INSERT INTO \"MeasureID7\" VALUES (7, 'M')"),
                QStringLiteral("ALTER TABLE logs OWNER TO %1").arg(QLatin1String(kOtherRole)),
                QStringLiteral("ALTER TABLE history OWNER TO %1").arg(QLatin1String(kOtherRole)),
                QStringLiteral("ALTER TABLE measureid7 OWNER TO %1").arg(QLatin1String(kOtherRole)),
                QStringLiteral("ALTER TABLE \"MeasureID7\" OWNER TO %1").arg(QLatin1String(kOtherRole)),
            },
            error);
}

// Connects as the superuser to the database that Location names, so that tables other roles own
// can be read whatever rights the lab's role has.
QString OtherProgramsTables(const QString& location, QString* error)
{
    QString admin = AdminLocation(error);
    if (admin.isEmpty())
        return QString();
    TServerDatabase server;
    if (!ParseServerLocation(location, server, error))
        return QString();
    PlainConnection db(LocationOf(admin, server.Database), error);
    if (!db.IsOpen())
        return QString();
    QStringList state;
    QSqlDatabase connection = db.Db();
    QSqlQuery query(connection);
    // Definitions, owners, rights and triggers of the two tables, then their rows.
    const QString catalog = QStringLiteral(
        "SELECT c.relname, pg_get_userbyid(c.relowner), coalesce(c.relacl::text, ''), "
        "(SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' || a.attnotnull, ', ' "
        "ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), "
        "(SELECT coalesce(string_agg(t.tgname, ', ' ORDER BY t.tgname), '') FROM pg_trigger t WHERE t.tgrelid = "
        "c.oid), (SELECT coalesce(string_agg(pg_get_indexdef(i.indexrelid), ', '), '') FROM pg_index i WHERE "
        "i.indrelid = c.oid) FROM pg_class c WHERE c.relname IN ('Count', 'counter', 'logs', 'history', "
        "'measureid7', 'MeasureID7') AND c.relnamespace = current_schema()::regnamespace ORDER BY c.relname");
    if (!Exec(query, catalog, error))
        return QString();
    while (query.next()) {
        QStringList fields;
        // Six matches the fields the catalog query selects.
        for (int i = 0; i < 6; ++i)
            fields << query.value(i).toString();
        state << fields.join(QStringLiteral(" | "));
    }
    // Each table's rows are ordered by id, so comparing the text before and after an action shows
    // whether anything in these tables changed; a missing table makes its query fail and the
    // result empty.
    for (const char* rows :
        { "SELECT id || ':' || \"Counter\" || ':' || coalesce(\"ID\", '-') FROM \"Count\" ORDER BY id",
            "SELECT id || ':' || coalesce(treedb, '-') || ':' || coalesce(tablename, '-') FROM counter ORDER BY id",
            "SELECT 'logs ' || id || ':' || msg FROM logs ORDER BY id",
            "SELECT 'history ' || id || ':' || msg FROM history ORDER BY id",
            "SELECT 'measureid7 ' || id || ':' || msg FROM measureid7 ORDER BY id",
            "SELECT 'MeasureID7 ' || id || ':' || msg FROM \"MeasureID7\" ORDER BY id" }) {
        if (!Exec(query, QString::fromLatin1(rows), error))
            return QString();
        while (query.next())
            state << query.value(0).toString();
    }
    return state.join(QLatin1Char('\n'));
}

QStringList QueryServer(const QString& location, const QString& sql)
{
    // Failures are nonfatal: ADD_FAILURE marks the test failed and an empty list comes back, so
    // the test goes on.
    QString error;
    PlainConnection db(location, &error);
    QStringList column;
    QSqlDatabase connection = db.Db();
    QSqlQuery query(connection);
    // IsOpen is checked first, so no query runs on a connection that did not open.
    if (!db.IsOpen() || !Exec(query, sql, &error)) {
        ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
        return column;
    }
    while (query.next())
        column << query.value(0).toString();
    return column;
}

bool WriteAsOtherProgram(const QString& location, int id, QString* error)
{
    TServerDatabase server;
    if (!ParseServerLocation(location, server, error))
        return false;
    // Same host, port and database; only the role changes to the other program's.
    server.User = QString::fromLatin1(kOtherRole);
    PlainConnection db(ServerLocation(server), error);
    // The statements run in order and stop at the first failure, so an ID already present in
    // "Count", counter or "MeasureID7" fails at its insert; counter ends with one row ID of 'z',
    // since the 'y' row is deleted again.
    return db.IsOpen()
        && db.Run({ QStringLiteral("INSERT INTO \"Count\" VALUES (%1, 'nový', NULL)").arg(id),
                      QStringLiteral("UPDATE \"Count\" SET \"Counter\" = \"Counter\" || '+' WHERE id = 1"),
                      QStringLiteral("INSERT INTO counter VALUES (%1, 'y', NULL)").arg(id),
                      QStringLiteral("DELETE FROM counter WHERE id = %1").arg(id),
                      QStringLiteral("INSERT INTO counter VALUES (%1, 'z', NULL)").arg(id),
                      QStringLiteral("INSERT INTO logs (msg) VALUES ('w%1')").arg(id),
                      QStringLiteral("UPDATE history SET msg = msg || '+'"),
                      QStringLiteral("INSERT INTO \"MeasureID7\" VALUES (%1, 'w')").arg(id),
                      QStringLiteral("DELETE FROM measureid7") },
            error);
}

QString CreateServerDatabase(QString* error, bool filled)
{
    const QString maintenance = ClusterLocation(error);
    // AdminLocation is read only when the maintenance location was found, so Error keeps the first
    // failure.
    const QString admin = maintenance.isEmpty() ? QString() : AdminLocation(error);
    if (admin.isEmpty())
        return QString();
    // Process id plus counter, e.g. orvek_t4321_2, keeps names apart between parallel test
    // programs and within one.
    const QString name = QStringLiteral("orvek_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    const QString from = filled ? TemplateName() : QStringLiteral("template1");
    // Only filled databases need the template, which the first such call on a cluster builds.
    if (filled && !EnsureTemplate(admin, maintenance, from, error))
        return QString();
    PlainConnection cluster(admin, error);
    // A file copy is the quick way on a cluster that never syncs (a WAL-logged copy
    // writes the template's pages once more). The lab's role owns the database, as the
    // lab's administrator makes it.
    const bool ok = cluster.IsOpen()
        && cluster.Run({ QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name),
                           QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3 STRATEGY FILE_COPY")
                               .arg(name, QLatin1String(kLabRole), from) },
            error);
    // Derived from the maintenance location, so the test reaches the new database as the lab's
    // role.
    return ok ? LocationOf(maintenance, name) : QString();
}

void DropServerDatabase(const QString& location)
{
    TServerDatabase server;
    QString error;
    // Errors here are dropped; a location that cannot be parsed or a cluster that cannot be
    // reached leaves the database in place.
    if (!ParseServerLocation(location, server, &error))
        return;
    const QString admin = AdminLocation(&error);
    if (admin.isEmpty())
        return;
    PlainConnection cluster(admin, &error);
    if (cluster.IsOpen())
        cluster.Run(
            { QStringLiteral("DROP DATABASE IF EXISTS ") + server.Database + QStringLiteral(" WITH (FORCE)") }, &error);
}

bool PrepareSharedDatabase(QString& serverDatabase, QString* error)
{
    if (!OnPostgres()) {
        // On SQLite the shared database is a file in DatabaseDir.
        QDir().mkpath(DatabaseDir);
        // An earlier test of the same process may have left its database there.
        RemoveDatabaseFile(FolderDatabasePath(DatabaseDir));
        // QFile::copy does not overwrite an existing file, which is why the old one is removed
        // first.
        if (QFile::copy(FolderDatabasePath(EmptyDatabaseDir), FolderDatabasePath(DatabaseDir)))
            return true;
        *error = QStringLiteral("Cannot copy the empty database into %1").arg(DatabaseDir);
        return false;
    }
    serverDatabase = CreateServerDatabase(error, true);
    if (serverDatabase.isEmpty())
        return false;
    // DatabaseDir then holds a server location instead of a folder, so the program opens the
    // server database.
    DatabaseDir = serverDatabase;
    return true;
}

bool ExecOnCluster(const QString& sql, QString* error)
{
    QString ignored;
    // Callers may pass no Error; failures then go to a local text.
    QString* why = error ? error : &ignored;
    const QString admin = AdminLocation(why);
    if (admin.isEmpty())
        return false;
    PlainConnection cluster(admin, why);
    return cluster.IsOpen() && cluster.Run({ sql }, why);
}

// Process id and counter in the folder name keep clusters apart between processes and within one.
PrivateCluster::PrivateCluster()
    : dir_(QStringLiteral("/tmp/orvek-pg-own-%1-%2").arg(QCoreApplication::applicationPid()).arg(++g_databases))
{
    // A test process that was ended before its cluster was (a time-out) left it running.
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString& name : tmp.entryList({ QStringLiteral("orvek-pg-own-*") }, QDir::Dirs)) {
        // In "orvek-pg-own-4321-2", split at '-', section 3 is the process id 4321; when
        // /proc/4321 no longer exists, that process ended and its cluster is stopped.
        const QString pid = name.section(QLatin1Char('-'), 3, 3);
        if (!pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + pid)) {
            QProcess::execute(QStringLiteral(ORVEK_PG_SCRIPT), { QStringLiteral("stop"), tmp.filePath(name) });
        }
    }
    // The location is read from the cluster's lab file only after the script's start succeeded;
    // otherwise error_ holds the script's output.
    if (Run(QStringLiteral("start")))
        location_ = ReadLocationFile(dir_ + QStringLiteral("/lab"), &error_);
}

PrivateCluster::~PrivateCluster()
{
    Run(QStringLiteral("stop"));
}

bool PrivateCluster::Halt()
{
    return Run(QStringLiteral("halt"));
}

bool PrivateCluster::Resume()
{
    return Run(QStringLiteral("resume"));
}

bool PrivateCluster::RequireTls()
{
    return Run(QStringLiteral("tls"));
}

bool PrivateCluster::Run(const QString& action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(ORVEK_PG_SCRIPT), { action, dir_ });
    // Waits up to two minutes; a time-out, a crash or a nonzero exit all count as failure, and
    // merged channels put both the script's output and its errors into error_.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        error_ = QStringLiteral("postgres_cluster.sh %1: %2").arg(action, QString::fromUtf8(script.readAll()));
        return false;
    }
    return true;
}

QString WithRole(const QString& location, const QString& role)
{
    TServerDatabase server;
    // A location that cannot be parsed comes back unchanged, with no error reported.
    if (!ParseServerLocation(location, server))
        return location;
    server.User = role;
    return ServerLocation(server);
}

} // namespace orvek::test
