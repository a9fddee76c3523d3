#pragma once
// Reading and storing the diagram text of a record (TreeDB) or a template
// (TemplateDB) so that two workstations never overwrite each other: a store is one
// conditional update that writes only a row that is free or locked by the storing
// user and has not changed since this workstation loaded or last stored it.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

class QSqlDatabase;

namespace orvek {

enum class TStoreOutcome {
    Stored,
    Missing, // no row with that ID
    HeldByOther, // another user holds the row's lock; OwnerID names them
    ChangedSinceLoaded, // another workstation stored the row since it was loaded
    Failed, // a database error; Error says why
};

struct TStoreResult {
    TStoreOutcome Outcome = TStoreOutcome::Failed;
    // After a store: the row's ChangeCounter, which the next store expects.
    qint64 ChangeCounter = -1;
    int OwnerID = 0;
    QString Error;
};

// Rows written together with a stored diagram (its history rows): the columns Columns
// (plain names of the program's schema) of Table take the select list Select, once per
// row, its "?" taking the row's values; Values holds those of every row in order. As a
// step of a store it runs as INSERT INTO Table (Columns) VALUES (Select), ...; a store
// on a server puts it into the store's own statement instead (see StoreDiagramText).
// With no row it writes nothing.
struct TStoreRowInsert {
    QString Table;
    QStringList Columns;
    QString Select;
    QVariantList Values;
    int RowCount = 0;

    bool IsEmpty() const { return RowCount <= 0 || Table.isEmpty(); }
    // The rows of Other after these; Other has the table, columns and select list of
    // these, or these are empty.
    void Append(const TStoreRowInsert& other);
    // "INSERT INTO Table (Columns) ", what both forms of the insert begin with.
    QString Head() const;
    bool operator()(QSqlDatabase& db, QString* error) const;
};

// Writes Text into Strom of row ID of Table and frees the row's lock, in one statement
// that changes the row only when it is free or locked by UserID and, with
// ExpectedCounter >= 0, its ChangeCounter still equals ExpectedCounter. Nothing else
// is written, and another user's lock is never touched. On a refusal the row is read
// again in the same transaction to tell why. A text holding NUL is refused before
// anything is sent (Failed, with text 24704 as the error), on every engine.
// AlsoStored, when given, runs in the same transaction after the row was written (the
// record's history row): when it fails, nothing is written and the store fails.
// On a server the store, and an AlsoStored that is a TStoreRowInsert, is one statement
// sent with its write lock in one text, one round trip: the update, the row inserted
// only when the update wrote, and the row as it was before, which tells a refusal's
// reason. Another AlsoStored runs as its own statement in the store's transaction.
TStoreResult StoreDiagramText(QSqlDatabase& db, const QString& table, qint64 id, const QString& text, int userId,
    qint64 expectedCounter, const std::function<bool(QSqlDatabase& db, QString* error)>& alsoStored = {});

// Strom and ChangeCounter of row ID of Table, read together. False with Error when the
// row is missing or cannot be read.
bool ReadDiagramText(
    QSqlDatabase& db, const QString& table, qint64 id, QString& text, qint64& changeCounter, QString* error = nullptr);

// True when a record was made from template TemplateID (a TreeDB row names it in
// FromTemplateID).
bool IsTemplateUsedByRecords(QSqlDatabase& db, qint64 templateId);

} // namespace orvek
