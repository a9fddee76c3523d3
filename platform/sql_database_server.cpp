// The PostgreSQL side of the database layer: the connection to a server database, and
// the program's statements run on it in the server's spelling of names, values bound.

#include "platform/error_text.h"
#include "platform/server_faults.h"
#include "platform/server_statement.h"
#include "platform/sql_database.h"
#include "platform/sql_database_parts.h"
#include "platform/sql_engine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace orvek {

namespace {

// A text value the server cannot hold: a PostgreSQL text ends at the character NUL.
bool HoldsNulCharacter(const QVariantList& values)
{
    for (const QVariant& value : values) {
        const int type = value.metaType().id();
        if ((type == QMetaType::QString && static_cast<const QString*>(value.constData())->contains(QChar(0)))
            || (type == QMetaType::QChar && value.toChar().isNull()))
            return true;
    }
    return false;
}

// A statement that named a table or column the server does not know.
bool NamesUnknownName(const QSqlQuery& query)
{
    const QString state = query.lastError().nativeErrorCode();
    return state == QLatin1String("42P01") || state == QLatin1String("42703");
}

} // namespace

bool ExecNative(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    return RunOnServer(query, sql, values, {}, error);
}

bool ExecServerStatement(
    QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error, const QStringList& before)
{
    const QSqlDriver* driver = query.driver();
    if (HoldsNulCharacter(values)) {
        SetError(error,
            QStringLiteral("A text holds the character NUL (code 0), which a PostgreSQL database cannot store; "
                           "the statement was not sent"));
        return false;
    }
    const QString text = EngineSql(driver, sql);
    bool ok = RunOnServer(query, text, values, before);
    if (!ok && NamesUnknownName(query)) {
        ForgetNameSpelling(driver);
        if (!InsidePost(driver)) {
            const QString again = EngineSql(driver, sql);
            if (again != text)
                ok = RunOnServer(query, again, values, before);
        }
    }
    if (!ok)
        SetError(error, ServerStatementError(query));
    return ok;
}

QSqlDatabase OpenServerDatabase(const QString& name, const QString& location, QString* error)
{
    TServerDatabase server;
    if (!ParseServerLocation(location, server, error))
        return QSqlDatabase();
    // The location is kept as the connection's name of the database, so that a second
    // open finds it; the driver is given its parts through the options.
    QStringList options = ServerConnectionOptions();
    options << QStringLiteral("application_name=Orvek");
    if (!server.Service.isEmpty())
        options << QStringLiteral("service=") + server.Service;
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const bool same = db.driverName() == QLatin1String("QPSQL") && db.databaseName() == server.Database
            && db.hostName() == server.Host && db.port() == server.Port && db.userName() == server.User
            && db.connectOptions() == options.join(QLatin1Char(';'));
        if (same && db.isOpen())
            return db;
        // A connection that broke is opened anew in place, so that every handle of it
        // works again; one to another database is replaced.
        if (!same) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
    const QString where = ServerDisplayName(server);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        SetError(error,
            QStringLiteral(
                "Cannot reach the database %1: the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed")
                .arg(where));
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setDatabaseName(server.Database);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        SetError(
            error, QStringLiteral("Cannot connect to the database %1: %2").arg(where, db.lastError().text().trimmed()));
        NoteServerLost(location, db.lastError().text());
        return db;
    }
    SetServerLocationOf(db.driver(), location);
    // A database of another program is left as it is: nothing is created in it.
    if (const QStringList foreign = OtherProgramTables(db); !foreign.isEmpty()) {
        SetError(error,
            QStringLiteral("The database %1 %2 (%3) and none of this program's")
                .arg(where, QLatin1String(kOtherSchemaText), foreign.mid(0, 5).join(QStringLiteral(", "))));
        db.close();
        return db;
    }
    // A statement waits for another workstation's lock no longer than SQLite's busy
    // timeout, and runs no longer than that (the whole-table readers of a backup and a
    // check lift the bound for their own transaction).
    // Every transaction reads what others committed before each of its statements, as
    // the write lock's protocol expects, whatever the server's default.
    QSqlQuery setup(db);
    if (!RunOnServer(setup, QStringLiteral("SET statement_timeout = %1").arg(BusyTimeoutMs()), {},
            { QStringLiteral("SET client_min_messages = warning"),
                QStringLiteral("SET default_transaction_isolation = 'read committed'"),
                QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs()) },
            error)
        || !EnsurePostgresFunctions(db, error)) {
        db.close();
        return db;
    }
    AttachNameSpelling(db);
    NoteServerReached(location);
    return db;
}

} // namespace orvek
