/*
 * Maps one workbook cell to the text the imports store: a text cell as it stands, numbers and
 * dates formatted, and all other kinds empty.
 */
#include "sources/workbook_text.h"

#include "core/dates.h"
#include "core/number_text.h"
#include "platform/workbook_reader.h"

namespace orvek {

QString WorkbookCellText(const WorkbookCell& cell)
{
    switch (cell.kind) {
    case WorkbookCell::Kind::Text:
        return cell.text;
    case WorkbookCell::Kind::Number:
        return FloatToGeneralText(cell.number);
    case WorkbookCell::Kind::Date:
        return DateToShortText(cell.date);
    case WorkbookCell::Kind::Empty:
    case WorkbookCell::Kind::Error:
    case WorkbookCell::Kind::Unknown:
    case WorkbookCell::Kind::Uncomputed:
    case WorkbookCell::Kind::EmptyResult:
        break;
    }
    // An empty result cannot tell an empty cell from an error or an unvouched formula, so callers
    // must check the cell's kind first.
    return {};
}

} // namespace orvek
