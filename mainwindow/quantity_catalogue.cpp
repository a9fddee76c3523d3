/*
 * Edits the shared catalogue of quantities and their units and fills an empty one from another
 * folder's database. Every editing method first clears Message and checks the text with
 * TextProblem. Quantity edits then run their checks and their write inside one Post on the table's
 * database and flush afterwards, while unit edits read the row through Unit and write with the
 * module's ExecSQL. A refusal found inside the post is put in Message there, and the caller keeps
 * it; otherwise a failed post puts the database's error in Message through text 22705.
 */
#include "mainwindow/quantity_catalogue.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/query_rows_model.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVector>

namespace orvek {

namespace {

// Table names shared by the constructor, the row checks and TextProblem's choice of field label.
const QString kQuantities = QStringLiteral("Veliciny");
const QString kUnits = QStringLiteral("Jednotky");

// Message is optional: a null pointer means the caller wants no text, so every message goes
// through here.
void Say(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

QString WriteFailed(const QString& error)
{
    return GetString(22705, { error });
}

// True when a quantity other than ExceptID has the sort text Plain (ignoring case and
// surrounding blanks); Name receives its mark-up.
bool FindDuplicate(QSqlDatabase& db, const QString& plain, qint64 exceptId, bool& found, QString& name, QString* error)
{
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("SELECT Velicina FROM Veliciny WHERE upper(trim(VelicinaSort)) = upper(?) AND ID <> ? "
                           "LIMIT 1"),
            { plain.trimmed(), exceptId }, error))
        return false;
    // LIMIT 1 makes Found mean that at least one other quantity clashes; only the first one's
    // mark-up reaches Name.
    found = query.next();
    if (found)
        name = query.value(0).toString();
    return true;
}

// Reads the Original flag of row ID of Table inside the caller's post: False when the
// row is missing or delivered with the program (Message says which).
bool EditableRow(QSqlDatabase& db, const QString& table, qint64 id, QString* message, QString* error)
{
    QSqlQuery query(db);
    if (!ExecBound(query, QStringLiteral("SELECT Original FROM ") + QuoteName(table) + QStringLiteral(" WHERE ID = ?"),
            { id }, error))
        return false;
    // A missing row is a database error, not a refusal: Message stays empty, so the caller reports
    // it through WriteFailed.
    if (!query.next()) {
        *error = QStringLiteral("no row %1 in %2").arg(id).arg(table);
        return false;
    }
    // A delivered row fails the post with Message set and Error empty, so the caller's WriteFailed
    // leaves Message alone.
    if (query.value(0).toInt() != 0) {
        Say(message, GetString(22704));
        return false;
    }
    return true;
}

} // namespace

// Both tables get the module's session and AliasDB before their names, so Open can find them.
QuantityCatalogue::QuantityCatalogue(TDataModule1& module)
    : module_(module)
{
    for (TVxTable* table : { &T_Veliciny, &T_Jednotky }) {
        table->SetSession(&module.SessionOrvek());
        table->DatabaseName = AliasDB;
    }
    T_Veliciny.TableName = kQuantities;
    T_Jednotky.TableName = kUnits;
}

bool QuantityCatalogue::Open(QString* error)
{
    // Short-circuits: when T_Veliciny fails, T_Jednotky is not opened and Error holds the first
    // failure.
    return T_Veliciny.Open(error) && T_Jednotky.Open(error);
}

void QuantityCatalogue::Close()
{
    T_Veliciny.Close();
    T_Jednotky.Close();
}

bool QuantityCatalogue::Flush(QString* error)
{
    return FlushTable(T_Veliciny, error) && FlushTable(T_Jednotky, error);
}

QVariantMap QuantityCatalogue::Quantity(qint64 id)
{
    return T_Veliciny.Row(id);
}

QVariantMap QuantityCatalogue::Unit(qint64 id)
{
    return T_Jednotky.Row(id);
}

bool QuantityCatalogue::OpenQuantityList(QueryRowsModel& model, QString* error)
{
    QSqlDatabase db = T_Veliciny.Database(error);
    return model.Open(db, QString::fromLatin1(kQuantityListSql), {}, error);
}

