#include "engine/sensitivity_pass.h"

#include "core/common_vars.h"
#include "core/decimal_digits.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/calculation_cache.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "engine/evaluation_steps.h"
#include "engine/formula_arithmetic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <unordered_map>
#include <vector>

namespace orvek {

namespace {

// Events are let run at most this often while the pass works without a wait window.
constexpr qint64 kPumpIntervalMs = 50;

// The listing of the plan whose pass last wrote the results of the model-wide pass
// into cells; 0 after they were cleared.
quint64 g_resultsWriter = 0;

// Clears the results of the sensitivity pass in one cell; a field that holds none is
// left alone (a fresh tree holds none anywhere).
void ClearCellSensitivityResults(TCell& cell)
{
    if (!cell.FNumSensitivity.isEmpty())
        cell.TakeNumSensitivity(TCellNumber());
    if (!cell.FNumContribution.isEmpty())
        cell.TakeNumContribution(TCellNumber());
    cell.TakeLargestContribution(false);
}

// Clears the results of the sensitivity pass in a subtree, so that no report shows
// coefficients of an earlier state of the model.
void ClearSensitivityResults(TCell& cell)
{
    g_resultsWriter = 0;
    ClearCellSensitivityResults(cell);
    for (const auto& child : cell.FChildren)
        ClearSensitivityResults(*child);
}

// The same for the cells that counted a change after Since, found from Cell along the
// subtrees that counted one: a setter that gives a cell a coefficient counts a change.
void ClearChangedSensitivityResults(TCell& cell, quint64 since)
{
    g_resultsWriter = 0;
    ClearCellSensitivityResults(cell);
    for (const auto& child : cell.FChildren)
        if (child->ChangedAt() > since)
            ClearChangedSensitivityResults(*child, since);
}

} // namespace

// Whether the pass takes Child, an input of an equation it walks, as a quantity: a
// quantity cell, or a cell with active sources of its own.
bool PassQuantity(const TCell& child)
{
    return child.FCellType_ == kQuantityCell || child.ActiveSourceCount() > 0;
}

// Whether the source list lists Cell, a cell without children: an active source, or
// a quantity with a sum formula.
bool ListedLeaf(const TCell& cell)
{
    return (cell.FCellType_ == kQuantityCell && cell.FValueType_ == 2)
        || (cell.FCellType_ == kUncertaintyCell && cell.FActive_);
}

// What a plan for a tree holds, counted before it is built, so that its lists are
// made at their size: the equations and the quantities exactly (the inputs that
// PassQuantity takes, down the equations from an equation root), and the cells below
// them up to their sources' level, which bound the sources unless an uncertainty cell
// holds sources of its own. The count stops once past the quantity list's limit.
struct TSensitivityPass::PlanCount {
    size_t equations = 0, quantities = 0, cells = 1;
    void Walk(const TCell& equation)
    {
        ++equations;
        const int count = equation.ChildCount();
        cells += size_t(count);
        for (int i = 0; i < count; ++i) {
            const TCell& c = *equation.Child(i);
            if (IsUncertainty(c))
                continue;
            if (PassQuantity(c))
                ++quantities;
            if (quantities > size_t(TInfo_o_bunkach_typu_velicina_2::Capacity))
                return;
            if (c.FCellType_ == kEquationCell)
                Walk(c);
            else
                cells += size_t(c.ChildCount());
        }
    }
};

namespace {

// Counts the listings of the passes' plans, so that a cell's place from one never
// stands for another.
quint64 g_listings = 0;

// Counts the states of kept equation evaluations: each kept evaluation gets a number
// never given before, so that a result worked out at one state is never taken for
// another.
quint64 g_equationStates = 0;

} // namespace

// Whatever happens inside a pass, every perturbed value, the target cell, the progress
// counters, the wait window and the tree's guard are put back.
struct TPassRestore {
    std::vector<std::pair<TCell*, TCellNumber>> values;
    bool running = TreeEvaluationRunning;
    bool active = WaitProgressActive;
    int total = WaitProgressTotal, position = WaitProgressPosition;
    WaitWindowService* wait = nullptr; // the wait window, while this pass shows it
    TPassRestore() { TreeEvaluationRunning = true; }
    TPassRestore(const TPassRestore&) = delete;
    TPassRestore& operator=(const TPassRestore&) = delete;
    void PutValuesBack();
    ~TPassRestore()
    {
        if (wait)
            wait->Hide();
        PutValuesBack();
        CurrentTargetCell = nullptr;
        TreeEvaluationRunning = running;
        WaitProgressActive = active;
        WaitProgressTotal = total;
        WaitProgressPosition = position;
    }
};

// What a pass keeps from run to run.
struct TSensitivityPass::Plan {
    // An equation on the path from a quantity to the root, as numbers: its compiled
    // form, its inputs and their values, with every step evaluated once at those
    // values. State names those values (0 where what a level gives is never kept: no
    // usable program, or one whose steps must all run every time).
    struct Equation {
        TCell* cell = nullptr;
        TCompiledEquation* program = nullptr;
        std::vector<TCell*> inputs;
        std::vector<long double> values;
        TCompiledEquation::KeptEvaluation kept;
        bool usable = false; // a program of these inputs, every value a plain number
        quint64 state = 0;
        bool stale = true; // the values are read again before the next use
        // Kept holds the steps at Values. A program that kept its steps before is
        // evaluated at new values only when a level needs more than the calculation's
        // own derivative evaluations give; the others, at once.
        bool keptAtValues = false;
        bool keeps = false;
        // The derivative evaluations the equation's calculation made at these values.
        const TDerivativeEvaluations* calculated = nullptr;
    };
    // One level of a quantity's path: the equation and the quantity's input there.
    struct Level {
        int equation = 0;
        int index = 0;
    };
    // What one level gave for the value that came up to it: the rounded value the
    // next level reads, or none (no finite value, so none above either). The numbers
    // come first, so that a step takes 48 bytes rather than 64.
    struct Step {
        long double in = 0;
        long double out = 0;
        quint64 state = 0;
        bool evaluated = false;
    };
    // A path is held in the quantity itself up to a depth of four levels, so that
    // building the plan of a large model allocates nothing per quantity for it.
    using Path = QVarLengthArray<Level, 4>;
    // The numbers come first and the flags last, so that a quantity takes 192 bytes,
    // three lines of 64, rather than 240.
    struct Quantity {
        TCell* cell = nullptr;
        Path path; // from the quantity's own equation upwards
        long double x = 0, h = 0;
        std::array<long double, 2> perturbed {}; // x - h and x + h as their texts read
        // The coefficient as a number (none when cleared).
        long double c = 0;
        // The contribution u c (none without the root's u).
        long double contribution = 0;
        double u = 0; // as the quantity list reads it
        // Where the steps of its two sides begin in the plan's steps: first the side
        // x - h, then x + h, one step a level of the path each.
        size_t steps = 0;
        int owner = -1; // its place among the owners, -1 when no source is below it
        bool reachesRoot = false; // every level is an equation up to the pass's cell
        bool stale = true;
        bool read = false; // the value reads as a number
        // Each side's steps gave the root a value at the states its group holds
        // (Group::states): every level, with every value as it is now, up to the root.
        std::array<bool, 2> complete {};
        bool hasCoefficient = false;
        bool hasContribution = false;
        // Whether the sources below the quantity were listed with its coefficient.
        bool listed = false;
        // The cell holds the coefficient and the contribution above as this plan wrote
        // them: nothing wrote its results since.
        bool written = false;
        // Its steps were cleared for this plan: they may hold those of another plan
        // until the quantity is first taken (TakeCoefficient).
        bool stepsMade = false;
    };
    static_assert(sizeof(Quantity) <= 192);
    struct Owner {
        const TCell* cell = nullptr;
        // Its coefficient as the source list reads it, read once a listing.
        quint64 readInListing = 0;
        double value = 1.0;
        const TCellNumber* text = nullptr;
        bool valid = false;
        int quantity = -1; // its place in the quantities, -1 when it is none
    };
    struct Source {
        TCell* cell = nullptr;
        int owner = -1; // -1 for a quantity with a sum formula
        bool stale = true;
    };

