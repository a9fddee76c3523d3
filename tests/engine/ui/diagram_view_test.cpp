#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/cell_painter.h"
#include "engine/model_file.h"
#include "engine/result_warnings.h"
#include "engine/ui/diagram_view.h"
#include "tests/support/cell_info.h"
#include "tests/support/diagram_mouse.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

namespace orvek {
namespace {

using test::BoxMiddle;
using test::BoxShown;
using test::ButtonMiddle;

class ToolsDouble : public CellToolService {
public:
    void ClickAction(TCell* cell) override { clicked = cell; }
    void ViewProperties(TCell* cell) override { viewed = cell; }
    void EditProperties(TCell*) override { }
    TCell* clicked = nullptr;
    TCell* viewed = nullptr;
};

class HintsDouble : public CellHintService {
public:
    QString HintText(const TCell& cell) override { return cell.FCellName.Text + " = " + cell.FValue.Text; }
};

// The regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    QRegion Painted() const
    {
        QRegion all;
        for (const QRegion& r : regions)
            all += r;
        return all;
    }
    std::vector<QRegion> regions;
};

class DiagramView : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultDiagramSettings();
        ScaleLayoutToZoom();
        EditMode = 0;
        HoveredCell = nullptr;
        view.resize(520, 300);
        root = new TCell(&view, test::CellInfo(kEquationCell, QString::fromUtf8("Hmotnosť vzorky po sušení")),
            DiagramOriginY, DiagramOriginX, nullptr);
        root->SetValue("10");
        q = root->AddChild(test::CellInfo(kQuantityCell, "Initial mass m0"));
        s1 = q->AddChild(test::CellInfo(kUncertaintyCell, "Calibration of the balance"));
        s1->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.HSN = "0.1"; });
        s2 = q->AddChild(
            test::CellInfo(kUncertaintyCell, "Repeatability of a very long series of readings taken daily"));
        inactive = q->AddChild(test::CellInfo(kUncertaintyCell, "Drift (not used)"));
        inactive->SetActive(false);
        k = root->AddChild(test::CellInfo(kQuantityCell, "Factor k"));
        root->RelayoutTree();
        root->SetHighlightMode(0);
        view.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FreeCellTree(root);
        SetCellToolService(nullptr);
        SetCellHintService(nullptr);
        HoveredCell = nullptr;
    }
    // The tool tip the canvas shows when the mouse rests at Pos; empty when none.
    QString TipAt(const QPoint& pos)
    {
        QWidget* canvas = view.Canvas();
        // A tip hidden fades out for a while: the one left from before goes at once.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel"))
                widget->hide();
        QHelpEvent help(QEvent::ToolTip, pos, canvas->mapToGlobal(pos));
        QApplication::sendEvent(canvas, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    }
    void MoveTo(const QPoint& pos) { QTest::mouseMove(view.Canvas(), pos); }
    // The part of the canvas the scroll box shows, in canvas coordinates.
    QRect VisibleCanvas() const
    {
        return QRect(-view.Canvas()->pos(), view.viewport()->size()).intersected(view.Canvas()->rect());
    }
    // What the window shows of the canvas now, as its backing store holds it.
    QImage ShownCanvas()
    {
        QApplication::processEvents();
        QWidget* window = view.window();
        const QRect visible = VisibleCanvas();
        const QImage shot = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
        return shot.copy(QRect(view.Canvas()->mapTo(window, visible.topLeft()), visible.size()))
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same part drawn afresh from the cells' data.
    QImage FreshCanvas()
    {
        const QRect visible = VisibleCanvas();
        QImage image(visible.size(), QImage::Format_RGB32);
        image.fill(ColorFromBGR(BackgroundColor));
        QPainter painter(&image);
        painter.translate(-visible.topLeft());
        PaintDiagram(painter, *root, QPoint());
        return image;
    }
    TDiagramView view;
    TCell* root = nullptr;
    TCell *q = nullptr, *s1 = nullptr, *s2 = nullptr, *inactive = nullptr, *k = nullptr;
};

TEST_F(DiagramView, BoxesMirrorTheCellsAndTheTreeDraws)
{
    ASSERT_EQ(view.CellCount(), 6);
    EXPECT_EQ(view.BoxRect(s2), s2->FBox.Rect);
    EXPECT_EQ(view.CellAt(BoxMiddle(view, s2)), s2);
    EXPECT_EQ(view.CellAt(s2->FBox.Rect.topLeft() - QPoint(1, 1)), nullptr);
    EXPECT_TRUE(s2->FBox.Caption.endsWith("..."));
    view.grab().save("/tmp/orvek_diagram.png");
}

// Every box of the subtree shows where its cell is, with the cell's hint as its tip.
void ExpectBoxesMirror(TDiagramView& view, TCell& cell, const std::function<QString(QPoint)>& tip)
{
    SCOPED_TRACE(cell.FCellName.Text.toStdString());
    EXPECT_EQ(view.BoxRect(&cell), cell.FBox.Visible ? cell.FBox.Rect : QRect());
    if (cell.FBox.Visible) {
        EXPECT_EQ(tip(BoxMiddle(view, &cell)), cell.FBox.Hint);
    }
    for (int i = 0; i < cell.ChildCount(); ++i)
        ExpectBoxesMirror(view, *cell.Child(i), tip);
}

// A tree read from text tells the view of its cells once, when it has been read: each
// box then shows its cell's final state (the hint needs the fields read after the cell
// was made), and a cell pasted into a tree moves the boxes below it.
TEST_F(DiagramView, EveryBoxOfATreeReadFromTextTakesItsCellsFinalState)
{
    HintsDouble hints;
    SetCellHintService(&hints);
    StoreCellComments = true;
    LoadValuesOnPaste = true;
    AskOnPaste = false;
    QByteArray text = root->SaveToText().toUtf8();
    FreeCellTree(root);
    CellIdCounter = 1;
    root = new TCell(&view, TPrenosInfoDoNovejBunky(), DiagramOriginY, DiagramOriginX, nullptr);
    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    ASSERT_TRUE(root->LoadFromDevice(device));
    ASSERT_EQ(view.CellCount(), 6);
    auto tip = [this](QPoint pos) { return TipAt(pos); };
    EXPECT_EQ(tip(BoxMiddle(view, root)), QString::fromUtf8("Hmotnosť vzorky po sušení = 10"));
    ExpectBoxesMirror(view, *root, tip);

    TCell* quantity = root->Child(0);
    TCell* below = root->Child(1);
    const int belowTop = below->FBox.Rect.top();
    QByteArray pasted = "BeginCell=9;\r\n  CellType=2;\r\n  CellName=pasted;\r\n  NrChildCells=0;\r\nEndCell=9;";
    QBuffer paste(&pasted);
    paste.open(QIODevice::ReadOnly);
    ASSERT_TRUE(quantity->LoadChildFromDevice(paste));
    EXPECT_GT(below->FBox.Rect.top(), belowTop);
    ExpectBoxesMirror(view, *root, tip);
}

// The root's tip adds the warnings on the model's result, in lines a tooltip can show; a
// sub-equation's tip is its hint. The hint's line ends break the tip's lines.
TEST_F(DiagramView, TheRootsTipTellsWhatItsResultDoesNot)
{
    AppDir = test::TestProgramFolder(); // where the built string table lies
    LanguageID = 0;
    SignificantDigits = 2;
    HintsDouble hints;
    SetCellHintService(&hints);
    FreeCellTree(root);
    root = new TCell(&view, TPrenosInfoDoNovejBunky(), DiagramOriginY, DiagramOriginX, nullptr);
    QString error;
    ASSERT_TRUE(LoadModelFile(*root, QStringLiteral(ORVEK_TEST_DATA_DIR "/models/triangle_perimeter.txt"), &error));
    root->RelayoutTree();
    root->Calculate();
    QApplication::processEvents();
    const QStringList warnings = ResultWarnings(*root);
    ASSERT_EQ(warnings.size(), 1);

    // Each line of the hint a line of the tip.
    root->FBox.Hint = "Perimeter\rP = 12.00";
    const QString tip = TipAt(BoxMiddle(view, root));
    ASSERT_TRUE(tip.startsWith("Perimeter\nP = 12.00\n")) << tip.toStdString();
    const QStringList lines = tip.mid(root->FBox.Hint.size() + 1).split('\n');
    EXPECT_EQ(lines.join(' '), warnings[0]);
    ASSERT_GT(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 72) << line.toStdString();
        // Filled up to the width, but for the last.
        EXPECT_TRUE(line.size() > 60 || &line == &lines.back()) << line.toStdString();
    }
    TCell* hypotenuse = root->Child(2);
    ASSERT_EQ(hypotenuse->FCellType, kEquationCell);
    EXPECT_EQ(TipAt(BoxMiddle(view, hypotenuse)), hypotenuse->FBox.Hint);
}

