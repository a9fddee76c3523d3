#include "engine/expression.h"

#include "core/ascii_chars.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/parser.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>

namespace orvek {

namespace {

bool IsIdentifierChar(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('_');
}

// Characters that may stand before and after a symbol for it to count as a whole word;
// "=" counts only before it.
constexpr bool IsSymbolBoundaryAfter(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ';':
    case '^':
        return true;
    default:
        return false;
    }
}
constexpr bool IsSymbolBoundaryBefore(QChar c)
{
    return c == QLatin1Char('=') || IsSymbolBoundaryAfter(c);
}

// The same three tests as bits of one table of the ASCII characters, for the scans that
// read every character of a text.
enum TSymbolCharClass : quint8 { kIdentifierChar = 1, kBoundaryBefore = 2, kBoundaryAfter = 4 };
constexpr auto kSymbolCharClasses = [] {
    std::array<quint8, 128> classes {};
    for (char16_t u = 0; u < 128; ++u) {
        const QChar c(u);
        const bool identifier = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        classes[u] = quint8((identifier ? kIdentifierChar : 0) | (IsSymbolBoundaryBefore(c) ? kBoundaryBefore : 0)
            | (IsSymbolBoundaryAfter(c) ? kBoundaryAfter : 0));
    }
    return classes;
}();
quint8 SymbolCharClass(QChar c)
{
    return c.unicode() < 128 ? kSymbolCharClasses[c.unicode()] : 0;
}

// Copies a few characters one by one: names and their replacements are too short for a
// call to copy them to pay.
QChar* CopyShort(const QChar* from, const QChar* end, QChar* to)
{
    while (from != end)
        *to++ = *from++;
    return to;
}

// The shared loop of ReplaceAll and ReplaceAllNoCase. After a replacement at p the text
// before p - |Pattern| + 1 cannot hold the pattern, so the search goes on from there.
bool ReplaceRepeatedly(const QString& Pattern, const QString& Replacement, QString& Text, Qt::CaseSensitivity cs)
{
    bool replaced = false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = Text.indexOf(Pattern, from, cs);
        if (p < 0)
            return replaced;
        Text.replace(p, Pattern.size(), Replacement);
        replaced = true;
        from = std::max<qsizetype>(0, p - Pattern.size() + 1);
    }
}

// A parser variable left in a prepared text would silently count as 0.
void RejectParserVariables(const TParser& parser)
{
    for (const OperationRecord& r : parser.Operations()) {
        for (long double* operand : { r.Operand1, r.Operand2, r.Kind == okVariable ? r.Result : nullptr }) {
            if (!operand)
                continue;
            for (const auto& [name, storage] : parser.Variables())
                if (storage == operand)
                    throw ESyntaxError(QStringLiteral("Error parsing expression:\r%1").arg(name));
        }
    }
}

} // namespace

void RemoveBlanks(const QString& Text, QString& Result)
{
    Result = RemoveBlanks(Text);
}

QString RemoveBlanks(const QString& Text)
{
    QString s = Text;
    s.remove(QLatin1Char(' '));
    return s;
}

void FoldSignPairs(const QString& Text, QString& Result)
{
    static const char* const pairs[][2] = { { "--", "+" }, { "-+", "-" }, { "+-", "-" }, { "++", "+" }, { "*+", "*" },
        { "+*", "+" }, { "-*", "-" }, { "**", "*" } };
    // Every pair is two of "+", "-" and "*" side by side; a text without such a pair
    // stays as it is, which one look at each character tells.
    constexpr quint64 signs = (quint64(1) << '+') | (quint64(1) << '-') | (quint64(1) << '*');
    const auto isSign = [](char16_t c) { return c < 64 && (signs >> c & 1u) != 0; };
    bool anyPair = false;
    const char16_t* chars = reinterpret_cast<const char16_t*>(Text.constData());
    for (qsizetype i = 1; i < Text.size() && !anyPair; ++i)
        anyPair = isSign(chars[i]) && isSign(chars[i - 1]);
    if (!anyPair) {
        Result = Text;
        return;
    }
    QString s = Text;
    for (const auto& pair : pairs)
        ReplaceAll(QLatin1String(pair[0]), QLatin1String(pair[1]), s);
    Result = s;
}

void CommaToPoint(const QString& Text, QString& Result)
{
    QString s = Text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    Result = s;
}

void SemicolonToComma(const QString& Text, QString& Result)
{
    QString s = Text;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    Result = s;
}

bool ContainsBlank(const QString& Text)
{
    return Text.contains(QLatin1Char(' '));
}

bool HasNonIdentifierChar(const QString& Text)
{
    for (QChar c : Text)
        if (!IsIdentifierChar(c))
            return true;
    return false;
}

