#pragma once
// The texts of change-history rows: how a cell reads before and after a change, and
// how a whole diagram changed between two stored states (a state reached by undo or
// redo, which no cell dialog described).

#include <QString>

namespace orvek {

class TCell;

// The description of Cell alone (DescribeSubtree off, restored on every way out).
QString DescribeOneCell(TCell& cell);
// The before text of a history row: bold text 83, the cell's name, a CR and the
// one-cell description.
QString HistoryBeforeText(TCell& cell);
// A heading, two CRs and the one-cell description.
QString HistoryHeadedText(const QString& heading, TCell& cell);

// The texts of the history row of a store that replaces the diagram text From by To
// when no cell dialog described the change (the shown state was reached by undo or
// redo): Before holds the before text of every cell that reads differently, that To
// lacks or that From lacked, one after another; After holds text 25601 and what each
// of those cells reads in To (text 25602 for a cell To lacks). Cells are matched by the
// names on their path from the root. False, with both texts empty, when every cell
// reads the same in both (what differs then is no value: the cells' numbering or their
// layout).
bool DescribeDiagramChange(const QString& from, const QString& to, QString& before, QString& after);

} // namespace orvek