bool QuantityCatalogue::OpenUnitList(QueryRowsModel& model, qint64 quantityId, QString* error)
{
    QSqlDatabase db = T_Jednotky.Database(error);
    return model.Open(
        db, QStringLiteral("select * from Jednotky where VelicinaID = ? order by ID"), { quantityId }, error);
}

QString QuantityCatalogue::TextProblem(const QString& table, const QString& column, const QString& markup)
{
    // Any CR or LF is refused before the database is asked, because a name is one line of mark-up.
    if (markup.contains(QLatin1Char('\n')) || markup.contains(QLatin1Char('\r')))
        return GetString(22702);
    // The NUL check names the field with label 396 for the units table and 395 otherwise.
    if (const QString nul = NulTextProblem(markup, FieldLabelName(GetString(table == kUnits ? 396 : 395)));
        !nul.isEmpty())
        return nul;
    // A name is stored whole or not at all: a cut could split a formatting code.
    QSqlDatabase db = T_Veliciny.Database();
    // A size of 0 or less means no length is known and none is enforced. With a 50-character
    // column, 60 characters of mark-up give text 22701 with 60 and 50; formatting codes count
    // toward the length.
    const int size = FieldSize(db, table, column);
    if (size > 0 && markup.size() > size)
        return GetString(22701, { int(markup.size()), size });
    return QString();
}

qint64 QuantityCatalogue::AddQuantity(const QString& markup, const QString& plain, QString* message)
{
    // Cleared first so that the later isEmpty test tells a refusal made inside the post from a
    // plain write failure.
    Say(message, QString());
    if (markup.trimmed().isEmpty() || plain.trimmed().isEmpty()) {
        Say(message, GetString(22700));
        return 0;
    }
    if (const QString problem = TextProblem(kQuantities, QStringLiteral("Velicina"), markup); !problem.isEmpty()) {
        Say(message, problem);
        return 0;
    }
    QString error;
    QSqlDatabase db = T_Veliciny.Database(&error);
    qint64 id = 0;
    // A closed database skips the post, and the error from Database becomes Message below.
    const bool ok = db.isOpen()
        && Post(
            db,
            [&](QString* workError) {
                bool found = false;
                QString name;
                // ExceptID 0 compares this new name against the existing quantities.
                if (!FindDuplicate(db, plain, 0, found, name, workError))
                    return false;
                if (found) {
                    // Returning False from the post writes nothing, so a duplicate leaves the
                    // catalogue as it was.
                    Say(message, GetString(22703, { plain.trimmed() }));
                    return false;
                }
                QSqlQuery query(db);
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO Veliciny (Original, Velicina, VelicinaSort) VALUES (0, ?, ?)"),
                        { markup, plain.trimmed() }, workError))
                    return false;
                // The new key is read inside the post, while the insert's query is still at hand.
                id = query.lastInsertId().toLongLong();
                return true;
            },
            &error);
    if (!ok) {
        // A refusal text set inside the post is kept; only an empty Message gets the write error.
        if (message && message->isEmpty())
            *message = WriteFailed(error);
        return 0;
    }
    // The row is already committed; flushing only makes it durable for other workstations, and its
    // result does not change the returned ID.
    FlushTable(T_Veliciny);
    return id;
}

bool QuantityCatalogue::ChangeQuantity(qint64 id, const QString& markup, const QString& plain, QString* message)
{
    Say(message, QString());
    if (markup.trimmed().isEmpty() || plain.trimmed().isEmpty()) {
        Say(message, GetString(22700));
        return false;
    }
    if (const QString problem = TextProblem(kQuantities, QStringLiteral("Velicina"), markup); !problem.isEmpty()) {
        Say(message, problem);
        return false;
    }
    QString error;
    QSqlDatabase db = T_Veliciny.Database(&error);
    const bool ok = db.isOpen()
        && Post(
            db,
            [&](QString* workError) {
                // The Original check, the duplicate check and the update all run inside the same
                // post, so they see one state of the table.
                if (!EditableRow(db, kQuantities, id, message, workError))
                    return false;
                bool found = false;
                QString name;
                // Its own ID is excepted, so a rename that only changes case, such as "mass" to
                // "Mass", is not a clash with itself.
                if (!FindDuplicate(db, plain, id, found, name, workError))
                    return false;
                if (found) {
                    Say(message, GetString(22703, { plain.trimmed() }));
                    return false;
                }
                QSqlQuery query(db);
                // Original = 0 is repeated in the update so that a delivered row can never be
                // changed even if the check above passed.
                return ExecBound(query,
                    QStringLiteral("UPDATE Veliciny SET Velicina = ?, VelicinaSort = ? WHERE ID = ? AND Original = 0"),
                    { markup, plain.trimmed(), id }, workError);
            },
            &error);
    if (!ok) {
        if (message && message->isEmpty())
            *message = WriteFailed(error);
        return false;
    }
    FlushTable(T_Veliciny);
    return true;
}

