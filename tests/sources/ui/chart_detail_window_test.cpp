// The chart windows of individual values and of subgroups: loading the dialog's table,
// checking and computing it, the evaluated range, the options, the out-of-control
// indicator, the copies, closing, and the round trip with the real source dialog.

#include "tests/sources/ui/source_dialog_fixture.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/chart_factors.h"
#include "engine/cell.h"
#include "platform/plain_text.h"
#include "platform/rtf_reader.h"
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "sources/chart_data.h"
#include "sources/ui/chart_detail_window.h"
#include "sources/ui/orvek_message.h"
#include "tests/sources/chart_fixtures.h"
#include "tests/sources/comma_locale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <functional>

namespace orvek::test {
namespace {

// A table as the dialog lays it out: Rows rows, 1 (individuals) or 20 value columns;
// Cells gives rows from row 1, each "date|operator|value|value...".
void FillTable(TF1Book& table, int valueColumns, int rows, const QStringList& cells)
{
    // Columns 1 and 2 hold date and operator, so the values start at column 3 and the width is the
    // value count plus 2.
    table.SetMaxCol(valueColumns + 2);
    table.SetMaxRow(rows);
    // Text row r goes to table row r + 1. Splitting on '|' writes empty fields as empty text, and
    // table rows past the list stay untouched.
    for (int r = 0; r < cells.size(); ++r) {
        const QStringList row = cells[r].split('|');
        for (int c = 0; c < row.size(); ++c)
            table.SetTextRC(r + 1, c + 1, row[c]);
    }
}

// Values V as rows without date or operator.
QStringList ValueRows(const QStringList& values)
{
    // The two leading bars leave date and operator empty and put the value in column 3.
    QStringList rows;
    for (const QString& v : values)
        rows << "||" + v;
    return rows;
}

// Runs Action on the first modal window of type T to show up (polled, as a modal loop
// may start after other event processing).
template <typename T> void WhenModal(std::function<void(T*)> action)
{
    // The timer has no parent; it deletes itself once it finds the window. It is stopped before
    // the action runs, because the action may close the window or open nested modal loops during
    // which another tick would run the action twice.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// Ten readings around 10 that break no control rule, so no out-of-control panel is expected.
const QStringList kSteady = { "10", "10.1", "9.9", "10", "10.2", "9.8", "10", "10.1", "9.9", "10" };
// The last point lies far above the others' limits.
const QStringList kOutOfControl = { "10", "10.1", "9.9", "10", "10.2", "9.8", "10", "10.1", "9.9", "15" };

class ChartDetailWindow : public SourceDialogFixture {
protected:
    // The chart data, chart type and detail comments are shared between windows, so each test
    // starts from fresh factors, mask "0.0" and a quantity value of "50". A relative u needs that
    // value; one test clears it to show what happens without.
    void SetUp() override
    {
        SourceDialogFixture::SetUp();
        DialogScript::Instance().Reset();
        ChartFactors = PublishedChartFactors();
        ChartData = TChartData();
        ChartData.ChartFactors = ChartFactors;
        ChartData.ChartNumberMask = "0.0";
        ChartData.SourceQuantityValue = "50";
        ChartType = 0;
        IndividualsDetailComment.clear();
        SubgroupDetailComment.clear();
    }
    void TearDown() override
    {
        // The window goes first. Then every scripted answer must have been used, so an answer
        // queued for a message that never appeared fails the test.
        window.reset();
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        DialogScript::Instance().Reset();
        SourceDialogFixture::TearDown();
    }

    // A window of Method loaded with Source as the dialog loads it, and computed.
    TChartDetailForm& Open(int method, const TF1Book& source, TChartDetailSettings settings = {})
    {
        TVstupStandardnejNeistoty rec;
        ClearUncertaintyInput(rec);
        rec.TSN = quint8(method);
        return Open(rec, source, settings);
    }
    TChartDetailForm& Open(
        const TVstupStandardnejNeistoty& rec, const TF1Book& source, TChartDetailSettings settings = {})
    {
        // Ownership passes from the factory's pointer to the fixture member, which keeps the
        // window alive until a test resets it or TearDown runs.
        std::unique_ptr<TChartDetailWindow> made = MakeChartDetailWindow(rec.TSN, nullptr);
        window.reset(static_cast<TChartDetailForm*>(made.release()));
        // The method text is set before Prepare because the computation's messages quote it; one
        // refused-table case expects "Control chart" in its text.
        window->SetMethodText("Control chart");
        // Prepare takes the record, settings and table as the dialog would hand them over; Compute
        // then runs the first computation, so callers get a window already checked and drawn.
        window->Prepare(rec, settings, source);
        window->Compute();
        return *window;
    }

    // Series 0 holds the plotted points of the current chart type.
    static QLineSeries& Points(TChartDetailForm& w) { return *w.RegulacnyDiagram->Series(0); }

    // One table serves every case of a test, so looping tests clear it and reset the window before
    // the next case.
    TF1Book source;
    std::unique_ptr<TChartDetailForm> window;
};

TEST_F(ChartDetailWindow, LoadsTheDialogsTableAndComputesIt)
{
    // A gap of many rows: the rows after it are loaded and move up at the computation.
    QStringList rows = ValueRows(kSteady.mid(0, 5));
    // Only the first row carries a date and an operator, to check that they land in columns 1 and
    // 2.
    rows[0] = "2.3.2026|Eva|10";
    for (int i = 0; i < 30; ++i)
        rows << "||";
    rows << ValueRows(kSteady.mid(5));
    // The table has 200 rows with the operator column hidden. The window copies both the size and
    // the hidden state, shown by the checked hide/show button.
    FillTable(source, 1, 200, rows);
    source.SetColHidden(2, true);
    TChartDetailForm& w = Open(11, source);

    EXPECT_EQ(w.Grid->MaxCol(), 3);
    EXPECT_EQ(w.Grid->MaxRow(), 200);
    EXPECT_EQ(w.Grid->ColText(3), GetString(952, { "1" }));
    EXPECT_TRUE(w.SpeedButton_Hide_Show->isChecked());
    EXPECT_EQ(w.Grid->TextRC(1, 1), "2.3.2026");
    EXPECT_EQ(w.Grid->TextRC(1, 2), "Eva");
    // Compacted: ten points in rows 1..10 and nothing below.
    EXPECT_EQ(w.Grid->TextRC(6, 3), "9.8");
    EXPECT_EQ(w.Grid->TextRC(10, 3), "10");
    EXPECT_TRUE(w.Grid->TextRC(41, 3).isEmpty());
    // The 30 empty rows do not count: ten points, compacted into rows 1 to 10.
    EXPECT_EQ(w.FInput.PM_7, 10);
    EXPECT_EQ(w.FInput.USType, 1);
    EXPECT_FALSE(w.FInput.HSN.isEmpty());
    EXPECT_FALSE(w.RichEdit_RD_Statistika->toPlainText().isEmpty());
    EXPECT_TRUE(w.RichEdit_SDi_Ri->toPlainText().contains("10."));
    EXPECT_EQ(Points(w).count(), 10);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    EXPECT_FALSE(w.FModified);
    // Steady data break no rule, so the out-of-control panel stays hidden.
    EXPECT_TRUE(w.Panel_ShowErrorStatistics->isHidden());

    // OK follows the modified flag through Timer1.
    w.Timer1Timer();
    // Timer1 ties OK to the modified flag. Right after loading, nothing has changed and OK stays
    // disabled; one edit and one tick enable it.
    EXPECT_FALSE(w.Button_OK->isEnabled());
    w.Edit_CentralnaLinia_X->setText("10");
    w.Timer1Timer();
    EXPECT_TRUE(w.Button_OK->isEnabled());
}

TEST_F(ChartDetailWindow, BadTablesAreRefusedAtTheCellAndKeepTheirValues)
{
    const struct {
        int method;
        QStringList rows;
        QString message;
        int row, col;
    } cases[] = {
        { 11, ValueRows({ "10", "11", "1x", "12" }), GetString(179, { "1x" }), 3, 3 },
        { 11, ValueRows({ "", "", "7" }), GetString(950, { " ", "Control chart" }), 3, 3 },
        { 12, { "||1|2", "||3|", "||5|6", "||7|8" }, GetString(987, { "2" }), 2, 4 },
    };
    for (const auto& c : cases) {
        FillTable(source, c.method == 11 ? 1 : 20, 40, c.rows);
        // Retry answers the error message the computation raises while loading.
        DialogScript::Instance().AnswerMessage(mrRetry);
        TChartDetailForm& w = Open(c.method, source);
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), c.message);
        EXPECT_EQ(w.Grid->Row(), c.row);
        EXPECT_EQ(w.Grid->Col(), c.col);
        EXPECT_TRUE(w.FInput.HSN.isEmpty());
        // A refused table keeps what was typed, including empty cells: field 2 of each row is its
        // value-column text.
        for (int r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(w.Grid->TextRC(r + 1, 3), c.rows[r].split('|').value(2)) << "row " << r + 1;
        // Answers, window and table are all cleared so the next case opens with nothing left over.
        DialogScript::Instance().Reset();
        window.reset();
        source.clear();
    }
}

TEST_F(ChartDetailWindow, NewRangeMarksItsRowsAndPointsAndWholeRangeClearsThem)
{
    FillTable(source, 1, 40, ValueRows(kSteady));
    TChartDetailForm& w = Open(11, source);

    // Four rows are too few.
    w.Grid->SetSelection(2, 3, 5, 3);
    // Rows 2 to 5 are four points, fewer than a range accepts; message 978 is shown and no range
    // is set.
    DialogScript::Instance().AnswerMessage(mrRetry);
    w.SpeedButton_NovyRozsahClick();
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(978));
    EXPECT_EQ(w.FInput.UR_7, 0);

