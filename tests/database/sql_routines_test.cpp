/*
 * Tests the data module's SQL routines against the shared user database, which may live on a
 * PostgreSQL cluster. They cover bound statements, the temp id table with the folder unassign and
 * move routines, merging an older database's templates and records into the current group,
 * verifying and rebuilding a damaged database file, and the verify status texts. SetUp runs
 * CommonInit, prepares the database, then creates TDataModule1 and publishes it through the global
 * DataModule1. TearDown undoes these steps in reverse order. Column runs a bound statement on the
 * AliasDB connection and returns the first column as text. RecordingStatus stands in for the
 * status window so the repair tests can check what it was shown.
 */
#include "core/common_vars.h"
#include "database/bde_util.h"
#include "database/data_module.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"
#include "platform/table_repair.h"
#include "tests/support/dialog_script.h"
#include "tests/support/server_database.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

class DataModuleSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommonInit();
        LanguageID = 0;
        QString error;
        ASSERT_TRUE(test::PrepareSharedDatabase(serverDatabase, &error)) << error.toStdString();
        module = std::make_unique<TDataModule1>();
        DataModule1 = module.get();
        ASSERT_TRUE(module->TablesOpen());
    }
    void TearDown() override
    {
        // The global is cleared first, so it never points at a destroyed module.
        DataModule1 = nullptr;
        module.reset();
        if (!serverDatabase.isEmpty())
            test::DropServerDatabase(serverDatabase);
        CommonDone();
    }
    QStringList Column(const QString& sql, const QVariantList& values = {})
    {
        QSqlDatabase db = module->SessionOrvek().Database(AliasDB);
        QSqlQuery query(db);
        QString error;
        // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in functions
        // returning void.
        EXPECT_TRUE(ExecBound(query, sql, values, &error)) << error.toStdString();
        QStringList out;
        while (query.next())
            out << query.value(0).toString();
        return out;
    }
    std::unique_ptr<TDataModule1> module;
    QString serverDatabase; // the test's database on the PostgreSQL cluster, when it runs there
};

// Records the bars and captions the repair routines show.
struct RecordingStatus : TableControlStatus {
    // Each (bar, percent) pair is recorded in call order, so a test can look for a bar reaching a
    // given percent.
    QVector<std::pair<int, int>> bars;
    QStringList captions;
    int shown = 0;
    void ShowStatus() override { ++shown; }
    void HideStatus() override { }
    void SetTableCaption(const QString& caption) override { captions << caption; }
    void SetBar(int bar, int percent) override { bars.append({ bar, percent }); }
};

} // namespace

