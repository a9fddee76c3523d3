/*
 * Checks how folder groups are created, renamed and deleted, and what each step does to the folder
 * tables, to the group's folder column in TreeDB and TemplateDB, to the row change counters and to
 * the global group list. The calls under test write through db, the module's own connection. The
 * helpers Insert, Exec and Value read and write through the second connection from Other(), so
 * each check sees what another workstation would see. Other tests pin down the folder-name rule,
 * the rebuilding of missing template folder tables, and moving a folder subtree to the deleted
 * folder.
 */
#include "database/folder_groups.h"

#include "core/string_table.h"
#include "database/diagram_row_counters.h"
#include "platform/db_session.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/user_database_fixture.h"

using namespace orvek;

namespace {

// Each test starts with group 1 as the only group, as the counts and the refused deletion of group
// 1 below show.
class FolderGroups : public test::UserDatabase {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because module and its session come from it; DataModule1 then
        // points at that module while the test runs.
        test::UserDatabase::SetUp();
        DataModule1 = module.get();
        // The code under test writes through this connection, while the helpers below check
        // through Other().
        db = module->SessionOrvek().Database(AliasDB);
        ASSERT_TRUE(db.isOpen());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: drops this handle and clears DataModule1 before the base
        // fixture tears down.
        db = QSqlDatabase();
        DataModule1 = nullptr;
        test::UserDatabase::TearDown();
    }
    // Runs sql on the other connection with values bound and returns the new row's ID. A failed
    // statement is reported with its SQL, but the test goes on with whatever LastInsertId returns.
    static qint64 Insert(const QString& sql, const QVariantList& values = {})
    {
        QSqlDatabase other = Other();
        QSqlQuery query(other);
        EXPECT_TRUE(ExecBound(query, sql, values)) << sql.toStdString();
        return LastInsertId(other, query).toLongLong();
    }
    // As Insert, for statements whose new ID is not needed.
    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlDatabase other = Other();
        QSqlQuery query(other);
        EXPECT_TRUE(ExecBound(query, sql, values)) << sql.toStdString();
    }
    // One column of one row. The statements name their columns: a "SELECT *" prepared
    // on a connection that has not read the schema since another connection added a
    // column crashes Qt's SQLite driver, which sizes the row before SQLite re-prepares.
    static QVariant Value(const QString& table, qint64 id, const QString& column)
    {
        QSqlDatabase other = Other();
        QSqlQuery query(other);
        EXPECT_TRUE(
            ExecBound(query, "SELECT " + QuoteName(column) + " FROM " + QuoteName(table) + " WHERE ID = ?", { id }));
        return query.next() ? query.value(0) : QVariant();
    }
    // The row's ChangeCounter, the value the counting trigger raises; a missing row reads 0,
    // because an empty QVariant converts to 0.
    static qint64 Counter(const QString& table, qint64 id) { return Value(table, id, "ChangeCounter").toLongLong(); }
    QStringList Columns(const QString& table) { return ColumnNames(db, table); }
    // Creates a group through db and returns its ID; on failure the test fails with the returned
    // reason. The default name carries non-ASCII letters so that Description is checked exactly as
    // stored.
    int NewGroup(const QString& name = QString::fromUtf8("Laboratórium č. 2"))
    {
        int id = 0;
        QString reason;
        EXPECT_TRUE(CreateFolderGroup(db, name, id, &reason)) << reason.toStdString();
        return id;
    }

    QSqlDatabase db;
};

