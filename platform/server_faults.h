#pragma once
// What went wrong with a server database, told from the error a connection or a
// statement gave: the program's messages name the server and the cause in the user's
// language, and the error itself (the server's or the client library's words) follows
// them. The client library's words are recognised in English only (its translations
// differ); an error not recognised is still shown whole, under the general message.

#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

namespace orvek {

enum class TServerFault {
    None, // no server fault: the error is some other refusal
    Unreachable, // no server answered at the address
    PasswordRefused, // the server refused the password
    NoPassword, // the server asked for a password and none was found
    NoDatabaseOrRole, // the database or the role does not exist
    ConnectionLost, // an open connection broke (the server ended it, the network failed)
    Silent, // the server sent nothing for ServerSilenceMs while an answer was due: given up
    OtherSchema, // the database holds another program's tables
    Busy, // a statement waited longer than the busy timeout for another connection's lock
    Other, // the server refused the connection for another reason
};

// How the platform's own errors of a lost connection and of a database of another
// program begin; ServerFaultOf recognises them.
inline constexpr const char* kConnectionLostText = "The connection to the database server was lost";
inline constexpr const char* kOtherSchemaText = "holds tables of another program";
inline constexpr const char* kServerSilentText = "The server did not answer for";
// What a statement on a connection that is closed already says: no cause of its own.
inline constexpr const char* kNoConnectionText = "no connection to the server";

// The fault an error of a server connection or statement names. ConnectionFailed says
// the error is that of a connection that did not open (then every error is a fault).
TServerFault ServerFaultOf(const QString& error, bool connectionFailed = false);

// True when Error is one of a connection that broke or does not open (lost, unreachable,
// refused): the server cannot answer now, whatever the statement.
bool IsConnectionFault(const QString& error);

// The error of a failed statement on a server connection: its text, led by
// kConnectionLostText when the connection broke (the driver then counts it closed, and
// the next open of the connection connects anew).
QString ServerStatementError(const QSqlQuery& query);
QString ServerStatementError(const QSqlDatabase& db, const QString& error);

// How long a statement waits for another connection's lock before it gives up (SQLite's
// busy timeout; a server's lock_timeout): 10 s. Tests shorten it; connections opened
// afterwards take the new bound.
int BusyTimeoutMs();
void SetBusyTimeoutMs(int ms);

// How long the program waits for a server that sends nothing while an answer is due
// before it gives the connection up as lost: the busy timeout, after which the server
// itself ends a statement, and 5 s more. Tests shorten it (a negative value gives the
// default back); connections opened afterwards take the new bound for their sockets.
int ServerSilenceMs();
void SetServerSilenceMs(int ms);

// Outages of a server database while the program runs. A statement whose connection
// broke, or a connection that cannot be opened again, begins an outage of that
// server's location; the next connection that opens to it ends the outage. The
// handler is told once when an outage begins and once when it ends (Announced: whether
// the user was told of it). Only a server that this process reached before can have an
// outage: one that cannot be reached at the start is the start's failure. The handler
// runs where the statement failed, inside whatever ran it: it should only arrange to
// tell the user later.
using ServerOutageHandler = std::function<void(const QString& location, bool lost, bool announced)>;
void SetServerOutageHandler(ServerOutageHandler handler);
bool ServerOutageHandlerInstalled();
void NoteServerReached(const QString& location);
void NoteServerLost(const QString& location, const QString& cause);
// True while Location's server is in an outage; Cause receives the failure's words.
bool InServerOutage(const QString& location, QString* cause = nullptr);
// True for the first caller that tells the user of the current outage of Location
// (a message that names it): later callers and the handler's own notice say nothing.
bool AnnounceServerOutage(const QString& location);
// The location a server connection was opened for (empty for SQLite's).
QString ServerLocationOf(const QSqlDriver* driver);
void SetServerLocationOf(QSqlDriver* driver, const QString& location);

// The tables of the server database Db when it is another program's: it holds tables,
// and neither the program's functions nor its change-counter table; empty otherwise.
// A database of another program is neither read nor written by the program.
QStringList OtherProgramTables(QSqlDatabase& db);

} // namespace orvek
