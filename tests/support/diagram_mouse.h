#pragma once
// The mouse on a diagram's cell boxes, as the user's: a press, click or double click at
// a point of the box the view shows for the cell, on the view's canvas, which finds the
// box under the point itself.

#include "engine/cell.h"
#include "engine/ui/diagram_view.h"

#include <QTest>

namespace orvek::test {

// Whether the view shows Cell's box (its canvas is visible and the box is on it).
inline bool BoxShown(const TDiagramView& view, const TCell* cell)
{
    return view.Canvas()->isVisible() && !view.BoxRect(cell).isEmpty();
}

// The middle of Cell's box on the canvas.
inline QPoint BoxMiddle(const TDiagramView& view, const TCell* cell)
{
    return view.BoxRect(cell).center();
}

// The middle of Cell's expand button on the canvas.
inline QPoint ButtonMiddle(const TDiagramView& view, const TCell* cell)
{
    return view.BoxRect(cell).topLeft() + cell->FExpandButton.Rect.center();
}

inline void ClickBox(TDiagramView& view, const TCell* cell)
{
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, BoxMiddle(view, cell));
}

// The second press of a double click and its release (the first click left out).
inline void DoubleClickBox(TDiagramView& view, const TCell* cell)
{
    const QPoint at = BoxMiddle(view, cell);
    QTest::mouseDClick(view.Canvas(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, at);
}

} // namespace orvek::test
