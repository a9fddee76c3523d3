#pragma once
// Statements on a connection to a PostgreSQL server, run by the program itself over the
// connection that QtSql's driver opened: every value is bound as a parameter of the
// statement, so that neither the statement's text nor the server's statement log holds a
// value (a record's text, a password hash), and the client bounds its wait for every
// answer, so that a server or a network that goes silent is a connection lost after a
// known time instead of a window that waits for ever.

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDriver;
class QSqlQuery;

namespace orvek {

// Gives Query (of a server connection) a result of the program's own, which runs its
// statements as RunOnServer does: prepare, bindValue and exec work on it as on any
// query, with "?" placeholders. Nothing is done to a query that has one already, nor to
// one of another engine.
void UseServerStatements(QSqlQuery& query);

// Runs Sql, written as the server reads it but with "?" placeholders, with Values bound
// to them in order, on the server connection of Query, which then holds Sql's answer.
// Before, when given, are statements without values sent ahead of Sql on the same round
// trip: the server runs them in order and stops at the first that fails; without a BEGIN
// among them, they and Sql are one transaction, committed after Sql and rolled back whole
// when one fails. A server that sends nothing for ServerSilenceMs while an answer is due
// is given up: the connection is closed (the driver then counts it closed, as after any
// lost connection) and the error says so.
bool RunOnServer(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, const QStringList& before = {},
    QString* error = nullptr);

// The options of a connection to a server that bound it on the client's side: the
// connection's own wait, and the keepalives and the user timeout of its socket, by which
// the system ends a connection whose network stopped carrying it.
QStringList ServerConnectionOptions();

} // namespace orvek
