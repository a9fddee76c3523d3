/*
 * Tests the string table from its tab-separated source to the texts GetString returns. WriteSource
 * produces a source file, ImportStringTable loads it into the database of StringTableFolder(), and
 * GetString reads it in the column picked by LanguageID (0 English, 1 Slovak, 2 Czech, as the
 * expected texts show). Format renders the placeholders of those texts. Further tests cover
 * UpdateStringTexts edits, re-imports that keep edits, StringLookupMemo scopes and once-per-turn
 * checking. TableTexts and LookedUpTexts compare the table as a query reads it with what lookups
 * return. The fixture gives each test its own program folder, and its tear-down restores
 * LanguageID to EditionFlag.
 */
#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "platform/sql_database.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Writes a source file with the header line and Lines below it.
QString WriteSource(const QString& name, const QStringList& lines)
{
    // The same name truncates the file on each call, so a later import of that name sees only the
    // new lines; every entry of Lines must already be five tab-separated fields with the ID first.
    const QString path = test::TestRoot() + "/" + name;
    QFile file(path);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // on a failed open the path is still returned and the import then reports the error.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(("ID\tStringID\tEnglish\tSlovak\tCzech\n" + lines.join('\n') + "\n").toUtf8());
    return path;
}

// Points AppDir at a folder of its own, so StringTableFolder() and its database resolve under
// TestRoot and never touch the build's table.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestRoot() + "/own/";
        // The import writes its database into this folder, so the folder must exist first.
        QDir().mkpath(StringTableFolder());
        LanguageID = 0;
    }
    void TearDown() override
    {
        // LanguageID and AppDir are globals, so they are put back here for the tests that follow.
        LanguageID = EditionFlag;
        AppDir.clear();
    }
};

} // namespace

