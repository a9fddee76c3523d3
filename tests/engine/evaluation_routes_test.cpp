// The evaluation on numbers against the evaluation on formula texts: every result
// field of every cell, the working lists and the messages shown must be the same,
// byte for byte, on generated models and on the stored example models.

#include "core/common_vars.h"
#include "core/decimal_digits.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "engine/formula_arithmetic.h"
#include "engine/model_file.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

namespace orvek {
namespace {

// Whether two extended numbers are the same bits (the ten that carry the value).
bool SameValueBits(long double a, long double b)
{
    return std::memcmp(&a, &b, std::numeric_limits<long double>::digits == 64 ? 10 : sizeof a) == 0;
}

// Answers every box with Cancel and keeps its text.
class RecordingDialogs : public DialogHandler {
public:
    RecordingDialogs()
        : previous_(SetDialogHandler(this))
    {
    }
    ~RecordingDialogs() override { SetDialogHandler(previous_); }
    int MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        Shown << text;
        return mrCancel;
    }
    bool OpenFileDialog(FileDialogRequest&) override { return false; }
    bool SaveFileDialog(FileDialogRequest&) override { return false; }
    bool ColorDialog(std::uint32_t&) override { return false; }
    bool FontDialog(QString&, int&) override { return false; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    QStringList Shown;

private:
    DialogHandler* previous_;
};

// A hint of the fields the program's hints show, made when a calculation goes through
// the cell, so that a cell left out of a calculation that should have gone through
// it shows an old hint.
class FieldHints : public CellHintService {
public:
    QString HintText(const TCell& cell) override
    {
        return cell.FSymbol.Text + '=' + cell.FValue.Text + '~' + cell.FCombinedUncertainty + '!' + cell.FErrorText;
    }
};

// Every field the evaluation writes, one line per cell, and the stored diagram text.
void DumpResults(TCell& cell, QStringList& out)
{
    out << QStringList { cell.FCellName.Text, cell.FValue.Text, cell.FCombinedUncertainty, cell.FRelativeUncertainty,
        cell.FExpandedUncertainty, cell.FRelativeExpandedUncertainty, cell.FDegreesOfFreedom, cell.FCoverageFactor.Text,
        cell.FSensitivity, cell.FNumSensitivity, cell.FNumContribution, cell.FErrorText, cell.FUncertaintyInput.HSN,
        QString::number(cell.FLargestContribution), QString::number(cell.FBox.Color), cell.FBox.Hint }
               .join(QLatin1Char('|'));
    for (const auto& child : cell.FChildren)
        DumpResults(*child, out);
}

struct RouteResult {
    QStringList fields;
    QString diagram;
    QStringList sources;
    QStringList messages;
    QString parserError;
};

RouteResult EvaluateRoute(TCell& root, bool numeric)
{
    RecordingDialogs dialogs;
    NumericEvaluation = numeric;
    ForgetRememberedResults();
    CalculationAborted = 0;
    CurrentTargetCell = nullptr;
    root.Calculate();
    CalculationAborted = 0;
    // The text route calculates the tree again at the end of the pass; the numbers
    // reuse the calculation just made, which must come to the same texts.
    root.ComputeSensitivityByDifference(
        TSensitivityRoute::Path, numeric ? TPassStart::JustCalculated : TPassStart::Uncalculated);
    NumericEvaluation = true;
    RouteResult r;
    DumpResults(root, r.fields);
    // The stored text without the cell numbers, which count every cell ever made.
    r.diagram = root.SaveToText();
    static const QRegularExpression cellNumbers(QStringLiteral("(BeginCell|EndCell)=\\d+;"));
    r.diagram.replace(cellNumbers, QStringLiteral("\\1;"));
    for (const TInfo_o_bunkach_typu_neistota& s : UncertaintySourceList())
        r.sources << QStringLiteral("%1|%2|%3|%4")
                         .arg(s.CellName)
                         .arg(s.UncertaintyValue, 0, 'g', 17)
                         .arg(s.Sensitivity, 0, 'g', 17)
                         .arg(s.Contribution, 0, 'g', 17);
    r.messages = dialogs.Shown;
    r.parserError = ParserErrorText;
    return r;
}

void ExpectSameResults(const std::function<std::unique_ptr<TCell>()>& build, const std::string& name)
{
    auto onNumbers = build();
    auto onTexts = build();
    const RouteResult numbers = EvaluateRoute(*onNumbers, true);
    const RouteResult texts = EvaluateRoute(*onTexts, false);
    ASSERT_EQ(numbers.fields.size(), texts.fields.size()) << name;
    for (qsizetype i = 0; i < texts.fields.size(); ++i)
        EXPECT_EQ(numbers.fields[i].toStdString(), texts.fields[i].toStdString()) << name << " cell " << i;
    EXPECT_EQ(numbers.diagram.toStdString(), texts.diagram.toStdString()) << name;
    EXPECT_EQ(numbers.sources, texts.sources) << name;
    EXPECT_EQ(numbers.messages, texts.messages) << name;
    EXPECT_EQ(numbers.parserError, texts.parserError) << name;
}

// Random models: nested equations over quantities of the three value types with
// active, inactive and inner sources, negative, zero, tiny and huge values, typed
// with either separator, correlations, and equations that fail for some inputs.
class ModelGenerator {
public:
    explicit ModelGenerator(unsigned seed)
        : random_(seed)
    {
    }

    std::unique_ptr<TCell> Build()
    {
        auto root = std::make_unique<TCell>(nullptr, EquationInfo("y"), 0, 0, nullptr);
        FillEquation(*root, 0);
        return root;
    }

