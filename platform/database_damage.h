#pragma once
// Damage of a database file: an error by which the engine says that the file itself is
// broken, and who is told when a statement meets one. The program is told of each such
// statement, so that nothing it reads from or writes into a damaged file goes unsaid.

#include <QString>
#include <functional>

class QSqlError;
class QSqlQuery;

namespace orvek {

// True when Error says that the database itself is damaged: SQLite's "database disk
// image is malformed" (SQLITE_CORRUPT and its extended codes) or "file is not a
// database" (SQLITE_NOTADB), a server's data_corrupted or index_corrupted (XX001,
// XX002).
bool IsDamageError(const QSqlError& error);

// A statement that met damage tells the handler the database's file (a server's
// location) and the engine's words. The handler runs where the statement failed, inside
// whatever ran it: it should only arrange to tell the user later.
using DatabaseDamageHandler = std::function<void(const QString& file, const QString& cause)>;
void SetDatabaseDamageHandler(DatabaseDamageHandler handler);
bool DatabaseDamageHandlerInstalled();
// Tells the handler when the failed statement Query met damage.
void NoteStatementFailure(const QSqlQuery& query);

} // namespace orvek