bool HasInvalidEquationChar(const QString& Text)
{
    for (QChar c : Text)
        if (!IsIdentifierChar(c) && !QStringLiteral(" ()*+,-./;^").contains(c))
            return true;
    return false;
}

bool ReplaceAll(const QString& Pattern, const QString& Replacement, QString& Text)
{
    if (Pattern == Replacement || Replacement.contains(Pattern))
        return false;
    return ReplaceRepeatedly(Pattern, Replacement, Text, Qt::CaseSensitive);
}

bool ReplaceAllNoCase(const QString& Pattern, const QString& Replacement, QString& Text)
{
    // Compared without regard to case, so that a replacement that differs from the
    // pattern only in case cannot be found again and again.
    if (Replacement.contains(Pattern, Qt::CaseInsensitive))
        return false;
    return ReplaceRepeatedly(Pattern, Replacement, Text, Qt::CaseInsensitive);
}

void ReplaceSymbol(QString& Text, const QString& Name, const QString& Replacement)
{
    SymbolReplaceCount = 0;
    if (Name.isEmpty())
        return;
    qsizetype i = 0;
    while (i + Name.size() <= Text.size()) {
        const qsizetype end = i + Name.size();
        if (Text[i] == Name[0] && QStringView(Text).mid(i, Name.size()) == Name
            && (i == 0 || IsSymbolBoundaryBefore(Text[i - 1]))
            && (end == Text.size() || IsSymbolBoundaryAfter(Text[end]))) {
            Text.replace(i, Name.size(), Replacement);
            i += Replacement.size();
            ++SymbolReplaceCount;
        } else {
            ++i;
        }
    }
}

bool ReplaceSymbolsInTurn(QString& Text, const QStringList& Names, const QString& Prefix)
{
    QString result;
    if (!ReplaceSymbolsInTurn(QStringView(Text), Names, Prefix, result))
        return false;
    Text = std::move(result);
    return true;
}

bool ReplaceSymbolsInTurn(QStringView Text, const QStringList& Names, const QString& Prefix, QString& Result)
{
    // A name of identifier characters matches only a whole run of them that stands
    // after a boundary and before one, and a name put in leaves every other run as it
    // was: the turns replace the runs equal to a name, each by its own. A name with
    // other characters is left to the turns themselves.
    // Each name as its characters and length, read once for the runs below.
    struct NameChars {
        const QChar* data;
        qsizetype size;
    };
    // More names would be put in with more digits than the text made below has room for.
    if (Names.size() > 1000)
        return false;
    QVarLengthArray<NameChars, 16> names;
    names.reserve(Names.size());
    // The names chained by their length and last character, each chain in the order of
    // the names, so that a run is compared with the few names that may equal it and the
    // first name equal to it is still the one found.
    constexpr size_t kBuckets = 32;
    auto bucketOf = [](qsizetype size, QChar last) { return (size_t(size) * 7 + last.unicode()) % kBuckets; };
    std::array<qsizetype, kBuckets> firstOf;
    firstOf.fill(-1);
    QVarLengthArray<qsizetype, 16> nextOf;
    nextOf.reserve(Names.size());
    for (const QString& name : Names) {
        const QChar* data = name.constData();
        const qsizetype size = name.size();
        if (size == 0
            || !std::all_of(data, data + size, [](QChar c) { return (SymbolCharClass(c) & kIdentifierChar) != 0; })
            || (size >= Prefix.size() && std::equal(Prefix.begin(), Prefix.end(), data)))
            return false;
        names.push_back({ data, size });
        nextOf.push_back(-1);
    }
    // Put at the front of their chains from the last name on, the names stand in order.
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        const size_t b = bucketOf(names[k].size, names[k].data[names[k].size - 1]);
        nextOf[k] = firstOf[b];
        firstOf[b] = k;
    }
    const qsizetype n = Text.size();
    const QChar* in = Text.constData();
    // Each name put in is the prefix and at most three digits (1,000 names at most, see
    // above), in place of a run of at least one character; runs are at least every other
    // one.
    QString out(n + (Prefix.size() + 2) * ((n + 1) / 2), Qt::Uninitialized);
    QChar* to = out.data();
    QChar* const start = to;
    qsizetype i = 0;
    while (i < n) {
        if (!(SymbolCharClass(in[i]) & kIdentifierChar) || (i > 0 && !(SymbolCharClass(in[i - 1]) & kBoundaryBefore))) {
            *to++ = in[i++];
            continue;
        }
        qsizetype end = i;
        while (end < n && (SymbolCharClass(in[end]) & kIdentifierChar))
            ++end;
        const QStringView run(in + i, end - i);
        qsizetype found = -1;
        if (end == n || (SymbolCharClass(in[end]) & kBoundaryAfter))
            for (qsizetype k = firstOf[bucketOf(run.size(), run.back())]; found < 0 && k >= 0; k = nextOf[k]) {
                const NameChars& name = names[k];
                // Names of one equation often differ only in their last character.
                if (name.size == run.size() && name.data[0] == run[0] && name.data[name.size - 1] == run.back()
                    && std::equal(run.begin() + 1, run.end(), name.data + 1))
                    found = k;
            }
        if (found >= 0) {
            to = CopyShort(Prefix.constData(), Prefix.constData() + Prefix.size(), to);
            // The index in decimal digits, as QString::number writes it.
            char16_t digits[8];
            int length = 0;
            for (qsizetype rest = found; length == 0 || rest > 0; rest /= 10)
                digits[length++] = char16_t(u'0' + rest % 10);
            while (length > 0)
                *to++ = QChar(digits[--length]);
        } else {
            to = CopyShort(run.begin(), run.end(), to);
        }
        i = end;
    }
    out.truncate(to - start);
    Result = std::move(out);
    return true;
}