    int Pick(int n) { return int(random_() % unsigned(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    QString Value()
    {
        if (Chance(8))
            return Chance(50) ? "0" : "0,0";
        QString digits = QString::number(1 + Pick(9));
        for (int i = Pick(12); i > 0; --i)
            digits += QChar('0' + Pick(10));
        const int exponent = Pick(100) < 80 ? Pick(9) - 4 : Pick(40) - 20;
        QString text;
        if (Chance(15))
            text = digits.left(1) + (digits.size() > 1 ? "." + digits.mid(1) : "") + "E" + QString::number(exponent);
        else {
            long double v = 0;
            TryStrToExtendedNeutral(digits + "E" + QString::number(exponent - int(digits.size()) + 1), v);
            text = FloatToGeneralText(v);
            if (Chance(15))
                text.replace('.', ',');
        }
        return Chance(30) ? "-" + text : text;
    }

    QString Uncertainty()
    {
        if (Chance(3))
            return "0";
        QString v = Value();
        v.remove('-');
        return v == "0" || v == "0,0" ? "0.01" : v;
    }

    QString DegreesOfFreedom()
    {
        if (Chance(40))
            return "Nekonecno";
        if (Chance(3))
            return "0";
        return QString::number(1 + Pick(60));
    }

private:
    TPrenosInfoDoNovejBunky EquationInfo(const QString& symbol)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = info.Symbol = symbol;
        info.Coverage = quint8(Pick(3));
        return info;
    }

    void AddSource(TCell& parent, int depth = 0)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kUncertaintyCell;
        info.CellName = QStringLiteral("s%1").arg(counter_++);
        info.Active = Chance(88) ? 1 : 0;
        info.UncertaintyInput.TSN = 3;
        info.UncertaintyInput.SO_2_3.Text = Uncertainty();
        info.UncertaintyInput.PSV_2_3.Text = DegreesOfFreedom();
        info.UncertaintyInput.HSN = info.UncertaintyInput.SO_2_3.Text;
        if (depth == 0 && Chance(parent.FCellType == kEquationCell ? 40 : 10)) {
            // A percentage of the value of the quantity or equation above it.
            info.UncertaintyInput.SO_2_3.Text = QString::number(1 + Pick(9)) + '%';
            info.UncertaintyInput.USType = 2;
            info.UncertaintyInput.HSN.clear();
        }
        TCell* source = parent.AddChild(info);
        if (depth == 0 && Chance(10))
            for (int i = 0; i < 2; ++i)
                AddSource(*source, 1);
    }

    QString AddQuantity(TCell& parent)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kQuantityCell;
        info.CellName = info.Symbol = info.QuantityName = QStringLiteral("q%1").arg(counter_++);
        info.Value = Value();
        const int kind = Pick(100);
        info.ValueType = kind < 80 ? 0 : kind < 90 ? 1 : 2;
        if (info.ValueType == 2) {
            info.CombinedUncertainty = Uncertainty();
            info.DegreesOfFreedom = DegreesOfFreedom();
        }
        TCell* q = parent.AddChild(info);
        if (info.ValueType == 0)
            for (int i = 1 + Pick(3); i > 0; --i)
                AddSource(*q);
        return info.Symbol;
    }

    void FillEquation(TCell& equation, int depth)
    {
        static const char* const shapes[] = { "%1", "%1^2", "SQRT(ABS(%1))", "EXP(%1/1000)", "1/%1", "%1*%2",
            "LN(ABS(%1)+1)", "%1^3", "COS(%1)", "(%1-%2)/(%2+2)", "%1/%2", "POWER(ABS(%1);0.5)" };
        QStringList symbols;
        const int inputs = 1 + Pick(5);
        for (int i = 0; i < inputs; ++i) {
            if (depth < 2 && Chance(25)) {
                const QString symbol = QStringLiteral("e%1").arg(counter_++);
                TCell* sub = equation.AddChild(EquationInfo(symbol));
                FillEquation(*sub, depth + 1);
                symbols << symbol;
            } else {
                symbols << AddQuantity(equation);
            }
        }
        QString rhs;
        for (int i = 0; i < inputs; ++i) {
            const QString term = QString(shapes[Pick(int(std::size(shapes)))])
                                     .replace("%1", symbols[i])
                                     .replace("%2", symbols[(i + 1) % inputs]);
            rhs += i == 0 ? term : QString(Chance(70) ? "+" : Chance(50) ? "-" : "*") + term;
        }
        equation.SetEquation(equation.FSymbol.Text + " = " + rhs);
        if (Chance(20)) {
            QString matrix;
            for (int r = 0; r < inputs; ++r) {
                for (int c = 0; c < inputs; ++c) {
                    const QString v = r == c ? "1" : QString::number(Pick(21) / 10.0 - 1.0);
                    matrix += v + "#";
                }
                matrix += "@";
            }
            equation.SetCorrelationMatrix(matrix);
        }
        if (Chance(15))
            AddSource(equation);
    }

    std::mt19937 random_;
    int counter_ = 0;
};

class EvaluationRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        CalculationAborted = 0;
        CurrentTargetCell = nullptr;
        DerivativeMode = 0;
        ZeroToCalculations = false;
        SensitivityPassEnabled = true;
        SignificantDigits = 2;
        QuelvarMode = false;
        // The string table gives the messages their texts.
        AppDir = test::TestProgramFolder();
        LanguageID = 0;
        SetCellHintService(&hints_);
    }
    void TearDown() override
    {
        DerivativeMode = 0;
        ZeroToCalculations = false;
        OwnDecimalSeparator = QChar('.');
        ForeignDecimalSeparator = QChar(',');
        NumericEvaluation = true;
        LanguageID = EditionFlag;
        SetCellHintService(nullptr);
    }

    FieldHints hints_;
};

TEST_F(EvaluationRoutes, GeneratedModelsGiveTheSameTexts)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        DerivativeMode = quint8(seed % 2);
        ZeroToCalculations = (seed / 2) % 2 == 1;
        SignificantDigits = 2 + int(seed % 3);
        const bool comma = seed % 7 == 0;
        OwnDecimalSeparator = QChar(comma ? ',' : '.');
        ForeignDecimalSeparator = QChar(comma ? '.' : ',');
        ExpectSameResults([seed] { return ModelGenerator(seed).Build(); }, "seed " + std::to_string(seed));
        if (HasFailure())
            return;
    }
}

