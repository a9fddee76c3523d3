// The template window's list in its folder-list panel: the grid's rows and columns, the
// statement of the panel's state, its sort by the shown columns, and the groups of
// folders as the window prepares them. The statement, the sort keys and the group
// changes are logic routines; this file binds them to the grid.

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/drawing.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/template_list.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_actions.h"
#include "database/ui/folder_texts.h"
#include "database/ui/input_search_string.h"
#include "database/ui/shown_names.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "platform/dialogs.h"
#include "platform/ui/window_placement.h"
#include "richtext/markup_read.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace orvek {

namespace {

constexpr int kFieldNameRole = Qt::UserRole;
constexpr int kInUseRole = Qt::UserRole + 1;
constexpr int kTemplateIdRole = Qt::UserRole + 2;

} // namespace

// The rows of the template list as the grid shows them: one column per shown
// descriptor, the text trimmed; the in-use flag and the ID for the drawing.
class TTemplateListModel : public TFolderListModel {
public:
    TTemplateListModel(
        TTemplateList& list, const TTemplateGridDescriptors& descriptors, QVector<int> fields, QObject* parent)
        : TFolderListModel(parent)
        , list_(list)
        , descriptors_(descriptors)
        , fields_(std::move(fields))
    {
        titles_.resize(fields_.size());
    }

