/*
 * Tests the folder picker TfListOfFolders over a folder tree kept in MeasureID1, whose records
 * live in TreeDB and are filed into folders through column IDDB1. The fixture gives the user
 * rights level 2 in group 1, adds four folders below the fixed folders 0 and 1, and builds a
 * picker on MeasureID1. Each test opens the picker on a folder, drives its actions, keys or
 * buttons, and checks the folder rows, where records are filed and FoldersChanged. Message and
 * input answers are queued in DialogScript before the action that asks for them, and its Shown
 * list keeps every message text in order.
 */
#include "database/ui/db_tree_view.h"
#include "database/ui/list_of_folders.h"
#include "tests/database/ui/folder_tree_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// Builds the folders as another workstation would, then opens the picker against them so the
// dialog reads what is really stored.
class FolderPicker : public test::FolderDatabase {
protected:
    void SetUp() override
    {
        test::FolderDatabase::SetUp();
        // At level 2 the folder actions run in the tests below; the last test raises the level to
        // 3 to see a user who may only choose.
        CurrentUserRights = 2;
        CurrentGroupID = 1;
        // NOT NULL with a default of '0', so rows from AddRecord, which set only GroupID and
        // IDDB1, are still accepted.
        OtherExec("ALTER TABLE TreeDB ADD COLUMN IDDB2 VARCHAR(5) NOT NULL DEFAULT '0'");
        // Lab (2) with Scales (3) and Thermometers (4) below it; Store (5) beside it.
        AddFolders(
            { { "2", "0", "Lab" }, { "3", "2", "Scales" }, { "4", "2", "Thermometers" }, { "5", "0", "Store" } });
        picker = std::make_unique<TfListOfFolders>();
        // Points the picker at the same table the fixture fills, so FolderRows and Query see every
        // change the dialog makes.
        picker->IDTable->TableName = "MeasureID1";
    }
    void TearDown() override
    {
        // The picker goes first, so the dialog is destroyed while the base fixture's database is
        // still open.
        picker.reset();
        test::FolderDatabase::TearDown();
    }
    void Open(const QString& folder = "3")
    {
        picker->show();
        // TreeDB is the table of records and IDDB1 the column naming each record's folder; the
        // given folder is selected when the tree opens.
        picker->OpenFolders(0, "TreeDB", folder, "IDDB1");
    }
    // A record of Group filed in Folder (column IDDB1); returns its ID.
    static int AddRecord(int group, const char* folder)
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        EXPECT_TRUE(ExecBound(query, "INSERT INTO TreeDB (GroupID, IDDB1) VALUES (?, ?)", { group, folder }));
        // The ID is read back right after the insert, so each call returns the row it just added.
        return query.lastInsertId().toInt();
    }
    // The ID of the tree's current node, compared with folder IDs as text.
    QString Selected() { return picker->DBTemplateView->GetNodeID(picker->DBTemplateView->currentItem()); }
    std::unique_ptr<TfListOfFolders> picker;
};

} // namespace

TEST_F(FolderPicker, OpensOnTheFolderAndReturnsTheChosenOne)
{
    // Opened without show: exec below shows it, and the single-shot lambda runs once the modal
    // loop has started, so it sees the tree already on folder 4.
    picker->OpenFolders(0, "TreeDB", "4", "IDDB1");
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(Selected(), "4");
        picker->DBTemplateView->SelectNodeByID("5");
        picker->ButtonSelect->click();
    });
    EXPECT_EQ(picker->exec(), QDialog::Accepted);
    EXPECT_EQ(picker->IDTable->FieldText("ID"), "5");
    // Choosing a folder edits nothing, so the flag that tells the caller to reload folders stays
    // off.
    EXPECT_FALSE(picker->FoldersChanged);
}

TEST_F(FolderPicker, DeletingAFolderRefilesTheItemsOfItsSubtreeInTheCurrentGroupOnly)
{
    // All three lie in Lab's subtree, in group 1, the current group.
    const int inLab = AddRecord(1, "2"), inScales = AddRecord(1, "3"), inThermometers = AddRecord(1, "4");
    const int inStore = AddRecord(1, "5");
    // Another group's items that happen to lie in folders with the same IDs stay.
    const int otherGroup = AddRecord(2, "3");
    Open();
    picker->DBTemplateView->SelectNodeByID("2");
    // Queued before the trigger because the delete confirmation is shown and answered inside the
    // trigger call.
    DialogScript::Instance().AnswerMessage(mrYes);
    picker->ActionDeleteFolder->trigger();
    // The confirmation joins two texts with two carriage returns; the first names the folder being
    // deleted.
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(873, { "Lab" }) + "\r\r" + GetString(876) });
    // Lab goes together with Scales and Thermometers below it; the fixed folders 0 and 1 and Store
    // stay.
    EXPECT_EQ(FolderRows(), QStringList({ "0:", "1:", "5:0" }));
    const auto folderOf = [](int id) { return Row("TreeDB", id).value("IDDB1").toString(); };
    // Every record of the removed subtree, not just Lab's own, ends up in folder 0.
    for (int id : { inLab, inScales, inThermometers })
        EXPECT_EQ(folderOf(id), "0") << id;
    EXPECT_EQ(folderOf(inStore), "5");
    // Group 2 is not the current group, so its record keeps folder 3 even though that folder no
    // longer exists.
    EXPECT_EQ(folderOf(otherGroup), "3");
    EXPECT_TRUE(picker->FoldersChanged);
    EXPECT_EQ(picker->DBTemplateView->NodeByID("3"), nullptr);
    // Lab's owner is 0, so the parent that gets the selection is the fixed folder 0.
    EXPECT_EQ(Selected(), "0"); // the deleted folder's parent
}

