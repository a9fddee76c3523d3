#include "engine/cell.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "engine/diagram_host.h"
#include "engine/diagram_text.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "engine/sensitivity_pass.h"

#include <QSet>
#include <QTimer>

namespace orvek {

std::array<quint32, 6> CurrentCellColors()
{
    return { CellColorFilledVal, CellColorUnFilledVal, CellColorChecked, CellColorFilledNeistota,
        CellColorUnFilledNeistota, CellColorNeaktivnaNeistota };
}

TSuspendedUpdates::TSuspendedUpdates(TDiagramHost* host, bool hourglass)
    : host_(host)
{
    if (host_)
        host_->BeginUpdate(hourglass);
}

TSuspendedUpdates::~TSuspendedUpdates()
{
    if (host_)
        host_->EndUpdate();
}

TCell::TCell(TDiagramHost* host, const TPrenosInfoDoNovejBunky& info, int top, int left, TCell* parentCell)
    : FHost(host)
{
    FCellType_ = info.CellType;
    FCellName_.Text = info.CellName;
    FCellComment_.Text = info.CellComment;
    FActive_ = info.Active != 0;
    FCombinedUncertainty_ = info.CombinedUncertainty;
    FDegreesOfFreedom_ = info.DegreesOfFreedom;
    FSumFormula_.Text = info.SumFormula;
    FSumFormulaDetails_.Text = info.SumFormulaDetails;
    FSymbol_.Text = info.Symbol;
    FQuantityName_.Text = info.QuantityName;
    FValue_.Text = info.Value;
    FValueTransferred_ = info.ValueTransferred;
    FEquation_ = info.Equation;
    FNormalizedEquation_ = info.NormalizedEquation;
    FCorrelationMatrix_.Text = info.CorrelationMatrix;
    FUnit_.Text = info.UnitText;
    if (FCellType == kEquationCell) {
        FCoverage_ = info.Coverage;
        FCoverageFactor_.Text = info.CoverageFactor;
    } else if (FCellType == kQuantityCell) {
        FValueType_ = info.ValueType;
    } else if (FCellType == kUncertaintyCell) {
        FUncertaintyInput_ = info.UncertaintyInput;
        FCombinedUncertainty_ = FUncertaintyInput_.HSN;
    }
    FId = CellIdCounter;
    FColors_ = CurrentCellColors();

    FParent_ = parentCell;
    // A child added under a collapsed parent that already shows children, or under a
    // hidden parent, stays hidden until the parent is expanded.
    if (FParent && ((!FParent->FExpanded && !FParent->FChildren.empty()) || !FParent->FVisible))
        FVisible = false;

    const int H = ZoomedCellHeight, W = ZoomedCellWidth, B = ZoomedHorizontalBondWidth;
    const int O = ZoomedBeginHorizontalBond, G = ZoomedVertDistance;
    if (FParent)
        FBox.Rect = QRect(left + O + 1 + B - 2, top + H + G, W, H);
    else
        FBox.Rect = QRect(left, top, W, H);
    const QRect& box = FBox.Rect;

    FExpandButton.Visible = false;
    FExpandButton.Caption = "+";
    PlaceExpandButton();

    if (FParent)
        FHorzLine.Rect = QRect(box.left() - B + 1, box.top() + H / 2 - 1, B, 1);
    else
        FHorzLine.Rect = QRect(box.left() - B, box.top() + H / 2 - 1, 0, 0);
    FVertLine.Rect = QRect(box.left() + O, box.top() + box.height() - 1, 1, 0);

    if (FParent) {
        QRect& pv = FParent->FVertLine.Rect;
        pv.setHeight(FHorzLine.Rect.top() + 1 - pv.top());
        FParent->BoxChanged();
    }

    if (FHost) {
        FPolls = true;
        FHost->CellCreated(this);
    }
    SetTimerEnabled(FVisible);
    ApplyCellWidth();
    RefreshDisplay();
    FBox.Visible = FVisible;
    FVertLine.Visible = FVisible;
    FHorzLine.Visible = FParent && FVisible;
    MarkStructureChanged();
    BoxChanged();
}

TCell::~TCell()
{
    SetTimerEnabled(false);
    TSuspendedUpdates suspended(FHost);
    // The source list's rows point into the tree they were listed from: a tree that
    // goes takes its rows along, so that no report or window reads a cell gone. Any
    // other cell that goes first gives the rows the texts still to be taken, as its
    // own may be among them.
    if (!FParent && SourceListNamesTree())
        ClearSourceList();
    else
        ListPendingSourceTexts();
    while (!FChildren.empty())
        FChildren_.pop_back();
    ClearFields();
    if (HoveredCell == this)
        HoveredCell = nullptr;
    if (FHost)
        FHost->CellDestroyed(this);
}

void TCell::BoxChanged()
{
    if (FHost && !THeldCellChanges::Holding())
        FHost->CellChanged(this);
}

// The cells' 100 ms polling, driven by one timer for all shown cells. A timer per cell
// made reading and freeing a large model quadratic in the event loop's timer list. The
// timer runs while some cell polls. Cells shown by a host live in the window thread.
//
// A tick of a cell with nothing to do changes nothing, so the poll ticks only the cells
// that may have work: those woken since the last poll (a change to pass on or a child to
// delete set, a cell that starts to poll), the cell under the mouse while it shows the
// hover colour, and every polled cell while a cell command is armed (the cursors follow
// the command) or when the commands or the cell colours changed. A shown record thus
// costs nothing while nothing happens, however large it is. The tree's own operations
// (adding, removing, expanding) bring the expand buttons of shown cells up to date
// themselves; a hidden cell's button is brought up to date by its first tick once shown.
class TCellTicker {
public:
    static TCellTicker& Instance()
    {
        static TCellTicker ticker;
        return ticker;
    }

