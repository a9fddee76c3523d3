#pragma once
// The model-wide sensitivity pass (TCell::ComputeSensitivityByDifference): the
// coefficient of every quantity of the model in the final result by central
// differences, the contributions, the source list and the largest contribution.
//
// A pass belongs to the cell it is run on and keeps what it worked out for the next
// run: the quantities, equations and sources of the tree (rebuilt only when the
// structure changed), each equation evaluated at its inputs, and what every level of
// each quantity's path gave for its perturbed values. Before a run it reads again
// only what changed since the last one: the cells whose subtree counted a change,
// or everything after a change of the settings. Both routes of the evaluation give
// the same texts; on formula texts the pass perturbs the cells' value texts and
// evaluates them again.

#include <QtGlobal>

#include <memory>

namespace orvek {

class TCell;
class TCellNumber;
struct TInfo_o_bunkach_typu_neistota;
struct TPassRestore;
enum class TSensitivityRoute;
enum class TPassStart;

class TSensitivityPass {
public:
    explicit TSensitivityPass(TCell& root);
    ~TSensitivityPass();
    TSensitivityPass(const TSensitivityPass&) = delete;
    TSensitivityPass& operator=(const TSensitivityPass&) = delete;

    void Run(TSensitivityRoute route, TPassStart start);

    // What a pass keeps from run to run (sensitivity_pass.cpp).
    struct Plan;
    // Writes a value back into a cell, as it was before the pass perturbed it.
    static void PutValue(TCell& cell, const TCellNumber& value);

private:
    // What a plan for a tree holds, counted before it is built (sensitivity_pass.cpp).
    struct PlanCount;
    // Builds the plan of the tree anew when its structure changed; False, with the
    // coefficients of the tree cleared, beyond the quantity list's limit (remembered
    // for the same structure).
    bool TakeStructure();
    // Says that the pass gives no coefficients, with the quantity list empty.
    void Refuse();
    // Marks stale what changed since the last run.
    void TakeChanges();
    // The coefficient and contribution of every quantity; False when some value was
    // written into the cells on the way (a quantity the numbers cannot take).
    bool Differentiate(TSensitivityRoute route, long double rootValue, TPassRestore& restore);
    // What the steps of one Differentiate share (sensitivity_pass.cpp).
    struct Differentiation;
    // The source list of the plan with the coefficients just given; True where only
    // the rows that changed were written, over those of the last listing.
    bool ListSources();
    // Marks the source of the largest contribution; RowsStood as ListSources said.
    void MarkLargestContribution(bool rowsStood);
    // Takes row I of the source list into what the mark reads of the rows (the plan's
    // listed marks): its contribution, and with Marked whether its cell holds the mark.
    static void TakeRowForMark(Plan& plan, const TInfo_o_bunkach_typu_neistota& row, int i, bool marked);

    TCell& root_;
    std::unique_ptr<Plan> plan_;
};

} // namespace orvek
