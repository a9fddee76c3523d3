/*
 * Builds a spreadsheet listing of a root quantity's combined uncertainty: formulas for uc, for the
 * effective degrees of freedom and for the coverage factor, plus description lines for each source
 * and a legend. SpreadsheetFormulas walks the uncertainty source list once and asks a Listing for
 * each source's variance term. The Listing hands out numbered names such as VAR1, N2 or a1 and
 * collects their legend lines as it goes. Each source's term is stored on its cell as
 * FSheetFormula, and CorrelationTerms reads those values, so the correlation part must be built
 * after that loop. While the listing runs, significant digits are fixed at 8 and the sensitivity
 * pass is forced on; both are restored when it returns.
 */
#include "richtext/spreadsheet_listing.h"

#include "richtext/results_snapshot.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "richtext/report_format.h"

#include <map>
#include <vector>

namespace orvek {

namespace {

// Line end placed between every listing line and legend entry.
const QString LE = QStringLiteral("\r");

QString CoverageFactorText(quint8 hs)
{
    static const char* factors[] = { "1.0", "1.645", "1.960", "2.0", "2.576", "3.0" };
    // Indexed by the coverage level HS. A level above 5 gives an empty string, which
    // VarianceFormula treats as no term. For HS 2 the result is 1.960, written with the local
    // decimal separator.
    return hs <= 5 ? ToLocalDecimalSeparator(QString::fromLatin1(factors[hs])) : QString();
}

// N^2 as a formula; the number 1 stays 1.
QString Squared(const QString& number)
{
    return number == QLatin1String("1") ? number : number + QStringLiteral("^2");
}

// N^2/D; 1/D for the number 1.
QString SquaredOver(const QString& number, const QString& divisor)
{
    return Squared(number) + QLatin1Char('/') + divisor;
}

// A typed number the listing can write as it stands. Any other text (a damaged record)
// gives the source no term of its own, so that it counts with its u squared.
bool IsNumberText(const QString& text)
{
    // Only the success of the parse matters; the parsed value is thrown away.
    double value = 0;
    return TryStrToFloatNeutral(text.trimmed(), value);
}

// One kind of generated name: a number per cell, and the legend lines in order.
struct NameKind {
    explicit NameKind(const char* namePrefix)
        : prefix(QString::fromLatin1(namePrefix))
    {
    }
    QString prefix;
    // Keyed by cell pointer, so a cell keeps one number however often it is named.
    std::map<const TCell*, int> numbers;
    // One line per number, in number order, each as prefix, number, tab, then the text.
    QStringList legend;

    // The number of Cell's name; Legend makes the legend line of a new name.
    template <typename LegendLine> int Of(const TCell* cell, LegendLine&& legendLine)
    {
        auto it = numbers.find(cell);
        if (it != numbers.end())
            return it->second;
        // The new number is one more than the count so far, so with two cells named, a third new
        // cell gets 3. The legend callback runs only here, for a cell seen for the first time.
        const int n = int(numbers.size()) + 1;
        numbers.emplace(cell, n);
        legend << prefix + QString::number(n) + QLatin1Char('\t') + legendLine();
        return n;
    }
};

class Listing {
public:
    // Each kind has its own counter, so N1 and SD1 can belong to different cells. LegendText lists
    // the kinds in this order.
    NameKind var { "VAR" }, n { "N" }, sd { "SD" }, sdm { "SDm" }, a { "a" }, beta { "Beta" };

    static QString Quoted(const QString& symbol) { return QLatin1Char('"') + symbol + QLatin1Char('"'); }
    static QString ParentSymbol(const TCell& c) { return c.FParent ? c.FParent->FSymbol.Text : QString(); }