    std::vector<Equation> equations;
    std::vector<Quantity> quantities;
    std::vector<Owner> owners;
    std::vector<Source> sources;
    // The sources of each owner: those of owner i are ownerSources[ownerStart[i]] up to
    // ownerSources[ownerStart[i + 1]].
    std::vector<int> ownerStart, ownerSources;
    // The sources listed again in every listing: those of a quantity with a sum
    // formula, which reads its own coefficient, and those of owners that are no
    // quantity, whose coefficients the pass does not give.
    std::vector<int> alwaysListed;
    // What the next listing must list again besides: the quantities whose coefficient
    // changed since they were listed (Quantity::listed) and the stale sources, or
    // every source.
    std::vector<int> relisted, staleSources;
    bool everySourceStale = true;
    quint64 listings = 0;
    QChar separator; // of the results written last
    void Unlist(Quantity& q)
    {
        if (!q.listed)
            return;
        q.listed = false;
        relisted.push_back(int(&q - quantities.data()));
    }
    void MarkSourceStale(Source& s)
    {
        if (s.stale)
            return;
        s.stale = true;
        staleSources.push_back(int(&s - sources.data()));
    }
    void MarkEverySourceStale()
    {
        for (Source& s : sources)
            s.stale = true;
        everySourceStale = true;
        staleSources.clear();
    }
    // The cell the last listing marked as the largest contribution, and whether it is
    // the only row's cell the listing left marked.
    TCell* largest = nullptr;
    bool marksStand = false;
    // What the mark of the largest contribution reads of the rows of the source list
    // (TakeRowForMark). A listing that writes every row takes it while each row and
    // its cell are at hand, so that the mark need not read them again: valid from that
    // listing to the mark that follows it.
    struct ListedMarks {
        bool valid = false;
        bool contributes = false; // some row's u c is not zero
        int largest = -1; // the first row of the largest |u c|
        double largestValue = -1;
        std::vector<TCell*> marked; // the rows' cells that held the mark
        std::vector<int> rewritten; // the rows whose contribution the mark writes anew
    } listedMarks;
    // The steps of every quantity, made once with the quantities (Quantity::steps);
    // each quantity clears its own before their first use (Quantity::stepsMade).
    std::vector<Step> steps;
    // The quantities of one equation, next to each other in the quantities: their paths
    // are the same equations. States holds the state of each level's equation as the
    // group's quantities were last all taken (Taken), so that a level below every
    // equation that changed since gives the values it gave then.
    struct Group {
        int first = 0, count = 0;
        QVarLengthArray<quint64, 4> states;
        bool taken = false;
    };
    std::vector<Group> groups;
    // The cells keep their places in the plan, with the listing that gave them
    // (TCell::FPassPlaces), for the cells that changed.
    quint64 listing = 0;
    TPassPlaces& PlacesFor(TCell& cell)
    {
        if (cell.FPassListing != listing) {
            cell.FPassListing = listing;
            cell.FPassPlaces = TPassPlaces();
        }
        return cell.FPassPlaces;
    }
    const TPassPlaces* PlacesOf(const TCell& cell) const
    {
        return cell.FPassListing == listing ? &cell.FPassPlaces : nullptr;
    }

    // What the plan was made from and last read.
    bool built = false;
    // The tree has more quantities than the quantity list holds: the pass gives no
    // coefficients for this structure. What a refusal cleared stays clear but for the
    // cells changed and the sources listed since (changesRead, listWrites).
    bool refused = false;
    quint64 structure = 0;
    quint64 compiledGeneration = 0;
    bool compiled = true;
    quint64 epoch = 0;
    quint64 changesRead = 0;
    // Every equation, quantity and source is stale, as the plan was built: no changes
    // were taken into it since.
    bool untouched = true;
    const DistributionTextService* distributions = nullptr;
    // The source list the last run installed, while nothing else wrote the list since.
    const TInfo_o_bunkach_typu_neistota* listData = nullptr;
    size_t listSize = 0;
    quint64 listWrites = 0;
    bool listOwn = false;
    std::vector<long double> args;

