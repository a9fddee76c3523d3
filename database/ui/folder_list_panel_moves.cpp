// Moving items to a folder: through the folder picker, or by dragging them from the list
// onto a folder of the tree. Dragging is armed only while the user may drag (see
// TFolderListOptions::RightsArmDragging) and holds exactly Shift and Ctrl with the mouse
// over the list or the tree; releasing a key, another key over those controls, or
// letting go of the mouse in the list disarms it. While it is armed the tree's folders
// can be dragged too; otherwise neither control drags.

#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/folder_table_cursor.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_list_panel.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/vx_db_grid.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlDatabase>

namespace orvek {

namespace {

// The user is told why nothing moved.
constexpr int kItemsNotMovedText = 26100;

bool ExactlyShiftCtrl(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        == (Qt::ShiftModifier | Qt::ControlModifier);
}

bool IsOver(const QWidget* control, const QPoint& cursor)
{
    if (!control || !control->isVisible())
        return false;
    const QRect screen(control->mapToGlobal(QPoint(0, 0)), control->size());
    // The right and bottom edges count as inside.
    return cursor.x() >= screen.left() && cursor.x() <= screen.left() + screen.width() && cursor.y() >= screen.top()
        && cursor.y() <= screen.top() + screen.height();
}

} // namespace

void TFolderListPanel::ConnectDragging()
{
    // The list drags only while dragging is armed.
    Grid->setDragDropMode(QAbstractItemView::DragOnly);
    Grid->setDragEnabled(false);
    Grid->setMouseTracking(true);
    Grid->viewport()->setMouseTracking(true);
    Grid->OnMouseDown = [this](QMouseEvent* event) { GridMouseDown(event->button()); };
    Grid->OnMouseMove = [this](QMouseEvent* event) { GridMouseMove(event->buttons(), event->modifiers()); };
    Grid->OnMouseUp = [this](QMouseEvent*) { GridMouseUp(); };
    Tree->SetOption(dtAutoDragMove, false);
    Tree->OnDragOver = [this](QObject* source, QTreeWidgetItem* target) { return TreeDragOver(source, target); };
    Tree->OnDragDrop = [this](QObject* source, QTreeWidgetItem* target) { TreeDragDrop(source, target); };
}

bool TFolderListPanel::MayDrag() const
{
    return options_.RightsArmDragging ? CurrentUserRights == 1 || CurrentUserRights == 2 : CurrentUserID <= 1;
}

bool TFolderListPanel::FromGrid(QObject* source) const
{
    return source == Grid || source == Grid->viewport();
}

void TFolderListPanel::ActionMoveSelectedRecordToExecute()
{
    const TTimerPause<TFolderListHost> pause(host_);
    if (!CollectSelectedIds())
        return;
    TfListOfFolders picker(this);
    picker.setWindowTitle(GetString(866));
    if (MoreGroupsOfFolders)
        picker.Panel1->setText(GetString(865) + QLatin1Char(' ') + ComboBox_MainID->currentText());
    picker.IDTable->TableName = Folders->TableName;
    picker.OpenFolders(
        options_.PickerMode, QString::fromLatin1(options_.ItemTable), state_.CurrentFolderID, state_.FolderColumn);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString folder = picker.IDTable->FieldText(QStringLiteral("ID"));
    if (picker.FoldersChanged) {
        ++folderChangeGuard_;
        Folders->Refresh();
        Tree->RebuildTree();
        --folderChangeGuard_;
    }
    MoveSelectedTo(folder);
}

void TFolderListPanel::MoveSelectedTo(const QString& folderId)
{
    host_.SaveShownItem();
    QSqlDatabase db = ItemsDatabase();
    QString error;
    if (!options_.MoveToFolder(db, SelectedIds, state_.FolderColumn, folderId, &error))
        MessageDlg(GetString(kItemsNotMovedText, { error }), TMsgDlgType::mtError, mbOK);
    host_.RequeryList(0, true);
    host_.UpdateActions();
}

void TFolderListPanel::ToggleDragging()
{
    DragEnabled = !DragEnabled;
    Grid->setDragEnabled(DragEnabled);
    Tree->setAcceptDrops(DragEnabled);
    Tree->SetOption(dtAutoDragMove, DragEnabled);
}

void TFolderListPanel::DisarmDragging()
{
    ShiftCtrlHeld = MouseDownInGrid = false;
    if (DragEnabled)
        ToggleDragging();
}

bool TFolderListPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // The window sees every key of its controls first, whichever has the focus; keys of
    // other windows (the other database window, dialogs) are theirs.
    if (widget && widget->window() == window() && !key->isAutoRepeat()) {
        // Some platforms report a modifier key's own press without its modifier.
        Qt::KeyboardModifiers modifiers = key->modifiers();
        if (key->key() == Qt::Key_Shift)
            modifiers |= Qt::ShiftModifier;
        else if (key->key() == Qt::Key_Control)
            modifiers |= Qt::ControlModifier;
        if (type == QEvent::KeyPress)
            FormKeyDown(key->key(), modifiers, QCursor::pos());
        else
            FormKeyUp(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

bool TFolderListPanel::IsMouseOverGrid(const QPoint& cursor) const
{
    return IsOver(Grid, cursor);
}

bool TFolderListPanel::IsMouseOverFolderTree(const QPoint& cursor) const
{
    return IsOver(Tree, cursor);
}

void TFolderListPanel::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QPoint& cursor)
{
    const bool overControls = IsMouseOverGrid(cursor) || IsMouseOverFolderTree(cursor);
    if (ExactlyShiftCtrl(modifiers) && (key == Qt::Key_Shift || key == Qt::Key_Control)
        && (!options_.RightsArmDragging || QApplication::mouseButtons() == Qt::NoButton)) {
        if (!MayDrag())
            return;
        ShiftCtrlHeld = true;
        if (overControls && !DragEnabled)
            ToggleDragging();
        return;
    }
    if (overControls && DragEnabled)
        ToggleDragging();
}

void TFolderListPanel::FormKeyUp(int key, Qt::KeyboardModifiers)
{
    if (!ShiftCtrlHeld || (key != Qt::Key_Shift && key != Qt::Key_Control))
        return;
    ShiftCtrlHeld = false;
    if (DragEnabled)
        ToggleDragging();
}

void TFolderListPanel::GridMouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        MouseDownInGrid = true;
}

void TFolderListPanel::GridMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (window()->isActiveWindow() && !Grid->hasFocus())
        Grid->setFocus();
    if (!(buttons & Qt::LeftButton) && !ExactlyShiftCtrl(modifiers) && DragEnabled)
        ToggleDragging();
}

void TFolderListPanel::GridMouseUp()
{
    MouseDownInGrid = false;
    if (DragEnabled)
        ToggleDragging();
}

bool TFolderListPanel::TreeDragOver(QObject* source, QTreeWidgetItem* target) const
{
    if (!listOpen_ || !DragEnabled || !MayDrag())
        return false;
    if (FromGrid(source))
        return target != nullptr;
    if (source != Tree)
        return false;
    return options_.TreeDropAnywhere || (target && !IsFixedFolder(Tree->GetNodeID(target)));
}

void TFolderListPanel::TreeDragDrop(QObject* source, QTreeWidgetItem* target)
{
    // Folders dragged inside the tree are moved by the tree itself; only rows of the
    // list move items.
    if (!FromGrid(source) || !target)
        return;
    const QString folderId = Tree->GetNodeID(target);
    if (!listOpen_ || !DragEnabled || !MayDrag() || folderId.isEmpty() || RowCount() == 0)
        return;
    const TTimerPause<TFolderListHost> pause(host_);
    if (CollectSelectedIds())
        MoveSelectedTo(folderId);
}

} // namespace orvek
