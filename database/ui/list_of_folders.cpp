/*
 * A folder picker built on a tree view over a FolderTableCursor, where users with rights 1 or 2
 * can also insert, rename, delete and drag folders. The caller sets Panel1's text and
 * IDTable->TableName, calls OpenFolders, runs the dialog and reads the chosen folder from
 * IDTable's current row. Every folder change, including a post after a drag, sets FoldersChanged,
 * so the caller knows to reload its own folder view. Deleting a folder removes it together with
 * its sub-folders and unassigns the current group's items filed in them, through a temporary table
 * of IDs.
 */
#include "database/ui/list_of_folders.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/ui/tool_icons.h"
#include "database/data_module.h"
#include "database/folder_table_cursor.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_actions.h"
#include "database/ui/folder_texts.h"
#include "database/ui/shown_names.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

TfListOfFolders::TfListOfFolders(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fListOfFolders"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without DataModule1 the cursor gets a null session.
    IDTable = new FolderTableCursor(DataModule1 ? &DataModule1->SessionOrvek() : nullptr, this);
    IDTable->setObjectName(QStringLiteral("IDTable"));
    IDTable->DatabaseName = AliasDB;
    // A folder dragged to another parent is a change the caller must see.
    IDTable->AfterPost = [this](FolderTableCursor&) { FoldersChanged = true; };

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    // Stays hidden until OpenFolders finds that the caller has given it a text.
    Panel1->hide();
    DBTemplateView = new TDBTreeView(this);
    DBTemplateView->setObjectName(QStringLiteral("DBTemplateView"));
    DBTemplateView->SetOptions(kFolderWindowTreeOptions | dtInsertAsChild);
    DBTemplateView->setSortingEnabled(true);
    DBTemplateView->setMinimumSize(320, 360);
    DBTemplateView->SetTableIDField(QStringLiteral("ID"));
    DBTemplateView->SetTableParentField(QStringLiteral("OwnerID"));
    DBTemplateView->SetTableTextField(QStringLiteral("Description"));
    // In-place editing is refused, so renames go only through RenameFolderByPrompt and its rights
    // check.
    DBTemplateView->OnEditing = [](QTreeWidgetItem*) { return false; };
    // The Insert and Delete keys reach the same handlers as the actions, so the same rights and
    // fixed-folder checks apply.
    DBTemplateView->OnInsertKey = [this](bool asChild) { InsertFolder(asChild); };
    DBTemplateView->OnDeleteKey = [this] { ActionDeleteFolderExecute(); };
    // The unassigned and deleted items' folders stay where they are.
    ShowProgramFolders(*DBTemplateView);
    DBTemplateView->SetDataSource(IDTable);

    // The generic handler parameter lets each action connect directly to its own member function.
    const auto makeAction = [this](const char* name, auto handler) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    ActionInsertNewFolder = makeAction("ActionInsertNewFolder", &TfListOfFolders::ActionInsertNewFolderExecute);
    ActionInsertNewSub_folder
        = makeAction("ActionInsertNewSub_folder", &TfListOfFolders::ActionInsertNewSub_folderExecute);
    ActionRenameFolder = makeAction("ActionRenameFolder", &TfListOfFolders::ActionRenameFolderExecute);
    ActionDeleteFolder = makeAction("ActionDeleteFolder", &TfListOfFolders::ActionDeleteFolderExecute);
    ActionCollapseFolderStructure
        = makeAction("ActionCollapseFolderStructure", &TfListOfFolders::ActionCollapseFolderStructureExecute);
    ActionExpandFolderStructure
        = makeAction("ActionExpandFolderStructure", &TfListOfFolders::ActionExpandFolderStructureExecute);
    SetToolIcons(this);

    auto* tools = new QHBoxLayout;
    int number = 1;
    // The buttons are numbered 1 to 4 in this order: insert, sub-folder, rename, delete.
    for (QAction* action :
        { ActionInsertNewFolder, ActionInsertNewSub_folder, ActionRenameFolder, ActionDeleteFolder }) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(number++));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        tools->addWidget(button);
    }
    tools->addStretch();
    // These lookups depend on the names the loop gave each button.
    SpeedButton1 = findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    SpeedButton2 = findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
    SpeedButton3 = findChild<QToolButton*>(QStringLiteral("SpeedButton3"));
    SpeedButton4 = findChild<QToolButton*>(QStringLiteral("SpeedButton4"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(ActionInsertNewFolder);
    PopupMenu1->addAction(ActionInsertNewSub_folder);
    PopupMenu1->addAction(ActionRenameFolder);
    PopupMenu1->addAction(ActionDeleteFolder);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionCollapseFolderStructure);
    PopupMenu1->addAction(ActionExpandFolderStructure);
    DBTemplateView->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area, the requested position is in viewport coordinates, so it is mapped from
    // the viewport to global coordinates.
    connect(DBTemplateView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu1->popup(DBTemplateView->viewport()->mapToGlobal(pos)); });

    QDialogButtonBox* buttons = OkCancelButtons(this, ButtonSelect, "ButtonSelect", ButtonCancel, "ButtonCancel");
    ButtonSelect->setDefault(true);
    connect(ButtonSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(tools);
    layout->addWidget(DBTemplateView, 1);
    layout->addWidget(buttons);
    FormCreate();
}

TfListOfFolders::~TfListOfFolders()
{
    // The cursor is closed before the dialog's children are destroyed.
    IDTable->Close();
}

