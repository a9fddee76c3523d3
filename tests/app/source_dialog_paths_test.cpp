// The source dialog as the program opens it from a record: the chart page's check keeps
// every point's date and operator with its value, the fields a template fixes say why
// and the dialog names the way to an editable copy, and infinite degrees of freedom are
// typed as people type them.

#include "core/drawing.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "platform/sql_database.h"
#include "platform/ui/f1_book.h"
#include "sources/ui/chart_detail_window.h"
#include "sources/ui/source_dialog.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

TVstupStandardnejNeistoty Source(int method)
{
    TVstupStandardnejNeistoty rec;
    ClearUncertaintyInput(rec);
    rec.TSN = quint8(method);
    return rec;
}

// The diagram text of y = a + b: a takes its u from the sources given, b is a value.
QString ModelWithSourcesText(const std::vector<TVstupStandardnejNeistoty>& sources)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = "y = a + b";
    info.NormalizedEquation = "y=a+b";
    TCell root(nullptr, info, 0, 0, nullptr);
    TPrenosInfoDoNovejBunky q;
    q.CellType = kQuantityCell;
    q.CellName = q.Symbol = q.QuantityName = "a";
    q.ValueType = 0;
    q.Value = "10";
    TCell* a = root.AddChild(q);
    for (size_t i = 0; i < sources.size(); ++i) {
        TPrenosInfoDoNovejBunky u;
        u.CellType = kUncertaintyCell;
        u.CellName = QStringLiteral("u%1").arg(i + 1);
        u.Active = 1;
        a->AddChild(u)->SetUncertaintyInput(sources[i]);
    }
    q.CellName = q.Symbol = q.QuantityName = "b";
    q.ValueType = 1;
    q.Value = "2";
    root.AddChild(q);
    StoreCellComments = true;
    return root.SaveToText() + "\r\n";
}

class SourceDialogPaths : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        CloseFolderDatabase("other");
        LanguageID = 0;
    }

    // A record written by another workstation before the log-in.
    static int AddRecord(const std::vector<TVstupStandardnejNeistoty>& sources)
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = "Sources";
        record.UserID = 1;
        record.Diagram = ModelWithSourcesText(sources);
        return int(AppendRecord(db, record, &error));
    }

    TCell* Root() { return Main().FRootCell(); }
    TCell* SourceCell(int i) { return Root()->Child(0)->Child(i); }

    // The record shown, as a click on its row shows it.
    void ShowRecord(int id)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        RecordViewPanel& panel = *Main().RecordPanel;
        int row = -1;
        for (int r = 0; r < panel.View().RowCount(); ++r)
            if (panel.View().RowID(r) == id)
                row = r;
        ASSERT_GE(row, 0);
        panel.DBGrid_Tree->setCurrentIndex(panel.DBGrid_Tree->model()->index(row, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == id && Root(); }, 5000));
    }

    // The dialog of source I opened by a double click on its box, driven by Drive.
    void EditSource(int i, const std::function<void(TfOrvek6&)>& drive)
    {
        TDiagramView& view = *Main().Pane->Diagram;
        TCell* cell = SourceCell(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, cell); }, 5000));
        bool shown = false;
        WhenShown<TfOrvek6>([&](TfOrvek6& d) {
            shown = true;
            drive(d);
            // A drive that stopped on a failed assertion leaves the dialog, discarding.
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                DialogScript::Instance().AnswerMessage(mrYes);
                d.done(2);
            }
        });
        test::DoubleClickBox(view, cell);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
        Main().activateWindow();
    }

    // Types Text into a point-table cell as a user does: the editor opens, takes the
    // text, and the edit ends.
    static void Type(TF1Book& table, int row, int col, const QString& text)
    {
        table.setFocus();
        table.SetSelection(row, col, row, col);
        table.edit(table.model()->index(row - 1, col - 1));
        auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        table.EndEdit();
    }

    // OK as the user presses it, once the dialog's timer has enabled it.
    static void PressOk(TfOrvek6& d)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    }

    // The record's diagram as the database holds it.
    QString StoredDiagram(int id) { return ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { id }).value(0); }
};