    // Back to a plan of nothing, keeping the storage of its lists for the next: a
    // model's plan is rebuilt in memory already the program's, not in pages the
    // system must first give it.
    void Reset()
    {
        Plan fresh;
        const auto keep = [](auto& from, auto& to) {
            from.clear();
            to.swap(from);
        };
        keep(equations, fresh.equations);
        keep(quantities, fresh.quantities);
        keep(owners, fresh.owners);
        keep(sources, fresh.sources);
        keep(ownerStart, fresh.ownerStart);
        keep(ownerSources, fresh.ownerSources);
        keep(alwaysListed, fresh.alwaysListed);
        // The steps keep what they hold: a quantity clears its own at their first use
        // (Quantity::stepsMade), rather than the plan writing every step twice.
        steps.swap(fresh.steps);
        keep(groups, fresh.groups);
        *this = std::move(fresh);
    }
};

namespace {

// The plan of the last pass that ended, kept for the next pass to build its plan in.
// Never destroyed: a tree may be freed after the program's statics.
std::unique_ptr<TSensitivityPass::Plan>& SparePlan()
{
    static auto* spare = new std::unique_ptr<TSensitivityPass::Plan>();
    return *spare;
}

} // namespace

TSensitivityPass::TSensitivityPass(TCell& root)
    : root_(root)
    , plan_(SparePlan() ? std::move(SparePlan()) : std::make_unique<Plan>())
{
}

TSensitivityPass::~TSensitivityPass()
{
    if (!SparePlan()) {
        plan_->Reset();
        SparePlan() = std::move(plan_);
    }
}

bool TSensitivityPass::TakeStructure()
{
    Plan& plan = *plan_;
    if (plan.built && plan.structure == root_.StructureChangedAt()
        && plan.compiledGeneration == CompiledEquationGeneration() && plan.compiled == CompiledEvaluation) {
        if (!plan.refused)
            return true;
        // Refused before for this structure: only what was written since is cleared.
        if (plan.listWrites != SourceListWrites())
            ClearSensitivityResults(root_);
        else if (root_.ChangedAt() > plan.changesRead)
            ClearChangedSensitivityResults(root_, plan.changesRead);
        Refuse();
        return false;
    }
    // The quantities are counted first: past the quantity list's limit nothing is built.
    PlanCount count;
    if (root_.FCellType == kEquationCell)
        count.Walk(root_);
    if (count.quantities > size_t(TInfo_o_bunkach_typu_velicina_2::Capacity)) {
        // Without coefficients for every quantity none are given: the old ones would
        // describe another model.
        plan.Reset();
        plan.built = true;
        plan.refused = true;
        plan.structure = root_.StructureChangedAt();
        plan.compiledGeneration = CompiledEquationGeneration();
        plan.compiled = CompiledEvaluation;
        ClearSensitivityResults(root_);
        Refuse();
        return false;
    }
    plan.Reset();
    plan.listing = ++g_listings;
    plan.equations.reserve(count.equations);
    plan.quantities.reserve(count.quantities);
    plan.owners.reserve(count.equations + count.quantities + 1);
    plan.sources.reserve(count.cells - count.equations);
    // One walk down the tree lists, each in tree order: the owners (every cell that is
    // no source, for the sources below it that take its coefficient), the sources, and,
    // down the equations from an equation root, the equations and the quantities, each
    // quantity with the path of equations above it up to the root (a level of the paths
    // below each equation).
    struct Walk {
        Plan& plan;
        std::vector<Plan::Level> levels; // from the root down to the equation walked
        int AddEquation(TCell& equation)
        {
            plan.PlacesFor(equation).equation = int(plan.equations.size());
            Plan::Equation& e = plan.equations.emplace_back();
            e.cell = &equation;
            e.program = equation.CompiledProgram();
            e.inputs = CorrelationMatrixChildren(equation);
            return int(plan.equations.size()) - 1;
        }
        // Cell is the root or has children. Owner: the owner whose coefficient the
        // sources below an uncertainty cell take; Quantity: the cell's place among the
        // quantities (-1 when it is none); Node: its place among the equations when the
        // walk takes its inputs as quantities, else -1.
        void Visit(TCell& cell, int owner, int quantity, int node)
        {
            if (cell.FCellType_ != kUncertaintyCell) {
                owner = int(plan.owners.size());
                plan.owners.push_back({ .cell = &cell, .quantity = quantity });
                if (quantity >= 0)
                    plan.quantities[size_t(quantity)].owner = owner;
            }
            int inputs = 0;
            for (const auto& child : cell.FChildren_) {
                TCell& c = *child;
                int childQuantity = -1, childNode = -1;
                const bool input = node >= 0 && c.FCellType_ != kUncertaintyCell;
                if (input) {
                    levels.push_back({ node, inputs++ });
                    if (PassQuantity(c)) {
                        childQuantity = int(plan.quantities.size());
                        plan.PlacesFor(c).quantity = childQuantity;
                        Plan::Quantity& q = plan.quantities.emplace_back();
                        q.cell = &c;
                        q.path.resize(qsizetype(levels.size()));
                        std::reverse_copy(levels.begin(), levels.end(), q.path.begin());
                        q.reachesRoot = true;
                    }
                    if (c.FCellType_ == kEquationCell)
                        childNode = AddEquation(c);
                }
                if (c.ChildCount() > 0) {
                    Visit(c, owner, childQuantity, childNode);
                } else if (ListedLeaf(c)) {
                    plan.PlacesFor(c).source = int(plan.sources.size());
                    plan.sources.push_back({ &c, c.FCellType_ == kQuantityCell ? -1 : owner });
                }
                if (input)
                    levels.pop_back();
            }
        }
    };
    Walk walk { plan, {} };
    // Quantities below a cell that is no equation have no equation above them to
    // take them to it.
    const int rootNode = root_.FCellType == kEquationCell ? walk.AddEquation(root_) : -1;
    const TCell* rootOwner = OwnerOfChildren(root_);
    int owner = -1;
    if (rootOwner && rootOwner != &root_) {
        owner = int(plan.owners.size());
        plan.owners.push_back({ .cell = rootOwner, .quantity = -1 });
    }
    walk.Visit(root_, owner, -1, rootNode);
    // The sources by owner, for the owners that are quantities.
    auto quantityOwner
        = [&plan](const Plan::Source& s) { return s.owner >= 0 && plan.owners[size_t(s.owner)].quantity >= 0; };
    plan.ownerStart.assign(plan.owners.size() + 1, 0);
    for (const Plan::Source& s : plan.sources)
        if (quantityOwner(s))
            ++plan.ownerStart[size_t(s.owner) + 1];
    for (size_t i = 1; i < plan.ownerStart.size(); ++i)
        plan.ownerStart[i] += plan.ownerStart[i - 1];
    plan.ownerSources.resize(size_t(plan.ownerStart.back()));
    std::vector<int> next(plan.ownerStart.begin(), plan.ownerStart.end() - 1);
    for (size_t i = 0; i < plan.sources.size(); ++i) {
        const Plan::Source& s = plan.sources[i];
        if (quantityOwner(s))
            plan.ownerSources[size_t(next[size_t(s.owner)]++)] = int(i);
        else
            plan.alwaysListed.push_back(int(i));
    }
    size_t stepCount = 0;
    for (Plan::Quantity& q : plan.quantities) {
        q.steps = stepCount;
        stepCount += 2 * size_t(q.path.size());
    }
    plan.steps.resize(stepCount);
    // An equation's quantities are cut into groups only by the subtrees of its
    // equation inputs: fewer groups than twice the equations.
    plan.groups.reserve(std::min(plan.quantities.size(), 2 * plan.equations.size()));
    for (size_t i = 0; i < plan.quantities.size(); ++i) {
        const Plan::Path& path = plan.quantities[i].path;
        const bool same = !plan.groups.empty()
            && std::equal(path.begin(), path.end(), plan.quantities[size_t(plan.groups.back().first)].path.begin(),
                plan.quantities[size_t(plan.groups.back().first)].path.end(),
                [](const Plan::Level& a, const Plan::Level& b) { return a.equation == b.equation; });
        if (!same)
            plan.groups.push_back({ int(i), 0, {}, false });
        ++plan.groups.back().count;
    }
    plan.built = true;
    plan.structure = root_.StructureChangedAt();
    plan.compiledGeneration = CompiledEquationGeneration();
    plan.compiled = CompiledEvaluation;
    plan.epoch = CalculationEpoch();
    plan.changesRead = 0;
    plan.distributions = DistributionTexts();
    return true;
}

void TSensitivityPass::Refuse()
{
    Plan& plan = *plan_;
    QuantityList.Clear();
    // Rows listed from another tree would stand in this model's budget.
    if (!SourceListRows.empty() && !root_.SourceListNamesTree())
        TCell::ClearSourceList();
    ShowEvaluationError(GetString(22900));
    plan.changesRead = ChangeCount();
    plan.listWrites = SourceListWrites();
}

void TSensitivityPass::TakeChanges()
{
    Plan& plan = *plan_;
    const quint64 since = plan.changesRead;
    plan.changesRead = ChangeCount();
    const bool untouched = plan.untouched;
    plan.untouched = false;
    auto allStale = [&plan, untouched] {
        if (untouched)
            return; // a plan just built: everything is stale already
        for (Plan::Equation& e : plan.equations)
            e.stale = true;
        for (Plan::Quantity& q : plan.quantities)
            q.stale = true;
        plan.MarkEverySourceStale();
    };
    // Numbers read in other settings (a calculation that ran anew everywhere) or texts
    // listed by another service are all taken again.
    if (plan.epoch != CalculationEpoch() || plan.distributions != DistributionTexts() || since == 0) {
        plan.epoch = CalculationEpoch();
        plan.distributions = DistributionTexts();
        allStale();
        return;
    }
    // Every change counts in the changed cell and its ancestors: the changed cells are
    // found from the root along the subtrees that counted one. A calculation changes
    // only cells below a change, and the sources that read the value of a changed cell.
    // A cell listed since by the pass of another cell may be an item of this one too:
    // everything is taken again then.
    struct Walk {
        Plan& plan;
        quint64 since;
        bool listedElsewhere = false;
        void Mark(const TCell& cell, bool sourceOnly)
        {
            const TPassPlaces* places = plan.PlacesOf(cell);
            if (!places) {
                listedElsewhere = listedElsewhere || (cell.FPassListing != 0 && cell.FPassListing != plan.listing);
                return;
            }
            if (places->equation >= 0 && !sourceOnly)
                plan.equations[size_t(places->equation)].stale = true;
            if (places->quantity >= 0 && !sourceOnly)
                plan.quantities[size_t(places->quantity)].stale = true;
            if (places->source >= 0)
                plan.MarkSourceStale(plan.sources[size_t(places->source)]);
        }
        void Visit(const TCell& cell)
        {
            Mark(cell, false);
            for (const auto& child : cell.FChildren_) {
                if (child->ChangedAt() > since)
                    Visit(*child);
                else if (child->FCellType_ == kUncertaintyCell && child->ChildCount() == 0
                    && CalculatedByParent(cell, *child))
                    // A source calculated with this cell (its u may be worked out from
                    // the cell's value) was calculated without a change of its own;
                    // one the cell's calculation only reads did not change.
                    Mark(*child, true);
            }
        }
    };
    if (root_.ChangedAt() <= since)
        return;
    Walk walk { plan, since };
    walk.Visit(root_);
    if (walk.listedElsewhere)
        allStale();
}

void TPassRestore::PutValuesBack()
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        TSensitivityPass::PutValue(*it->first, it->second);
    values.clear();
}

