#pragma once
// TCell: one element of a measurement model and one box of its diagram. A cell owns its
// children; its values and results are held as numbers with the texts they stand for
// (TCellNumber), its other content as text. The box, its connectors and its expand
// button are plain data here (rectangles in diagram pixels, visibility, caption,
// colours); a window mirrors them through TDiagramHost.

#include "engine/cell_number.h"
#include "engine/cell_records.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

class QIODevice;

namespace orvek {

class TCell;
class TDiagramHost;
// How the sensitivity pass gets the perturbed result: by recomputing the values on
// the path from the perturbed quantity to the root (the values elsewhere do not
// change), or by evaluating the whole tree each time. Both give the same texts.
enum class TSensitivityRoute { Path, WholeTree };
// What the caller of the sensitivity pass knows of the tree: nothing, or that it has
// just calculated it (nothing changed since). After a fresh calculation the pass on
// numbers leaves every value as it found it, so it does not calculate the tree again.
enum class TPassStart { Uncalculated, JustCalculated };
class TDiagramLineReader;
class TCompiledEquation;
class TSensitivityPass;
struct TDerivativeEvaluations;
struct TSourceListFill;
struct TInfo_o_bunkach_typu_neistota;

// The places of a cell among the equations, quantities and sources of the plan of a
// model-wide pass (sensitivity_pass.cpp); -1 where it is none of them.
struct TPassPlaces {
    qint32 equation = -1, quantity = -1, source = -1;
};

// Cell kinds.
constexpr quint8 kEquationCell = 0;
constexpr quint8 kQuantityCell = 1;
constexpr quint8 kUncertaintyCell = 2;

// Colours as $00BBGGRR.
constexpr quint32 kColorSilver = 0xC0C0C0;
constexpr quint32 kColorRed = 0x0000FF;
constexpr quint32 kColorBlue = 0xFF8000;

enum class TCellCursor : quint8 { Default, No, HandPoint, HourGlass };

struct TCellPanel {
    QRect Rect; // in diagram pixels
    bool Visible = false;
};

struct TCellBoxData : TCellPanel {
    QString Caption;
    quint32 Color = 0xFFFFFF;
    bool InnerBevelLowered = true; // flat for an inactive source
    QString Hint;
    TCellCursor Cursor = TCellCursor::Default;
};

struct TExpandButtonData : TCellPanel { // Rect relative to the box
    QString Caption = "+";
};

// Tells the poll of the shown cells that Cell has work for its next tick.
void WakeCellPoll(TCell* cell);
// One poll of the shown cells, what their 100 ms timer runs: every cell that has work
// (a change to pass on, a child to delete, a button or colour to bring up to date),
// every shown cell while a cell command is armed or after the commands or the cell
// colours changed, and none while nothing happens.
void PollShownCells();
// How many cell ticks the poll has run (for benchmarks and tests).
quint64 PolledCellTicks();

// A field of a cell that the cell's next tick serves (FReloaded, FPendingDelete). It
// reads and is assigned as the plain value; setting it wakes the cell's poll, so that
// the poll need not look at every cell on every tick.
template <typename T> class TPolledField {
public:
    explicit TPolledField(TCell* owner)
        : owner_(owner)
    {
    }
    TPolledField(const TPolledField&) = delete;
    TPolledField& operator=(const TPolledField& other) { return *this = other.value_; }
    TPolledField& operator=(T value)
    {
        value_ = value;
        if (value)
            WakeCellPoll(owner_);
        return *this;
    }
    operator T() const { return value_; }

private:
    TCell* owner_;
    T value_ {};
};

// Program-wide state of the cell tree.
inline TCell* HoveredCell = nullptr;
inline bool CellTreeChanged = false;
// The last expiry state read during an evaluation; 1 stops every further step.
inline quint8 CalculationAborted = 0;
// Chart type of the control chart last loaded: 0 X chart, 1 range chart.
inline quint8 ChartType = 0;
inline bool SourceKeysLoaded = false;
inline bool CommentContinuation = false;
// Set while the root evaluates the tree. The evaluation shows boxes and pumps events,
// so while it is set no timer and no box event may change the tree.
inline bool TreeEvaluationRunning = false;
// Evaluates the whole tree (evaluation.cpp).
void EvaluateTree(TCell& root);
// The evaluation of a whole tree, run by the root's timer after a change; without it
// a change is only passed on to the window.
inline void (*EvaluateTreeHook)(TCell& root) = &EvaluateTree;

class TCell {
public:
    // For a root, ParentCell is null and (Top, Left) is the box position; for a child,
    // (Top, Left) is the top of the row above and the left of the parent's box. Host may
    // be null (a tree without a window). The caller adds a child to the parent's list.
    TCell(TDiagramHost* host, const TPrenosInfoDoNovejBunky& info, int top, int left, TCell* parentCell);
    ~TCell();
    TCell(const TCell&) = delete;
    TCell& operator=(const TCell&) = delete;
    // Cells live in blocks of their own, backed by large pages (cell_storage.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* cell, std::size_t size) noexcept;

