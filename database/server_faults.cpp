#include "database/server_faults.h"

#include "core/string_table.h"
#include "platform/server_faults.h"
#include "platform/sql_engine.h"

namespace orvek {

namespace {

constexpr int kCannotConnectText = 24050;
constexpr int kServerAnswerText = 24058;
constexpr int kNoFallBackText = 24055;
constexpr int kConnectionLostMessage = 24056;
constexpr int kOtherSchemaMessage = 24057;

// The advice for a fault the connection's error names; 0 when there is none.
int HintText(TServerFault fault)
{
    switch (fault) {
    case TServerFault::Unreachable:
        return 24051;
    case TServerFault::PasswordRefused:
        return 24052;
    case TServerFault::NoPassword:
        return 24053;
    case TServerFault::NoDatabaseOrRole:
        return 24054;
    default:
        return 0;
    }
}

} // namespace

QString ServerLabel(const QString& location)
{
    TServerDatabase server;
    return ParseServerLocation(location, server) ? ServerDisplayName(server) : location;
}

QString ServerOpenFailureText(const QString& location, const QString& error)
{
    const QString server = ServerLabel(location);
    const TServerFault fault = ServerFaultOf(error, true);
    QString text;
    if (fault == TServerFault::OtherSchema) {
        // The tables are listed between the parentheses of the platform's error.
        const qsizetype open = error.indexOf(QLatin1Char('(')), close = error.indexOf(QLatin1Char(')'), open);
        text = GetString(kOtherSchemaMessage,
            { server, open >= 0 && close > open ? error.mid(open + 1, close - open - 1) : QString() });
    } else {
        text = GetString(kCannotConnectText, { server });
        if (const int hint = HintText(fault))
            text += QLatin1Char(' ') + GetString(hint);
    }
    return text + QStringLiteral("\n\n") + GetString(kNoFallBackText) + QStringLiteral("\n\n")
        + GetString(kServerAnswerText) + QLatin1Char('\n') + error.trimmed();
}

QString StoreFailureReason(const QString& location, const QString& error)
{
    if (!IsServerLocation(location) || ServerFaultOf(error) != TServerFault::ConnectionLost)
        return error;
    return GetString(kConnectionLostMessage, { ServerLabel(location) }) + QStringLiteral("\n\n")
        + GetString(kServerAnswerText) + QLatin1Char('\n') + error.trimmed();
}

} // namespace orvek