TEST_F(SourceDialogPaths, TheChartPageClosesUpARowWithoutValueTakingItsDateAndOperatorAlong)
{
    const int id = AddRecord({ Source(11) });
    StartAsAdministrator();
    ShowRecord(id);

    // Five rows typed; the value of the third was deleted again, the fourth has no date.
    EditSource(0, [](TfOrvek6& d) {
        ASSERT_EQ(d.PageControl1->currentWidget(), d.Page7.TabSheet_7);
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_1);
        TF1Book& table = *d.Page7.Table_7;
        const QStringList rows[] = { { "1.3.2026", "Eva", "10" }, { "2.3.2026", "Jan", "11" },
            { "3.3.2026", "Eva", "" }, { "", "", "12" }, { "5.3.2026", "Jan", "13" } };
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (!rows[r][c].isEmpty())
                    Type(table, r + 1, c + 1, rows[r][c]);
        PressOk(d);
    });

    // The value of the fourth row keeps its own (empty) date and operator.
    const TVstupStandardnejNeistoty& rec = SourceCell(0)->FUncertaintyInput;
    EXPECT_EQ(rec.PM_7, 4);
    EXPECT_EQ(rec.VM_7.Text, "10@11@12@13@");
    EXPECT_EQ(rec.DM_7, "1.3.2026@2.3.2026@@5.3.2026@");
    EXPECT_EQ(rec.Meral_7, "Eva@Jan@@Jan@");
    EXPECT_FALSE(SourceCell(0)->FCombinedUncertainty.isEmpty());

    // And the record stores them so, once the main window's timer has saved it.
    QString stored;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            stored = StoredDiagram(id);
            return stored.contains("PM_7=4;");
        },
        10000));
    EXPECT_TRUE(stored.contains("DM_7=1.3.2026@2.3.2026@@5.3.2026@;")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("Meral_7=Eva@Jan@@Jan@;")) << stored.toStdString();
}

TEST_F(SourceDialogPaths, FieldsATemplateFixesSayWhyAndTheDialogNamesTheWayToAnEditableCopy)
{
    // A t-distribution source as a template leaves it: method, option, u and degrees of
    // freedom locked; and a free one.
    TVstupStandardnejNeistoty fixed = Source(3);
    fixed.SO_2_3.Text = "0.5";
    fixed.PSV_2_3.Text = "50";
    fixed.TSNLock = fixed.ZPSV_2_3Lock = fixed.SO_2_3.Lock = fixed.PSV_2_3.Lock = 1;
    TVstupStandardnejNeistoty free = Source(3);
    free.SO_2_3.Text = "0.5";
    free.PSV_2_3.Text = "50";
    const int id = AddRecord({ fixed, free });
    StartAsAdministrator();
    ShowRecord(id);

    const QString why = GetString(23751);
    EditSource(0, [&](TfOrvek6& d) {
        EXPECT_FALSE(d.ComboBox_VstupStandardnejNeistoty->isEnabled());
        for (QWidget* locked : std::initializer_list<QWidget*> { d.ComboBox_VstupStandardnejNeistoty,
                 d.Page2.ComboBox_Rozdelenie, d.Page2.ComboBox_Moznosti_2_3, d.Page2.Edit_StandardnaNeistota_2_3,
                 d.Page2.Edit_PocetStupnovVolnosti_2_3 })
            EXPECT_TRUE(locked->toolTip().contains(why)) << locked->objectName().toStdString();
        EXPECT_FALSE(d.Edit_NazovBunky->toolTip().contains(why));
        EXPECT_TRUE(d.TemplateLockStatus->isVisible());
        const QString status = d.TemplateLockText->text();
        EXPECT_TRUE(status.contains(GetString(709))) << status.toStdString();
        EXPECT_TRUE(status.contains(GetString(392))) << status.toStdString();
        if (const QString folder = qEnvironmentVariable("ORVEK_SHOTS"); !folder.isEmpty())
            d.grab().save(folder + "/source_template_locks.png");
        d.Button_Cancel->click();
    });
    // The same dialog on a source without locks says nothing of them.
    EditSource(1, [&](TfOrvek6& d) {
        EXPECT_TRUE(d.ComboBox_VstupStandardnejNeistoty->isEnabled());
        EXPECT_FALSE(d.ComboBox_VstupStandardnejNeistoty->toolTip().contains(why));
        EXPECT_FALSE(d.TemplateLockStatus->isVisible());
        d.Button_Cancel->click();
    });
}