    // --- model (content) ---
    void ClearFields();
    void MarkAsTemplate();
    void ClearTemplateMarks();
    void SetEquationTemplateFlag(quint8 value);
    int ChildCount() const { return int(FChildren_.size()); }
    bool IsExpanded() const { return FExpanded; }
    bool IsVisible() const { return FVisible; }
    TCell* Child(int index) const { return FChildren_[size_t(index)].get(); }

    // --- tree life cycle and layout ---
    TCell* AddChild(const TPrenosInfoDoNovejBunky& info);
    void RemoveChild(TCell* child);
    void DeleteAllChildren();
    void SetExpanded(bool value);
    void ExpandAll();
    void SetVisible(bool value);
    void LayoutSubtree(int& x, int& y);
    void RelayoutTree();
    std::vector<TCell*> ChildOrderByTop() const;
    void ShiftCellsBelow(int top, int delta);
    void MoveBy(int delta);
    int BottomVisibleTop() const;
    void FitVertLine();
    void ApplyCellWidth();
    void ApplyCellWidthToChildren();
    void PlaceExpandButton();
    void UpdateExpandButton();
    void RefreshDisplay();
    void FitCaption();
    void ApplyHighlightColour();
    void UpdateHint();
    void SetHighlightMode(quint8 mode);
    void ReapplyHighlightMode();

    // --- box events (from the window) and the timer ---
    void BoxClick();
    void BoxDblClick();
    void BoxMouseDown() { }
    void BoxMouseMove();
    void ExpandButtonClick();
    void TimerTick();
    bool TimerEnabled() const { return FTimerEnabled; }
    // Starts or stops the cell's 100 ms timer (a cell command stops the clicked cell's
    // timer while it runs).
    void SetTimerEnabled(bool enabled);

    // --- diagram text ---
    QString SaveToText();
    // Reads a plain diagram text into this cell, which keeps its identity; existing
    // children stay. False with a reason in Error on a read, size, nesting or number
    // error; what was read before the error stays.
    bool LoadFromFile(const QString& fileName, QString* error = nullptr);
    bool LoadFromDevice(QIODevice& device, QString* error = nullptr);
    bool LoadChildFromFile(const QString& fileName, QString* error = nullptr);
    bool LoadChildFromDevice(QIODevice& device, QString* error = nullptr);
    void LoadChildrenFromText(TDiagramLineReader& file, qint64 count, int depth = 1);
    void ParseKeyLine(const QString& line);
    void RestoreCommentLineBreaks();

    // --- clipboard ---
    void PasteAsChild();
    void PasteReplace();

    // --- sources ---
    void PropagateUnitToSources();
    quint8 GetExpiryState() const;
    bool HasExpiredSource();

    // --- evaluation ---
    void Calculate();
    void ComputeValueFromEquation();
    void ComputeOutputUncertainty();
    void ComputeDegreesOfFreedom();
    void ComputeStandardUncertainty();
    void ComputeSensitivityByDifference(
        TSensitivityRoute route = TSensitivityRoute::Path, TPassStart start = TPassStart::Uncalculated);
    // Whether the last calculation of the cell ended normally and stands: nothing in
    // its subtree and no setting changed since.
    bool CalculationStands() const;
    // The derivative evaluations of this equation's last calculation on numbers, if any.
    const TDerivativeEvaluations* DerivativeEvaluations() const { return FDerivatives.get(); }
    // Puts imported subgroup data into the first source of the tree, which must be a
    // subgroup control chart (method 12) whose values are not template-locked; False
    // after telling the user why not, with the tree unchanged.
    bool ApplyImportedChartData(
        int subgroupCount, const QString& subgroupSizes, const QString& values, const QString& dates);
    bool IsMethodAllowed(TCell* cell, int method);
    void BuildQuantityList();
    void FillQuantityList();
    void BuildSourceList();
    void FillSourceList(TSourceListFill& fill);
    void AddToSourceList(TSourceListFill& fill);
    static void ClearSourceList();
    // Whether a row of the source list names this cell or a cell below it, told by
    // address alone, so that rows of a tree already gone are never read.
    bool SourceListNamesTree() const;
    void FillEquationVariableList();
    bool CheckQuantityValues();
    bool IsComplete() const;
    bool HasUnfilledCells() const;
    bool AllSourcesHaveUncertainty() const;
    int ActiveSourceCount() const;

