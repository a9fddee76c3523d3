/*
 * Tests the SQL layer over SQLite databases opened in a folder. It checks CompareSlovak and
 * SlovakSortKey against each other and against the SKCZ collation, Slovak-aware upper, lower and
 * LIKE, and quoting of names. It also covers bound values, rollback of a failed Post, and that
 * opening without create makes no file. Connections with different names in one folder see each
 * other's committed rows.
 */
#include "platform/collation.h"
#include "platform/sql_database.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

using namespace orvek;

namespace {

// The true argument allows the database file to be created. The connection is returned even when
// it failed to open, with the error shown in the failure.
QSqlDatabase OpenScratch(const char* name = "scratch")
{
    const QString folder = test::TestRoot() + "/db";
    QDir().mkpath(folder);
    QString error;
    QSqlDatabase db = OpenFolderDatabase(name, folder, true, &error);
    EXPECT_TRUE(db.isOpen()) << error.toStdString();
    return db;
}

} // namespace

TEST(Collation, SlovakAndCzechAlphabetOrder)
{
    // Each list is in alphabetical order; shuffled and sorted, it must come back.
    const QStringList ordered[] = {
        { "a", "á", "ä", "b", "c", "č", "d", "ď", "e", "h", "chata", "i" },
        { "cesta", "čaj", "hora", "chlieb", "ihla" },
        { "rak", "Rak", "ryba", "řeka", "sova", "šatka", "zima", "žena" },
        { "ocot", "ôsmy", "pes" },
        { "", " x", "1", "9", "a" },
        { "Čierny", "čierny2", "Dub" },
    };
    for (const QStringList& list : ordered) {
        QStringList sorted = list;
        // Reversing first means the sort must move every element instead of being handed a list
        // already in order.
        std::reverse(sorted.begin(), sorted.end());
        std::sort(
            sorted.begin(), sorted.end(), [](const QString& x, const QString& y) { return CompareSlovak(x, y) < 0; });
        EXPECT_EQ(sorted, list) << list.join(',').toStdString();
    }
    EXPECT_EQ(CompareSlovak("Šimon", "Šimon"), 0);
    EXPECT_LT(CompareSlovak("abc", "Abc"), 0); // lower case first when all else is equal
}

TEST(Collation, SortKeysOrderAsTheComparison)
{
    // Names with every kind of difference the comparison knows: alphabet places with
    // "ch", accents, case, a text that starts another, digits, blanks, punctuation,
    // letters of other alphabets, surrogate pairs and code units above the accented
    // letters.
    QStringList names;
    for (const char* name : { "Čapek", "čapek", "Capek", "capek", "Cáp", "cap", "Chalupa", "chalupa", "Cihla", "Hrad",
             "hrad", "Hradec", "hradec Králové", "Hradec-Králové", "Řezník", "rezník", "Rezník", "Šťastný", "stastny",
             "Stastný", "Ťava", "tava", "Žák", "zak", "Zák", "Ondřej", "Ôsmy", "osmy", "Öller", "Ýva", "yva", "Ďurica",
             "durica", "Ľubomír", "lubomir", "Lubomír", "Ĺudo", "Mařík", "Marik", "Novák", "Nováková", "Novák 2",
             "Novák 10", "Novák10", "1. kapitola", "10", "9", "", " ", "a-b", "a b", "ab", "a.b", "Ωμέγα", "ωμέγα",
             "Жук", "жук", "Łódź", "lodz", "ß", "ss", "\xef\xbf\xbd", "\xf0\x9d\x90\x80", "\xef\xbc\xa1", "ch", "c",
             "h", "CH", "Ch", "cH", "chch", "cch", "hch" })
        names << QString::fromUtf8(name);
    // Only the sign is compared, since the key comparison and CompareSlovak may differ in
    // magnitude.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    // Every ordered pair is checked, each name with itself included, so the keys must give the
    // same ties as well as the same order.
    for (const QString& a : names)
        for (const QString& b : names) {
            const int keys = sign(SlovakSortKey(a).compare(SlovakSortKey(b)));
            EXPECT_EQ(keys, sign(CompareSlovak(a, b))) << a.toStdString() << " / " << b.toStdString();
        }

    // In SQL the key sorts texts as the collation does and keeps NULL, numbers and
    // blobs where SQLite puts them.
    QSqlDatabase db = OpenScratch("sortkeys");
    ASSERT_TRUE(PostStatement(db, "CREATE TABLE SortedNames (Name)"));
    for (const QString& name : names)
        ASSERT_TRUE(PostStatement(db, "INSERT INTO SortedNames VALUES (?)", { name }));
    ASSERT_TRUE(PostStatement(db, "INSERT INTO SortedNames VALUES (NULL), (12), (-3.5), (x'00ff'), (x'')"));
    const auto order = [&](const QString& key) {
        // rowid breaks ties, so equal keys keep insertion order on both sides. quote() turns NULL,
        // numbers and blobs into text that can be compared.
        return test::QueryColumn(db, "SELECT quote(Name) FROM SortedNames ORDER BY " + key + ", rowid");
    };
    EXPECT_EQ(order("skcz_key(Name)"), order("Name COLLATE SKCZ"));
    // Descending order over upper-cased names checks that the key still agrees with the collation
    // after SQL's upper and when reversed.
    EXPECT_EQ(order("skcz_key(upper(Name)) DESC"), order("upper(Name) COLLATE SKCZ DESC"));
}