    // Rows 3 to 7 give five points, enough for a range. They are stored as the range bounds,
    // copied to the shared IndividualsRange globals, and painted cyan from column 1 to column 3.
    w.Grid->SetSelection(3, 3, 7, 3);
    w.SpeedButton_NovyRozsahClick();
    EXPECT_EQ(w.FInput.UR_7, 1);
    EXPECT_EQ(w.FInput.R_OD_7, 3);
    EXPECT_EQ(w.FInput.R_DO_7, 7);
    EXPECT_TRUE(w.FModified);
    EXPECT_EQ(w.Grid->FillRC(3, 1), QColor(Qt::cyan));
    EXPECT_EQ(w.Grid->FillRC(7, 3), QColor(Qt::cyan));
    EXPECT_FALSE(w.Grid->FillRC(8, 3).isValid());
    EXPECT_EQ(IndividualsRangeFirst, 3);
    EXPECT_EQ(IndividualsRangeLast, 7);
    // Point indices are zero-based, so rows 3 to 7 are points 2 to 6.
    for (int i = 0; i < Points(w).count(); ++i)
        EXPECT_EQ(w.RegulacnyDiagram->PointColour(0, i) == QColor(Qt::cyan), i >= 2 && i <= 6) << "point " << i + 1;

    // A single row while a range is active only recomputes.
    w.Grid->SetSelection(9, 3, 9, 3);
    w.SpeedButton_NovyRozsahClick();
    EXPECT_EQ(w.FInput.R_OD_7, 3);

