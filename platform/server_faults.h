#pragma once
// What went wrong with a server database, told from the error a connection or a
// statement gave: the program's messages name the server and the cause in the user's
// language, and the error itself (the server's or the client library's words) follows
// them. The client library's words are recognised in English only (its translations
// differ); an error not recognised is still shown whole, under the general message.

#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

namespace orvek {

enum class TServerFault {
    None, // no server fault: the error is some other refusal
    Unreachable, // no server answered at the address
    PasswordRefused, // the server refused the password
    NoPassword, // the server asked for a password and none was found
    NoDatabaseOrRole, // the database or the role does not exist
    ConnectionLost, // an open connection broke (the server ended it, the network failed)
    OtherSchema, // the database holds another program's tables
    Other, // the server refused the connection for another reason
};

// How the platform's own errors of a lost connection and of a database of another
// program begin; ServerFaultOf recognises them.
inline constexpr const char* kConnectionLostText = "The connection to the database server was lost";
inline constexpr const char* kOtherSchemaText = "holds tables of another program";

// The fault an error of a server connection or statement names. ConnectionFailed says
// the error is that of a connection that did not open (then every error is a fault).
TServerFault ServerFaultOf(const QString& error, bool connectionFailed = false);

// The error of a failed statement on a server connection: its text, led by
// kConnectionLostText when the connection broke (the driver then counts it closed, and
// the next open of the connection connects anew).
QString ServerStatementError(const QSqlQuery& query);
QString ServerStatementError(const QSqlDatabase& db, const QString& error);

// The tables of the server database Db when it is another program's: it holds tables,
// and neither the program's functions nor its change-counter table; empty otherwise.
// A database of another program is neither read nor written by the program.
QStringList OtherProgramTables(QSqlDatabase& db);

} // namespace orvek
