/*
 * Checks that the text shown for a caught error is the string-table entry in the language the
 * program currently uses. A table of cases pairs each error kind with a string number, or 0 when
 * the message itself is expected, plus any tail copied from the message. The first test runs every
 * case in each of three languages by setting LanguageID and comparing ErrorText with GetStringIn.
 * The second builds a small equation tree that cannot be evaluated and compares the cell's error
 * text the same way. The fixture points AppDir at the string table and afterwards resets the
 * language.
 */
#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/error_text.h"
#include "engine/evaluation.h"
#include "engine/parser.h"
#include "tests/support/cell_info.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace orvek {
namespace {

constexpr int kLanguages[] = { 0, 1, 2 };

class ErrorTexts : public ::testing::Test {
protected:
    // The built string table lies in the test program folder.
    void SetUp() override { AppDir = test::TestProgramFolder(); }
    // Puts LanguageID back to EditionFlag so that later tests do not run in whichever language
    // this suite set last.
    void TearDown() override { LanguageID = EditionFlag; }
};

// Wraps an error of any type, including a plain int that is no std::exception, as the
// exception_ptr that ErrorText takes.
template <typename E> std::exception_ptr Raised(E error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST_F(ErrorTexts, EachKindIsToldInTheProgramsLanguage)
{
    struct Case {
        const char* kind;
        std::exception_ptr error;
        int text; // 0: the message as it is
        QString after; // what follows the text
    };
    const QString tooMany = QStringLiteral("Model má viac ako 2000 veličín a nemožno ho vyhodnotiť.");
    // Several kinds share one text: out_of_range and length_error both give 25131, and a thrown
    // int and an empty exception_ptr both fall to 25136. A syntax error keeps the part of its
    // message after the first line.
    const Case cases[] = {
        { "bad_alloc", Raised(std::bad_alloc()), 25130, {} },
        { "out_of_range", Raised(std::out_of_range("vector::_M_range_check")), 25131, {} },
        { "length_error", Raised(std::length_error("basic_string::_M_create")), 25131, {} },
        { "invalid_argument", Raised(std::invalid_argument("stoi")), 25132, {} },
        { "overflow_error", Raised(std::overflow_error("too large")), 25133, {} },
        { "range_error", Raised(std::range_error("out of range")), 25133, {} },
        { "underflow_error", Raised(std::underflow_error("too small")), 25133, {} },
        { "runtime_error", Raised(std::runtime_error("Failed to Load Stream")), 25134, {} },
        { "logic_error", Raised(std::logic_error("broken")), 25135, {} },
        { "not a std::exception", Raised(42), 25136, {} },
        { "nothing", std::exception_ptr(), 25136, {} },
        { "EZeroDivide", Raised(EZeroDivide("Floating point division by zero")), 328, {} },
        { "EDivByZero", Raised(EDivByZero("Division by zero")), 328, {} },
        { "EOverflow", Raised(EOverflow("Floating point overflow")), 25143, {} },
        { "EInvalidOp", Raised(EInvalidOp("Invalid floating point operation")), 25144, {} },
        { "EIntOverflow", Raised(EIntOverflow("Integer overflow")), 25145, {} },
        { "ESyntaxError", Raised(ESyntaxError("Error parsing expression:\r1\r2+")), 25139, "\r1\r2+" },
        { "EMissMatchingBracket", Raised(EMissMatchingBracket("Missing brackets in expression")), 25140, {} },
        { "ETooManyNestings", Raised(ETooManyNestings("Expression contains too many nestings")), 25141, {} },
        { "EExpressionTooComplex", Raised(EExpressionTooComplex("Expression is too complex")), 25141, {} },
        { "EExpressionHasBlanks", Raised(EExpressionHasBlanks("Expression has blanks")), 25142, {} },
        { "EParserInternalError", Raised(EParserInternalError("TParser internal error")), 25142, {} },
        { "EEvaluationRangeError", Raised(EEvaluationRangeError(tooMany)), 0, {} },
    };
    for (int language : kLanguages) {
        LanguageID = quint8(language);
        for (const Case& c : cases) {
            // For ESyntaxError in language 1 this gives GetStringIn(25139, 1) followed by
            // "\r1\r2+". A case with text 0 expects the message unchanged.
            const QString expected = c.text ? GetStringIn(c.text, language) + c.after : tooMany;
            // Without this check, a missing table entry and an empty ErrorText would match and the
            // case would pass.
            EXPECT_FALSE(expected.isEmpty()) << c.kind << ", language " << language;
            EXPECT_EQ(ErrorText(c.error).toStdString(), expected.toStdString()) << c.kind << ", language " << language;
        }
    }
    // The evaluation's own range error carries its text.
    LanguageID = 1;
    EXPECT_EQ(TooManyQuantitiesError().what(), tooMany.toStdString());
}

// The square root taken left of zero: the sensitivity coefficient of x cannot be
// evaluated, and the equation's hint tells why.
TEST_F(ErrorTexts, AnEquationThatCannotBeEvaluatedTellsWhyInTheProgramsLanguage)
{
    // Clears global evaluation state so that Calculate runs in full: no abort and no target cell
    // left over from an earlier test.
    CalculationAborted = 0;
    CurrentTargetCell = nullptr;
    DerivativeMode = 0;
    SensitivityPassEnabled = true;
    for (int language : kLanguages) {
        LanguageID = quint8(language);
        TPrenosInfoDoNovejBunky info = test::CellInfo(kEquationCell, "y", "y");
        info.Equation = info.NormalizedEquation = "y=SQRT(x)";
        info.Coverage = 1;
        TCell y(nullptr, info, 0, 0, nullptr);
        TPrenosInfoDoNovejBunky quantity = test::CellInfo(kQuantityCell, "x", "x");
        quantity.QuantityName = "x";
        quantity.Value = "0";
        // AddChild hands back the child cell it adds under y, so the source can be hung beneath
        // the quantity.
        TCell* x = y.AddChild(quantity);
        TPrenosInfoDoNovejBunky source = test::CellInfo(kUncertaintyCell, "u", "u");
        source.UncertaintyInput.TSN = 3;
        source.UncertaintyInput.SO_2_3.Text = "0.1";
        source.UncertaintyInput.PSV_2_3.Text = "Nekonecno";
        source.UncertaintyInput.HSN = "0.1";
        x->AddChild(source);
        // Calculate records the failure on the cell instead of throwing it. The text it stores is
        // string 25144, the number the case table gives EInvalidOp.
        y.Calculate();
        EXPECT_EQ(y.FErrorText.toStdString(), GetStringIn(25144, language).toStdString()) << "language " << language;
    }
}

} // namespace
} // namespace orvek
