/*
 * Shows the rows of a folder table as a tree and keeps the tree and the table cursor in step in
 * both directions. TTreeViewLink receives the cursor's events and passes each one to a Link*
 * method of TDBTreeView. Those methods either patch single nodes (labels, the inserted node, a
 * deleted subtree) or set rebuildPending_ so that RebuildTree later compares a fresh TTVRecordList
 * snapshot with previous_ and chooses to do nothing, update labels only, or run FullBuild. Cursor
 * moves made by the tree itself are wrapped in BeginInternalChange/EndInternalChange, and most
 * Link* handlers return early while InternalChanging() is true. Label edits put the node's row
 * into edit mode and end in FinishLabelEdit, which writes, posts or cancels the row.
 */
#include "database/ui/db_tree_view.h"

#include "core/string_table.h"
#include "database/ec_data_link.h"
#include "database/folder_table_cursor.h"
#include "platform/collation.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <vector>

namespace orvek {

namespace {

// A rebuild asked for by another workstation's change waits this long.
constexpr int kRebuildDelayMs = 500;

// Texts of our own: refusals of the tree.
constexpr int kTextNoFreeId = 21601;
constexpr int kTextMoveIntoDescendant = 21602;
constexpr int kTextRowGone = 21603;

// Tells the tree which editor a label edit opened.
class LabelDelegate : public QStyledItemDelegate {
public:
    // opened_ receives every editor this delegate creates; the tree stores it in labelEditor_ so
    // it can recognise and close its own editor later.
    LabelDelegate(QObject* parent, std::function<void(QWidget*)> opened)
        : QStyledItemDelegate(parent)
        , opened_(std::move(opened))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        opened_(editor);
        return editor;
    }

private:
    std::function<void(QWidget*)> opened_;
};

// An empty text as an empty value, not as NULL (the fixed folders have empty parents).
QString NotNull(const QString& text)
{
    // A default QString is null, but fromLatin1("") is empty and not null, so the field gets an
    // empty value.
    return text.isNull() ? QString::fromLatin1("") : text;
}

QString EditorText(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Any editor that is not a QLineEdit, including a null editor, yields a null string.
    return line ? line->text() : QString();
}

} // namespace

// Siblings are ordered by CompareSlovak on the label, and equal labels fall back to comparing IDs
// as strings. For example, two "Mail" nodes with IDs "10" and "9" put "10" first. Against an item
// that is not a TTreeIDNode, equal labels return false.
bool TTreeIDNode::operator<(const QTreeWidgetItem& other) const
{
    const int order = CompareSlovak(text(0), other.text(0));
    if (order != 0)
        return order < 0;
    const auto* node = dynamic_cast<const TTreeIDNode*>(&other);
    return node && ID < node->ID;
}

// Copies this node, then appends a recursive clone of each child, so the copy carries the whole
// subtree.
QTreeWidgetItem* TTreeIDNode::clone() const
{
    auto* copy = new TTreeIDNode(*this);
    for (int i = 0; i < childCount(); ++i)
        copy->addChild(child(i)->clone());
    return copy;
}

// The link of the tree: forwards the cursor's events to it.
class TTreeViewLink : public TECDataLink {
public:
    explicit TTreeViewLink(TDBTreeView* tree)
        : tree_(tree)
    {
    }

protected:
    // Before-insert and before-edit share one handler, which checks for outside changes and runs
    // any pending rebuild.
    void DoBeforeInsert() override { tree_->LinkBeforeInsertOrEdit(); }
    void DoAfterInsert() override { tree_->LinkAfterInsert(); }
    void DoBeforeEdit() override { tree_->LinkBeforeInsertOrEdit(); }
    void DoAfterEdit() override { tree_->LinkAfterEdit(); }
    void DoBeforePost() override { tree_->LinkBeforePost(); }
    void DoAfterPost() override { tree_->LinkAfterPost(); }
    void DoAfterCancel() override { tree_->LinkAfterCancel(); }
    void DoBeforeDelete() override { tree_->LinkBeforeDelete(); }
    void DoAfterDelete() override { tree_->LinkAfterDelete(); }
    void ActiveChanged(bool active) override { tree_->LinkActiveChanged(active); }
    void DataSetScrolled() override { tree_->LinkScrolled(); }
    void DataSetChanged() override { tree_->LinkDataSetChanged(); }
    void RecordFieldChanged(const QString& field) override { tree_->LinkFieldChanged(field); }
    void TableChangedElsewhere() override { tree_->LinkTableChangedElsewhere(); }
    // The tree answers with a fresh ID and also re-keys its pending inserted node to that ID.
    QString KeyTaken() override { return tree_->LinkKeyTaken(); }

private:
    TDBTreeView* tree_;
};

