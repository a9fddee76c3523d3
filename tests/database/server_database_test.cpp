// The dialect seam and the database a server holds: the forms PostgreSQL is given, the
// locations an alias may name, the messages of a server that cannot be reached, and
// the empty database the program makes on a server (the same tables, columns, sizes,
// indexes and rows as EmptyDatabase/). The fixture runs on SQLite in the normal run and
// on the test cluster under the label "postgresql".

#include "platform/sql_engine.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/user_database_fixture.h"

#include <QSqlDriver>

using namespace orvek;

namespace {

TEST(ServerDatabaseSeam, ServerLocationsAreParsedAndNeverCarryAPassword)
{
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation("postgresql://lab-server/orvek", server));
    EXPECT_EQ(server.Host, "lab-server");
    EXPECT_EQ(server.Port, 5432);
    EXPECT_EQ(server.Database, "orvek");
    EXPECT_TRUE(server.User.isEmpty());
    ASSERT_TRUE(ParseServerLocation("postgresql://10.0.0.5:5433/records?user=lab", server));
    EXPECT_EQ(server.Port, 5433);
    EXPECT_EQ(server.User, "lab");
    EXPECT_EQ(ServerDisplayName(server), "lab@10.0.0.5:5433/records");
    QString error;
    EXPECT_FALSE(ParseServerLocation("postgresql://lab:secret@host/db", server, &error));
    EXPECT_TRUE(error.contains(".pgpass")) << error.toStdString();
    EXPECT_FALSE(ParseServerLocation("postgresql://host", server, &error));
    // Folders, however they look further on, against a server's forms.
    for (const char* folder : { "/home/lab/Database/", "  /srv/lab:5432/db", "/postgresql://x/y", "\t/x", "", "  " })
        EXPECT_FALSE(IsServerLocation(folder)) << folder;
    for (const char* address : { "postgresql://lab/db", " lab-server:5432/db", "postgres:db", "Other://x" })
        EXPECT_TRUE(IsServerLocation(address)) << address;
    // A location made from its parts reads back as those parts.
    for (const TServerDatabase& parts : { TServerDatabase { "lab-server", 5432, "orvek", "lab", "" },
             TServerDatabase { "10.0.0.5", 5433, "záznamy", "", "lab" } }) {
        TServerDatabase back;
        ASSERT_TRUE(ParseServerLocation(ServerLocation(parts), back)) << ServerLocation(parts).toStdString();
        EXPECT_EQ(ServerLocation(back), ServerLocation(parts));
        EXPECT_EQ(ServerDisplayName(back), ServerDisplayName(parts));
        EXPECT_EQ(back.Service, parts.Service);
    }
    EXPECT_EQ(ServerLocation({ "lab-server", 5432, "orvek", "lab", "" }), "postgresql://lab-server/orvek?user=lab");
    // Names with blanks and the address's own delimiters are written with the percent
    // encoding the address is read with, so that every name reads back as it was.
    for (const char* name :
        { "db x", "50%", "a?b", "a&b=c", "lab@home", "a:b", "a/b", "a#b", "a+b", " x ", "záznamy Ľudmily", "%20" }) {
        SCOPED_TRACE(name);
        const TServerDatabase parts { "lab-server", 5433, QString::fromUtf8(name), QString::fromUtf8(name),
            QString::fromUtf8(name) };
        TServerDatabase back;
        ASSERT_TRUE(ParseServerLocation(ServerLocation(parts), back)) << ServerLocation(parts).toStdString();
        EXPECT_EQ(back.Host, parts.Host);
        EXPECT_EQ(back.Port, parts.Port);
        EXPECT_EQ(back.Database, parts.Database);
        EXPECT_EQ(back.User, parts.User);
        EXPECT_EQ(back.Service, parts.Service);
        EXPECT_EQ(ServerLocation(back), ServerLocation(parts));
    }
    // An address typed with the encoding reads as the name it encodes.
    TServerDatabase typed;
    ASSERT_TRUE(ParseServerLocation("postgresql://h/db%20x?user=lab%25", typed));
    EXPECT_EQ(typed.Database, "db x");
    EXPECT_EQ(typed.User, "lab%");
    EXPECT_EQ(FolderDatabasePath("postgresql://host/db"), "postgresql://host/db");
}