    int NName(const TCell& c)
    {
        const int m = c.FUncertaintyInput.TSN;
        return n.Of(&c, [&] {
            // Methods 8, 9 and 13 get one legend text for N; every other method gets another.
            return GetString(m == 8 || m == 9 || m == 13 ? 1148 : 1149) + QLatin1Char(' ') + Quoted(ParentSymbol(c));
        });
    }
    int SdName(const TCell& c)
    {
        return sd.Of(&c, [&] { return GetString(1147) + QLatin1Char(' ') + Quoted(ParentSymbol(c)); });
    }
    int SdmName(const TCell& c)
    {
        return sdm.Of(&c, [&] { return GetString(1150) + QLatin1Char(' ') + Quoted(ParentSymbol(c)); });
    }
    int AName(const TCell& c)
    {
        return a.Of(&c, [&] {
            // For method 4 the legend line also names the coverage level, and it ends with an
            // extra line end.
            if (c.FUncertaintyInput.TSN == 4)
                return GetString(1152) + QLatin1Char(' ') + CoverageLevelText(c.FUncertaintyInput.HS) + QLatin1Char(' ')
                    + GetString(1153) + QLatin1Char(' ') + Quoted(ParentSymbol(c)) + LE;
            return GetString(1151) + QLatin1Char(' ') + Quoted(ParentSymbol(c));
        });
    }
    int BetaName(const TCell& c)
    {
        return beta.Of(&c, [&] { return GetString(1154) + QLatin1Char(' ') + Quoted(ParentSymbol(c)); });
    }

    // "(formula)^2" upper-cased, with VAR named after the parent quantity.
    QString SquaredFormula(const TCell& c, QString formula)
    {
        // A leading '=' from a typed spreadsheet formula is dropped first, so '=1' returns 1
        // without squaring.
        formula = formula.trimmed();
        if (formula.startsWith(QLatin1Char('=')))
            formula.remove(0, 1);
        if (formula == QLatin1String("1"))
            return formula;
        // Upper-casing lets a typed 'var' match below; for example '=2*var' becomes '(2*VAR)^2'.
        formula = (QLatin1Char('(') + formula + QStringLiteral(")^2")).toUpper();
        if (formula.contains(QLatin1String("VAR"))) {
            // VAR is numbered by the parent quantity, not by the source. All sources under one
            // quantity therefore share one VAR number and one legend line. A null parent still
            // gets a number, with an empty symbol.
            const TCell* quantity = c.FParent;
            const int number = var.Of(quantity, [&] {
                return GetString(733) + QLatin1Char(' ') + Quoted(quantity ? quantity->FSymbol.Text : QString());
            });
            // The formula is upper-case by now, so the lowercase intermediate text cannot already
            // be in it. The second pass gives every VAR the same number; for example '(2*VAR)^2'
            // becomes '(2*VAR1)^2'.
            ReplaceAll(QStringLiteral("VAR"), QStringLiteral("vornath"), formula);
            ReplaceAll(QStringLiteral("vornath"), QStringLiteral("VAR") + QString::number(number), formula);
        }
        return formula;
    }