    // The whole range drops the flag, sets the end back to 99999 and clears every cyan cell and
    // point.
    w.SpeedButton_CelyRozsahClick();
    EXPECT_EQ(w.FInput.UR_7, 0);
    EXPECT_EQ(w.FInput.R_DO_7, 99999);
    EXPECT_FALSE(w.Grid->FillRC(3, 1).isValid());
    for (int i = 0; i < Points(w).count(); ++i)
        EXPECT_NE(w.RegulacnyDiagram->PointColour(0, i), QColor(Qt::cyan));
}

// The cells of a rendered page, one a string.
QStringList PageCells(const TRichEdit98& page)
{
    // Rendered text breaks cells at newlines, tabs, paragraph separators (U+2029) and object
    // characters (U+FFFC). Splitting on all of them, empties dropped, makes each cell, such as
    // "3.", its own element.
    return page.toPlainText().split(QRegularExpression("[\\n\\t\\x{2029}\\x{fffc}]"), Qt::SkipEmptyParts);
}

TEST_F(ChartDetailWindow, AStoredRangePastTheDataEndsAtTheLastPoint)
{
    for (int method : { 11, 12 }) {
        SCOPED_TRACE(method);
        TVstupStandardnejNeistoty rec;
        ClearUncertaintyInput(rec);
        rec.TSN = quint8(method);
        (method == 11 ? rec.UR_7 : rec.UR_8) = 1;
        (method == 11 ? rec.R_OD_7 : rec.R_OD_8) = 3;
        (method == 11 ? rec.R_DO_7 : rec.R_DO_8) = 500;
        // Individuals get the ten steady readings; subgroups get ten rows of two values.
        if (method == 11)
            FillTable(source, 1, 40, ValueRows(kSteady));
        else
            FillTable(source, 20, 40,
                { "||10|10.2", "||10.1|9.8", "||9.9|10.1", "||10.2|10", "||10|9.9", "||9.8|10.1", "||10.1|10",
                    "||10|10.2", "||9.9|10", "||10.1|10.1" });
        TChartDetailForm& w = Open(rec, source);
        ASSERT_FALSE(w.FInput.HSN.isEmpty());
        // The stored end of 500 is kept in the record, while the marking and the listing stop at
        // the last point, row 10.
        EXPECT_EQ(method == 11 ? w.FInput.R_DO_7 : w.FInput.R_DO_8, 500);
        // Rows 3..10 filled, none below the data.
        EXPECT_FALSE(w.Grid->FillRC(2, 3).isValid());
        EXPECT_EQ(w.Grid->FillRC(3, 1), QColor(Qt::cyan));
        EXPECT_EQ(w.Grid->FillRC(10, 3), QColor(Qt::cyan));
        EXPECT_FALSE(w.Grid->FillRC(11, 3).isValid());
        // Points 3..10 aqua (the moving-range chart starts at point 2).
        ASSERT_EQ(Points(w).count(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(w.RegulacnyDiagram->PointColour(0, i) == QColor(Qt::cyan), i >= 2) << "point " << i + 1;
        // The intermediate table lists points 3..10.
        const QStringList cells = PageCells(*w.RichEdit_SDi_Ri);
        EXPECT_FALSE(cells.contains("2."));
        EXPECT_TRUE(cells.contains("3."));
        EXPECT_TRUE(cells.contains("10."));
        EXPECT_FALSE(cells.contains("11."));

        // A new range selected past the data ends at the last point.
        w.Grid->SetSelection(6, 3, 40, 3);
        w.SpeedButton_NovyRozsahClick();
        // A selection reaching row 40 is cut to the data: it is stored as 6 to 10.
        EXPECT_EQ(method == 11 ? w.FInput.R_OD_7 : w.FInput.R_OD_8, 6);
        EXPECT_EQ(method == 11 ? w.FInput.R_DO_7 : w.FInput.R_DO_8, 10);
        EXPECT_FALSE(w.Grid->FillRC(5, 3).isValid());
        EXPECT_EQ(w.Grid->FillRC(6, 3), QColor(Qt::cyan));
        EXPECT_FALSE(w.Grid->FillRC(11, 3).isValid());
        // Rows 8..40 hold three points only: too few for a range.
        w.Grid->SetSelection(8, 3, 40, 3);
        DialogScript::Instance().AnswerMessage(mrRetry);
        w.SpeedButton_NovyRozsahClick();
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(978));
        // The refused range leaves the previous one, starting at row 6, in place.
        EXPECT_EQ(method == 11 ? w.FInput.R_OD_7 : w.FInput.R_OD_8, 6);
        DialogScript::Instance().Reset();
        window.reset();
        source.clear();
    }
}

// Without a u (a relative u while the quantity has no value) the chart shows the points
// and limits of the computation, as the source dialog's page does, and says why there
// is no u; a computation that reaches no limits (the given parameters missing) keeps
// the drawing and says why.
TEST_F(ChartDetailWindow, AComputationWithoutUDrawsItsPointsAndOneWithoutLimitsKeepsTheDrawing)
{
    for (int method : { 11, 12 }) {
        SCOPED_TRACE(method);
        if (method == 11)
            FillTable(source, 1, 40, ValueRows(kSteady));
        else
            FillTable(source, 20, 40, { "||10|10.2", "||10.1|9.8", "||9.9|10.1", "||10.2|10", "||10|9.9" });
        TChartDetailForm& w = Open(method, source);
        ASSERT_FALSE(w.FInput.HSN.isEmpty());
        // The point count and the upper-limit title (series 2) are kept, to show later that the
        // chart was redrawn.
        const int points = Points(w).count();
        const QString ucl = w.RegulacnyDiagram->SeriesTitle(2);
        EXPECT_EQ(w.RegulacnyDiagram->Notice(), "");

        // A new point far off, and a relative u while the quantity has no value.
        w.Grid->SetTextRC(points + 1, 3, "30");
        w.Grid->SetTextRC(points + 1, 4, method == 12 ? "31" : "");
        ChartData.SourceQuantityValue.clear();
        // Without a quantity value the relative u cannot be formed. The statistics page shows
        // message 13010 instead, yet the chart still redraws, with the new point and new limits.
        w.ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(1);
        EXPECT_TRUE(w.FInput.HSN.isEmpty());
        EXPECT_EQ(w.RichEdit_RD_Statistika->toPlainText(), GetString(13010));
        EXPECT_EQ(Points(w).count(), points + 1);
        EXPECT_NE(w.RegulacnyDiagram->SeriesTitle(2), ucl);
        EXPECT_EQ(w.RegulacnyDiagram->Notice(), GetString(13010));

        // Given parameters left empty: no limits, so the drawing stays as it was.
        w.RadioButton_RegulacneParametre_Zadane->click();
        w.Edit_CentralnaLinia_X->clear();
        w.Edit_StandardnaOdchylka->clear();
        w.Grid->SetTextRC(points + 2, 3, "31");
        w.Grid->SetTextRC(points + 2, 4, method == 12 ? "32" : "");
        w.SpeedButton_PrepocitatClick();
        EXPECT_EQ(Points(w).count(), points + 1);
        EXPECT_EQ(w.RegulacnyDiagram->Notice(), GetString(13008));

        // Computed parameters and a value: all is drawn and nothing is missing.
        w.RadioButton_RegulacneParametre_Pocitane->click();
        ChartData.SourceQuantityValue = "50";
        w.SpeedButton_PrepocitatClick();
        EXPECT_FALSE(w.FInput.HSN.isEmpty());
        EXPECT_EQ(Points(w).count(), points + 2);
        EXPECT_EQ(w.RegulacnyDiagram->Notice(), "");
        window.reset();
        source.clear();
    }
}

// A window whose table has too few points for a chart says so where the chart would
// be, and its empty axes show no titles (they would stand over each other).
TEST_F(ChartDetailWindow, TooFewPointsAreSaidWhereTheChartWouldBe)
{
    // Two points are too few for a chart: notice 26301 appears and the empty axes hide their
    // titles. A third point brings both back.
    FillTable(source, 1, 40, ValueRows({ "10", "10.1" }));
    TChartDetailForm& w = Open(11, source);
    EXPECT_EQ(w.RegulacnyDiagram->Notice(), GetString(26301));
    EXPECT_FALSE(w.RegulacnyDiagram->LeftAxis()->isTitleVisible());
    EXPECT_FALSE(w.RegulacnyDiagram->BottomAxis()->isTitleVisible());
    w.Grid->SetTextRC(3, 3, "9.9");
    w.SpeedButton_PrepocitatClick();
    EXPECT_EQ(w.RegulacnyDiagram->Notice(), "");
    EXPECT_TRUE(w.RegulacnyDiagram->LeftAxis()->isTitleVisible());
    EXPECT_TRUE(w.RegulacnyDiagram->BottomAxis()->isTitleVisible());
}

// The dialog's edit level and value lock reach the window: a view-only or locked table
// is protected, the range and options stay usable, and at level 0 OK is never offered.
TEST_F(ChartDetailWindow, EditLevelAndValueLockComeFromTheDialog)
{
    // The factory makes the dialog's OpenChartDetail create this real window; it is reset at the
    // end so later tests do not see it.
    ChartDetailFactory = &MakeChartDetailWindow;
    const struct {
        int level;
        bool locked;
        bool protectedTable;
        bool okOffered;
    } cases[] = {
        { 0, false, true, false },
        { 1, true, true, true },
        { 1, false, false, true },
        { 2, true, false, true },
    };
    for (const auto& c : cases) {
        for (int method : { 11, 12 }) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " locked " << c.locked << " method " << method);
            EditMode = quint8(c.level);
            TVstupStandardnejNeistoty rec;
            ClearUncertaintyInput(rec);
            rec.TSN = quint8(method);
            // Six points per method: subgroups list 2 six times in PBM_8 for the twelve values.
            if (method == 11) {
                rec.PM_7 = 6;
                rec.VM_7.Text = "10@10.2@9.9@10.1@10@10.3@";
                rec.VM_7.Lock = c.locked ? 1 : 0;
            } else {
                rec.PM_8 = 6;
                rec.PBM_8 = "2@2@2@2@2@2@";
                rec.VM_8.Text = "10@10.2@9.9@10.1@10@10.3@9.8@10@10.1@10.2@9.9@10@";
                rec.VM_8.Lock = c.locked ? 1 : 0;
            }
            TfOrvek6& d = OpenExisting(rec);
            bool handled = false;
            // Registered before OpenChartDetail, which shows the window modally and returns only
            // after it closes.
            WhenModal<TChartDetailForm>([&](TChartDetailForm* w) {
                handled = true;
                EXPECT_EQ(w->Grid->EnableProtection(), c.protectedTable);
                // Pasting into a protected table gives message 22502 and leaves the cell. Row 2,
                // column 3 holds 10.2 for individuals, and for the second pair of subgroup values,
                // 9.9.
                if (c.protectedTable) {
                    QApplication::clipboard()->setText("11\n");
                    w->Grid->SetSelection(2, 3, 2, 3);
                    DialogScript::Instance().AnswerMessage(mrRetry);
                    w->SpeedButton_PasteToTableClick();
                    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(22502));
                    EXPECT_EQ(w->Grid->TextRC(2, 3), method == 11 ? "10.2" : "9.9");
                }
                // The range and the chart type stay usable whatever the protection.
                w->Grid->SetSelection(2, 3, 6, 3);
                w->SpeedButton_NovyRozsahClick();
                EXPECT_EQ(method == 11 ? w->FInput.UR_7 : w->FInput.UR_8, 1);
                w->ComboBox_TypDiagramu_X_R->setCurrentIndex(1);
                EXPECT_EQ(ChartData.ChartType, 1);
                w->Timer1Timer();
                EXPECT_EQ(w->Button_OK->isEnabled(), c.okOffered);
                // If the window is still open after OK, OK was refused. Cancel with Yes then
                // closes it, confirming that changes are discarded.
                w->Button_OKClick();
                if (w->isVisible()) {
                    EXPECT_FALSE(c.okOffered);
                    DialogScript::Instance().AnswerMessage(mrYes);
                    w->Button_Cancel->click();
                }
            });
            d.OpenChartDetail();
            ASSERT_TRUE(handled);
            // The range set inside the window reaches the dialog only through OK.
            EXPECT_EQ(method == 11 ? d.FInput.UR_7 : d.FInput.UR_8, c.okOffered ? 1 : 0);
            EXPECT_TRUE(DialogScript::Instance().AllAnswered());
            DialogScript::Instance().Reset();
            // Chart type is shared state, reset for the next case.
            ChartType = 0;
            ChartData.ChartType = 0;
        }
    }
    ChartDetailFactory = nullptr;
}