TEST_F(DiagramView, ClicksReachTheCellAndTheButtonCollapses)
{
    ToolsDouble tools;
    SetCellToolService(&tools);
    test::ClickBox(view, s1);
    EXPECT_EQ(tools.clicked, s1);
    test::DoubleClickBox(view, k);
    EXPECT_EQ(tools.viewed, k);

    // A double click that opens a dialog does not see its release (the dialog takes
    // it); the next click on the box is a click all the same.
    tools.clicked = nullptr;
    QTest::mouseDClick(view.Canvas(), Qt::LeftButton, {}, BoxMiddle(view, k));
    test::ClickBox(view, k);
    EXPECT_EQ(tools.clicked, k);

    // A press on one box released over another is no click.
    tools.clicked = nullptr;
    QTest::mousePress(view.Canvas(), Qt::LeftButton, {}, BoxMiddle(view, s1));
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, BoxMiddle(view, s2));
    EXPECT_EQ(tools.clicked, nullptr);

    const int kTop = k->FBox.Rect.top();
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, ButtonMiddle(view, q));
    EXPECT_FALSE(q->IsExpanded());
    EXPECT_EQ(tools.clicked, nullptr);
    EXPECT_FALSE(BoxShown(view, s1));
    EXPECT_EQ(view.CellAt(BoxMiddle(view, k)), k);
    EXPECT_EQ(view.BoxRect(k).top(), kTop - 3 * (ZoomedCellHeight + ZoomedVertDistance));
    view.grab().save("/tmp/orvek_diagram_collapsed.png");
    tools.viewed = nullptr;
    QTest::mouseDClick(view.Canvas(), Qt::LeftButton, {}, ButtonMiddle(view, q));
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, ButtonMiddle(view, q));
    EXPECT_TRUE(q->IsExpanded()) << "the second press of a double click on the button toggles it";
    EXPECT_EQ(tools.viewed, nullptr);
    EXPECT_EQ(tools.clicked, nullptr) << "its release is no click";
}

