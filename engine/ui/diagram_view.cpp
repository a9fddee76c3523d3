/*
 * Shows a tree of cells on one scrolled canvas and passes mouse input over boxes on to the cells.
 * TDiagramView keeps a snapshot of each cell in parallel slot arrays: the drawn state, the painted
 * area and the visible box. It indexes them by cell pointer, so CellChanged can compare a new
 * snapshot with the old one, repaint only the area that changed, and resize the canvas on a
 * zero-delay timer. TDiagramCanvas paints through the view and looks up the box under the mouse. A
 * box that takes a press keeps the mouse until every button is up. BeginUpdate and EndUpdate nest:
 * they hold back painting, resizing and scroll movement until the outermost EndUpdate.
 */
#include "engine/ui/diagram_view.h"

#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/cell_painter.h"
#include "engine/result_warnings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace orvek {

namespace {

Qt::CursorShape ShapeOf(TCellCursor cursor)
{
    // Cursor kinds without a case here get the arrow.
    switch (cursor) {
    case TCellCursor::No:
        return Qt::ForbiddenCursor;
    case TCellCursor::HandPoint:
        return Qt::PointingHandCursor;
    case TCellCursor::HourGlass:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool Drawn(const QRect& rect, bool visible)
{
    // Parts that are hidden or have zero size are never painted or hit-tested.
    return visible && rect.width() > 0 && rect.height() > 0;
}

} // namespace

TDiagramCanvas::TDiagramCanvas(TDiagramView* view, QWidget* parent)
    : QWidget(parent)
    , view_(view)
{
    // Mouse tracking lets move events arrive with no button held, so hover cursors and
    // BoxMouseMove work.
    setObjectName(QStringLiteral("diagramCanvas"));
    setMouseTracking(true);
    // The canvas fills what it paints itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDiagramCanvas::Forget(const TCell* cell)
{
    // Both pointers are cleared so no later event reaches a destroyed cell.
    if (grabbed_ == cell) {
        grabbed_ = nullptr;
        pressed_ = swallowRelease_ = false;
    }
    if (underMouse_ == cell) {
        underMouse_ = nullptr;
        unsetCursor();
    }
}

void TDiagramCanvas::RefreshCursor(const TCell* cell)
{
    // Cursor changes of other cells are ignored: only the cell under the mouse shows its cursor.
    if (cell && cell == underMouse_)
        ApplyCursor(underMouse_, mousePos_);
}

void TDiagramCanvas::ApplyCursor(TCell* cell, const QPoint& pos)
{
    // Off every box the canvas shows the scroll box's cursor (the pick cursor of an
    // armed command among them).
    if (!cell)
        unsetCursor();
    else
        setCursor(view_->OnExpandButton(cell, pos) ? Qt::PointingHandCursor : ShapeOf(cell->FBox.Cursor));
}

void TDiagramCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // An opaque widget must fill its whole exposed area itself, or old pixels would remain.
    painter.fillRect(event->rect(), ColorFromBGR(BackgroundColor));
    view_->Paint(painter, event->rect());
}

TCell* TDiagramCanvas::PressedCell(const QMouseEvent* event) const
{
    // A further button pressed while one is held goes where the first went.
    if (grabbing_ && (event->buttons() & ~event->button()) != Qt::NoButton)
        return grabbed_;
    return view_->CellAt(event->position().toPoint());
}

void TDiagramCanvas::mousePressEvent(QMouseEvent* event)
{
    TCell* cell = PressedCell(event);
    // Grabbed is set even when it is null, so the matching release also goes to the scroll box.
    grabbed_ = cell;
    grabbing_ = true;
    if (!cell) {
        // Off every box the press goes on to the scroll box.
        QWidget::mousePressEvent(event);
        return;
    }
    // A press with another button still grabs the cell but is not a click.
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    // A new click: a double click whose release never came (a dialog it opened took
    // it) leaves nothing to swallow.
    swallowRelease_ = false;
    // A press on the expand button is not sent to the box as a mouse down.
    if (!view_->OnExpandButton(cell, event->position().toPoint()))
        cell->BoxMouseDown();
}

void TDiagramCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    TCell* cell = grabbed_;
    // The grab ends only when the last button is released.
    if (event->buttons() == Qt::NoButton)
        grabbing_ = false;
    if (!cell) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // The release that ends a double click is not a further click.
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    // A release outside the box, for example after dragging off it, cancels the click.
    if (!view_->BoxRect(cell).contains(pos))
        return;
    if (view_->OnExpandButton(cell, pos))
        cell->ExpandButtonClick();
    else
        cell->BoxClick();
}

void TDiagramCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click comes as this event; its release follows.
    TCell* cell = PressedCell(event);
    grabbed_ = cell;
    if (!cell) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Pressed stays set so the release that follows is taken, and then swallowed.
    pressed_ = true;
    swallowRelease_ = true;
    if (view_->OnExpandButton(cell, event->position().toPoint()))
        cell->ExpandButtonClick();
    else
        cell->BoxDblClick();
}

