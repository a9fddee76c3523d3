/*
 * Renders the visible part of a cell tree into an image and also places that image on the
 * clipboard. RenderPicture first suspends window updates and drops the global zoom to 1.0 through
 * PictureZoom. It then measures the picture with PictureBounds, which also sets the globals
 * PictureOffsetX and PictureOffsetY, and finally paints a white ground and walks the tree with
 * DrawDiagram. Measuring and drawing both skip hidden cells and enter only expanded ones, so the
 * size and the content cover the same cells. DiagramPrintColors chooses white boxes (0), boxes in
 * their own colour (1), or connectors only (above 1).
 */
#include "richtext/ui/diagram_picture.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "engine/cell.h"
#include "engine/cell_painter.h"
#include "platform/rounding.h"
#include "richtext/markup_read.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace orvek {

namespace {

// Follows FParent links up to the top cell, because PictureZoom relays out the whole tree and not
// just the subtree being pictured.
TCell& RootOf(TCell& cell)
{
    TCell* root = &cell;
    while (root->FParent)
        root = root->FParent;
    return *root;
}

// Draws at zoom 1.0 at most for its lifetime and puts the zoom and the layout back.
class PictureZoom {
public:
    explicit PictureZoom(TCell& root)
        : root_(root)
    {
        // Only a zoom above 1.0 is lowered; at or below 1.0 saved_ stays 0, so the destructor
        // leaves the zoom and layout alone.
        if (ZoomCoefficient > 1.0) {
            saved_ = ZoomCoefficient;
            ZoomCoefficient = 1.0;
            ScaleLayoutToZoom();
            root_.RelayoutTree();
        }
    }
    ~PictureZoom()
    {
        // A saved_ above 0 means the constructor changed the zoom, so the old value is restored,
        // rescaled and laid out again.
        if (saved_ > 0) {
            ZoomCoefficient = saved_;
            ScaleLayoutToZoom();
            root_.RelayoutTree();
        }
    }
    PictureZoom(const PictureZoom&) = delete;
    PictureZoom& operator=(const PictureZoom&) = delete;

private:
    TCell& root_;
    double saved_ = 0;
};

// A box drawn in the print colours: white for 0, its own colour for 1.
void DrawBox(const TCell& cell, QPainter& canvas, QPoint offset)
{
    if (DiagramPrintColors == 1) {
        PaintCellBox(canvas, cell, offset);
        return;
    }
    // The one box routine draws the box's own colour; white paper takes a copy of the
    // data with a white fill and a black frame.
    TCell& box = const_cast<TCell&>(cell);
    // The colour is put back straight after painting, so the cell's data is unchanged once the
    // call returns. The frame is shrunk by one pixel so its outline stays inside the box
    // rectangle.
    const quint32 color = box.FBox.Color;
    box.FBox.Color = 0xFFFFFF;
    PaintCellBox(canvas, box, offset);
    box.FBox.Color = color;
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(cell.FBox.Rect.translated(offset).adjusted(0, 0, -1, -1));
    canvas.restore();
}

} // namespace

// Tracks the largest left and top edges, not the right and bottom ones, over the visible cells;
// PictureBounds adds room for the last box afterwards.
void ExtendPictureBounds(const TCell& cell, int& MaxLeft, int& MaxTop)
{
    if (!cell.FVisible)
        return;
    MaxLeft = std::max(MaxLeft, cell.FBox.Rect.left());
    MaxTop = std::max(MaxTop, cell.FBox.Rect.top());
    if (cell.FExpanded)
        for (const auto& child : cell.FChildren)
            ExtendPictureBounds(*child, MaxLeft, MaxTop);
}

void PictureBounds(const TCell& cell, int& Right, int& Bottom)
{
    // Starts from this cell's own corner, so a subtree is measured by itself. A cell left of or
    // above the diagram origin shifts the drawing; for example, a left edge of 5 with
    // DiagramOriginX 20 gives PictureOffsetX 15.
    Right = cell.FBox.Rect.left();
    Bottom = cell.FBox.Rect.top();
    PictureOffsetX = Right < DiagramOriginX ? DiagramOriginX - Right : 0;
    PictureOffsetY = Bottom < DiagramOriginY ? DiagramOriginY - Bottom : 0;
    ExtendPictureBounds(cell, Right, Bottom);
    // Adds CellWidth + CellHeight to the right and two CellHeights to the bottom, so the box at
    // the furthest corner fits.
    Right += CellWidth + CellHeight;
    Bottom += 2 * CellHeight;
}

void DrawDiagram(const TCell& cell, QPainter& Canvas)
{
    if (!cell.FVisible)
        return;
    const QPoint offset(PictureOffsetX, PictureOffsetY);
    // A cell paints its connectors before its box, and its children are painted after it.
    PaintCellConnectors(Canvas, cell, offset);
    if (DiagramPrintColors <= 1)
        DrawBox(cell, Canvas, offset);
    if (cell.FExpanded)
        for (const auto& child : cell.FChildren)
            DrawDiagram(*child, Canvas);
}

void DrawOnCanvas(TCell* cell, QPainter& Canvas)
{
    if (cell)
        DrawDiagram(*cell, Canvas);
}

QImage ExportPicture(TCell& cell, quint8 Mode, double Scale)
{
    QImage image = RenderPicture(cell, Mode, Scale);
    // A null image is never put on the clipboard; a Mode above 1 gives one.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !image.isNull())
        clipboard->setImage(image);
    return image;
}

QImage RenderPicture(TCell& cell, quint8 Mode, double Scale)
{
    // Mode 0 draws at scale 1 and mode 1 at Scale. The zoom guard is built before PictureBounds so
    // bounds come from the unzoomed layout; both guards undo their changes in reverse order on
    // return.
    if (Mode > 1)
        return QImage();
    TSuspendedUpdates updates(cell.Host()); // the window does not draw meanwhile
    PictureZoom zoom(RootOf(cell));
    int right = 0, bottom = 0;
    PictureBounds(cell, right, bottom);
    // Adds 1.5 zoomed cell heights, rounded half to even; for example, a ZoomedCellHeight of 20
    // adds 30.
    right += RoundHalfEven(1.5 * ZoomedCellHeight);
    const int width = right + PictureOffsetX, height = bottom + PictureOffsetY;
    const double scale = Mode == 1 ? Scale : 1.0;
    // Never smaller than 1×1; for example, a width of 400 at Scale 0.5 gives 200 pixels.
    QImage image(
        std::max(1, RoundHalfEven(width * scale)), std::max(1, RoundHalfEven(height * scale)), QImage::Format_RGB32);
    {
        // The painter lives in its own scope, so it has finished with the image before the image
        // is returned.
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        FillRectWithPen(painter, 1, 0, 0, image.width(), image.height());
        DrawOnCanvas(&cell, painter);
    }
    return image;
}

} // namespace orvek
