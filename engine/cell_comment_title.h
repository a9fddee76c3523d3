#pragma once
// The title of the rich-text editor that edits the comment of a cell: it names the
// comment, the kind of cell it belongs to and the cell.

#include <QString>

namespace orvek {

// The kinds of cell a dialog edits a comment of: the equation, a quantity, an
// uncertainty cell combining sources of its own, a source of uncertainty.
enum class TCommentedCell { Equation, Quantity, CombinedUncertainty, Source };

// Label (the comment's label as shown), the kind of cell in the program's language and
// the cell's Name: "Comment of the quantity a", "Note of the source u1".
QString CellCommentTitle(const QString& label, TCommentedCell kind, const QString& name);

} // namespace orvek