TEST(ServerDatabaseSeam, PostgresFormsOfTheStatementsOnlySqliteUnderstands)
{
    TNameSpelling names;
    for (const char* name : { "TreeDB", "NazovMerania", "ID", "Deleted", "TablePasswords", "TableName", "Digest",
             "Veliciny", "VelicinaSort", "MeasureID2", "OwnerID" })
        names.Set(name);
    const struct {
        const char* sql;
        const char* postgres;
    } cases[] = {
        // Names the database holds are quoted in their spelling, whatever case a
        // statement writes them in; texts and unknown words stay as written.
        { "SELECT * FROM \"treedb\" WHERE nazovmerania = 'Real \"Quoted\"' AND x = 1",
            "SELECT * FROM \"TreeDB\" WHERE \"NazovMerania\" = 'Real \"Quoted\"' AND x = 1" },
        { "select * from Veliciny order by VelicinaSort COLLATE SKCZ, ID",
            "select * from \"Veliciny\" order by \"VelicinaSort\" COLLATE \"sk-x-icu\", \"ID\"" },
        { "INSERT OR IGNORE INTO \"MeasureID2\" (ID, OwnerID) VALUES (?, ?)",
            "INSERT INTO \"MeasureID2\" (\"ID\", \"OwnerID\") VALUES (?, ?) ON CONFLICT DO NOTHING" },
        { "INSERT OR REPLACE INTO \"TablePasswords\" (TableName, Digest) VALUES (?, ?)",
            "INSERT INTO \"TablePasswords\" (\"TableName\", \"Digest\") VALUES (?, ?) ON CONFLICT (\"TableName\") DO "
            "UPDATE SET \"Digest\" = EXCLUDED.\"Digest\"" },
        { "SELECT ID FROM TreeDB WHERE upper(NazovMerania) LIKE ? AND ifnull(Deleted, 0) = 0",
            "SELECT \"ID\" FROM \"TreeDB\" WHERE orvek_upper(\"NazovMerania\") ILIKE ? ESCAPE '' AND "
            "coalesce(\"Deleted\", 0) = 0" },
        { "SELECT 1 WHERE x LIKE ? ESCAPE '!'", "SELECT 1 WHERE x ILIKE ? ESCAPE '!'" },
        // A column alias keeps its spelling wherever the statement names it; the type
        // of a CAST is no alias.
        { "SELECT count(*) AS Total, CAST(ID AS TEXT) FROM TreeDB t ORDER BY total, T.ID",
            "SELECT count(*) AS \"Total\", CAST(\"ID\" AS TEXT) FROM \"TreeDB\" t ORDER BY \"Total\", T.\"ID\"" },
        // What a statement makes is named as written and known from then on.
        { "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, A REAL, B BLOB, \"Name\" TEXT, C VARCHAR(5), "
          "PRIMARY KEY (A))",
            "CREATE TABLE \"T\" (\"ID\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \"A\" DOUBLE PRECISION, "
            "\"B\" BYTEA, \"Name\" TEXT, \"C\" VARCHAR(5), PRIMARY KEY (\"A\"))" },
        { "CREATE TABLE P (TableName TEXT NOT NULL PRIMARY KEY COLLATE NOCASE)",
            "CREATE TABLE \"P\" (\"TableName\" TEXT NOT NULL PRIMARY KEY  )" },
        { "ALTER TABLE TreeDB ADD COLUMN IDDB2 VARCHAR(5) NOT NULL DEFAULT '0'",
            "ALTER TABLE \"TreeDB\" ADD COLUMN \"IDDB2\" VARCHAR(5) NOT NULL DEFAULT '0'" },
        { "CREATE INDEX IF NOT EXISTS TreeDB_IDDB2 ON treedb (iddb2)",
            "CREATE INDEX IF NOT EXISTS \"TreeDB_IDDB2\" ON \"TreeDB\" (\"IDDB2\")" },
        { "SELECT t.name, x.iddb2 FROM t", "SELECT \"T\".\"Name\", x.\"IDDB2\" FROM \"T\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostgresSql(c.sql, names).toStdString(), c.postgres);
}

TEST(ServerDatabaseSeam, AnUnreachableServerIsNamedWithTheCause)
{
    QString error;
    {
        QSqlDatabase db = OpenFolderDatabase("unreachable", "postgresql://127.0.0.1:1/records?user=lab", false, &error);
        EXPECT_FALSE(db.isOpen());
    }
    CloseFolderDatabase("unreachable");
    EXPECT_TRUE(error.contains("lab@127.0.0.1:1/records")) << error.toStdString();
    EXPECT_TRUE(error.contains("Cannot connect")) << error.toStdString();
}

class ServerDatabase : public test::UserDatabase { };

// What the data module made (on the server, or copied as a file) has every table,
// column, declared size and row of EmptyDatabase/.
TEST_F(ServerDatabase, TheEmptyDatabaseHasTheTablesColumnsSizesAndRowsOfEmptyDatabase)
{
    QString error;
    QSqlDatabase empty = OpenFolderDatabase("empty", EmptyDatabaseDir, false, &error);
    ASSERT_TRUE(empty.isOpen()) << error.toStdString();
    QSqlDatabase db = Other();
    EXPECT_EQ(IsPostgres(db), test::OnPostgres());
    QStringList expected, present;
    for (const QString& table : TableNames(empty))
        expected << table.toLower();
    for (const QString& table : TableNames(db))
        present << table.toLower();
    EXPECT_EQ(present, expected);
    for (const QString& table : TableNames(empty)) {
        QStringList columns, serverColumns;
        for (const QString& column : ColumnNames(empty, table)) {
            columns << column.toLower();
            EXPECT_EQ(DeclaredFieldSize(db, table, column), DeclaredFieldSize(empty, table, column))
                << table.toStdString() << "." << column.toStdString();
        }
        for (const QString& column : ColumnNames(db, table))
            serverColumns << column.toLower();
        EXPECT_EQ(serverColumns, columns) << table.toStdString();
        if (table == "MeasureNameList" || table == kChangeCounterTable)
            continue; // named and counted by the first start
        QSqlQuery a(empty), b(db);
        ASSERT_TRUE(ExecBound(a, "SELECT count(*) FROM " + QuoteName(table)) && a.next());
        ASSERT_TRUE(ExecBound(b, "SELECT count(*) FROM " + QuoteName(table)) && b.next());
        EXPECT_EQ(b.value(0).toInt(), a.value(0).toInt()) << table.toStdString();
    }
    QSqlQuery factors(db);
    ASSERT_TRUE(ExecBound(factors, "SELECT A2 FROM RD_Parameters WHERE NrPoints = ?", { 5 }) && factors.next());
    EXPECT_DOUBLE_EQ(factors.value(0).toDouble(), 0.577);
    CloseFolderDatabase("empty");
}

// A new row takes the next ID after the seeded ones, and IDs are never given twice.
TEST_F(ServerDatabase, IdentitiesGoOnAfterTheSeededRows)
{
    const int first = AddUser("eva", "heslo1");
    EXPECT_GT(first, 1);
    const int second = AddUser("jan", "heslo2");
    EXPECT_EQ(second, first + 1);
    QSqlDatabase db = Other();
    ASSERT_TRUE(PostStatement(db, "DELETE FROM Administration WHERE ID = ?", { second }));
    EXPECT_EQ(AddUser("ida", "heslo3"), second + 1);
}

// Change counters move on every engine, and the row counter of a record ignores the
// lock field.
TEST_F(ServerDatabase, ChangeCountersAndTheRowCounterOfARecord)
{
    QSqlDatabase db = Other();
    const qint64 before = ReadChangeCounter(db, "TreeDB");
    ASSERT_GE(before, 0);
    const qint64 version = DataVersion(db);
    QSqlQuery query(db);
    ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (NazovMerania) VALUES (?)", { "Kalibrácia" }));
    const qint64 id = LastInsertId(db, query).toLongLong();
    EXPECT_EQ(ReadChangeCounter(db, "TreeDB"), before + 1);
    ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET OpenedByUserID = 2 WHERE ID = ?", { id }));
    EXPECT_EQ(Row("TreeDB", id)["ChangeCounter"].toInt(), 0);
    ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { "BeginCell=", id }));
    EXPECT_EQ(Row("TreeDB", id)["ChangeCounter"].toInt(), 1);
    EXPECT_GE(ReadChangeCounter(db, "TreeDB"), before + 3);
    if (test::OnPostgres()) {
        EXPECT_NE(DataVersion(db), version);
    }
}