    TDiagramHost* Host() const { return FHost; }

    // What "changed" means, one name each:
    // - BoxChanged: the box, its lines or its button look different; the window draws
    //   the cell again.
    // - MarkContentChanged: a value or text that a calculation reads changed; the next
    //   calculation calculates the cell and its path to the root again.
    // - MarkStructureChanged: the same for what the working lists and the sensitivity
    //   pass are built from (the children, a kind, a value type, an active flag, a
    //   symbol, an equation).
    // - FReloaded: the tree's recalculation request, which the timers carry up to the
    //   root; the root then evaluates the tree.
    // - CellTreeChanged: the model changed as a whole; the window saves the record and
    //   takes an undo snapshot.
    void BoxChanged();
    void MarkContentChanged();
    void MarkStructureChanged();
    // The last change in the subtree, and the last change of its structure.
    quint64 ChangedAt() const { return FChangedAt; }
    quint64 StructureChangedAt() const { return FStructureChangedAt; }

    // Content setters. Every write of a stored field from outside the cell goes through
    // one of these (the windows, the loaders, the clipboard, undo); each passes Write,
    // which counts a change only when the field did not hold the value already. True
    // when the field changed.
    bool SetCellType(quint8 value);
    bool SetValueType(quint8 value);
    bool SetActive(bool value);
    bool SetCoverage(quint8 value);
    bool SetCellName(const QString& text);
    bool SetSymbol(const QString& text);
    bool SetUnit(const QString& text);
    bool SetValue(const QString& text);
    bool SetSumFormula(const QString& text);
    bool SetCoverageFactor(const QString& text);
    bool SetCorrelationMatrix(const QString& text);
    // The same for a text with its template lock.
    bool SetCellName(const TStringRec& rec);
    bool SetSymbol(const TStringRec& rec);
    bool SetUnit(const TStringRec& rec);
    bool SetValue(const TStringRec& rec);
    bool SetSumFormula(const TStringRec& rec);
    bool SetCoverageFactor(const TStringRec& rec);
    bool SetCorrelationMatrix(const TStringRec& rec);
    bool SetValue(const TNumberRec& rec);
    bool SetCoverageFactor(const TNumberRec& rec);
    // The equation as typed ("y = a * b") and, from it, the equation without blanks
    // that the evaluation reads: the two never disagree.
    bool SetEquation(const QString& text);
    bool SetCombinedUncertainty(const TCellNumber& value);
    bool SetRelativeUncertainty(const TCellNumber& value);
    bool SetExpandedUncertainty(const TCellNumber& value);
    bool SetRelativeExpandedUncertainty(const TCellNumber& value);
    bool SetDegreesOfFreedom(const TCellNumber& value);
    bool SetSensitivity(const TCellNumber& value);
    bool SetNumSensitivity(const TCellNumber& value);
    bool SetNumContribution(const TCellNumber& value);
    bool SetErrorText(const QString& text);
    bool SetLargestContribution(bool value);
    bool SetColors(const std::array<quint32, 6>& colors);
    bool SetUncertaintyInput(const TVstupStandardnejNeistoty& input);
    // Changes the source record through Edit (called with a copy of it); the cell
    // counts a change only when the record then differs.
    template <typename Edit> bool EditUncertaintyInput(Edit&& edit)
    {
        TVstupStandardnejNeistoty input = FUncertaintyInput_;
        edit(input);
        return SetUncertaintyInput(input);
    }
    // Fields that no calculation reads: what the windows, the descriptions and the
    // model files show (comment, quantity name, sum-formula details), the mark that
    // the value came from a source, and the template locks. They count no change.
    bool SetCellComment(const QString& text);
    bool SetCellComment(const TStringRec& rec);
    bool SetQuantityName(const QString& text);
    bool SetSumFormulaDetails(const QString& text);
    bool SetSumFormulaDetails(const TStringRec& rec);
    bool SetValueTransferred(quint8 value);
    bool SetCellTypeLock(quint8 value);
    bool SetValueTypeLock(quint8 value);
    bool SetActiveLock(quint8 value);
    bool SetCoverageLock(quint8 value);
    bool SetEquationLock(quint8 value);
    // The results of the model-wide pass as the pass and the source list write them: no
    // calculation reads the coefficient and the contribution, so the cell does not
    // count as changed; the mark of the largest contribution only where highlight mode
    // 3 shows it.
    bool TakeNumSensitivity(const TCellNumber& value) { return Write(FNumSensitivity_, value, TCount::None); }
    bool TakeNumContribution(const TCellNumber& value) { return Write(FNumContribution_, value, TCount::None); }
    void TakeLargestContribution(bool value);

