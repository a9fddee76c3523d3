#pragma once
// What the files of the database layer (platform/sql_database.h) share: the statements
// run on a server connection and the mark of a connection inside a post. Not for use
// outside that layer.

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

namespace orvek {

// True while the connection of Driver runs the work of a Post: a failed statement there
// ends the use of the transaction.
bool InsidePost(const QSqlDriver* driver);

// A statement of the server's own (its catalog), run as written: the program's
// spelling of names is not applied to it.
bool ExecNative(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// Runs Sql with Values on a server connection in the spelling of the server's names,
// the values bound as parameters. When Sql names a table or column the server did not
// know, another workstation may have made it since the spelling was read: the spelling is
// read again, and Sql runs again in the new spelling unless a transaction holds the
// connection (the failure ended its use). Before, when given, are statements of the
// server's own sent ahead of Sql on the same round trip; Query is left on Sql's answer.
bool ExecServerStatement(
    QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error, const QStringList& before = {});

// The connection Name to the server database at Location. Nothing is created on the
// server but the program's functions: the database itself is made by the lab's
// administrator.
QSqlDatabase OpenServerDatabase(const QString& name, const QString& location, QString* error);

} // namespace orvek