void TfListOfFolders::FormCreate()
{
    ButtonSelect->setText(GetString(864));
    ButtonCancel->setText(GetString(867));
    // Each action's tooltip repeats its text.
    const std::pair<QAction*, int> texts[] = { { ActionInsertNewFolder, 816 }, { ActionInsertNewSub_folder, 817 },
        { ActionRenameFolder, 818 }, { ActionDeleteFolder, 819 }, { ActionCollapseFolderStructure, 820 },
        { ActionExpandFolderStructure, 821 } };
    for (const auto& [action, text] : texts) {
        action->setText(GetString(text));
        action->setToolTip(GetString(text));
    }
}

// The first parameter is not used.
void TfListOfFolders::OpenFolders(int, const QString& itemsTable, const QString& folderId, const QString& folderColumn)
{
    FoldersChanged = false;
    ItemsTableName = itemsTable;
    FolderColumnName = folderColumn;
    // Panel1 appears only when the caller set its text before this call.
    Panel1->setVisible(!Panel1->text().isEmpty());
    UpdateActions();
    if (!IDTable->Active()) {
        QString error;
        // An open failure is reported, but the dialog still goes on to show.
        if (!IDTable->Open(&error))
            MessageDlg(error, TMsgDlgType::mtError, mbOK);
    }
    DBTemplateView->SetShowRoot(true);
    // Positioning the cursor on the caller's current folder lets the tree start on it.
    IDTable->FindKey(folderId);
    // Cleared again after opening and positioning, so nothing these steps set counts as a change
    // by the user.
    FoldersChanged = false;
}

bool TfListOfFolders::MayChangeFolders() const
{
    // Rights 1 and 2 are the only values that allow changes, the same test UpdateActions uses.
    if (CurrentUserRights == 1 || CurrentUserRights == 2)
        return true;
    MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
    return false;
}

void TfListOfFolders::UpdateActions()
{
    const bool administrator = CurrentUserRights == 1 || CurrentUserRights == 2;
    for (QAction* action : { ActionInsertNewFolder, ActionInsertNewSub_folder, ActionRenameFolder, ActionDeleteFolder })
        action->setEnabled(administrator);
    // Only those users can drag folders; the post after a drag sets FoldersChanged through
    // AfterPost.
    DBTemplateView->SetOption(dtAutoDragMove, administrator);
}

void TfListOfFolders::InsertFolder(bool asChild)
{
    if (!MayChangeFolders())
        return;
    if (InsertFolderByPrompt(*DBTemplateView, asChild, TFolderTreeKind::FolderPicker))
        FoldersChanged = true;
}

void TfListOfFolders::ActionInsertNewFolderExecute()
{
    InsertFolder(false);
}

void TfListOfFolders::ActionInsertNewSub_folderExecute()
{
    InsertFolder(true);
}

QTreeWidgetItem* TfListOfFolders::ChangeableSelectedFolder(const QString& fixedFolderText) const
{
    // Returns null without a selection, without rights (after a warning), or for a fixed folder,
    // where it warns with the caller's text.
    QTreeWidgetItem* node = DBTemplateView->Selected();
    if (!node || !MayChangeFolders())
        return nullptr;
    if (IsFixedFolder(DBTemplateView->GetNodeID(node))) {
        MessageDlg(fixedFolderText, TMsgDlgType::mtWarning, mbCancel);
        return nullptr;
    }
    return node;
}

void TfListOfFolders::ActionRenameFolderExecute()
{
    // Unlike delete, only the selection and the rights are checked here.
    QTreeWidgetItem* node = DBTemplateView->Selected();
    if (!node || !MayChangeFolders())
        return;
    if (RenameFolderByPrompt(*DBTemplateView, node, TFolderTreeKind::FolderPicker))
        FoldersChanged = true;
}

void TfListOfFolders::ActionDeleteFolderExecute()
{
    QTreeWidgetItem* node = ChangeableSelectedFolder(GetString(835));
    if (!node)
        return;
    // Any answer other than Yes leaves the folder untouched.
    if (MessageDlg(GetString(873, { node->text(0) }) + QStringLiteral("\r\r") + GetString(876),
            TMsgDlgType::mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // Set before the database work, so the caller reloads even if the delete fails.
    FoldersChanged = true;
    // The folder and its sub-folders go, and the current group's items filed in them
    // become unassigned, in one post.
    const QStringList ids = DBTemplateView->SubtreeIDs(node);
    // The parent is read before the rows go, so the cursor can stand on it afterwards; an empty ID
    // skips that step.
    const QString parentId = DBTemplateView->GetNodeID(node->parent());
    // The steps run in order: create, fill, close, unassign, drop. The table is dropped only when
    // it was created.
    bool ok = CreateTempIdTable();
    if (ok) {
        for (const QString& folder : ids)
            AddTempId(folder);
        CloseTempIdTable();
        // Only items of CurrentGroupID in the items table are unassigned.
        ok = UnassignFoldersInTempTable(ItemsTableName, FolderColumnName, CurrentGroupID, IDTable->TableName);
        DropTempIdTable();
    }
    if (!ok) {
        MessageDlg(GetString(kTextFolderNotDeleted), TMsgDlgType::mtError, mbOK);
        return;
    }
    // The cursor moves to the parent before the refresh, so the tree stays on the deleted folder's
    // parent.
    if (!parentId.isEmpty())
        IDTable->FindKey(parentId);
    IDTable->Refresh();
}

void TfListOfFolders::ActionCollapseFolderStructureExecute()
{
    DBTemplateView->FullCollapse();
}

void TfListOfFolders::ActionExpandFolderStructureExecute()
{
    DBTemplateView->FullExpand();
}

} // namespace orvek
