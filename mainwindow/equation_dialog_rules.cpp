/*
 * Checks and reshapes what the equation dialog works with, without touching its window. The
 * right-hand side is filtered, scanned for symbols and trial-parsed with every symbol set to 1.
 * The OK checks stop at the first failing field. Quantity rows travel between
 * EquationVariables-style lists and the grid, matched back to records first by CellId and then by
 * symbol. The correlation matrix is kept as a square of texts: it can be reset, reshaped to follow
 * new symbols, read from and written to its "#"/"@" text, edited symmetrically and validated.
 * Every failure comes back as a text number with its arguments.
 */
#include "mainwindow/equation_dialog_rules.h"

#include "core/number_text.h"
#include "engine/cell.h"
#include "engine/expression.h"
#include "engine/parser.h"

#include <algorithm>
#include <cmath>

namespace orvek {

namespace {

// These are the text numbers of refusals raised here, in addition to the codes the scanner maps
// to.
constexpr int kTextEquationNotExpression = 23700;
constexpr int kTextExponentNumber = 25120;
constexpr int kTextEquationTooDeep = 25122;
constexpr int kTextEquationTooComplex = 25123;

// The way to write a small number without an exponent, with the results' separator.
QString SmallNumberExample()
{
    // With "," as the separator this gives "0,000002". It is shown as the second argument of 25120
    // when the scanner stops at a number with an exponent.
    return QStringLiteral("0") + OwnDecimalSeparator + QStringLiteral("000002");
}

} // namespace

// ---------------------------------------------------------------------------------
// The right-hand side

QString FilterEquationText(const QString& Text)
{
    // For example, "a – b" followed by a line break becomes "a-b". Characters that are not blanks
    // pass unchanged.
    QString out;
    out.reserve(Text.size());
    for (QChar ch : Text) {
        if (ch == QChar(0x2013) || ch == QChar(0x2014))
            out += QLatin1Char('-');
        else if (!ch.isSpace())
            out += ch;
    }
    return out;
}

TEquationAnalysis AnalyseEquationText(const QString& Text)
{
    TEquationAnalysis result;
    QString text = FilterEquationText(Text).trimmed();
    // Only one leading "=" is dropped. Any further "=" is refused with 154.
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    result.Equation = text;
    if (text.contains(QLatin1Char('='))) {
        result.Message = 154;
        return result;
    }
    TInfo_o_bunkach_typu_velicina symbols;
    const int code = ScanEquation(text, symbols);
    // Codes 0 and 2 pass to the symbol stage. Codes 1 (151) and 10 (22401) return at once without
    // arguments. Every other code keeps its message and falls through to take the scanner's error
    // text as its argument.
    switch (code) {
    case 0:
    case 2:
        break;
    case 1:
        result.Message = 151;
        return result;
    case 4:
        result.Message = 153;
        break;
    case 5:
        result.Message = 666;
        break;
    case 7:
        result.Message = 743;
        break;
    case 8:
        result.Message = 744;
        break;
    case 9:
        result.Message = 745;
        break;
    case 10:
        result.Message = 22401;
        return result;
    default:
        result.Message = 744;
        break;
    }
    if (result.Message != 0) {
        result.Arguments = QStringList { EquationScanError.trimmed() };
        // Quotes are removed from the error text before the exponent test. For code 4 this
        // replaces the message with 25120, whose arguments are the error text and the example
        // written without an exponent.
        if (code == 4 && IsNumberWithExponent(EquationScanError.trimmed().remove(QLatin1Char('"')))) {
            result.Message = kTextExponentNumber;
            result.Arguments << SmallNumberExample();
        }
        return result;
    }
    // The symbol list is 1-based, running from 1 to Count.
    for (int i = 1; i <= symbols.Count; ++i)
        result.Symbols << symbols[i].Symbol;
    std::sort(result.Symbols.begin(), result.Symbols.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    // A text made only of numbers, such as "2+3", has no symbols and is refused with 572, quoting
    // the scanned text.
    if (result.Symbols.isEmpty()) {
        result.Message = 572;
        result.Arguments = QStringList { text };
        return result;
    }
    // What the scanner lets pass and the parser refuses (an operator without its operand,
    // "c^") is refused in a text of ours that quotes the equation as typed: the equation
    // is parsed with every quantity replaced by 1.
    QString probe = text;
    for (const QString& symbol : result.Symbols)
        SubstituteSymbolValue(probe, symbol, QStringLiteral("1"));
    // The parse refusals quote Text.simplified(): the equation as typed, with runs of blanks
    // collapsed, rather than the filtered text. The specific parser exceptions are caught before
    // std::exception so that each keeps its own message.
    try {
        QString value;
        EvaluateExpression(probe, value);
    } catch (const ETooManyNestings&) {
        result.Message = kTextEquationTooDeep;
        result.Arguments = QStringList { Text.simplified() };
    } catch (const EExpressionTooComplex&) {
        result.Message = kTextEquationTooComplex;
        result.Arguments = QStringList { Text.simplified() };
    } catch (const EMathParserError&) {
        result.Message = kTextEquationNotExpression;
        result.Arguments = QStringList { Text.simplified() };
    } catch (const std::exception&) {
        // An arithmetic error of the trial values says nothing about the equation.
    }
    return result;
}

// The lists are taken by value, so sorting them leaves the caller's lists as they were. The
// comparison is case-sensitive, unlike the case-insensitive order of Symbols.
bool SameSymbols(QStringList a, QStringList b)
{
    a.sort();
    b.sort();
    return a == b;
}

// ---------------------------------------------------------------------------------
// The checks of OK

TEquationRefusal CheckEquationDialog(const TEquationOkInput& In)
{
    // The "\r" argument fills the line-break places in texts 147 and 148.
    const QString lineBreak(QLatin1Char('\r'));
    auto refuse = [](int message, TEquationField field, QStringList args = {}) {
        return TEquationRefusal { message, std::move(args), field };
    };
    if (In.QuantityNameWritable && In.QuantityName.trimmed().isEmpty())
        return refuse(143, TEquationField::QuantityName);
    // An equation cell needs a right-hand side, however its symbol is set.
    if (In.EquationWritable && In.Equation.trimmed().isEmpty())
        return refuse(149, TEquationField::Equation);
    if (In.SymbolWritable) {
        const QString symbol = In.Symbol;
        if (symbol.trimmed().isEmpty())
            return refuse(144, TEquationField::Symbol);
        // The symbol is not all blanks at this point, so it has a first character. A leading
        // blank, as in " x", fails the letter test with 145.
        const QChar first = symbol.at(0);
        if (!((first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
                || (first >= QLatin1Char('a') && first <= QLatin1Char('z'))))
            return refuse(145, TEquationField::Symbol, { symbol });
        if (ContainsBlank(symbol))
            return refuse(146, TEquationField::Symbol, { symbol });
        if (HasNonIdentifierChar(symbol))
            return refuse(147, TEquationField::Symbol, { lineBreak });
    } else if (In.EquationWritable) {
        // A leading "=" is not part of the right-hand side.
        QString equation = In.Equation;
        if (equation.startsWith(QLatin1Char('=')))
            equation.remove(0, 1);
        QString atLoadNoBlanks;
        RemoveBlanks(In.EquationAtLoad, atLoadNoBlanks);
        // The equation counts as changed only when it differs from the loaded text with its blanks
        // removed. An untouched equation skips checks 148 to 150.
        if (equation != atLoadNoBlanks) {
            if (HasInvalidEquationChar(equation))
                return refuse(148, TEquationField::Equation, { lineBreak, lineBreak, lineBreak });
            if (equation.isEmpty())
                return refuse(149, TEquationField::Equation);
            // A changed equation must have been analysed (150), unless it equals the loaded text
            // trimmed.
            if (equation != In.EquationAtLoad.trimmed() && !In.Analysed)
                return refuse(150, TEquationField::Equation);
        }
    }
    if (In.CoverageWritable) {
        double k = 0;
        // !(k > 0) refuses 0 and negatives, and also a NaN. For example, "0" and "-2" both give
        // 179 quoting the typed text.
        if (!TryStrToFloatNeutral(In.CoverageFactor, k) || !(k > 0))
            return refuse(179, TEquationField::Coverage, { In.CoverageFactor });
    }
    return {};
}

// ---------------------------------------------------------------------------------
// Quantity rows

QList<TQuantityGridRow> QuantityRowsFrom(const TInfo_o_bunkach_typu_velicina& List)
{
    QList<TQuantityGridRow> rows;
    for (int i = 1; i <= List.Count; ++i) {
        const TInfo_o_bunke_typu_velicina& v = List[i];
        rows.append({ v.Symbol, v.UnitText, v.QuantityName, v.ValueType, v.ChildIndex, v.CellId });
    }
    return rows;
}

QList<TQuantityGridRow> FillQuantityGrid(TCell& Cell)
{
    // FillEquationVariableList writes into the shared EquationVariables list, and the rows are
    // copied from it immediately.
    Cell.FillEquationVariableList();
    return QuantityRowsFrom(EquationVariables);
}

namespace {

void WriteRow(const TQuantityGridRow& row, TInfo_o_bunke_typu_velicina& v)
{
    v.Symbol = row.Symbol;
    v.UnitText = row.Unit;
    v.QuantityName = row.QuantityName;
    v.ValueType = row.ValueType;
}

} // namespace

void ReadQuantityGrid(const QList<TQuantityGridRow>& Rows, TInfo_o_bunkach_typu_velicina& List)
{
    const int records = List.Count;
    // The taken flags are indexed 1 to Count, so 0 can stand for "no record" in recordOfRow.
    std::vector<bool> taken(size_t(records) + 1, false);
    std::vector<int> recordOfRow(size_t(Rows.size()), 0);
    auto find = [&](auto matches) {
        for (int i = 1; i <= records; ++i)
            if (!taken[size_t(i)] && matches(List[i])) {
                taken[size_t(i)] = true;
                return i;
            }
        return 0;
    };
    // Matching runs in two passes. Every CellId match is made before any symbol match, so a symbol
    // match never takes a record another row owns by id. For example, with records 1 = x (id 5)
    // and 2 = y (id 0) and rows [y id 0, x id 5], pass one gives x record 1 and pass two gives y
    // record 2.
    for (qsizetype r = 0; r < Rows.size(); ++r)
        if (Rows[r].CellId > 0)
            recordOfRow[size_t(r)]
                = find([&](const TInfo_o_bunke_typu_velicina& v) { return v.CellId == Rows[r].CellId; });
    for (qsizetype r = 0; r < Rows.size(); ++r)
        if (recordOfRow[size_t(r)] == 0)
            recordOfRow[size_t(r)]
                = find([&](const TInfo_o_bunke_typu_velicina& v) { return v.Symbol == Rows[r].Symbol; });
    for (qsizetype r = 0; r < Rows.size(); ++r) {
        int i = recordOfRow[size_t(r)];
        if (i == 0) {
            // When the list is at Capacity, a row without a record is dropped.
            if (List.Count >= TInfo_o_bunkach_typu_velicina::Capacity)
                continue;
            i = ++List.Count;
            // The new record starts from defaults. Only the row's symbol, unit, name and value
            // type are written into it, so its CellId stays 0.
            List[i] = TInfo_o_bunke_typu_velicina();
        }
        WriteRow(Rows[r], List[i]);
    }
}

void ReadQuantityGridAsNew(const QList<TQuantityGridRow>& Rows, TInfo_o_bunkach_typu_velicina& List)
{
    List = TInfo_o_bunkach_typu_velicina();
    for (const TQuantityGridRow& row : Rows) {
        if (List.Count >= TInfo_o_bunkach_typu_velicina::Capacity)
            break;
        TInfo_o_bunke_typu_velicina& v = List[++List.Count];
        // ChildIndex is copied from the row here, while CellId stays at its default.
        v.ChildIndex = row.ChildIndex;
        WriteRow(row, v);
    }
}

// ---------------------------------------------------------------------------------
// Correlation matrix

TMatrixTexts InitialCorrelationMatrix(int Size)
{
    // For example, Size 2 gives [["1.0","0.0"],["0.0","1.0"]]. A Size of 0 or below gives an empty
    // matrix.
    TMatrixTexts matrix;
    for (int r = 0; r < Size; ++r) {
        QStringList row;
        for (int c = 0; c < Size; ++c)
            row << (r == c ? QStringLiteral("1.0") : QStringLiteral("0.0"));
        matrix << row;
    }
    return matrix;
}

void FollowSymbols(const QStringList& Symbols, QList<TQuantityGridRow>& Rows, TMatrixTexts& Matrix)
{
    QList<int> before; // per new row, its old row or -1
    QList<TQuantityGridRow> rows;
    for (const QString& symbol : Symbols) {
        int old = -1;
        // Only the first old row with the symbol is used, matched case-sensitively.
        for (int r = 0; r < Rows.size() && old < 0; ++r)
            if (Rows[r].Symbol == symbol)
                old = r;
        before << old;
        if (old >= 0) {
            TQuantityGridRow row = Rows[old];
            // The kept row's ChildIndex and CellId are reset, so it is treated like a row the
            // analysis created.
            row.ChildIndex = 0;
            row.CellId = 0;
            rows << row;
        } else {
            rows << TQuantityGridRow { symbol, QString(), symbol, 0, 0, 0 };
        }
    }
    TMatrixTexts matrix = InitialCorrelationMatrix(int(rows.size()));
    // For example, with old rows [a, b] and Symbols [b, a], before is [1, 0] and matrix[0][1]
    // takes Matrix[1][0]. The bounds tests leave the initial "0.0" wherever the old Matrix is
    // smaller than the old rows.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.size(); ++c)
            if (r != c && before[r] >= 0 && before[c] >= 0 && before[r] < Matrix.size()
                && before[c] < Matrix[before[r]].size())
                matrix[r][c] = Matrix[before[r]][before[c]];
    Rows = rows;
    Matrix = matrix;
}

void LoadCorrelationMatrixText(const QString& Text, TMatrixTexts& Matrix)
{
    const int n = int(Matrix.size());
    Matrix = InitialCorrelationMatrix(n);
    int row = 0, column = 0;
    QString collected;
    auto store = [&] {
        if (row < n && column < n && row != column && !collected.isEmpty())
            Matrix[row][column] = collected;
        collected.clear();
    };
    // A cell is stored only when its "#" or "@" is reached, so any text after the last separator
    // is not stored.
    for (QChar ch : Text) {
        if (ch == QLatin1Char('#')) {
            store();
            ++column;
        } else if (ch == QLatin1Char('@')) {
            store();
            ++row;
            column = 0;
        } else {
            collected += ch;
        }
    }
}

QString SerializeCorrelationMatrix(const TMatrixTexts& Matrix)
{
    QString text;
    for (const QStringList& row : Matrix)
        for (qsizetype c = 0; c < row.size(); ++c)
            text += row[c] + QLatin1Char(c + 1 < row.size() ? '#' : '@');
    return text;
}

bool SetCorrelationCoefficient(TMatrixTexts& Matrix, int Row, int Column, const QString& Text)
{
    // Row and Column are both checked against the row count, the matrix being square.
    if (Row == Column || Row < 0 || Column < 0 || Row >= Matrix.size() || Column >= Matrix.size())
        return false;
    Matrix[Row][Column] = Text;
    Matrix[Column][Row] = Text;
    return true;
}

int ValidateCorrelationMatrix(const TMatrixTexts& Matrix, int& Row, int& Column)
{
    // The diagonal is checked too. When 0 is returned, Row and Column are left unchanged.
    for (int r = 0; r < Matrix.size(); ++r)
        for (int c = 0; c < Matrix[r].size(); ++c) {
            double x = 0;
            int message = 0;
            if (!TryStrToFloatNeutral(Matrix[r][c], x))
                message = 654;
            else if (x < -1 || x > 1)
                message = 746;
            if (message) {
                Row = r + 1;
                Column = c + 1;
                return message;
            }
        }
    return 0;
}

QString RenameSymbolInEquation(const QString& Equation, const QString& Old, const QString& New)
{
    QString text = Equation;
    // When Old equals New the text is returned as a copy, unchanged.
    if (Old != New)
        ReplaceSymbolCopy(text, Old, New);
    return text;
}

} // namespace orvek
