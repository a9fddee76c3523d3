/*
 * Recognizes engine errors that mean the database file itself is broken. It reports each failed
 * statement that meets one to a single process-wide handler, with the database's file, or a
 * server's location when the connection has no SQLite file, and the engine's trimmed message.
 * NoteStatementFailure does nothing until SetDatabaseDamageHandler installs a handler.
 */
#include "platform/database_damage.h"

#include "platform/server_faults.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace orvek {

namespace {

// Empty until set; while empty, NoteStatementFailure returns before classifying any error.
DatabaseDamageHandler g_damageHandler;

// The file of the main database of an SQLite connection; empty for other drivers.
QString SqliteFileOf(const QSqlDriver* driver)
{
    if (!driver)
        return QString();
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return QString();
    // The type-name check above ensures the variant holds a sqlite3 pointer; a null pointer yields
    // an empty name.
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

} // namespace

bool IsDamageError(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002"))
        return true;
    bool numeric = false;
    const int value = code.toInt(&numeric);
    // The low byte strips SQLite's extended codes: SQLITE_CORRUPT_INDEX, 779, gives 779 & 0xff =
    // 11, which is SQLITE_CORRUPT.
    if (numeric && ((value & 0xff) == SQLITE_CORRUPT || (value & 0xff) == SQLITE_NOTADB))
        return true;
    // The driver does not always pass SQLite's code on; its words are fixed English.
    const QString text = error.databaseText();
    return text.contains(QLatin1String("database disk image is malformed"))
        || text.contains(QLatin1String("file is not a database"));
}

void SetDatabaseDamageHandler(DatabaseDamageHandler handler)
{
    g_damageHandler = std::move(handler);
}

bool DatabaseDamageHandlerInstalled()
{
    return bool(g_damageHandler);
}

void NoteStatementFailure(const QSqlQuery& query)
{
    if (!g_damageHandler || !IsDamageError(query.lastError()))
        return;
    QString file = SqliteFileOf(query.driver());
    if (file.isEmpty())
        file = ServerLocationOf(query.driver());
    g_damageHandler(file, query.lastError().databaseText().trimmed());
}

} // namespace orvek