void ReplaceSymbolCopy(QString& Text, QString Name, QString Replacement)
{
    ReplaceSymbol(Text, Name, Replacement);
}

int CountSymbol(const QString& Text, const QString& Name)
{
    QString copy = Text;
    ReplaceSymbol(copy, Name, QStringLiteral("DalmirVornath"));
    return SymbolReplaceCount;
}

bool IsKnownFunctionName(QString& Name)
{
    const QString t = Name.trimmed().toUpper();
    if (t == QLatin1String("LOG")) {
        Name = QStringLiteral("LOG10");
        return true;
    }
    return FunctionNames.contains(t) || t.startsWith(QLatin1String("LOGN("));
}

void SubstituteSymbolValue(QString& Text, const QString& Symbol, const QString& ValueText)
{
    if (ValueText.trimmed().startsWith(QLatin1Char('-')))
        ReplaceSymbol(Text, Symbol, QLatin1Char('(') + ValueText + QLatin1Char(')'));
    else
        ReplaceSymbol(Text, Symbol, ValueText);
}

void EvaluateExpression(const QString& Expr, QString& Result)
{
    Result.clear();
    ParserErrorText.clear();
    QString s = Expr;
    if (s.startsWith(QLatin1Char('=')))
        s.remove(0, 1);
    RemoveBlanks(s, s);
    FoldSignPairs(s, s);
    CommaToPoint(s, s);
    SemicolonToComma(s, s);
    if (s.isEmpty())
        return;
    TParser parser;
    try {
        parser.SetExpression(s);
        RejectParserVariables(parser);
        Result = FloatToGeneralText(parser.Value());
    } catch (const EZeroDivide&) {
        ParserErrorText = GetString(328);
    } catch (const EDivByZero&) {
        ParserErrorText = GetString(328);
    }
}

void EvaluateEquationWithValues(const QString& Equation, int Count, const TSymbolValues& Pairs, QString& Result)
{
    Result.clear();
    const qsizetype equals = Equation.indexOf(QLatin1Char('='));
    QString text = equals >= 0 ? Equation.mid(equals + 1) : Equation;
    if (Count <= 0 || Count > MaxEquationSymbols)
        return;
    try {
        for (int i = 1; i <= Count; ++i)
            SubstituteSymbolValue(text, Pairs[i].Symbol, Pairs[i].ValueText);
        EvaluateExpression(text, Result);
        if (Result == QLatin1String("INF"))
            Result.clear();
    } catch (...) {
        Result.clear();
    }
}

namespace {

bool IsOperatorChar(QChar c)
{
    return QStringView(u"()*+-/;^=").contains(c);
}

} // namespace

QString TypedNumberItem(const QString& typed, const QString& item)
{
    // The scan's items are the runs between operators without "," and "."; the same run
    // of the typed text is the one that reads as the item once those are left out.
    qsizetype start = 0;
    while (start < typed.size()) {
        qsizetype end = start;
        while (end < typed.size() && !IsOperatorChar(typed[end]))
            ++end;
        QString run = typed.mid(start, end - start);
        QString bare = run;
        bare.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        if (bare == item) {
            // An exponent's sign split the number: its digits belong to it.
            const bool exponent = run.endsWith(QLatin1Char('e'), Qt::CaseInsensitive) && end + 1 < typed.size()
                && (typed[end] == QLatin1Char('+') || typed[end] == QLatin1Char('-')) && IsAsciiDigit(typed[end + 1]);
            if (exponent) {
                qsizetype last = end + 1;
                while (last < typed.size() && !IsOperatorChar(typed[last]))
                    ++last;
                run = typed.mid(start, last - start);
            }
            return run;
        }
        start = end + 1;
    }
    return item;
}