TEST_F(EvaluationRoutes, StoredModelsGiveTheSameTexts)
{
    const QDir folder(QStringLiteral(ORVEK_TEST_DATA_DIR "/models"));
    const QStringList names = folder.entryList({ "*.txt" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        for (quint8 mode : { 0, 1 }) {
            DerivativeMode = mode;
            ExpectSameResults(
                [&] {
                    auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
                    QString error;
                    EXPECT_TRUE(LoadModelFile(*root, folder.filePath(name), &error)) << error.toStdString();
                    return root;
                },
                name.toStdString() + " mode " + std::to_string(mode));
        }
    }
}

// The cells of a tree in tree order that Wanted accepts.
std::vector<TCell*> CellsWhere(TCell& root, const std::function<bool(const TCell&)>& wanted)
{
    std::vector<TCell*> cells;
    std::function<void(TCell&)> walk = [&](TCell& cell) {
        if (wanted(cell))
            cells.push_back(&cell);
        for (const auto& child : cell.FChildren)
            walk(*child);
    };
    walk(root);
    return cells;
}

// Adds a quantity Symbol = Value to Parent with one normal-distribution source of
// uncertainty U and degrees of freedom Dof.
TCell* AddQuantityWithSource(
    TCell& parent, const QString& symbol, const QString& value, const QString& u, const QString& dof)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kQuantityCell;
    info.CellName = info.Symbol = info.QuantityName = symbol;
    info.Value = value;
    TCell* q = parent.AddChild(info);
    TPrenosInfoDoNovejBunky source;
    source.CellType = kUncertaintyCell;
    source.Active = 1;
    source.UncertaintyInput.TSN = 3;
    source.UncertaintyInput.SO_2_3.Text = source.UncertaintyInput.HSN = u;
    source.UncertaintyInput.PSV_2_3.Text = dof;
    q->AddChild(source);
    return q;
}

// The N-th cell (modulo their count) that Wanted accepts; null when there is none.
TCell* NthCell(TCell& root, size_t n, const std::function<bool(const TCell&)>& wanted)
{
    const std::vector<TCell*> cells = CellsWhere(root, wanted);
    return cells.empty() ? nullptr : cells[n % cells.size()];
}

bool IsQuantity(const TCell& c)
{
    return c.FCellType == kQuantityCell;
}
bool IsLeafSource(const TCell& c)
{
    return c.FCellType == kUncertaintyCell && c.FChildren.empty();
}
bool IsEquation(const TCell& c)
{
    return c.FCellType == kEquationCell;
}

// One change a user can make between two calculations, applied alike to two copies
// of a model (the N-th cell of its kind); False when the model has no such cell.
struct ModelEdit {
    const char* name;
    std::function<bool(TCell& root, size_t n)> apply;
    std::function<void()> undoSetting = [] {};
};

const std::vector<ModelEdit>& ModelEdits()
{
    static const std::vector<ModelEdit> edits {
        { "nothing", [](TCell&, size_t) { return true; } },
        { "quantity value",
            [](TCell& root, size_t n) {
                TCell* q = NthCell(root, n, IsQuantity);
                return q && (q->SetValue("2.75"), true);
            } },
        { "quantity value cleared",
            [](TCell& root, size_t n) {
                TCell* q = NthCell(root, n, IsQuantity);
                return q && (q->SetValue(QString()), true);
            } },
        { "quantity value type",
            [](TCell& root, size_t n) {
                TCell* q = NthCell(root, n, IsQuantity);
                if (!q)
                    return false;
                // A value-only quantity has no uncertainty of its own.
                q->SetValueType(q->FValueType == 1 ? 0 : 1);
                q->SetCombinedUncertainty(QString());
                return true;
            } },
        { "source uncertainty",
            [](TCell& root, size_t n) {
                TCell* s = NthCell(root, n, IsLeafSource);
                if (!s)
                    return false;
                // As the source dialog stores it.
                s->EditUncertaintyInput([](TVstupStandardnejNeistoty& in) { in.SO_2_3.Text = in.HSN = "0.0375"; });
                s->SetCombinedUncertainty("0.0375");
                return true;
            } },
        { "source degrees of freedom",
            [](TCell& root, size_t n) {
                TCell* s = NthCell(root, n, IsLeafSource);
                return s
                    && (s->EditUncertaintyInput([](TVstupStandardnejNeistoty& in) { in.PSV_2_3.Text = "7"; }), true);
            } },
        { "source switched",
            [](TCell& root, size_t n) {
                TCell* s = NthCell(root, n, IsLeafSource);
                return s && (s->SetActive(!s->FActive), true);
            } },
        { "equation",
            [](TCell& root, size_t n) {
                TCell* e = NthCell(root, n, IsEquation);
                if (!e)
                    return false;
                e->SetEquation(e->FEquation + "*1.5");
                return true;
            } },
        { "equation coverage",
            [](TCell& root, size_t n) {
                TCell* e = NthCell(root, n, IsEquation);
                if (!e)
                    return false;
                e->SetCoverage(3);
                e->SetCoverageFactor("2.5");
                return true;
            } },
        { "correlation",
            [](TCell& root, size_t n) {
                TCell* e = NthCell(root, n, IsEquation);
                if (!e)
                    return false;
                const int inputs = int(CorrelationMatrixChildren(*e).size());
                QString matrix;
                for (int r = 0; r < inputs; ++r) {
                    for (int c = 0; c < inputs; ++c)
                        matrix += (r == c ? "1" : "0.5") + QStringLiteral("#");
                    matrix += "@";
                }
                e->SetCorrelationMatrix(matrix);
                return true;
            } },
        { "quantity added",
            [](TCell& root, size_t n) {
                TCell* e = NthCell(root, n, IsEquation);
                if (!e)
                    return false;
                AddQuantityWithSource(*e, "added", "3.5", "0.25", "12");
                e->SetEquation(e->FEquation + "+added^2");
                return true;
            } },
        { "source removed",
            [](TCell& root, size_t n) {
                TCell* s = NthCell(root, n, IsLeafSource);
                return s && (s->FParent->RemoveChild(s), true);
            } },
        { "derivative mode", [](TCell&, size_t) { return (DerivativeMode = 1 - DerivativeMode, true); },
            [] { DerivativeMode = 1 - DerivativeMode; } },
        { "significant digits", [](TCell&, size_t) { return (SignificantDigits = 4, true); },
            [] { SignificantDigits = 2; } },
        { "separator",
            [](TCell&, size_t) {
                OwnDecimalSeparator = QChar(',');
                ForeignDecimalSeparator = QChar('.');
                return true;
            },
            [] {
                OwnDecimalSeparator = QChar('.');
                ForeignDecimalSeparator = QChar(',');
            } },
    };
    return edits;
}

