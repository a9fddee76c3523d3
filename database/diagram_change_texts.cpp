#include "database/diagram_change_texts.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "richtext/cell_description.h"
#include "richtext/report_texts.h"

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <memory>

namespace orvek {

namespace {

// The heading of a row that tells a change reached by undo or redo, and what a cell
// the stored diagram no longer holds, or did not hold, reads.
constexpr int kUndoneChangesText = 25601;
constexpr int kCellRemovedText = 25602;
constexpr int kCellAddedText = 25603;

QString NameLine(const QString& name)
{
    return QStringLiteral("[cf3]") + GetString(83) + QStringLiteral(":[cf1] ") + name + QLatin1Char('\r');
}

// A diagram text read into a tree of its own, without a window; every global the
// reading touches is put back, so that the shown tree and the tick never notice it.
std::unique_ptr<TCell> ReadAside(const QString& text)
{
    const bool loadValues = LoadValuesOnPaste, ask = AskOnPaste, sourceKeys = SourceKeysLoaded,
               continuation = CommentContinuation, changed = CellTreeChanged;
    const int idCounter = CellIdCounter;
    const auto chartType = ChartType;
    LoadValuesOnPaste = true;
    AskOnPaste = false;
    auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QByteArray bytes = text.toUtf8();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // A text that does not read whole is described as far as it was read.
    root->LoadFromDevice(device);
    LoadValuesOnPaste = loadValues;
    AskOnPaste = ask;
    SourceKeysLoaded = sourceKeys;
    CommentContinuation = continuation;
    CellTreeChanged = changed;
    CellIdCounter = idCounter;
    ChartType = chartType;
    return root;
}

// The cells of a tree by their path of names (the n-th of equal names among siblings
// counted), in tree order.
struct TNamedCells {
    QStringList Keys;
    QHash<QString, TCell*> Cells;
    void Add(TCell& cell, const QString& key)
    {
        Keys << key;
        Cells.insert(key, &cell);
        QHash<QString, int> seen;
        for (int i = 0; i < cell.ChildCount(); ++i) {
            TCell& child = *cell.Child(i);
            const QString name = child.FCellName.Text;
            Add(child, key + QLatin1Char('\n') + name + QLatin1Char('#') + QString::number(seen[name]++));
        }
    }
};

} // namespace

QString DescribeOneCell(TCell& cell)
{
    struct Restore {
        bool subtree = DescribeSubtree;
        quint8 lastType = LastDescribedCellType;
        int equations = EquationCounter;
        ~Restore()
        {
            DescribeSubtree = subtree;
            LastDescribedCellType = lastType;
            EquationCounter = equations;
        }
    } restore;
    DescribeSubtree = false;
    // The text starts as a report of this cell alone would: the same cell always reads
    // the same, whatever was described before (an equation or a source is number 1).
    LastDescribedCellType = 3;
    EquationCounter = 0;
    if (cell.FParent)
        cell.FParent->FSourceCounter = 0;
    return DescribeCell(cell);
}

QString HistoryBeforeText(TCell& cell)
{
    return NameLine(cell.FCellName.Text) + DescribeOneCell(cell);
}

QString HistoryHeadedText(const QString& heading, TCell& cell)
{
    return heading + QStringLiteral("\r\r") + DescribeOneCell(cell);
}

bool DescribeDiagramChange(const QString& from, const QString& to, QString& before, QString& after)
{
    before.clear();
    after.clear();
    const std::unique_ptr<TCell> oldRoot = ReadAside(from), newRoot = ReadAside(to);
    TNamedCells oldCells, newCells;
    oldCells.Add(*oldRoot, QString());
    newCells.Add(*newRoot, QString());
    QStringList befores, afters;
    for (const QString& key : std::as_const(oldCells.Keys)) {
        TCell& old = *oldCells.Cells.value(key);
        TCell* now = newCells.Cells.value(key);
        const QString oldText = DescribeOneCell(old);
        if (!now) {
            befores << NameLine(old.FCellName.Text) + oldText;
            afters << NameLine(old.FCellName.Text) + GetString(kCellRemovedText);
        } else if (const QString newText = DescribeOneCell(*now); newText != oldText) {
            befores << NameLine(old.FCellName.Text) + oldText;
            afters << newText;
        }
    }
    for (const QString& key : std::as_const(newCells.Keys)) {
        if (oldCells.Cells.contains(key))
            continue;
        TCell& now = *newCells.Cells.value(key);
        befores << NameLine(now.FCellName.Text) + GetString(kCellAddedText);
        afters << NameLine(now.FCellName.Text) + DescribeOneCell(now);
    }
    if (befores.isEmpty())
        return false;
    before = befores.join(QStringLiteral("\r\r"));
    after = GetString(kUndoneChangesText) + QStringLiteral("\r\r") + afters.join(QStringLiteral("\r\r"));
    return true;
}

} // namespace orvek