    // The members are declared in the order of their use, not of their meaning: a
    // model of a thousand inputs is far larger than the processor's caches, and every
    // walk of the calculation and the sensitivity pass reads a few members of every
    // cell. What the walks read comes first, on as few cache lines as it fits: the
    // kind, the children and the pass's places; the views of the content (each a
    // pointer that a read goes through); the counts of changes and the kept
    // calculation; the box; then the content itself, the results first.
private:
    quint8 FCellType_ = 0;
    quint8 FValueType_ = 0;
    bool FActive_ = false;
    bool FLargestContribution_ = false;
    quint8 FHighlightMode_ = 0;
    quint8 FCoverage_ = 0;
    quint8 FAbortedBefore = 0, FAbortedAfter = 0;
    bool FRandom = false;
    bool FPolls = false; // a cell shown by a host polls every 100 ms while its timer is enabled
    bool FTimerEnabled = false;
    // The cell's places in the plan of the model-wide pass that listed it last, and
    // that listing (sensitivity_pass.cpp).
    TPassPlaces FPassPlaces;
    TCell* FParent_ = nullptr;
    std::vector<std::unique_ptr<TCell>> FChildren_;
    quint64 FPassListing = 0;

public:
    // Fields. The stored content is read through these views and written through the
    // setters, so that the compiler refuses any other write from outside the cell.
    // The views that the walks read in every cell come first.
    const quint8& FCellType = FCellType_;
    const std::vector<std::unique_ptr<TCell>>& FChildren = FChildren_;
    const bool& FActive = FActive_;
    const TCellNumber& FCombinedUncertainty = FCombinedUncertainty_;
    const TVstupStandardnejNeistoty& FUncertaintyInput = FUncertaintyInput_;
    const TStringRec& FCellName = FCellName_;
    const TStringRec& FUnit = FUnit_;
    const bool& FLargestContribution = FLargestContribution_;
    const quint8& FValueType = FValueType_;
    const quint8& FHighlightMode = FHighlightMode_;
    const TCellNumber& FNumSensitivity = FNumSensitivity_;
    const TNumberRec& FValue = FValue_;
    const TStringRec& FSymbol = FSymbol_;
    const TCellNumber& FDegreesOfFreedom = FDegreesOfFreedom_;
    const TCellNumber& FExpandedUncertainty = FExpandedUncertainty_;
    const TNumberRec& FCoverageFactor = FCoverageFactor_;
    const std::array<quint32, 6>& FColors = FColors_;
    const TCellNumber& FNumContribution = FNumContribution_;
    const TCellNumber& FSensitivity = FSensitivity_;
    const TCellNumber& FRelativeUncertainty = FRelativeUncertainty_;
    const TCellNumber& FRelativeExpandedUncertainty = FRelativeExpandedUncertainty_;
    const QString& FErrorText = FErrorText_;
    const quint8& FCoverage = FCoverage_;
    TCell* const& FParent = FParent_;
    const TStringRec& FCorrelationMatrix = FCorrelationMatrix_;
    const QString& FNormalizedEquation = FNormalizedEquation_;
    const TStringRec& FSumFormula = FSumFormula_;
    const TStringRec& FCellComment = FCellComment_;
    const TStringRec& FQuantityName = FQuantityName_;
    const TStringRec& FSumFormulaDetails = FSumFormulaDetails_;
    const QString& FEquation = FEquation_;
    const quint8& FValueTransferred = FValueTransferred_;

private:
    // Changes (calculation_cache.cpp). Every change of the content or the structure
    // takes the next number of a program-wide count into the changed cell and each of
    // its ancestors, so a cell holds the last change of its subtree. A calculation that
    // may be kept holds the count at its end (0: none), the settings it was made in,
    // and the shared state it began from and left (with FAbortedBefore and
    // FAbortedAfter above).
    //
    // What every calculation of a cell reads and writes lies on two lines of 64
    // bytes after the views: these counts, the host its colour change is told to,
    // the error texts and the box's colours (the view FColors).
    quint64 FChangedAt = 0;
    quint64 FStructureChangedAt = 0;
    quint64 FCalculatedAt = 0;
    quint64 FCalculatedEpoch = 0;
    TDiagramHost* FHost = nullptr;
    QString FParserErrorBefore, FParserErrorAfter;
    std::array<quint32, 6> FColors_ {};
    // Whether the equation has random functions (FRandom above), as of the structure
    // change counted.
    quint64 FRandomCheckedAt = 0;
    TCompiledEquation* FProgram = nullptr;
    quint64 FProgramGeneration = 0;
    quint64 FProgramCheckedAt = 0; // the structure change as of which FProgram was found to fit
    qsizetype FTickerSlot = -1; // the cell's place among the polled cells, -1 when not polled

public:
    // The views of the locks, which no calculation reads.
    const quint8& FCellTypeLock = FCellTypeLock_;
    const quint8& FValueTypeLock = FValueTypeLock_;
    const quint8& FActiveLock = FActiveLock_;
    const quint8& FCoverageLock = FCoverageLock_;
    const quint8& FEquationLock = FEquationLock_;

private:
    QStringList FProgramSymbols;
    // The model-wide pass of this cell, kept for its next run.
    std::unique_ptr<TSensitivityPass> FPass;
    // The derivative evaluations of this equation's last calculation on numbers.
    std::unique_ptr<TDerivativeEvaluations> FDerivatives;

public:
    // The box and the working fields of the text writers and the listing, which the
    // windows and the evaluation read and write directly. The box's colour is read
    // at each calculation.
    TCellBoxData FBox;

private:
    // The stored content behind the views above: first what the walks read in a
    // source, then in a quantity or an equation.
    TCellNumber FCombinedUncertainty_;
    TCellNumber FNumSensitivity_;
    TCellNumber FDegreesOfFreedom_;
    TCellNumber FSensitivity_;
    TStringRec FCellName_;
    TStringRec FUnit_;
    TNumberRec FValue_;
    TStringRec FSymbol_;
    TCellNumber FNumContribution_;
    TCellNumber FRelativeUncertainty_;
    TCellNumber FExpandedUncertainty_;
    TCellNumber FRelativeExpandedUncertainty_;
    QString FErrorText_;
    TNumberRec FCoverageFactor_;
    TStringRec FCorrelationMatrix_;
    QString FNormalizedEquation_;
    TStringRec FSumFormula_;
    QString FProgramEquation; // the equation FProgram was compiled from
    TVstupStandardnejNeistoty FUncertaintyInput_;
    TStringRec FCellComment_;
    TStringRec FQuantityName_;
    TStringRec FSumFormulaDetails_;
    QString FEquation_;
    quint8 FValueTransferred_ = 0;
    quint8 FCellTypeLock_ = 0;
    quint8 FValueTypeLock_ = 0;
    quint8 FActiveLock_ = 0;
    quint8 FCoverageLock_ = 0;
    quint8 FEquationLock_ = 0;