void TSensitivityPass::PutValue(TCell& cell, const TCellNumber& value)
{
    cell.FValue_.Text = value;
}

namespace {
void Keep(TSensitivityPass::Plan::Equation& e);
} // namespace

// What the steps of one Differentiate share: the plan, the route, the values to put
// back and the progress of the wait window.
struct TSensitivityPass::Differentiation {
    Plan& plan;
    TCell& root;
    const TSensitivityRoute route;
    TPassRestore& restore;
    const int n;
    // On numbers along the path, where the numbers can tell (RootNumberWith).
    const bool onNumbers = NumericEvaluation && route == TSensitivityRoute::Path && !QuelvarMode;
    WaitWindowService* const wait = restore.wait; // set before the steps begin
    QElapsedTimer sincePump {};
    // Some value was written into the cells on the way and put back.
    bool valuesRewritten = false;

    // One step of the progress; lets events run now and then without a wait window.
    void Advance()
    {
        ++WaitProgressPosition;
        if (wait || (n > 15 && WaitProgressPosition % 16 == 0))
            ShowProgress();
    }
    void ShowProgress();
    // The root value with Cell's value set to X, on formula texts; empty when there is
    // none. The whole tree is calculated, or only the values on the cell's path.
    QString RootValueWith(TCell* cell, long double x);
    // The same on numbers along the path, with every value rounded as its text would
    // be: 1 with the root's number in Y, 0 when the root gets no number, -1 when the
    // numbers cannot tell (the texts decide then). Side 0 perturbs the value to x - h,
    // side 1 to x + h, as their texts read; the side's steps hold what each level gave
    // it in the last run, one a level. A complete side takes up its values at level
    // Start, the lowest whose equation changed since its group was last taken; with
    // Batched its step there was just evaluated (EvaluateGroupAt).
    [[gnu::always_inline]] int RootNumberWith(
        Plan::Quantity& q, int side, int start, bool batched, const long double*& y);
    // The perturbed root value as a number; False when there is none. Side, Start
    // and Batched as for RootNumberWith; the formula texts take the value x - h or
    // x + h (worked out only for them).
    // Y points to the value where it is kept: a step of the side, or OnTexts.
    [[gnu::always_inline]] bool Perturbed(Plan::Quantity& q, int side, int start, bool batched, const long double*& y)
    {
        if (onNumbers) {
            const int found = RootNumberWith(q, side, start, batched, y);
            if (found >= 0)
                return found == 1;
        }
        q.complete[size_t(side)] = false;
        y = &onTexts[size_t(side)];
        return PerturbedOnTexts(q, side == 0 ? q.x - q.h : q.x + q.h, onTexts[size_t(side)]);
    }
    // The perturbed root values the formula texts gave, by side.
    std::array<long double, 2> onTexts {};
    // The level of the group's path from which its quantities take up their values:
    // that of the lowest equation that changed since the group was last taken, 0 when
    // every level is to be walked.
    int StartOf(Plan::Group& g);
    // Where the group's quantities take up their values at level Start above their own
    // equation, the equation there and their input in it are the same for all: the
    // sides that evaluate it are evaluated together, and their steps of that level
    // written as their walks would write them. True when it did so.
    bool EvaluateGroupAt(const Plan::Group& g, int start);
    // The same on formula texts.
    bool PerturbedOnTexts(Plan::Quantity& q, long double x, long double& y);
    // X - H and X + H as their texts read, for quantity Q: those its own equation's
    // calculation worked out for the same X and H, or rounded here.
    [[gnu::always_inline]] std::array<long double, 2> PerturbedValues(
        const Plan::Quantity& q, long double x, long double h) const;
    // The coefficient and contribution of one quantity, with the root's value Y0;
    // Start and Batched as for RootNumberWith.
    [[gnu::always_inline]] void TakeCoefficient(
        Plan::Quantity& q, int start, bool batched, long double Y0, bool rootHasU);
    // Gives the quantity and its cell the coefficient C (none without Has) and the
    // contribution u C (none without WithContribution); a cell that holds them
    // already is not written again.
    [[gnu::always_inline]] void Publish(Plan::Quantity& q, bool has, long double c, bool withContribution);
    // Writes a result of the pass into a field of a cell: X, or empty without Has. The
    // pass compares what it writes with what it wrote before (Publish), so the field
    // is written without a comparison of its own; no calculation reads it.
    static void PutNumber(TCellNumber& field, bool has, long double x)
    {
        if (has)
            field.SetNumber(x);
        else
            field.clear();
    }
    // Brings an equation of the plan up to date: its program and values as they are
    // now, evaluated again only when they differ from those kept.
    static void Renew(Plan::Equation& e);
    // Makes every level of the quantity's paths evaluate again.
    void ForgetSteps(Plan::Quantity& q)
    {
        Plan::Step* steps = plan.steps.data() + q.steps;
        std::fill(steps, steps + 2 * q.path.size(), Plan::Step());
        q.complete = {};
    }
};

