// The tree of cells as a diagram: adding and removing cells, the row layout, collapsing,
// the caption and colours of the boxes, the box events and the cell timer.

#include "engine/cell.h"
#include "engine/cell_order.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/dates.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/diagram_host.h"
#include "engine/error_text.h"
#include "platform/dialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

namespace orvek {

namespace {

// One diagram row is a box's height plus the vertical gap below it, in zoomed units. Every shift
// of the cells below a change is a multiple of this.
int RowHeight()
{
    return ZoomedCellHeight + ZoomedVertDistance;
}

// Width of a text in the box font, widened by 5 % as the captions are fitted.
int MeasuredCaptionWidth(const QString& text)
{
    int width = 0;
    // The registered measuring service comes first. Without one, a GUI application measures in the
    // cell font at the default size (at least 1 point). With no GUI the width is estimated as the
    // size per character, e.g. 10 characters at size 8 give 80.
    if (TextWidthService* service = TextWidths()) {
        width = service->MeasureTextWidth(text);
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(CellFontName);
        font.setPointSize(std::max(1, DefaultFontSize));
        width = QFontMetrics(font).horizontalAdvance(text);
    } else {
        width = int(text.size()) * std::max(1, DefaultFontSize);
    }
    // Rounded to the nearest integer, so a measured 100 becomes 105.
    return int(std::nearbyint(1.05 * width));
}

// String-table entries for the handler error: the first is filled with the cell name and the
// error, the second with the error only.
constexpr int kTextErrorInCell = 25137;
constexpr int kTextErrorInDiagram = 25138;

// Runs a handler of Cell's box or timer so that nothing it throws leaves the handler:
// the error is shown the way an unhandled event error is, in the program's language and
// naming the cell.
template <typename F> void Guarded(const TCell& cell, F&& body)
{
    try {
        body();
    } catch (...) {
        // A name that is blank or only whitespace selects the message without a cell name.
        const QString name = cell.FCellName.Text.trimmed();
        const QString error = CaughtErrorText();
        ShowMessage(
            name.isEmpty() ? GetString(kTextErrorInDiagram, { error }) : GetString(kTextErrorInCell, { name, error }));
    }
}

} // namespace

void SortChildrenByTop(std::vector<TCell*>& cells, quint64* comparisons)
{
    // Stable, so children with equal tops keep their list order. When comparisons is given, it
    // counts each comparison the sort makes.
    std::stable_sort(cells.begin(), cells.end(), [comparisons](const TCell* a, const TCell* b) {
        if (comparisons)
            ++*comparisons;
        return a->FBox.Rect.top() < b->FBox.Rect.top();
    });
}

std::vector<TCell*> TCell::ChildOrderByTop() const
{
    // Non-owning pointers, so the owning child list keeps its own order.
    std::vector<TCell*> order;
    order.reserve(FChildren.size());
    for (const auto& child : FChildren)
        order.push_back(child.get());
    SortChildrenByTop(order, nullptr);
    return order;
}

TCell* TCell::AddChild(const TPrenosInfoDoNovejBunky& info)
{
    // Updates stay suspended for the whole insertion, including the shifts of the cells below.
    TSuspendedUpdates suspended(FHost);
    ++CellIdCounter;
    // The new child takes the row below the subtree's last one. Under a collapsed cell
    // that row is hidden (the child shows there when the cell is expanded) and the cells
    // below keep their rows.
    // A collapsed cell without children shows no button: its first child shows, so
    // the cell is expanded.
    if (!FExpanded && FChildren.empty())
        FExpanded = true;
    const bool intoCollapsed = !FExpanded;
    // The constructor gets the top of the subtree's last row, with children counted even while
    // this cell is collapsed, and this box's left, with this cell as parent.
    auto child = std::make_unique<TCell>(FHost, info, LastRowTop(true), FBox.Rect.left(), this);
    TCell* added = child.get();
    FChildren_.push_back(std::move(child));
    // Only a shown row pushes the rest down. The later siblings and, through ShiftCellsBelow, the
    // cells further down each ancestor move by one row. A root has no parent, so nothing moves.
    if (FParent && !intoCollapsed)
        FParent->ShiftCellsBelow(FBox.Rect.top(), RowHeight());
    UpdateExpandButton();
    return added;
}

int TCell::BottomVisibleTop() const
{
    // Gives the top of the lowest visible box in the subtree, going only through expanded cells
    // and visible children. A collapsed or childless cell, or one whose children are all hidden,
    // gives its own top.
    if (FChildren.empty() || !FExpanded)
        return FBox.Rect.top();
    bool any = false;
    int bottom = 0;
    for (const auto& child : FChildren) {
        if (!child->FVisible)
            continue;
        int top = child->BottomVisibleTop();
        if (!any || top > bottom)
            bottom = top;
        any = true;
    }
    return any ? bottom : FBox.Rect.top();
}

int TCell::LastRowTop(bool asExpanded) const
{
    // With asExpanded true, this cell's children count even if it is collapsed. Descendants are
    // always asked with false, so a collapsed descendant adds only its own row. Example: tops 100,
    // 130 and 160 give 160.
    if (FChildren.empty() || (!asExpanded && !FExpanded))
        return FBox.Rect.top();
    int bottom = FBox.Rect.top();
    for (const auto& child : FChildren)
        bottom = std::max(bottom, child->LastRowTop(false));
    return bottom;
}

void TCell::ShiftCellsBelow(int top, int delta)
{
    // Walks from this cell up towards the root. At each level, the children whose top lies
    // strictly below top move by delta with their subtrees, and the vertical connector is
    // refitted. The same top is compared at every level.
    for (TCell* cell = this; cell; cell = cell->FParent) {
        for (auto& child : cell->FChildren)
            if (child->FBox.Rect.top() > top)
                child->MoveBy(delta);
        cell->FitVertLine();
        // The rows of a collapsed cell's subtree are hidden: nothing beyond it moves.
        if (!cell->FExpanded)
            break;
    }
}

void TCell::MoveBy(int delta)
{
    // The expand button is not moved: its rect is relative to the box (see PlaceExpandButton).
    FBox.Rect.translate(0, delta);
    FHorzLine.Rect.translate(0, delta);
    FVertLine.Rect.translate(0, delta);
    for (auto& child : FChildren)
        child->MoveBy(delta);
    BoxChanged();
}

void TCell::FitVertLine()
{
    if (FChildren.empty()) {
        FVertLine.Rect.setHeight(0);
        BoxChanged();
        return;
    }
    int largest = FChildren.front()->FHorzLine.Rect.top();
    for (const auto& child : FChildren)
        largest = std::max(largest, child->FHorzLine.Rect.top());
    // The connector reaches down to the lowest child's horizontal connector inclusive, hence the
    // +1. For example, top 40 and a lowest child line at 95 give height 56. The height is never
    // negative.
    FVertLine.Rect.setHeight(std::max(0, largest + 1 - FVertLine.Rect.top()));
    BoxChanged();
}

void TCell::RemoveChild(TCell* child)
{
    try {
        auto it = std::find_if(FChildren.begin(), FChildren.end(), [child](const auto& c) { return c.get() == child; });
        // A pointer that is not one of this cell's children is ignored.
        if (it == FChildren.end())
            return;
        TSuspendedUpdates suspended(FHost);
        // Clears a deletion queued for the timer, so the tick cannot reach the destroyed cell.
        if (FPendingDelete == child)
            FPendingDelete = nullptr;
        // T is the removed child's connector row. Only cells strictly below it close up.
        const int T = child->FHorzLine.Rect.top();
        // The rows the child's subtree takes (its collapsed parts take none).
        const int D = child->LastRowTop(false) - child->FBox.Rect.top() + RowHeight();
        // Erasing the owning pointer destroys the child and its subtree, so T and D are read
        // before. Example: a child at 200 whose last shown row is at 260, with row height 30,
        // frees D = 260 - 200 + 30 = 90.
        FChildren_.erase(it);
        MarkStructureChanged();
        for (auto& c : FChildren)
            if (c->FBox.Rect.top() > T)
                c->MoveBy(-D);
        FitVertLine();
        // A collapsed cell's rows are hidden, so only an expanded cell passes the shift up.
        if (FExpanded && FParent)
            FParent->ShiftCellsBelow(T, -D);
        UpdateExpandButton();
    } catch (...) {
    }
}

void TCell::DeleteAllChildren()
{
    TSuspendedUpdates suspended(FHost);
    // Removes the current last child until none remain. RefreshDisplay then refits the caption,
    // colour and hint.
    while (!FChildren.empty())
        RemoveChild(FChildren.back().get());
    FitVertLine();
    RefreshDisplay();
}

void TCell::SetVisibleCollecting(bool value, int& largest)
{
    // Sets this cell and, through expanded cells, its descendants to value. It also raises largest
    // to the lowest horizontal connector it meets, which SetExpanded uses as the height shown or
    // hidden. The children take this cell's highlight mode and are recoloured after their own
    // subtree.
    FVisible = value;
    largest = std::max(largest, FHorzLine.Rect.top());
    FBox.Visible = value;
    // A root has no parent, and so no horizontal connector to show.
    FHorzLine.Visible = value && FParent;
    FVertLine.Visible = value && FExpanded;
    // A hidden cell's timer stops.
    SetTimerEnabled(value);
    if (FExpanded) {
        for (auto& child : FChildren) {
            if (child->FHighlightMode_ != FHighlightMode_) {
                child->FHighlightMode_ = FHighlightMode_;
                child->MarkContentChanged();
            }
            child->SetVisibleCollecting(value, largest);
            child->ApplyHighlightColour();
        }
    }
    BoxChanged();
}

void TCell::SetVisible(bool value)
{
    int largest = 0;
    // The collected lowest row is not needed here and is discarded.
    SetVisibleCollecting(value, largest);
}

void TCell::SetExpanded(bool value)
{
    // Expanding an expanded cell (or collapsing a collapsed one) moves nothing.
    if (value == FExpanded) {
        UpdateExpandButton();
        return;
    }
    FExpanded = value;
    // Starting at this cell's own row makes D zero when no shown child lies lower.
    int largest = FHorzLine.Rect.top();
    {
        TSuspendedUpdates suspended(FHost);
        // Under a collapsed ancestor the children stay hidden (their rows still count);
        // they show when the ancestor is expanded.
        for (auto& child : FChildren)
            child->SetVisibleCollecting(value && FVisible, largest);
        if (FParent) {
            // D is how far the lowest shown child row lies below this cell's row. Example: a
            // connector at 115 and a lowest child's at 235 give D = 120. The rows below move down
            // 120 on expanding and up 120 on collapsing.
            const int D = largest - FHorzLine.Rect.top();
            if (D > 0)
                FParent->ShiftCellsBelow(FBox.Rect.top(), value ? D : -D);
        }
        FVertLine.Visible = FVisible && FExpanded;
        BoxChanged();
    }
    UpdateExpandButton();
}

void TCell::ExpandAll()
{
    TSuspendedUpdates suspended(FHost);
    // Expands this cell, then each descendant that has children. Each SetExpanded shifts the rows
    // below on its own.
    if (!FChildren.empty() && !FExpanded)
        SetExpanded(true);
    for (auto& child : FChildren)
        if (!child->FChildren.empty())
            child->ExpandAll();
}

void TCell::LayoutSubtree(int& x, int& y)
{
    // Lays the subtree out from scratch. x and y carry the previous box's position, and each
    // non-root cell takes the next row, indented once per depth from its parent's left.
    const int H = ZoomedCellHeight, W = ZoomedCellWidth, B = ZoomedHorizontalBondWidth;
    const int O = ZoomedBeginHorizontalBond, G = ZoomedVertDistance;
    if (FParent) {
        // The indent is the bond offset plus the bond width minus one. Example: O=10 and B=20 move
        // x by 29.
        x = x + O + 1 + B - 2;
        y = y + H + G;
    }
    FBox.Rect = QRect(x, y, W, H);
    FitCaption();
    ApplyCellWidth();
    PlaceExpandButton();
    if (FParent)
        FHorzLine.Rect = QRect(FBox.Rect.left() - B + 1, FBox.Rect.top() + H / 2, B, 1);
    FVertLine.Rect = QRect(FBox.Rect.left() + O, FBox.Rect.top() + FBox.Rect.height() - 1, 1, 0);
    if (FChildren.empty())
        FVertLine.Visible = false;
    if (FParent) {
        QRect& pv = FParent->FVertLine.Rect;
        // Stretches the parent's vertical connector down to this cell's horizontal connector, so
        // after the loop it ends at the last child laid out.
        pv.setHeight(std::max(0, FHorzLine.Rect.top() + 1 - pv.top()));
        FParent->BoxChanged();
    }
    const int rowsBefore = y;
    // Children are placed in the order of their current tops, which keeps their vertical order.
    // Each one starts from this box's left.
    for (TCell* child : ChildOrderByTop()) {
        int childX = FBox.Rect.left();
        child->LayoutSubtree(childX, y);
    }
    // Hidden children take no rows.
    if (!FExpanded)
        y = rowsBefore;
    // Widths and connector ends are set only after the children have their places.
    ApplyCellWidthToChildren();
    FitCaption();
    BoxChanged();
}

void TCell::RelayoutTree()
{
    TSuspendedUpdates suspended(FHost, true);
    // The root takes the origin itself; only non-root cells step one row down.
    int x = DiagramOriginX;
    int y = DiagramOriginY;
    LayoutSubtree(x, y);
}

void TCell::ApplyCellWidth()
{
    FBox.Rect.setWidth(ZoomedCellWidth);
    PlaceExpandButton();
    BoxChanged();
}

void TCell::ApplyCellWidthToChildren()
{
    FBox.Rect.setWidth(ZoomedCellWidth);
    FVertLine.Rect.moveLeft(FBox.Rect.left() + ZoomedBeginHorizontalBond);
    for (auto& child : FChildren) {
        child->FBox.Rect.setWidth(ZoomedCellWidth);
        QRect& h = child->FHorzLine.Rect;
        const int left = FVertLine.Rect.left() + 1;
        h.setLeft(left);
        h.setWidth(child->FBox.Rect.left() - left + 1);
        child->PlaceExpandButton();
        child->BoxChanged();
    }
    PlaceExpandButton();
    BoxChanged();
}

void TCell::PlaceExpandButton()
{
    const int w = ZoomedPlusMinusWidth, h = ZoomedPlusMinusHeight;
    // The rect is relative to the box: 2 units in from the left or right edge and from the top or
    // bottom edge, as the zoomed position settings choose.
    const int x = ZoomedHorizPlusMinus == 0 ? 2 : FBox.Rect.width() - 2 - w;
    const int y = ZoomedVertPlusMinus == 0 ? 2 : FBox.Rect.height() - 2 - h;
    FExpandButton.Rect = QRect(x, y, w, h);
}

void TCell::UpdateExpandButton()
{
    // A hidden cell keeps its old button state until it is shown.
    if (!FVisible)
        return;
    // Only a cell with children shows a button: '-' when expanded and '+' when collapsed.
    const bool buttonVisible = !FChildren.empty();
    const QChar sign = FExpanded ? u'-' : u'+';
    // The timer calls this on every tick: a cell whose button is as it was is not
    // marked changed, so that its box is not drawn again.
    const QString& caption = FExpandButton.Caption;
    if (FExpandButton.Visible == buttonVisible && FVertLine.Visible == FExpanded && caption.size() == 1
        && caption.front() == sign)
        return;
    FExpandButton.Visible = buttonVisible;
    FVertLine.Visible = FExpanded;
    FExpandButton.Caption = QString(sign);
    BoxChanged();
}

void TCell::RefreshDisplay()
{
    FitCaption();
    ApplyHighlightColour();
    UpdateHint();
}

void TCell::FitCaption()
{
    try {
        // A font size of zero or less gives an empty name, and so a caption of a single blank.
        const QString name = DefaultFontSize > 0 ? FCellName.Text : QString();
        const int available = FBox.Rect.width() - (FExpandButton.Visible ? FExpandButton.Rect.width() : 0);
        QString caption;
        // A name that fits is shown trimmed, after one leading blank.
        if (MeasuredCaptionWidth(name) < available) {
            caption = " " + name.trimmed();
        } else {
            // The longest prefix up to a blank (or the whole name) that fits; widths grow
            // with the prefix, so the scan stops at the first that does not.
            QString best;
            for (qsizetype i = 0; i < name.size(); ++i) {
                // Candidate prefixes end at a blank or at the last character. For example, 'Mass
                // of sample' tries 'Mass ', then 'Mass of ', then the whole name.
                if (name[i] != ' ' && i != name.size() - 1)
                    continue;
                const QString prefix = name.left(i + 1);
                if (MeasuredCaptionWidth(prefix) >= available)
                    break;
                best = prefix;
            }
            // When no prefix fits, only the ellipsis is shown.
            caption = best.isEmpty() ? QStringLiteral("...") : " " + best.trimmed() + "...";
        }
        // Only a changed caption marks the box, so an unchanged refit draws nothing again.
        if (caption != FBox.Caption) {
            FBox.Caption = caption;
            BoxChanged();
        }
    } catch (...) {
    }
}

void TCell::ApplyHighlightColour()
{
    const quint32 colorBefore = FBox.Color;
    const bool bevelBefore = FBox.InnerBevelLowered;
    const bool hasChildren = !FChildren_.empty();
    auto set = [](const auto& s) { return !s.isEmpty(); };
    // filled says whether an equation or quantity cell has every value its kind and value type
    // need. Uncertainty cells are judged separately.
    bool filled = false;
    if (FCellType_ == kEquationCell) {
        filled = set(FValue_.Text) && set(FCombinedUncertainty_) && set(FExpandedUncertainty_)
            && set(FDegreesOfFreedom_) && set(FCoverageFactor_.Text);
    } else if (FCellType_ == kQuantityCell) {
        if (FValueType_ == 0)
            filled = set(FValue_.Text) && set(FCombinedUncertainty_) && set(FDegreesOfFreedom_);
        else if (FValueType_ == 1)
            filled = set(FValue_.Text);
        else
            filled = set(FSumFormula_.Text) && set(FValue_.Text);
    }
    switch (FHighlightMode_) {
    // Mode 0 colours by completeness from the cell's own colour set. An uncertainty cell gets
    // entry 5 when inactive, 4 when values are missing and 3 when complete; other cells get 0 when
    // filled and 1 otherwise.
    case 0:
        if (FCellType_ == kUncertaintyCell) {
            FBox.InnerBevelLowered = FActive_;
            if (!FActive_) {
                FBox.Color = FColors_[5];
            } else {
                // With sources, the combined uncertainty must be there; without them, the source's
                // degrees-of-freedom text and HSN must be.
                const bool unfilled = hasChildren
                    ? FCombinedUncertainty_.isEmpty()
                    : (GetDegreesOfFreedomText(FUncertaintyInput_).isEmpty() || FUncertaintyInput_.HSN.isEmpty());
                FBox.Color = unfilled ? FColors_[4] : FColors_[3];
            }
        } else {
            FBox.Color = filled ? FColors_[0] : FColors_[1];
        }
        break;
    // Mode 1 marks in red a quantity cell, or an active uncertainty cell without sources, that
    // lacks its results. Everything else is silver.
    case 1:
        if (FCellType_ == kEquationCell) {
            FBox.Color = kColorSilver;
        } else if (FCellType_ == kQuantityCell) {
            const bool ok = FValueType_ == 1 ? set(FValue_.Text) : (set(FValue_.Text) && set(FCombinedUncertainty_));
            FBox.Color = ok ? kColorSilver : kColorRed;
        } else {
            FBox.InnerBevelLowered = FActive_;
            FBox.Color = (!FActive_ || hasChildren || set(FCombinedUncertainty_)) ? kColorSilver : kColorRed;
        }
        break;
    // Mode 2 marks in red the active uncertainty cells whose validity date has passed or cannot be
    // read.
    case 2:
        if (FCellType_ == kUncertaintyCell) {
            FBox.InnerBevelLowered = FActive_;
            FBox.Color = (FActive_ && GetExpiryState() == 1) ? kColorRed : kColorSilver;
        } else {
            FBox.Color = kColorSilver;
        }
        break;
    // Mode 3 shows in blue the uncertainty cell flagged as the largest contribution. Modes above 3
    // leave the colour as it was.
    case 3:
        FBox.Color = (FCellType_ == kUncertaintyCell && FLargestContribution_) ? kColorBlue : kColorSilver;
        break;
    default:
        break;
    }
    if (FBox.Color != colorBefore || FBox.InnerBevelLowered != bevelBefore)
        BoxChanged();
}

void TCell::UpdateHint()
{
    // Without a hint service the hint stays as it is.
    CellHintService* hints = CellHints();
    if (!hints)
        return;
    QString hint = hints->HintText(*this);
    if (hint != FBox.Hint) {
        FBox.Hint = std::move(hint);
        BoxChanged();
    }
}

void TCell::SetHighlightMode(quint8 mode)
{
    // Only a change of mode marks the content changed, but each cell of the subtree is still
    // recoloured.
    if (FHighlightMode_ != mode) {
        FHighlightMode_ = mode;
        MarkContentChanged();
    }
    ApplyHighlightColour();
    for (auto& child : FChildren)
        child->SetHighlightMode(mode);
}

void TCell::ReapplyHighlightMode()
{
    // Nothing happens while the stored mode is 0. Otherwise the stored mode is pushed through the
    // subtree.
    if (FHighlightMode != 0)
        SetHighlightMode(FHighlightMode);
}

void TCell::BoxClick()
{
    // Clicks do nothing while a tree evaluation runs.
    if (TreeEvaluationRunning)
        return;
    Guarded(*this, [this] {
        if (CellToolService* tools = CellTools())
            tools->ClickAction(this);
    });
}

void TCell::BoxDblClick()
{
    if (TreeEvaluationRunning)
        return;
    Guarded(*this, [this] {
        CellToolService* tools = CellTools();
        if (!tools)
            return;
        // Edit mode 0 only allows viewing.
        if (EditMode == 0) {
            tools->ViewProperties(this);
            return;
        }
        RecordLockService* locks = RecordLocks();
        // Editing goes ahead when there is no lock service or the item can be locked. Otherwise
        // the user is told who holds the diagram and gets the view instead.
        if (!locks || locks->CanLockItem()) {
            tools->EditProperties(this);
            return;
        }
        // EditMode is 0 while the message and the view are open. Restore's destructor puts it
        // back, also when either throws.
        const quint8 savedMode = EditMode;
        EditMode = 0;
        struct Restore {
            quint8 mode;
            ~Restore() { EditMode = mode; }
        } restore { savedMode };
        MessageDlg(
            GetString(1102, { locks->GetUserFullName(DiagramLockOwnerID) }), TMsgDlgType::mtInformation, mbCancel);
        tools->ViewProperties(this);
    });
}

void TCell::BoxMouseMove()
{
    // The hover colour is set only when the mouse arrives from another cell, the setting allows it
    // and the box is not already that colour.
    if (HoveredCell != this && PovolenaZmenaFarbyOznacenejBunky && FBox.Color != CellColorChecked) {
        FBox.Color = CellColorChecked;
        // The next calculation gives the box its own colour again.
        MarkContentChanged();
        BoxChanged();
        // The tick after the mouse has left ends the hover colour.
        WakeCellPoll(this);
    }
    HoveredCell = this;
}

void TCell::ExpandButtonClick()
{
    if (TreeEvaluationRunning)
        return;
    Guarded(*this, [this] { SetExpanded(!FExpanded); });
}

void TCell::TimerTick()
{
    // The timer stands still while the tick works, so that a dialog opened inside cannot
    // start a nested tick of this cell; the cell keeps its place among the polled cells.
    FTimerEnabled = false;
    if (!TreeEvaluationRunning)
        Guarded(*this, [this] { TimerTickBody(); });
    // The cell may have been hidden meanwhile; a hidden cell's timer stays stopped.
    SetTimerEnabled(FVisible);
}

void TCell::TimerTickBody()
{
    UpdateExpandButton();

    TCellCursor cursor = TCellCursor::Default;
    // While a cell command is pending, the cursor shows whether it applies to this cell's kind. It
    // is a hand when it applies and the no-entry cursor when it does not.
    if (IsCellCommandPending()) {
        bool applies = true;
        if (CmdReplaceFromDatabase)
            applies = FCellType == kEquationCell;
        else if (CmdQuantityToNewEquation)
            applies = FCellType == kQuantityCell;
        else if (CmdDeleteCell || CmdToggleActive)
            applies = FCellType == kUncertaintyCell;
        else if (CmdEquationToQuantity)
            applies = FCellType == kEquationCell && FParent;
        cursor = applies ? TCellCursor::HandPoint : TCellCursor::No;
    }
    if (FBox.Cursor != cursor) {
        FBox.Cursor = cursor;
        BoxChanged();
    }

    // A change of the colour settings is picked up on the next tick.
    const auto colors = CurrentCellColors();
    if (colors != FColors) {
        FColors_ = colors;
        MarkContentChanged();
        ApplyHighlightColour();
    }
    // Once the mouse has left, the box gets its own colour back.
    if (HoveredCell != this && FBox.Color == CellColorChecked)
        ApplyHighlightColour();

    // A deletion queued on this cell is carried out on its tick.
    if (FPendingDelete) {
        {
            TSuspendedUpdates suspended(FHost, true);
            RemoveChild(FPendingDelete);
            FPendingDelete = nullptr;
        }
        if (FCellType == kUncertaintyCell && FChildren.empty()) {
            // An uncertainty cell without sources is an uncertainty-only cell.
            ClearUncertaintyInput(FUncertaintyInput_);
            FCombinedUncertainty_.clear();
            FRelativeUncertainty_.clear();
            FExpandedUncertainty_.clear();
            FDegreesOfFreedom_.clear();
            FCoverageFactor_.Text = QStringLiteral("2");
            FCoverage_ = 3;
            MarkContentChanged();
            ApplyHighlightColour();
        }
        PropagateChange();
    } else if (FReloaded) {
        FReloaded = false;
        PropagateChange();
    }
}

void TCell::PropagateChange()
{
    // Below the root this only flags the parent, so a change reaches the root one tick per level.
    // At the root, an expired active source switches to highlight mode 2 instead of evaluating.
    // Otherwise the hook runs with TreeEvaluationRunning set, which stops clicks and ticks, and
    // Guard clears it even on a throw.
    if (FParent) {
        FParent->FReloaded = true;
        return;
    }
    CalculationAborted = 0;
    if (HasExpiredSource()) {
        SetHighlightMode(2);
    } else if (EvaluateTreeHook) {
        struct Guard {
            Guard() { TreeEvaluationRunning = true; }
            ~Guard() { TreeEvaluationRunning = false; }
        } guard;
        EvaluateTreeHook(*this);
    }
    ReapplyHighlightMode();
    CellTreeChanged = true;
}

quint8 TCell::GetExpiryState() const
{
    const QString& text = FUncertaintyInput.EDate;
    // Results: 0 no date, 1 passed or unreadable, 2 today, 3 within 30 days, 4 later. For example,
    // today plus 30 days gives 3 and plus 31 gives 4.
    if (text.isEmpty())
        return 0;
    QDate date;
    try {
        date = DMYTextToDate(text);
    } catch (const EDateConversion&) {
        // A validity date that cannot be read is not trusted: the source counts as
        // expired, which stops the evaluation and marks it in the expired highlight.
        return 1;
    }
    const QDate today = Today();
    if (date < today)
        return 1;
    if (date == today)
        return 2;
    if (date <= today.addDays(30))
        return 3;
    return 4;
}

bool TCell::HasExpiredSource()
{
    // Only active uncertainty cells without sources are checked. The search stops at the first
    // expired one, leaving CalculationAborted at the state of the last cell checked.
    if (FCellType == kUncertaintyCell && FActive && FChildren.empty()) {
        CalculationAborted = GetExpiryState();
        return CalculationAborted == 1;
    }
    for (auto& child : FChildren)
        if (child->HasExpiredSource())
            return true;
    return false;
}

} // namespace orvek