    // How a write of a stored field counts when it changes the field.
    enum class TCount : quint8 { None, Content, Structure };
    // Whether a field holds a value already: a number field also by whether its text
    // was computed or typed, which a calculation tells apart.
    template <typename T> static bool Holds(const T& field, const T& value) { return field == value; }
    static bool Holds(const TCellNumber& field, const TCellNumber& value) { return field.SameAs(value); }
    static bool Holds(const TNumberRec& field, const TNumberRec& value)
    {
        return field.Lock == value.Lock && field.Text.SameAs(value.Text);
    }
    // The one write of a stored field: assigns Value and counts the change (Count),
    // unless the field holds Value already. True when the field changed.
    template <typename T> bool Write(T& field, const T& value, TCount count)
    {
        if (Holds(field, value))
            return false;
        field = value;
        if (count == TCount::Content)
            MarkContentChanged();
        else if (count == TCount::Structure)
            MarkStructureChanged();
        return true;
    }

public:
    bool FExpanded = true;
    bool FVisible = true;
    QString FTextBuffer;
    TCellPanel FHorzLine;
    TCellPanel FVertLine;
    TExpandButtonData FExpandButton;
    int FId = 0;
    TPolledField<TCell*> FPendingDelete { this };
    QString FIndent;
    QString FSheetFormula;
    TPolledField<bool> FReloaded { this };
    int FSourceCounter = 0;

private:
    // The value of an equation cell from its children, without boxes or messages (the
    // sensitivity pass); the QuelvarMode rule applies as in Calculate.
    // Program, when given, is this equation compiled with its inputs in child order.
    void RecomputeValueQuietly(TCompiledEquation* program = nullptr);
    // This equation compiled with its inputs in child order (null when it must be
    // evaluated as text), kept in the cell and checked against the equation and the
    // symbols before each use.
    TCompiledEquation* CompiledProgram();
    // The propagation of ComputeOutputUncertainty on numbers, once the cell's results
    // are cleared and its inputs found complete. False, with nothing changed, when
    // some text is not a plain number or a step would not give a finite number: the
    // formula texts decide those cases.
    bool ComputeOutputUncertaintyOnNumbers();
    void ApplyQuelvarMean();
    // A value-only input counts with u "0", which its parent's calculation writes.
    void TakeValueOnlyUncertainty();