TDBTreeView::TDBTreeView(QWidget* parent)
    : TCustomTreeViewEx(parent)
    , link_(std::make_unique<TTreeViewLink>(this))
{
    // A single-shot timer that is restarted on each outside change, so a burst of changes leads to
    // one rebuild, 500 ms after the last one.
    rebuildTimer_ = new QTimer(this);
    rebuildTimer_->setSingleShot(true);
    rebuildTimer_->setInterval(kRebuildDelayMs);
    connect(rebuildTimer_, &QTimer::timeout, this, &TDBTreeView::RebuildTimerFired);
    // The delegate's callback records the editor that a label edit opened.
    setItemDelegate(new LabelDelegate(this, [this](QWidget* editor) { labelEditor_ = editor; }));
}

TDBTreeView::~TDBTreeView()
{
    // link_ is released before the other members are destroyed. From then on, the null check in
    // LinkActive makes it report false.
    link_.reset();
}

FolderTableCursor* TDBTreeView::DataSource() const
{
    return link_->DataSet();
}

void TDBTreeView::SetDataSource(FolderTableCursor* dataSet)
{
    link_->SetDataSet(dataSet);
}

bool TDBTreeView::LinkActive() const
{
    return link_ && link_->Active();
}

void TDBTreeView::SetTableIDField(const QString& field)
{
    idField_ = field;
    // The snapshot is dropped, so the next build has nothing to compare against, and FullBuild
    // then sets expansion from dtAutoExpand alone.
    previous_.reset();
    RebuildTree();
}

void TDBTreeView::SetTableParentField(const QString& field)
{
    parentField_ = field;
    previous_.reset();
    RebuildTree();
}

void TDBTreeView::SetTableTextField(const QString& field)
{
    textField_ = field;
    previous_.reset();
    RebuildTree();
}

void TDBTreeView::SetRootID(const QString& id)
{
    rootId_ = id;
    // While the link is inactive only the value is stored; activation rebuilds anyway through
    // LinkActiveChanged.
    if (LinkActive()) {
        previous_.reset();
        RebuildTree();
    }
}

QTreeWidgetItem* TDBTreeView::CreateNode() const
{
    return new TTreeIDNode;
}

QString TDBTreeView::GetNodeID(QTreeWidgetItem* node) const
{
    const auto* idNode = dynamic_cast<const TTreeIDNode*>(node);
    // Null nodes and items that are not TTreeIDNode give a null ID, which callers compare against
    // real IDs.
    return idNode ? idNode->ID : QString();
}

TTreeIDNode* TDBTreeView::NodeByID(const QString& id) const
{
    // nodes_ maps each ID in the built tree to its node; an unknown ID gives null.
    return nodes_.value(id, nullptr);
}

// Post-order walk without recursion. Example: for A with children B and C, where B has child D,
// the result is D, B, C, A.
QStringList TDBTreeView::SubtreeIDs(QTreeWidgetItem* node) const
{
    QStringList ids;
    if (!node)
        return ids;
    // Children before their parent, so the list can be deleted in order.
    std::vector<std::pair<QTreeWidgetItem*, int>> stack { { node, 0 } };
    while (!stack.empty()) {
        // item and next refer into the vector and are not used after push_back, which may
        // reallocate it.
        auto& [item, next] = stack.back();
        if (next < item->childCount()) {
            QTreeWidgetItem* child = item->child(next++);
            stack.push_back({ child, 0 });
            continue;
        }
        ids << GetNodeID(item);
        stack.pop_back();
    }
    return ids;
}

bool TDBTreeView::FindIDByText(const QString& text, QString& id, int flags) const
{
    // Searches the last snapshot, not the widget, and fails until a first build has stored one.
    return previous_ && previous_->FindIDByText(text, id, flags);
}

void TDBTreeView::SelectNodeByID(const QString& id)
{
    if (TTreeIDNode* node = NodeByID(id)) {
        setCurrentItem(node);
        scrollToItem(node);
    }
}

void TDBTreeView::UserActivity()
{
    // Runs before user inserts, edits and deletes so the link can look for changes in the table
    // first.
    if (LinkActive())
        link_->CheckForChanges();
}

// Building ------------------------------------------------------------------------

void TDBTreeView::ReadRecords(TTVRecordList& list) const
{
    // Without a parent field, every row's parent is a null string. If the ID or text field is
    // missing, the list stays empty. ShownText, when set, decides the displayed label from the ID
    // and the stored text.
    FolderTableCursor* ds = DataSource();
    const int id = ds->FieldIndex(idField_);
    const int text = ds->FieldIndex(textField_);
    const int parent = parentField_.isEmpty() ? -1 : ds->FieldIndex(parentField_);
    if (id < 0 || text < 0)
        return;
    list.Reserve(ds->RecordCount());
    for (int row = 0; row < ds->RecordCount(); ++row) {
        const QString rowId = ds->RowValue(row, id).toString();
        const QString stored = ds->RowValue(row, text).toString();
        list.Add(rowId, parent >= 0 ? ds->RowValue(row, parent).toString() : QString(),
            ShownText ? ShownText(rowId, stored) : stored);
    }
}