// A column another workstation added since this one read the names is found by a
// statement that names it in any case: at once outside a post, by the next post inside.
TEST_F(ServerDatabase, AColumnAnotherWorkstationAddedIsFoundByItsName)
{
    QSqlDatabase db = Other();
    ASSERT_EQ(test::QueryColumn(db, "SELECT count(*) FROM TreeDB"), QStringList { "0" });
    // Made as another workstation makes it, unknown to this process.
    const auto addElsewhere = [&](const QString& column) {
        QSqlQuery elsewhere(db);
        ASSERT_TRUE(elsewhere.exec("ALTER TABLE \"TreeDB\" ADD COLUMN \"" + column + "\" VARCHAR(5)"));
    };
    addElsewhere("IDDB7");
    QSqlQuery query(db);
    ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (NazovMerania, iddb7) VALUES ('a', '3')"));
    const qint64 id = LastInsertId(db, query).toLongLong();
    EXPECT_EQ(Row("TreeDB", id).value("IDDB7"), "3");
    addElsewhere("IDDB8");
    const auto post = [&] { return PostStatement(db, "UPDATE TreeDB SET Iddb8 = '4' WHERE ID = ?", { id }); };
    EXPECT_TRUE(post() || post());
    EXPECT_EQ(Row("TreeDB", id).value("IDDB8"), "4");
}

