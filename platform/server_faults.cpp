#include "platform/server_faults.h"

#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace orvek {

namespace {

bool ContainsAny(const QString& text, std::initializer_list<const char*> phrases)
{
    for (const char* phrase : phrases)
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TServerFault ServerFaultOf(const QString& error, bool connectionFailed)
{
    if (error.contains(QLatin1String(kOtherSchemaText)))
        return TServerFault::OtherSchema;
    if (error.startsWith(QLatin1String(kConnectionLostText))
        || ContainsAny(error,
            { "server closed the connection unexpectedly", "terminating connection", "no connection to the server",
                "connection to server was lost", "could not receive data from server", "could not send data to server",
                "(57P01)", "(57P02)", "(57P03)" }))
        return TServerFault::ConnectionLost;
    if (ContainsAny(error, { "password authentication failed" }))
        return TServerFault::PasswordRefused;
    if (ContainsAny(error, { "no password supplied" }))
        return TServerFault::NoPassword;
    if (ContainsAny(error,
            { "Connection refused", "could not translate host name", "timeout expired", "No route to host",
                "Network is unreachable", "could not connect to server", "Name or service not known" }))
        return TServerFault::Unreachable;
    if (ContainsAny(error, { "does not exist" }) && ContainsAny(error, { "database \"", "role \"" }))
        return TServerFault::NoDatabaseOrRole;
    return connectionFailed ? TServerFault::Other : TServerFault::None;
}

QString ServerStatementError(const QSqlDatabase& db, const QString& error)
{
    if (!IsPostgres(db) || db.isOpen() || error.startsWith(QLatin1String(kConnectionLostText)))
        return error;
    return QString::fromLatin1(kConnectionLostText) + QStringLiteral(": ") + error.trimmed();
}

QString ServerStatementError(const QSqlQuery& query)
{
    const QString error = query.lastError().text();
    const QSqlDriver* driver = query.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL || driver->isOpen()
        || error.startsWith(QLatin1String(kConnectionLostText)))
        return error;
    return QString::fromLatin1(kConnectionLostText) + QStringLiteral(": ") + error.trimmed();
}

QStringList OtherProgramTables(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT to_regprocedure('orvek_count_change()') IS NOT NULL OR to_regclass('%1') "
                                   "IS NOT NULL")
                        .arg(QuoteName(QString::fromLatin1(kChangeCounterTable))))
        || !query.next() || query.value(0).toBool())
        return {};
    QStringList tables;
    if (query.exec(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY "
                                  "tablename")))
        while (query.next())
            tables << query.value(0).toString();
    return tables;
}

} // namespace orvek