TEST_F(FolderGroups, ACreatedGroupHasItsFolderTablesColumnsAndCounters)
{
    // The record and the template exist before the group does, so the test sees how adding the
    // group's column treats rows already in place.
    const qint64 record = Insert("INSERT INTO TreeDB (NazovMerania, Strom) VALUES ('m', 's')");
    const qint64 templ = Insert("INSERT INTO TemplateDB (TemplateName, Strom) VALUES ('t', 's')");
    const qint64 recordCounter = Counter("TreeDB", record), templateCounter = Counter("TemplateDB", templ);

    const int id = NewGroup();
    // Group 1 exists already, so the new ID is above 1 and the new group is the list's second
    // entry.
    ASSERT_GT(id, 1);
    EXPECT_EQ(GroupCount, 2);
    ASSERT_EQ(GroupIndexOf(id), 1);
    EXPECT_EQ(GroupList.at(1).Description, QString::fromUtf8("Laboratórium č. 2"));
    // Both new folder tables start with the fixed folders 0 and 1, named from the string table.
    // Each must have a readable change counter, because ReadChangeCounter gives a negative value
    // when there is none.
    for (const QString& table : { RecordFolderTable(id), TemplateFolderTable(id) }) {
        EXPECT_EQ(test::QueryColumn(db, "SELECT ID || '=' || Description FROM " + QuoteName(table) + " ORDER BY ID"),
            QStringList({ "0=" + GetString(832), "1=" + GetString(878) }));
        EXPECT_GE(ReadChangeCounter(db, table), 0) << table.toStdString();
    }
    // The new column reads "0" in every row, and no row counts as changed for it.
    const QString column = GroupFolderColumn(id);
    EXPECT_EQ(Value("TreeDB", record, column).toString(), "0");
    EXPECT_EQ(Value("TemplateDB", templ, column).toString(), "0");
    EXPECT_EQ(Counter("TreeDB", record), recordCounter);
    EXPECT_EQ(Counter("TemplateDB", templ), templateCounter);
    // In TemplateDB the group's column is declared with size 5.
    EXPECT_EQ(DeclaredFieldSize(db, "TemplateDB", column), 5);

    // Only a change of the diagram raises a row's change counter: no move, lock or
    // head edit of another user makes a store look stale.
    const struct {
        const char* table;
        qint64 id;
        const char* column;
        bool counts;
    } changes[] = {
        { "TreeDB", record, "IDDB1", false },
        { "TreeDB", record, nullptr, false }, // the new group's column
        { "TreeDB", record, "NazovMerania", false },
        { "TreeDB", record, "SampleID", false },
        { "TreeDB", record, "Datum", false },
        { "TreeDB", record, "OpenedByUserID", false },
        { "TreeDB", record, "Strom", true },
        { "TemplateDB", templ, nullptr, false },
        { "TemplateDB", templ, "TemplateName", false },
        { "TemplateDB", templ, "CreateDate", false },
        { "TemplateDB", templ, "Strom", true },
        { "TemplateDB", templ, "MainEquation", true },
    };
    for (const auto& change : changes) {
        const QString name = change.column ? QString::fromLatin1(change.column) : column;
        SCOPED_TRACE(QString("%1.%2").arg(change.table, name).toStdString());
        const qint64 before = Counter(change.table, change.id);
        // The write goes through the other connection, as another workstation's would. For Strom a
        // counter of 4 must read 5 afterwards; for IDDB1 it must still read 4.
        Exec("UPDATE " + QuoteName(change.table) + " SET " + QuoteName(name) + " = '7' WHERE ID = ?", { change.id });
        EXPECT_EQ(Counter(change.table, change.id), before + (change.counts ? 1 : 0));
    }
}

// What a folder's name may be, whichever window asks it: a new folder needs one, a
// rename may leave it empty; never longer than the folder table's Description, and no
// NUL in it.
TEST_F(FolderGroups, FolderNamesFollowOneRuleForNewAndRenamedFolders)
{
    // label only goes into the messages. longest is 100 letters that take two bytes each in UTF-8,
    // so the limit being checked counts characters, not bytes.
    const QString label = "Name";
    const QString longest(100, QChar(u'ž'));
    // Each case gives a name, whether a new folder is being made, and the expected message. A
    // too-long name fails a rename too, with 100 as the limit and 101 as the length; NUL fails
    // even a rename.
    const struct {
        const char* what;
        QString name;
        bool newFolder;
        QString problem; // empty: taken
    } cases[] = {
        { "a name", "Váhy", true, {} },
        { "empty new folder", "", true, GetString(21600) },
        { "empty rename", "", false, {} },
        { "longest", longest, true, {} },
        { "one too long", longest + u'x', true, GetString(24700, { label, 100, 101 }) },
        { "too long rename", longest + u'x', false, GetString(24700, { label, 100, 101 }) },
        { "NUL", QString("Lab") + QChar(0) + "2", false, GetString(24701, { label }) },
    };
    // The same cases run against MeasureID1 and TemplateID1 and must give the same answers.
    for (const char* table : { "MeasureID1", "TemplateID1" })
        for (const auto& c : cases)
            EXPECT_EQ(FolderNameProblem(db, table, c.name, c.newFolder, label), c.problem) << table << ": " << c.what;
}