// After an edit, a calculation that keeps what did not change must leave every field,
// the stored text, the lists and the messages as a calculation of everything does,
// on numbers and on formula texts. Both start from the same history: a model that
// loses a value keeps the coverage factor and coefficients of its last complete
// calculation, which a fresh copy never had.
void ExpectEditsKeepTheTexts(const std::function<std::unique_ptr<TCell>()>& build, const std::string& name)
{
    auto calculatedEdited = [&](const ModelEdit& edit, size_t n, bool keep, bool numeric) {
        auto root = build();
        EvaluateRoute(*root, true);
        RouteResult r;
        if (!edit.apply(*root, n))
            return std::pair(false, r);
        if (!keep)
            ForgetCalculations();
        r = EvaluateRoute(*root, numeric);
        edit.undoSetting();
        return std::pair(true, r);
    };
    for (const ModelEdit& edit : ModelEdits()) {
        for (size_t n : { size_t(0), size_t(3), size_t(7) }) {
            const std::string what = name + ", " + edit.name + " " + std::to_string(n);
            const auto [edited, incremental] = calculatedEdited(edit, n, true, true);
            if (!edited)
                continue;
            const RouteResult numbers = calculatedEdited(edit, n, false, true).second;
            const RouteResult texts = calculatedEdited(edit, n, false, false).second;
            for (const RouteResult* full : { &numbers, &texts }) {
                ASSERT_EQ(incremental.fields.size(), full->fields.size()) << what;
                for (qsizetype i = 0; i < full->fields.size(); ++i)
                    ASSERT_EQ(incremental.fields[i].toStdString(), full->fields[i].toStdString())
                        << what << " cell " << i;
                ASSERT_EQ(incremental.diagram.toStdString(), full->diagram.toStdString()) << what;
                ASSERT_EQ(incremental.sources, full->sources) << what;
                ASSERT_EQ(incremental.messages, full->messages) << what;
                ASSERT_EQ(incremental.parserError, full->parserError) << what;
            }
        }
    }
}

// The generated models, in groups that are tests of their own so that none runs long
// (the sanitizer build runs every test several times slower). Under the sanitizer a
// fifth of the models goes through the same paths; the normal build takes them all.
class EditedModels : public EvaluationRoutes, public ::testing::WithParamInterface<unsigned> {
protected:
    static constexpr unsigned kGroups = 4;
#ifdef __SANITIZE_ADDRESS__
    static constexpr unsigned kSeeds = 12;
#else
    static constexpr unsigned kSeeds = 60;
#endif
};

