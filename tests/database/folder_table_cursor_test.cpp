/*
 * Tests FolderTableCursor on the MeasureID1 folder table, with another workstation's writes made
 * through Other(). A RecordingLink, a TECDataLink that logs each notification it gets, shows that
 * attaching a link runs the cursor's existing handlers first and the link's after them. It also
 * shows that a delete the link aborts leaves the row in place. The other tests check how Post
 * copes when another workstation has taken the appended key, moved the row being edited, or
 * deleted it.
 */
#include "database/ec_data_link.h"
#include "database/folder_table_cursor.h"
#include "database/tv_record_list.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/user_database_fixture.h"

using namespace orvek;

namespace {

// Records what the link is told.
class RecordingLink : public TECDataLink {
public:
    QStringList log;
    QString refuseDeleteOf; // the link aborts deleting this row

protected:
    // Logs the ID of the row about to go. For refuseDeleteOf it aborts the delete, and Delete then
    // returns "refused" as its error.
    void DoBeforeDelete() override
    {
        log << "link before delete " + DataSet()->FieldText("ID");
        if (DataSet()->FieldText("ID") == refuseDeleteOf)
            DataSet()->Abort("refused");
    }
    void DoAfterPost() override { log << "link after post"; }
    void ActiveChanged(bool active) override { log << (active ? "active" : "inactive"); }
    void TableChangedElsewhere() override { log << "changed elsewhere"; }
};

class FolderCursor : public test::UserDatabase {
protected:
    // The session, database name and table name are set here, before any test opens the cursor.
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        cursor.SetSession(&module->SessionOrvek());
        cursor.DatabaseName = AliasDB;
        cursor.TableName = "MeasureID1";
    }
    // A statement of another workstation.
    static bool OtherExec(const QString& sql)
    {
        QSqlDatabase db = Other();
        return PostStatement(db, sql);
    }
    QStringList Column(const QString& sql)
    {
        QSqlDatabase db = Other();
        return test::QueryColumn(db, sql);
    }
    FolderTableCursor cursor;
};

} // namespace

TEST_F(FolderCursor, LinkChainsToTheHandlersThereAndPutsThemBack)
{
    QStringList log;
    // Set before the link attaches, so the link has to keep these handlers and run them ahead of
    // its own.
    cursor.BeforeDelete = [&](FolderTableCursor& d) { log << "kept before delete " + d.FieldText("ID"); };
    cursor.AfterPost = [&](FolderTableCursor&) { log << "kept after post"; };
    RecordingLink link;
    link.ChangeCheckInterval = 0;
    link.refuseDeleteOf = "0";
    link.SetDataSet(&cursor);
    // The link becomes active only when the cursor opens.
    EXPECT_FALSE(link.Active());
    ASSERT_TRUE(cursor.Open());
    EXPECT_TRUE(link.Active());

    // Each event runs the handler that was there, then the link's.
    ASSERT_TRUE(cursor.Append());
    cursor.SetFieldValue("ID", "2");
    cursor.SetFieldValue("OwnerID", "0");
    cursor.SetFieldValue("Description", "Lab");
    ASSERT_TRUE(cursor.Post());
    EXPECT_EQ(cursor.FieldText("ID"), "2");
    // Deletes the row just posted; nothing refuses it.
    ASSERT_TRUE(cursor.FindKey("2"));
    ASSERT_TRUE(cursor.Delete());
    // The link refuses: the row stays and the reason comes back.
    ASSERT_TRUE(cursor.FindKey("0"));
    QString error;
    EXPECT_FALSE(cursor.Delete(&error));
    EXPECT_EQ(error, "refused");
    EXPECT_EQ(Column("SELECT ID FROM MeasureID1 ORDER BY ID"), QStringList({ "0", "1" }));

    // Another workstation's change is noticed while the link is active.
    OtherExec("UPDATE MeasureID1 SET Description = 'x' WHERE ID = '1'");
    // Reported while the cursor is open; after Close the same check reports nothing, which is why
    // "changed elsewhere" appears only once, before "inactive".
    link.CheckForChanges();
    cursor.Close();
    OtherExec("UPDATE MeasureID1 SET Description = 'y' WHERE ID = '1'");
    link.CheckForChanges();

    EXPECT_EQ(log, QStringList({ "kept after post", "kept before delete 2", "kept before delete 0" }));
    EXPECT_EQ(link.log,
        QStringList({ "active", "link after post", "link before delete 2", "link before delete 0", "changed elsewhere",
            "inactive" }));

    // Closed: the cursor has its own handlers again.
    log.clear();
    cursor.AfterPost(cursor);
    EXPECT_EQ(log, QStringList { "kept after post" });
}

TEST_F(FolderCursor, AppendTakesTheNextIDWhenAnotherWorkstationTookItsKey)
{
    ASSERT_TRUE(cursor.Open());
    // Called when Post finds the appended key taken. It collects the IDs the cursor holds and lets
    // NextFreeID choose one that fits the ID field's size.
    cursor.OnKeyTaken = [](FolderTableCursor& d) {
        QStringList ids;
        for (int row = 0; row < d.RecordCount(); ++row)
            ids << d.RowValue(row, d.FieldIndex("ID")).toString();
        return NextFreeID(ids, d.FieldSize("ID"));
    };
    ASSERT_TRUE(cursor.Append());
    cursor.SetFieldValue("ID", "2");
    cursor.SetFieldValue("OwnerID", "");
    cursor.SetFieldValue("Description", "mine");
    // The other workstation posts folder "2" first.
    ASSERT_TRUE(OtherExec("INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES ('2', '', 'theirs')"));
    // Post succeeds under the next ID, 3, and the other workstation keeps folder 2.
    ASSERT_TRUE(cursor.Post());
    EXPECT_EQ(cursor.FieldText("ID"), "3");
    EXPECT_EQ(Column("SELECT ID || '=' || Description FROM MeasureID1 WHERE ID > '1' ORDER BY ID"),
        QStringList({ "2=theirs", "3=mine" }));
}

TEST_F(FolderCursor, EditWritesOnlyWhatChangedAndRefusesAVanishedRow)
{
    ASSERT_TRUE(OtherExec("INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES ('2', '0', 'a'), "
                          "('3', '0', 'b')"));
    ASSERT_TRUE(cursor.Open());
    ASSERT_TRUE(cursor.FindKey("2"));
    ASSERT_TRUE(cursor.Edit());
    cursor.SetFieldValue("Description", "renamed");
    // Meanwhile another workstation moves the folder.
    ASSERT_TRUE(OtherExec("UPDATE MeasureID1 SET OwnerID = '1' WHERE ID = '2'"));
    // Only Description is written, so the other workstation's move to owner 1 survives.
    ASSERT_TRUE(cursor.Post());
    EXPECT_EQ(
        Column("SELECT OwnerID || ':' || Description FROM MeasureID1 WHERE ID = '2'"), QStringList { "1:renamed" });
    EXPECT_EQ(cursor.FieldText("OwnerID"), "1"); // the post read the rows again

    ASSERT_TRUE(cursor.FindKey("3"));
    ASSERT_TRUE(cursor.Edit());
    cursor.SetFieldValue("Description", "lost?");
    ASSERT_TRUE(OtherExec("DELETE FROM MeasureID1 WHERE ID = '3'"));
    QString error;
    // The row is gone: Post fails with a message and leaves the cursor in edit mode.
    EXPECT_FALSE(cursor.Post(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(cursor.State(), TDataSetState::dsEdit); // the caller decides: cancel
    cursor.Cancel();
    EXPECT_EQ(cursor.State(), TDataSetState::dsBrowse);
}