bool TSensitivityPass::Differentiate(TSensitivityRoute route, long double Y0, TPassRestore& restore)
{
    Plan& plan = *plan_;
    TCell& root = root_;

    const int n = int(plan.quantities.size());
    WaitProgressActive = true;
    WaitProgressTotal = 2 * n;
    WaitProgressPosition = 0;
    // From 16 quantities the pass takes long enough to show the wait window.
    if (n > 15 && WaitWindow()) {
        restore.wait = WaitWindow();
        restore.wait->Show(GetString(21711));
    }
    // Where another pass, or a clearing, wrote the results of the cells since this
    // plan did, every quantity and source writes its own again; so does a number
    // written after the decimal separator changed, whose text has the new one.
    if (g_resultsWriter != plan.listing || plan.separator != OwnDecimalSeparator) {
        g_resultsWriter = plan.listing;
        plan.separator = OwnDecimalSeparator;
        for (Plan::Quantity& q : plan.quantities)
            q.written = false;
        plan.listOwn = false;
    }
    Differentiation d { plan, root, route, restore, n };
    // The clock of the event pump is read only where Advance pumps events (more than
    // 15 quantities, no wait window).
    if (n > 15)
        d.sincePump.start();
    const bool rootHasU = !root.FCombinedUncertainty_.isEmpty();
    for (Plan::Group& g : plan.groups) {
        const int start = d.StartOf(g);
        const bool batched = d.onNumbers && d.EvaluateGroupAt(g, start);
        g.taken = false;
        for (int i = g.first; i < g.first + g.count; ++i)
            d.TakeCoefficient(plan.quantities[size_t(i)], start, batched, Y0, rootHasU);
        // The states the group's steps now stand for.
        const Plan::Path& path = plan.quantities[size_t(g.first)].path;
        g.states.resize(path.size());
        for (qsizetype level = 0; level < path.size(); ++level)
            g.states[level] = plan.equations[size_t(path[level].equation)].state;
        g.taken = true;
    }
    // A quantity whose value was written and put back reads it anew next time.
    if (d.valuesRewritten)
        for (Plan::Quantity& q : plan.quantities)
            q.stale = true;
    CurrentTargetCell = nullptr;
    return !d.valuesRewritten;
}

void TSensitivityPass::Differentiation::ShowProgress()
{
    if (wait) {
        wait->Progress(WaitProgressPosition, WaitProgressTotal);
    } else if (sincePump.elapsed() >= kPumpIntervalMs) {
        QCoreApplication::processEvents();
        sincePump.restart();
    }
}

QString TSensitivityPass::Differentiation::RootValueWith(TCell* cell, long double x)
{
    cell->FValue_.Text = FloatToGeneralText(x);
    if (cell->FCellType_ == kEquationCell)
        CurrentTargetCell = cell;
    if (route == TSensitivityRoute::WholeTree) {
        cell->MarkContentChanged();
        try {
            root.Calculate();
        } catch (const std::exception&) {
            return QString();
        }
    } else {
        for (TCell* p = cell->FParent_; p; p = p->FParent_)
            if (p->FCellType_ == kEquationCell && p != CurrentTargetCell)
                p->RecomputeValueQuietly(p->CompiledProgram());
    }
    return root.FValue_.Text;
}

int TSensitivityPass::Differentiation::StartOf(Plan::Group& g)
{
    if (!g.taken)
        return 0;
    const Plan::Path& path = plan.quantities[size_t(g.first)].path;
    for (qsizetype level = 0; level < path.size(); ++level) {
        Plan::Equation& e = plan.equations[size_t(path[level].equation)];
        // An equation evaluated at once when renewed is renewed where a step reaches it.
        if (!e.keeps)
            return 0;
        if (e.stale)
            Renew(e);
        if (!e.usable || e.state == 0 || e.state != g.states[level])
            return int(level);
    }
    return int(path.size());
}