// The mouse over a box: the hover colour, the box's cursor (a hand over the button), the
// cell's hint as the tip (the button's own text over the button); off every box no cell
// takes the mouse and a press goes on to the scroll box, as a press on a box does not.
TEST_F(DiagramView, TheMouseOverABoxIsTheBoxs)
{
    AppDir = test::TestProgramFolder(); // where the built string table lies
    LanguageID = 0;
    HintsDouble hints;
    SetCellHintService(&hints);
    s1->UpdateHint();
    PovolenaZmenaFarbyOznacenejBunky = true;
    QWidget* canvas = view.Canvas();

    MoveTo(BoxMiddle(view, s1));
    EXPECT_EQ(HoveredCell, s1);
    EXPECT_EQ(s1->FBox.Color, CellColorChecked);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(TipAt(BoxMiddle(view, s1)), s1->FBox.Hint);
    MoveTo(ButtonMiddle(view, q));
    EXPECT_EQ(HoveredCell, q);
    EXPECT_EQ(canvas->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(TipAt(ButtonMiddle(view, q)), GetString(240));

    // An armed command's cursor shows over the box the mouse rests on once the poll set it.
    CmdDeleteCell = true;
    MoveTo(BoxMiddle(view, s1));
    PollShownCells();
    EXPECT_EQ(canvas->cursor().shape(), Qt::PointingHandCursor);
    MoveTo(BoxMiddle(view, k));
    EXPECT_EQ(canvas->cursor().shape(), Qt::ForbiddenCursor);
    ClearCellCommands();
    PollShownCells();
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);

    const QPoint empty(canvas->width() - 3, canvas->height() - 3);
    ASSERT_EQ(view.CellAt(empty), nullptr);
    MoveTo(empty);
    EXPECT_FALSE(canvas->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(TipAt(empty), QString());

    struct PressWatch : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
        int presses = 0;
    } watch;
    view.viewport()->installEventFilter(&watch);
    QTest::mouseClick(canvas, Qt::RightButton, {}, BoxMiddle(view, s1));
    EXPECT_EQ(watch.presses, 0);
    QTest::mouseClick(canvas, Qt::RightButton, {}, empty);
    EXPECT_EQ(watch.presses, 1);
    view.viewport()->removeEventFilter(&watch);
    PovolenaZmenaFarbyOznacenejBunky = false;
}

