/*
 * Sorts the error text of database statements into kinds of fault and tracks, for each server
 * location, whether a server once reached is now lost, calling an installed handler when that
 * changes. Each driver carries its location as a property, so a failed statement on a closed
 * PostgreSQL connection is rewritten as a lost-connection error and recorded against that
 * location. An outage starts only at a location reached before, and NoteServerReached ends it.
 * AnnounceServerOutage lets exactly one caller claim the announcement of an outage. The module
 * also holds the busy and silence timeouts and lists a schema's tables when the program's change
 * machinery is absent.
 */
#include "platform/server_faults.h"

#include "platform/server_statement.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QHash>
#include <QMutex>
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

constexpr const char* kLocationProperty = "orvekServerLocation";

// A negative silence means it follows the busy timeout: with the default 10000 ms,
// ServerServerSilenceMs gives 15000 ms.
int g_busyTimeoutMs = 10000;
int g_silenceMs = -1;

// reached: a statement once got through to the location. lost: an outage is under way. announced:
// AnnounceServerOutage has claimed this outage. cause: text of the failure that is reported for
// it.
struct OutageState {
    bool reached = false;
    bool lost = false;
    bool announced = false;
    QString cause;
};
QMutex g_outageMutex;
QHash<QString, OutageState> g_outages;
ServerOutageHandler g_outageHandler;

// The words of a failed statement whose connection is closed: the driver's own, or,
// when it gave none (a statement sent on a connection that had broken before), that.
QString LostCause(const QString& error, const QSqlDriver* driver)
{
    QString cause = error.trimmed();
    if (cause.isEmpty() && driver)
        cause = driver->lastError().text().trimmed();
    if (cause.isEmpty())
        cause = QString::fromLatin1(kNoConnectionText);
    return cause;
}

// The prefix makes ServerFaultOf classify the text as ConnectionLost, and it stops
// ServerStatementError from wrapping the same error twice.
QString LostError(const QString& error, const QSqlDriver* driver)
{
    const QString cause = LostCause(error, driver);
    NoteServerLost(ServerLocationOf(driver), cause);
    return QString::fromLatin1(kConnectionLostText) + QStringLiteral(": ") + cause;
}

} // namespace

int BusyTimeoutMs()
{
    return g_busyTimeoutMs;
}

void SetBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

int ServerSilenceMs()
{
    return g_silenceMs >= 0 ? g_silenceMs : g_busyTimeoutMs + 5000;
}

void SetServerSilenceMs(int ms)
{
    g_silenceMs = ms;
}

void SetServerOutageHandler(ServerOutageHandler handler)
{
    const QMutexLocker lock(&g_outageMutex);
    g_outageHandler = std::move(handler);
}

bool ServerOutageHandlerInstalled()
{
    const QMutexLocker lock(&g_outageMutex);
    return bool(g_outageHandler);
}

void NoteServerReached(const QString& location)
{
    // The handler is copied under the mutex and called after releasing it, so the handler can call
    // InServerOutage or AnnounceServerOutage on this non-recursive mutex without deadlocking.
    ServerOutageHandler handler;
    bool announced = false;
    {
        const QMutexLocker lock(&g_outageMutex);
        OutageState& state = g_outages[location];
        state.reached = true;
        if (!state.lost)
            return;
        announced = state.announced;
        // Resetting clears lost, announced and cause together; reached is then set again so that a
        // later failure can start a new outage.
        state = OutageState {};
        state.reached = true;
        handler = g_outageHandler;
    }
    if (handler)
        handler(location, false, announced);
}

void NoteServerLost(const QString& location, const QString& cause)
{
    // A driver that was never given a location yields an empty string here, and its failures are
    // not tracked.
    if (location.isEmpty())
        return;
    ServerOutageHandler handler;
    {
        const QMutexLocker lock(&g_outageMutex);
        const auto found = g_outages.find(location);
        // A location that was never reached cannot be lost, so a failed first connection is not
        // reported as an outage.
        if (found == g_outages.end() || !found->reached)
            return;
        // An outage under way takes the cause of its latest failure (a reconnect the
        // server refused), and is told of only once.
        if (found->lost) {
            if (!cause.trimmed().isEmpty() && !cause.contains(QLatin1String(kNoConnectionText)))
                found->cause = cause.trimmed();
            return;
        }
        found->lost = true;
        found->announced = false;
        found->cause = cause.trimmed();
        handler = g_outageHandler;
    }
    if (handler)
        handler(location, true, false);
}