bool QuantityCatalogue::DeleteQuantity(qint64 id, QString* message)
{
    Say(message, QString());
    QString error;
    QSqlDatabase db = T_Veliciny.Database(&error);
    // The units go with their quantity: a later quantity must never find them.
    const bool ok = db.isOpen()
        && Post(
            db,
            [&](QString* workError) {
                if (!EditableRow(db, kQuantities, id, message, workError))
                    return false;
                QSqlQuery query(db);
                // Units are deleted before their quantity; when either statement fails the post
                // writes nothing.
                return ExecBound(query, QStringLiteral("DELETE FROM Jednotky WHERE VelicinaID = ?"), { id }, workError)
                    && ExecBound(
                        query, QStringLiteral("DELETE FROM Veliciny WHERE ID = ? AND Original = 0"), { id }, workError);
            },
            &error);
    if (!ok) {
        if (message && message->isEmpty())
            *message = WriteFailed(error);
        return false;
    }
    // Both tables changed, so both are flushed.
    Flush();
    return true;
}

qint64 QuantityCatalogue::AddUnit(qint64 quantityId, const QString& markup, QString* message)
{
    Say(message, QString());
    // A blank unit returns 0 with Message empty, which is how a caller tells it from a refusal.
    if (markup.trimmed().isEmpty())
        return 0;
    if (const QString problem = TextProblem(kUnits, QStringLiteral("Jednotky"), markup); !problem.isEmpty()) {
        Say(message, problem);
        return 0;
    }
    QString error;
    QSqlDatabase db = T_Jednotky.Database(&error);
    qint64 id = 0;
    const bool ok = db.isOpen()
        && Post(
            db,
            [&](QString* workError) {
                // The quantity may have been deleted by another workstation meanwhile.
                QSqlQuery query(db);
                if (!ExecBound(
                        query, QStringLiteral("SELECT ID FROM Veliciny WHERE ID = ?"), { quantityId }, workError))
                    return false;
                // The missing quantity is reported as an error, so Message gets it through
                // WriteFailed.
                if (!query.next()) {
                    *workError = QStringLiteral("no quantity %1").arg(quantityId);
                    return false;
                }
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO Jednotky (Original, VelicinaID, Jednotky) VALUES (0, ?, ?)"),
                        { quantityId, markup }, workError))
                    return false;
                id = query.lastInsertId().toLongLong();
                return true;
            },
            &error);
    if (!ok) {
        // Nothing inside this post sets Message, so the write error always fills it.
        Say(message, WriteFailed(error));
        return 0;
    }
    FlushTable(T_Jednotky);
    return id;
}

bool QuantityCatalogue::ChangeUnit(qint64 id, const QString& markup, QString* message)
{
    Say(message, QString());
    if (markup.trimmed().isEmpty())
        return false;
    if (const QString problem = TextProblem(kUnits, QStringLiteral("Jednotky"), markup); !problem.isEmpty()) {
        Say(message, problem);
        return false;
    }
    // The row is read outside any post; an unknown ID returns False with no message.
    const QVariantMap row = Unit(id);
    if (row.isEmpty())
        return false;
    if (row.value(QStringLiteral("Original")).toInt() != 0) {
        Say(message, GetString(22704));
        return false;
    }
    QString error;
    // One statement through the module, with no post and no flush; the Original condition guards
    // the row again.
    if (!module_.ExecSQL(
            QStringLiteral("UPDATE Jednotky SET Jednotky = ? WHERE ID = ? AND Original = 0"), { markup, id }, &error)) {
        Say(message, WriteFailed(error));
        return false;
    }
    return true;
}

