#pragma once
// What the figures of a model's result do not tell by themselves, worked out from what
// the evaluation left in the cells when a window or report shows the result (never
// during a calculation: the check reads the whole model):
// - inputs of an equation that depend on the same quantity (a sub-equation and another
//   input using a quantity of the same symbol, value and uncertainty) count as
//   independent, unless a correlation is entered between them; the result's u is then
//   not the u of the model, where each quantity counts once;
// - the effective degrees of freedom come from the Welch-Satterthwaite formula, which
//   holds for independent inputs, also where correlations are entered.
// The result summary, the root's hint and the report's budget show the warnings.

#include <QString>
#include <QStringList>

#include <vector>

namespace orvek {

class TCell;

// A non-zero coefficient of an equation's correlation matrix, as the calculation reads
// it, between two of its inputs in child order; with the term it adds to the equation's
// variance, 2 ci cj u(xi) u(xj) r, where the coefficients and uncertainties read as
// numbers.
struct TEnteredCorrelation {
    const TCell* Equation = nullptr;
    const TCell* First = nullptr;
    const TCell* Second = nullptr;
    double Coefficient = 0;
    bool HasTerm = false;
    long double Term = 0;
};

// The non-zero correlations of the equation Root and of the equations below it, in tree
// order.
std::vector<TEnteredCorrelation> EnteredCorrelations(const TCell& root);

// The standard uncertainty of the equation Root with every quantity that stands in more
// than one cell below it counted once: each quantity's coefficient is the product of the
// coefficients on its path (what the model-wide pass differentiates), the entered
// correlations count as the calculation counts them, and two inputs without one are
// correlated through the quantities they share. The coefficients are those the
// calculation wrote, or worked out again where a model shows its stored results.
struct TSharedInputs {
    // Some quantity stands in more than one cell, and the uncertainties could be read.
    bool Shared = false;
    long double Counted = 0; // u with the shared quantities counted once
    long double AsEntered = 0; // u as Root's calculation takes it, with the same coefficients
    // Where inputs that share quantities count as independent: the equation, those
    // inputs and the symbols of the quantities they share, each once and in tree order.
    struct Meeting {
        const TCell* Equation = nullptr;
        QStringList Inputs;
        QStringList Quantities;
    };
    std::vector<Meeting> Meetings;
};
TSharedInputs SharedInputs(const TCell& root);

// The warnings on the result of the equation Root, one sentence each in the program's
// language; none where the result holds as entered. The u of the model is shown when it
// differs from Root's in the digits the results show (SignificantDigits).
QStringList ResultWarnings(const TCell& root);

// What the tip of a model's root box shows below the hint the box holds: each warning on
// the result on a line of its own, broken into lines a tooltip can show. Empty for any
// other cell.
QString ResultWarningsHint(const TCell& cell);

} // namespace orvek