// Cancel after changes asks first; after Yes the dialog's record, its chart page and
// the shared chart options are those it had before, but for the window's auto-show
// choice.
TEST_F(ChartDetailWindow, CancelGivesTheDialogItsOwnChartBack)
{
    ChartDetailFactory = &MakeChartDetailWindow;
    for (int method : { 11, 12 }) {
        SCOPED_TRACE(method);
        TVstupStandardnejNeistoty rec;
        ClearUncertaintyInput(rec);
        rec.TSN = quint8(method);
        if (method == 11) {
            rec.PM_7 = 6;
            rec.VM_7.Text = "10@10.2@9.9@10.1@10@10.3@";
            // DM_n lists one date per point, so the date options are available.
            rec.DM_7 = "2.3.2026@3.3.2026@4.3.2026@9.3.2026@10.3.2026@11.3.2026@";
        } else {
            rec.PM_8 = 6;
            rec.PBM_8 = "2@2@2@2@2@2@";
            rec.VM_8.Text = "10@10.2@9.9@10.1@10@10.3@9.8@10@10.1@10.2@9.9@10@";
            rec.DM_8 = "2.3.2026@3.3.2026@4.3.2026@9.3.2026@10.3.2026@11.3.2026@";
        }
        TfOrvek6& d = OpenExisting(rec);
        // Recalculate and draw so the dialog's chart page has points and a title to compare after
        // Cancel.
        d.Button_RecalculateClick();
        d.DrawChart();
        TChart& chart = method == 11 ? *d.Page7.RegulacnyDiagram_7 : *d.Page8.RegulacnyDiagram_8;
        const QList<QPointF> drawn = chart.Series(0)->points();
        const QString uclTitle = chart.SeriesTitle(2);
        // Snapshot of record, OK state and shared options; Cancel must bring all of them back but
        // auto-show.
        const TVstupStandardnejNeistoty before = d.FInput;
        const bool okAllowed = d.FOKAllowed;
        const bool divide = ChartData.ChartDivideByDate, labels = ChartData.ChartDateLabels;
        const bool autoShow = ChartData.ChartAutoShowErrors;
        ASSERT_FALSE(drawn.isEmpty());
        ASSERT_EQ(ChartData.ChartType, 0);

        WhenModal<TChartDetailForm>([&](TChartDetailForm* w) {
            // A seventh, dated row is typed in and marked as a grid edit, as the editor would mark
            // it.
            w->Grid->SetTextRC(7, 1, "12.3.2026");
            w->Grid->SetTextRC(7, 3, "12");
            w->Grid->SetTextRC(7, 4, method == 12 ? "12.2" : "");
            w->FGridEdited = true;
            w->ComboBox_TypDiagramu_X_R->setCurrentIndex(1);
            w->CheckBox_DeleniePodlaDatumu->click();
            w->cbAutoShowErrors->click();
            // By now the shared point count reflects the seventh row, so restoring it to 6 below
            // is a real check.
            ASSERT_EQ(ChartData.ChartPointCount, 7);
            DialogScript::Instance().AnswerMessage(mrYes);
            w->Button_Cancel->click();
        });
        d.OpenChartDetail();
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(955));
        EXPECT_EQ(ChartType, 0);
        EXPECT_EQ(ChartData.ChartType, 0);
        EXPECT_EQ(ChartData.ChartDivideByDate, divide);
        EXPECT_EQ(ChartData.ChartDateLabels, labels);
        // Auto-show is the one choice the window keeps after Cancel.
        EXPECT_NE(ChartData.ChartAutoShowErrors, autoShow);
        EXPECT_EQ(ChartData.ChartPointCount, 6);
        EXPECT_EQ(d.FOKAllowed, okAllowed);
        const TVstupStandardnejNeistoty& after = d.FInput;
        EXPECT_EQ(after.HSN, before.HSN);
        EXPECT_EQ(method == 11 ? after.VM_7.Text : after.VM_8.Text, method == 11 ? before.VM_7.Text : before.VM_8.Text);
        EXPECT_EQ(method == 11 ? after.PM_7 : after.PM_8, method == 11 ? before.PM_7 : before.PM_8);
        EXPECT_EQ(method == 11 ? after.CLX_7 : after.CLX_8, method == 11 ? before.CLX_7 : before.CLX_8);
        EXPECT_EQ(method == 11 ? after.DD_7 : after.DD_8, method == 11 ? before.DD_7 : before.DD_8);
        EXPECT_EQ(method == 11 ? after.DPD_7 : after.DPD_8, method == 11 ? before.DPD_7 : before.DPD_8);
        // The dialog's chart page keeps the points and limit title it had before the window
        // opened.
        EXPECT_EQ(chart.Series(0)->points(), drawn);
        EXPECT_EQ(chart.SeriesTitle(2), uclTitle);
        EXPECT_TRUE(d.ChartShared.SpeedButton_X_Diagram->isChecked());
        DialogScript::Instance().Reset();
        // Auto-show is set back to true so the next method starts from the same state.
        ChartData.ChartAutoShowErrors = true;
    }
    ChartDetailFactory = nullptr;
}

