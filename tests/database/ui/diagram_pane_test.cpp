// The diagram pane of both database windows, without a database: a tree of cells in
// memory, a stand-in for the window, and the pane in each window's configuration.

#include "database/ui/diagram_pane.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/highlight_modes.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/ui/diagram_view.h"
#include "platform/rounding.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_output.h"
#include "tests/support/cell_info.h"
#include "tests/support/diagram_mouse.h"
#include "tests/support/dialog_script.h"
#include "tests/support/window_service_doubles.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// The window around the pane: its tree, its caption, its timer and what the pane asked.
class WindowStandIn : public TDiagramPaneHost {
public:
    TCell* ShownRoot() override { return Root; }
    QString CaptionBeforeZoom() override { return "Diagram"; }
    bool PauseTimer() override
    {
        const bool was = Running;
        Running = false;
        return was;
    }
    void ResumeTimer(bool running) override { Running = Running || running; }
    bool TimerRunning() override { return Running; }
    void ClearCellCommands() override { ++CommandsCleared; }
    void DiagramBackgroundClicked() override { ++BackgroundClicks; }
    int SelectedItemCount() override { return Selected; }

    TCell* Root = nullptr;
    bool Running = true;
    int CommandsCleared = 0, BackgroundClicks = 0, Selected = 1;
};

struct PaneConfiguration {
    const char* name;
    TDiagramPaneOptions options;
};

void PrintTo(const PaneConfiguration& configuration, std::ostream* out)
{
    *out << configuration.name;
}

class DiagramPane : public ::testing::TestWithParam<PaneConfiguration> {
protected:
    void SetUp() override
    {
        CommonInit();
        SetDefaultDiagramSettings();
        ZoomCoefficient = 1.0;
        ZoomPresetIndex = 3;
        ZoomStep = 0.1;
        ZoomPresetFactors = { 1.0f, 0.5f, 0.85f, 1.0f, 1.5f, 2.0f };
        ZoomPresetTexts[0] = "100%";
        HighlightMode = 0;
        ScaleLayoutToZoom();
        pane = MakePane(GetParam().options, host, window);
    }
    void TearDown() override
    {
        ClearRequests();
        FreeCellTree(host.Root);
        host.Root = nullptr;
        window.reset();
        HighlightMode = 0;
        ZoomCoefficient = 1.0;
        ZoomPresetIndex = 3;
        ScaleLayoutToZoom();
        CommonDone();
    }
    static TDiagramPane* MakePane(
        const TDiagramPaneOptions& options, WindowStandIn& host, std::unique_ptr<QWidget>& window)
    {
        window = std::make_unique<QWidget>();
        auto* pane = new TDiagramPane(host, options, window.get());
        (new QVBoxLayout(window.get()))->addWidget(pane);
        pane->ResetView();
        window->resize(700, 500);
        window->show();
        return pane;
    }
    // y = a + b over two quantities; a has a value, b has none.
    static TCell* MakeTree(TDiagramPane& pane)
    {
        auto info = test::CellInfo(kEquationCell, "Mass", "y");
        info.Equation = info.NormalizedEquation = "a+b";
        auto* root = new TCell(pane.Diagram, info, DiagramOriginY, DiagramOriginX, nullptr);
        auto a = test::CellInfo(kQuantityCell, "Reading", "a");
        a.ValueType = 1;
        a.Value = "2";
        root->AddChild(a);
        auto b = test::CellInfo(kQuantityCell, "Correction", "b");
        b.ValueType = 1;
        root->AddChild(b);
        root->RelayoutTree();
        return root;
    }
    static void ClearRequests()
    {
        while (TakeDisplayRequest() != TDisplayRequest::None) { }
    }
    // What a tick of the window's timer does with the display requests: one at a time.
    static void ServeRequests(TDiagramPane& pane)
    {
        for (TDisplayRequest request = TakeDisplayRequest(); request != TDisplayRequest::None;
             request = TakeDisplayRequest())
            pane.RunDisplayRequest(request);
    }
    QWidget* Find(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }

