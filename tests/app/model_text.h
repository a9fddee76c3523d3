#pragma once
// Diagram texts the program tests store as records.

#include "core/common_vars.h"
#include "engine/cell.h"

#include <QString>

namespace orvek::test {

// The diagram text of Equation (over a and b) with input a of value A and b = 2.
inline QString ModelText(const QString& equation, const QString& a)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = equation;
    info.NormalizedEquation = QString(equation).remove(' ');
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const auto& [symbol, value] : { std::pair { QString("a"), a }, std::pair { QString("b"), QString("2") } }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = symbol;
        q.ValueType = 1;
        q.Value = value;
        root.AddChild(q);
    }
    StoreCellComments = true;
    return root.SaveToText() + "\r\n";
}

} // namespace orvek::test