TEST_F(ChartDetailWindow, SubgroupRowsOfTheRangeNeedTwoValues)
{
    FillTable(source, 20, 40, { "||1|2", "||3|4", "||5|6", "||7|8", "||9|10", "||11|12" });
    TChartDetailForm& w = Open(12, source);
    ASSERT_FALSE(w.FInput.HSN.isEmpty());
    // Row 4 loses its second value inside the selected range. The range is refused with message
    // 987, the cursor goes to that cell, and u is cleared.
    w.Grid->SetTextRC(4, 4, "");
    w.Grid->SetSelection(2, 3, 6, 3);
    DialogScript::Instance().AnswerMessage(mrRetry);
    w.SpeedButton_NovyRozsahClick();
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(987, { "4" }));
    EXPECT_EQ(w.Grid->Row(), 4);
    EXPECT_EQ(w.Grid->Col(), 4);
    EXPECT_TRUE(w.FInput.HSN.isEmpty());
}

TEST_F(ChartDetailWindow, OutOfControlPanelFollowsTheWindowsRules)
{
    for (int method : { 11, 12 }) {
        for (bool autoShow : { false, true }) {
            ChartData.ChartAutoShowErrors = autoShow;
            QStringList rows;
            if (method == 11) {
                // The last reading, 15, lies far above the others' limits; the subgroup rows end
                // the same way.
                rows = ValueRows(kOutOfControl);
                FillTable(source, 1, 40, rows);
            } else {
                rows = QStringList { "||10|10.2|9.9", "||10.1|9.8|10", "||9.9|10.1|10.2", "||10.2|10|9.8",
                    "||10|9.9|10.1", "||9.8|10.1|10", "||10.1|10|9.9", "||10|10.2|10.1", "||9.9|10|10.1",
                    "||15|15.2|15.1" };
                FillTable(source, 20, 40, rows);
            }
            TChartDetailForm& w = Open(method, source);
            // An out-of-control result sets the shared flag and keeps a message with the broken
            // rules.
            ASSERT_TRUE(ChartData.ChartOutOfControl);
            EXPECT_FALSE(ChartData.ChartRuleMessage.isEmpty());
            // Only the individuals window honours the auto-show box.
            const bool shown = autoShow || method == 12;
            EXPECT_EQ(!w.Panel_ShowErrorStatistics->isHidden(), shown) << method << autoShow;
            // The blink timer runs even when the individuals window hides the panel.
            EXPECT_TRUE(w.Timer2->isActive());
            if (!shown) {
                window.reset();
                continue;
            }
            // Each Timer2 tick flips the blink state, so two ticks restore it.
            const bool blink = w.FBlinkOn;
            w.Timer2Timer();
            EXPECT_NE(w.FBlinkOn, blink);
            w.Timer2Timer();
            EXPECT_EQ(w.FBlinkOn, blink);

            // A click opens the message window with the violated rules; the panel goes.
            QString shownRules;
            // Queued before the click because the click opens a modal message window. The queued
            // call runs inside its loop, reads the rules and accepts it.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<TfOrvekMessage*>(QApplication::activeModalWidget())) {
                    shownRules = box->MessageRichEdit->toPlainText();
                    box->accept();
                }
            });
            w.Panel_ShowErrorStatistics->click();
            EXPECT_TRUE(shownRules.contains(GetString(1058))) << shownRules.toStdString();
            EXPECT_TRUE(w.Panel_ShowErrorStatistics->isHidden());
            EXPECT_FALSE(w.Timer2->isActive());

            // A recompute of the same points shows it again; once corrected data violate
            // no rule it stops blinking and goes in both windows.
            w.SpeedButton_PrepocitatClick();
            EXPECT_FALSE(w.Panel_ShowErrorStatistics->isHidden());
            // Row 10 replaced with in-control values, so a recompute breaks no rule.
            w.Grid->SetTextRC(10, 3, "10");
            w.Grid->SetTextRC(10, 4, method == 12 ? "10.1" : "");
            w.Grid->SetTextRC(10, 5, method == 12 ? "10" : "");
            w.SpeedButton_PrepocitatClick();
            EXPECT_FALSE(ChartData.ChartOutOfControl);
            EXPECT_TRUE(w.Panel_ShowErrorStatistics->isHidden());
            EXPECT_FALSE(w.Timer2->isActive());
            window.reset();
        }
    }
}

TEST_F(ChartDetailWindow, DateOptionsNeedEveryPointDated)
{
    // The locale object is held for the whole test: commas for decimals, points in dates.
    CommaDecimalsPointDates locale;
    QStringList rows = ValueRows(kSteady.mid(0, 5));
    // Each row is dated two days after the one before.
    for (int i = 0; i < 5; ++i)
        rows[i] = QString("%1.3.2026||%2").arg(i * 2 + 1).arg(kSteady[i]);
    // Row 4 loses its date, so not every point is dated.
    rows[3] = "||10";
    FillTable(source, 1, 40, rows);
    TChartDetailForm& w = Open(11, source);
    ASSERT_FALSE(ChartData.ChartAllDated);
    // Each date option is refused with message 997 and left unchecked while a point has no date.
    for (QCheckBox* box : { w.CheckBox_ShowDateMeasurement, w.CheckBox_DeleniePodlaDatumu }) {
        DialogScript::Instance().AnswerMessage(mrRetry);
        box->click();
        EXPECT_EQ(DialogScript::Instance().Shown().constLast(), GetString(997));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(ChartData.ChartDateLabels);
    }

    // Dated after an edit: the option recomputes first, then spaces the points by days.
    w.Grid->SetTextRC(4, 1, "7.3.2026");
    w.FGridEdited = true;
    w.CheckBox_DeleniePodlaDatumu->click();
    EXPECT_TRUE(ChartData.ChartAllDated);
    EXPECT_TRUE(ChartData.ChartDivideByDate);
    EXPECT_TRUE(ChartData.ChartDateLabels);
    EXPECT_EQ(w.FInput.DPD_7, 1);
    ASSERT_EQ(Points(w).count(), 5);
    // Points are spaced by days, so the fifth lies at 9 rather than at 5.
    EXPECT_EQ(Points(w).at(4).x(), 9);
    EXPECT_EQ(w.RegulacnyDiagram->BottomAxisTitle(), GetString(992));
}