void TDiagramCanvas::mouseMoveEvent(QMouseEvent* event)
{
    mousePos_ = event->position().toPoint();
    if (event->buttons() == Qt::NoButton)
        grabbing_ = false;
    // While a button is held the box that took the press has the mouse.
    TCell* cell = grabbing_ ? grabbed_ : view_->CellAt(mousePos_);
    underMouse_ = cell;
    if (cell)
        cell->BoxMouseMove();
    // A cell freed meanwhile (Forget) takes no cursor.
    if (underMouse_ == cell)
        ApplyCursor(cell, mousePos_);
}

void TDiagramCanvas::leaveEvent(QEvent* event)
{
    // Without this, a cursor refresh after the mouse left would still go to the last cell.
    underMouse_ = nullptr;
    QWidget::leaveEvent(event);
}

bool TDiagramCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (TCell* cell = view_->CellAt(help->pos())) {
            // The root's tip adds what its result does not tell, worked out as it shows.
            QString text = view_->OnExpandButton(cell, help->pos()) ? GetString(240)
                                                                    : cell->FBox.Hint + ResultWarningsHint(*cell);
            // A hint ends its lines with carriage returns, at which a tip breaks no line.
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (text.isEmpty())
                QToolTip::hideText();
            else // the tip stays while the mouse stays on the box
                QToolTip::showText(help->globalPos(), text, this, view_->BoxRect(cell));
            // The tip is handled here; off every box the event goes on to the base class.
            return true;
        }
    }
    return QWidget::event(event);
}

QRect TDiagramView::TShownCell::Area() const
{
    QRect area;
    // A visible box counts even when the cell is not visible, while connectors count only for a
    // visible cell.
    if (Drawn(box, boxVisible))
        area = box;
    if (cellVisible) {
        if (Drawn(horz, horzVisible))
            area = area.united(horz);
        if (Drawn(vert, vertVisible))
            area = area.united(vert);
    }
    return area;
}

bool TDiagramView::TShownCell::SameGeometry(const TShownCell& other) const
{
    // Button, colour, captions, bevel and cursor are left out: they change what is drawn but not
    // where, so only a change of these rects or visibilities resizes the canvas.
    return box == other.box && horz == other.horz && vert == other.vert && cellVisible == other.cellVisible
        && boxVisible == other.boxVisible && horzVisible == other.horzVisible && vertVisible == other.vertVisible;
}

