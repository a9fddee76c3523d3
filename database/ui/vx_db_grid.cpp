/*
 * A table view for browsing records. A delegate paints each cell as plain text: one line, or
 * wrapped when SetRowHeightFactor makes rows taller. An event filter on the row header and the
 * corner button turns left clicks there into OnRowIndicatorClick or OnMainIndicatorClick. Press,
 * move and release on the cells and on those two widgets are also passed to the optional OnMouse
 * callbacks. SetUpBrowseGrid sets a grid up for read-only single-row browsing and attaches a
 * navigator.
 */
#include "database/ui/vx_db_grid.h"

#include "core/ui/db_navigator.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace orvek {

namespace {

// Fills the cell and draws its display text with the grid's font: one line, or
// word-wrapped when the rows are taller than one line.
class GridCellDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so Qt deletes it with the grid. The const_cast is needed because a
    // QObject parent must be non-const.
    GridCellDelegate(const TVxDBGrid* grid)
        : QStyledItemDelegate(const_cast<TVxDBGrid*>(grid))
        , grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->setFont(option.font);
        // A factor of 1 gives one vertically centred line. A factor of 2 or more gives top-aligned
        // word-wrapped text.
        const int flags = grid_->RowHeightFactor() == 1 ? (Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine)
                                                        : (Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        painter->drawText(option.rect.adjusted(2, 1, -2, -1), flags, index.data(Qt::DisplayRole).toString());
    }

private:
    const TVxDBGrid* grid_;
};

} // namespace

TVxDBGrid::TVxDBGrid(QWidget* parent)
    : QTableView(parent)
{
    setItemDelegate(new GridCellDelegate(this));
    // Captured once, so each factor multiplies the style's default rather than an earlier result.
    // For example, a base of 30 gives 90 for factor 3, and 30 again for factor 1.
    baseRowHeight_ = verticalHeader()->defaultSectionSize();
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->viewport()->installEventFilter(this);
    // Takes the first button child as the corner button. eventFilter treats any watched button as
    // the corner.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

void TVxDBGrid::SetColMovingEnabled(bool enabled)
{
    colMovingEnabled_ = enabled;
    horizontalHeader()->setSectionsMovable(enabled);
}

void TVxDBGrid::SetRowHeightFactor(int factor)
{
    // Zero or negative factors become 1.
    rowHeightFactor_ = qMax(1, factor);
    ApplyRowHeight();
}

void TVxDBGrid::ApplyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(baseRowHeight_ * rowHeightFactor_);
    viewport()->update();
}

bool TVxDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    // PressedIndicatorRow holds 0 for the corner, row+1 for a header row and -1 for no pending
    // click.
    const bool corner = qobject_cast<QAbstractButton*>(watched) != nullptr;
    const bool indicator = watched == verticalHeader()->viewport();
    if (corner || indicator) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                if (corner) {
                    PressedIndicatorRow = 0;
                } else {
                    const int row = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
                    // A press below the last row gives -1, so its release clicks nothing.
                    PressedIndicatorRow = row >= 0 ? row + 1 : -1;
                }
            }
            if (OnMouseDown)
                OnMouseDown(mouse);
            break;
        case QEvent::MouseMove:
            // Any move cancels the pending click, so a drag across the header reports no indicator
            // click.
            PressedIndicatorRow = -1;
            if (OnMouseMove)
                OnMouseMove(mouse);
            break;
        case QEvent::MouseButtonRelease: {
            // Read and cleared before the callbacks run, so a callback never sees a stale pending
            // click.
            const int pressed = PressedIndicatorRow;
            PressedIndicatorRow = -1;
            if (pressed > 0 && OnRowIndicatorClick)
                OnRowIndicatorClick(pressed);
            else if (pressed == 0 && OnMainIndicatorClick)
                OnMainIndicatorClick();
            if (OnMouseUp)
                OnMouseUp(mouse);
            break;
        }
        default:
            break;
        }
    }
    // The base result is returned, so header and corner button still get every event.
    return QTableView::eventFilter(watched, event);
}

void TVxDBGrid::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
    QTableView::mousePressEvent(event);
}

void TVxDBGrid::mouseMoveEvent(QMouseEvent* event)
{
    // A move over the cells also cancels a pending indicator click.
    PressedIndicatorRow = -1;
    if (OnMouseMove)
        OnMouseMove(event);
    QTableView::mouseMoveEvent(event);
}

void TVxDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
    QTableView::mouseReleaseEvent(event);
}

// The navigator is parented to the grid's parent widget, so the grid should already have its
// parent. Cells cannot be edited, and one whole row is selected at a time.
TDBNavigator* SetUpBrowseGrid(TVxDBGrid* grid, QAbstractItemModel* model, const QString& navigatorName)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto* navigator = new TDBNavigator(grid->parentWidget());
    navigator->setObjectName(navigatorName);
    navigator->SetView(grid);
    return navigator;
}

} // namespace orvek