bool IsNumberWithExponent(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0, digits = 0;
    while (i < t.size() && (IsAsciiDigit(t[i]) || t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        digits += IsAsciiDigit(t[i]);
        ++i;
    }
    if (digits == 0 || i >= t.size() || (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E')))
        return false;
    ++i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i)
        if (!IsAsciiDigit(t[i]))
            return false;
    return true;
}

// Codes: 0 well formed; 1 brackets do not pair up; 2 no "="; 3 more than one "=";
// 4 an item starts with a digit but is not a number; 5 "(" after a name that is not an
// allowed function (the whole name is the error text); 7 a forbidden sign pair; 8 a forbidden character, one above 126,
// or a symbol with a character other than letters, digits and "_"; 9 "(" after
// something that is neither an operator nor a name; 10 more than 100 quantities.
int ScanEquation(const QString& Equation, TInfo_o_bunkach_typu_velicina& Vars)
{
    EquationScanError.clear();
    Vars = TInfo_o_bunkach_typu_velicina();
    QString s;
    RemoveBlanks(Equation, s);
    const qsizetype equalSigns = s.count(QLatin1Char('='));
    const qsizetype firstEquals = s.indexOf(QLatin1Char('='));
    if (firstEquals >= 0)
        s = s.mid(firstEquals + 1);
    const QString typed = s;

    if (s.count(QLatin1Char('(')) != s.count(QLatin1Char(')')))
        return 1;
    for (const QString& pair : ForbiddenSignPairs) {
        if (s.contains(pair)) {
            EquationScanError = QLatin1Char('"') + pair + QLatin1Char('"');
            return 7;
        }
    }
    for (QChar c : s) {
        if (ForbiddenEquationChars.contains(c) || c.unicode() > 126) {
            EquationScanError = QLatin1Char('"') + c + QLatin1Char('"');
            return 8;
        }
    }

    // Function calls: a "(" that does not follow an operator or "(" must follow the
    // name of an allowed function.
    // A name is the run of letters, digits and "_" before the "("; an unknown one is
    // named whole, as typed.
    QString name;
    qsizetype nameStart = 0;
    const auto isNameChar = [](QChar c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('_'); };
    if (!s.isEmpty() && IsAsciiLetter(s[0]))
        name = s[0].toUpper();
    for (qsizetype i = 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isNameChar(c)) {
            if (name.isEmpty())
                nameStart = i;
            name += c.toUpper();
            continue;
        }
        if (c == QLatin1Char('(') && !QStringLiteral("(*+-/;").contains(s[i - 1])) {
            if (name.isEmpty()) {
                EquationScanError = QStringLiteral(" \"\"");
                return 9;
            }
            if (!FunctionNames.contains(name)) {
                EquationScanError = QStringLiteral(" \"") + s.mid(nameStart, i - nameStart) + QLatin1Char('"');
                return 5;
            }
        }
        name.clear();
    }

    // Items between operators.
    for (QChar& c : s)
        if (QStringLiteral("()*+-/;^=").contains(c))
            c = QLatin1Char('@');
    if (!s.startsWith(QLatin1Char('@')))
        s.prepend(QLatin1Char('@'));
    if (!s.endsWith(QLatin1Char('@')))
        s.append(QLatin1Char('@'));
    for (const QString& f : FunctionNames)
        ReplaceAllNoCase(QLatin1Char('@') + f + QLatin1Char('@'), QStringLiteral("@"), s);
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char('.'));
    for (const QString& item : s.split(QLatin1Char('@'), Qt::SkipEmptyParts)) {
        if (IsAsciiDigit(item[0])) {
            for (QChar c : item) {
                if (!IsAsciiDigit(c)) {
                    EquationScanError = QStringLiteral(" \"") + TypedNumberItem(typed, item) + QLatin1Char('"');
                    return 4;
                }
            }
            continue;
        }
        if (HasNonIdentifierChar(item)) {
            EquationScanError = QStringLiteral(" \"") + item + QLatin1Char('"');
            return 8;
        }
        bool known = false;
        for (int i = 1; i <= Vars.Count && !known; ++i)
            known = Vars[i].Symbol == item;
        if (known)
            continue;
        if (Vars.Count >= MaxEquationSymbols) {
            EquationScanError = QStringLiteral(" \"") + item + QLatin1Char('"');
            return 10;
        }
        ++Vars.Count;
        Vars[Vars.Count].Symbol = item;
    }
    if (equalSigns == 0)
        return 2;
    if (equalSigns > 1)
        return 3;
    return 0;
}

} // namespace orvek