bool QuantityCatalogue::DeleteUnit(qint64 id, QString* message)
{
    Say(message, QString());
    const QVariantMap row = Unit(id);
    if (row.isEmpty())
        return false;
    if (row.value(QStringLiteral("Original")).toInt() != 0) {
        Say(message, GetString(22704));
        return false;
    }
    QString error;
    // As in ChangeUnit, the delete repeats the Original condition that was checked from the row
    // above.
    if (!module_.ExecSQL(QStringLiteral("DELETE FROM Jednotky WHERE ID = ? AND Original = 0"), { id }, &error)) {
        Say(message, WriteFailed(error));
        return false;
    }
    return true;
}

bool QuantityCatalogue::LoadDeliveredCatalogue(const QString& emptyFolder, bool* loaded, QString* error)
{
    // Set False first so that every early return reports that nothing was loaded.
    if (loaded)
        *loaded = false;
    QSqlDatabase db = T_Veliciny.Database(error);
    if (!db.isOpen())
        return false;
    QSqlQuery count(db);
    if (!ExecBound(count, QStringLiteral("SELECT count(*) FROM Veliciny"), {}, error) || !count.next())
        return false;
    // Any quantity at all keeps the catalogue as it is and counts as success.
    if (count.value(0).toLongLong() > 0)
        return true;
    const QString source = FolderDatabasePath(emptyFolder);
    // A missing source, or a source that resolves to this program's own database file, is not an
    // error: nothing is copied and True is returned.
    if (!QFileInfo::exists(source)
        || QFileInfo(source).canonicalFilePath() == QFileInfo(FolderDatabasePath(DatabaseDir)).canonicalFilePath())
        return true;

    // One row type serves both lists: quantities use id, text and sort, units use quantityId and
    // text.
    struct Row {
        qint64 id = 0, quantityId = 0;
        QString text, sort;
    };
    QVector<Row> quantities, units;
    const QString connection = QStringLiteral("DeliveredCatalogue");
    bool read = false;
    {
        QSqlDatabase from = OpenFolderDatabase(connection, emptyFolder, false, error);
        QSqlQuery query(from);
        read = from.isOpen()
            && ExecBound(query,
                QStringLiteral("SELECT ID, Velicina, VelicinaSort FROM Veliciny WHERE Original <> 0 ORDER BY ID"), {},
                error);
        // Only delivered rows (Original not 0) are read, in key order.
        while (read && query.next())
            quantities.append({ query.value(0).toLongLong(), 0, query.value(1).toString(), query.value(2).toString() });
        read = read
            && ExecBound(query,
                QStringLiteral("SELECT VelicinaID, Jednotky FROM Jednotky WHERE Original <> 0 ORDER BY ID"), {}, error);
        while (read && query.next())
            units.append({ 0, query.value(0).toLongLong(), query.value(1).toString(), QString() });
    }
    CloseFolderDatabase(connection);
    if (!read)
        return false;
    // A source without delivered quantities adds nothing and still succeeds, with Loaded False.
    if (quantities.isEmpty())
        return true;

    bool added = false;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            // Another workstation may have loaded the catalogue since the count above.
            QSqlQuery query(db);
            if (!ExecBound(query, QStringLiteral("SELECT count(*) FROM Veliciny"), {}, workError) || !query.next())
                return false;
            // Someone else filled the catalogue: the post succeeds but Added stays False.
            if (query.value(0).toLongLong() > 0)
                return true;
            // New keys come from this database's own sequence, so that no key is reused.
            QHash<qint64, qint64> newIds;
            for (const Row& row : quantities) {
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO Veliciny (Original, Velicina, VelicinaSort) VALUES (1, ?, ?)"),
                        { row.text, row.sort }, workError))
                    return false;
                // Maps each source key to this database's key: source quantity 7 inserted as 42
                // sends every unit with VelicinaID 7 to 42.
                newIds.insert(row.id, query.lastInsertId().toLongLong());
            }
            for (const Row& row : units) {
                // Units whose quantity was not delivered have no new key and are skipped.
                if (!newIds.contains(row.quantityId))
                    continue;
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO Jednotky (Original, VelicinaID, Jednotky) VALUES (1, ?, ?)"),
                        { newIds.value(row.quantityId), row.text }, workError))
                    return false;
            }
            added = true;
            return true;
        },
        error);
    // Loaded is set only after the post committed.
    if (ok && loaded)
        *loaded = added;
    return ok;
}

} // namespace orvek