TDiagramView::TShownCell TDiagramView::ShownOf(const TCell& cell)
{
    TShownCell shown;
    // Every field compared by operator== is copied here, so any visible change of the cell shows
    // up as a difference.
    shown.box = cell.FBox.Rect;
    shown.button = cell.FExpandButton.Rect;
    shown.horz = cell.FHorzLine.Rect;
    shown.vert = cell.FVertLine.Rect;
    shown.cellVisible = cell.FVisible;
    shown.boxVisible = cell.FBox.Visible;
    shown.buttonVisible = cell.FExpandButton.Visible;
    shown.horzVisible = cell.FHorzLine.Visible;
    shown.vertVisible = cell.FVertLine.Visible;
    shown.bevel = cell.FBox.InnerBevelLowered;
    shown.color = cell.FBox.Color;
    shown.caption = cell.FBox.Caption;
    shown.buttonCaption = cell.FExpandButton.Caption;
    shown.cursor = cell.FBox.Cursor;
    return shown;
}

TDiagramView::TDiagramView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("diagramView"));
    canvas_ = new TDiagramCanvas(this, this);
    canvas_->resize(100, 100);
    setWidget(canvas_);
    // Not resizable: the canvas keeps the size RefreshCanvas gives it, and the scroll bars cover
    // the rest.
    setWidgetResizable(false);
}

TDiagramView::~TDiagramView() = default;

TCell* TDiagramView::CellAt(const QPoint& pos) const
{
    // A linear scan in slot order: where boxes overlap, the lower slot wins. Hidden boxes are
    // stored empty and never match.
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].contains(pos))
            return const_cast<TCell*>(cells_[i]);
    return nullptr;
}

QRect TDiagramView::BoxRect(const TCell* cell) const
{
    auto it = slotOf_.find(cell);
    // A cell the view does not know gets an empty rect.
    return it == slotOf_.end() ? QRect() : boxes_[it->second];
}

bool TDiagramView::OnExpandButton(const TCell* cell, const QPoint& pos) const
{
    auto it = slotOf_.find(cell);
    if (it == slotOf_.end())
        return false;
    const TShownCell& shown = shown_[it->second];
    // The button rect is relative to its box, so it is moved by the box's top-left before the
    // test.
    return shown.buttonVisible && shown.button.translated(shown.box.topLeft()).contains(pos);
}

void TDiagramView::Paint(QPainter& painter, const QRect& area) const
{
    std::vector<size_t> due;
    // Only cells whose stored area meets the exposed area are drawn.
    for (size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i].intersects(area))
            due.push_back(i);
    // Connectors first: a box covers the ends of the connectors that meet it.
    for (size_t i : due)
        if (shown_[i].cellVisible)
            PaintCellConnectors(painter, *cells_[i], QPoint());
    for (size_t i : due) {
        const QRect& box = boxes_[i];
        if (box.isEmpty() || !box.intersects(area))
            continue;
        painter.save();
        // Clipping keeps each box inside its own rect and the exposed area.
        painter.setClipRect(box.intersected(area));
        PaintCellBox(painter, *cells_[i], QPoint());
        painter.restore();
    }
}

void TDiagramView::Repaint(const QRect& area)
{
    // During an update nothing is queued; the outermost EndUpdate repaints the visible canvas as a
    // whole.
    if (updateDepth_ == 0 && !area.isEmpty())
        canvas_->update(area);
}

void TDiagramView::Store(size_t slot, TShownCell shown)
{
    areas_[slot] = shown.Area();
    boxes_[slot] = Drawn(shown.box, shown.boxVisible) ? shown.box : QRect();
    // All four arrays are kept in step: slot i of each belongs to the same cell.
    shown_[slot] = std::move(shown);
}

void TDiagramView::CellCreated(TCell* cell)
{
    // The new cell takes the next slot, so the arrays and slotOf_ stay the same size.
    const size_t slot = cells_.size();
    slotOf_[cell] = slot;
    cells_.push_back(cell);
    shown_.emplace_back();
    areas_.emplace_back();
    boxes_.emplace_back();
    Store(slot, ShownOf(*cell));
    Repaint(areas_[slot]);
    ScheduleCanvasRefresh();
}

