/*
 * Builds a new, empty folder database from a schema script and protects its main tables.
 * BuildEmptyDatabase refuses when the database file exists already, then runs the script. Through
 * Post it inserts the first administrator and the two base rows of MeasureID1 and TemplateID1. It
 * then installs the change counters and the row counters of TreeDB and TemplateDB, and sets table
 * passwords through ProtectTables. Each step runs only while ok is still true, and on any failure
 * the half-built file is removed.
 */
#include "database/empty_database.h"

#include "core/string_table.h"
#include "database/password_hash.h"
#include "database/table_set.h"
#include "platform/db_session.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

} // namespace

bool ProtectTables(QSqlDatabase& db, const QStringList& entries, QString* error)
{
    // Tables are numbered from 1, and entry MainTable[n] pairs with TablePassword[n]. An empty
    // name, or a table the database does not have, is skipped rather than treated as an error.
    for (int n = 1; n <= kMainTableCount; ++n) {
        const QString table = EntryValue(entries, QStringLiteral("MainTable[%1]").arg(n));
        const QString password = EntryValue(entries, QStringLiteral("TablePassword[%1]").arg(n));
        if (table.isEmpty() || !TableExists(db, table))
            continue;
        // The first failure stops the loop; tables before it keep the password they were given.
        if (!SetTablePassword(db, table, password, error))
            return false;
    }
    return true;
}

bool BuildEmptyDatabase(
    const QString& schemaPath, const QString& targetFolder, const QStringList& entries, QString* error)
{
    // An existing database is never overwritten, and the file removal at the end cannot touch it
    // because the build stops here.
    if (QFileInfo::exists(FolderDatabasePath(targetFolder))) {
        SetError(error, QStringLiteral("%1 exists already").arg(FolderDatabasePath(targetFolder)));
        return false;
    }
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly | QIODevice::Text)) {
        SetError(error, QStringLiteral("%1: %2").arg(schemaPath, schema.errorString()));
        return false;
    }
    const QString script = QString::fromUtf8(schema.readAll());
    const QString connection = QStringLiteral("EmptyDatabaseBuild");
    bool ok = false;
    {
        // The handle lives in this inner block so that it no longer holds the connection when
        // CloseFolderDatabase runs below.
        QSqlDatabase db = OpenFolderDatabase(connection, targetFolder, true, error);
        ok = db.isOpen() && ExecScript(db, script, error);
        ok = ok
            && Post(
                db,
                [&](QString* workError) {
                    QSqlQuery query(db);
                    // Administrator 1 gets the hashed default password, an empty UserPassword and
                    // MustChangePassword 1.
                    if (!ExecBound(query,
                            QStringLiteral("INSERT INTO Administration (ID, UserRights, UserGroup, Aktivny, "
                                           "UserName, UserPassword, FirstName, LastName, NumberID, "
                                           "PasswordHash, MustChangePassword) VALUES (1, 1, 1, 1, ?, '', "
                                           "'', '', '', ?, 1)"),
                            { QString::fromLatin1(kFirstAdministratorName),
                                HashPassword(QString::fromLatin1(kFirstAdministratorPassword)) },
                            workError))
                        return false;
                    // Each folder table gets root rows "0" and "1" with texts 832 and 878, the
                    // same two rows CreateFolderTable gives a new group.
                    for (const char* table : { "MeasureID1", "TemplateID1" }) {
                        const QString insert = QStringLiteral("INSERT INTO ") + QuoteName(QString::fromLatin1(table))
                            + QStringLiteral(" (ID, OwnerID, Description) VALUES (?, '', ?)");
                        if (!ExecBound(query, insert, { QStringLiteral("0"), GetString(832) }, workError)
                            || !ExecBound(query, insert, { QStringLiteral("1"), GetString(878) }, workError))
                            return false;
                    }
                    return true;
                },
                error);
        // Counters are installed after the script and the first rows, and ProtectTables runs only
        // once all of them succeeded.
        ok = ok && InstallChangeCounters(db, error);
        for (const char* table : { "TreeDB", "TemplateDB" })
            ok = ok
                && InstallRowChangeCounter(db, QString::fromLatin1(table), { QString::fromLatin1(kLockColumn) }, error);
        ok = ok && ProtectTables(db, entries, error);
    }
    CloseFolderDatabase(connection);
    // Removed on any failure, including a failed open, so no partial database is left in the
    // folder.
    if (!ok)
        QFile::remove(FolderDatabasePath(targetFolder));
    return ok;
}

} // namespace orvek