TEST_P(EditedModels, KeepTheTextsOfAFreshCalculation)
{
    for (unsigned seed = 1 + GetParam(); seed <= kSeeds; seed += kGroups) {
        DerivativeMode = quint8(seed % 2);
        ExpectEditsKeepTheTexts([seed] { return ModelGenerator(seed).Build(); }, "seed " + std::to_string(seed));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(SeedGroups, EditedModels, ::testing::Range(0u, 4u));

TEST_F(EvaluationRoutes, EditsOfTheStoredModelsKeepTheTextsOfAFreshCalculation)
{
    const QDir folder(QStringLiteral(ORVEK_TEST_DATA_DIR "/models"));
    const QStringList names = folder.entryList({ "*.txt" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        ExpectEditsKeepTheTexts(
            [&] {
                auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
                QString error;
                EXPECT_TRUE(LoadModelFile(*root, folder.filePath(name), &error)) << error.toStdString();
                return root;
            },
            name.toStdString());
        if (HasFailure())
            return;
    }
}

// Every cell of a tree counted as changed, in its content and its structure, so that
// the next calculation and sensitivity pass take all of it anew, as fresh ones do.
void MarkEveryCellChanged(TCell& cell)
{
    cell.MarkStructureChanged();
    for (const auto& child : cell.FChildren)
        MarkEveryCellChanged(*child);
}

// A tree read from a diagram text into a new root, as undo and redo rebuild it.
std::unique_ptr<TCell> TreeFromText(const QString& text)
{
    auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    EXPECT_TRUE(root->LoadFromDevice(buffer, &error)) << error.toStdString();
    return root;
}

// One random change between two calculations, with its parameters drawn once and
// applied alike to every copy of the model. False when the model has no such cell.
struct SequenceStep {
    const char* name = "";
    size_t n = 0; // which cell of its kind
    QString text; // a value, u or degrees of freedom
    int pick = 0;
    std::function<bool(TCell&, const SequenceStep&)> apply;
};

std::vector<SequenceStep> SequenceSteps(ModelGenerator& random, int step)
{
    std::vector<SequenceStep> steps {
        { "value", 0, random.Chance(10) ? QString() : random.Value(), 0,
            [](TCell& root, const SequenceStep& s) {
                TCell* q = NthCell(root, s.n, IsQuantity);
                return q && (q->SetValue(s.text), true);
            } },
        { "source u", 0, random.Uncertainty(), 0,
            [](TCell& root, const SequenceStep& s) {
                TCell* source = NthCell(root, s.n, IsLeafSource);
                if (!source)
                    return false;
                source->EditUncertaintyInput([&](TVstupStandardnejNeistoty& input) {
                    input.TSN = 3;
                    input.SO_2_3.Text = input.HSN = s.text;
                });
                source->SetCombinedUncertainty(s.text);
                return true;
            } },
        { "source percentage", 0, QString(), 1 + random.Pick(9),
            [](TCell& root, const SequenceStep& s) {
                TCell* source = NthCell(root, s.n, IsLeafSource);
                if (!source)
                    return false;
                source->EditUncertaintyInput([&](TVstupStandardnejNeistoty& input) {
                    input.TSN = 3;
                    input.USType = 2;
                    input.SO_2_3.Text = QString::number(s.pick) + '%';
                });
                return true;
            } },
        { "source degrees of freedom", 0, random.DegreesOfFreedom(), 0,
            [](TCell& root, const SequenceStep& s) {
                TCell* source = NthCell(root, s.n, IsLeafSource);
                return source
                    && (source->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.PSV_2_3.Text = s.text; }),
                        true);
            } },
        { "source switched", 0, QString(), 0,
            [](TCell& root, const SequenceStep& s) {
                TCell* source = NthCell(root, s.n, IsLeafSource);
                return source && (source->SetActive(!source->FActive), true);
            } },
        { "value type", 0, random.Uncertainty(), random.Pick(3),
            [](TCell& root, const SequenceStep& s) {
                TCell* q = NthCell(root, s.n, IsQuantity);
                if (!q)
                    return false;
                q->SetValueType(quint8(s.pick));
                if (s.pick == 2) {
                    q->SetCombinedUncertainty(s.text);
                    q->SetDegreesOfFreedom(QStringLiteral("Nekonecno"));
                } else if (s.pick == 1) {
                    q->SetCombinedUncertainty(QString());
                }
                return true;
            } },
        { "quantity added", 0, random.Value(), step,
            [](TCell& root, const SequenceStep& s) {
                TCell* e = NthCell(root, s.n, IsEquation);
                if (!e)
                    return false;
                const QString symbol = QStringLiteral("n%1").arg(s.pick);
                AddQuantityWithSource(*e, symbol, s.text, "0.25", "12");
                e->SetEquation(e->FNormalizedEquation + "+" + symbol + "^2");
                return true;
            } },
        { "source removed", 0, QString(), 0,
            [](TCell& root, const SequenceStep& s) {
                TCell* source = NthCell(root, s.n, IsLeafSource);
                return source && (source->FParent->RemoveChild(source), true);
            } },
        { "quantity removed", 0, QString(), 0,
            [](TCell& root, const SequenceStep& s) {
                // Its symbol stays in the equation, which then cannot be evaluated.
                TCell* q = NthCell(root, s.n, IsQuantity);
                return q && (q->FParent->RemoveChild(q), true);
            } },
        { "subtree read again", 0, QString(), 0,
            [](TCell& root, const SequenceStep& s) {
                // As a paste over a cell: its subtree is replaced by the text of itself.
                TCell* e = NthCell(root, s.n, IsEquation);
                if (!e)
                    return false;
                const QString text = e->SaveToText();
                e->DeleteAllChildren();
                QByteArray bytes = text.toUtf8();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                return e->LoadFromDevice(buffer);
            } },
        { "pass on a sub-equation", 0, QString(), 0,
            [](TCell& root, const SequenceStep& s) {
                // Its cells are listed by that cell's pass as well as by the root's.
                TCell* e = NthCell(root, s.n, IsEquation);
                if (!e || e == &root)
                    return false;
                RecordingDialogs dialogs;
                CalculationAborted = 0;
                e->ComputeSensitivityByDifference();
                return true;
            } },
        { "derivative mode", 0, QString(), 0,
            [](TCell&, const SequenceStep&) {
                DerivativeMode = 1 - DerivativeMode;
                return true;
            } },
        { "zero to calculations", 0, QString(), 0,
            [](TCell&, const SequenceStep&) {
                ZeroToCalculations = !ZeroToCalculations;
                return true;
            } },
    };
    for (SequenceStep& s : steps)
        s.n = size_t(random.Pick(40));
    return steps;
}

// A model edited by a random sequence of changes, calculated after each one: a
// calculation of what changed leaves every field, the stored text, the lists and the
// messages as a calculation of everything does. Undo rebuilds both copies from the
// text of an earlier step.
void ExpectEditSequenceKeepsTheTexts(unsigned seed, int steps)
{
    ModelGenerator random(seed * 7919u + 1);
    auto kept = ModelGenerator(seed).Build();
    auto fresh = ModelGenerator(seed).Build();
    EvaluateRoute(*kept, true);
    EvaluateRoute(*fresh, true);
    std::vector<QString> history { kept->SaveToText() };
    for (int step = 0; step < steps; ++step) {
        std::string what = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": ";
        if (random.Chance(12)) {
            const QString text = history[size_t(random.Pick(int(history.size())))];
            kept = TreeFromText(text);
            fresh = TreeFromText(text);
            what += "undo";
        } else {
            std::vector<SequenceStep> all = SequenceSteps(random, step);
            const SequenceStep& change = all[size_t(random.Pick(int(all.size())))];
            const bool applied = change.apply(*kept, change);
            ASSERT_EQ(change.apply(*fresh, change), applied) << what;
            what += change.name;
        }
        const RouteResult incremental = EvaluateRoute(*kept, true);
        MarkEveryCellChanged(*fresh);
        const RouteResult full = EvaluateRoute(*fresh, true);
        ASSERT_EQ(incremental.fields.size(), full.fields.size()) << what;
        for (qsizetype i = 0; i < full.fields.size(); ++i)
            ASSERT_EQ(incremental.fields[i].toStdString(), full.fields[i].toStdString()) << what << " cell " << i;
        ASSERT_EQ(incremental.diagram.toStdString(), full.diagram.toStdString()) << what;
        ASSERT_EQ(incremental.sources, full.sources) << what;
        ASSERT_EQ(incremental.messages, full.messages) << what;
        ASSERT_EQ(incremental.parserError, full.parserError) << what;
        history.push_back(kept->SaveToText());
    }
}

TEST_F(EvaluationRoutes, RandomEditSequencesKeepTheTextsOfAFreshCalculation)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer build takes a share of the sequences through the same paths.
    constexpr unsigned kSeeds = 40;
#else
    constexpr unsigned kSeeds = 200;
#endif
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        DerivativeMode = quint8(seed % 2);
        ZeroToCalculations = false;
        ExpectEditSequenceKeepsTheTexts(seed, 12);
        if (HasFailure())
            return;
    }
}

// Several changes between two passes: the degrees of freedom of a quantity's source
// (the quantity changed, its value and step did not) and the values of quantities
// under other equations. The pass that keeps what did not change gives what a pass
// over everything gives.
TEST_F(EvaluationRoutes, SeveralChangesBetweenTwoPassesKeepTheTextsOfAFreshCalculation)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        DerivativeMode = quint8(seed % 2);
        auto kept = ModelGenerator(seed).Build();
        auto fresh = ModelGenerator(seed).Build();
        const auto change = [seed](TCell& root, int round) {
            TCell* source = NthCell(root, seed + size_t(round), IsLeafSource);
            if (source && source->FParent && source->FParent->FCellType == kQuantityCell)
                source->EditUncertaintyInput(
                    [&](TVstupStandardnejNeistoty& in) { in.PSV_2_3.Text = QString::number(3 + round); });
            for (size_t k = 0; k < 2; ++k)
                if (TCell* q = NthCell(root, seed * 3 + size_t(round) * 5 + k * 7, IsQuantity))
                    q->SetValue(QString::number(1.25 + 0.5 * round + k));
        };
        EvaluateRoute(*kept, true);
        EvaluateRoute(*fresh, true);
        for (int round = 0; round < 3; ++round) {
            const std::string what = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            change(*kept, round);
            change(*fresh, round);
            const RouteResult incremental = EvaluateRoute(*kept, true);
            MarkEveryCellChanged(*fresh);
            const RouteResult full = EvaluateRoute(*fresh, true);
            ASSERT_EQ(incremental.fields, full.fields) << what;
            ASSERT_EQ(incremental.sources, full.sources) << what;
        }
    }
}