void TDiagramView::CellChanged(TCell* cell)
{
    auto it = slotOf_.find(cell);
    if (it == slotOf_.end())
        return;
    const size_t slot = it->second;
    TShownCell now = ShownOf(*cell);
    const TShownCell& before = shown_[slot];
    // A repeat notification with nothing changed costs only this comparison.
    if (now == before)
        return;
    const bool moved = !now.SameGeometry(before);
    // A change of the cursor alone draws nothing.
    TShownCell drawnNow = now;
    drawnNow.cursor = before.cursor;
    const bool redraw = !(drawnNow == before);
    const QRect oldArea = areas_[slot];
    Store(slot, std::move(now));
    if (redraw)
        Repaint(oldArea.united(areas_[slot]));
    if (moved)
        ScheduleCanvasRefresh();
    canvas_->RefreshCursor(cell);
}

void TDiagramView::CellDestroyed(TCell* cell)
{
    auto it = slotOf_.find(cell);
    if (it == slotOf_.end())
        return;
    const size_t slot = it->second;
    slotOf_.erase(it);
    // The area is repainted before the slot is reused, while the old area is still known.
    Repaint(areas_[slot]);
    // The last slot moves into the freed one.
    const size_t last = cells_.size() - 1;
    if (slot != last) {
        cells_[slot] = cells_[last];
        shown_[slot] = std::move(shown_[last]);
        areas_[slot] = areas_[last];
        boxes_[slot] = boxes_[last];
        // The moved cell's index entry is updated to its new slot. Slot order changes, and with it
        // which overlapping box CellAt finds first.
        slotOf_[cells_[slot]] = slot;
    }
    cells_.pop_back();
    shown_.pop_back();
    areas_.pop_back();
    boxes_.pop_back();
    // The canvas drops its pointers to the cell only after the view has let go of it too.
    canvas_->Forget(cell);
    ScheduleCanvasRefresh();
}

void TDiagramView::BeginUpdate(bool hourglass)
{
    // Only the outermost BeginUpdate saves the scroll positions and turns painting off.
    if (updateDepth_++ == 0) {
        savedHorizontal_ = horizontalScrollBar()->value();
        savedVertical_ = verticalScrollBar()->value();
        canvas_->setUpdatesEnabled(false);
    }
    // Each level records its own hourglass flag, so each EndUpdate removes exactly the override
    // cursor its BeginUpdate set.
    hourglassStack_.push_back(hourglass);
    if (hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TDiagramView::EndUpdate()
{
    // An EndUpdate with no open BeginUpdate is ignored.
    if (updateDepth_ == 0)
        return;
    if (hourglassStack_.back())
        QApplication::restoreOverrideCursor();
    hourglassStack_.pop_back();
    if (--updateDepth_ == 0) {
        // The canvas is resized before the scroll values are restored, so the bars already have
        // the range those values need.
        RefreshCanvas();
        // Drawing again repaints the shown part of the canvas whole.
        canvas_->setUpdatesEnabled(true);
        horizontalScrollBar()->setValue(savedHorizontal_);
        verticalScrollBar()->setValue(savedVertical_);
    }
}

void TDiagramView::ScheduleCanvasRefresh()
{
    // Several changes before the timer fires lead to one resize. Inside an update, EndUpdate does
    // the resize instead.
    if (refreshScheduled_ || updateDepth_ > 0)
        return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] { RefreshCanvas(); });
}

void TDiagramView::RefreshCanvas()
{
    refreshScheduled_ = false;
    // Starting from a 1×1 rect at the origin keeps the canvas non-empty even with no cells.
    QRect bounds(0, 0, 1, 1);
    for (const TShownCell& shown : shown_)
        if (shown.cellVisible)
            bounds = bounds.united(shown.box);
    // QRect::right() is left + width − 1: a box at x 10, 50 wide, gives 59, and the margin
    // DiagramOriginX is added to that.
    const QSize size(bounds.right() + DiagramOriginX, bounds.bottom() + DiagramOriginY);
    if (canvas_->size() != size)
        canvas_->resize(size);
}

} // namespace orvek
