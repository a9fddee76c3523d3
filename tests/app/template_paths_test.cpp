// A template made and used as a metrologist makes it: a chart source set up in the
// template before it has points keeps its settings in the records made from it (and its
// statistics show a small relative s with its digits), and a new template's equation can
// be changed until the template exists.

#include "core/number_text.h"
#include "core/string_table.h"
#include "database/template_document.h"
#include "database/ui/template_window.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "sources/ui/source_dialog.h"
#include "tests/app/first_hour_steps.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QClipboard>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::HandOverAsRecord;
using orvek::test::NewTemplateFromEquation;
using orvek::test::ProgramTest;
using orvek::test::QuantityOf;
using orvek::test::TypeQuantityValues;
using orvek::test::WhenShown;

namespace {

constexpr int kIndividualsChartItem = 5; // the method list's item of the individuals chart
constexpr int kUEqualsS = 0; // the u-choice list's "u = s"

// The source dialog of Source, opened by a double click on its box in View, driven by
// Drive.
void EditSource(TDiagramView& view, TCell* source, const std::function<void(TfOrvek6&)>& drive)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, source); }, 5000));
    bool shown = false;
    WhenShown<TfOrvek6>([&](TfOrvek6& d) {
        shown = true;
        drive(d);
        if (d.isVisible()) { // a step failed: the test goes on without a dialog left open
            ADD_FAILURE() << "the source dialog stayed open";
            DialogScript::Instance().AnswerMessage(mrYes);
            d.done(2);
        }
    });
    test::DoubleClickBox(view, source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
}

void PressOk(TfOrvek6& d)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
    d.Button_OK->click();
}

// Labels at the multiples of one step of 1, 2 or 5 times a power of ten.
void ExpectRoundLabels(const QStringList& labels)
{
    ASSERT_GE(labels.size(), 3) << labels.join(" | ").toStdString();
    std::vector<double> values;
    for (const QString& label : labels)
        values.push_back(QString(label).remove(',').toDouble());
    const double step = values[1] - values[0];
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
        << labels.join(" | ").toStdString();
    for (double v : values)
        EXPECT_NEAR(v / step, std::round(v / step), 1e-6) << labels.join(" | ").toStdString();
}

class TemplatePaths : public ProgramTest {
protected:
    TCell* Root() { return Main().Document().RootCell; }
};

TEST_F(TemplatePaths, AChartSetUpInATemplateEvaluatesTheRecordsPointsAsItWasSetUp)
{
    StartAsAdministrator();
    WhenShown<TfOrvekDB>([](TfOrvekDB& window) {
        NewTemplateFromEquation(window, "y", "a*b");
        TCell* b = QuantityOf(*window.Document().RootCell, "b");
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->ChildCount(), 1);
        // The source of b: the individuals chart, u = s, s the experimental s; no points.
        EditSource(*window.findChild<TDiagramView*>(), b->Child(0), [](TfOrvek6& d) {
            d.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(kIndividualsChartItem);
            ASSERT_EQ(d.PageControl1->currentWidget(), d.Page7.TabSheet_7);
            d.ChartShared.ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(kUEqualsS);
            d.Page7.RadioButton_s_svyp->click();
            PressOk(d);
        });
        HandOverAsRecord(window, "Density");
    });
    TypeQuantityValues({ { "a", "2" }, { "b", "100" } });
    DialogScript::Instance().AnswerMessage(mrNo); // the sources have no values yet
    Action("ActionNewRecFromTemplateTree")->trigger();
    ASSERT_NE(Root(), nullptr);
    TCell* b = QuantityOf(*Root(), "b");
    ASSERT_NE(b, nullptr);
    Main().activateWindow();

    // Twenty-five points pasted into the record's chart.
    QStringList points;
    double sum = 0;
    std::vector<double> values;
    for (int i = 0; i < 25; ++i) {
        const double v = 100 + 0.001 * ((i * 7) % 11 - 5);
        values.push_back(v);
        sum += v;
        points << QString::number(v, 'f', 3);
    }
    const double mean = sum / 25;
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    const double experimentalS = std::sqrt(squares / 24);

    EditSource(*Main().Pane->Diagram, b->Child(0), [&points](TfOrvek6& d) {
        ASSERT_EQ(d.FInput.TSN, 11);
        // The dialog shows the settings the template stored.
        EXPECT_EQ(d.ChartShared.ComboBox_Standardna_neisota_sa_rovna->currentIndex(), kUEqualsS);
        EXPECT_TRUE(d.Page7.RadioButton_s_svyp->isChecked());
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_1);
        QApplication::clipboard()->setText(points.join('\n') + '\n');
        d.Page7.Table_7->SetSelection(1, 3, 1, 3);
        d.ChartShared.SpeedButton_PasteToTable->click();
        if (d.Button_Recalculate->isEnabled())
            d.Button_Recalculate->click();
        // The statistics give the relative s to its significant digits: 100 x 0.00324
        // / 99.9998.
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_2);
        const QString statistics = d.Page7.RichEdit_RD_Statistika_7->toPlainText();
        EXPECT_TRUE(statistics.contains(GetString(1002)));
        EXPECT_TRUE(statistics.contains("0.0032 %")) << statistics.toStdString();
        // The chart's value axis is labelled at round values.
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_3);
        ExpectRoundLabels(d.Page7.RegulacnyDiagram_7->ValueLabels());
        PressOk(d);
    });
    const TVstupStandardnejNeistoty& rec = b->Child(0)->FUncertaintyInput;
    EXPECT_EQ(rec.PM_7, 25);
    EXPECT_EQ(rec.OSO_7, 2);
    EXPECT_EQ(rec.OV_7, kUEqualsS);
    double u = 0;
    ASSERT_TRUE(TryStrToFloatNeutral(rec.HSN, u)) << rec.HSN.toStdString();
    EXPECT_NEAR(u, experimentalS, experimentalS * 1e-9);
}

