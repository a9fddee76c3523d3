#include "database/server_faults.h"

#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/server_faults.h"
#include "platform/sql_engine.h"

#include <QDir>
#include <QUrl>

namespace orvek {

namespace {

constexpr int kCannotConnectText = 24050;
constexpr int kServerAnswerText = 24058;
constexpr int kNoFallBackText = 24055;
constexpr int kConnectionLostMessage = 24056;
constexpr int kOtherSchemaMessage = 24057;
constexpr int kServerOutageText = 24750;
constexpr int kServerBackText = 24751;
constexpr int kDatabaseBusyText = 24752;
constexpr int kAddressUnreadableText = 24790;
constexpr int kAddressPasswordText = 24791;
constexpr int kServerSilentHint = 25700;
constexpr int kFolderNotWholeText = 25707;

// What is wrong with an address that names no server database; 0 when the general text
// says it all.
int AddressProblemText(TLocationProblem problem)
{
    switch (problem) {
    case TLocationProblem::OtherScheme:
        return 25701;
    case TLocationProblem::OneSlash:
        return 25702;
    case TLocationProblem::NoScheme:
        return 25703;
    case TLocationProblem::NoServer:
        return 25704;
    case TLocationProblem::ServerWithBlank:
        return 25705;
    case TLocationProblem::NoDatabase:
        return 25706;
    default:
        return 0;
    }
}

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
    case TServerFault::Silent:
        return kServerSilentHint;
    default:
        return 0;
    }
}

// The server's words, with the advice for a refused connection (a password changed
// meanwhile) where there is one.
QString ServerAnswer(const QString& error)
{
    QString text = GetString(kServerAnswerText) + QLatin1Char('\n') + error.trimmed();
    if (const int hint = HintText(ServerFaultOf(error, true)))
        text = GetString(hint) + QStringLiteral("\n\n") + text;
    return text;
}

QString BusyText()
{
    return GetString(kDatabaseBusyText, { QString::number((BusyTimeoutMs() + 999) / 1000) });
}

// The cause of the failure Error reports on the server of Location: Error's own words
// when they name a fault of the connection (a reconnect that the server refused says
// why it refused, whatever ended the connection before); the cause of the outage under
// way when Error says no more than that there is no connection.
QString OutageCause(const QString& location, const QString& error)
{
    const TServerFault fault = ServerFaultOf(error);
    const bool ownWords = fault != TServerFault::None && !error.contains(QLatin1String(kNoConnectionText));
    QString cause;
    if (!ownWords && InServerOutage(location, &cause) && !cause.isEmpty())
        return cause;
    return error;
}

bool IsOutage(const QString& location, const QString& error)
{
    if (!IsServerLocation(location))
        return false;
    return InServerOutage(location) || IsConnectionFault(error);
}

} // namespace

QString WithoutPassword(const QString& location)
{
    const QUrl url(location);
    return url.isValid() && !url.password().isEmpty() ? url.toString(QUrl::RemovePassword) : location;
}

QString ServerLabel(const QString& location)
{
    TServerDatabase server;
    return ParseServerLocation(location, server) ? ServerDisplayName(server) : WithoutPassword(location);
}

QString AddressRefusalText(const QString& address)
{
    const QString text = address.trimmed();
    QString detail;
    const TLocationProblem problem = LocationProblem(text, &detail);
    const QString shown = WithoutPassword(text);
    if (problem == TLocationProblem::Password)
        return GetString(kAddressPasswordText, { shown });
    QString refusal = GetString(kAddressUnreadableText, { shown });
    if (const int why = AddressProblemText(problem))
        refusal += QLatin1Char(' ') + GetString(why, { detail });
    return refusal;
}

QString LocationRefusalText(const QString& location)
{
    const QString text = location.trimmed();
    if (!IsServerLocation(text))
        return text.isEmpty() || QDir::isAbsolutePath(text) ? QString() : GetString(kFolderNotWholeText, { text });
    return LocationProblem(text) == TLocationProblem::None ? QString() : AddressRefusalText(text);
}

QString ServerOpenFailureText(const QString& location, const QString& error)
{
    const QString server = ServerLabel(location);
    // The address itself is at fault: no server was asked.
    if (const QString refusal = LocationRefusalText(location); !refusal.isEmpty())
        return refusal + QStringLiteral("\n\n") + GetString(kNoFallBackText);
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
    if (ServerFaultOf(error) == TServerFault::Busy)
        return BusyText();
    if (!IsOutage(location, error))
        return error;
    AnnounceServerOutage(location);
    return GetString(kConnectionLostMessage, { ServerLabel(location) }) + QStringLiteral("\n\n")
        + ServerAnswer(OutageCause(location, error));
}

QString ServerFaultReason(const QString& location, const QString& error)
{
    if (ServerFaultOf(error) == TServerFault::Busy)
        return BusyText();
    if (!IsOutage(location, error))
        return QString();
    AnnounceServerOutage(location);
    return GetString(kServerOutageText, { ServerLabel(location) }) + QStringLiteral("\n\n")
        + ServerAnswer(OutageCause(location, error));
}

void ShowServerOutageNotice(const QString& location, bool lost, bool announced)
{
    if (lost) {
        QString cause;
        if (!InServerOutage(location, &cause) || !AnnounceServerOutage(location))
            return;
        MessageDlg(
            GetString(kServerOutageText, { ServerLabel(location) }) + QStringLiteral("\n\n") + ServerAnswer(cause),
            TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (announced && !InServerOutage(location))
        MessageDlg(GetString(kServerBackText, { ServerLabel(location) }), TMsgDlgType::mtInformation, mbOK);
}

} // namespace orvek
