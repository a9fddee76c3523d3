#include "engine/cell_comment_title.h"

#include "core/string_table.h"

namespace orvek {

namespace {

// The kind of cell as the title names it: "of the equation" ...
QString OfTheKind(TCommentedCell kind)
{
    switch (kind) {
    case TCommentedCell::Equation:
        return GetString(25150);
    case TCommentedCell::Quantity:
        return GetString(25151);
    case TCommentedCell::CombinedUncertainty:
        return GetString(25152);
    case TCommentedCell::Source:
        break;
    }
    return GetString(303);
}

} // namespace

QString CellCommentTitle(const QString& label, TCommentedCell kind, const QString& name)
{
    return label + QLatin1Char(' ') + OfTheKind(kind) + QLatin1Char(' ') + name;
}

} // namespace orvek