    // The variance term X, the symbolic form S and the half-width A of source number k.
    void VarianceFormula(const TCell& c, int k, QString& X, QString& S, QString& A)
    {
        const TVstupStandardnejNeistoty& r = c.FUncertaintyInput;
        const QString K = QString::number(k);
        // USType selects the branch inside each method: 1 and 5 take a typed or named half-width,
        // 2 takes HSN, and 3 takes a typed formula.
        const quint8 kind = r.USType;
        // All three outputs start empty. An empty X tells the caller to fall back to the source's
        // u squared, and an empty A means no typed half-width line.
        X.clear();
        S.clear();
        A.clear();
        // Shared by methods 1, 2 and 5, which differ only in the input field and the divisor. With
        // kind 1 or 5, an empty input gets a named half-width aN, and a typed number becomes both
        // A and X; for example input 1 under method 1 gives X '1/3'. Any other text leaves X
        // empty. S uses the source number K while X uses the a-name number, so the two numbers can
        // differ.
        auto halfWidth = [&](const QString& input, const QString& divisor) {
            if (kind == 1 || kind == 5) {
                S = QStringLiteral("a") + K + QStringLiteral("^2/") + divisor;
                if (input.trimmed().isEmpty()) {
                    X = QStringLiteral("a") + QString::number(AName(c)) + QStringLiteral("^2/") + divisor;
                } else if (IsNumberText(input)) {
                    A = FormulaNumber(input);
                    X = SquaredOver(A, divisor);
                }
            } else if (kind == 2) {
                // Under method 1, kind 2 gives a term only when the parent is not itself an
                // uncertainty cell; the other methods need only a non-empty HSN.
                const bool underQuantity = c.FParent && c.FParent->FCellType != kUncertaintyCell;
                if (!r.HSN.isEmpty() && (r.TSN != 1 || underQuantity))
                    X = Squared(FormulaNumber(r.HSN));
            } else if (kind == 3 && !input.trimmed().isEmpty()) {
                X = QLatin1Char('(') + SquaredFormula(c, input) + QStringLiteral(")/") + divisor;
            }
        };
        switch (r.TSN) {
        case 1:
            halfWidth(r.IS_2_1.Text, QStringLiteral("3"));
            break;
        case 2:
            halfWidth(r.IS_2_2.Text, QStringLiteral("6"));
            break;
        case 5:
            halfWidth(r.IS_2_5.Text, QStringLiteral("2"));
            break;
        case 4: {
            // For example, HS 2 gives the factor 1.960, so the divisor becomes 1.960^2 in local
            // notation.
            const QString factor = CoverageFactorText(r.HS);
            if (factor.isEmpty())
                break; // a level outside the table gives no term
            const QString divisor = factor + QStringLiteral("^2");
            // Follows the same rules as halfWidth, but the divisor is the squared coverage factor
            // and kind 2 has no parent check.
            if (kind == 1 || kind == 5) {
                S = QStringLiteral("a") + K + QStringLiteral("^2/") + divisor;
                if (r.IS_2_4.Text.trimmed().isEmpty()) {
                    X = QStringLiteral("a") + QString::number(AName(c)) + QStringLiteral("^2/") + divisor;
                } else if (IsNumberText(r.IS_2_4.Text)) {
                    A = FormulaNumber(r.IS_2_4.Text);
                    X = SquaredOver(A, divisor);
                }
            } else if (kind == 2) {
                if (!r.HSN.isEmpty())
                    X = Squared(FormulaNumber(r.HSN));
            } else if (kind == 3 && !r.IS_2_4.Text.trimmed().isEmpty()) {
                X = QLatin1Char('(') + SquaredFormula(c, r.IS_2_4.Text) + QStringLiteral(")/") + divisor;
            }
            break;
        }
        case 3:
            // With kind 1 and no HSN, the symbolic u<K>^2 itself becomes the term, so X is not
            // empty and no fallback happens.
            if (kind == 1) {
                S = QStringLiteral("u") + K + QStringLiteral("^2");
                X = r.HSN.isEmpty() ? S : Squared(FormulaNumber(r.HSN));
            } else if (kind == 2) {
                if (!r.HSN.isEmpty())
                    X = Squared(FormulaNumber(r.HSN));
            } else if (kind == 3 && !r.SO_2_3.Text.trimmed().isEmpty()) {
                X = QLatin1Char('(') + SquaredFormula(c, r.SO_2_3.Text) + QLatin1Char(')');
            }
            break;
        case 6: {
            // Variance of the mean of readings, computed by the spreadsheet over cells 1 to N; for
            // the first N name this gives DEVSQ(1:N1)/(N1*(N1-1)).
            S = QStringLiteral("SUM((X(i)-Xp)^2)/(N*(N-1))");
            const QString N = QStringLiteral("N") + QString::number(NName(c));
            X = QStringLiteral("DEVSQ(1:") + N + QStringLiteral(")/(") + N + QStringLiteral("*(") + N
                + QStringLiteral("-1))");
            break;
        }
        case 7: {
            S = QStringLiteral("(SDm^2/N)");
            const QString N = QStringLiteral("N") + QString::number(NName(c));
            // A typed SDm that is not a number leaves X empty, so the source falls back to its u
            // squared. An empty SDm gets a named SDm value instead.
            if (!r.SOP.Text.trimmed().isEmpty()) {
                if (IsNumberText(r.SOP.Text))
                    X = Squared(FormulaNumber(r.SOP.Text)) + QStringLiteral("/") + N;
            } else {
                X = QStringLiteral("(SDm") + QString::number(SdmName(c)) + QStringLiteral("^2/") + N + QLatin1Char(')');
            }
            break;
        }
        case 8:
            S = QStringLiteral("SD^2");
            // An empty SO_5 takes a named SD whatever the kind. Kinds outside 1 to 3 keep the
            // symbolic SD^2 as the term.
            if (r.SO_5.Text.trimmed().isEmpty())
                X = QStringLiteral("SD") + QString::number(SdName(c)) + QStringLiteral("^2");
            else if (kind == 1)
                X = IsNumberText(r.SO_5.Text) ? Squared(FormulaNumber(r.SO_5.Text)) : QString();
            else if (kind == 2)
                X = r.HSN.isEmpty() ? QString() : Squared(FormulaNumber(r.HSN));
            else if (kind == 3)
                X = QLatin1Char('(') + SquaredFormula(c, r.SO_5.Text) + QLatin1Char(')');
            else
                X = S;
            break;
        case 9: {
            S = QStringLiteral("SUM((X(i)-Xp)^2)/(N-1)");
            const QString N = QStringLiteral("N") + QString::number(NName(c));
            // Divides by N-1 rather than by N*(N-1) as method 6 does.
            X = QStringLiteral("DEVSQ(1:") + N + QStringLiteral(")/(") + N + QStringLiteral("-1)");
            break;
        }
        case 10: {
            S = QStringLiteral("((a") + K + QStringLiteral("^2*(1+Beta") + K + QStringLiteral("^2))/6");
            // Each of the two fields must be empty or a number; otherwise no term is built and the
            // caller falls back to u squared.
            const bool typedNumbers = (r.PD_2_6.Text.trimmed().isEmpty() || IsNumberText(r.PD_2_6.Text))
                && (r.TFa_2_6.Text.trimmed().isEmpty() || IsNumberText(r.TFa_2_6.Text));
            if (!typedNumbers)
                break;
            // An empty half-width becomes a named aN and sets no A, so only a typed half-width
            // produces an 'a' line in the description.
            QString half = FormulaNumber(r.PD_2_6.Text);
            if (r.PD_2_6.Text.trimmed().isEmpty())
                half = QStringLiteral("a") + QString::number(AName(c));
            else
                A = half;
            QString shape = FormulaNumber(r.TFa_2_6.Text);
            if (r.TFa_2_6.Text.trimmed().isEmpty())
                shape = QStringLiteral("Beta") + QString::number(BetaName(c));
            X = QStringLiteral("((") + Squared(half) + QStringLiteral("*(1+") + Squared(shape) + QStringLiteral("))/6");
            break;
        }
        case 13:
            // Called only to register an N name and its legend line; the term itself uses the bare
            // N.
            NName(c);
            S = X = QStringLiteral("SUM(X(i))/N");
            break;
        default:
            break;
        }
    }
};

// Restores SignificantDigits and the sensitivity switch on every way out.
struct ListingScope {
    // Member initializers run before the constructor body, so the saved values are the ones in
    // force before the listing changed them.
    quint8 digits = SignificantDigits;
    bool pass = SensitivityPassEnabled;
    ListingScope() { SignificantDigits = 8; }
    // Runs on every return and during stack unwinding. It also restores the sensitivity switch,
    // which SpreadsheetFormulas sets after this object exists.
    ~ListingScope()
    {
        SignificantDigits = digits;
        SensitivityPassEnabled = pass;
    }
};

void RemoveTrailingPlus(QString& text)
{
    // Removes at most one '+', the one that every collected term leaves behind.
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
}

QString Joined(const QString& a, const QString& b)
{
    // An empty side adds no '+': Joined of empty and 'x' is 'x', and Joined of 'a' and 'b' is
    // 'a+b'.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('+') + b;
}

void Tidy(QString& text)
{
    // Removes every space, then drops a leading unit factor, so '(1*X' becomes '(X'.
    text.remove(QLatin1Char(' '));
    text.replace(QStringLiteral("(1*"), QStringLiteral("("));
}

QString MissingValuesMessage(const QString& lines)
{
    // Three fixed message lines, a blank line, then the given entries, one per line.
    return GetString(1159) + QStringLiteral(" ") + LE + GetString(1160) + QStringLiteral(" ") + LE + LE
        + GetString(1161) + LE + LE + lines;
}

} // namespace

QString FormulaNumber(const QString& text)
{
    // Switches to the local decimal separator before formatting to SignificantDigits digits, which
    // is 8 while a listing runs.
    QString t = ToLocalDecimalSeparator(text.trimmed());
    t = StripTrailingZeros(FormatSignificantText(SignificantDigits, t));
    // A negative result is bracketed so that it stays one factor when squared or multiplied; a
    // result like -2 is written (-2) and squares as (-2)^2.
    if (t.startsWith(QLatin1Char('-')))
        t = QLatin1Char('(') + t + QLatin1Char(')');
    return t;
}

namespace {

// The degrees of freedom of a source as the listing writes them: the method's typed
// text, "(N<n>-1)" for the methods of readings, the evaluation's text otherwise.
QString SourceDegrees(const TCell& cell, int method, const TInfo_o_bunkach_typu_neistota& entry, Listing& names)
{
    const TVstupStandardnejNeistoty& rec = cell.FUncertaintyInput;
    // Methods with a typed degrees field return that text, which may be empty. An empty result
    // makes the caller divide by a named N instead.
    switch (method) {
    case 1:
        return rec.PSV_2_1.Text.trimmed();
    case 2:
        return rec.PSV_2_2.Text.trimmed();
    case 3:
        return rec.PSV_2_3.Text.trimmed();
    case 4:
        return rec.PSV_2_4.Text.trimmed();
    case 5:
        return rec.PSV_2_5.Text.trimmed();
    case 10:
        return rec.PSV_2_6.Text.trimmed();
    case 8:
        return rec.PSV_5.Text.trimmed();
    case 6:
    case 7:
    case 9:
    case 13:
        // Methods based on readings take their degrees from their named N, the same number used in
        // their variance term.
        return QStringLiteral("(N") + QString::number(names.NName(cell)) + QStringLiteral("-1)");
    default:
        // Cells that are not uncertainty sources arrive here as method 0 and take the source
        // list's own value.
        return (cell.FCellType == kUncertaintyCell ? GetDegreesOfFreedomText(rec) : entry.DegreesOfFreedom).trimmed();
    }
}

// The lines that describe source number K of one of the methods 0 to 10 and 13: the
// method, the source and its quantity, its u squared (Shown) with the names it uses, and
// the typed half-width A and standard deviation of the mean where the method has them.
QString SourceDescription(const TCell& cell, int method, const QString& K, const QString& shown, const QString& A)
{
    // Indexed by method 0 to 13. The zeros at 11 and 12 are never read, because the only caller
    // passes only methods up to 10 and 13.
    static const int methodTexts[] = { 1169, 1162, 1165, 1175, 1166, 1167, 1170, 1171, 1172, 1173, 1168, 0, 0, 1174 };
    const TVstupStandardnejNeistoty& rec = cell.FUncertaintyInput;
    QString lines = GetString(methodTexts[method]) + QStringLiteral(" ") + LE + GetString(1163) + QStringLiteral(" ")
        + cell.FCellName.Text + LE + GetString(1164) + QStringLiteral(" ")
        + (cell.FParent ? cell.FParent->FCellName.Text : QString()) + LE;
    QString line = QStringLiteral("u") + K + QStringLiteral("^2 = ");
    // Methods 0 and 3 show a fixed text instead of the term; the others show Shown, then what
    // their names stand for.
    switch (method) {
    case 0:
    case 3:
        line += GetString(157);
        break;
    case 1:
    case 2:
    case 5:
        line += shown + LE + QStringLiteral("a") + K + QStringLiteral(" - ") + GetString(270);
        break;
    case 4:
        line += shown + LE + QStringLiteral("a") + K + QStringLiteral(" - ") + GetString(1152) + QLatin1Char(' ')
            + CoverageLevelText(rec.HS) + QStringLiteral(" interval");
        break;
    case 6:
    case 9:
    case 13:
        line += shown + LE + QStringLiteral("N - ") + GetString(1176);
        break;
    case 7:
        line += shown + LE + QStringLiteral("N - ") + GetString(1176) + QStringLiteral("; SDm - ") + GetString(268);
        break;
    case 8:
        line += shown + QLatin1Char(' ') + GetString(357);
        break;
    case 10:
        line += shown + LE + QStringLiteral("a") + K + QStringLiteral(" - ") + GetString(270) + LE
            + QStringLiteral("Beta") + K + QStringLiteral(" - ") + GetString(949);
        break;
    default:
        break;
    }
    lines += line + LE;
    // The typed half-width is listed only for the methods that have one; A is empty when the
    // half-width was named.
    if (!A.isEmpty() && (method == 1 || method == 2 || method == 4 || method == 5 || method == 10))
        lines += QStringLiteral("a") + K + QStringLiteral(" = ") + A + LE;
    if (method == 7 && !rec.SOP.Text.trimmed().isEmpty())
        lines += QStringLiteral("SDm = ") + FormulaNumber(rec.SOP.Text) + LE;
    return lines;
}

// The correlation terms between the inputs of the root, at the matrix positions the
// evaluation uses, each ending in "+"; empty without correlations.
QString CorrelationTerms(TCell& root)
{
    quint8 size = 0;
    TCorrelationMatrix matrix {};
    // Fills matrix from the root's stored text; as read below, row and column i belong to
    // inputs[i].
    ParseCorrelationMatrix(root.FCorrelationMatrix.Text, size, matrix);
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(root);
    // For one input quantity, gives the square root of the sum of its active sources'
    // FSheetFormula values. SpreadsheetFormulas sets those values in its loop, so this must run
    // after that loop.
    auto sheetFormulas = [](const TCell& quantity) {
        QStringList terms;
        for (const auto& child : quantity.FChildren)
            if (child->FCellType == kUncertaintyCell && child->FActive && !child->FSheetFormula.isEmpty())
                terms << child->FSheetFormula;
        return QStringLiteral("SQRT(") + terms.join(QLatin1Char('+')) + QLatin1Char(')');
    };
    QString Y;
    // At most 100 inputs take part.
    const size_t count = std::min<size_t>(inputs.size(), 100);
    // Only pairs with j greater than i are visited, so each pair appears once; the uc formula
    // doubles the whole sum with 2*Kor.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) {
            const double coefficient = matrix[i][j];
            double ci = 0, cj = 0;
            // Pairs with a zero coefficient, or with a sensitivity that does not parse as a
            // number, are left out; ci and cj serve only this test.
            if (coefficient == 0 || !TryStrToFloatNeutral(inputs[i]->FNumSensitivity, ci)
                || !TryStrToFloatNeutral(inputs[j]->FNumSensitivity, cj))
                continue;
            QStringList factors;
            const QString fi = FormulaNumber(inputs[i]->FNumSensitivity);
            const QString fj = FormulaNumber(inputs[j]->FNumSensitivity);
            // Unit sensitivities are not written, so a pair of unit inputs gives just
            // SQRT(...)*SQRT(...)*r.
            if (fi != QLatin1String("1"))
                factors << fi;
            if (fj != QLatin1String("1"))
                factors << fj;
            factors << sheetFormulas(*inputs[i]) << sheetFormulas(*inputs[j]);
            // The coefficient with all its digits.
            QString r = ToLocalDecimalSeparator(QString::number(coefficient, 'g', 15));
            // A negative coefficient is bracketed so that it stays a single factor.
            if (r.startsWith(QLatin1Char('-')))
                r = QLatin1Char('(') + r + QLatin1Char(')');
            factors << r;
            Y += factors.join(QLatin1Char('*')) + QLatin1Char('+');
        }
    return Y;
}

// The factor U is taken with, as the record takes it: Student's t for eff at the
// record's coverage probability (TINV of the probability left out), or the coverage
// factor given in the record.
QString CoverageFactorFormula(const TCell& root)
{
    // FCoverage 0 gives TINV of 0.1 (90 %), 2 gives TINV of 0.01 (99 %), 3 uses the typed factor
    // as it stands, and every other value gives TINV of 0.05.
    switch (root.FCoverage) {
    case 0:
        return QStringLiteral("TINV(0") + OwnDecimalSeparator + QStringLiteral("1;eff)");
    case 2:
        return QStringLiteral("TINV(0") + OwnDecimalSeparator + QStringLiteral("01;eff)");
    case 3:
        return ToLocalDecimalSeparator(root.FCoverageFactor.Text.Text().trimmed());
    default:
        return QStringLiteral("TINV(0") + OwnDecimalSeparator + QStringLiteral("05;eff)");
    }
}

// The legend line of that factor.
QString CoverageFactorLegend(const TCell& root)
{
    switch (root.FCoverage) {
    case 0:
        return GetString(25807, { QStringLiteral("90 %") });
    case 2:
        return GetString(25807, { QStringLiteral("99 %") });
    case 3:
        return GetString(25808);
    default:
        return GetString(1158);
    }
}

// The explanation of the names, then the list of each kind of generated name.
QString LegendText(const Listing& names, bool correlated, const TCell& root)
{
    // The fixed names come first; the Kor line appears only when correlation terms were written.
    QString legend = GetString(1156) + LE + LE + QStringLiteral("uc\t") + GetString(87) + LE + QStringLiteral("U\t")
        + GetString(355);
    if (correlated)
        legend += LE + QStringLiteral("Kor\t") + GetString(1155);
    legend += LE + QStringLiteral("eff\t") + GetString(1157) + LE + QStringLiteral("t(eff)\t")
        + CoverageFactorLegend(root) + LE + LE;
    // A kind with no names adds nothing; a used kind is set off by a blank line before its
    // entries.
    for (const NameKind* kind : { &names.var, &names.n, &names.sd, &names.sdm, &names.a, &names.beta }) {
        if (kind->legend.isEmpty())
            continue;
        legend += LE;
        for (const QString& line : kind->legend)
            legend += line + LE;
    }
    return legend;
}

} // namespace