// Types Text into the equation box in place of what it holds, then analyses it as the
// analysis button does.
void AnalyseTyped(TfOrvek5& d, const QString& text)
{
    d.RichEdit_PravaStranaRovnice->setFocus();
    QTest::keyClick(d.RichEdit_PravaStranaRovnice, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.RichEdit_PravaStranaRovnice, text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.SpeedButton_StartAnalyzyRovnice->isEnabled(); }, 3000));
    d.SpeedButton_StartAnalyzyRovnice->click();
}

QStringList GridColumn(const QTableWidget& grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts << (grid.item(r, column) ? grid.item(r, column)->text() : QString());
    return texts;
}

TEST_F(TemplatePaths, ANewTemplatesEquationCanBeChangedUntilTheTemplateIsMade)
{
    StartAsAdministrator();
    WhenShown<TfOrvekDB>([](TfOrvekDB& window) {
        WhenShown<TfOrvek5>([](TfOrvek5& d) {
            d.Edit_SymbolVeliciny->setText("y");
            AnalyseTyped(d, "a*b");
            QTableWidget& grid = *d.StringGrid_ZoznamVelicin_v_Rovnici;
            ASSERT_EQ(GridColumn(grid, 0), QStringList({ "a", "b" }));
            // The unit of a typed in the grid.
            grid.setFocus();
            grid.setCurrentCell(0, 1);
            grid.editItem(grid.item(0, 1));
            QWidget* editor = grid.indexWidget(grid.currentIndex());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "kg");
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid.item(0, 1)->text() == "kg"; }, 3000));

            // The equation changed to another set of quantities: the rows follow it.
            AnalyseTyped(d, "a*b*c");
            EXPECT_EQ(GridColumn(grid, 0), QStringList({ "a", "b", "c" }));
            EXPECT_EQ(GridColumn(grid, 1), QStringList({ "kg", "", "" }));
            EXPECT_EQ(d.StringGrid_CorrelationMatrix->rowCount(), 3);
            d.Button_OK->click();
            if (d.isVisible()) {
                ADD_FAILURE() << "OK refused: " << DialogScript::Instance().Shown().join(" | ").toStdString();
                DialogScript::Instance().AnswerMessage(mrYes);
                d.Button_Cancel->click();
            }
        });
        window.ActionNewRecFromNewTree->trigger();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window.Document().RootCell && window.Document().RootCell->ChildCount() == 3; }, 5000));
        if (TCell* root = window.Document().RootCell) {
            EXPECT_EQ(root->FEquation, "y = a*b*c");
            TCell* a = QuantityOf(*root, "a");
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->FUnit.Text, "kg");
            EXPECT_NE(QuantityOf(*root, "c"), nullptr);
        }
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
}

// A new template's name is its equation cell's: the name field takes the 100 characters
// a template name keeps, so a longer name pasted is never refused after it was typed.
TEST_F(TemplatePaths, ANewTemplatesNameTakesWhatATemplateNameKeeps)
{
    StartAsAdministrator();
    QString shownName;
    WhenShown<TfOrvekDB>([&shownName](TfOrvekDB& window) {
        WhenShown<TfOrvek5>([&shownName](TfOrvek5& d) {
            QApplication::clipboard()->setText(QString(411, QLatin1Char('n')));
            d.Edit_NazovBunky->setFocus();
            QTest::keyClick(d.Edit_NazovBunky, Qt::Key_V, Qt::ControlModifier);
            shownName = d.Edit_NazovBunky->text();
            d.Edit_SymbolVeliciny->setText("y");
            AnalyseTyped(d, "a*b");
            d.Button_OK->click();
            if (d.isVisible()) {
                ADD_FAILURE() << "OK refused: " << DialogScript::Instance().Shown().join(" | ").toStdString();
                DialogScript::Instance().AnswerMessage(mrYes);
                d.Button_Cancel->click();
            }
        });
        window.ActionNewRecFromNewTree->trigger();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.ListRowCount() == 1; }, 5000));
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    EXPECT_EQ(shownName, QString(100, QLatin1Char('n')));
    EXPECT_EQ(ColumnElsewhere("SELECT TemplateName FROM TemplateDB"), QStringList { QString(100, QLatin1Char('n')) });
}

} // namespace
