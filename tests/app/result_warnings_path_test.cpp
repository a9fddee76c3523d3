// Results that say when they cannot be trusted as entered, in the program as it ships:
// a record whose sub-equation shares quantities with the root's other inputs (the
// perimeter of a right triangle with the hypotenuse as a sub-equation) and the GUM's H.3
// with its correlation entered. The root's tip, the result summary, the short report
// page and the copied full report tell it, in the language chosen.

#include "core/string_table.h"
#include "database/record_writes.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/model_file.h"
#include "engine/result_warnings.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/ui/summary_windows.h"
#include "platform/sql_database.h"
#include "platform/ui/rich_edit98.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>

using namespace orvek;
using orvek::test::ProgramTest;

namespace {

class ResultWarningsPath : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        triangle = AddRecord("Triangle", "triangle_perimeter.txt");
        thermometer = AddRecord("Thermometer H.3", "gum_h3_thermometer.txt");
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        CloseFolderDatabase("other");
    }

    // A record holding the model file Name with its results, as the program stores it,
    // written by another workstation before the log-in.
    static int AddRecord(const QString& recordName, const QString& name)
    {
        TCell model(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QString error;
        EXPECT_TRUE(LoadModelFile(model, QStringLiteral(ORVEK_TEST_DATA_DIR "/models/") + name, &error))
            << error.toStdString();
        CalculationAborted = 0;
        model.Calculate();
        QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = recordName;
        record.UserID = 1;
        StoreCellComments = true;
        record.Diagram = model.SaveToText() + "\r\n";
        return int(AppendRecord(db, record, &error));
    }

    TCell* Root() { return Main().FRootCell(); }
    void ShowRecord(int id)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        RecordViewPanel& panel = *Main().RecordPanel;
        for (int row = 0; row < panel.View().RowCount(); ++row)
            if (panel.View().RowID(row) == id)
                panel.DBGrid_Tree->setCurrentIndex(panel.DBGrid_Tree->model()->index(row, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == id && Root(); }, 5000)) << id;
    }
    // The tip the root's box shows when the mouse rests on it.
    QString RootTip()
    {
        TDiagramView& view = *Main().Pane->Diagram;
        QWidget* canvas = view.Canvas();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel"))
                widget->hide();
        const QPoint at = test::BoxMiddle(view, Root());
        QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
        QApplication::sendEvent(canvas, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    }
    QString ShortReport()
    {
        Main().Pane->PageControl1->setCurrentWidget(Main().Pane->TabSheet_Poznamky);
        return Main().Pane->ShortReport->toPlainText();
    }
    TfSummaryDesc* Summary() { return Main().findChild<TfSummaryDesc*>("fSummaryDesc"); }
    // What the reader sees of a text that wraps: its words.
    static QString Words(QString text) { return text.replace('\r', ' ').replace('\n', ' ').simplified(); }

    int triangle = 0, thermometer = 0;
};

TEST_F(ResultWarningsPath, TheTipTheSummaryAndTheReportsTellWhatTheResultDoesNot)
{
    StartAsAdministrator();
    ShowRecord(triangle);
    const QStringList english = ResultWarnings(*Root());
    ASSERT_EQ(english.size(), 1);
    EXPECT_TRUE(english[0].contains("u(P) = 0.62") && english[0].contains(" 0.87 ")) << english[0].toStdString();

    EXPECT_TRUE(Words(RootTip()).endsWith(english[0])) << RootTip().toStdString();
    Main().Pane->ActionShowHideSummaryWindow->trigger();
    TfSummaryDesc* summary = Summary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->isVisible(); }, 2000));
    EXPECT_EQ(summary->Edit_KombinovanaStdNeistota->text(), "0.62");
    EXPECT_TRUE(summary->Label_ResultWarnings->isVisible());
    EXPECT_EQ(summary->Label_ResultWarnings->text(), english[0]);
    EXPECT_TRUE(Words(ShortReport()).contains(english[0])) << ShortReport().toStdString();
    Action("ActionCopyFullReport")->trigger();
    EXPECT_TRUE(Words(QGuiApplication::clipboard()->mimeData()->text()).contains(english[0]));

    // In Slovak the summary, the tip and the report follow.
    Action("ActionLanguageSlovak")->trigger();
    const QStringList slovak = ResultWarnings(*Root());
    ASSERT_EQ(slovak.size(), 1);
    EXPECT_NE(slovak[0], english[0]);
    EXPECT_EQ(summary->Label_ResultWarnings->text(), slovak[0]);
    EXPECT_TRUE(Words(RootTip()).endsWith(slovak[0]));
    Action("ActionCopyFullReport")->trigger();
    EXPECT_TRUE(Words(QGuiApplication::clipboard()->mimeData()->text()).contains(slovak[0]));
    Action("ActionLanguageEnglish")->trigger();

    // GUM H.3: the degrees of freedom with a correlation entered.
    ShowRecord(thermometer);
    const QStringList dof = ResultWarnings(*Root());
    ASSERT_EQ(dof, QStringList(GetString(25802, { "1", "12.71", "b" })));
    EXPECT_EQ(summary->Edit_ExpanznyKoeficient->text(), "12.71");
    EXPECT_EQ(summary->Label_ResultWarnings->text(), dof[0]);
    EXPECT_TRUE(Words(RootTip()).endsWith(dof[0]));
    const QString report = Words(ShortReport());
    EXPECT_TRUE(report.contains(dof[0]));
    EXPECT_TRUE(report.contains(GetString(25804))) << "the correlation entered is listed";

    Main().Pane->ActionShowHideSummaryWindow->trigger();
    EXPECT_FALSE(summary->isVisible());
}

} // namespace