// Each case is a pattern, its arguments and the text expected. Worked examples: "%1:s %0:s %s"
// gives "b a b", because a plain %s takes the argument after the last indexed one. "%*d" with 4, 5
// reads its width 4 from the arguments and gives "   5". "%u" of -1 wraps to 4294967295. "%.0f" of
// 2.5 rounds away from zero to 3. When an argument is missing or has the wrong type, the whole
// pattern is returned unchanged.
TEST(Format, PlaceholdersAndMismatches)
{
    struct Case {
        const char* pattern;
        std::vector<FormatArg> args;
        const char* expected;
    } cases[] = {
        { "%s and %s", { "a", "b" }, "a and b" },
        { "%d files", { 42 }, "42 files" },
        { "[%5d][%-5d][%.4d]", { 7, 7, -7 }, "[    7][7    ][-0007]" },
        { "%x %.4x", { 255, 10 }, "FF 000A" },
        { "%u", { -1 }, "4294967295" },
        { "%f|%.3f|%.0f", { 1.5, 2.0, 2.5 }, "1.50|2.000|3" },
        { "%8.2f|", { -3.14159 }, "   -3.14|" },
        { "%e", { 1234.5 }, "1.23450000000000E+003" },
        { "%.3e", { -0.000123 }, "-1.23E-004" },
        { "%g|%g|%g|%g|%g", { 0.1, 100.0, 1e15, 0.00001, 0.000001 }, "0.1|100|1E15|0.00001|1E-6" },
        { "%.0f|%.2f|%.2f", { -0.4, 2.675, -0.001 }, "0|2.68|0.00" },
        { "%.2e", { 0.0 }, "0.0E+000" },
        { "%g", { 123456789012345.0 }, "123456789012345" },
        { "%.3g|%.3g|%.2g", { 3.14159, 1234.5, 0.000001234 }, "3.14|1.23E3|1.2E-6" },
        { "%1:s %0:s %s", { "a", "b" }, "b a b" },
        { "%*d|%-*s|", { 4, 5, 3, "x" }, "   5|x  |" },
        { "%.2s", { "abcdef" }, "ab" },
        { "%.0n|%n|%.1n|%.0n|%.0n", { qint64(67108864), -1234567.891, 999.95, 100, -1000 },
            "67,108,864|-1,234,567.89|1,000.0|100|-1,000" },
        { "100%% sure", {}, "100% sure" },
        { "no placeholders", {}, "no placeholders" },
        // Mismatches leave the pattern as it stands.
        { "%s and %s", { "only one" }, "%s and %s" },
        { "%d", { 1.5 }, "%d" },
        { "%f", { 3 }, "%f" },
        { "%s", { 7 }, "%s" },
        { "%q", { 1 }, "%q" },
        { "trailing %", {}, "trailing %" },
        { "%s without its argument", {}, "%s without its argument" },
        { "%5", { 1 }, "%5" },
        { "%3:s", { "a" }, "%3:s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Format takes a QVector, so the case's std::vector is copied into one.
        EXPECT_EQ(Format(c.pattern, QVector<FormatArg>(c.args.begin(), c.args.end())), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(Format("%s", { QString::fromUtf8("čšž") }), QString::fromUtf8("čšž"));
    // Numbers are written with the program's own decimal separator.
    OwnDecimalSeparator = ',';
    // With ',' as the own separator, 2.25 under "%.1f" rounds up to "2,3", and 1500 under "%.3e"
    // gives three significant digits, "1,50E+003".
    EXPECT_EQ(Format("%.1f; %g; %.3e", { 2.25, 0.5, 1500.0 }), "2,3; 0,5; 1,50E+003");
    // Under ',' the thousands of "%n" are grouped with a no-break space (U+00A0), not with a
    // comma.
    EXPECT_EQ(Format("%.2n", { 1234567.5 }), QString::fromUtf8("1\u00a0234\u00a0567,50"));
    // OwnDecimalSeparator is global, so it is set back for other tests; a failing EXPECT does not
    // end the test, so this line still runs.
    OwnDecimalSeparator = '.';
}

TEST(StringTableSource, EscapesRoundTripAndBadLinesAreNamed)
{
    const QString text = "tab\there\r\nnew \\ backslash";
    // Tab, CR and LF become the two-character escapes \t, \r and \n, and a backslash is doubled.
    EXPECT_EQ(EscapeStringTableField(text), "tab\\there\\r\\nnew \\\\ backslash");

    // The source has a header, row 5 with the escaped text, an empty line and row 7. Row 7 holds a
    // doubled backslash followed by n, and its Slovak and Czech fields are empty.
    QByteArray data = "ID\tStringID\tEnglish\tSlovak\tCzech\n5\tS5\t" + EscapeStringTableField(text).toUtf8()
        + "\tb\tc\n\n7\tS7\ta\\\\n\t\t\n";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QVector<StringTableRow> rows;
    QString error;
    ASSERT_TRUE(ReadStringTableSource(buffer, rows, &error)) << error.toStdString();
    // The empty line yields no row, so only rows 5 and 7 are read.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].english, text);
    EXPECT_EQ(rows[1].english, "a\\n"); // an escaped backslash followed by a plain n
    EXPECT_EQ(rows[1].slovak, "");

    struct Bad {
        QByteArray line;
        const char* why;
    } bad[] = {
        { "5\tS\ta\tb", "fields" },
        { "x\tS\ta\tb\tc", "ID" },
        { "0\tS\ta\tb\tc", "ID" },
        { "5\tS\ta\\q\tb\tc", "backslash" },
        { "5\tS\ta\\\tb\tc", "backslash" },
    };
    for (const Bad& b : bad) {
        QByteArray bytes = "header\n1\tS1\ta\tb\tc\n" + b.line + "\n";
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadStringTableSource(in, rows, &error)) << b.line.constData();
        EXPECT_TRUE(error.contains("line 3")) << error.toStdString();
        EXPECT_TRUE(error.contains(b.why)) << error.toStdString();
        // rows still holds the two rows of the earlier read, so this shows that a failed read
        // leaves it empty.
        EXPECT_TRUE(rows.isEmpty());
    }
    // A repeated ID fails, and the error names the line where that ID first stood.
    QByteArray twice = "header\n1\tA\ta\tb\tc\n1\tB\ta\tb\tc\n";
    QBuffer in(&twice);
    in.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadStringTableSource(in, rows, &error));
    EXPECT_TRUE(error.contains("already stands on line 2")) << error.toStdString();
}

TEST_F(StringTableTest, LookupByLanguageAndUnknownNumbers)
{
    QString error;
    ASSERT_TRUE(ImportStringTable(
        WriteSource(
            "s.tsv", { "1\tSOne\tFile %s not found\tSúbor %s chýba\tSoubor %s chybí", "2\tSTwo\t%s of %s\tdva\tdvě" }),
        StringTableFolder(), &error))
        << error.toStdString();
    const char* expected[3] = { "File x not found", "Súbor x chýba", "Soubor x chybí" };
    // GetString(id, args) formats the text of the current language; 99999, which the table lacks,
    // and 0 both give an empty text.
    for (quint8 language : { 0, 1, 2 }) {
        LanguageID = language;
        EXPECT_EQ(GetString(1, { "x" }), QString::fromUtf8(expected[language]));
        EXPECT_EQ(GetString(99999), "");
        EXPECT_EQ(GetString(0), "");
    }
    // A LanguageID beyond the three columns gives an empty text.
    LanguageID = 3;
    EXPECT_EQ(GetString(1, { "x" }), "");
    LanguageID = 0;
    // Too few arguments leave the text as stored, following Format's rule on mismatches.
    EXPECT_EQ(GetString(2, { "one" }), "%s of %s"); // too few arguments: the raw text
    EXPECT_EQ(GetString(1), "File %s not found");
    // No database in the folder: empty texts, and no file is made by looking.
    AppDir = test::TestRoot() + "/empty/";
    EXPECT_EQ(GetString(1, { "x" }), "");
    EXPECT_FALSE(QFile::exists(FolderDatabasePath(StringTableFolder())));
}

// A text looked up again without arguments is given from the texts kept formatted:
// each number and language keeps its own, also where two numbers share a place there,
// and an edit shows at once.
TEST_F(StringTableTest, TextsAskedAgainAreFormattedAsAtFirst)
{
    QString error;
    ASSERT_TRUE(ImportStringTable(WriteSource("again.tsv",
                                      { "1\tS1\tone\tjeden\tjedna", "65\tS65\t100%% sure\tna 100%%\tna 100%%",
                                          "66\tS66\tFile %s\tSúbor %s\tSoubor %s" }),
        StringTableFolder(), &error))
        << error.toStdString();
    // The second round is answered from the texts kept formatted. 1 and 65 are asked in turn, and
    // each must come back with its own text; 65 comes back with "%%" already reduced to "%".
    for (int round = 0; round < 2; ++round) {
        for (int id : { 1, 65, 1 })
            EXPECT_EQ(GetString(id), id == 1 ? "one" : "100% sure");
        // Without arguments, "%s" stays as it stands; the same number with an argument is then
        // formatted. So a text kept for a call without arguments is not reused for a call with
        // them.
        EXPECT_EQ(GetString(66), "File %s");
        EXPECT_EQ(GetString(66, { "x" }), "File x");
        LanguageID = 1;
        EXPECT_EQ(GetString(65), "na 100%");
        EXPECT_EQ(GetString(1), "jeden");
        LanguageID = 0;
    }
    // An edit shows at once in the text asked for again.
    EXPECT_EQ(GetString(1), "one");
    // UpdateStringTexts refreshes the kept texts too, so the very next lookup returns the edit in
    // English and in Slovak.
    ASSERT_TRUE(UpdateStringTexts(1, "ONE", "JEDEN", &error)) << error.toStdString();
    EXPECT_EQ(GetString(1), "ONE");
    LanguageID = 1;
    EXPECT_EQ(GetString(1), "JEDEN");
    LanguageID = 0;
}

// A memo gives each number in each language the text the table gave it first, for
// more numbers than it keeps too, and from its end on the table answers again.
TEST_F(StringTableTest, AMemoKeepsTheTextsOfItsLifeOnly)
{
    QString error;
    QStringList lines;
    for (int id = 1; id <= 20; ++id)
        lines << QStringLiteral("%1\tS%1\ttext %1\ttext sk %1\ttext cz %1").arg(id);
    lines << QStringLiteral("21\tS21\tFile %s\tSúbor %s\tSoubor %s");
    ASSERT_TRUE(ImportStringTable(WriteSource("memo.tsv", lines), StringTableFolder(), &error)) << error.toStdString();
    {
        // Memos nest: Current() is the innermost live one, is back to the outer one when the inner
        // one ends, and is nullptr once both have ended.
        StringLookupMemo outer;
        EXPECT_EQ(GetString(1), "text 1");
        {
            StringLookupMemo inner;
            EXPECT_EQ(StringLookupMemo::Current(), &inner);
            for (int round = 0; round < 2; ++round)
                for (int id = 1; id <= 20; ++id)
                    ASSERT_EQ(GetString(id), QStringLiteral("text %1").arg(id));
            LanguageID = 1;
            EXPECT_EQ(GetString(1), "text sk 1");
            LanguageID = 0;
            EXPECT_EQ(GetString(21, { "x" }), "File x");
        }
        EXPECT_EQ(StringLookupMemo::Current(), &outer);
        // Within the memo an edit of a text it keeps does not show; it ends with the memo.
        ASSERT_TRUE(UpdateStringTexts(1, "ONE", "JEDEN", &error)) << error.toStdString();
        EXPECT_EQ(GetString(1), "text 1");
    }
    EXPECT_EQ(StringLookupMemo::Current(), nullptr);
    EXPECT_EQ(GetString(1), "ONE");
}

TEST_F(StringTableTest, ReimportKeepsEditedTextsUntilTheirSourceChanges)
{
    QString error;
    ASSERT_TRUE(ImportStringTable(
        WriteSource("a.tsv", { "1\tS1\tone\tjeden\tjeden", "2\tS2\ttwo\tdva\tdva" }), StringTableFolder(), &error));
    ASSERT_TRUE(UpdateStringTexts(1, "ONE (edited)", "jeden (upravený)", &error)) << error.toStdString();
    ASSERT_TRUE(UpdateStringTexts(2, "TWO (edited)", "dva", &error));
    // An ID missing from the table fails, and the error names that ID.
    EXPECT_FALSE(UpdateStringTexts(77, "x", "y", &error));
    EXPECT_TRUE(error.contains("77"));

    // Row 1: nothing changed in the source. Row 2: the English source changed, the
    // Slovak one did not. Row 3 is new.
    ASSERT_TRUE(ImportStringTable(
        WriteSource("b.tsv", { "1\tS1\tone\tjeden\tjeden", "2\tS2\ttwo, new\tdva\tdva", "3\tS3\tthree\ttri\ttři" }),
        StringTableFolder(), &error))
        << error.toStdString();
    // Row 1's source is unchanged, so its edit stays. Row 2's English source changed, so the new
    // source replaces the English edit. Row 3 is new.
    EXPECT_EQ(GetString(1), "ONE (edited)");
    EXPECT_EQ(GetString(2), "two, new");
    EXPECT_EQ(GetString(3), "three");
    LanguageID = 1;
    EXPECT_EQ(GetString(1), QString::fromUtf8("jeden (upravený)"));
    LanguageID = 2;
    EXPECT_EQ(GetString(3), QString::fromUtf8("tři"));

    // A broken source changes nothing.
    EXPECT_FALSE(ImportStringTable(
        WriteSource("c.tsv", { "1\tS1\tuno\tjeden\tjeden", "bad line" }), StringTableFolder(), &error));
    // LanguageID was left at 2 above, so it is set back before checking that the failed import
    // kept the edit.
    LanguageID = 0;
    EXPECT_EQ(GetString(1), "ONE (edited)");
}

namespace {

// Every text of the table as a query reads it, in the order ID, language.
QStringList TableTexts(const QList<int>& ids)
{
    // Reads each language column through its own query. A missing row is shown as "<no row>", the
    // same marker LookedUpTexts uses for an empty lookup, so deleted rows compare equal. The
    // comparison needs every stored text to be non-empty.
    QSqlDatabase db = OpenFolderDatabase(kStringsConnection, StringTableFolder(), false);
    QStringList texts;
    for (int id : ids)
        for (const char* column : kLanguageColumns) {
            QSqlQuery query(db);
            EXPECT_TRUE(ExecBound(query, QStringLiteral("SELECT %1 FROM Strings WHERE ID = ?").arg(column), { id }));
            texts << (query.next() ? query.value(0).toString() : QStringLiteral("<no row>"));
        }
    return texts;
}

// Gives the lookups in the order ID, then LanguageID 0, 1, 2. It matches TableTexts only while
// kLanguageColumns lists the columns in that order.
QStringList LookedUpTexts(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        for (quint8 language : { 0, 1, 2 }) {
            LanguageID = language;
            const QString text = GetString(id);
            texts << (text.isEmpty() ? QStringLiteral("<no row>") : text);
        }
    LanguageID = 0;
    return texts;
}

} // namespace

TEST_F(StringTableTest, LookupsFollowTheTableThroughImportsAndEdits)
{
    const QList<int> ids { 1, 2, 3, 4, 5 };
    QString error;
    bool imported = false;
    const QString first = WriteSource("first.tsv",
        { "1\tS1\tone\tjeden\tjedna", "2\tS2\ttwo\tdva\tdvě", "3\tS3\tthree\ttri\ttři", "5\tS5\tfive\tpäť\tpět" });
    ASSERT_TRUE(ImportStringTable(first, StringTableFolder(), &error, &imported)) << error.toStdString();
    EXPECT_TRUE(imported);
    EXPECT_EQ(LookedUpTexts(ids), TableTexts(ids));

    // The browser's edits write through to the table and the kept texts.
    ASSERT_TRUE(UpdateStringTexts(2, "TWO", QString::fromUtf8("DVA (upravené)"), &error)) << error.toStdString();
    EXPECT_EQ(LookedUpTexts(ids), TableTexts(ids));
    EXPECT_EQ(GetString(2), "TWO");

    // The same file again: not imported, nothing written, the edit stays.
    const QFileInfo database(FolderDatabasePath(StringTableFolder()));
    // The modification time is taken before the same file is imported again; if the time is
    // unchanged, the database was not written.
    const QDateTime written = database.lastModified();
    ASSERT_TRUE(ImportStringTable(first, StringTableFolder(), &error, &imported)) << error.toStdString();
    EXPECT_FALSE(imported);
    EXPECT_EQ(QFileInfo(database.filePath()).lastModified(), written);
    EXPECT_EQ(GetString(2), "TWO");

    // A changed file is imported: a new row, a changed source text, the edit of an
    // unchanged row kept.
    const QString second = WriteSource("second.tsv",
        { "1\tS1\tone, new\tjeden\tjedna", "2\tS2\ttwo\tdva\tdvě", "3\tS3\tthree\ttri\ttři",
            "4\tS4\tfour\tštyri\tčtyři", "5\tS5\tfive\tpäť\tpět" });
    ASSERT_TRUE(ImportStringTable(second, StringTableFolder(), &error, &imported)) << error.toStdString();
    EXPECT_TRUE(imported);
    EXPECT_EQ(LookedUpTexts(ids), TableTexts(ids));
    EXPECT_EQ(GetString(1), "one, new");
    EXPECT_EQ(GetString(2), "TWO");
    LanguageID = 1;
    EXPECT_EQ(GetString(4), QString::fromUtf8("štyri"));
    LanguageID = 0;

    // The same file under another name is the same content: not imported.
    const QString copy = test::TestRoot() + "/copy.tsv";
    // QFile::copy does not overwrite, so any copy left from an earlier run is removed first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(second, copy));
    ASSERT_TRUE(ImportStringTable(copy, StringTableFolder(), &error, &imported));
    // The copy has another path but the same bytes, so the decision to import rests on the
    // content, not on the file name.
    EXPECT_FALSE(imported);

    // Another instance changes the table: the next lookup reads it again.
    {
        const QString other = QStringLiteral("another instance");
        // A second connection name stands for another instance: its update and delete bypass this
        // process's lookups, and the next lookup must still see them, including row 5 now being
        // gone.
        QSqlDatabase db = OpenFolderDatabase(other, StringTableFolder(), false);
        ASSERT_TRUE(PostStatement(db, "UPDATE Strings SET Czech = 'tři!' WHERE ID = 3"));
        ASSERT_TRUE(PostStatement(db, "DELETE FROM Strings WHERE ID = 5"));
        CloseFolderDatabase(other);
    }
    EXPECT_EQ(LookedUpTexts(ids), TableTexts(ids));
    EXPECT_EQ(GetString(5), "");
}

TEST_F(StringTableTest, CheckedOncePerTurnTheTableShowsChangesOnDiskFromTheNextTurn)
{
    // The database handle leaves its block before CloseFolderDatabase, so no copy of that
    // connection is still held when it is closed. The ASSERT inside ends only the lambda.
    const auto otherInstanceWrites = [](const char* statement) {
        const QString other = QStringLiteral("another instance");
        {
            QSqlDatabase db = OpenFolderDatabase(other, StringTableFolder(), false);
            ASSERT_TRUE(PostStatement(db, statement));
        }
        CloseFolderDatabase(other);
    };
    QString error;
    ASSERT_TRUE(ImportStringTable(
        WriteSource("turns.tsv", { "1\tS1\tone\tjeden\tjedna", "2\tS2\ttwo\tdva\tdvě" }), StringTableFolder(), &error))
        << error.toStdString();
    // The destructor of Off turns the check off again even when an ASSERT ends the test early, so
    // later tests see a check at every lookup.
    ASSERT_TRUE(CheckStringTableOncePerTurn(true));
    struct Off {
        ~Off() { CheckStringTableOncePerTurn(false); }
    } off;
    EXPECT_EQ(GetString(1), "one");

    // Another instance's change shows from the next turn of the event loop, in every
    // language.
    otherInstanceWrites("UPDATE Strings SET English = 'uno', Czech = 'jedna!' WHERE ID = 1");
    // In the same turn of the event loop the old text is still returned; one processEvents starts
    // a new turn, and the change shows.
    EXPECT_EQ(GetString(1), "one");
    QCoreApplication::processEvents();
    EXPECT_EQ(GetString(1), "uno");
    LanguageID = 2;
    EXPECT_EQ(GetString(1), "jedna!");
    LanguageID = 0;

    // The writes of this process and another folder show at once.
    ASSERT_TRUE(UpdateStringTexts(2, "TWO", "DVA", &error)) << error.toStdString();
    EXPECT_EQ(GetString(2), "TWO");
    ASSERT_TRUE(ImportStringTable(WriteSource("turns2.tsv", { "1\tS1\tone\tjeden\tjedna", "3\tS3\tthree\ttri\ttři" }),
        StringTableFolder(), &error))
        << error.toStdString();
    EXPECT_EQ(GetString(3), "three");
    const QString first = AppDir;
    AppDir = test::TestRoot() + "/turns-elsewhere/";
    EXPECT_EQ(GetString(3), "");
    AppDir = first;
    EXPECT_EQ(GetString(3), "three");

    // Checked at every lookup again once turned off.
    ASSERT_TRUE(CheckStringTableOncePerTurn(false));
    otherInstanceWrites("UPDATE Strings SET English = 'THREE' WHERE ID = 3");
    EXPECT_EQ(GetString(3), "THREE");
}

TEST(StringTableData, EveryTextNumberInTheCodeHasThreeTexts)
{
    // The build's table, made from data/strings.tsv by the build step.
    AppDir = test::TestProgramFolder();
    // The repository root, two levels above the test data folder; both the source and the scanned
    // code folders are found from here.
    const QString root = QDir::cleanPath(QStringLiteral(ORVEK_TEST_DATA_DIR) + "/../..");
    QFile source(root + "/data/strings.tsv");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QVector<StringTableRow> rows;
    QString error;
    ASSERT_TRUE(ReadStringTableSource(source, rows, &error)) << error.toStdString();
    QSet<int> complete;
    // Only rows with all three texts count, so a number used in code with any empty language fails
    // the test.
    for (const StringTableRow& row : rows)
        if (!row.english.isEmpty() && !row.slovak.isEmpty() && !row.czech.isEmpty())
            complete.insert(row.id);

    // Captures only a literal number that opens a GetString call; calls whose number is a variable
    // or a constant are not checked.
    const QRegularExpression call(R"(GetString\(\s*(\d+))");
    int found = 0;
    for (const char* folder :
        { "app", "core", "engine", "richtext", "database", "sources", "mainwindow", "platform" }) {
        QDirIterator it(root + "/" + folder, { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const int id = m.next().captured(1).toInt();
                ++found;
                EXPECT_TRUE(complete.contains(id)) << "text " << id << " used in " << it.filePath().toStdString();
            }
        }
    }
    // At least one call must be found, so scanning a wrong root cannot pass silently.
    EXPECT_GT(found, 0);
    for (quint8 language : { 0, 1, 2 }) {
        LanguageID = language;
        // Number 730 must have a text in each language in the build's table.
        EXPECT_FALSE(GetString(730).isEmpty());
    }
    LanguageID = EditionFlag;
}