TEST_F(FolderGroups, NamesMustBeGivenAndFit)
{
    const int id = NewGroup();
    // A name of only spaces is refused like an empty one, so names are trimmed before they are
    // checked; one letter over kGroupNameSize is refused with the limit in the message.
    const struct {
        QString name;
        QString reason;
    } refused[] = {
        { "", GetString(21700) },
        { "   ", GetString(21700) },
        { QString(kGroupNameSize + 1, QChar(u'ž')), GetString(21701, { kGroupNameSize }) },
    };
    for (const auto& r : refused) {
        int newId = -1;
        QString reason;
        EXPECT_FALSE(CreateFolderGroup(db, r.name, newId, &reason));
        // A refused create sets the out ID to 0 instead of leaving the caller's -1.
        EXPECT_EQ(newId, 0);
        EXPECT_EQ(reason, r.reason);
        // Cleared so that the rename's message is checked on its own.
        reason.clear();
        EXPECT_FALSE(RenameFolderGroup(db, id, r.name, &reason));
        EXPECT_EQ(reason, r.reason);
    }
    // No refused create or rename added a row: MeasureNameList still holds group 1 and the one
    // group made above.
    EXPECT_EQ(Count("MeasureNameList"), 2);

    QString reason;
    // A rename trims the outer spaces and keeps the inner quotes as typed.
    ASSERT_TRUE(RenameFolderGroup(db, id, "  Metrológia \"A\" ", &reason));
    EXPECT_EQ(GroupList.at(GroupIndexOf(id)).Description, "Metrológia \"A\"");
    // An ID that names no group is refused with a message of its own.
    EXPECT_FALSE(RenameFolderGroup(db, 999, "x", &reason));
    EXPECT_EQ(reason, GetString(21705));
}

TEST_F(FolderGroups, AGroupThatIsUsedCannotBeDeleted)
{
    QString reason;
    // While group 1 is the only group, its deletion is refused before any use is counted.
    EXPECT_FALSE(DeleteFolderGroup(db, 1, &reason));
    EXPECT_EQ(reason, GetString(826)); // the only group

    const int spare = NewGroup("spare");
    // Even with another group present, group 1 is refused, this time with a different message.
    EXPECT_FALSE(DeleteFolderGroup(db, 1, &reason));
    EXPECT_EQ(reason, GetString(21703)); // its IDDB1 files every item

    // Each statement files one row under a fresh group. The three counts are the users, records
    // and templates the refusal must report, for example 0, 0, 1 for the template row.
    const struct {
        const char* sql;
        int users, records, templates;
    } uses[] = {
        { "INSERT INTO Administration (UserName, UserGroup, UserRights, Aktivny) VALUES ('u', ?, 3, 1)", 1, 0, 0 },
        { "INSERT INTO TreeDB (GroupID, NazovMerania) VALUES (?, 'r')", 0, 1, 0 },
        // A template in the bin still belongs to the group.
        { "INSERT INTO TemplateDB (GroupID, TemplateName, IDDB1) VALUES (?, 't', '1')", 0, 0, 1 },
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.sql);
        const int id = NewGroup();
        const qint64 row = Insert(use.sql, { id });
        // A refused delete leaves the group whole: its template folder table, its TemplateDB
        // column and its list entry all remain.
        EXPECT_FALSE(DeleteFolderGroup(db, id, &reason));
        EXPECT_EQ(reason, GetString(21704, { use.users, use.records, use.templates }));
        EXPECT_TRUE(TableExists(db, TemplateFolderTable(id)));
        EXPECT_TRUE(Columns("TemplateDB").contains(GroupFolderColumn(id)));
        EXPECT_NE(GroupIndexOf(id), -1);
        Q_UNUSED(row);
    }
    // spare has no users, records or templates, so it can be deleted.
    EXPECT_TRUE(DeleteFolderGroup(db, spare, &reason)) << reason.toStdString();
}

TEST_F(FolderGroups, AGroupWhoseColumnTheTriggerWatchedIsDeletedWhole)
{
    const int id = NewGroup();
    const QString column = GroupFolderColumn(id);
    // A trigger built as older databases have it names every column but the lock.
    ASSERT_TRUE(InstallRowChangeCounter(db, "TreeDB", { "OpenedByUserID" }));
    ASSERT_TRUE(InstallRowChangeCounter(db, "TemplateDB", { "OpenedByUserID" }));
    // A group-1 template, used afterwards to watch how the rebuilt trigger counts.
    const qint64 templ = Insert("INSERT INTO TemplateDB (GroupID, TemplateName, Strom) VALUES (1, 't', 's')");

    QString reason;
    // The installed trigger names the column being dropped, yet the delete still succeeds.
    ASSERT_TRUE(DeleteFolderGroup(db, id, &reason)) << reason.toStdString();
    EXPECT_FALSE(Columns("TreeDB").contains(column));
    EXPECT_FALSE(Columns("TemplateDB").contains(column));
    // Only the deleted group's column goes; IDDB1 stays.
    EXPECT_TRUE(Columns("TemplateDB").contains("IDDB1"));
    EXPECT_FALSE(TableExists(db, RecordFolderTable(id)));
    EXPECT_FALSE(TableExists(db, TemplateFolderTable(id)));
    // ReadChangeCounter gives -1 for a table that no longer exists.
    EXPECT_EQ(ReadChangeCounter(db, TemplateFolderTable(id)), -1);
    EXPECT_EQ(GroupIndexOf(id), -1);
    EXPECT_EQ(GroupCount, 1);
    // The trigger is back, with the lists that leave moves and head edits out.
    const qint64 before = Counter("TemplateDB", templ);
    // Refiling and renaming the template leave its counter as it was; only the Strom change below
    // raises it by one.
    Exec("UPDATE TemplateDB SET IDDB1 = '5', TemplateName = 'u' WHERE ID = ?", { templ });
    EXPECT_EQ(Counter("TemplateDB", templ), before);
    Exec("UPDATE TemplateDB SET Strom = 'changed' WHERE ID = ?", { templ });
    EXPECT_EQ(Counter("TemplateDB", templ), before + 1);
}