    void Reset()
    {
        beginResetModel();
        rows_.clear();
        if (list_.Active()) {
            const int count = list_.RowCount();
            rows_.reserve(count);
            for (int row = 0; row < count; ++row) {
                QVector<QVariant> values(kInUseField + 1);
                for (int field = 1; field <= kInUseField; ++field)
                    values[field] = list_.Field(row, field);
                rows_.push_back(values);
            }
        }
        endResetModel();
    }
    int RowID(int row) const override { return row >= 0 && row < rows_.size() ? rows_[row][1].toInt() : 0; }
    QString ColumnField(int column) const override
    {
        return column >= 0 && column < fields_.size() ? descriptors_[size_t(fields_[column])].FieldName : QString();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(fields_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return QVariant();
        const QVector<QVariant>& values = rows_[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        // The tooltip shows a long name whole, so that two names alike at the start
        // can be told apart.
        case Qt::ToolTipRole:
            return StoredValueText(values[fields_[index.column()]]).trimmed();
        case kInUseRole:
            return values[kInUseField].toInt() != 0;
        case kTemplateIdRole:
            return values[1].toInt();
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= fields_.size())
            return QVariant();
        if (role == Qt::DisplayRole)
            return titles_[section].isEmpty() ? descriptors_[size_t(fields_[section])].Title : titles_[section];
        if (role == kFieldNameRole)
            return descriptors_[size_t(fields_[section])].FieldName;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    void SetTitle(int section, const QString& title)
    {
        titles_[section] = title;
        Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
    }

private:
    TTemplateList& list_;
    const TTemplateGridDescriptors& descriptors_;
    QVector<int> fields_;
    QStringList titles_;
    QVector<QVector<QVariant>> rows_;
};

namespace {

// A cell of the template grid: navy when selected or focused; otherwise green for a
// template that records were made from, white for the rest, and with several templates
// selected navy for those. The text is mark-up, so formatting codes in names show.
class TemplateCellDelegate : public QStyledItemDelegate {
public:
    TemplateCellDelegate(const QVector<qint64>& selectedIds, QObject* parent)
        : QStyledItemDelegate(parent)
        , selectedIds_(selectedIds)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool focused = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QColor navy = ColorFromBgr(0x800000);
        QColor background = Qt::white;
        if (focused)
            background = navy;
        else if (selectedIds_.size() < 2)
            background = index.data(kInUseRole).toBool() ? ColorFromBgr(0x00FF00) : QColor(Qt::white);
        else if (selectedIds_.contains(index.data(kTemplateIdRole).toInt()))
            background = navy;
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(background == navy ? QColor(Qt::white) : QColor(Qt::black));
        QFont font = option.font;
        font.setBold(false);
        font.setItalic(false);
        painter->setFont(font);
        DrawMarkupText(*painter, 0, index.data(Qt::DisplayRole).toString(), option.rect.adjusted(2, 0, -2, 0));
        painter->restore();
    }

private:
    const QVector<qint64>& selectedIds_;
};

} // namespace

void TfOrvekDB::BuildGridColumns()
{
    TemplateGridDescriptors = MakeTemplateGridDescriptors();
    const TTemplateGridColumns columns = TemplateColumnsFromLayout(OrvekDBTableInfo);
    QVector<int> fields(columns.Fields.begin(), columns.Fields.end());
    model_ = new TTemplateListModel(*list_, TemplateGridDescriptors, fields, this);
    FolderList->SetModel(model_);
    DBGrid_Template->setItemDelegate(new TemplateCellDelegate(FolderList->SelectedIds, DBGrid_Template));
    QHeaderView* header = DBGrid_Template->horizontalHeader();
    // Bold titles on screens of at most 90 pixels per inch only.
    QFont titleFont = header->font();
    titleFont.setBold(ScreenPixelsPerInch <= 90);
    header->setFont(titleFont);
    // The stored widths are a starting size: a column is never narrower than its title,
    // and the date column shows a whole date in this font.
    const int dateWidth
        = DBGrid_Template->fontMetrics().horizontalAdvance(DateToShortText(QDate(2000, 12, 28)) + u' ') + 16;
    for (int j = 0; j < TemplateGridSortCount; ++j) {
        int width = std::max(columns.Widths[size_t(j)], header->sectionSizeHint(j));
        if (TemplateGridDescriptors[size_t(fields[j])].FieldName == QLatin1String("CreateDate"))
            width = std::max(width, dateWidth);
        header->resizeSection(j, width);
    }
    header->setStretchLastSection(true);
    // Moving a column sorts by the new order; the shown template stays current.
    connect(header, &QHeaderView::sectionMoved, this, [this] { RefreshGrid(CurrentTemplateID); });
    connect(DBGrid_Template, &QAbstractItemView::clicked, this, [this] { FolderList->CollectSelectedIds(); });
}

void TfOrvekDB::ResetListModel()
{
    model_->Reset();
    // The name column widens to the longest name shown, up to two thirds of the grid,
    // so that two names alike at the start look different; it never narrows here.
    for (int section = 0; section < model_->columnCount(); ++section) {
        if (model_->headerData(section, Qt::Horizontal, kFieldNameRole).toString() != QLatin1String("TemplateName"))
            continue;
        const int limit = DBGrid_Template->viewport()->width() * 2 / 3;
        int longest = 0;
        for (int row = 0; row < model_->rowCount(); ++row)
            longest = std::max(longest,
                DBGrid_Template->fontMetrics().horizontalAdvance(
                    model_->data(model_->index(row, section), Qt::DisplayRole).toString()));
        const int wanted = std::min(longest + 12, limit);
        if (wanted > DBGrid_Template->columnWidth(section))
            DBGrid_Template->setColumnWidth(section, wanted);
    }
    if (model_->rowCount() > 0)
        DBGrid_Template->setCurrentIndex(model_->index(0, DBGrid_Template->horizontalHeader()->logicalIndex(0)));
    FolderList->ShowRecordNumber();
}

void TfOrvekDB::RefreshColumnTitles()
{
    for (int section = 0; section < model_->columnCount(); ++section) {
        const int text
            = TemplateColumnTitleText(model_->headerData(section, Qt::Horizontal, kFieldNameRole).toString());
        if (text)
            model_->SetTitle(section, GetString(text));
    }
    FitColumnsToTitles(*DBGrid_Template);
}

void TfOrvekDB::SaveShownItem()
{
    if (document_->TemplateModified)
        document_->SaveTemplateDiagram();
}

void TfOrvekDB::RequeryList(int templateId, bool reload)
{
    RequeryTemplates();
    if (templateId != 0)
        FolderList->LocateItem(templateId);
    if (reload)
        CurrentTemplateID = 0; // the tick loads the current row
}

QString TfOrvekDB::FolderOfItem(int templateId)
{
    QSqlDatabase db = RecordsDatabase();
    return db.isOpen() ? TemplateFolderOf(db, templateId, list_->FolderColumn) : QString();
}

void TfOrvekDB::BuildTemplateQuery()
{
    if (!IDTable_Template->Active())
        IDTable_Template->Open();
    DBTemplateView->SetShowRoot(true);
    list_->CurrentFolderID
        = IDTable_Template->RecordCount() > 0 ? IDTable_Template->FieldText(QStringLiteral("ID")) : QString();
    OpenFolderAndQuery(QString());
}

void TfOrvekDB::OpenFolderAndQuery(const QString& folderId)
{
    if (!folderId.isEmpty()) {
        FolderList->SelectFolder(folderId);
        list_->CurrentFolderID = folderId;
    }
    if (list_->CurrentFolderID.isEmpty())
        list_->CurrentFolderID = QString::fromLatin1(kUnassignedFolder);
    TTemplateListRequest request;
    request.ViewMode = list_->ViewMode;
    request.GroupID = CurrentGroupID;
    request.FolderID = list_->CurrentFolderID;
    request.FolderColumn = list_->FolderColumn;
    request.SearchActive = list_->SearchActive;
    request.SearchField = list_->SearchField;
    request.SearchKind = list_->SearchKind;
    request.SearchText = list_->SearchText;
    TTemplateStatement statement;
    // A statement that cannot be built or run leaves the list closed: no rows. A server
    // that cannot answer leaves the grid, its current row and the shown template as
    // they are; the outage is told by the program's own notice.
    if (BuildTemplateStatement(request, statement))
        list_->Open(statement);
    else
        list_->Close();
    if (!list_->ListKept())
        ResetListModel();
}

void TfOrvekDB::RefreshGrid(int templateId)
{
    Timer1->stop();
    const QStringList fields = FolderList->ShownColumnFields();
    if (list_->Active() && !list_->ListKept() && ListRowCount() > 0) {
        list_->Sort(TemplateSortKeys(TemplateGridDescriptors, SortFieldsFromColumnFields(fields)));
        ResetListModel();
        FolderList->LocateItem(templateId);
    }
    // The search works on the first column only.
    ActionSearchTemplates->setEnabled(TemplateSearchAllowed(fields.value(0)));
    if (isVisible())
        Timer1->start();
}

void TfOrvekDB::RequeryTemplates()
{
    BuildTemplateQuery();
    RefreshGrid(0);
}

// ---- Groups of folders

void TfOrvekDB::PrepareFolderGroups()
{
    QSqlDatabase db = RecordsDatabase();
    if (!db.isOpen())
        return;
    DBTemplateView->SetOption(dtFocusOnEdit, false);
    const int folderColumns = PrepareTemplateFolderTables(db);
    ReadGroupList(db);
    FolderList->FillFolderGroupCombo(CurrentGroupID);
    const int group = GroupIndexOf(CurrentGroupID) >= 0 ? CurrentGroupID : (GroupCount > 0 ? GroupList[0].ID : 1);
    FolderList->BindFolderTable(group);
    DBTemplateView->SetOption(dtFocusOnEdit, true);
    if (folderColumns == 0)
        MessageDlg(GetString(836), TMsgDlgType::mtInformation, mbYes);
}

void TfOrvekDB::ApplyFolderGroupsSetting()
{
    FolderList->ApplyFolderGroupsSetting();
    N32->setVisible(MoreGroupsOfFolders);
}

} // namespace orvek