TEST_F(SourceDialogPaths, InfiniteDegreesOfFreedomAreTypedAsPeopleTypeThemAndShownInTheLanguage)
{
    TVstupStandardnejNeistoty given = Source(8);
    given.SO_5.Text = "0.2";
    given.PSV_5.Text = "10";
    const int id = AddRecord({ given });
    StartAsAdministrator();
    ShowRecord(id);

    EditSource(0, [](TfOrvek6& d) {
        QLineEdit* dof = d.Page5.Edit_PocetStupnovVolnosti_5;
        dof->setFocus();
        dof->selectAll();
        QTest::keyClicks(dof, "inf");
        QTest::keyClick(dof, Qt::Key_Return);
        EXPECT_EQ(dof->text(), "Infinity");
        PressOk(d);
    });
    EXPECT_EQ(SourceCell(0)->FUncertaintyInput.PSV_5.Text, InfiniteDegreesOfFreedomText);
    EXPECT_EQ(SourceCell(0)->FDegreesOfFreedom, InfiniteDegreesOfFreedomText);

    // In Slovak the field shows the Slovak word, and takes the English one.
    LanguageID = 1;
    EditSource(0, [](TfOrvek6& d) {
        QLineEdit* dof = d.Page5.Edit_PocetStupnovVolnosti_5;
        EXPECT_EQ(dof->text(), QString::fromUtf8("Nekone\u010Dno"));
        dof->setFocus();
        dof->selectAll();
        dof->insert(QString::fromUtf8("\u221E")); // typed from a character map
        QTest::keyClick(dof, Qt::Key_Return);
        EXPECT_EQ(dof->text(), QString::fromUtf8("Nekone\u010Dno"));
        PressOk(d);
    });
    EXPECT_EQ(SourceCell(0)->FUncertaintyInput.PSV_5.Text, InfiniteDegreesOfFreedomText);
}

// Points typed with the other decimal separator show with the results' one, in the
// loaded rows as in the rows pasted since; the record keeps the text as typed.
// A series of negative readings has a relative u as a series of positive ones has: the
// size of u against the mean.
TEST_F(SourceDialogPaths, ASeriesOfNegativeReadingsShowsAPositiveRelativeU)
{
    TVstupStandardnejNeistoty rec = Source(6);
    rec.VM_3.Text = "-10.1@-10.2@-10.0@";
    rec.PM_3 = 3;
    const int id = AddRecord({ rec });
    StartAsAdministrator();
    ShowRecord(id);
    QString relative;
    EditSource(0, [&relative](TfOrvek6& d) {
        ASSERT_EQ(d.PageControl1->currentWidget(), d.Page3.TabSheet_3);
        // A fourth reading typed, and the result computed.
        QTableWidget* grid = d.Page3.StringGrid_VlastneMeranie_3;
        grid->setFocus();
        grid->setCurrentCell(4, 1);
        grid->edit(grid->model()->index(4, 1));
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "-10.3");
        // Another cell clicked: the reading typed is taken.
        grid->setCurrentCell(1, 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return d.Button_Recalculate->isEnabled() && d.Button_OK->isEnabled(); }, 3000));
        d.Button_Recalculate->click();
        relative = d.Page3.Edit_RelStandardnaOdchylkaPriemeru_3->text();
        PressOk(d);
    });
    // s = 0.129, u = s / 2 = 0.0645 of a mean of -10.15.
    EXPECT_EQ(relative, "0.64 %");
    EXPECT_EQ(SourceCell(0)->FUncertaintyInput.PM_3, 4);
}

TEST_F(SourceDialogPaths, TheChartPageShowsEveryPointWithTheResultsDecimalSeparator)
{
    ASSERT_EQ(OwnDecimalSeparator, QLatin1Char('.'));
    TVstupStandardnejNeistoty rec = Source(11);
    rec.VM_7.Text = "10@10,1@10.25@";
    rec.PM_7 = 3;
    const int id = AddRecord({ rec });
    StartAsAdministrator();
    ShowRecord(id);
    EditSource(0, [](TfOrvek6& d) {
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_1);
        TF1Book& table = *d.Page7.Table_7;
        QApplication::clipboard()->setText("10,5\n1,5E-1\n");
        table.SetSelection(4, 3, 4, 3);
        ASSERT_TRUE(table.EditPaste());
        QStringList shown, typed;
        for (int row = 1; row <= 5; ++row) {
            shown << table.ShownTextRC(row, 3);
            typed << table.TextRC(row, 3);
        }
        EXPECT_EQ(shown, QStringList({ "10.00", "10.10", "10.25", "10.5", "1.5E-1" }));
        EXPECT_EQ(typed, QStringList({ "10", "10,1", "10.25", "10,5", "1,5E-1" }));
        DialogScript::Instance().AnswerMessage(mrYes); // discard the changes?
        d.done(2);
    });
    EXPECT_EQ(SourceCell(0)->FUncertaintyInput.VM_7.Text, "10@10,1@10.25@");
}