    void Add(TCell* cell)
    {
        if (cell->FTickerSlot >= 0)
            return;
        cell->FTickerSlot = qsizetype(cells_.size());
        cells_.push_back(cell);
        Wake(cell);
        if (!timer_) {
            timer_ = std::make_unique<QTimer>();
            timer_->setInterval(100);
            QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
        }
        if (!timer_->isActive())
            timer_->start();
    }

    void Remove(TCell* cell)
    {
        const qsizetype slot = cell->FTickerSlot;
        if (slot < 0)
            return;
        TCell* last = cells_.back();
        cells_[size_t(slot)] = last;
        last->FTickerSlot = slot;
        cells_.pop_back();
        cell->FTickerSlot = -1; // after the move, which is the cell itself when it was last
        awakeSet_.remove(cell);
        if (ticking_ > 0)
            removedInTick_.insert(cell);
        if (cells_.empty()) {
            timer_->stop();
            awake_.clear();
        }
    }

    void Wake(TCell* cell)
    {
        // A cell that does not poll is woken when it starts to.
        if (cell->FTickerSlot < 0 || awakeSet_.contains(cell))
            return;
        awakeSet_.insert(cell);
        awake_.push_back(cell);
    }

    void Tick()
    {
        const Inputs inputs = CurrentInputs();
        const bool everyCell = inputs.commandPending || inputs != lastInputs_;
        lastInputs_ = inputs;
        // A tick may free cells or make new ones, and a dialog opened inside runs nested
        // ticks; the cells ticked now are those due when the tick began that have not
        // left since and are not working on their own tick. Cells woken meanwhile wait
        // for the next poll, so a change climbs one level of the tree a poll.
        std::vector<TCell*> due;
        if (everyCell) {
            due = cells_;
        } else {
            // A cell freed since it was woken has left the set (and a new cell made in
            // its place may stand twice in the list).
            due.reserve(awake_.size());
            for (TCell* cell : awake_)
                if (awakeSet_.remove(cell))
                    due.push_back(cell);
        }
        awake_.clear();
        awakeSet_.clear();
        ++ticking_;
        for (TCell* cell : due) {
            if (Removed(cell) || !cell->FTimerEnabled)
                continue;
            ++ticksRun_;
            cell->TimerTick();
            if (!Removed(cell) && cell->FTimerEnabled && StillHasWork(*cell))
                Wake(cell);
        }
        if (--ticking_ == 0)
            removedInTick_.clear();
    }