TEST_F(ChartDetailWindow, TypedValuesWidenTheMaskAndListCharactersAreRefused)
{
    CommaDecimalsPointDates locale;
    for (int method : { 11, 12 }) {
        // Comma mask, because the locale writes decimals with a comma.
        ChartData.ChartNumberMask = "0,0";
        FillTable(source, method == 11 ? 1 : 20, 40,
            method == 11 ? ValueRows({ "1,5", "2,5", "3,5" }) : QStringList { "||1,5|2,5", "||3,5|4,5", "||5,5|6,5" });
        TChartDetailForm& w = Open(method, source);
        TF1Book& t = *w.Grid;
        // A new point, or a third value of a subgroup.
        const int row = method == 11 ? 4 : 3, col = method == 11 ? 3 : 5;
        t.SetSelection(row, col, row, col);
        // The model index is zero-based, so the editor opens on the cell at row, col.
        t.edit(t.model()->index(row - 1, col - 1));
        auto* editor = qobject_cast<QLineEdit*>(t.indexWidget(t.currentIndex()));
        ASSERT_NE(editor, nullptr);
        // A point-decimal entry is stored with a comma. Its three decimals widen the shared mask
        // to "0,000", which then formats the whole value column and the chart.
        editor->setText("4.125");
        t.EndEdit();
        EXPECT_EQ(t.TextRC(row, col), "4,125");
        EXPECT_EQ(ChartData.ChartNumberMask, "0,000");
        EXPECT_EQ(t.NumberFormatRC(1, 3), "0,000");
        EXPECT_TRUE(w.FModified);
        EXPECT_TRUE(w.FGridEdited);
        EXPECT_EQ(w.RegulacnyDiagram->ValueFormat(), "#,##0.0,000");

        // A paste that would carry an "@" into an operator cell changes nothing.
        QApplication::clipboard()->setText("1.1.2026\tX@Y\t5\n");
        t.SetSelection(5, 1, 5, 1);
        DialogScript::Instance().AnswerMessage(mrRetry);
        w.SpeedButton_PasteToTableClick();
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(22500, { "5", "2" }));
        EXPECT_TRUE(t.TextRC(5, 1).isEmpty());

        // After drawing, the subgroup chart's axis shows four decimals whatever the mask.
        w.SpeedButton_PrepocitatClick();
        // The recalculation adds no message of its own: the paste message is the only one shown.
        EXPECT_EQ(DialogScript::Instance().Shown().size(), 1)
            << DialogScript::Instance().Shown().join("|").toStdString();
        if (method == 12) {
            EXPECT_EQ(w.RegulacnyDiagram->ValueFormat(), "#,##0.0000");
        }
        DialogScript::Instance().Reset();
        window.reset();
        source.clear();
    }
}

TEST_F(ChartDetailWindow, FullReportAndStatisticsGoToTheClipboardAsRichText)
{
    FillTable(source, 1, 40, ValueRows(kSteady));
    TChartDetailForm& w = Open(11, source);
    w.RichEdit_PopisBunky->setPlainText("Calibration of the balance");
    // Plain text goes in first, so a report that failed to reach the clipboard would leave it
    // there.
    QApplication::clipboard()->setText("the user's text");
    w.Button_FullReportToClipboardClick();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("text/rtf"));
    const QByteArray rtf = data->data("text/rtf");
    EXPECT_TRUE(rtf.contains("\\pict\\pngblip"));
    const QString plain = data->text();
    // Pages 1033, 1034 and 156 appear in the plain text, with the cell description after page
    // 1034.
    for (int page : { 1033, 1034, 156 })
        EXPECT_TRUE(plain.contains(GetString(page))) << page;
    EXPECT_TRUE(plain.contains("Calibration of the balance"));
    EXPECT_TRUE(plain.indexOf(GetString(1034)) < plain.indexOf("Calibration"));

    // Our reader takes the RTF back whole: the three pages and the one picture.
    QTextDocument back;
    ASSERT_TRUE(ReadRtfDocument(rtf, &back));
    const QString read = back.toPlainText();
    // Only the first paragraph of the statistics is compared, trimmed.
    const QString statistics = w.RichEdit_RD_Statistika->toPlainText().section(QChar(0x2029), 0, 0).trimmed();
    ASSERT_FALSE(statistics.isEmpty());
    for (const QString& text :
        { GetString(1033), GetString(1034), GetString(156), statistics, QString("Calibration of the balance") })
        EXPECT_TRUE(read.contains(text)) << text.toStdString();
    EXPECT_TRUE(PageCells(*w.RichEdit_SDi_Ri).contains("10."));
    // "10." must stand alone, as the tenth row of the intermediate table, not inside a number.
    EXPECT_TRUE(read.contains(QRegularExpression("(^|\\s)10\\.(\\s|$)")));
    // Counts image fragments across every block of the read-back document: exactly the one chart
    // picture.
    int pictures = 0;
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++pictures;
    EXPECT_EQ(pictures, 1);

    // The statistics: the selection when there is one, else all of it.
    // Its plain text keeps each row of the statistics table on one line.
    w.SpeedButton_CopyStatistikaClick();
    const QString copied = QApplication::clipboard()->text();
    // With nothing selected the whole statistics is copied, its table rows kept on single lines
    // with tabs between cells.
    EXPECT_EQ(copied, PlainTextOf(*w.RichEdit_RD_Statistika->document()));
    EXPECT_TRUE(copied.contains(QLatin1Char('\t'))) << copied.toStdString();
    EXPECT_FALSE(w.RichEdit_RD_Statistika->textCursor().hasSelection());
}