bool TSensitivityPass::Differentiation::EvaluateGroupAt(const Plan::Group& g, int start)
{
    const Plan::Quantity& lead = plan.quantities[size_t(g.first)];
    const qsizetype depth = lead.path.size();
    if (start <= 0 || start >= depth)
        return false;
    // Above the quantities' own equation a program that keeps its steps gives their
    // values (RootNumberWith): StartOf renewed it and found it keeps them.
    Plan::Equation& e = plan.equations[size_t(lead.path[start].equation)];
    if (e.stale || !e.usable || e.state == 0 || !e.keeps)
        return false;
    // The complete sides whose step at Start does not stand, with their inputs there.
    const qsizetype most = 2 * qsizetype(g.count);
    QVarLengthArray<Plan::Step*, 64> steps(most);
    QVarLengthArray<long double, 64> in(most), out(most);
    QVarLengthArray<bool, 64> evaluated(most);
    qsizetype count = 0;
    const Plan::Quantity* q = &lead;
    for (const Plan::Quantity* end = q + g.count; q != end; ++q) {
        if (q->stale || !q->read)
            continue; // read again or not walked: the quantity's own walk decides
        Plan::Step* side = plan.steps.data() + q->steps + start;
        for (size_t k = 0; k < 2; ++k, side += depth) {
            if (q->complete[k] && side->state != e.state) {
                steps[count] = side;
                in[count++] = side[-1].out;
            }
        }
    }
    if (count == 0)
        return false;
    if (!e.keptAtValues)
        Keep(e);
    if (!e.kept.ready || e.state == 0)
        return false;
    e.program->EvaluateChangedMany(
        e.kept, lead.path[start].index, in.data(), size_t(count), out.data(), evaluated.data());
    for (qsizetype k = 0; k < count; ++k) {
        Plan::Step& step = *steps[k];
        step.state = e.state;
        step.in = in[k];
        step.evaluated = evaluated[k] && std::isfinite(out[k]);
        step.out = step.evaluated ? AsText(out[k]) : 0;
    }
    return true;
}

inline int TSensitivityPass::Differentiation::RootNumberWith(
    Plan::Quantity& q, int side, int start, bool batched, const long double*& y)
{
    Plan::Step* steps = plan.steps.data() + q.steps + size_t(side) * size_t(q.path.size());
    // The value that comes up to a level, where it is kept: it is compared and copied
    // by its bytes, and loaded as a number only to be evaluated.
    const long double* v = &q.perturbed[size_t(side)];
    qsizetype level = 0;
    // A level whose step stands and whose input came from a step that stood gets the
    // same value as last time: its step needs no comparison of the value. A step that
    // the group's evaluation just wrote was evaluated.
    bool evaluatedBelow = false;
    if (start > 0 && q.complete[size_t(side)]) {
        level = start;
        v = &steps[start - 1].out;
        evaluatedBelow = batched;
        // The group's evaluation found the root's equation usable and wrote or kept this
        // side's step there: the step gives the root's value.
        if (batched && level + 1 == q.path.size() && q.reachesRoot) {
            const Plan::Step& step = steps[level];
            q.complete[size_t(side)] = step.evaluated;
            if (!step.evaluated)
                return 0;
            y = &step.out;
            return 1;
        }
    }
    q.complete[size_t(side)] = false;
    for (; level < q.path.size(); ++level) {
        Plan::Equation& e = plan.equations[size_t(q.path[level].equation)];
        if (e.stale)
            Renew(e);
        if (!e.usable)
            return -1;
        const int index = q.path[level].index;
        Plan::Step& step = steps[level];
        if (e.state == 0 || step.state != e.state || (evaluatedBelow && !IdenticalStoredLongDoubles(step.in, *v))) {
            evaluatedBelow = true;
            long double out = 0;
            bool evaluated = false;
            // The calculation's own evaluations are those of the quantity's own equation
            // at the quantity's steps: above it a program that keeps its steps gives the
            // same values, without the comparisons. A side looks first at the evaluation of
            // its own side (x - h is In[0], x + h In[1]; two equal inputs gave equal values).
            const TDerivativeEvaluations* made = level == 0 || !e.keeps ? e.calculated : nullptr;
            const size_t own = size_t(side), other = 1 - own;
            if (made && made->known[size_t(index)] && IdenticalStoredLongDoubles(made->in[own][size_t(index)], *v)) {
                out = made->out[own][size_t(index)];
                evaluated = true;
            } else if (made && made->known[size_t(index)]
                && IdenticalStoredLongDoubles(made->in[other][size_t(index)], *v)) {
                out = made->out[other][size_t(index)];
                evaluated = true;
            } else {
                if (!e.keptAtValues)
                    Keep(e);
                long double r = 0;
                if (e.kept.ready) {
                    evaluated = e.program->EvaluateChanged(e.kept, index, *v, r);
                } else {
                    plan.args = e.values;
                    plan.args[size_t(index)] = *v;
                    evaluated = e.program->EvaluateNumbers(plan.args.data(), r);
                }
                out = r;
            }
            step.state = e.state;
            std::memcpy(&step.in, v, sizeof step.in);
            step.evaluated = evaluated && std::isfinite(out);
            step.out = step.evaluated ? AsText(out) : 0;
        }
        if (!step.evaluated)
            return 0; // no value here, so none above
        v = &step.out;
    }
    if (!q.reachesRoot)
        return -1;
    y = v;
    q.complete[size_t(side)] = true;
    return 1;
}

bool TSensitivityPass::Differentiation::PerturbedOnTexts(Plan::Quantity& q, long double x, long double& y)
{
    // Remember the value of the cell and of every ancestor the path route rewrites.
    valuesRewritten = true;
    for (TCell* p = q.cell; p; p = p->FParent_)
        restore.values.emplace_back(p, p->FValue_.Text);
    const QString text = RootValueWith(q.cell, x);
    restore.PutValuesBack();
    // The whole tree was calculated with the perturbed value: the cell's path is
    // calculated again with its own.
    if (route == TSensitivityRoute::WholeTree)
        q.cell->MarkContentChanged();
    CurrentTargetCell = nullptr;
    long double value = 0;
    if (!ReadPlainNumber(QStringView(text), value)) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || !TryStrToExtendedNeutral(trimmed, value))
            return false;
    }
    y = value;
    return true;
}

inline void TSensitivityPass::Differentiation::Publish(
    Plan::Quantity& q, bool has, long double c, bool withContribution)
{
    const bool changed = has != q.hasCoefficient || (has && !IdenticalLongDoubles(c, q.c));
    if (changed) {
        plan.Unlist(q);
        q.hasCoefficient = has;
        q.c = c;
    }
    const long double contribution = withContribution ? static_cast<long double>(q.u) * c : 0;
    const bool contributionChanged = withContribution != q.hasContribution
        || (withContribution && !IdenticalLongDoubles(contribution, q.contribution));
    q.hasContribution = withContribution;
    q.contribution = contribution;
    if (changed || !q.written)
        PutNumber(q.cell->FNumSensitivity_, has, c);
    if (contributionChanged || !q.written)
        PutNumber(q.cell->FNumContribution_, withContribution, contribution);
    q.written = true;
}