// A source turned into an individual-values chart: the page shows one state, the one
// its record holds, the chart window opened from it shows the same, and the source
// reopened after OK shows what was stored.
TEST_F(SourceDialogPaths, ANewIndividualsChartShowsAndStoresOneStateInTheDialogAndItsWindow)
{
    TVstupStandardnejNeistoty given = Source(3);
    given.SO_2_3.Text = "0.5";
    given.PSV_2_3.Text = "50";
    const int id = AddRecord({ given });
    StartAsAdministrator();
    ShowRecord(id);

    // The estimate chosen and the u choice of each control, as one text.
    const auto dialogState = [](TfOrvek6& d) {
        QRadioButton* estimates[]
            = { d.Page7.RadioButton_s_0_8869xMR, d.Page7.RadioButton_s_svyp_div_C4, d.Page7.RadioButton_s_svyp };
        QString ticked;
        for (int i = 0; i < 3; ++i)
            if (estimates[i]->isChecked())
                ticked += QString::number(i);
        return QStringLiteral("u %1, s %2")
            .arg(d.ChartShared.ComboBox_Standardna_neisota_sa_rovna->currentIndex())
            .arg(ticked)
            .toStdString();
    };
    std::string inWindow;
    EditSource(0, [&](TfOrvek6& d) {
        d.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(5); // individual values
        ASSERT_EQ(d.FInput.TSN, 11);
        // The u choice the page offers first is the relative one, and one estimate is ticked.
        EXPECT_EQ(dialogState(d), "u 1, s 0");
        d.Page7.PageControl_7->setCurrentWidget(d.Page7.TabSheet_7_1);
        const char* values[] = { "10.1", "10.3", "9.9", "10.0", "10.2" };
        for (int r = 0; r < 5; ++r)
            Type(*d.Page7.Table_7, r + 1, 3, values[r]);
        WhenShown<TfRegulacnyDiagramDetail_7>([&](TfRegulacnyDiagramDetail_7& w) {
            QRadioButton* estimates[]
                = { w.RadioButton_s_0_8869xMR, w.RadioButton_s_svyp_div_C4, w.RadioButton_s_svyp };
            QString ticked;
            for (int i = 0; i < 3; ++i)
                if (estimates[i]->isChecked())
                    ticked += QString::number(i);
            inWindow = QStringLiteral("u %1, s %2")
                           .arg(w.ComboBox_Standardna_neisota_sa_rovna->currentIndex())
                           .arg(ticked)
                           .toStdString();
            w.reject();
        });
        d.ChartShared.SpeedButton_DataToWindow->click();
        EXPECT_EQ(inWindow, dialogState(d));
        PressOk(d);
    });
    const TVstupStandardnejNeistoty& rec = SourceCell(0)->FUncertaintyInput;
    EXPECT_EQ(rec.OV_7, 1);
    EXPECT_EQ(rec.OSO_7, 0);

    EditSource(0, [&](TfOrvek6& d) {
        EXPECT_EQ(dialogState(d), "u 1, s 0");
        d.Button_Cancel->click();
    });
}