    WindowStandIn host;
    std::unique_ptr<QWidget> window;
    TDiagramPane* pane = nullptr;
};

TEST_P(DiagramPane, TheControlsKeepTheNamesOfTheirWindow)
{
    const TDiagramPaneOptions& o = GetParam().options;
    for (const char* name :
        { o.PanelName, o.DiagramName, o.ShortReportName, o.EquationsName, "RichEdit981", "PageControl1",
            "TabSheet_Struktura", "TabSheet_Poznamky", "TabSheet_VzorecPreNeistotu", "TabSheet_Service",
            "CheckBox_ZalomitText", "ComboBox_Zoom", "DBGrid_Service", "SpeedButton5", "SpeedButton6",
            "ToolButton_Copy", "ToolButton_SaveToFile", "ToolButton_PrintPreview", "ToolButton_Print" })
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_NE(window->findChild<QMenu*>(o.ReportMenuName), nullptr);
    for (const char* name : { "ActionStromZvacsit", "ActionStromZmensit", "ActionStromRozbalit", "ActionZoom_50",
             "ActionZoom_85", "ActionZoom_100", "ActionZoom_150", "ActionZoom_200", "ActionZvyraznitLenNenaplnene",
             "ActionZvyraznitLenExpirovane", "ActionShowMaxUncertainty", "ActionShowHideSummaryWindow",
             "menuCopyToClipboard", "dosamostatnhookna1" })
        EXPECT_NE(window->findChild<QAction*>(name), nullptr) << name;

    // The pages in their order; the equations on a page of their own or in a panel below.
    QStringList pages;
    for (int i = 0; i < pane->PageControl1->count(); ++i)
        pages << pane->PageControl1->widget(i)->objectName();
    if (o.EquationsPage) {
        EXPECT_EQ(pages.join(' '),
            "TabSheet_Struktura TabSheet_Poznamky TabSheet_Rovnice TabSheet_VzorecPreNeistotu "
            "TabSheet_Service");
        EXPECT_EQ(Find("Panel_Equation"), nullptr);
    } else {
        EXPECT_EQ(pages.join(' '), "TabSheet_Struktura TabSheet_Poznamky TabSheet_VzorecPreNeistotu TabSheet_Service");
        EXPECT_TRUE(pane->Splitter_Equation->isAncestorOf(Find("Panel_Equation")));
        EXPECT_TRUE(pane->Panel_Equation->isAncestorOf(Find("Label_Rovnice")));
    }
}