// Values of every kind come back as bound, a value takes the type its place asks for,
// and a question mark inside a quoted text is no placeholder (on a server the values go
// into the statement as literals).
TEST_F(ServerDatabase, BoundValuesComeBackAsTheyWereBound)
{
    QSqlDatabase db = Other();
    ASSERT_TRUE(PostStatement(db,
        "CREATE TABLE Probe (ID INTEGER PRIMARY KEY AUTOINCREMENT, T TEXT, I INTEGER, "
        "R REAL, B BLOB)"));
    const QStringList texts { "it's", "back\\slash \\' end", "? and ?", "-- no comment", "/* none */", "$$ $x$ ?",
        QString::fromUtf8("Kráľ Ω 𝛼"), "" };
    const double reals[] = { 0.1, -1e-300, 1.0 / 3, 12345678.875, 0, 2.5e300, -7, 1e-7 };
    const QByteArray bytes("\0\x01'\\?\xff\"", 7);
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(PostStatement(db, "INSERT INTO Probe (T, I, R, B) VALUES (?, ?, ?, ?)",
            { texts[i], qint64(i) - 3, reals[i], bytes.left(i) }))
            << i;
    ASSERT_TRUE(PostStatement(
        db, "INSERT INTO Probe (T, I, R, B) VALUES (?, ?, ?, ?)", { QString(), QVariant(), QVariant(), QByteArray() }));
    QSqlQuery query(db);
    ASSERT_TRUE(ExecBound(query, "SELECT T, I, R, B FROM Probe ORDER BY ID"));
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), texts[i]);
        EXPECT_FALSE(query.value(0).isNull()) << i;
        EXPECT_EQ(query.value(1).toLongLong(), i - 3);
        EXPECT_EQ(query.value(2).toDouble(), reals[i]) << i;
        EXPECT_EQ(query.value(3).toByteArray(), bytes.left(i)) << i;
    }
    ASSERT_TRUE(query.next());
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(query.value(column).isNull()) << column;

    ASSERT_TRUE(PostStatement(db, "INSERT INTO Probe (T, I) VALUES (?, ?)", { 42, "7" }));
    ASSERT_TRUE(PostStatement(db, "UPDATE Probe SET R = ? WHERE I = ?", { true, 7 }));
    EXPECT_EQ(test::QueryColumn(db, "SELECT T FROM Probe WHERE I = ? AND R = ?", { "7", 1 }), QStringList { "42" });
    EXPECT_EQ(
        test::QueryColumn(db, "SELECT count(*) FROM Probe WHERE T <> '?' AND T = ?", { 42 }), QStringList { "1" });
}

