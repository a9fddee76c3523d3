#pragma once
// The scroll box that shows a tree of cells on one canvas, as an item view shows its
// items: the canvas draws the connectors and boxes of the cells that lie in the part to
// paint, and hands the mouse over a box (click, double click, move, tool tip, cursor) to
// that box's cell. A change of a cell repaints its own area only, and only when what it
// shows changed.

#include "engine/diagram_host.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <unordered_map>
#include <vector>

namespace orvek {

class TCell;
class TDiagramView;
enum class TCellCursor : quint8;

// The canvas inside the scroll box.
class TDiagramCanvas : public QWidget {
    Q_OBJECT
public:
    TDiagramCanvas(TDiagramView* view, QWidget* parent);
    // The cell under the mouse or holding it was destroyed.
    void Forget(const TCell* cell);
    // The cursor for where the mouse is, when Cell is the cell under it.
    void RefreshCursor(const TCell* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ApplyCursor(TCell* cell, const QPoint& pos);
    TCell* PressedCell(const QMouseEvent* event) const;
    TDiagramView* view_;
    // The cell whose box took the last press: it has the mouse until every button is
    // released, as a box would.
    TCell* grabbed_ = nullptr;
    bool grabbing_ = false;
    bool pressed_ = false;
    bool swallowRelease_ = false;
    TCell* underMouse_ = nullptr;
    QPoint mousePos_;
};

class TDiagramView : public QScrollArea, public TDiagramHost {
    Q_OBJECT
public:
    explicit TDiagramView(QWidget* parent = nullptr);
    ~TDiagramView() override;

    TDiagramCanvas* Canvas() const { return canvas_; }
    // The cell whose shown box holds Pos (canvas coordinates), or null.
    TCell* CellAt(const QPoint& pos) const;
    // Where the view shows Cell's box on the canvas; empty when it shows none.
    QRect BoxRect(const TCell* cell) const;
    // Whether Pos (canvas coordinates) lies on Cell's expand button.
    bool OnExpandButton(const TCell* cell, const QPoint& pos) const;
    // The number of cells the view shows or holds hidden.
    int CellCount() const { return int(cells_.size()); }

    void CellCreated(TCell* cell) override;
    void CellChanged(TCell* cell) override;
    void CellDestroyed(TCell* cell) override;
    void BeginUpdate(bool hourglass) override;
    void EndUpdate() override;

private:
    friend class TDiagramCanvas;
    // What the view last drew of a cell: its parts in canvas coordinates.
    struct TShownCell {
        QRect box, button, horz, vert;
        bool cellVisible = false, boxVisible = false, buttonVisible = false, horzVisible = false, vertVisible = false,
             bevel = false;
        quint32 color = 0;
        QString caption, buttonCaption;
        TCellCursor cursor {};
        bool operator==(const TShownCell&) const = default;
        // The part of the canvas the cell paints.
        QRect Area() const;
        bool SameGeometry(const TShownCell& other) const;
    };
    static TShownCell ShownOf(const TCell& cell);
    // Stores what the view draws of the cell in Slot.
    void Store(size_t slot, TShownCell shown);
    void Repaint(const QRect& area);
    void ScheduleCanvasRefresh();
    void RefreshCanvas();
    void Paint(QPainter& painter, const QRect& area) const;

    TDiagramCanvas* canvas_;
    // One slot a cell; the areas and the shown boxes lie apart in arrays of their own,
    // so that finding what to paint or what is under the mouse reads little memory.
    std::unordered_map<const TCell*, size_t> slotOf_;
    std::vector<const TCell*> cells_;
    std::vector<TShownCell> shown_;
    std::vector<QRect> areas_; // the part of the canvas each cell paints
    std::vector<QRect> boxes_; // each cell's box where it shows, empty when hidden
    int updateDepth_ = 0;
    std::vector<bool> hourglassStack_;
    int savedHorizontal_ = 0, savedVertical_ = 0;
    bool refreshScheduled_ = false;
};

} // namespace orvek