inline std::array<long double, 2> TSensitivityPass::Differentiation::PerturbedValues(
    const Plan::Quantity& q, long double x, long double h) const
{
    if (h != 0 && !q.path.isEmpty()) {
        const Plan::Equation& e = plan.equations[size_t(q.path[0].equation)];
        const TDerivativeEvaluations* made = e.cell ? e.cell->DerivativeEvaluations() : nullptr;
        const size_t j = size_t(q.path[0].index);
        // Made.plus and made.minus are AsText(stepX + h) and AsText(stepX - h).
        if (made && j < made->Count() && IdenticalLongDoubles(made->stepX[j], x) && IdenticalLongDoubles(made->h[j], h))
            return { made->minus[j], made->plus[j] };
    }
    return { AsText(x - h), AsText(x + h) };
}

inline void TSensitivityPass::Differentiation::TakeCoefficient(
    Plan::Quantity& q, int start, bool batched, long double Y0, bool rootHasU)
{
    TCell* cell = q.cell;
    if (!q.stepsMade) {
        ForgetSteps(q);
        q.stepsMade = true;
    }
    Advance();
    CurrentTargetCell = nullptr;
    if (q.stale) {
        q.stale = false;
        // The group's evaluation left the quantity to its own walk.
        batched = false;
        // The cell changed: its results are written again.
        q.written = false;
        long double x = 0;
        const bool read = cell->FValue_.Text.Read(x);
        const long double h = read ? ExactStep(x, cell->FCombinedUncertainty_) : 0;
        if (read != q.read || !IdenticalLongDoubles(x, q.x) || !IdenticalLongDoubles(h, q.h)) {
            // The steps of a quantity whose value did not read are clear: it is never
            // walked, and it lost its steps when it stopped reading (or never had any,
            // as the plan was built).
            if (q.read)
                ForgetSteps(q);
            q.read = read;
            q.x = x;
            q.h = h;
            q.perturbed = PerturbedValues(q, x, h);
        }
        q.u = cell->FCombinedUncertainty_.DoubleOrZero();
    }
    if (!q.read) {
        q.complete = {};
        Publish(q, false, 0, false);
        Advance();
        return;
    }
    // Where the two perturbed root values are kept (Perturbed).
    const long double *v1 = nullptr, *v2 = nullptr;
    bool has1 = false, has2 = false;
    try {
        has1 = Perturbed(q, 0, start, batched, v1);
        Advance();
        has2 = Perturbed(q, 1, start, batched, v2);
    } catch (...) {
        // The quantity is left without results, as it is while it is perturbed.
        Publish(q, false, 0, false);
        q.stale = true;
        ForgetSteps(q);
        throw;
    }
    CurrentTargetCell = nullptr;
    if (!has1 || !has2) {
        Publish(q, false, 0, false);
        return;
    }
    Publish(q, true, ((*v2 - Y0) / q.h + (Y0 - *v1) / q.h) / 2, rootHasU);
}

void TSensitivityPass::Differentiation::Renew(Plan::Equation& e)
{
    e.stale = false;
    e.calculated = nullptr;
    bool same = e.state != 0 && e.usable;
    e.usable = e.program && e.program->InputCount() == int(e.inputs.size());
    e.values.resize(e.inputs.size());
    for (size_t i = 0; e.usable && i < e.inputs.size(); ++i) {
        long double v = 0;
        e.usable = e.inputs[i]->FValue_.Text.Plain(v);
        if (same && !IdenticalLongDoubles(v, e.values[i]))
            same = false;
        e.values[i] = v;
    }
    if (!e.usable) {
        e.kept.ready = false;
        e.keptAtValues = false;
        e.state = 0;
        return;
    }
    // The calculation evaluated the same equation at the same values.
    const TDerivativeEvaluations* made = e.cell->DerivativeEvaluations();
    if (made && made->valid && made->values.size() == e.values.size()
        && std::equal(e.values.begin(), e.values.end(), made->values.begin(), IdenticalStoredLongDoubles))
        e.calculated = made;
    if (same)
        return;
    e.keptAtValues = false;
    if (e.keeps) {
        e.state = ++g_equationStates;
        return;
    }
    Keep(e);
}

namespace {

// Evaluates an equation of the plan at its values, keeping every step.
void Keep(TSensitivityPass::Plan::Equation& e)
{
    long double unchanged = 0;
    e.program->EvaluateAndKeep(e.values.data(), e.kept, unchanged);
    e.keptAtValues = true;
    e.keeps = e.kept.ready;
    // The steps taken at these values before the evaluation stand: those of the
    // calculation, like any the kept steps would give. Without kept steps nothing is
    // kept from here on.
    if (!e.kept.ready)
        e.state = 0;
    else if (e.state == 0)
        e.state = ++g_equationStates;
}

} // namespace

// Inline: the listing takes every row.
[[gnu::always_inline]] inline void TSensitivityPass::TakeRowForMark(
    Plan& plan, const TInfo_o_bunkach_typu_neistota& row, int i, bool marked)
{
    Plan::ListedMarks& marks = plan.listedMarks;
    const double contribution = row.UncertaintyValue * row.Sensitivity;
    // The sum of every |u c| is zero only where each is: without a contribution no
    // source is marked.
    if (!(std::fabs(contribution) == 0))
        marks.contributes = true;
    if (std::fabs(contribution) > marks.largestValue) {
        marks.largestValue = std::fabs(contribution);
        marks.largest = i;
    }
    if (marked && row.Cell->FLargestContribution_)
        marks.marked.push_back(row.Cell);
    if (std::memcmp(&contribution, &row.Contribution, sizeof contribution) != 0)
        marks.rewritten.push_back(i);
}

