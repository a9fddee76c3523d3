/*
 * Caches the declared sizes of text columns per database and turns them into messages for the
 * user. FieldSize reads a table's sizes through DeclaredFieldSizes on first use and keeps them in
 * g_sizes. ForgetFieldSizes empties the cache for every database. FieldTextProblem checks for NUL
 * before length. AuthorNameSize takes the smallest positive size among the four author-name
 * columns.
 */
#include "database/field_limits.h"

#include "core/string_table.h"
#include "database/data_module.h"
#include "platform/sql_database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>

namespace orvek {

namespace {

constexpr int kTooLongText = 24700;
constexpr int kHoldsNulText = 24701;
constexpr int kAuthorNameTooLongText = 24703;

// Sizes by database (connection and file or server database), table and column, each
// name in lower case.
QHash<QString, QHash<QString, QHash<QString, int>>> g_sizes;

// The key joins connection name, host and database name with '|', so the same file opened under
// two connection names is read twice.
QString DatabaseKey(const QSqlDatabase& db)
{
    return db.connectionName() + QLatin1Char('|') + db.hostName() + QLatin1Char('|') + db.databaseName();
}

// Every group's folder table has the columns of group 1's.
QString TableKey(const QString& table)
{
    // Compiled once. "TemplateID7" maps to "templateid1"; any other table maps to its lower-case
    // name.
    static const QRegularExpression folderTable(QStringLiteral("^(measureid|templateid)\\d+$"));
    const QString key = table.toLower();
    const QRegularExpressionMatch match = folderTable.match(key);
    return match.hasMatch() ? match.captured(1) + QLatin1Char('1') : key;
}

} // namespace

int FieldSize(QSqlDatabase& db, const QString& table, const QString& column)
{
    if (!db.isOpen())
        return 0;
    auto& tables = g_sizes[DatabaseKey(db)];
    const QString key = TableKey(table);
    auto found = tables.find(key);
    if (found == tables.end()) {
        // For a folder table, group 1's table is read: "MeasureID4" reads "measureid1". An empty
        // result is cached too, so that table is not read again.
        found = tables.insert(key, DeclaredFieldSizes(db, key == table.toLower() ? table : key));
    }
    // An unknown column or a negative size gives 0, which callers take as no limit.
    return qMax(0, found->value(column.toLower(), 0));
}

int FieldSize(const QString& table, const QString& column)
{
    QSqlDatabase db = RecordsDatabase();
    return FieldSize(db, table, column);
}

void ForgetFieldSizes()
{
    g_sizes.clear();
}

QString NulTextProblem(const QString& text, const QString& label)
{
    return text.contains(QChar(0)) ? GetString(kHoldsNulText, { label }) : QString();
}

QString FieldTextProblem(
    QSqlDatabase& db, const QString& table, const QString& column, const QString& text, const QString& label)
{
    if (const QString nul = NulTextProblem(text, label); !nul.isEmpty())
        return nul;
    const int size = FieldSize(db, table, column);
    // The length counts UTF-16 code units. With size 100 and a text of 120, text 24700 gets label,
    // 100 and 120.
    if (size > 0 && text.size() > size)
        return GetString(kTooLongText, { label, size, int(text.size()) });
    return QString();
}

QString FieldTextProblem(const QString& table, const QString& column, const QString& text, const QString& label)
{
    QSqlDatabase db = RecordsDatabase();
    return FieldTextProblem(db, table, column, text, label);
}

QString FieldLabelName(const QString& labelText)
{
    QString name;
    // "&Name:" gives "Name" and "A&&B" gives "A&B"; a "&" at the very end is kept as it is.
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // "&&" stands for one "&"; a lone "&" marks the access key.
        if (labelText.at(i) == QLatin1Char('&') && i + 1 < labelText.size()) {
            ++i;
            if (labelText.at(i) != QLatin1Char('&')) {
                name += labelText.at(i);
                continue;
            }
        }
        name += labelText.at(i);
    }
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

int AuthorNameSize()
{
    int smallest = 0;
    for (const auto& [table, column] :
        { std::pair { "TreeDB", "MenoPracovnika" }, std::pair { "TemplateDB", "CreatedBy" },
            std::pair { "History", "PracovnikMeno" }, std::pair { "HistoryTemplate", "PracovnikMeno" } }) {
        const int size = FieldSize(QString::fromLatin1(table), QString::fromLatin1(column));
        // Only positive sizes count: sizes 50, 40, 0 and 60 give 40.
        if (size > 0 && (smallest == 0 || size < smallest))
            smallest = size;
    }
    return smallest;
}

QString AuthorNameProblem(const QString& name)
{
    const int size = AuthorNameSize();
    // The message takes the name, its length and the size, in that order.
    if (size > 0 && name.size() > size)
        return GetString(kAuthorNameTooLongText, { name, int(name.size()), size });
    return QString();
}

} // namespace orvek