TEST_F(ChartDetailWindow, CancelAfterAChangeAsksFirst)
{
    FillTable(source, 1, 40, ValueRows(kSteady));
    TChartDetailForm& w = Open(11, source);
    w.show();
    w.RichEdit_PopisBunky->setPlainText("changed");
    ASSERT_TRUE(w.FModified);
    // No at the question keeps the window open with its timer running.
    DialogScript::Instance().AnswerMessage(mrNo);
    w.Button_Cancel->click();
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(955));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Timer1->isActive());
    // Closing asks the same question; after Yes the window is gone, Timer1 stopped, result
    // Rejected.
    DialogScript::Instance().AnswerMessage(mrYes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(ChartDetailWindow, ChartTypeSwitchesSeriesAndParameterGroups)
{
    // Each method has its own parameter group. The range chart has 9 points for ten individuals,
    // as moving ranges start at the second point, and 5 for five subgroups.
    const struct {
        int method;
        QString group; // the window's own group, shown on the X chart with computed parameters
        int points; // on the range chart
    } cases[] = {
        { 11, "GroupBox_OdhadStandardnejOdchylky_7", 9 },
        { 12, "GroupBox_Vypocet_UCL_LCL", 5 },
    };
    for (const auto& c : cases) {
        if (c.method == 11)
            FillTable(source, 1, 40, ValueRows(kSteady));
        else
            FillTable(source, 20, 40, { "||10|10.2", "||10.1|9.8", "||9.9|10.1", "||10.2|10", "||10|9.9" });
        TChartDetailForm& w = Open(c.method, source);
        auto* group = w.findChild<QGroupBox*>(c.group);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->isHidden());
        EXPECT_TRUE(w.GroupBox_Parametre_Zadane->isHidden());
        if (c.method == 12) {
            // The subgroup window hides the A3xs and 3xs buttons.
            EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButton_A3xs")->isHidden());
            EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButton_3xs")->isHidden());
        }

        // Index 1 switches to the range chart: DD_n becomes 1, the group hides, series 2 turns on
        // and series 3 and 5 turn off.
        w.ComboBox_TypDiagramu_X_R->setCurrentIndex(1);
        EXPECT_EQ(ChartType, 1);
        EXPECT_EQ(c.method == 11 ? w.FInput.DD_7 : w.FInput.DD_8, 1);
        EXPECT_TRUE(group->isHidden());
        EXPECT_EQ(Points(w).count(), c.points);
        EXPECT_TRUE(w.RegulacnyDiagram->SeriesActive(2));
        EXPECT_FALSE(w.RegulacnyDiagram->SeriesActive(3));
        EXPECT_FALSE(w.RegulacnyDiagram->SeriesActive(5));

        // Given parameters take the computed ones into their edits.
        w.ComboBox_TypDiagramu_X_R->setCurrentIndex(0);
        EXPECT_FALSE(group->isHidden());
        // Given parameters set RPSS_n, show their own group and fill its edits from the computed
        // values.
        w.RadioButton_RegulacneParametre_Zadane->click();
        EXPECT_EQ(c.method == 11 ? w.FInput.RPSS_7 : w.FInput.RPSS_8, 1);
        EXPECT_TRUE(group->isHidden());
        EXPECT_FALSE(w.GroupBox_Parametre_Zadane->isHidden());
        EXPECT_FALSE(w.Edit_CentralnaLinia_X->text().isEmpty());
        EXPECT_FALSE(w.Edit_StandardnaOdchylka->text().isEmpty());
        ChartType = 0;
        ChartData.ChartType = 0;
        window.reset();
        source.clear();
    }
}

TEST_F(ChartDetailWindow, AnUnchangedCommentComesBackAsItWent)
{
    TRichEdit98 dialogBox;
    // The comment as the dialog holds it: read from a stored RTF text.
    dialogBox.SetRTFText(QString("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Weighed "
                                 "{\\b twice} on {\\i balance 3}\\par Second line\\par}"));
    dialogBox.selectAll();
    TChartDetailSettings settings;
    dialogBox.GetRTFText(settings.CommentRtf);
    FillTable(source, 1, 40, ValueRows(kSteady));
    // A comment left in the global from an earlier window is cleared when the window opens.
    IndividualsDetailComment = "left from before";
    TChartDetailForm& w = Open(11, source, settings);
    EXPECT_TRUE(IndividualsDetailComment.isEmpty());
    // OK with an unchanged comment hands back exactly the RTF it was given.
    w.Button_OKClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.Settings().CommentRtf, settings.CommentRtf);
}

TEST_F(ChartDetailWindow, HelpOpensEachWindowsTopic)
{
    // The stub records each requested path instead of showing a page.
    struct Pages : HelpService {
        void ShowHelpPage(const QString& path) override { shown << path; }
        QStringList shown;
    } pages;
    // The help service is swapped for the stub and restored before the checks, so a failing check
    // cannot leave it installed.
    HelpService* saved = HelpViewer();
    SetHelpService(&pages);
    FillTable(source, 1, 40, ValueRows(kSteady));
    // The second Open replaces this window; each window opens its own topic.
    Open(11, source).SpeedButton_Help->click();
    source.clear();
    FillTable(source, 20, 40, { "||1|2", "||3|4", "||5|6" });
    Open(12, source).SpeedButton_Help->click();
    SetHelpService(saved);
    ASSERT_EQ(pages.shown.size(), 2);
    EXPECT_TRUE(pages.shown[0].endsWith("IDH_HELP_RD_individualne_merania.html"));
    EXPECT_TRUE(pages.shown[1].endsWith("IDH_HELP_RD_opakovane_merania.html"));
}

TEST_F(ChartDetailWindow, MeanCountTakesWholeNumbersOnly)
{
    FillTable(source, 1, 40, ValueRows(kSteady));
    TChartDetailForm& w = Open(11, source);
    // Index 2 sets OV_7 to 2 and enables the N edit.
    w.ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(2);
    EXPECT_EQ(w.FInput.OV_7, 2);
    EXPECT_TRUE(w.Edit_N_pre_priemer->isEnabled());
    w.Edit_N_pre_priemer->setText("4");
    EXPECT_EQ(w.FInput.NPP_7, 4);
    DialogScript::Instance().AnswerMessage(mrRetry);
    // A non-number gives message 1088 and sets N back to 1.
    w.Edit_N_pre_priemer->setText("four");
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(1088));
    EXPECT_EQ(w.Edit_N_pre_priemer->text(), "1");
    EXPECT_EQ(w.FInput.NPP_7, 1);
    // An N below 1 becomes 1.
    for (const char* low : { "0", "-2" }) {
        w.Edit_N_pre_priemer->setText("4");
        w.Edit_N_pre_priemer->setText(low);
        EXPECT_EQ(w.Edit_N_pre_priemer->text(), "1") << low;
        EXPECT_EQ(w.FInput.NPP_7, 1) << low;
    }
    // Back to u = s: N is 1 and closed.
    w.Edit_N_pre_priemer->setText("3");
    // Back to index 0, N returns to 1 and the edit closes.
    w.ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(0);
    EXPECT_EQ(w.Edit_N_pre_priemer->text(), "1");
    EXPECT_EQ(w.FInput.NPP_7, 1);
    EXPECT_FALSE(w.Edit_N_pre_priemer->isEnabled());
}