TSpreadsheetListing SpreadsheetFormulas(TCell& root)
{
    TSpreadsheetListing listing;
    // Without valid quantity values nothing is computed, and only the message is returned.
    if (!root.CheckQuantityValues()) {
        listing.ListingLegend = MissingValuesMessage(MissingValuesText);
        return listing;
    }

    // The listing's own settings change the results of the cells until it ends.
    TResultsSnapshot results(root);
    // Constructed after the snapshot, so it is destroyed first and restores the settings before
    // the snapshot ends.
    ListingScope scope;
    // The listing needs a current source list and current coefficients, so the pass runs
    // whatever the windows' switch says.
    SensitivityPassEnabled = true;
    // Runs before the source list is read; the loop takes each entry's Sensitivity from that list.
    root.ComputeSensitivityByDifference();

    Listing names;
    // The sums of the degrees term (ws), of the symbolic (P) and expanded (Q) terms of
    // sources under quantities and of those directly under the root (R, F).
    QString ws, P, Q, R, F, missing;
    // k counts only the sources that pass the filter below, so K numbers match the u and c numbers
    // in formulas and descriptions. A source dropped for missing values still uses up its number.
    int k = 0;
    for (const TInfo_o_bunkach_typu_neistota& entry : UncertaintySourceList()) {
        TCell* cell = entry.Cell;
        if (!cell || (cell->FCellType == kUncertaintyCell && !cell->FActive))
            continue;
        ++k;
        const QString K = QString::number(k);
        // Cells that are not uncertainty sources are listed as method 0 and get no variance term
        // of their own.
        const int method = cell->FCellType == kUncertaintyCell ? cell->FUncertaintyInput.TSN : 0;
        QString X, S, A;
        if (cell->FCellType == kUncertaintyCell)
            names.VarianceFormula(*cell, k, X, S, A);
        if (X.isEmpty()) {
            // No term of the method's own: the source counts with its u squared.
            if (entry.Uncertainty.trimmed().isEmpty()) {
                if (!missing.isEmpty())
                    missing += LE;
                missing += cell->FCellName.Text + QStringLiteral(" (")
                    + (cell->FParent ? cell->FParent->FCellName.Text : QString()) + QLatin1Char(')');
                continue;
            }
            // A u value of 1 stays 1; any other value is written squared, for example 3 becomes
            // 3^2.
            X = Squared(FormulaNumber(entry.Uncertainty));
        }
        // Stored for CorrelationTerms, which sums these per quantity.
        cell->FSheetFormula = X;

        const QString D = SourceDegrees(*cell, method, entry, names);
        QString C;
        // Sources directly under the root take sensitivity 1. The symbolic sum names them u0_K,
        // and the expanded sum uses X unscaled.
        if (cell->FParent == &root) {
            C = QStringLiteral("1");
            R += QStringLiteral("(u0_") + K + QStringLiteral("^2)+");
            F += X + QLatin1Char('+');
        } else {
            // Fifteen digits are passed in, and FormulaNumber then rounds them to the listing's 8
            // significant digits. A coefficient that prints as 1 is left out of the expanded term.
            C = FormulaNumber(QString::number(entry.Sensitivity, 'g', 15));
            P += QStringLiteral("(c") + K + QStringLiteral("^2 * u") + K + QStringLiteral("^2)+");
            Q += (C == QLatin1String("1") ? X : C + QStringLiteral("^2*") + X) + QLatin1Char('+');
        }

        // Infinite degrees add nothing to the effective-degrees sum. For example, C 2, X 3^2 and D
        // 5 add '2^4*(3^2)^2/5+'.
        if (D != InfiniteText) {
            const QString lead = C == QLatin1String("1") ? QString() : C + QStringLiteral("^4*");
            if (!D.isEmpty()) {
                const QString d = D.startsWith(QLatin1Char('-'))
                    ? QLatin1Char('(') + ToLocalDecimalSeparator(D) + QLatin1Char(')')
                    : ToLocalDecimalSeparator(D);
                ws += lead + QLatin1Char('(') + X + QStringLiteral(")^2/") + d + QLatin1Char('+');
            } else {
                // Without a degrees text the source uses a named N: method 8 divides by N, and
                // every other method divides by N-1.
                const QString N = QStringLiteral("N") + QString::number(names.NName(*cell));
                ws += lead + QLatin1Char('(') + X
                    + (method == 8 ? QStringLiteral(")^2/") + N : QStringLiteral(")^2/(") + N + QStringLiteral("-1)"))
                    + QLatin1Char('+');
            }
        }

        // Only uncertainty cells with a listed method get description lines; every source still
        // gets its c line below.
        if (cell->FCellType == kUncertaintyCell && (method <= 10 || method == 13))
            listing.SourceLines += SourceDescription(*cell, method, K, S.isEmpty() ? X : S, A);
        if (!C.isEmpty())
            listing.SourceLines += QStringLiteral("c") + K + QStringLiteral(" = ") + C + LE + LE;
    }

    // Any missing value throws away all collected lines, so a partial listing is never returned.
    if (!missing.isEmpty()) {
        listing.SourceLines.clear();
        listing.ListingLegend = MissingValuesMessage(missing);
        return listing;
    }

    // Built after the loop because it reads the FSheetFormula values set there.
    QString Y = CorrelationTerms(root);
    RemoveTrailingPlus(ws);
    for (QString* s : { &P, &Q, &R, &F, &Y })
        RemoveTrailingPlus(*s);
    // Terms of sources under quantities come first, followed by those directly under the root.
    P = Joined(P, R);
    Q = Joined(Q, F);
    const bool correlated = !Y.isEmpty();
    listing.UcSymbolic
        = QStringLiteral("uc\t=SQRT(") + P + (correlated ? QStringLiteral("+2*Kor)") : QStringLiteral(")"));
    listing.UcExpanded
        = QStringLiteral("uc\t=SQRT(") + Q + (correlated ? QStringLiteral("+2*Kor)") : QStringLiteral(")"));
    if (correlated) {
        listing.UcSymbolic += LE + QStringLiteral("Kor\t=") + Y;
        listing.UcExpanded += LE + QStringLiteral("Kor\t=") + Y;
    }
    listing.ListingLegend = LegendText(names, correlated, root);
    // With no finite degrees the formula is the constant 0. Otherwise the sum divides uc^4, and
    // ROUNDDOWN with 0 places truncates the result to a whole number.
    listing.EffFormula = ws.isEmpty() ? QStringLiteral("eff\t=0")
                                      : QStringLiteral("eff\t=ROUNDDOWN(uc^4/(") + ws + QStringLiteral(");0)");
    listing.TEffFormula = QStringLiteral("t(eff)\t=") + CoverageFactorFormula(root);
    // Only the expanded and degrees formulas are tidied; the symbolic form keeps its spaces.
    Tidy(listing.UcExpanded);
    Tidy(listing.EffFormula);
    return listing;
}

} // namespace orvek