    quint64 TicksRun() const { return ticksRun_; }

private:
    // What every cell's tick reads besides the cell itself.
    struct Inputs {
        bool commandPending = false;
        std::array<bool, 5> commands {};
        std::array<quint32, 6> colors {};
        bool operator==(const Inputs&) const = default;
    };
    static Inputs CurrentInputs()
    {
        return { IsCellCommandPending(),
            { CmdReplaceFromDatabase, CmdQuantityToNewEquation, CmdDeleteCell, CmdToggleActive, CmdEquationToQuantity },
            CurrentCellColors() };
    }
    // A cell ticked while a change or deletion waits (the tree was being evaluated), or
    // while it shows the hover colour under the mouse, looks again on the next poll.
    static bool StillHasWork(const TCell& cell)
    {
        return cell.FReloaded || cell.FPendingDelete || (HoveredCell == &cell && cell.FBox.Color == CellColorChecked);
    }
    bool Removed(TCell* cell) const { return !removedInTick_.isEmpty() && removedInTick_.contains(cell); }

    std::unique_ptr<QTimer> timer_;
    std::vector<TCell*> cells_;
    std::vector<TCell*> awake_;
    QSet<TCell*> awakeSet_;
    QSet<TCell*> removedInTick_;
    Inputs lastInputs_ = CurrentInputs();
    int ticking_ = 0;
    quint64 ticksRun_ = 0;
};

void WakeCellPoll(TCell* cell)
{
    TCellTicker::Instance().Wake(cell);
}

void PollShownCells()
{
    TCellTicker::Instance().Tick();
}

quint64 PolledCellTicks()
{
    return TCellTicker::Instance().TicksRun();
}

void TCell::SetTimerEnabled(bool enabled)
{
    FTimerEnabled = enabled;
    if (!FPolls)
        return;
    if (enabled)
        TCellTicker::Instance().Add(this);
    else
        TCellTicker::Instance().Remove(this);
}

void FreeCellTree(TCell*& cell)
{
    if (!cell)
        return;
    {
        TSuspendedUpdates suspended(cell->Host());
        while (!cell->FChildren.empty())
            cell->FChildren_.pop_back();
        delete cell;
    }
    cell = nullptr;
}

void TCell::ClearFields()
{
    ClearUncertaintyInput(FUncertaintyInput_);
    FCellTypeLock_ = 0;
    FValueTypeLock_ = 0;
    for (TStringRec* rec : { &FCellName_, &FCellComment_, &FSymbol_, &FUnit_, &FQuantityName_, &FSumFormula_,
             &FSumFormulaDetails_, &FCorrelationMatrix_ })
        *rec = TStringRec();
    FValue_ = TNumberRec();
    FCoverageFactor_ = TNumberRec();
    FValueTransferred_ = 0;
    FNormalizedEquation_.clear();
    FCoverageLock_ = 0;
    FEquationLock_ = 0;
    FIndent.clear();
    FCombinedUncertainty_.clear();
    FRelativeUncertainty_.clear();
    FExpandedUncertainty_.clear();
    FDegreesOfFreedom_.clear();
    FRelativeExpandedUncertainty_.clear();
    FSheetFormula.clear();
    FSensitivity_.clear();
    FNumSensitivity_.clear();
    FNumContribution_.clear();
    MarkStructureChanged();
}

bool TCell::SetCellType(quint8 value)
{
    return Write(FCellType_, value, TCount::Structure);
}

bool TCell::SetValueType(quint8 value)
{
    return Write(FValueType_, value, TCount::Structure);
}

bool TCell::SetActive(bool value)
{
    return Write(FActive_, value, TCount::Structure);
}

bool TCell::SetCoverage(quint8 value)
{
    return Write(FCoverage_, value, TCount::Content);
}

bool TCell::SetCellName(const QString& text)
{
    return Write(FCellName_.Text, text, TCount::Content);
}

bool TCell::SetSymbol(const QString& text)
{
    return Write(FSymbol_.Text, text, TCount::Structure);
}

bool TCell::SetUnit(const QString& text)
{
    return Write(FUnit_.Text, text, TCount::Content);
}

bool TCell::SetValue(const QString& text)
{
    return Write(FValue_.Text, TCellNumber(text), TCount::Content);
}

bool TCell::SetSumFormula(const QString& text)
{
    return Write(FSumFormula_.Text, text, TCount::Content);
}

bool TCell::SetCoverageFactor(const QString& text)
{
    return Write(FCoverageFactor_.Text, TCellNumber(text), TCount::Content);
}

bool TCell::SetCorrelationMatrix(const QString& text)
{
    return Write(FCorrelationMatrix_.Text, text, TCount::Content);
}

bool TCell::SetCellName(const TStringRec& rec)
{
    return Write(FCellName_, rec, TCount::Content);
}

bool TCell::SetSymbol(const TStringRec& rec)
{
    return Write(FSymbol_, rec, TCount::Structure);
}

bool TCell::SetUnit(const TStringRec& rec)
{
    return Write(FUnit_, rec, TCount::Content);
}

bool TCell::SetValue(const TStringRec& rec)
{
    return Write(FValue_, TNumberRec { rec.Lock, rec.Text }, TCount::Content);
}

bool TCell::SetSumFormula(const TStringRec& rec)
{
    return Write(FSumFormula_, rec, TCount::Content);
}

bool TCell::SetCoverageFactor(const TStringRec& rec)
{
    return Write(FCoverageFactor_, TNumberRec { rec.Lock, rec.Text }, TCount::Content);
}

bool TCell::SetCorrelationMatrix(const TStringRec& rec)
{
    return Write(FCorrelationMatrix_, rec, TCount::Content);
}

bool TCell::SetValue(const TNumberRec& rec)
{
    return Write(FValue_, rec, TCount::Content);
}

bool TCell::SetCoverageFactor(const TNumberRec& rec)
{
    return Write(FCoverageFactor_, rec, TCount::Content);
}

bool TCell::SetEquation(const QString& text)
{
    const bool typed = Write(FEquation_, text, TCount::None);
    return Write(FNormalizedEquation_, RemoveBlanks(text), TCount::Structure) || typed;
}

bool TCell::SetCombinedUncertainty(const TCellNumber& value)
{
    return Write(FCombinedUncertainty_, value, TCount::Content);
}

bool TCell::SetRelativeUncertainty(const TCellNumber& value)
{
    return Write(FRelativeUncertainty_, value, TCount::Content);
}

bool TCell::SetExpandedUncertainty(const TCellNumber& value)
{
    return Write(FExpandedUncertainty_, value, TCount::Content);
}

bool TCell::SetRelativeExpandedUncertainty(const TCellNumber& value)
{
    return Write(FRelativeExpandedUncertainty_, value, TCount::Content);
}

bool TCell::SetDegreesOfFreedom(const TCellNumber& value)
{
    return Write(FDegreesOfFreedom_, value, TCount::Content);
}

bool TCell::SetSensitivity(const TCellNumber& value)
{
    return Write(FSensitivity_, value, TCount::Content);
}

bool TCell::SetNumSensitivity(const TCellNumber& value)
{
    return Write(FNumSensitivity_, value, TCount::Content);
}

bool TCell::SetNumContribution(const TCellNumber& value)
{
    return Write(FNumContribution_, value, TCount::Content);
}

bool TCell::SetErrorText(const QString& text)
{
    return Write(FErrorText_, text, TCount::Content);
}

bool TCell::SetLargestContribution(bool value)
{
    return Write(FLargestContribution_, value, TCount::Content);
}

bool TCell::SetColors(const std::array<quint32, 6>& colors)
{
    return Write(FColors_, colors, TCount::Content);
}

bool TCell::SetUncertaintyInput(const TVstupStandardnejNeistoty& input)
{
    return Write(FUncertaintyInput_, input, TCount::Content);
}

bool TCell::SetCellComment(const QString& text)
{
    return Write(FCellComment_.Text, text, TCount::None);
}

bool TCell::SetCellComment(const TStringRec& rec)
{
    return Write(FCellComment_, rec, TCount::None);
}

bool TCell::SetQuantityName(const QString& text)
{
    return Write(FQuantityName_.Text, text, TCount::None);
}

bool TCell::SetSumFormulaDetails(const QString& text)
{
    return Write(FSumFormulaDetails_.Text, text, TCount::None);
}

bool TCell::SetSumFormulaDetails(const TStringRec& rec)
{
    return Write(FSumFormulaDetails_, rec, TCount::None);
}

bool TCell::SetValueTransferred(quint8 value)
{
    return Write(FValueTransferred_, value, TCount::None);
}

bool TCell::SetCellTypeLock(quint8 value)
{
    return Write(FCellTypeLock_, value, TCount::None);
}

bool TCell::SetValueTypeLock(quint8 value)
{
    return Write(FValueTypeLock_, value, TCount::None);
}

bool TCell::SetActiveLock(quint8 value)
{
    return Write(FActiveLock_, value, TCount::None);
}

bool TCell::SetCoverageLock(quint8 value)
{
    return Write(FCoverageLock_, value, TCount::None);
}

bool TCell::SetEquationLock(quint8 value)
{
    return Write(FEquationLock_, value, TCount::None);
}

namespace {

quint8 LockWhenSet(const QString& text)
{
    return text.isEmpty() ? 0 : 1;
}

} // namespace

void TCell::MarkAsTemplate()
{
    FCellTypeLock_ = 1;
    FCellName_.Lock = 1;
    FSymbol_.Lock = 1;
    FActiveLock_ = 1;
    TVstupStandardnejNeistoty& u = FUncertaintyInput_;
    if (FCellType == kUncertaintyCell) {
        u.TSNLock = 1;
        FCellComment_.Lock = LockWhenSet(FCellComment.Text);
        switch (u.TSN) {
        case 0:
            u.ZPSV_1Lock = 1;
            break;
        case 1:
            u.ZPSV_2_1Lock = 1;
            break;
        case 2:
            u.ZPSV_2_2Lock = 1;
            break;
        case 3:
            u.ZPSV_2_3Lock = 1;
            break;
        case 4:
            u.ZPSV_2_4Lock = 1;
            u.HSLock = 1;
            break;
        case 5:
            u.ZPSV_2_5Lock = 1;
            break;
        case 10:
            u.ZPSV_2_6Lock = 1;
            break;
        default:
            break;
        }
        if (StoreCellComments) {
            auto lockAll = [](std::initializer_list<TStringRec*> recs) {
                for (TStringRec* r : recs)
                    r->Lock = LockWhenSet(r->Text);
            };
            switch (u.TSN) {
            case 0:
                lockAll({ &u.KO, &u.PSV_1, &u.RN_1 });
                u.TR_1Lock = 1;
                break;
            case 1:
                lockAll({ &u.IS_2_1, &u.PSV_2_1, &u.RN_2_1 });
                break;
            case 2:
                lockAll({ &u.IS_2_2, &u.PSV_2_2, &u.RN_2_2 });
                break;
            case 3:
                lockAll({ &u.SO_2_3, &u.PSV_2_3, &u.RN_2_3 });
                break;
            case 4:
                lockAll({ &u.IS_2_4, &u.PSV_2_4, &u.RN_2_4 });
                break;
            case 5:
                lockAll({ &u.IS_2_5, &u.PSV_2_5, &u.RN_2_5 });
                break;
            case 10:
                lockAll({ &u.PD_2_6, &u.TFa_2_6, &u.RN_2_6 });
                break;
            case 6:
                if (u.PM_3 > 0)
                    u.VM_3.Lock = LockWhenSet(u.VM_3.Text);
                break;
            case 7:
                if (u.PM_4 > 0) {
                    u.VM_4.Lock = LockWhenSet(u.VM_4.Text);
                    lockAll({ &u.SOP, &u.PSV_4 });
                }
                break;
            case 8:
                lockAll({ &u.SO_5, &u.PSV_5 });
                break;
            case 9:
                if (u.PM_6 > 0) {
                    u.VM_6.Lock = LockWhenSet(u.VM_6.Text);
                    lockAll({ &u.PSV_6 });
                }
                break;
            case 11:
                if (u.PM_7 > 0)
                    u.VM_7.Lock = LockWhenSet(u.VM_7.Text);
                break;
            case 12:
                if (u.PM_8 > 0)
                    u.VM_8.Lock = LockWhenSet(u.VM_8.Text);
                break;
            case 13:
                if (u.PM_9 > 0) {
                    u.VM_9.Lock = LockWhenSet(u.VM_9.Text);
                    lockAll({ &u.PSV_9 });
                }
                break;
            default:
                break;
            }
        }
    } else {
        FCellComment_.Lock = 0;
        if (!FQuantityName.Text.isEmpty())
            FQuantityName_.Lock = 1;
        if (!FUnit.Text.isEmpty())
            FUnit_.Lock = 1;
        if (FCellType == kEquationCell) {
            FEquationLock_ = 1;
            FCoverageLock_ = 1;
            if (!FValue.Text.isEmpty())
                FValue_.Lock = 1;
            if (!FCoverageFactor.Text.isEmpty())
                FCoverageFactor_.Lock = 1;
            FCorrelationMatrix_.Lock = 1;
        } else if (FCellType == kQuantityCell) {
            FValueTypeLock_ = 1;
            if (FValueType == 0 || FValueType == 1) {
                if (!FValue.Text.isEmpty())
                    FValue_.Lock = 1;
            } else if (FValueType == 2) {
                FValue_.Lock = 1;
                if (!FSumFormula.Text.isEmpty())
                    FSumFormula_.Lock = 1;
                if (!FSumFormulaDetails.Text.isEmpty())
                    FSumFormulaDetails_.Lock = 1;
            }
        }
    }
    for (auto& child : FChildren)
        child->MarkAsTemplate();
}

void TCell::ClearTemplateMarks()
{
    FCellTypeLock_ = 0;
    FValueTypeLock_ = 0;
    for (TStringRec* rec : { &FCellName_, &FCellComment_, &FSymbol_, &FUnit_, &FQuantityName_, &FSumFormula_,
             &FSumFormulaDetails_, &FCorrelationMatrix_ })
        rec->Lock = 0;
    FValue_.Lock = 0;
    FCoverageFactor_.Lock = 0;
    FCoverageLock_ = 0;
    FEquationLock_ = 0;
    FActiveLock_ = 0;
}

void TCell::SetEquationTemplateFlag(quint8 value)
{
    if (FCellType == kEquationCell)
        FEquationLock_ = value;
    for (auto& child : FChildren)
        child->SetEquationTemplateFlag(value);
}

void TCell::PropagateUnitToSources()
{
    for (auto& child : FChildren) {
        if (child->FCellType == kUncertaintyCell)
            child->SetUnit(FUnit_.Text);
        child->PropagateUnitToSources();
    }
}

} // namespace orvek
