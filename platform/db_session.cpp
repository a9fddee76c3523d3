/*
 * Keeps per-session state for opening SQLite databases by alias, along with table password storage
 * and a poller for changes. A DatabaseSession must be activated with SetActive before Database
 * hands out connections. Each alias maps, case-insensitively, to a folder and a durability, and
 * every connection name handed out is remembered so that deactivation or destruction closes them
 * all. Table passwords live as salted digests in a table of the database itself, and MayOpenTable
 * compares them with the passwords added to the session. TableChangeWatcher takes a data version
 * and per-table counters as its baseline and reports the tables whose counter moved.
 */
#include "platform/db_session.h"

#include "platform/error_text.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTimer>

namespace orvek {

namespace {

// Upper-casing the table name gives "Items" and "ITEMS" one digest, matching the case-insensitive
// key of the password table.
QString PasswordDigest(const QString& table, const QString& password)
{
    // The table name salts the digest, so equal passwords of two tables differ.
    return QString::fromLatin1(
        QCryptographicHash::hash((table.toUpper() + QLatin1Char('\n') + password).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

bool EnsurePasswordTable(QSqlDatabase& db, QString* error)
{
    // Checking first avoids posting the CREATE every time; either way, true means the table is
    // there.
    return TableExists(db, QString::fromLatin1(kTablePasswordTable))
        || PostStatement(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(QString::fromLatin1(kTablePasswordTable))
                + QStringLiteral(" (TableName TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, Digest TEXT NOT NULL)"),
            {}, error);
}

} // namespace

bool FolderWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Actually creating a file is the test; the temporary probe is removed when it goes out of
    // scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}

DatabaseSession::DatabaseSession(const QString& sessionName)
    : sessionName_(sessionName)
{
}

DatabaseSession::~DatabaseSession()
{
    CloseDatabases();
}

bool DatabaseSession::SetActive(bool active, QString* error, QString* unwritableFolder)
{
    if (!active) {
        CloseDatabases();
        active_ = false;
        return true;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        SetError(error, QStringLiteral("The SQLite database driver cannot be loaded"));
        return false;
    }
    // Each non-empty folder is checked in turn, and the first unwritable one stops activation with
    // active_ left unchanged.
    for (const QString& folder : { PrivateDir, NetFileDir }) {
        // A server database has no folder of its own.
        if (!folder.isEmpty() && !IsServerLocation(folder) && !FolderWritable(folder)) {
            SetError(error, QStringLiteral("The folder %1 is not writable").arg(folder));
            SetError(unwritableFolder, folder);
            return false;
        }
    }
    active_ = true;
    return true;
}

void DatabaseSession::SetAlias(const QString& name, const QString& folder, TDurability durability)
{
    // Keys are upper-cased here and in every lookup, so "Data" and "DATA" name the same alias;
    // setting it again overwrites both folder and durability.
    aliases_[name.toUpper()] = folder;
    durability_[name.toUpper()] = durability;
}

bool DatabaseSession::IsAlias(const QString& name) const
{
    return aliases_.contains(name.toUpper());
}

QStringList DatabaseSession::AliasParams(const QString& name) const
{
    if (!IsAlias(name))
        return {};
    return { QStringLiteral("PATH=") + aliases_.value(name.toUpper()) };
}

QString DatabaseSession::AliasFolder(const QString& name) const
{
    return aliases_.value(name.toUpper());
}

QString DatabaseSession::ConnectionName(const QString& alias) const
{
    // For example, session "Main" and alias "data" give "Main/DATA", keeping the connections of
    // different sessions apart.
    return sessionName_ + QLatin1Char('/') + alias.toUpper();
}

QSqlDatabase DatabaseSession::Database(const QString& alias, bool createMissing, QString* error)
{
    if (!active_) {
        SetError(error, QStringLiteral("The database session is not active"));
        return QSqlDatabase();
    }
    if (!IsAlias(alias)) {
        SetError(error, QStringLiteral("Unknown alias %1").arg(alias));
        return QSqlDatabase();
    }
    const QString name = ConnectionName(alias);
    // Recorded before opening, so CloseDatabases also visits a name whose open failed; the list
    // holds each name once.
    if (!opened_.contains(name))
        opened_ << name;
    return OpenFolderDatabase(
        name, AliasFolder(alias), createMissing, error, durability_.value(alias.toUpper(), TDurability::Durable));
}

void DatabaseSession::CloseDatabases()
{
    for (const QString& name : std::as_const(opened_))
        CloseFolderDatabase(name);
    opened_.clear();
}

void DatabaseSession::AddPassword(const QString& password)
{
    passwords_.insert(password);
}

void DatabaseSession::RemoveAllPasswords()
{
    passwords_.clear();
}

bool DatabaseSession::MayOpenTable(QSqlDatabase& db, const QString& table) const
{
    if (!TableHasPassword(db, table))
        return true;
    // Any one known password that matches the stored digest suffices; with no passwords known, a
    // protected table is refused.
    for (const QString& password : passwords_)
        if (TablePasswordMatches(db, table, password))
            return true;
    return false;
}

void DatabaseSession::ReportProgress(int phase, int percent) const
{
    if (progress_)
        progress_(phase, percent);
}

bool SetTablePassword(QSqlDatabase& db, const QString& table, const QString& password, QString* error)
{
    if (!EnsurePasswordTable(db, error))
        return false;
    return PostStatement(db,
        QStringLiteral("INSERT OR REPLACE INTO ") + QuoteName(QString::fromLatin1(kTablePasswordTable))
            + QStringLiteral(" (TableName, Digest) VALUES (?, ?)"),
        { table, PasswordDigest(table, password) }, error);
}

bool TableHasPassword(QSqlDatabase& db, const QString& table)
{
    if (!TableExists(db, QString::fromLatin1(kTablePasswordTable)))
        return false;
    QSqlQuery query(db);
    // True only when the statement ran and returned a row; a failing statement reads as no
    // password.
    return ExecBound(query,
               QStringLiteral("SELECT 1 FROM ") + QuoteName(QString::fromLatin1(kTablePasswordTable))
                   + QStringLiteral(" WHERE TableName = ?"),
               { table })
        && query.next();
}

bool TablePasswordMatches(QSqlDatabase& db, const QString& table, const QString& password)
{
    QSqlQuery query(db);
    return ExecBound(query,
               QStringLiteral("SELECT Digest FROM ") + QuoteName(QString::fromLatin1(kTablePasswordTable))
                   + QStringLiteral(" WHERE TableName = ?"),
               { table })
        && query.next() && query.value(0).toString() == PasswordDigest(table, password);
}

TableChangeWatcher::TableChangeWatcher(
    const QString& connectionName, const QStringList& tables, int intervalMs, QObject* parent)
    : QObject(parent)
    , connectionName_(connectionName)
    , timer_(new QTimer(this))
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    // These readings are the baseline, so changes made before construction are never reported.
    dataVersion_ = DataVersion(db);
    for (const QString& table : tables)
        counters_[table] = ReadChangeCounter(db, table);
    connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
    // An interval of zero or less starts no timer, leaving Poll to be called directly.
    if (intervalMs > 0)
        timer_->start(intervalMs);
}

QStringList TableChangeWatcher::Poll()
{
    QStringList changed;
    if (!QSqlDatabase::contains(connectionName_))
        return changed;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isOpen())
        return changed;
    const qint64 version = DataVersion(db);
    // An unchanged data version means nothing to report, so the counters are not read.
    if (version == dataVersion_)
        return changed;
    dataVersion_ = version;
    for (auto it = counters_.begin(); it != counters_.end(); ++it) {
        const qint64 counter = ReadChangeCounter(db, it.key());
        if (counter != it.value()) {
            it.value() = counter;
            changed << it.key();
        }
    }
    // Signals go out only after every counter is updated, so a slot that polls again sees no
    // repeat.
    for (const QString& table : std::as_const(changed))
        Q_EMIT TableChanged(table);
    return changed;
}

} // namespace orvek