TEST_F(FolderGroups, MissingTemplateFolderTablesAreMadeForEveryGroup)
{
    const int id = NewGroup();
    // The group's template folder table is dropped over the other connection, and TemplateID1 gets
    // an extra folder that must survive the repair.
    Exec("DROP TABLE " + QuoteName(TemplateFolderTable(id)));
    Exec("INSERT INTO TemplateID1 (ID, OwnerID, Description) VALUES ('2', '', 'kept')");
    EXPECT_EQ(PrepareTemplateFolderTables(db), 2); // IDDB1 and the new group's column
    // The rebuilt table holds only the fixed folders 0 and 1 and has a change counter again, while
    // the existing TemplateID1 keeps its row 2.
    EXPECT_EQ(test::QueryColumn(db, "SELECT ID FROM " + QuoteName(TemplateFolderTable(id)) + " ORDER BY ID"),
        QStringList({ "0", "1" }));
    EXPECT_GE(ReadChangeCounter(db, TemplateFolderTable(id)), 0);
    EXPECT_EQ(test::QueryColumn(db, "SELECT ID FROM TemplateID1 ORDER BY ID"), QStringList({ "0", "1", "2" }));
}

TEST_F(FolderGroups, AFolderSubtreeDeleteStaysInItsGroup)
{
    // Folders 2 > 3 > 4 and 5 beside them; 6 and 7 name each other as owner.
    for (const auto& [id, owner] :
        { std::pair { "2", "" }, { "3", "2" }, { "4", "3" }, { "5", "" }, { "6", "7" }, { "7", "6" } })
        Exec("INSERT INTO TemplateID1 (ID, OwnerID, Description) VALUES (?, ?, ?)",
            { id, owner, QString("folder %1").arg(id) });
    // The walk follows OwnerID down from the start folder and includes that folder: from 2 it
    // finds 3 and 4 but not 5, and the 6–7 cycle ends once each folder is found.
    EXPECT_EQ(CollectSubfolderIds(db, "TemplateID1", "2"), QStringList({ "2", "3", "4" }));
    EXPECT_EQ(CollectSubfolderIds(db, "TemplateID1", "6"), QStringList({ "6", "7" }));

    // One group-1 template in each of folders 2 to 5, keyed by its folder.
    QMap<QString, qint64> templates;
    for (const char* folder : { "2", "3", "4", "5" })
        templates[folder]
            = Insert("INSERT INTO TemplateDB (GroupID, TemplateName, IDDB1) VALUES (1, 't', ?)", { folder });
    // A template of another group filed under a folder with the same ID.
    const qint64 otherGroup = Insert("INSERT INTO TemplateDB (GroupID, TemplateName, IDDB1) VALUES (2, 'o', '3')");

    // Folders 2, 3 and 4 of group 1 go, and their templates are refiled under folder 1.
    ASSERT_TRUE(MoveFoldersToDeleted(
        "TemplateDB", "IDDB1", CollectSubfolderIds(db, "TemplateID1", "2"), 1, TemplateFolderTable(1)));
    for (const char* folder : { "2", "3", "4" })
        EXPECT_EQ(Value("TemplateDB", templates[folder], "IDDB1").toString(), "1") << folder;
    // Folder 5 was outside the subtree. Group 2's template under folder 3 is untouched, because
    // the move is limited to the group passed in.
    EXPECT_EQ(Value("TemplateDB", templates["5"], "IDDB1").toString(), "5");
    EXPECT_EQ(Value("TemplateDB", otherGroup, "IDDB1").toString(), "3");
    // The rows for folders 2, 3 and 4 are gone; 5 and the cycle stay.
    EXPECT_EQ(
        test::QueryColumn(db, "SELECT ID FROM TemplateID1 ORDER BY ID"), QStringList({ "0", "1", "5", "6", "7" }));

    // The fixed folders are never deleted, whatever the list holds.
    ASSERT_TRUE(MoveFoldersToDeleted("TemplateDB", "IDDB1", { "0", "1" }, 1, "TemplateID1"));
    EXPECT_EQ(
        test::QueryColumn(db, "SELECT ID FROM TemplateID1 ORDER BY ID"), QStringList({ "0", "1", "5", "6", "7" }));
}

} // namespace