// The real dialog opens the window on its chart page, the user changes the points, the
// comment and an option, and OK hands them back; Cancel hands nothing back.
TEST_F(ChartDetailWindow, RoundTripWithTheSourceDialog)
{
    ChartDetailFactory = &MakeChartDetailWindow;
    for (int method : { 11, 12 }) {
        for (bool ok : { true, false }) {
            TVstupStandardnejNeistoty rec;
            ClearUncertaintyInput(rec);
            rec.TSN = quint8(method);
            if (method == 11) {
                // Five individual points, or four subgroups of two values.
                rec.PM_7 = 5;
                rec.VM_7.Text = "10@10.2@9.9@10.1@10@";
            } else {
                rec.PM_8 = 4;
                rec.PBM_8 = "2@2@2@2@";
                rec.VM_8.Text = "10@10.2@9.9@10.1@10@10.3@9.8@10@";
            }
            TfOrvek6& d = OpenExisting(rec);
            d.RichEdit_PopisBunky->setPlainText("Before");
            TF1Book& table = method == 11 ? *d.Page7.Table_7 : *d.Page8.Table_8;
            bool handled = false;
            WhenModal<TChartDetailForm>([&](TChartDetailForm* w) {
                handled = true;
                EXPECT_EQ(w->Method(), method);
                EXPECT_FALSE(w->FInput.HSN.isEmpty());
                EXPECT_EQ(w->RichEdit_PopisBunky->toPlainText(), "Before");
                // The new point goes in the first empty row; for subgroups it needs a second value
                // too.
                w->Grid->SetTextRC(method == 11 ? 6 : 5, 3, "10.4");
                if (method == 12)
                    w->Grid->SetTextRC(5, 4, "10.5");
                w->FGridEdited = true;
                // Index 1 asks for the relative u, which the quantity value of "50" from SetUp
                // makes computable.
                w->SpeedButton_PrepocitatClick();
                w->ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(1);
                w->RichEdit_PopisBunky->setPlainText("After");
                if (ok) {
                    // One Timer1 tick enables OK after the changes, so the click is accepted.
                    w->Timer1Timer();
                    w->Button_OK->click();
                } else {
                    DialogScript::Instance().AnswerMessage(mrYes);
                    w->Button_Cancel->click();
                }
            });
            // The dialog must be on its chart page, 7 or 8, to open the window.
            ASSERT_EQ(d.ActiveChartPage(), method == 11 ? 7 : 8);
            d.OpenChartDetail();
            ASSERT_TRUE(handled);
            const int count = method == 11 ? d.FInput.PM_7 : d.FInput.PM_8;
            const int option = method == 11 ? d.FInput.OV_7 : d.FInput.OV_8;
            if (ok) {
                // OK hands back the table, count, option and comment; Cancel leaves each as it
                // was.
                EXPECT_EQ(table.TextRC(method == 11 ? 6 : 5, 3), "10.4");
                EXPECT_EQ(count, method == 11 ? 6 : 5);
                EXPECT_EQ(option, 1);
                EXPECT_EQ(d.RichEdit_PopisBunky->toPlainText(), "After");
                EXPECT_FALSE(d.FInput.HSN.isEmpty());
            } else {
                EXPECT_TRUE(table.TextRC(method == 11 ? 6 : 5, 3).isEmpty());
                EXPECT_EQ(count, method == 11 ? 5 : 4);
                EXPECT_EQ(option, 0);
                EXPECT_EQ(d.RichEdit_PopisBunky->toPlainText(), "Before");
            }
            EXPECT_TRUE(DialogScript::Instance().AllAnswered());
            DialogScript::Instance().Reset();
        }
    }
    ChartDetailFactory = nullptr;
}

// Pictures of both windows for looking at them (X and R chart, a sub-range, the
// out-of-control panel, English and Slovak): written only when ORVEK_SHOTS names a folder.
TEST_F(ChartDetailWindow, Shots)
{
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
    // Without a folder the test is skipped, so a normal run writes no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVEK_SHOTS names no folder";
    QDir().mkpath(folder);
    // Working days: the weekends leave gaps when the points are spaced by date.
    const int days[] = { 2, 3, 4, 5, 6, 9, 10, 11, 12, 13 };
    QStringList individuals;
    for (int i = 0; i < kOutOfControl.size(); ++i)
        individuals << QString("%1.3.2026|%2|%3").arg(days[i]).arg(i % 2 ? "Eva" : "Jan").arg(kOutOfControl[i]);
    const QStringList subgroups = { "2.3.2026|Eva|10|10.2|9.9", "3.3.2026|Jan|10.1|9.8|10",
        "4.3.2026|Eva|9.9|10.1|10.2", "5.3.2026|Jan|10.2|10|9.8", "6.3.2026|Eva|10|9.9|10.1",
        "9.3.2026|Jan|9.8|10.1|10", "10.3.2026|Eva|10.1|10|9.9", "11.3.2026|Jan|11.5|11.7|11.6" };
    for (int language : { 0, 1 }) {
        LanguageID = language;
        for (int method : { 11, 12 }) {
            ChartData.ChartAutoShowErrors = true;
            // A 1000-row table to show the window's layout with a long grid.
            FillTable(source, method == 11 ? 1 : 20, 1000, method == 11 ? individuals : subgroups);
            TChartDetailForm& w = Open(method, source);
            w.resize(1280, 800);
            w.show();
            // The sub-range covers rows 4 to 10, or 3 to 8, so the cyan marking shows in the
            // pictures.
            w.Grid->SetSelection(method == 11 ? 4 : 3, 3, method == 11 ? 10 : 8, 3);
            w.SpeedButton_NovyRozsahClick();
            for (int type : { 0, 1 }) {
                w.ComboBox_TypDiagramu_X_R->setCurrentIndex(type);
                // The data break a rule, so a hidden panel on the X chart counts as a failure
                // here.
                if (w.Panel_ShowErrorStatistics->isHidden() && type == 0)
                    ADD_FAILURE() << "no out-of-control panel on " << method;
                for (int page : { 0, 1 }) {
                    w.PageControl1->setCurrentIndex(page);
                    QApplication::processEvents();
                    w.grab().save(QString("%1/chart_window_%2_%3_%4_%5.png")
                                      .arg(folder)
                                      .arg(method)
                                      .arg(type ? "R" : "X")
                                      .arg(page)
                                      .arg(language ? "sk" : "en"));
                }
            }
            w.ComboBox_TypDiagramu_X_R->setCurrentIndex(0);
            // Points spaced by their dates, labelled with them.
            w.CheckBox_DeleniePodlaDatumu->click();
            // Turning on spacing by date also turns on the date labels.
            EXPECT_TRUE(w.CheckBox_ShowDateMeasurement->isChecked());
            QApplication::processEvents();
            const QString name
                = QString("%1/chart_window_%2_dates_%3").arg(folder).arg(method).arg(language ? "sk" : "en");
            w.grab().save(name + ".png");
            // The message window with the violated rules, as the panel opens it.
            TfOrvekMessage message;
            message.ShowMarkupMessage(ChartData.ChartRuleMessage);
            message.show();
            QApplication::processEvents();
            message.grab().save(name + "_message.png");
            // Shared options are reset so the next method and language start from the same state.
            ChartType = 0;
            ChartData.ChartDivideByDate = false;
            ChartData.ChartDateLabels = false;
            window.reset();
            source.clear();
        }
    }
    // Language 0 is restored for later tests.
    LanguageID = 0;
}

} // namespace
} // namespace orvek::test
