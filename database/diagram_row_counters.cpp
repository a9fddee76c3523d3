/*
 * Builds, for TreeDB and TemplateDB, the list of columns whose changes do not raise a row's
 * ChangeCounter, then installs the counters from those lists or checks that the installed counters
 * still match them. Install and check both call DiagramRowCounterIgnoredColumns, so they judge the
 * same list of columns.
 */
#include "database/diagram_row_counters.h"

#include "platform/sql_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

bool IsFolderColumn(const QString& column)
{
    // The length test keeps a column named just "IDDB" out; "IDDB3" and "iddb12" both count.
    return column.size() > 4 && column.startsWith(QLatin1String("IDDB"), Qt::CaseInsensitive);
}

QStringList DiagramRowCounterIgnoredColumns(QSqlDatabase& db, const QString& table)
{
    QStringList ignored { QStringLiteral("OpenedByUserID") };
    if (table.compare(QLatin1String("TreeDB"), Qt::CaseInsensitive) == 0)
        ignored << QStringLiteral("SampleID") << QStringLiteral("Datum") << QStringLiteral("NazovMerania");
    else if (table.compare(QLatin1String("TemplateDB"), Qt::CaseInsensitive) == 0)
        ignored << QStringLiteral("CreateDate") << QStringLiteral("TemplateName");
    // Folder columns are read from the live table, so a new folder column is left out only after
    // the counters are installed again.
    for (const QString& column : ColumnNames(db, table))
        if (IsFolderColumn(column))
            ignored << column;
    return ignored;
}

bool InstallDiagramRowCountersInTransaction(QSqlDatabase& db, QString* error)
{
    // Stops at the first failure, so TemplateDB is not tried when TreeDB fails.
    for (const char* name : { "TreeDB", "TemplateDB" }) {
        const QString table = QString::fromLatin1(name);
        if (!InstallRowChangeCounterInTransaction(db, table, DiagramRowCounterIgnoredColumns(db, table), error))
            return false;
    }
    return true;
}

bool DiagramRowCountersCurrent(QSqlDatabase& db)
{
    for (const char* name : { "TreeDB", "TemplateDB" }) {
        const QString table = QString::fromLatin1(name);
        if (!RowChangeCounterCurrent(db, table, DiagramRowCounterIgnoredColumns(db, table)))
            return false;
    }
    return true;
}

bool EnsureFromTemplateIndexInTransaction(QSqlDatabase& db, QString* error)
{
    QSqlQuery query(db);
    // IF NOT EXISTS makes a repeated run do nothing.
    return ExecBound(query,
        QStringLiteral("CREATE INDEX IF NOT EXISTS TreeDB_FromTemplateID ON TreeDB (FromTemplateID)"), {}, error);
}

} // namespace orvek
