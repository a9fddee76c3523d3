/*
 * Wraps a TSortableQuery that runs the template list statement into its own answer folder and
 * reads the result by row. Open loads the statement's SQL and bound values and reopens the query,
 * which also records whether an old list was kept. Close resets that flag. Sort hands the grid's
 * keys to the query. LocateTemplate scans the rows for an ID.
 */
#include "database/template_list.h"

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "database/data_module.h"
#include "platform/sql_database.h"

#include <QSqlDatabase>

namespace orvek {

TTemplateList::TTemplateList(DatabaseSession* session)
    : query_(session)
{
    query_.DatabaseName = AliasDB;
    // Each list gets its own answer folder name, so its answer table is kept apart from other
    // queries.
    query_.UsePrivateAnswerFolder(QStringLiteral("TemplateList"));
}

TTemplateList::~TTemplateList()
{
    Close();
}

bool TTemplateList::Open(const TTemplateStatement& statement, QString* error)
{
    query_.SQL = statement.Sql;
    query_.Params = statement.Values;
    // Reopen writes listKept_ as well as returning success, so ListKept always describes the
    // latest Open.
    return query_.Reopen(error, &listKept_);
}

void TTemplateList::Close()
{
    query_.Close();
    // Reset so that a closed list never reports a kept answer.
    listKept_ = false;
}

bool TTemplateList::Sort(const TSortKeys& keys, QString* error)
{
    int sorted = 0;
    // With no keys nothing is sorted; the result is just whether the list is open.
    if (keys.FieldNumbers.isEmpty())
        return Active();
    return query_.SortAnswerTable(
        int(keys.FieldNumbers.size()), keys.FieldNumbers, keys.SortOrders, keys.CaseInsensitive, sorted, error);
}

int TTemplateList::RowCount()
{
    return query_.RowCount();
}

QVariant TTemplateList::Field(int row, int field)
{
    return query_.Field(row, field);
}

int TTemplateList::LocateTemplate(int& templateId)
{
    const int count = RowCount();
    // ID 0 asks for the first row. With rows whose IDs are 7 and 3, the result is row 0 and
    // templateId becomes 7.
    if (templateId == 0) {
        if (count == 0)
            return -1;
        templateId = RowID(0);
        return 0;
    }
    // A linear scan that returns the first row with a matching ID.
    for (int row = 0; row < count; ++row)
        if (RowID(row) == templateId)
            return row;
    return -1;
}

} // namespace orvek