    // Whether the last calculation of this cell stands: it ended normally in the
    // current settings, may be repeated without running it (no random values, no
    // message shown), nothing in the subtree changed since, and it began from the
    // shared state it finds now (calculation_cache.cpp).
    bool CalculationIsCurrent() const;
    // Takes the error text and the abort state a current calculation ended with.
    void TakeKeptCalculation() const;
    // Whether every child this cell's calculation calculates has a current calculation.
    bool CalculatedChildrenCurrent() const;
    // A calculation whose texts may differ on the next run with the same inputs: random
    // functions in an equation, formulas, expressions and conditions in a source.
    bool VariesByRun();
    // Calculate, with Force: even when the last calculation stands (a source whose u
    // depends on the value of the parent being calculated).
    void CalculateCell(bool force);
    void CalculateEquation();
    void CalculateQuantity();
    void CalculateInnerSource();
    // Top of the last row of the subtree with the children shown as their own
    // expansion says; AsExpanded takes this cell as expanded.
    int LastRowTop(bool asExpanded) const;
    void SetVisibleCollecting(bool value, int& largest);
    void TimerTickBody();
    void PropagateChange();
    void AppendText(QString& text);
    void ReadCellBlock(TDiagramLineReader& file, const QString& blockId, int depth);
    bool LoadFromReader(TDiagramLineReader& file, bool asChild, QString* error);
    void ApplySourceKey(const QString& key, const QString& value);

    // The steps of ComputeOutputUncertainty on formula texts (output_uncertainty.cpp):
    // they write each coefficient into its input's cell as they take it.
    struct TTextsRoute;
    friend class TCellTicker;
    friend class TSensitivityPass;
    // The walks of the calculation, the pass and the source list read the stored
    // fields of every cell directly: a read through a view is one read more, on a
    // line of its own.
    friend bool IsUncertainty(const TCell& cell);
    friend bool CalculatedByParent(const TCell& parent, const TCell& child);
    friend bool ReadsParentValue(const TCell& source);
    friend void DistributionText(const TCell& cell, quint8& flag, QString& text);
    friend bool PassQuantity(const TCell& child);
    friend bool ListedLeaf(const TCell& cell);
    friend void ListSourceNumbers(TCell& cell, TInfo_o_bunkach_typu_neistota& entry);
    friend void ListSourceTexts(TCell& cell, TInfo_o_bunkach_typu_neistota& entry);
    friend void PrefetchSourceCell(const TCell& cell);
    friend void PrefetchCalculatedCell(const TCell& cell);
    friend std::vector<TCell*> CorrelationMatrixChildren(const TCell& equation);
    friend void FreeCellTree(TCell*& cell);
};

// The six current cell colours in the order of TCell::FColors.
std::array<quint32, 6> CurrentCellColors();

// Destroys a whole tree with screen updates suspended and sets Cell to null.
void FreeCellTree(TCell*& cell);

// Marks the screen updates of a host suspended for the life of the object.
class TSuspendedUpdates {
public:
    explicit TSuspendedUpdates(TDiagramHost* host, bool hourglass = false);
    ~TSuspendedUpdates();
    TSuspendedUpdates(const TSuspendedUpdates&) = delete;
    TSuspendedUpdates& operator=(const TSuspendedUpdates&) = delete;

private:
    TDiagramHost* host_;
};

} // namespace orvek