bool InServerOutage(const QString& location, QString* cause)
{
    const QMutexLocker lock(&g_outageMutex);
    const auto found = g_outages.constFind(location);
    if (found == g_outages.constEnd() || !found->lost)
        return false;
    if (cause)
        *cause = found->cause;
    return true;
}

bool AnnounceServerOutage(const QString& location)
{
    const QMutexLocker lock(&g_outageMutex);
    const auto found = g_outages.find(location);
    if (found == g_outages.end() || !found->lost || found->announced)
        return false;
    found->announced = true;
    return true;
}

QString ServerLocationOf(const QSqlDriver* driver)
{
    return driver ? driver->property(kLocationProperty).toString() : QString();
}

void SetServerLocationOf(QSqlDriver* driver, const QString& location)
{
    if (driver)
        driver->setProperty(kLocationProperty, location);
}

// The first matching test wins. For example, a text that starts with kConnectionLostText and also
// contains "database is locked" is ConnectionLost. Unrecognised text counts as Other only when
// connectionFailed is set; otherwise it is None.
TServerFault ServerFaultOf(const QString& error, bool connectionFailed)
{
    if (error.contains(QLatin1String(kOtherSchemaText)))
        return TServerFault::OtherSchema;
    if (error.contains(QLatin1String(kServerSilentText)))
        return TServerFault::Silent;
    if (error.startsWith(QLatin1String(kConnectionLostText))
        || ContainsAny(error,
            { "server closed the connection unexpectedly", "terminating connection", "no connection to the server",
                "connection to server was lost", "could not receive data from server", "could not send data to server",
                "(57P01)", "(57P02)", "(57P03)" }))
        return TServerFault::ConnectionLost;
    if (ContainsAny(error,
            { "database is locked", "canceling statement due to lock timeout", "(55P03)",
                "canceling statement due to statement timeout", "(57014)" }))
        return TServerFault::Busy;
    if (ContainsAny(error, { "password authentication failed" }))
        return TServerFault::PasswordRefused;
    if (ContainsAny(error, { "no password supplied" }))
        return TServerFault::NoPassword;
    if (ContainsAny(error,
            { "Connection refused", "could not translate host name", "timeout expired", "No route to host",
                "Network is unreachable", "could not connect to server", "Name or service not known" }))
        return TServerFault::Unreachable;
    // Both phrases are required: 'database "x" does not exist' gives NoDatabaseOrRole, whereas
    // 'relation "t" does not exist' falls through.
    if (ContainsAny(error, { "does not exist" }) && ContainsAny(error, { "database \"", "role \"" }))
        return TServerFault::NoDatabaseOrRole;
    return connectionFailed ? TServerFault::Other : TServerFault::None;
}

bool IsConnectionFault(const QString& error)
{
    // Busy, OtherSchema, Other and None are not connection faults; the connection is still usable
    // after them.
    switch (ServerFaultOf(error)) {
    case TServerFault::ConnectionLost:
    case TServerFault::Silent:
    case TServerFault::Unreachable:
    case TServerFault::PasswordRefused:
    case TServerFault::NoPassword:
    case TServerFault::NoDatabaseOrRole:
        return true;
    default:
        return false;
    }
}

QString ServerStatementError(const QSqlDatabase& db, const QString& error)
{
    // The text is rewritten only when a PostgreSQL connection has closed and the text has not
    // already been rewritten.
    if (!IsPostgres(db) || db.isOpen() || error.startsWith(QLatin1String(kConnectionLostText)))
        return error;
    return LostError(error, db.driver());
}

QString ServerStatementError(const QSqlQuery& query)
{
    const QString error = query.lastError().text();
    const QSqlDriver* driver = query.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL || driver->isOpen()
        || error.startsWith(QLatin1String(kConnectionLostText)))
        return error;
    return LostError(error, driver);
}

// Returns an empty list when the probe fails or when the schema already has the program's change
// function or change-counter table. Otherwise it lists every table of the current schema by name.
QStringList OtherProgramTables(QSqlDatabase& db)
{
    QSqlQuery query(db);
    // to_regclass takes the quoted name so that the table's spelling is looked up exactly; it
    // gives NULL rather than an error when the table is absent.
    if (!RunOnServer(query,
            QStringLiteral("SELECT to_regprocedure('orvek_count_change()') IS NOT NULL OR to_regclass(?) IS NOT NULL"),
            { QuoteName(QString::fromLatin1(kChangeCounterTable)) })
        || !query.next() || query.value(0).toBool())
        return {};
    QStringList tables;
    if (RunOnServer(query,
            QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename")))
        while (query.next())
            tables << query.value(0).toString();
    return tables;
}

} // namespace orvek
