// Rules of the source tree that the compiler alone does not hold:
//
// - The unity build compiles the files of a library or test program in batches, so a
//   file-private name (in an anonymous namespace, or static at namespace scope) must be
//   unique across the whole target: otherwise a new file that moves the batches can break
//   files nobody touched.
// - A file includes headers of its own folder or of the folders below it only, and logic
//   never includes a window header (a `ui/` one); the link check catches calls up the
//   layers, this catches the includes that bring no call (a constant, a type).
//
// The sources are read as text from the checkout this program was built from.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QStringLiteral(ORVEK_SOURCE_DIR);

// The layers, lowest first; app is the composition above them all.
const QStringList kLayers { "platform", "core", "engine", "richtext", "database", "sources", "mainwindow", "app" };

QStringList SourcesIn(const QString& folder)
{
    QStringList files;
    QDir dir(kSourceDir + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList({ "*.cpp" }, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    return files;
}

QString ReadSource(const QString& relative)
{
    QFile file(kSourceDir + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The text with comments, string and character literals blanked out (line breaks kept),
// so that braces and names inside them do not count.
QString CodeOnly(const QString& text)
{
    QString code = text;
    enum { Code, Line, Block, String, Char, Raw } state = Code;
    QString rawEnd;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                code[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                code[i] = u' ';
            } else if (c == u'R' && next == u'"' && (i == 0 || !code[i - 1].isLetterOrNumber())) {
                const int open = code.indexOf(u'(', i + 2);
                rawEnd = u')' + code.mid(i + 2, open - i - 2) + u'"';
                state = Raw;
                i = open;
            } else if (c == u'"') {
                state = String;
            } else if (c == u'\'' && !(i > 0 && code[i - 1].isDigit())) {
                state = Char;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                code[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                code[i] = code[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                code[i] = u' ';
            }
            break;
        case String:
        case Char:
            if (c == u'\\') {
                code[i] = u' ';
                if (i + 1 < code.size() && code[i + 1] != u'\n')
                    code[++i] = u' ';
            } else if ((state == String && c == u'"') || (state == Char && c == u'\'')) {
                state = Code;
            } else if (c != u'\n') {
                code[i] = u' ';
            }
            break;
        case Raw:
            if (code.mid(i, rawEnd.size()) == rawEnd) {
                i += int(rawEnd.size()) - 1;
                state = Code;
            } else if (c != u'\n') {
                code[i] = u' ';
            }
            break;
        }
    }
    return code;
}

// The name a declaration at namespace scope introduces: the class, struct, enum or
// alias, else the identifier before the first "(" (a function) or before "=", "[", "{"
// or ";" (a variable); empty when the text declares nothing by name.
QString DeclaredName(const QString& declaration)
{
    static const QRegularExpression type(
        QStringLiteral(R"(^(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(\w+))"));
    static const QRegularExpression alias(QStringLiteral(R"(^using\s+(\w+)\s*=)"));
    static const QRegularExpression identifierAtEnd(QStringLiteral(R"((~?\w+)\s*$)"));
    const QString text = declaration.simplified();
    if (const auto match = type.match(text); match.hasMatch())
        return match.captured(1);
    if (const auto match = alias.match(text); match.hasMatch())
        return match.captured(1);
    // A pointer to a function: "void (*Hook)(int)" declares Hook.
    static const QRegularExpression functionPointer(QStringLiteral(R"(^[^(=]*\(\s*\*\s*(\w+)\s*\)\s*\()"));
    if (const auto match = functionPointer.match(text); match.hasMatch())
        return match.captured(1);
    if (text.startsWith(QLatin1String("using ")) || text.startsWith(QLatin1String("namespace"))
        || text.startsWith(QLatin1String("friend ")) || text.startsWith(QLatin1String("static_assert"))
        || text.startsWith(QLatin1String("Q_")))
        return QString();
    int end = text.size();
    for (const QChar stop : { u'(', u'=', u'[', u'{', u';' }) {
        const int at = text.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    // "operator==" and the like are not names of their own.
    if (text.left(end).contains(QLatin1String("operator")))
        return QString();
    const auto match = identifierAtEnd.match(text.left(end));
    // A name in capitals is a macro's (TEST, TEST_F ...), not a declaration.
    static const QRegularExpression macro(QStringLiteral("^[A-Z0-9_]+$"));
    if (!match.hasMatch() || macro.match(match.captured(1)).hasMatch())
        return QString();
    return match.captured(1);
}

// The names a file declares at namespace scope: those it keeps to itself (declared
// directly in an anonymous namespace, or static), or those it gives every file that
// includes it (the rest).
enum class Visibility { FilePrivate, Shared };

QSet<QString> NamespaceScopeNames(const QString& source, Visibility visibility)
{
    const QString code = CodeOnly(source);
    QSet<QString> names;
    // One entry per open brace: is it a namespace, and an anonymous one?
    struct Block {
        bool isNamespace;
        bool anonymous;
    };
    QVector<Block> blocks;
    QString statement; // the text since the last ";", "{" or "}" at this level
    const auto atNamespaceScope = [&] {
        for (const Block& block : blocks)
            if (!block.isNamespace)
                return false;
        return true;
    };
    const auto inAnonymousNamespace
        = [&] { return !blocks.isEmpty() && blocks.last().isNamespace && blocks.last().anonymous; };
    const auto declare = [&](const QString& text) {
        if (!atNamespaceScope())
            return;
        QString declaration = text.simplified();
        if (declaration.startsWith(QLatin1Char('#')) || declaration.isEmpty())
            return;
        const bool isStatic = declaration.startsWith(QLatin1String("static "))
            || declaration.contains(QRegularExpression(QStringLiteral(R"(^(?:inline\s+|constexpr\s+)*static\s)")));
        if ((visibility == Visibility::FilePrivate) != (inAnonymousNamespace() || isStatic))
            return;
        const QString name = DeclaredName(declaration);
        if (!name.isEmpty())
            names.insert(name);
    };
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Preprocessor lines are no statements.
        if (c == u'#' && statement.trimmed().isEmpty()) {
            while (i < code.size() && code[i] != u'\n') {
                if (code[i] == u'\\' && i + 1 < code.size() && code[i + 1] == u'\n')
                    ++i;
                ++i;
            }
            statement.clear();
            continue;
        }
        if (c == u'{') {
            const QString head = statement.simplified();
            static const QRegularExpression namespaceHead(QStringLiteral(R"((?:^|\s)namespace(\s+[\w:]+)?\s*$)"));
            const auto match = namespaceHead.match(head);
            if (match.hasMatch()) {
                blocks.push_back({ true, match.captured(1).isEmpty() });
            } else {
                // A function body, a class, an initializer: what stands before it is
                // declared here; "extern "C" {" opens no scope of its own kind.
                declare(head);
                blocks.push_back({ head.startsWith(QLatin1String("extern")), false });
            }
            statement.clear();
        } else if (c == u'}') {
            if (!blocks.isEmpty())
                blocks.pop_back();
            statement.clear();
        } else if (c == u';') {
            declare(statement);
            statement.clear();
        } else {
            statement += c;
        }
    }
    return names;
}

QSet<QString> FilePrivateNames(const QString& source)
{
    return NamespaceScopeNames(source, Visibility::FilePrivate);
}

// A quoted include; its first group is the header's path.
const QRegularExpression& IncludeLine()
{
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"), QRegularExpression::MultilineOption);
    return include;
}

// The project headers a file includes, and those they include in turn.
QSet<QString> IncludedHeaders(const QString& relative)
{
    QSet<QString> headers;
    QStringList pending { relative };
    while (!pending.isEmpty()) {
        auto matches = IncludeLine().globalMatch(ReadSource(pending.takeLast()));
        while (matches.hasNext()) {
            const QString header = matches.next().captured(1);
            if (!headers.contains(header) && QFile::exists(kSourceDir + QLatin1Char('/') + header)) {
                headers.insert(header);
                pending << header;
            }
        }
    }
    return headers;
}

// Every unity-built target: the logic and window library of each layer, the program's
// composition, and the test programs and test support built from the tests' folders.
QMap<QString, QStringList> UnityTargets()
{
    QMap<QString, QStringList> targets;
    for (const QString& layer : kLayers) {
        targets.insert(QStringLiteral("orvek_") + layer, SourcesIn(layer));
        targets.insert(QStringLiteral("orvek_") + layer + QStringLiteral("_ui"), SourcesIn(layer + "/ui"));
        targets.insert(QStringLiteral("test_") + layer, SourcesIn("tests/" + layer));
        targets.insert(QStringLiteral("test_") + layer + QStringLiteral("_ui"), SourcesIn("tests/" + layer + "/ui"));
    }
    targets.insert(QStringLiteral("orvek_test_support"), SourcesIn("tests/support"));
    return targets;
}

TEST(SourceRules, FilePrivateNamesAreUniqueInTheirTarget)
{
    QStringList clashes;
    const QMap<QString, QStringList> targets = UnityTargets();
    for (auto target = targets.begin(); target != targets.end(); ++target) {
        QMap<QString, QStringList> filesOfName;
        for (const QString& file : target.value())
            for (const QString& name : FilePrivateNames(ReadSource(file)))
                filesOfName[name] << file;
        for (auto name = filesOfName.begin(); name != filesOfName.end(); ++name)
            if (name.value().size() > 1)
                clashes << target.key() + QStringLiteral(": ") + name.key() + QStringLiteral(" in ")
                        + name.value().join(QStringLiteral(", "));
    }
    EXPECT_TRUE(clashes.isEmpty()) << "file-private names that the unity build may put into one unit (give them "
                                      "one home in a header, or names of their own):\n"
                                   << clashes.join(QLatin1Char('\n')).toStdString();
}

// A file-private helper may not take the name of one that a header of the target
// declares for everyone either: a batch that holds both the helper's file and a file
// including that header makes every call of the name ambiguous, though each file built
// alone.
TEST(SourceRules, FilePrivateNamesHideNoNameTheirTargetIncludes)
{
    // The test framework finds its printers by overloads on the printed type.
    static const QSet<QString> kOverloadedByDesign { "PrintTo" };
    QStringList clashes;
    const QMap<QString, QStringList> targets = UnityTargets();
    for (auto target = targets.begin(); target != targets.end(); ++target) {
        QMap<QString, QString> headerOfName;
        for (const QString& file : target.value())
            for (const QString& header : IncludedHeaders(file))
                for (const QString& name : NamespaceScopeNames(ReadSource(header), Visibility::Shared))
                    headerOfName.insert(name, header);
        // A file that includes the header itself already builds with both names.
        for (const QString& file : target.value()) {
            const QSet<QString> ownHeaders = IncludedHeaders(file);
            for (const QString& name : FilePrivateNames(ReadSource(file)))
                if (headerOfName.contains(name) && !ownHeaders.contains(headerOfName.value(name))
                    && !kOverloadedByDesign.contains(name))
                    clashes << target.key() + QStringLiteral(": ") + name + QStringLiteral(" in ") + file
                            + QStringLiteral(" and ") + headerOfName.value(name);
        }
    }
    EXPECT_TRUE(clashes.isEmpty()) << "file-private names that a header of the same target declares for every "
                                      "file including it (give the helper a name of its own):\n"
                                   << clashes.join(QLatin1Char('\n')).toStdString();
}

// The checker itself: what counts as file-private, and what does not.
TEST(SourceRules, FilePrivateNamesAreReadFromTheCode)
{
    const QString source = QStringLiteral(R"(#include "x.h"
namespace orvek {
namespace {
// bool Commented() {}
constexpr int kStep = 2;
const char* const kNames[] = { "a{", "b" };
struct Helper {
    int Member() { return 1; }
    static int StaticMember;
};
QString Text(int n,
    int m)
{
    if (n) { return "}"; }
    return QString();
}
using Alias = int;
enum class Kind { A, B };
} // namespace
static double Squared(double x) { return x * x; }
static void (*Hook)(int) = nullptr;
int Public(int n) { static int calls = 0; return n + calls; }
class Window {
    static int Count;
};
} // namespace orvek
)");
    const QSet<QString> expected { "kStep", "kNames", "Helper", "Text", "Alias", "Kind", "Squared", "Hook" };
    EXPECT_EQ(FilePrivateNames(source), expected);
    const QSet<QString> shared { "Public", "Window" };
    EXPECT_EQ(NamespaceScopeNames(source, Visibility::Shared), shared);
}

// The folder of a source (its layer) and whether it is a window file; -1 for a file of no
// layer.
int LayerOf(const QString& relative)
{
    return int(kLayers.indexOf(relative.section(QLatin1Char('/'), 0, 0)));
}

bool IsWindowFile(const QString& relative)
{
    return relative.section(QLatin1Char('/'), 1, 1) == QLatin1String("ui");
}

// What is wrong with Including a header named Included; empty when nothing is.
QString IncludeProblem(const QString& including, const QString& included)
{
    const int from = LayerOf(including);
    const int to = LayerOf(included);
    if (from < 0 || to < 0)
        return QString();
    if (to > from)
        return QStringLiteral("a header of a higher layer");
    if (IsWindowFile(included) && !IsWindowFile(including) && kLayers[from] != QLatin1String("app"))
        return QStringLiteral("a window header in logic");
    return QString();
}

TEST(SourceRules, IncludesFollowTheLayers)
{
    QStringList problems;
    for (const QString& layer : kLayers) {
        QDirIterator files(
            kSourceDir + QLatin1Char('/') + layer, { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = QDir(kSourceDir).relativeFilePath(files.next());
            auto matches = IncludeLine().globalMatch(ReadSource(relative));
            while (matches.hasNext()) {
                const QString included = matches.next().captured(1);
                if (const QString problem = IncludeProblem(relative, included); !problem.isEmpty())
                    problems << relative + QStringLiteral(" includes ") + included + QStringLiteral(": ") + problem;
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(SourceRules, IncludeProblemsByLayer)
{
    const struct {
        const char* including;
        const char* included;
        bool refused;
    } cases[] = {
        { "engine/evaluation.cpp", "database/search_pattern.h", true },
        { "engine/evaluation.cpp", "database/ui/folder_texts.h", true },
        { "database/record_view.cpp", "database/ui/folder_texts.h", true },
        { "database/record_view.cpp", "core/services.h", false },
        { "database/ui/diagram_pane.cpp", "engine/ui/diagram_view.h", false },
        { "database/ui/diagram_pane.cpp", "mainwindow/ui/main_window.h", true },
        { "app/program.cpp", "mainwindow/ui/main_window.h", false },
        { "core/tools/import_strings.cpp", "core/string_table.h", false },
        { "engine/cell.cpp", "tests/support/dialog_script.h", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            !IncludeProblem(QString::fromLatin1(c.including), QString::fromLatin1(c.included)).isEmpty(), c.refused)
            << c.including << " including " << c.included;
}

} // namespace
