#include "tests/support/server_database.h"

#include "core/common_vars.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace orvek::test {

namespace {

QString ClusterFile()
{
    return qEnvironmentVariable("ORVEK_TEST_POSTGRES_FILE");
}

// The cluster's maintenance database, or an empty text with Error.
QString ClusterLocation(QString* error)
{
    QFile file(ClusterFile());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The PostgreSQL test cluster was not started (%1: %2); the fixture test "
                                "postgresql_cluster_start says why")
                     .arg(ClusterFile(), file.errorString());
        return QString();
    }
    return QString::fromUtf8(file.readAll()).trimmed();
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

// The filled database every test copies: named after the empty database file and this
// test program, so that a cluster kept between builds never hands out an old one.
QString TemplateName()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QFile empty(FolderDatabasePath(EmptyDatabaseDir));
    if (empty.open(QIODevice::ReadOnly))
        hash.addData(&empty);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.lastModified().toString(Qt::ISODateWithMs).toUtf8());
    return QStringLiteral("orvek_template_") + QString::fromLatin1(hash.result().toHex().left(12));
}

// The advisory lock (on the maintenance database) under which a template is made.
constexpr qint64 kTemplateLock = 0x4f52544d; // "ORTM"

// Makes the template unless it exists, under a lock that parallel test programs share:
// it is filled under a name of its own and renamed when complete.
bool EnsureTemplate(QSqlDatabase& maintenance, const QString& maintenanceLocation, const QString& name, QString* error)
{
    QSqlQuery query(maintenance);
    if (!Exec(query, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kTemplateLock), error))
        return false;
    bool ok = Exec(query, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name), error);
    if (ok && !query.next()) {
        const QString filling = name + QStringLiteral("_filling");
        ok = Exec(query, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(filling), error)
            && Exec(query, QStringLiteral("CREATE DATABASE %1").arg(filling), error);
        if (ok) {
            {
                QSqlDatabase db = OpenFolderDatabase(
                    QStringLiteral("ServerTemplate"), LocationOf(maintenanceLocation, filling), false, error);
                ok = db.isOpen() && CopyMissingTables(db, FolderDatabasePath(EmptyDatabaseDir), {}, nullptr, error);
            }
            CloseFolderDatabase(QStringLiteral("ServerTemplate"));
        }
        ok = ok && Exec(query, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(filling, name), error);
    }
    query.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTemplateLock));
    return ok;
}

int g_databases = 0;

} // namespace

bool OnPostgres()
{
    return !ClusterFile().isEmpty();
}

QString CreateServerDatabase(QString* error, bool filled)
{
    const QString maintenance = ClusterLocation(error);
    if (maintenance.isEmpty())
        return QString();
    const QString name = QStringLiteral("orvek_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("ServerMaintenance"), maintenance, false, error);
        if (db.isOpen()) {
            QSqlQuery query(db);
            const QString from = filled ? TemplateName() : QStringLiteral("template1");
            ok = (!filled || EnsureTemplate(db, maintenance, from, error))
                && Exec(query, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), error)
                // A file copy is the quick way on a cluster that never syncs (a WAL-logged
                // copy writes the template's pages once more).
                && Exec(query, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, from),
                    error);
        }
    }
    return ok ? LocationOf(maintenance, name) : QString();
}

void DropServerDatabase(const QString& location)
{
    TServerDatabase server;
    QString error;
    if (!ParseServerLocation(location, server, &error))
        return;
    const QString maintenance = ClusterLocation(&error);
    if (maintenance.isEmpty())
        return;
    {
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("ServerMaintenance"), maintenance, false, &error);
        QSqlQuery query(db);
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + server.Database + QStringLiteral(" WITH (FORCE)"));
    }
    CloseFolderDatabase(QStringLiteral("ServerMaintenance"));
}

bool PrepareSharedDatabase(QString& serverDatabase, QString* error)
{
    if (!OnPostgres()) {
        QDir().mkpath(DatabaseDir);
        // An earlier test of the same process may have left its database there.
        RemoveDatabaseFile(FolderDatabasePath(DatabaseDir));
        if (QFile::copy(FolderDatabasePath(EmptyDatabaseDir), FolderDatabasePath(DatabaseDir)))
            return true;
        *error = QStringLiteral("Cannot copy the empty database into %1").arg(DatabaseDir);
        return false;
    }
    serverDatabase = CreateServerDatabase(error, true);
    if (serverDatabase.isEmpty())
        return false;
    DatabaseDir = serverDatabase;
    return true;
}

bool ExecOnCluster(const QString& sql, QString* error)
{
    QString ignored;
    QString* why = error ? error : &ignored;
    const QString maintenance = ClusterLocation(why);
    if (maintenance.isEmpty())
        return false;
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("ServerMaintenance"), maintenance, false, why);
        QSqlQuery query(db);
        ok = db.isOpen() && query.exec(sql);
        if (!ok && db.isOpen())
            *why = query.lastError().text();
    }
    CloseFolderDatabase(QStringLiteral("ServerMaintenance"));
    return ok;
}

QString WithRole(const QString& location, const QString& role)
{
    TServerDatabase server;
    if (!ParseServerLocation(location, server))
        return location;
    server.User = role;
    return ServerLocation(server);
}

} // namespace orvek::test