// An equation with a random function is calculated again by every calculation, in
// whatever case the function is written and wherever it stands, while the rest of the
// model is kept; other functions with an R in their names are not random.
TEST_F(EvaluationRoutes, EquationsWithRandomFunctionsAreCalculatedEveryTime)
{
    for (const char* rhs : { "a+RND(1000)", "a+rnd(1000)", "a+Random(1000)", "rAnDoM(1000)*a", "a*1",
             "SQRT(a)+ARCTAN(a)*TRUNC(a)-SQR(a)" }) {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = info.Symbol = "y";
        info.NormalizedEquation = QStringLiteral("y=") + rhs;
        auto root = std::make_unique<TCell>(nullptr, info, 0, 0, nullptr);
        TPrenosInfoDoNovejBunky quantity;
        quantity.CellType = kQuantityCell;
        quantity.CellName = quantity.Symbol = "a";
        quantity.Value = "2";
        root->AddChild(quantity);
        QSet<QString> values;
        for (int i = 0; i < 6; ++i) {
            CalculationAborted = 0;
            root->Calculate();
            values.insert(root->FValue.Text);
        }
        EXPECT_EQ(values.size() > 1, QString(rhs).contains(QLatin1String("nd"), Qt::CaseInsensitive)) << rhs;
    }
}

// A pass run on a tree changed since its last calculation differentiates the values
// the tree holds, on numbers as on formula texts, and calculates the tree at its end.
TEST_F(EvaluationRoutes, APassOnAChangedTreeTakesTheValuesItHolds)
{
    auto passOn = [](TCell& root, bool numeric) {
        RecordingDialogs dialogs;
        NumericEvaluation = numeric;
        CalculationAborted = 0;
        root.ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::Uncalculated);
        NumericEvaluation = true;
        QStringList out;
        DumpResults(root, out);
        for (const TInfo_o_bunkach_typu_neistota& e : UncertaintySourceList())
            out << e.CellName + '|' + QString::number(e.Sensitivity, 'g', 17);
        return out;
    };
    for (unsigned seed = 1; seed <= 60; ++seed) {
        DerivativeMode = 0;
        std::array<QStringList, 2> results;
        for (int route = 0; route < 2; ++route) {
            auto root = ModelGenerator(seed).Build();
            EvaluateRoute(*root, true);
            // Every quantity of one equation gets another value, uncalculated.
            TCell* q = NthCell(*root, seed, IsQuantity);
            if (!q)
                break;
            for (const auto& sibling : q->FParent->FChildren)
                if (sibling->FCellType == kQuantityCell)
                    sibling->SetValue(QStringLiteral("1.75"));
            results[size_t(route)] = passOn(*root, route == 0);
        }
        ASSERT_EQ(results[0].size(), results[1].size()) << "seed " << seed;
        for (qsizetype i = 0; i < results[0].size(); ++i)
            ASSERT_EQ(results[0][i].toStdString(), results[1][i].toStdString()) << "seed " << seed;
    }
}

// The coefficients and contributions a pass writes have the decimal separator of the
// moment, also where the numbers are those the last pass wrote: a pass started before
// the tree is calculated in the new setting writes what a pass over a tree taken
// anew writes.
TEST_F(EvaluationRoutes, APassWritesItsNumbersWithTheSeparatorOfTheMoment)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::array<QStringList, 2> results;
        for (int anew = 0; anew < 2; ++anew) {
            OwnDecimalSeparator = QChar('.');
            ForeignDecimalSeparator = QChar(',');
            auto root = ModelGenerator(seed).Build();
            EvaluateRoute(*root, true);
            OwnDecimalSeparator = QChar(',');
            ForeignDecimalSeparator = QChar('.');
            if (anew)
                MarkEveryCellChanged(*root);
            RecordingDialogs dialogs;
            CalculationAborted = 0;
            root->ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::Uncalculated);
            DumpResults(*root, results[size_t(anew)]);
        }
        ASSERT_EQ(results[0].size(), results[1].size()) << "seed " << seed;
        for (qsizetype i = 0; i < results[0].size(); ++i)
            ASSERT_EQ(results[0][i].toStdString(), results[1][i].toStdString()) << "seed " << seed << " cell " << i;
    }
}