QString TDBTreeView::CurrentRowText() const
{
    const FolderTableCursor* ds = DataSource();
    const QString stored = ds->FieldText(textField_);
    // Uses the same label rule as ReadRecords, so patched labels match rebuilt ones.
    return ShownText ? ShownText(ds->FieldText(idField_), stored) : stored;
}

void TDBTreeView::RebuildTree()
{
    StopDragTimers();
    FolderTableCursor* ds = DataSource();
    if (idField_.isEmpty() || textField_.isEmpty() || !ds || !LinkActive() || rebuilding_)
        return;
    // Mid-change or outside browse state the rebuild is only deferred; rebuildPending_ lets a
    // later post, scroll, focus or timer tick run it.
    if (InternalChanging() || ds->State() != TDataSetState::dsBrowse) {
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    // rebuilding_ blocks re-entry through the early return, and it stops SelectionChanged from
    // moving the cursor while nodes are recreated.
    rebuilding_ = true;
    QTreeWidgetItem* before = currentItem();
    const QString selectedBefore = GetNodeID(before);
    setUpdatesEnabled(false);
    // Set by LinkTableChangedElsewhere so that rows changed by others are read again before the
    // snapshot is taken.
    if (reReadRequested_) {
        reReadRequested_ = false;
        ds->Refresh();
    }
    auto list = std::make_unique<TTVRecordList>();
    ReadRecords(*list);
    int code = list->Compare(previous_.get());
    // An unchanged table still needs a full build when a root is set but the first top-level node
    // is not that root. For example, with rootId_ "5" and top node "7", code becomes
    // tvcCountDiffers.
    if (code == tvcEqual && !rootId_.isEmpty() && GetNodeID(topLevelItem(0)) != rootId_)
        code = tvcCountDiffers;
    if (code == tvcTextsOnly) {
        for (int item : list->ChangedTextItems(*previous_)) {
            TTreeIDNode* node = NodeByID(list->Item(item).ID);
            if (!node)
                continue;
            node->setText(0, list->Item(item).Text);
            // A new label can move the node among its siblings, so only that sibling group is
            // sorted again.
            if (isSortingEnabled()) {
                if (node->parent())
                    node->parent()->sortChildren(0, Qt::AscendingOrder);
                else
                    sortItems(0, Qt::AscendingOrder);
            }
        }
    } else if (code != tvcEqual) {
        FullBuild(*list);
    }
    // The snapshot is kept even when nothing changed, ready for the next comparison.
    previous_ = std::move(list);
    setUpdatesEnabled(true);
    rebuilding_ = false;
    // Selection changes made during the build were suppressed, so OnChange fires once here: when
    // the selected ID differs, or when nothing was selected before and a node is now.
    if (GetNodeID(currentItem()) != selectedBefore || (!before && currentItem()))
        if (OnChange)
            OnChange(currentItem());
}

void TDBTreeView::FullBuild(const TTVRecordList& list)
{
    FolderTableCursor* ds = DataSource();
    QString topId = rootId_;
    // The item at the top-left of the viewport is remembered so the same row can be scrolled back
    // to the top after the rebuild.
    if (QTreeWidgetItem* top = itemAt(QPoint(1, 1)))
        topId = GetNodeID(top);
    const QString selectedId = GetNodeID(currentItem());
    // Expanded branches by ID; rows new since the last build open with dtAutoExpand.
    const bool hadPrevious = previous_ != nullptr;
    QSet<QString> expanded, known;
    for (auto it = nodes_.cbegin(); it != nodes_.cend(); ++it)
        if (it.value()->childCount() > 0 && it.value()->isExpanded())
            expanded.insert(it.key());
    if (previous_)
        for (int i = 0; i < previous_->Count(); ++i)
            known.insert(previous_->Item(i).ID);

    // An open editor is closed first, because clear() destroys the item it belongs to.
    if (labelEditor_)
        QTreeWidget::closeEditor(labelEditor_, QAbstractItemDelegate::NoHint);
    labelEditor_ = nullptr;
    insertedNode_ = nullptr;
    nodes_.clear();
    clear();

    const bool sorting = isSortingEnabled();
    // Sorting is off while nodes are added and is applied once at the end.
    setSortingEnabled(false);
    // made[Parent] is read at step i, so the layout must list each parent before its children,
    // with Parent below i, or -1 for a top-level node.
    const TTVLayout layout = LayOutRecords(list, rootId_, !parentField_.isEmpty());
    QVector<TTreeIDNode*> made(layout.Nodes.size());
    QList<QTreeWidgetItem*> tops;
    for (int i = 0; i < layout.Nodes.size(); ++i) {
        const TTvRecordInfo& info = list.Item(layout.Nodes[i].Item);
        auto* node = new TTreeIDNode;
        node->ID = info.ID;
        node->setText(0, info.Text);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        made[i] = node;
        nodes_.insert(info.ID, node);
        if (layout.Nodes[i].Parent < 0)
            tops.append(node);
        else
            made[layout.Nodes[i].Parent]->addChild(node);
    }
    insertTopLevelItems(0, tops);
    if (sorting) {
        setSortingEnabled(true);
        sortItems(0, Qt::AscendingOrder);
    }
    // With a previous snapshot, a branch stays open if it was open before; a branch whose ID is
    // new opens only with dtAutoExpand; a known but closed branch stays closed. Without a
    // snapshot, dtAutoExpand alone decides.
    for (TTreeIDNode* node : std::as_const(made))
        if (node->childCount() > 0)
            node->setExpanded(hadPrevious
                    ? expanded.contains(node->ID) || (!known.contains(node->ID) && HasOption(dtAutoExpand))
                    : HasOption(dtAutoExpand));

    QTreeWidgetItem* top = NodeByID(topId);
    if (!top)
        top = topLevelItem(0);
    if (top)
        scrollToItem(top, QAbstractItemView::PositionAtTop);
    QTreeWidgetItem* select = nullptr;
    // With synchronisation, the cursor's row picks the selection. If that row has no node, the top
    // node is chosen and the cursor is moved to it inside an internal change.
    if (HasOption(dtSynchronizeDataSet)) {
        select = NodeByID(ds->FieldText(idField_));
        if (!select && top) {
            select = top;
            BeginInternalChange();
            ds->FindKey(GetNodeID(top));
            EndInternalChange();
        }
    } else {
        select = NodeByID(selectedId);
        if (!select)
            select = top;
    }
    setCurrentItem(select);
    AdjustRootLines();
    // The layout's problems are reported only after the tree is complete.
    if (layout.RootNotFound && OnRootNotFound)
        OnRootNotFound(this);
    if (layout.ClosedLoop && OnClosedLoop)
        OnClosedLoop(this);
}

void TDBTreeView::ClearTree()
{
    // Pending outside-change rebuilds are dropped along with the snapshot and the flags.
    rebuildTimer_->stop();
    if (labelEditor_)
        QTreeWidget::closeEditor(labelEditor_, QAbstractItemDelegate::NoHint);
    labelEditor_ = nullptr;
    insertedNode_ = nullptr;
    nodes_.clear();
    previous_.reset();
    rebuildPending_ = reReadRequested_ = false;
    // Emptying the tree is no choice of a folder: the change handler is not called.
    rebuilding_ = true;
    clear();
    rebuilding_ = false;
}

void TDBTreeView::RequestRebuild()
{
    rebuildPending_ = true;
    // With dtRebuildFocusedOnly and no focus, the rebuild stays pending until focusInEvent.
    if (!HasOption(dtRebuildFocusedOnly) || hasFocus())
        RebuildTree();
}

void TDBTreeView::RebuildTimerFired()
{
    FolderTableCursor* ds = DataSource();
    if (!LinkActive() || !rebuildPending_)
        return;
    // Never in the middle of an edit, an internal change, a rebuild or a delete.
    if (ds->Editing() || InternalChanging() || rebuilding_ || deletePending_ || labelEditor_) {
        // Something is still in progress, so the timer is restarted to try again after another
        // delay.
        rebuildTimer_->start();
        return;
    }
    if (HasOption(dtRebuildFocusedOnly) && !hasFocus())
        return; // the focus brings it
    RebuildTree();
    // A rebuild from outside changes also brings the selection back to the cursor's row.
    SelectCurrentRow();
}

// Removes rows the tree deleted itself from the snapshot, so the next comparison matches the table
// and no full build follows.
void TDBTreeView::DropFromPrevious(const QStringList& ids)
{
    if (!previous_)
        return;
    for (const QString& id : ids) {
        const int index = previous_->IndexOfID(id);
        if (index >= 0)
            previous_->Remove(index);
    }
}

// Selection -------------------------------------------------------------------------

void TDBTreeView::SelectNode(QTreeWidgetItem* node)
{
    // Selecting inside an internal change keeps SelectionChanged from moving the cursor.
    BeginInternalChange();
    setCurrentItem(node);
    EndInternalChange();
}

void TDBTreeView::SelectCurrentRow()
{
    FolderTableCursor* ds = DataSource();
    if (!LinkActive() || !HasOption(dtSynchronizeDataSet))
        return;
    // During an insert the new row is found through insertedNode_, not by its ID.
    QTreeWidgetItem* node = ds->State() == TDataSetState::dsInsert ? insertedNode_ : NodeByID(ds->FieldText(idField_));
    if (!node)
        return;
    if (node != currentItem())
        SelectNode(node);
    if (HasOption(dtAutoExpand))
        node->setExpanded(true);
    scrollToItem(node);
}

void TDBTreeView::SelectionChanged(QTreeWidgetItem* current)
{
    if (rebuilding_)
        return;
    FolderTableCursor* ds = DataSource();
    // A user's selection moves the cursor to that node's row. The inserted node is skipped because
    // its row is still being appended.
    if (!InternalChanging() && HasOption(dtSynchronizeDataSet) && current && LinkActive() && current != insertedNode_) {
        const QString id = GetNodeID(current);
        if (ds->Editing() || ds->FieldText(idField_) != id) {
            BeginInternalChange();
            ds->FindKey(id);
            EndInternalChange();
        }
    }
    TCustomTreeViewEx::SelectionChanged(current);
}

void TDBTreeView::RemoveNode(QTreeWidgetItem* node)
{
    // All IDs under the node are removed from nodes_ before delete destroys the children.
    for (const QString& id : SubtreeIDs(node))
        nodes_.remove(id);
    if (node == insertedNode_)
        insertedNode_ = nullptr;
    BeginInternalChange();
    // A neighbour becomes current before the node goes, inside an internal change, so the cursor
    // is not moved.
    if (currentItem() == node)
        SelectNeighbourOf(node);
    delete node;
    EndInternalChange();
    AdjustRootLines();
}

// What the link reports ----------------------------------------------------------------

void TDBTreeView::LinkActiveChanged(bool active)
{
    if (active) {
        // A newly activated cursor is built from scratch, without the old snapshot.
        previous_.reset();
        RebuildTree();
    } else {
        ClearTree();
    }
}

void TDBTreeView::LinkScrolled()
{
    if (!HasOption(dtSynchronizeDataSet) || InternalChanging() || rebuilding_)
        return;
    // A deferred rebuild runs before the selection follows the cursor's new row.
    if (rebuildPending_)
        RebuildTree();
    SelectCurrentRow();
}

void TDBTreeView::LinkDataSetChanged()
{
    // The tree keeps itself in step with its own changes.
    if (InternalChanging() || rebuilding_)
        return;
    // Back in browse state, any insert or edit begun by the tree is over, so its node marker and
    // editor are dropped.
    if (DataSource()->State() == TDataSetState::dsBrowse) {
        insertedNode_ = nullptr;
        if (labelEditor_)
            QTreeWidget::closeEditor(labelEditor_, QAbstractItemDelegate::NoHint);
        labelEditor_ = nullptr;
    }
    RequestRebuild();
    SelectCurrentRow();
}

void TDBTreeView::LinkFieldChanged(const QString& field)
{
    if (InternalChanging())
        return;
    FolderTableCursor* ds = DataSource();
    // A changed label is patched in place. A changed ID or parent changes the tree's shape, so
    // that waits for a rebuild.
    if (field.compare(textField_, Qt::CaseInsensitive) == 0) {
        QTreeWidgetItem* node
            = ds->State() == TDataSetState::dsInsert ? insertedNode_ : NodeByID(ds->FieldText(idField_));
        if (node)
            node->setText(0, CurrentRowText());
    } else if (field.compare(idField_, Qt::CaseInsensitive) == 0
        || field.compare(parentField_, Qt::CaseInsensitive) == 0) {
        rebuildPending_ = true; // after the post
    }
}

void TDBTreeView::LinkBeforeInsertOrEdit()
{
    UserActivity();
    if (!InternalChanging() && rebuildPending_)
        RebuildTree();
}

void TDBTreeView::LinkAfterInsert()
{
    if (InternalChanging())
        return;
    // A row appended past the tree becomes the tree's own insert.
    DataSource()->Cancel();
    // The table's append is cancelled and replayed through InsertNode, which appends again with an
    // ID, a parent and a default label, and adds the node.
    InsertNode(HasOption(dtInsertAsChild));
}

void TDBTreeView::LinkAfterEdit()
{
    if (InternalChanging())
        return;
    if (HasOption(dtFocusOnEdit))
        setFocus();
    // When the tree has focus, an edit started on the cursor also opens the label editor, unless
    // one is already open.
    if (hasFocus() && currentItem() && state() != QAbstractItemView::EditingState)
        editItem(currentItem());
}

void TDBTreeView::LinkBeforePost()
{
    FolderTableCursor* ds = DataSource();
    // Text typed in an open label editor is copied into the field, so a post started elsewhere
    // keeps it.
    if (labelEditor_) {
        const QString text = EditorText(labelEditor_);
        if (text != ds->FieldText(textField_))
            ds->SetFieldValue(textField_, text);
    }
}

void TDBTreeView::LinkAfterPost()
{
    if (labelEditor_)
        QTreeWidget::closeEditor(labelEditor_, QAbstractItemDelegate::NoHint);
    labelEditor_ = nullptr;
    insertedNode_ = nullptr;
    // An ID or parent change noted by LinkFieldChanged is rebuilt now that the row is posted.
    if (rebuildPending_ && !InternalChanging())
        RequestRebuild();
}

void TDBTreeView::LinkAfterCancel()
{
    if (labelEditor_)
        QTreeWidget::closeEditor(labelEditor_, QAbstractItemDelegate::NoHint);
    labelEditor_ = nullptr;
    // A cancelled insert takes its node away; a cancelled edit restores the label from the row.
    if (insertedNode_) {
        RemoveNode(insertedNode_);
        return;
    }
    FolderTableCursor* ds = DataSource();
    if (TTreeIDNode* node = NodeByID(ds->FieldText(idField_)))
        node->setText(0, CurrentRowText());
}

void TDBTreeView::LinkBeforeDelete()
{
    UserActivity();
    if (InternalChanging())
        return;
    FolderTableCursor* ds = DataSource();
    TTreeIDNode* node = NodeByID(ds->FieldText(idField_));
    // Kept even when there is no node, because LinkAfterDelete looks it up and then clears it.
    deletingId_ = ds->FieldText(idField_);
    if (!node)
        return;
    // Top-level nodes cannot be deleted when dtRootItemReadOnly is set; the cursor's delete is
    // aborted.
    if (!node->parent() && HasOption(dtRootItemReadOnly)) {
        ds->Abort(QStringLiteral("RootItem is ReadOnly"));
        return;
    }
    if (node->childCount() > 0 || HasOption(dtConfirmDelete)) {
        // Through the tree's own delete, children first; the delete asked for stops.
        deletePending_ = true;
        SelectNode(node);
        DeleteSelected();
        deletePending_ = false;
        ds->Abort();
    }
}

// Removes the deleted row's subtree both from the snapshot and from the tree.
void TDBTreeView::LinkAfterDelete()
{
    if (InternalChanging())
        return;
    if (TTreeIDNode* node = NodeByID(deletingId_)) {
        DropFromPrevious(SubtreeIDs(node));
        RemoveNode(node);
    }
    deletingId_.clear();
}

void TDBTreeView::LinkTableChangedElsewhere()
{
    // The next rebuild refreshes the cursor first. The timer is restarted with each call, so
    // bursts are collected.
    reReadRequested_ = true;
    rebuildPending_ = true;
    rebuildTimer_->start();
}

QString TDBTreeView::LinkKeyTaken()
{
    QString id;
    GetNextID(id);
    // The inserted row's key is replaced, so its node is re-keyed in nodes_ as well.
    if (insertedNode_ && !id.isEmpty()) {
        nodes_.remove(insertedNode_->ID);
        insertedNode_->ID = id;
        nodes_.insert(id, insertedNode_);
    }
    return id;
}

// Node operations -----------------------------------------------------------------------

void TDBTreeView::GetNextID(QString& id)
{
    FolderTableCursor* ds = DataSource();
    // OnGetNextID, when set, decides alone. Otherwise the result is "0" when there is no active
    // cursor or ID field, and NextFreeID over every row's ID and the field size in all other
    // cases. InsertNode treats an empty result as no free ID.
    if (OnGetNextID) {
        id = OnGetNextID(this, ds);
        return;
    }
    id = QStringLiteral("0");
    if (!ds || !ds->Active())
        return;
    const int field = ds->FieldIndex(idField_);
    if (field < 0)
        return;
    QStringList ids;
    ids.reserve(ds->RecordCount());
    for (int row = 0; row < ds->RecordCount(); ++row)
        ids << ds->RowValue(row, field).toString();
    id = NextFreeID(ids, ds->FieldSize(idField_));
}

bool TDBTreeView::CanDeleteNode(QTreeWidgetItem* node)
{
    // On a linked view the table must also allow changes.
    return TCustomTreeViewEx::CanDeleteNode(node) && (!LinkActive() || DataSource()->CanModify());
}

bool TDBTreeView::CanMoveNode(QTreeWidgetItem* node)
{
    // IDs in FixedIDs never move. On a linked view a move also needs a modifiable table with a
    // parent field.
    if (!TCustomTreeViewEx::CanMoveNode(node) || FixedIDs.contains(GetNodeID(node)))
        return false;
    if (!LinkActive())
        return true;
    FolderTableCursor* ds = DataSource();
    return ds->CanModify() && !parentField_.isEmpty() && ds->FieldIndex(parentField_) >= 0;
}

void TDBTreeView::GetDeleteConfirmText(QTreeWidgetItem* node, QString& text)
{
    text = QStringLiteral("Do you want to Delete ?");
    if (node && text.contains(QStringLiteral("%s")))
        text.replace(QStringLiteral("%s"), node->text(0));
}

bool TDBTreeView::DeleteNode(QTreeWidgetItem* node)
{
    // On an unlinked view only the widget's node is deleted.
    if (!LinkActive())
        return TCustomTreeViewEx::DeleteNode(node);
    FolderTableCursor* ds = DataSource();
    const QString id = GetNodeID(node);
    BeginInternalChange();
    // The tree's own pending insert has no stored row yet, so cancelling the append deletes it.
    if (node == insertedNode_ && ds->State() == TDataSetState::dsInsert) {
        insertedNode_ = nullptr;
        ds->Cancel();
    } else if (ds->FindKey(id)) {
        QString error;
        // If the delete fails, the error is shown and the node stays. A row that FindKey cannot
        // find is treated as already gone, and its node is still removed.
        if (!ds->Delete(&error)) {
            EndInternalChange();
            MessageDlg(error, TMsgDlgType::mtError, mbOK);
            return false;
        }
    }
    // The snapshot and nodes_ drop the ID before the base class deletes the node, so no rebuild is
    // needed.
    DropFromPrevious({ id });
    nodes_.remove(id);
    const bool deleted = TCustomTreeViewEx::DeleteNode(node);
    EndInternalChange();
    return deleted;
}

void TDBTreeView::DeleteSelected()
{
    UserActivity();
    TCustomTreeViewEx::DeleteSelected();
    // The node left selected becomes the table's current row.
    if (LinkActive() && HasOption(dtSynchronizeDataSet) && !InternalChanging() && currentItem()) {
        BeginInternalChange();
        DataSource()->FindKey(GetNodeID(currentItem()));
        EndInternalChange();
    }
}

void TDBTreeView::InsertNode(bool asChild)
{
    FolderTableCursor* ds = DataSource();
    if (!LinkActive()) {
        TCustomTreeViewEx::InsertNode(asChild);
        return;
    }
    if (!ds->CanModify())
        return;
    UserActivity();
    // Pending changes are rebuilt first, so the new node attaches to the current tree.
    if (rebuildPending_)
        RebuildTree();
    QString id;
    GetNextID(id);
    if (id.isEmpty()) {
        MessageDlg(GetString(kTextNoFreeId), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    QTreeWidgetItem* selected = currentItem();
    // As a child, the parent is the selected node; as a sibling, it is the selected node's parent.
    // For example, with node "3" selected under "1", a child gets parent "3" and a sibling gets
    // "1". With nothing selected and a root set, a child gets rootId_ as its parent.
    QTreeWidgetItem* parentNode = asChild ? selected : (selected ? selected->parent() : nullptr);
    QString parentId = GetNodeID(parentNode);
    if (!parentNode && !rootId_.isEmpty() && asChild)
        parentId = rootId_;
    BeginInternalChange();
    QString error;
    if (!ds->Append(&error)) {
        EndInternalChange();
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    ds->SetFieldValue(idField_, id);
    if (!parentField_.isEmpty())
        ds->SetFieldValue(parentField_, NotNull(parentId));
    ds->SetFieldValue(textField_, NotNull(DefaultNewName));
    auto* node = new TTreeIDNode;
    node->ID = id;
    node->setText(0, DefaultNewName);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (parentNode) {
        parentNode->addChild(node);
        parentNode->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    nodes_.insert(id, node);
    // Marks the node whose row is still in insert state; edit, SelectionChanged and DeleteNode
    // treat it specially.
    insertedNode_ = node;
    setCurrentItem(node);
    scrollToItem(node);
    AdjustRootLines();
    EndInternalChange();
    // edit() skips putting the row into edit mode for insertedNode_, because its row is already
    // being inserted.
    if (hasFocus())
        editItem(node);
}

bool TDBTreeView::MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target, TNodeAttachMode mode)
{
    if (node && FixedIDs.contains(GetNodeID(node)))
        return false;
    if (!LinkActive())
        return TCustomTreeViewEx::MoveNode(node, target, mode);
    // naAdd makes the node a sibling of target, so its parent becomes target's parent.
    if (mode == TNodeAttachMode::naAdd)
        target = target ? target->parent() : nullptr;
    QTreeWidgetItem* viewTarget = target ? target : NodeByID(rootId_);
    bool descendant = false;
    if (!node || IsMoveRefused(node, viewTarget, &descendant)) {
        if (descendant)
            MessageDlg(GetString(kTextMoveIntoDescendant), TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    FolderTableCursor* ds = DataSource();
    const QString id = GetNodeID(node);
    // The stored parent is the target's ID, or rootId_ at top level, never NULL.
    const QString parentId = NotNull(target ? GetNodeID(target) : rootId_);
    BeginInternalChange();
    QString error;
    bool ok = ds->FindKey(id);
    if (!ok)
        error = GetString(kTextRowGone);
    // Each step runs only if the one before succeeded, so error holds the first failure.
    ok = ok && ds->Edit(&error) && ds->SetFieldValue(parentField_, parentId) && ds->Post(&error);
    if (!ok) {
        if (ds->Editing())
            ds->Cancel();
        EndInternalChange();
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        // After a failure the table is read again in case its contents differ from what the tree
        // shows.
        LinkTableChangedElsewhere(); // read again what the table holds now
        return false;
    }
    // The snapshot takes the new parent so the next comparison sees no change.
    if (previous_) {
        const int index = previous_->IndexOfID(id);
        if (index >= 0)
            previous_->SetParentID(index, parentId);
    }
    MoveItem(node, viewTarget);
    setCurrentItem(node);
    scrollToItem(node);
    EndInternalChange();
    return true;
}

// Label editing ----------------------------------------------------------------------------

bool TDBTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only label-edit triggers on a linked view take the path below; all other edits go to the
    // base class.
    if (!OpensLabelEdit(trigger) || !LinkActive())
        return TCustomTreeViewEx::edit(index, trigger, event);
    QTreeWidgetItem* node = itemFromIndex(index);
    if (!MayEditLabel(node))
        return false;
    FolderTableCursor* ds = DataSource();
    if (node != insertedNode_) {
        // The label edit edits the node's row.
        BeginInternalChange();
        // A label edit first locates the node's row and puts it into edit mode; if either step
        // fails, no editor opens.
        const bool ok = ds->FindKey(GetNodeID(node)) && ds->Edit();
        EndInternalChange();
        if (!ok)
            return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

void TDBTreeView::commitData(QWidget* editor)
{
    editedText_ = EditorText(editor);
    // On a linked view the text is kept for closeEditor instead of being written into the item.
    if (!LinkActive())
        TCustomTreeViewEx::commitData(editor);
}

void TDBTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // labelEditor_ is cleared before the base close, so handlers reached during closing see no
    // open editor.
    const bool ours = editor == labelEditor_;
    labelEditor_ = nullptr;
    TCustomTreeViewEx::closeEditor(editor, hint);
    if (!ours)
        return;
    const QString text = editedText_;
    editedText_.clear();
    FinishLabelEdit(text, hint);
}

void TDBTreeView::FinishLabelEdit(const QString& text, QAbstractItemDelegate::EndEditHint hint)
{
    FolderTableCursor* ds = DataSource();
    if (!LinkActive() || !ds->Editing())
        return;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        ds->Cancel(); // a new node goes with its row
        return;
    }
    // An edit counts as submitted when the editor asked for it, or when the tree still has focus.
    const bool submitted = hint == QAbstractItemDelegate::SubmitModelCache || hasFocus();
    // Leaving a new row with its default name and dtCancelOnExit set drops the row.
    if (!submitted && HasOption(dtCancelOnExit) && ds->State() == TDataSetState::dsInsert && text == DefaultNewName) {
        ds->Cancel();
        return;
    }
    if (text != ds->FieldText(textField_))
        ds->SetFieldValue(textField_, NotNull(text));
    if (!submitted) {
        // focusInEvent reopens the editor on this still-editing row.
        reopenLabelEdit_ = true; // the text is written but not posted
        return;
    }
    QString error;
    if (!ds->Post(&error)) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        // A failed post is reported and the row's changes are cancelled.
        ds->Cancel();
    }
}

void TDBTreeView::focusInEvent(QFocusEvent* event)
{
    TCustomTreeViewEx::focusInEvent(event);
    FolderTableCursor* ds = DataSource();
    // A rebuild deferred until focus runs here, unless the row is being edited.
    if (rebuildPending_ && LinkActive() && !ds->Editing())
        RebuildTree();
    if (reopenLabelEdit_) {
        reopenLabelEdit_ = false;
        if (LinkActive() && ds->Editing() && currentItem())
            editItem(currentItem());
    }
}

} // namespace orvek