bool TSensitivityPass::ListSources()
{
    Plan& plan = *plan_;
    std::vector<TInfo_o_bunkach_typu_neistota>& list = SourceListRows;
    // The list the last run left is written over where it still stands; otherwise it
    // is listed whole.
    const bool own = plan.listOwn && list.data() == plan.listData && list.size() == plan.listSize
        && plan.listWrites == SourceListWrites();
    if (!own)
        RewriteSourceList(plan.sources.size());
    const quint64 listing = ++plan.listings;
    Plan::ListedMarks& marks = plan.listedMarks;
    marks.valid = false;
    static const TCellNumber one(QStringLiteral("1.0"));
    auto listRow = [&](size_t i) __attribute__((always_inline))
    {
        Plan::Source& s = plan.sources[i];
        TInfo_o_bunkach_typu_neistota& e = list[i];
        TCell& cell = *s.cell;
        if (!own || s.stale) {
            ListSourceNumbers(cell, e);
            s.stale = false;
        }
        e.Contribution = 0;
        if (s.owner < 0) {
            e.Sensitivity = cell.FNumSensitivity_.DoubleOrZero();
            return;
        }
        // Each owner's coefficient read once.
        Plan::Owner& owner = plan.owners[size_t(s.owner)];
        if (owner.readInListing != listing) {
            owner.readInListing = listing;
            owner.text = &owner.cell->FNumSensitivity_;
            double value = 1.0;
            owner.valid = owner.text->ReadDouble(value);
            owner.value = owner.valid ? value : 1.0;
        }
        // Copied as it stands: the coefficient the pass just wrote.
        cell.FNumSensitivity_ = owner.valid ? *owner.text : one;
        e.Sensitivity = owner.value;
        if (e.UncertaintyGiven)
            e.Contribution = e.UncertaintyValue * e.Sensitivity;
    };
    const bool rowsStand = own && !plan.everySourceStale;
    if (rowsStand) {
        // A row of the list the last run left stands while its source and the
        // coefficient of its quantity are those it was listed with: only the others
        // are listed again.
        for (const int i : plan.staleSources)
            listRow(size_t(i));
        for (const int i : plan.alwaysListed)
            listRow(size_t(i));
        for (const int q : plan.relisted) {
            const int owner = plan.quantities[size_t(q)].owner;
            if (owner < 0)
                continue;
            for (int k = plan.ownerStart[size_t(owner)]; k < plan.ownerStart[size_t(owner) + 1]; ++k)
                listRow(size_t(plan.ownerSources[size_t(k)]));
        }
    } else {
        const size_t count = plan.sources.size();
        // A list written whole: what the mark reads of each row is taken here.
        marks = Plan::ListedMarks();
        marks.valid = !own;
        for (size_t i = 0; i < count; ++i) {
            // A model larger than the caches: each source's cell is asked for a few
            // entries ahead, and so is the entry written.
            if (i + 4 < count)
                PrefetchSourceCell(*plan.sources[i + 4].cell);
            if (i + 3 < count)
                __builtin_prefetch(&list[i + 3], 1);
            const Plan::Source& s = plan.sources[i];
            const Plan::Owner* listedOwner = s.owner >= 0 ? &plan.owners[size_t(s.owner)] : nullptr;
            if (own && !s.stale && listedOwner && listedOwner->quantity >= 0
                && plan.quantities[size_t(listedOwner->quantity)].listed)
                continue;
            listRow(i);
            if (marks.valid)
                TakeRowForMark(plan, list[i], int(i), true);
        }
        for (Plan::Quantity& q : plan.quantities)
            q.listed = true;
    }
    for (const int q : plan.relisted)
        plan.quantities[size_t(q)].listed = true;
    plan.relisted.clear();
    plan.everySourceStale = false;
    plan.listOwn = true;
    plan.listData = list.data();
    plan.listSize = list.size();
    plan.listWrites = SourceListWrites();
    return rowsStand;
}

void TSensitivityPass::MarkLargestContribution(bool rowsStood)
{
    Plan& plan = *plan_;
    Plan::ListedMarks& marks = plan.listedMarks;
    std::vector<TInfo_o_bunkach_typu_neistota>& list = SourceListRows;
    // Where the rows of the last listing stood and it marked a source, no other pass
    // wrote the results since and a source that got the mark otherwise counted a
    // change: only the cell marked last and the sources changed since can hold it.
    // Otherwise every row's cell is looked at.
    const bool marksStood = rowsStood && plan.marksStand;
    // Unless a listing of every row just took them, the rows are read here.
    if (!marks.valid) {
        marks = Plan::ListedMarks();
        for (size_t i = 0; i < list.size(); ++i)
            TakeRowForMark(plan, list[i], int(i), !marksStood);
    }
    marks.valid = false;
    if (!marks.contributes) {
        plan.marksStand = false;
        return;
    }
    const auto unmark = [](TCell& cell) {
        if (cell.FLargestContribution_)
            cell.TakeLargestContribution(false);
    };
    if (marksStood) {
        if (plan.largest)
            unmark(*plan.largest);
        for (const int i : plan.staleSources)
            unmark(*plan.sources[size_t(i)].cell);
    }
    for (TCell* cell : marks.marked)
        unmark(*cell);
    for (const int i : marks.rewritten) {
        TInfo_o_bunkach_typu_neistota& s = list[size_t(i)];
        s.Contribution = s.UncertaintyValue * s.Sensitivity;
    }
    TCell* largest = marks.largest >= 0 ? list[size_t(marks.largest)].Cell : nullptr;
    plan.largest = largest;
    plan.marksStand = true;
    if (largest)
        largest->TakeLargestContribution(true);
}

void TSensitivityPass::Run(TSensitivityRoute route, TPassStart start)
{
    TCell& root = root_;
    // The calculation the caller just made, when nothing changed since.
    const bool calculated = start == TPassStart::JustCalculated && root.CalculationStands() && CalculationAborted != 1;
    TEvaluationScope scope;
    CurrentTargetCell = nullptr;
    const bool onNumbers = NumericEvaluation && route == TSensitivityRoute::Path && !QuelvarMode;
    if (!TakeStructure())
        return;
    // On formula texts the source list is the tree's as it is, at the start and again
    // at the end.
    if (!onNumbers)
        root.BuildSourceList();
    TakeChanges();
    long double Y0 = 0;
    if (root.FValue_.Text.isEmpty() || !root.FValue_.Text.Read(Y0)) {
        // No coefficient without a value: the lists stay as the tree gives them.
        root.BuildQuantityList();
        root.BuildSourceList();
        plan_->listOwn = false;
        return;
    }
    TPassRestore restore;
    const bool valuesKept = Differentiate(route, Y0, restore);
    if (!(calculated && onNumbers && valuesKept))
        root.Calculate();
    WaitProgressActive = false;
    QuantityList.Clear();
    bool rowsStood = false;
    if (calculated && onNumbers && valuesKept) {
        rowsStood = ListSources();
    } else {
        root.BuildSourceList();
        plan_->listOwn = false;
        plan_->MarkEverySourceStale();
    }
    MarkLargestContribution(rowsStood);
    plan_->staleSources.clear();
}

void TCell::ComputeSensitivityByDifference(TSensitivityRoute route, TPassStart start)
{
    if (!SensitivityPassEnabled)
        return;
    if (!FPass)
        FPass = std::make_unique<TSensitivityPass>(*this);
    FPass->Run(route, start);
}

} // namespace orvek