TEST(SqlDatabase, CollationUpperAndLikeFoldSlovakLetters)
{
    QSqlDatabase db = OpenScratch();
    ASSERT_TRUE(PostStatement(db, "CREATE TABLE Names (Name TEXT)"));
    for (const char* name : { "žaba", "zebra", "Čaj", "cukor", "chata", "hrad" })
        ASSERT_TRUE(PostStatement(db, "INSERT INTO Names VALUES (?)", { QString::fromUtf8(name) }));
    // Under SKCZ, Čaj comes after cukor and chata after hrad.
    EXPECT_EQ(test::QueryColumn(db, "SELECT Name FROM Names ORDER BY Name COLLATE SKCZ"),
        QStringList({ "cukor", "Čaj", "hrad", "chata", "zebra", "žaba" }));
    EXPECT_EQ(test::QueryColumn(db, "SELECT upper(?)", { QString::fromUtf8("žltý kôň ťava") }),
        QStringList { QString::fromUtf8("ŽLTÝ KÔŇ ŤAVA") });
    EXPECT_EQ(test::QueryColumn(db, "SELECT lower(?)", { QString::fromUtf8("ČAJ") }),
        QStringList { QString::fromUtf8("čaj") });
    // The pattern "ča%" finds Čaj, so LIKE folds the case of accented letters as well.
    EXPECT_EQ(test::QueryColumn(db, "SELECT Name FROM Names WHERE Name LIKE ? ORDER BY Name COLLATE SKCZ", { "ča%" }),
        QStringList { QString::fromUtf8("Čaj") });
    // _ matches the single character ž, so the pattern counts characters, not UTF-8 bytes.
    EXPECT_EQ(test::QueryColumn(db, "SELECT Name FROM Names WHERE Name LIKE ?", { "_aba" }),
        QStringList { QString::fromUtf8("žaba") });
    // Upper-case A matches the lower-case a in five names, every one except cukor.
    EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM Names WHERE Name LIKE '%A%'"), QStringList { "5" });
    // With ESCAPE '!', the pattern "!%" is a literal percent sign: 'a%b' matches and 'axb' does
    // not.
    EXPECT_EQ(test::QueryColumn(db, "SELECT 'a%b' LIKE 'a!%%' ESCAPE '!'"), QStringList { "1" });
    EXPECT_EQ(test::QueryColumn(db, "SELECT 'axb' LIKE 'a!%%' ESCAPE '!'"), QStringList { "0" });
}

TEST(SqlDatabase, QuotedNamesAndBoundValuesCarryAnyText)
{
    QSqlDatabase db = OpenScratch();
    // QuoteName doubles inner double quotes and wraps the name, so the whole text is one
    // identifier and the DROP inside it is never run.
    const QString table = "odd \"name\"; DROP TABLE x";
    EXPECT_EQ(QuoteName("a\"b"), "\"a\"\"b\"");
    ASSERT_TRUE(PostStatement(db, "CREATE TABLE " + QuoteName(table) + " (" + QuoteName("col 1") + " TEXT)"));
    EXPECT_TRUE(TableExists(db, table));
    // The value is bound, not pasted into the SQL, so its quote, double quotes and comment marker
    // arrive unchanged.
    const QString value = "it's \"quoted\"; --";
    ASSERT_TRUE(PostStatement(db, "INSERT INTO " + QuoteName(table) + " VALUES (?)", { value }));
    EXPECT_EQ(
        test::QueryColumn(db, "SELECT " + QuoteName("col 1") + " FROM " + QuoteName(table)), QStringList { value });
}

TEST(SqlDatabase, FailedPostLeavesNothingAndReportsWhy)
{
    QSqlDatabase db = OpenScratch();
    ASSERT_TRUE(PostStatement(db, "CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)"));
    QString error;
    // The second insert repeats ID 1 and fails, so the work returns false. The count of 0 below
    // shows that the first insert was undone as well.
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            return ExecBound(query, "INSERT INTO T VALUES (1, 'a')", {}, workError)
                && ExecBound(query, "INSERT INTO T VALUES (1, 'b')", {}, workError);
        },
        &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM T"), QStringList { "0" });
    int rows = -1;
    // The last argument receives the number of affected rows, here 1.
    ASSERT_TRUE(PostStatement(db, "INSERT INTO T VALUES (2, 'c')", {}, nullptr, &rows));
    EXPECT_EQ(rows, 1);
    // A second connection (another instance) sees the committed row at once.
    QSqlDatabase other = OpenScratch("other");
    EXPECT_EQ(test::QueryColumn(other, "SELECT V FROM T"), QStringList { "c" });
}

TEST(SqlDatabase, MissingFileIsNotCreatedOnRequest)
{
    QString error;
    // With create false and a folder that does not exist, opening fails with an error, and no
    // database file appears at the folder's path.
    QSqlDatabase db = OpenFolderDatabase("absent", test::TestRoot() + "/nowhere", false, &error);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(FolderDatabasePath(test::TestRoot() + "/nowhere")));
}