TEST_F(DiagramView, DestroyedCellsLeaveNoBoxesAndScrollPositionsStay)
{
    for (int i = 0; i < 40; ++i)
        k->AddChild(test::CellInfo(kUncertaintyCell, QString("Source %1").arg(i)));
    QApplication::processEvents();
    view.verticalScrollBar()->setValue(200);
    root->RelayoutTree();
    EXPECT_EQ(view.verticalScrollBar()->value(), 200);
    k->DeleteAllChildren();
    QApplication::processEvents();
    EXPECT_EQ(view.CellCount(), 6);
}

// A diagram at rest is not drawn again, however many cells it has; a change draws the
// changed box's area only, and what the window shows afterwards is what the cells hold.
TEST_F(DiagramView, OnlyWhatChangedIsDrawnAgain)
{
    HintsDouble hints;
    SetCellHintService(&hints);
    PovolenaZmenaFarbyOznacenejBunky = true;
    for (int quantities : { 10, 300 }) {
        SCOPED_TRACE(testing::Message() << quantities << " more quantities");
        for (int i = 0; i < quantities; ++i) {
            TCell* more = root->AddChild(test::CellInfo(kQuantityCell, QString("x%1").arg(i)));
            more->AddChild(test::CellInfo(kUncertaintyCell, "calibration"));
        }
        for (int poll = 0; poll < 3; ++poll) {
            PollShownCells();
            QApplication::processEvents();
        }
        PaintRecorder paints(view.Canvas());
        for (int poll = 0; poll < 10; ++poll) {
            PollShownCells();
            QApplication::processEvents();
        }
        EXPECT_EQ(paints.regions.size(), 0u);

        MoveTo(BoxMiddle(view, s1));
        QApplication::processEvents();
        EXPECT_FALSE(paints.Painted().isEmpty());
        EXPECT_TRUE(QRegion(s1->FBox.Rect).contains(paints.Painted().boundingRect())) << "painted only the box";
        EXPECT_EQ(ShownCanvas(), FreshCanvas());
        MoveTo(QPoint(1, 1)); // off every box
        HoveredCell = nullptr;
        PollShownCells();
        EXPECT_EQ(ShownCanvas(), FreshCanvas());
        for (int i = root->ChildCount() - 1; i >= 2; --i)
            root->RemoveChild(root->Child(i));
    }

    // Boxes and connectors that move, hide, show or change follow on the screen.
    q->SetExpanded(false);
    EXPECT_EQ(ShownCanvas(), FreshCanvas());
    q->SetExpanded(true);
    k->SetCellName("Factor k, renamed");
    k->RefreshDisplay();
    s2->SetActive(false);
    s2->ApplyHighlightColour();
    k->AddChild(test::CellInfo(kUncertaintyCell, "late"));
    QApplication::processEvents();
    EXPECT_EQ(ShownCanvas(), FreshCanvas());
    view.verticalScrollBar()->setValue(10);
    EXPECT_EQ(ShownCanvas(), FreshCanvas());
    PovolenaZmenaFarbyOznacenejBunky = false;
}

} // namespace
} // namespace orvek