TEST_P(DiagramPane, TheEquationsFollowTheTreeAtOnceWhereTheyShow)
{
    host.Root = MakeTree(*pane);
    pane->RefreshEquationsPage();
    const QString equations = "y = a+b";
    if (GetParam().options.EquationsPage) {
        // On a page of their own they are laid out when that page is shown.
        EXPECT_TRUE(pane->Equations->toPlainText().isEmpty());
        pane->PageControl1->setCurrentWidget(pane->TabSheet_Rovnice);
    }
    EXPECT_TRUE(pane->Equations->toPlainText().startsWith(equations)) << pane->Equations->toPlainText().toStdString();
    EXPECT_EQ(pane->FirstEquationLine(), pane->Equations->toPlainText().section('\n', 0, 0));

    // Unwrapped, the panel has no vertical scroll bar; the page has both.
    pane->CheckBox_ZalomitText->setChecked(false);
    EXPECT_EQ(pane->Equations->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(pane->Equations->verticalScrollBarPolicy(),
        GetParam().options.EquationsPage ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    pane->CheckBox_ZalomitText->setChecked(true);
    EXPECT_EQ(pane->Equations->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(pane->Equations->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Zooming out step by step: each press disarms the cell commands and raises a request
// that the next tick serves, in the window's stepping.
TEST_P(DiagramPane, ZoomStepsAreServedByTheTickInTheWindowsStepping)
{
    host.Root = MakeTree(*pane);
    int presses = 0;
    while (pane->ActionStromZmensit->isEnabled() && presses < 20) {
        pane->ActionStromZmensit->trigger();
        ServeRequests(*pane);
        ++presses;
    }
    const bool exact = GetParam().options.Stepping == TZoomStepping::Exact;
    // Exact steps take an eighth step from 0.30000000000000016 to about 0.2.
    EXPECT_EQ(presses, exact ? 8 : 7);
    EXPECT_EQ(window->windowTitle(), exact ? "Diagram (20%)" : "Diagram (30%)");
    EXPECT_EQ(pane->ComboBox_Zoom->currentIndex(), 0);
    EXPECT_EQ(pane->ComboBox_Zoom->itemText(0), exact ? "  20%" : "  30%");
    EXPECT_EQ(host.CommandsCleared, presses);
    EXPECT_EQ(pane->Zoom.SavedZoom, ZoomCoefficient);
    EXPECT_EQ(ZoomedCellHeight, RoundHalfEven(CellHeight * ZoomCoefficient));

    // A preset chosen in the combo checks its action and is served by the next tick.
    pane->ComboBox_Zoom->setCurrentIndex(4);
    Q_EMIT pane->ComboBox_Zoom->activated(4);
    EXPECT_TRUE(pane->ActionZoom_150->isChecked());
    ServeRequests(*pane);
    EXPECT_EQ(ZoomCoefficient, 1.5);
    EXPECT_EQ(window->windowTitle(), "Diagram (150%)");
    EXPECT_EQ(pane->ZoomPresetActions->checkedAction(), pane->ActionZoom_150);
}

// The other window zoomed the shared layout and put the zoom globals back: this
// window's tree is laid out in its own zoom again when it becomes current.
TEST_P(DiagramPane, TheOwnZoomComesBackWithItsLayout)
{
    host.Root = MakeTree(*pane);
    const int ownHeight = host.Root->FBox.Rect.height();

    WindowStandIn otherHost;
    std::unique_ptr<QWidget> otherWindow;
    TDiagramPane* other = MakePane(TemplateWindowPaneOptions(), otherHost, otherWindow);
    other->ActionZoom_200->trigger();
    ServeRequests(*other);
    ASSERT_EQ(ZoomCoefficient, 2.0);
    host.Root->RelayoutTree(); // laid out while the other zoom is in force
    ASSERT_GT(host.Root->FBox.Rect.height(), ownHeight);
    ZoomCoefficient = 1.0;
    ZoomPresetIndex = 3;

    pane->RestoreOwnZoom();
    EXPECT_EQ(ZoomedCellHeight, RoundHalfEven(CellHeight * 1.0));
    EXPECT_EQ(host.Root->FBox.Rect.height(), ownHeight);
    EXPECT_EQ(window->windowTitle(), "Diagram (100%)");

    // The other window takes its own zoom back the same way.
    other->RestoreOwnZoom();
    EXPECT_EQ(ZoomCoefficient, 2.0);
    EXPECT_EQ(ZoomedCellHeight, RoundHalfEven(CellHeight * 2.0));
    EXPECT_TRUE(other->ActionZoom_200->isChecked());
}

TEST_P(DiagramPane, HighlightIsOneModeDecidedByTheTree)
{
    auto& script = DialogScript::Instance();
    // Without a tree nothing is highlighted and nothing is said.
    pane->ActionZvyraznitLenNenaplnene->trigger();
    EXPECT_EQ(HighlightMode, kHighlightNone);
    EXPECT_FALSE(pane->ActionZvyraznitLenNenaplnene->isChecked());
    EXPECT_TRUE(script.Shown().isEmpty());

    host.Root = MakeTree(*pane);
    // The largest contribution needs every value: Yes shows the cells without one.
    script.AnswerMessage(mrYes);
    pane->ActionShowMaxUncertainty->trigger();
    EXPECT_EQ(script.Shown(), QStringList { GetString(883) });
    EXPECT_EQ(HighlightMode, kHighlightUnfilled);
    EXPECT_TRUE(pane->ActionZvyraznitLenNenaplnene->isChecked());
    EXPECT_FALSE(pane->ActionShowMaxUncertainty->isChecked());
    EXPECT_TRUE(HighlightRequest);
    ServeRequests(*pane);
    EXPECT_TRUE(pane->Diagram->isVisible());

    // Nothing has expired: said, and the mode that was on goes off.
    script.AnswerMessage(mrYes);
    pane->ActionZvyraznitLenExpirovane->trigger();
    EXPECT_EQ(script.Shown().last(), GetString(652));
    EXPECT_EQ(HighlightMode, kHighlightNone);
    for (QAction* action :
        { pane->ActionZvyraznitLenNenaplnene, pane->ActionZvyraznitLenExpirovane, pane->ActionShowMaxUncertainty })
        EXPECT_FALSE(action->isChecked()) << action->objectName().toStdString();
    EXPECT_TRUE(host.Running); // the timer runs again after the press
}

// The largest contribution is marked from the tree's last calculation, and follows an
// edit once the tree is calculated again, as the window's timer does after a change.
TEST_P(DiagramPane, TheLargestContributionFollowsAnEdit)
{
    SensitivityPassEnabled = true; // as the windows set it when they show a tree
    auto info = test::CellInfo(kEquationCell, "Mass", "y");
    info.Equation = info.NormalizedEquation = "y=a+b";
    info.Coverage = 1;
    host.Root = new TCell(pane->Diagram, info, DiagramOriginY, DiagramOriginX, nullptr);
    TCell* sources[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto q = test::CellInfo(kQuantityCell, i ? "Correction" : "Reading", i ? "b" : "a");
        q.Value = "1";
        auto source = test::CellInfo(kUncertaintyCell, i ? "Resolution" : "Calibration");
        source.UncertaintyInput.TSN = 3;
        source.UncertaintyInput.SO_2_3.Text = source.UncertaintyInput.HSN = i ? "0.1" : "0.2";
        source.UncertaintyInput.PSV_2_3.Text = "Nekonecno";
        sources[i] = host.Root->AddChild(q)->AddChild(source);
    }
    host.Root->RelayoutTree();
    CalculationAborted = 0;
    host.Root->Calculate();
    pane->ActionShowMaxUncertainty->trigger();
    ServeRequests(*pane);
    EXPECT_EQ(HighlightMode, kHighlightLargest);
    EXPECT_TRUE(sources[0]->FLargestContribution);
    EXPECT_FALSE(sources[1]->FLargestContribution);

    host.Root->SetEquation(QStringLiteral("y=a+3*b"));
    host.Root->Calculate();
    HighlightRequest = true;
    ServeRequests(*pane);
    EXPECT_FALSE(sources[0]->FLargestContribution);
    EXPECT_TRUE(sources[1]->FLargestContribution);
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
    SensitivityPassEnabled = false;
}

TEST_P(DiagramPane, AReportPageIsBuiltWhenShownAndAgainWhenTheTreeChanges)
{
    test::WaitWindowDouble wait;
    host.Root = MakeTree(*pane);
    TReportOutput::Hooks hooks;
    hooks.ShortHead = [] { return QList<TReportHeadLine> { { 333, "First" } }; };
    pane->CreateReportOutput(hooks);

    pane->MarkReportPagesStale();
    EXPECT_TRUE(pane->ShortReport->toPlainText().isEmpty());
    pane->PageControl1->setCurrentWidget(pane->TabSheet_Poznamky);
    EXPECT_TRUE(pane->ShortReport->toPlainText().contains("First"));
    EXPECT_FALSE(pane->ShortReportStale);
    EXPECT_TRUE(pane->FormulaPageStale);

    // A change while the page shows rebuilds it at once.
    host.Root->Child(0)->SetCellName(QStringLiteral("Second reading"));
    pane->MarkReportPagesStale();
    EXPECT_TRUE(pane->ShortReport->toPlainText().contains("Second reading"));

    // The formula page names the first equation, which needs no page of its own shown.
    host.Root->Child(1)->SetValue(QStringLiteral("3"));
    host.Root->Calculate();
    pane->PageControl1->setCurrentWidget(pane->TabSheet_VzorecPreNeistotu);
    EXPECT_TRUE(pane->RichEdit981->toPlainText().contains("y = a+b")) << pane->RichEdit981->toPlainText().toStdString();
    Q_EMIT pane->ReportMenu->aboutToShow();
    EXPECT_EQ(pane->dosamostatnhookna1->text(),
        GetString(943, { pane->PageControl1->tabText(pane->PageControl1->currentIndex()) }));

    pane->ShowNoDiagram();
    EXPECT_FALSE(pane->Diagram->isVisible());
    EXPECT_TRUE(pane->ShortReport->toPlainText().isEmpty());
}

TEST_P(DiagramPane, AnOutputButtonRepeatsTheLastOutputOfItsModeUnderItsMenusHint)
{
    QMenu copy, save, preview, print;
    copy.setTitle("Copy");
    save.setTitle("Save");
    preview.setTitle("Preview");
    print.setTitle("Print");
    pane->SetOutputMenus(&copy, &save, &preview, &print);
    QAction shortCopy("Copy the short report"), fullCopy("Copy the full report");
    pane->BindOutputButtons(&shortCopy, nullptr, nullptr, nullptr);
    EXPECT_EQ(pane->ToolButton_Copy->defaultAction(), &shortCopy);
    // Without a tree there is nothing to give out, but the button remembers the output.
    pane->RunReportOutput(TReportKind::Full, kReportCopy, &fullCopy);
    EXPECT_EQ(pane->ToolButton_Copy->defaultAction(), &fullCopy);
    EXPECT_EQ(pane->ToolButton_Copy->toolTip(), "Copy");
    EXPECT_EQ(pane->OutputButton(kReportPrint), pane->ToolButton_Print);
}

TEST_P(DiagramPane, AClickBesideTheBoxesIsTheWindowsAndTheSummaryFollowsTheTree)
{
    // Off every box, with either button.
    host.Root = MakeTree(*pane);
    QWidget* canvas = pane->Diagram->Canvas();
    const QPoint empty(canvas->width() - 3, canvas->height() - 3);
    ASSERT_EQ(pane->Diagram->CellAt(empty), nullptr);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, empty);
    QTest::mouseClick(canvas, Qt::RightButton, {}, empty);
    EXPECT_EQ(host.BackgroundClicks, 2);
    // On a box it is the box's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(*pane->Diagram, host.Root); }, 5000));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, test::BoxMiddle(*pane->Diagram, host.Root));
    EXPECT_EQ(host.BackgroundClicks, 2);

    test::ResultSummaryDouble summary;
    pane->ActionShowHideSummaryWindow->trigger();
    EXPECT_TRUE(pane->SummaryShown);
    EXPECT_TRUE(summary.Visible);
    summary.Visible = false; // the user closed it
    EXPECT_TRUE(pane->SummaryClosedByUser());
    pane->UncheckSummary();
    EXPECT_FALSE(pane->ActionShowHideSummaryWindow->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Windows, DiagramPane,
    ::testing::Values(PaneConfiguration { "MainWindow", MainWindowPaneOptions() },
        PaneConfiguration { "TemplateWindow", TemplateWindowPaneOptions() }),
    [](const ::testing::TestParamInfo<PaneConfiguration>& configuration) {
        return std::string(configuration.param.name);
    });

} // namespace