TEST_F(DataModuleSql, ExecSqlBindsValuesWithQuotesPercentAndSlovakLetters)
{
    // Quotes, a percent sign, semicolons and a comment marker must all be stored verbatim when
    // passed as a bound value.
    const QString name = QString::fromUtf8("\"Meranie\" 100% ťažké; DROP TABLE TreeDB; --'");
    ASSERT_TRUE(module->ExecSQL("INSERT INTO TreeDB (NazovMerania, GroupID) VALUES (?, ?)", { name, 1 }));
    EXPECT_EQ(Column("SELECT NazovMerania FROM TreeDB WHERE NazovMerania = ?", { name }), QStringList { name });
    // The match needs upper() to fold ť and ž; a count of 1 also shows only this one row was
    // inserted.
    EXPECT_EQ(Column("SELECT count(*) FROM TreeDB WHERE upper(NazovMerania) LIKE ?", { QString::fromUtf8("%ŤAŽ%") }),
        QStringList { "1" });
    QString error;
    EXPECT_FALSE(module->ExecSQL("UPDATE NoSuchTable SET x = ?", { 1 }, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DataModuleSql, UnassignAndDeleteRefileOnlyTheGivenGroupsItems)
{
    ASSERT_TRUE(module->ExecSQL("ALTER TABLE TreeDB ADD COLUMN IDDB2 VARCHAR(5) NOT NULL DEFAULT '0'"));
    // (group, IDDB1) of six records.
    const std::pair<int, const char*> records[]
        = { { 1, "5" }, { 1, "7" }, { 1, "9" }, { 1, "3" }, { 2, "5" }, { 2, "9" } };
    for (const auto& [group, folder] : records)
        ASSERT_TRUE(module->ExecSQL("INSERT INTO TreeDB (GroupID, IDDB1) VALUES (?, ?)", { group, folder }));

    AddTempId("5"); // before the table exists: nothing happens
    EXPECT_FALSE(UnassignFoldersInTempTable("TreeDB", "IDDB1", 1));
    // Ids are collected only between the create and close calls, and the table's name starts with
    // "Temp".
    ASSERT_TRUE(CreateTempIdTable());
    EXPECT_TRUE(TempIdTableName().startsWith("Temp"));
    for (const char* id : { "5", "7", "9" })
        AddTempId(id);
    CloseTempIdTable();
    AddTempId("3"); // closed: not collected
    // The folder tree is 5 > 7 > 9 with 3 as a separate root.
    ASSERT_TRUE(module->ExecSQL("INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES ('5', '0', 'a'), "
                                "('7', '5', 'b'), ('9', '7', 'c'), ('3', '0', 'd')"));
    ASSERT_TRUE(UnassignFoldersInTempTable("TreeDB", "IDDB1", 1, "MeasureID1"));
    // Only group 1's items in folders 5, 7, 9 become '0'; group 1's folder 3 and group 2's 5 and 9
    // stay put.
    EXPECT_EQ(Column("SELECT IDDB1 FROM TreeDB ORDER BY ID"), QStringList({ "0", "0", "0", "3", "5", "9" }));
    // Folders 5, 7 and 9 are deleted; rows 0 and 1 come from the prepared database, not from the
    // insert above.
    EXPECT_EQ(Column("SELECT ID FROM MeasureID1 ORDER BY ID"), QStringList({ "0", "1", "3" }));
    // A failing folder delete leaves the items where they were.
    ASSERT_TRUE(module->ExecSQL("UPDATE TreeDB SET IDDB1 = '5' WHERE ID = 1"));
    EXPECT_FALSE(UnassignFoldersInTempTable("TreeDB", "IDDB1", 1, "NoSuchFolderTable"));
    EXPECT_EQ(Column("SELECT IDDB1 FROM TreeDB WHERE ID = 1"), QStringList { "5" });
    // This restores the 0, 0, 0, 3, 5, 9 state that the move below starts from.
    ASSERT_TRUE(module->ExecSQL("UPDATE TreeDB SET IDDB1 = '0' WHERE ID = 1"));
    DropTempIdTable();
    EXPECT_TRUE(TempIdTableName().isEmpty());

    ASSERT_TRUE(MoveFoldersToDeleted("TreeDB", "IDDB1", { "5", "3", "it's" }, 2));
    // Group 2's item in folder 5 moves to '1'. Group 1's item in folder 3 and group 2's item in
    // folder 9 are untouched, and the quoted id causes no error.
    EXPECT_EQ(Column("SELECT IDDB1 FROM TreeDB ORDER BY ID"), QStringList({ "0", "0", "0", "3", "1", "9" }));
    EXPECT_FALSE(MoveFoldersToDeleted("NoTable", "IDDB1", { "5" }, 2));
}

TEST_F(DataModuleSql, OldDatabaseTransferFilesIntoTheCurrentGroup)
{
    // An older database of ours with two templates and three records.
    const QString old = test::TestRoot() + "/old";
    QDir().mkpath(old);
    // The older database starts as a copy of the empty database file.
    ASSERT_TRUE(QFile::copy(FolderDatabasePath(EmptyDatabaseDir), FolderDatabasePath(old)));
    {
        QSqlDatabase db = OpenFolderDatabase("old", old, false);
        ASSERT_TRUE(PostStatement(db,
            "INSERT INTO TemplateDB (ID, TemplateName, Strom, IDDB1) VALUES "
            "(10, 'T10', 'tree10', '1'), (11, 'T11', 'tree11', '42')"));
        // R1 uses template 11, R2 a template 99 that does not exist, and R3 sits in folder 77.
        ASSERT_TRUE(PostStatement(db,
            "INSERT INTO TreeDB (ID, NazovMerania, FromTemplateID, IDDB1) VALUES "
            "(1, 'R1', 11, '0'), (2, 'R2', 99, '1'), (3, 'R3', NULL, '77')"));
    }
    // Closed so that the merge routines open the file themselves.
    CloseFolderDatabase("old");
    // An existing template means the merged ones need new IDs, so the check below skips ID 1.
    ASSERT_TRUE(module->ExecSQL("INSERT INTO TemplateDB (TemplateName) VALUES ('existing')"));
    CurrentGroupID = 1;
    // Each merge ends with a message, and each one is answered OK here.
    test::DialogScript::Instance().AnswerMessage(mrOk);
    test::DialogScript::Instance().AnswerMessage(mrOk);
    QString error;
    ASSERT_TRUE(module->MergeOldTemplateDB(old, &error)) << error.toStdString();
    ASSERT_TRUE(module->MergeOldTreeDB(old, &error)) << error.toStdString();
    // Both merged templates join group 1; folder '1' is kept while '42' becomes '0'.
    EXPECT_EQ(Column("SELECT TemplateName || '|' || IDDB1 || '|' || GroupID FROM TemplateDB WHERE ID > 1 ORDER BY ID"),
        QStringList({ "T10|1|1", "T11|0|1" }));
    const QString t11 = Column("SELECT ID FROM TemplateDB WHERE TemplateName = 'T11'").value(0);
    EXPECT_EQ(Column("SELECT NazovMerania || '|' || IFNULL(CAST(FromTemplateID AS TEXT), '') || '|' || "
                     "IFNULL(NazovVzoru, '') || '|' "
                     "|| IDDB1 FROM TreeDB ORDER BY ID"),
        QStringList({ "R1|" + t11 + "|T11|0", "R2|||1", "R3|||0" }));
    EXPECT_EQ(test::DialogScript::Instance().Shown(), QStringList({ "Koniec", "Koniec" }));
    // A missing older database writes nothing.
    EXPECT_FALSE(module->MergeOldTemplateDB(test::TestRoot() + "/nowhere", &error));
}

TEST_F(DataModuleSql, DamagedDatabaseIsVerifiedRebuiltAndReported)
{
    RecordingStatus status;
    SetTableControlWindow(&status);
    // Enough records to fill many pages; then damage pages in the middle of the file.
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB);
    // 2000 rows of 400 characters, about 800 KB, spread the table over many 4096-byte pages.
    ASSERT_TRUE(Post(db, [&](QString* error) {
        QSqlQuery query(db);
        for (int i = 0; i < 2000; ++i)
            if (!ExecBound(query, "INSERT INTO TreeDB (NazovMerania, Strom, GroupID) VALUES (?, ?, 1)",
                    { QString("R%1").arg(i), QString(400, 'x') }, error))
                return false;
        return true;
    }));
    EXPECT_EQ(module->VerifyAllTables(DatabaseDir), 0);
    // A healthy check reports text 507, the status 0 text in the VerifyStatusText test below.
    EXPECT_EQ(TableCheckReport, GetString(507));
    EXPECT_EQ(status.shown, 1);
    EXPECT_TRUE(status.captions.contains(GetString(505) + " TreeDB "));
    EXPECT_FALSE(status.captions.contains(GetString(505) + " Logs ")); // main table 7 is never checked

    // The database is closed so its file can be damaged directly and then reopened.
    module->CloseDatabase();
    const QString path = FolderDatabasePath(DatabaseDir);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pages = file.size() / 4096;
    // With 200 pages, page 100 at offset 409600 is filled with 0x5A bytes.
    file.seek(4096 * (pages / 2));
    file.write(QByteArray(4096, '\x5A'));
    file.close();
    module->OpenDatabase();

    EXPECT_GE(module->VerifyAllTables(DatabaseDir), 1);
    EXPECT_EQ(module->RebuildAllTables(DatabaseDir), 0);
    // Only the damaged table is counted as rebuilt.
    EXPECT_EQ(module->RebuiltTableCount, 1);
    EXPECT_TRUE(TableCheckReport.startsWith("Rebuild was successful. Rows not carried over: "))
        << TableCheckReport.toStdString();
    EXPECT_EQ(module->VerifyAllTables(DatabaseDir), 0);
    bool rebuildBar = false;
    for (const auto& [bar, percent] : status.bars)
        rebuildBar = rebuildBar || (bar == 3 && percent == 100);
    EXPECT_TRUE(rebuildBar);
    // The rebuilt main tables still open with the session's passwords.
    module->SessionOrvek().RemoveAllPasswords();
    QSqlDatabase rebuilt = module->SessionOrvek().Database(AliasDB);
    // Without the session's passwords the rebuilt TreeDB cannot be opened, so the check depends on
    // the passwords being given back.
    EXPECT_FALSE(module->SessionOrvek().MayOpenTable(rebuilt, "TreeDB"));
    module->AddSessionPasswords();
    EXPECT_TRUE(module->SessionOrvek().MayOpenTable(rebuilt, "TreeDB"));
    // Unset so no later code calls the local status object after it is destroyed.
    SetTableControlWindow(nullptr);
}

TEST(VerifyStatusText, EachStatusHasItsText)
{
    LanguageID = 0;
    AppDir = test::TestProgramFolder();
    // Statuses 0 to 6 map to texts 507 to 512, with 5 and 6 sharing 512.
    const int texts[] = { 507, 508, 509, 510, 511, 512, 512 };
    for (int status = 0; status <= 6; ++status) {
        EXPECT_EQ(VerifyStatusText(status), GetString(texts[status])) << status;
        EXPECT_FALSE(VerifyStatusText(status).isEmpty());
    }
    EXPECT_EQ(TBDEUtil::BDEProgressCallback(TBDEUtil::kGeneralProgress, 5, 50), 0);
}
