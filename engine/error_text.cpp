/*
 * Turns a captured exception into the text the user reads. It rethrows the pointer and lets a
 * chain of catch clauses, most derived kind first, pick a text from the string table by number.
 * The range error is the exception here whose own message is shown as it is. A null pointer and
 * any thrown value not derived from std::exception both end with the same unexpected-error text.
 */
#include "engine/error_text.h"

#include "core/string_table.h"
#include "engine/evaluation.h"
#include "engine/parser.h"

#include <new>
#include <stdexcept>

namespace orvek {

namespace {

// Numbers of texts in the string table, each read through GetString when its exception kind is
// caught; several kinds share one number.
constexpr int kTextDivisionByZero = 328;
constexpr int kTextOutOfMemory = 25130;
constexpr int kTextOutOfBounds = 25131;
constexpr int kTextInvalidArgument = 25132;
constexpr int kTextNumberRange = 25133;
constexpr int kTextOperationFailed = 25134;
constexpr int kTextInternalError = 25135;
constexpr int kTextUnexpectedError = 25136;
constexpr int kTextExpressionUnreadable = 25139;
constexpr int kTextExpressionBrackets = 25140;
constexpr int kTextExpressionTooComplex = 25141;
constexpr int kTextExpressionNotEvaluated = 25142;
constexpr int kTextFloatOverflow = 25143;
constexpr int kTextInvalidOperation = 25144;
constexpr int kTextIntegerOverflow = 25145;

} // namespace

// The handlers go from the most derived kind to the least: the first that fits decides.
QString ErrorText(const std::exception_ptr& error)
{
    // rethrow_exception on a null pointer is undefined behaviour, so the null case is answered
    // before it.
    if (!error)
        return GetString(kTextUnexpectedError);
    try {
        // Rethrowing is how the dynamic type held by an exception_ptr is learned; every handler
        // returns, so nothing escapes the function.
        std::rethrow_exception(error);
    } catch (const EEvaluationRangeError& e) {
        return QString::fromUtf8(e.what());
    } catch (const ESyntaxError& e) {
        const QString parts = e.NamedParts();
        // For example, NamedParts returning "a b" gives the unreadable-expression text, a carriage
        // return, then "a b"; an empty result gives the text alone.
        return parts.isEmpty() ? GetString(kTextExpressionUnreadable)
                               : GetString(kTextExpressionUnreadable) + QLatin1Char('\r') + parts;
    } catch (const EMissMatchingBracket&) {
        return GetString(kTextExpressionBrackets);
    } catch (const ETooManyNestings&) {
        return GetString(kTextExpressionTooComplex);
    } catch (const EExpressionTooComplex&) {
        return GetString(kTextExpressionTooComplex);
    } catch (const EZeroDivide&) {
        return GetString(kTextDivisionByZero);
    } catch (const EDivByZero&) {
        return GetString(kTextDivisionByZero);
    } catch (const EOverflow&) {
        return GetString(kTextFloatOverflow);
    } catch (const EInvalidOp&) {
        return GetString(kTextInvalidOperation);
    } catch (const EIntOverflow&) {
        return GetString(kTextIntegerOverflow);
    } catch (const EEvaluationError&) {
        // Blanks left in the text, the parser's internal error and the base kinds.
        return GetString(kTextExpressionNotEvaluated);
    } catch (const std::bad_alloc&) {
        return GetString(kTextOutOfMemory);
    } catch (const std::out_of_range&) {
        return GetString(kTextOutOfBounds);
    } catch (const std::length_error&) {
        return GetString(kTextOutOfBounds);
    } catch (const std::invalid_argument&) {
        return GetString(kTextInvalidArgument);
    } catch (const std::overflow_error&) {
        // These three derive from std::runtime_error, so they must stay above its handler or they
        // would get the general failure text.
        return GetString(kTextNumberRange);
    } catch (const std::underflow_error&) {
        return GetString(kTextNumberRange);
    } catch (const std::range_error&) {
        return GetString(kTextNumberRange);
    } catch (const std::runtime_error&) {
        return GetString(kTextOperationFailed);
    } catch (const std::exception&) {
        // Any other standard exception, such as std::logic_error or std::domain_error, lands here.
        return GetString(kTextInternalError);
    } catch (...) {
        // Catches thrown values that are not standard exceptions at all.
        return GetString(kTextUnexpectedError);
    }
}

} // namespace orvek