// A user's text is a value and never part of the statement: texts that would end a
// quoted literal, start a comment, a dollar-quoted body or a second statement, with
// backslashes, question marks, control characters and non-Latin letters, are stored,
// found by themselves and read back unchanged, beside a quoted name, a quoted text and
// comments of the statement that hold a "?"; so are dates, times, numbers, byte arrays,
// null and a value of another kind (as its text). On a server whose strings take
// backslash escapes (standard_conforming_strings off) the same holds. A text holding
// the character NUL is stored whole on SQLite; a server's texts cannot hold it, so
// there it is refused and nothing is stored.
TEST_F(ServerDatabase, AUsersValueNeverChangesTheStatement)
{
    const QString texts[] = {
        "'); DELETE FROM \"Probe?\"; --",
        "\\'); DELETE FROM \"Probe?\"; --",
        "it's ''quoted'' \\'",
        "\\",
        "\\\\'",
        "'",
        "?",
        "'?' \"?\" ?1 $1",
        "$$; DELETE FROM \"Probe?\"; $$",
        "$x$ ? $x$",
        "E'\\x41' \\x41 \\n \\u0041",
        "/* ? */ -- ?\n? ;",
        "line\r\nnext\ttab\x01\x1f\x7f",
        QString::fromUtf8("Kráľ Ωμ 𝛼 \u00a0 \u200b 😀 \xe2\x80\xae"),
        QString(5000, QChar(u'\'')),
        "",
    };
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    const auto storeAndReadBack = [&](QSqlDatabase& db, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(PostStatement(db, "DROP TABLE IF EXISTS \"Probe?\""));
        ASSERT_TRUE(PostStatement(db,
            "CREATE TABLE \"Probe?\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, \"Why?\" TEXT, "
            "T TEXT, D TEXT, I INTEGER, R REAL, B BLOB)"));
        int rows = 0;
        for (const QString& text : texts) {
            SCOPED_TRACE(text.left(40).toStdString());
            const QByteArray bytes = "b" + text.toUtf8();
            ASSERT_TRUE(
                PostStatement(db, "INSERT INTO \"Probe?\" (\"Why?\", T, B) VALUES ('?', ?, ?)", { text, bytes }));
            ++rows;
            const QString id = test::QueryColumn(db, "SELECT max(ID) FROM \"Probe?\"").value(0);
            // Found by itself, next to a quoted "?" that is no placeholder.
            EXPECT_EQ(test::QueryColumn(
                          db, "SELECT ID FROM \"Probe?\" WHERE \"Why?\" = '?' AND T = ? AND B = ?", { text, bytes }),
                QStringList { id });
            int changed = 0;
            ASSERT_TRUE(PostStatement(db,
                "UPDATE \"Probe?\" SET T = ? || T /* a ? */ WHERE ID = ? -- and ?\n AND \"Why?\" = '?'", { text, id },
                nullptr, &changed));
            EXPECT_EQ(changed, 1);
            EXPECT_EQ(
                test::QueryColumn(db, "SELECT T FROM \"Probe?\" WHERE ID = ?", { id }), QStringList { text + text });
            EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM \"Probe?\""), QStringList { QString::number(rows) });
        }
        // Dates and times as the driver writes them, numbers, bytes and null.
        const QDate date(2026, 3, 9);
        const QTime time(7, 8, 9, 45);
        const qint64 big = Q_INT64_C(-2147483648);
        QString error;
        ASSERT_TRUE(PostStatement(db, "INSERT INTO \"Probe?\" (T, D, I, R, B) VALUES (?, ?, ?, ?, ?)",
            { date, time, big, -0.1, everyByte }, &error))
            << error.toStdString();
        ASSERT_TRUE(PostStatement(db, "INSERT INTO \"Probe?\" (T, D, I, R, B) VALUES (?, ?, ?, ?, ?)",
            { QString(), QVariant(), QVariant(), QVariant(), QByteArray() }));
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "SELECT T, D, I, R, B FROM \"Probe?\" WHERE T = ? OR T IS NULL ORDER BY ID",
            { QStringLiteral("2026-03-09") }));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "2026-03-09");
        EXPECT_EQ(query.value(1).toString(), "07:08:09.045");
        EXPECT_EQ(query.value(2).toLongLong(), big);
        EXPECT_EQ(query.value(3).toDouble(), -0.1);
        EXPECT_EQ(query.value(4).toByteArray(), everyByte);
        ASSERT_TRUE(query.next());
        for (int column = 0; column < 5; ++column)
            EXPECT_TRUE(query.value(column).isNull()) << column;

        // A value of another kind goes in as the text it converts to.
        const QString listed = "0); DELETE FROM \"Probe?\"; --";
        ASSERT_TRUE(PostStatement(db, "INSERT INTO \"Probe?\" (T) VALUES (?)", { QVariant(QStringList { listed }) }));
        EXPECT_EQ(test::QueryColumn(db, "SELECT T FROM \"Probe?\" WHERE T = ?", { listed }), QStringList { listed });

        // A text holding NUL.
        const QString withNul = QString("before") + QChar(0) + QString("'); DELETE FROM \"Probe?\"; --");
        const int before = test::QueryColumn(db, "SELECT count(*) FROM \"Probe?\"").value(0).toInt();
        const bool stored = PostStatement(db, "INSERT INTO \"Probe?\" (T) VALUES (?)", { withNul }, &error);
        EXPECT_EQ(stored, !IsPostgres(db)) << error.toStdString();
        EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM \"Probe?\"").value(0).toInt(), before + (stored ? 1 : 0));
        if (stored) {
            EXPECT_EQ(
                test::QueryColumn(db, "SELECT T FROM \"Probe?\" WHERE T = ?", { withNul }), QStringList { withNul });
        } else {
            EXPECT_TRUE(error.contains("NUL")) << error.toStdString();
        }
    };
    QSqlDatabase db = Other();
    storeAndReadBack(db, "as the engine comes");
    if (!test::OnPostgres())
        return;
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(DatabaseDir, server));
    QString error;
    ASSERT_TRUE(
        test::ExecOnCluster("ALTER DATABASE " + server.Database + " SET standard_conforming_strings = off", &error))
        << error.toStdString();
    CloseFolderDatabase("other");
    QSqlDatabase escaping = Other();
    ASSERT_EQ(test::QueryColumn(escaping, "SHOW standard_conforming_strings"), QStringList { "off" });
    storeAndReadBack(escaping, "with backslash escapes");
}

// Upper-casing, LIKE and the order of Slovak and Czech letters are the same on both.
TEST_F(ServerDatabase, SlovakCaseFoldingLikeAndOrder)
{
    QSqlDatabase db = Other();
    for (const char* name : { "cha", "hz", "ca", "ča", "Ab", "áb", "ä" }) {
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (NazovMerania) VALUES (?)", { QString::fromUtf8(name) }));
    }
    EXPECT_EQ(test::QueryColumn(db, "SELECT NazovMerania FROM TreeDB ORDER BY NazovMerania COLLATE SKCZ"),
        QStringList({ "Ab", "áb", "ä", "ca", "ča", "hz", "cha" }));
    EXPECT_EQ(test::QueryColumn(db, "SELECT upper(NazovMerania) FROM TreeDB WHERE NazovMerania LIKE ?", { "ČA%" }),
        QStringList({ "ČA" }));
}

} // namespace