// The sensitivity pass on numbers lists the sources' texts as it starts and, after a
// calculation just made, takes only their coefficients at its end: after every kind
// of edit, every field of every entry is what a pass that builds the list at its end
// (after calculating again) gives.
TEST_F(EvaluationRoutes, ThePassListsTheSourcesABuildAtItsEndLists)
{
    struct Distributions : DistributionTextService {
        void DistributionText(const TCell& cell, quint8& flag, QString& text) override
        {
            flag = cell.FUncertaintyInput.TSN;
            text = cell.FCellName.Text + QLatin1Char('/') + cell.FUncertaintyInput.HSN;
        }
    } distributions;
    SetDistributionTextService(&distributions);
    auto passList = [](TCell& root, TPassStart start) {
        RecordingDialogs dialogs;
        CalculationAborted = 0;
        root.Calculate();
        root.ComputeSensitivityByDifference(TSensitivityRoute::Path, start);
        QStringList out;
        for (const TInfo_o_bunkach_typu_neistota& s : UncertaintySourceList())
            out << QStringList { s.Cell->FCellName.Text, s.CellName, s.Uncertainty, s.DegreesOfFreedom, s.UnitText,
                s.DistributionText, QString::number(s.DistributionFlag), QString::number(s.UncertaintyValue, 'g', 17),
                QString::number(s.Sensitivity, 'g', 17), QString::number(s.Contribution, 'g', 17) }
                       .join(QLatin1Char('|'));
        return out;
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        DerivativeMode = quint8(seed % 2);
        for (const ModelEdit& edit : ModelEdits()) {
            std::array<QStringList, 2> lists;
            bool edited = true;
            for (int route = 0; route < 2; ++route) {
                auto root = ModelGenerator(seed).Build();
                for (TCell* cell : CellsWhere(*root, [](const TCell&) { return true; }))
                    cell->SetUnit(QStringLiteral("u_") + cell->FCellName.Text);
                passList(*root, TPassStart::JustCalculated);
                edited = edit.apply(*root, seed);
                lists[size_t(route)]
                    = passList(*root, route == 0 ? TPassStart::JustCalculated : TPassStart::Uncalculated);
                edit.undoSetting();
            }
            if (!edited)
                continue;
            ASSERT_EQ(lists[0].size(), lists[1].size()) << "seed " << seed << ", " << edit.name;
            for (qsizetype i = 0; i < lists[0].size(); ++i)
                ASSERT_EQ(lists[0][i].toStdString(), lists[1][i].toStdString()) << "seed " << seed << ", " << edit.name;
        }
    }
    SetDistributionTextService(nullptr);
}

// The arithmetic that stands in for formula texts, against the texts themselves on
// numbers of every size: the order of a sum, squares, roots and quotients.
TEST_F(EvaluationRoutes, ArithmeticFollowsTheFormulaTexts)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> power(-12, 12);
    auto number = [&] { return FloatToGeneralText(unit(random) * std::pow(10.0L, power(random))); };
    for (int i = 0; i < 3000; ++i) {
        std::vector<QString> terms;
        for (int k = 1 + int(random() % 12); k > 0; --k)
            terms.push_back(number());
        long double root = 0;
        ASSERT_TRUE(RootSumOfSquares(terms, root));
        QString text;
        EvaluateExpression("SQRT(" + SumOfSquaresText(terms) + ")", text);
        ASSERT_EQ(FloatToGeneralText(root), text) << SumOfSquaresText(terms).toStdString();

        const QString u = terms[0], v = number();
        EvaluateExpression("100*Abs(" + u + "/" + FormulaOperand(v) + ")", text);
        ASSERT_EQ(RelativeUncertaintyText(u, v, TRelativeForm::Quantity), text);
        EvaluateExpression("Abs(100*" + u + "/" + FormulaOperand(v) + ")", text);
        ASSERT_EQ(RelativeUncertaintyText(u, v, TRelativeForm::Equation), text);
        EvaluateExpression(u + "*" + v, text);
        ASSERT_EQ(ProductText(u, v), text);
    }
    // A sum is added from the right, as the parser splits it at its first "+".
    QString text;
    EvaluateExpression("1+(1E10)^2+(-1E20)", text);
    long double sum = 0;
    ASSERT_TRUE(SumAsFormula({ 1, 1e20L, -1e20L }, sum));
    EXPECT_EQ(FloatToGeneralText(sum), text);
    EXPECT_EQ(text, "1");

    // What the numbers cannot tell goes to the formula, with its error.
    EvaluateExpression("100*Abs(1/0/5)", text);
    const QString divisionByZero = ParserErrorText;
    ParserErrorText.clear();
    EXPECT_EQ(RelativeUncertaintyText("1/0", "5", TRelativeForm::Quantity), "");
    EXPECT_EQ(ParserErrorText, divisionByZero);
    EXPECT_EQ(RelativeUncertaintyText("1", "4", TRelativeForm::Quantity), "25");
    EXPECT_TRUE(ParserErrorText.isEmpty());
}

// Beyond 2000 quantities the pass says once that it gives no coefficients, and no
// coefficient of an earlier pass is left for a report to show.
TEST_F(EvaluationRoutes, ModelBeyondTheQuantityLimitGetsNoCoefficients)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    QStringList subs;
    auto root = std::make_unique<TCell>(nullptr, info, 0, 0, nullptr);
    for (int e = 0; e < 21; ++e) {
        TPrenosInfoDoNovejBunky sub = info;
        sub.CellName = sub.Symbol = QStringLiteral("e%1").arg(e);
        TCell* equation = root->AddChild(sub);
        QStringList terms;
        for (int q = 0; q < 96; ++q) {
            TPrenosInfoDoNovejBunky quantity;
            quantity.CellType = kQuantityCell;
            quantity.CellName = quantity.Symbol = QStringLiteral("q%1_%2").arg(e).arg(q);
            quantity.Value = "1";
            TCell* cell = equation->AddChild(quantity);
            cell->SetNumSensitivity("2"); // from an earlier pass
            cell->SetNumContribution("0.2");
            if (q == 0) {
                TPrenosInfoDoNovejBunky source;
                source.CellType = kUncertaintyCell;
                source.Active = 1;
                source.UncertaintyInput.TSN = 3;
                source.UncertaintyInput.SO_2_3.Text = source.UncertaintyInput.HSN = "0.1";
                source.UncertaintyInput.PSV_2_3.Text = "Nekonecno";
                cell->AddChild(source);
            }
            terms << quantity.Symbol;
        }
        equation->SetEquation(sub.Symbol + "=" + terms.join('+'));
        subs << sub.Symbol;
    }
    root->SetEquation("y=" + subs.join('+'));
    root->Child(0)->Child(0)->SetLargestContribution(true);

    // The source list holds the rows of a small model evaluated before; they would stand
    // in this model's budget.
    auto small = std::make_unique<TCell>(nullptr, info, 0, 0, nullptr);
    {
        AddQuantityWithSource(*small, "a", "1", "0.1", "Nekonecno");
        small->SetEquation("y=2*a");
        small->Calculate();
        small->ComputeSensitivityByDifference();
        ASSERT_EQ(UncertaintySourceList().size(), 1u);
        EXPECT_TRUE(small->SourceListNamesTree());
    }

    test::DialogScript& script = test::DialogScript::Instance();
    script.Reset();
    DialogHandler* previous = SetDialogHandler(&script);
    script.AnswerMessage(mrCancel);
    root->ComputeSensitivityByDifference();
    SetDialogHandler(previous);
    EXPECT_TRUE(script.AllAnswered());
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(script.Shown()[0], GetString(22900));
    EXPECT_FALSE(GetString(22900).isEmpty());
    QStringList left;
    std::function<void(TCell&)> collect = [&](TCell& cell) {
        if (!cell.FNumSensitivity.isEmpty() || !cell.FNumContribution.isEmpty() || cell.FLargestContribution)
            left << cell.FCellName.Text;
        for (const auto& child : cell.FChildren)
            collect(*child);
    };
    collect(*root);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_EQ(QuantityList.Count, 0);
    EXPECT_TRUE(UncertaintySourceList().empty());

    // A tree that goes takes the rows listed from it along; another tree's stay.
    small->BuildSourceList();
    ASSERT_EQ(UncertaintySourceList().size(), 1u);
    {
        auto other = std::make_unique<TCell>(nullptr, info, 0, 0, nullptr);
    }
    EXPECT_EQ(UncertaintySourceList().size(), 1u);
    small.reset();
    EXPECT_TRUE(UncertaintySourceList().empty());

    // The pass remembers the refusal for the same structure and says it again on every
    // run; what was written since (a coefficient given by a dialog, the sources' "1.0"
    // of a source list) is cleared again, after an edit and without one.
    for (const bool listSources : { false, true, false }) {
        TCell* edited = root->Child(3)->Child(5);
        edited->SetValue(listSources ? "2" : "3");
        edited->SetNumSensitivity("4");
        root->Child(7)->SetNumContribution("0.5");
        if (listSources)
            root->BuildSourceList();
        script.Reset();
        SetDialogHandler(&script);
        script.AnswerMessage(mrCancel);
        root->Calculate();
        root->ComputeSensitivityByDifference();
        SetDialogHandler(previous);
        EXPECT_TRUE(script.AllAnswered());
        ASSERT_EQ(script.Shown().size(), 1);
        EXPECT_EQ(script.Shown()[0], GetString(22900));
        left.clear();
        collect(*root);
        EXPECT_TRUE(left.isEmpty()) << listSources << ": " << left.join(' ').toStdString();
        EXPECT_EQ(QuantityList.Count, 0);
    }
}