TEST_F(FolderPicker, TheFixedFoldersKeepTheirNamesAndStay)
{
    Open("0");
    picker->DBTemplateView->setFocus();
    // The Delete key runs the window's action, which refuses.
    DialogScript::Instance().AnswerMessage(mrCancel);
    // Folder 0 is selected, so the key reaches the delete action and its refusal is one of the
    // three messages checked below.
    QTest::keyClick(picker->DBTemplateView, Qt::Key_Delete);
    DialogScript::Instance().AnswerMessage(mrCancel);
    picker->ActionRenameFolder->trigger();
    picker->DBTemplateView->SelectNodeByID("1");
    DialogScript::Instance().AnswerMessage(mrCancel);
    // Folder 1 is refused like folder 0, with the same message.
    picker->ActionDeleteFolder->trigger();
    // Three refusals, each dismissed with Cancel: delete of 0, rename of 0, delete of 1.
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList({ GetString(835), GetString(875), GetString(835) }));
    EXPECT_EQ(FolderRows(), QStringList({ "0:", "1:", "2:0", "3:2", "4:2", "5:0" }));
    // Both fixed folders keep their stored descriptions after the refused rename.
    EXPECT_EQ(Query("SELECT Description FROM MeasureID1 WHERE ID IN ('0', '1') ORDER BY ID"),
        QStringList({ QString::fromUtf8("Nezaradené"), QString::fromUtf8("Vymazané") }));
    EXPECT_FALSE(picker->FoldersChanged);
}

TEST_F(FolderPicker, NewFoldersAndRenamingTakeOneLineAndASubFolderOrANewNameNeedsOne)
{
    // Opened on Store, a top-level folder.
    Open("5");
    auto& script = DialogScript::Instance();
    // A new top-level folder may go without a name; a sub-folder is offered the same
    // proposal as a folder, and its name is cut at its first line break.
    script.AnswerInput("");
    picker->ActionInsertNewFolder->trigger();
    // Cleared so the check below holds only the proposal offered for the sub-folder.
    script.InputsOffered.clear();
    script.AnswerInput("Archive\r\nsecond line");
    picker->ActionInsertNewSub_folder->trigger();
    EXPECT_EQ(script.InputsOffered, QStringList { GetString(828) });
    // IDs go on from the highest, 5; owner 6 of folder 7 shows that the new folder 6 was selected
    // when the sub-folder was added.
    EXPECT_EQ(Query("SELECT ID || ':' || OwnerID || ':' || Description FROM MeasureID1 WHERE ID > '5' ORDER BY ID"),
        QStringList({ "6:0:", "7:6:Archive" }));
    EXPECT_EQ(Selected(), "7");
    // A nameless sub-folder and an empty new name are said and asked again (here
    // cancelled).
    for (QAction* action : { picker->ActionInsertNewSub_folder, picker->ActionRenameFolder }) {
        // Spaces count as no name; Retry dismisses the message, and the repeated prompt is then
        // cancelled (false), so nothing is created or renamed.
        script.AnswerInput("   ");
        script.AnswerMessage(mrRetry);
        script.AnswerInput(QString(), false);
        action->trigger();
    }
    // One message for each of the two actions, the same text both times.
    EXPECT_EQ(script.Shown(), QStringList({ GetString(21600), GetString(21600) }));
    EXPECT_EQ(Query("SELECT Description FROM MeasureID1 WHERE ID = '7'"), QStringList { "Archive" });
    // A bare line feed cuts the name just as a carriage return and line feed did.
    script.AnswerInput("Old records\nx");
    picker->ActionRenameFolder->trigger();
    EXPECT_EQ(Query("SELECT Description FROM MeasureID1 WHERE ID = '7'"), QStringList { "Old records" });
    EXPECT_EQ(picker->DBTemplateView->NodeByID("7")->text(0), "Old records");
    // Eight rows, IDs 0 to 7, so the cancelled attempts added no folder.
    EXPECT_EQ(Query("SELECT count(*) FROM MeasureID1"), QStringList { "8" });
    EXPECT_TRUE(picker->FoldersChanged);
}

TEST_F(FolderPicker, AUserWithoutFolderRightsOnlyChooses)
{
    // Set before Open, so the picker comes up with the lower rights.
    CurrentUserRights = 3;
    Open();
    for (QAction* action : { picker->ActionInsertNewFolder, picker->ActionInsertNewSub_folder,
             picker->ActionRenameFolder, picker->ActionDeleteFolder })
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(picker->ActionExpandFolderStructure->isEnabled());
    // Without automatic drag moves, folders cannot be moved around the tree with the mouse either.
    EXPECT_FALSE(picker->DBTemplateView->HasOption(dtAutoDragMove));
    // The keys say why nothing happens.
    picker->DBTemplateView->setFocus();
    // Each key shows one message, answered with Ok; no dialog for a new folder or for deleting one
    // opens.
    DialogScript::Instance().AnswerMessage(mrOk);
    QTest::keyClick(picker->DBTemplateView, Qt::Key_Delete);
    DialogScript::Instance().AnswerMessage(mrOk);
    QTest::keyClick(picker->DBTemplateView, Qt::Key_Insert);
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList({ GetString(21604), GetString(21604) }));
    // The folder rows are exactly the ones the fixture created.
    EXPECT_EQ(FolderRows(), QStringList({ "0:", "1:", "2:0", "3:2", "4:2", "5:0" }));
}
