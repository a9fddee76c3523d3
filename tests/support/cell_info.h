#pragma once

#include "engine/cell.h"

#include <QString>

namespace orvek::test {

// The fields a new active cell of Kind is made from.
inline TPrenosInfoDoNovejBunky CellInfo(quint8 kind, const QString& name = {}, const QString& symbol = {})
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kind;
    info.CellName = name;
    info.Symbol = symbol;
    info.Active = 1;
    return info;
}

} // namespace orvek::test