// A source of a record whose inputs a template fixes: the caret waits in no field that
// takes no typing, and the rows under a page with a grid stand below its frame when
// the status says why the fields are fixed.
TEST_F(SourceDialogPaths, ASourceATemplateFixesPutsTheCaretInAFieldThatTakesTyping)
{
    TVstupStandardnejNeistoty normal = Source(4);
    normal.IS_2_4.Text = "0.000075";
    normal.PSV_2_4.Text = "18";
    normal.ZPSV_2_4 = 0;
    normal.HS = 5;
    TVstupStandardnejNeistoty weighted = Source(14);
    weighted.VM_10.Text = "10#0.1@10.2#0.2@";
    weighted.PM_10 = 2;
    TVstupStandardnejNeistoty relative = Source(9);
    relative.VM_6.Text = "10@10.2@10.1@";
    relative.PM_6 = 3;
    std::vector<TVstupStandardnejNeistoty> sources { normal, weighted, relative };
    // The locks a template leaves on its sources.
    for (TVstupStandardnejNeistoty& rec : sources) {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kUncertaintyCell;
        TCell cell(nullptr, info, 0, 0, nullptr);
        cell.SetUncertaintyInput(rec);
        cell.MarkAsTemplate();
        rec = cell.FUncertaintyInput;
    }
    const int id = AddRecord(sources);
    StartAsAdministrator();
    ShowRecord(id);

    for (int i = 0; i < int(sources.size()); ++i)
        EditSource(i, [&](TfOrvek6& d) {
            ASSERT_TRUE(d.TemplateLockStatus->isVisible()) << i;
            QWidget* focused = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    focused = QApplication::focusWidget();
                    return focused && focused->window() == &d;
                },
                3000))
                << i;
            auto* edit = qobject_cast<QLineEdit*>(focused);
            EXPECT_FALSE(edit && edit->isReadOnly()) << i << " " << focused->objectName().toStdString();
            EXPECT_TRUE(focused->isEnabled()) << i << " " << focused->objectName().toStdString();
            if (i == 0) {
                QLineEdit* dof = d.Page2.Edit_PocetStupnovVolnosti_2_4;
                EXPECT_TRUE(dof->isReadOnly());
                EXPECT_EQ(dof->palette().color(QPalette::Base), ReadOnlyColor(true));
            }
            const int pageBottom = d.PageControl1->geometry().bottom();
            EXPECT_GT(d.Label1->geometry().top(), pageBottom) << i;
            EXPECT_GT(d.Edit_HodnotaNeistoty->geometry().top(), pageBottom) << i;
            d.Button_Cancel->click();
        });
}

// Every number a window shows, in its texts, lists, fields, tables and statistics,
// with a decimal separator other than the results' one (a date has two).
QStringList NumbersOfTheOtherSeparator(QWidget& window)
{
    const QRegularExpression foreign(
        QStringLiteral("(?<![\\d.,])\\d+[") + ForeignDecimalSeparator + QStringLiteral("]\\d+(?![\\d]|[.,]\\d)"));
    QStringList texts, found;
    for (QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (QComboBox* list : window.findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        texts << edit->text();
    for (QTextEdit* edit : window.findChildren<QTextEdit*>())
        texts << edit->toPlainText();
    for (TF1Book* table : window.findChildren<TF1Book*>())
        for (int row = 1; row <= std::min(table->MaxRow(), 30); ++row)
            for (int col = 1; col <= table->MaxCol(); ++col)
                texts << table->ShownTextRC(row, col);
    for (const QString& text : texts)
        if (foreign.match(text).hasMatch())
            found << text;
    return found;
}

// The program in Slovak with "." as its decimal separator: the chart page and the chart
// window of an individual-values source speak "." only, also where the Slovak text of
// the s estimate writes its factor with "," and where a point was typed with ",".
TEST_F(SourceDialogPaths, AChartPageAndItsWindowShowOneDecimalSeparator)
{
    ASSERT_EQ(OwnDecimalSeparator, QLatin1Char('.'));
    TVstupStandardnejNeistoty rec = Source(11);
    rec.VM_7.Text = "10,1@10.3@9.9@10.0@10.2@";
    rec.PM_7 = 5;
    const int id = AddRecord({ rec });
    LanguageID = 1;
    StartAsAdministrator();
    ShowRecord(id);
    QStringList inDialog, inWindow;
    EditSource(0, [&](TfOrvek6& d) {
        d.Button_Recalculate->click();
        for (QWidget* sheet : { d.Page7.TabSheet_7_0, d.Page7.TabSheet_7_1, d.Page7.TabSheet_7_2 }) {
            d.Page7.PageControl_7->setCurrentWidget(sheet);
            inDialog << NumbersOfTheOtherSeparator(d);
        }
        WhenShown<TfRegulacnyDiagramDetail_7>([&](TfRegulacnyDiagramDetail_7& w) {
            inWindow = NumbersOfTheOtherSeparator(w);
            w.reject();
        });
        d.ChartShared.SpeedButton_DataToWindow->click();
        d.done(2);
    });
    EXPECT_TRUE(inDialog.isEmpty()) << inDialog.join(" | ").toStdString();
    EXPECT_TRUE(inWindow.isEmpty()) << inWindow.join(" | ").toStdString();
}

} // namespace