// A number field holds the number its text reads as, however it was given: a text
// given it, a computed number, a copy of its text edited in place, a text that is no
// number and no text at all.
TEST_F(EvaluationRoutes, NumberFieldsHoldTheNumberTheirTextReadsAs)
{
    long double v = 0;
    TCellNumber field;
    field.SetNumber(0.25L);
    ASSERT_TRUE(field.Plain(v));
    EXPECT_EQ(v, 0.25L);
    QString edited = field.Text();
    edited[0] = QChar('3'); // in place, as an editor may: the field keeps its own
    ASSERT_TRUE(field.Plain(v));
    EXPECT_EQ(v, 0.25L);
    EXPECT_EQ(field.Text(), "0.25");
    field.SetText(edited);
    ASSERT_TRUE(field.Plain(v));
    EXPECT_EQ(v, 3.25L);
    field.SetNumber(1.0L / 3); // rounded as its text reads
    ASSERT_TRUE(field.Plain(v));
    long double read = 0;
    ASSERT_TRUE(ReadPlainNumber(QStringView(field.Text()), read));
    EXPECT_EQ(v, read);
    field.SetText(QStringLiteral("x"));
    EXPECT_FALSE(field.Plain(v));
    EXPECT_FALSE(field.IsZero());
    field.SetText(QStringLiteral("0,0"));
    EXPECT_TRUE(field.IsZero());
    field.SetNumber(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_FALSE(field.Plain(v));
    EXPECT_EQ(field.Text(), "NAN");
    EXPECT_TRUE(field.HoldsText(QLatin1String("NAN")));
    field.SetText(QString());
    EXPECT_FALSE(field.Plain(v));
    EXPECT_TRUE(field.isEmpty());
}

// A computed number's text is the general text of the number, and the number and the
// double the field reads are those that reading the text gives, bit for bit: over
// numbers of every size, and where the extended number of the text lies exactly
// halfway between two doubles (m x 100 with m x 25 an odd 54-bit number).
TEST_F(EvaluationRoutes, ComputedNumbersReadAsTheirTextsRead)
{
    std::mt19937_64 random(3917);
    std::vector<long double> numbers;
    for (int i = 0; i < 40000; ++i) {
        const long double x
            = std::ldexp(1.0L + static_cast<long double>(random() >> 11) * 0x1p-53L, int(random() % 2200) - 1100);
        numbers.push_back(i % 2 ? x : -x);
    }
    const unsigned long long low = (1ULL << 53) / 25 + 1, high = (1ULL << 54) / 25;
    for (int i = 0; i < 2000; ++i) {
        const unsigned long long m = (low + random() % (high - low)) | 1;
        numbers.push_back(static_cast<long double>(m) * 100);
        numbers.push_back(static_cast<long double>(m) * 100 + 1); // a digit past the 15th
    }
    for (long double x : { 0x1p-1022L, 0x1p-1023L, 0x1p1023L, 1.7976931348623157e308L, 1.79769313486231575e308L,
             2.2250738585072014e-308L, 1.5L, 0.1L, 0.0L, -0.0L, 1e-4940L, 1.18973149535723176e4932L })
        numbers.push_back(x);
    for (long double x : numbers) {
        TCellNumber field;
        field.SetNumber(x);
        const QString text = field.Text();
        ASSERT_EQ(text, FloatToGeneralText(x));
        long double number = 0, readNumber = 0;
        ASSERT_EQ(field.Plain(number), ReadPlainNumber(QStringView(text), readNumber)) << text.toStdString();
        if (field.Plain(number)) {
            ASSERT_TRUE(SameValueBits(number, readNumber)) << text.toStdString();
        }
        double asDouble = 0, read = 0;
        const bool fieldPlain = field.ReadDouble(asDouble);
        const bool readPlain = ReadPlainNumber(QStringView(text), read) || TryStrToFloatNeutral(text, read);
        ASSERT_EQ(fieldPlain, readPlain) << text.toStdString();
        if (readPlain) {
            ASSERT_EQ(std::memcmp(&asDouble, &read, sizeof read), 0) << text.toStdString();
        }
    }
}

} // namespace
} // namespace orvek
