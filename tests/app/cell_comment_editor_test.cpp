// The full editor of a cell's comment, opened from the cell's dialog as the user opens
// it: its title names the comment, the kind of cell and the cell.

#include "core/common_vars.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/uncertainty_cell_dialog.h"
#include "platform/sql_database.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/source_dialog.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

// The diagram text of y = a + b: a takes its uncertainty from source u1 and from uc,
// which combines source u2; b is a value.
QString CommentsModelText()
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
    q.Value = "1";
    TCell* a = root.AddChild(q);
    TVstupStandardnejNeistoty source;
    ClearUncertaintyInput(source);
    source.TSN = 0;
    source.KO.Text = QStringLiteral("0.1");
    TPrenosInfoDoNovejBunky u;
    u.CellType = kUncertaintyCell;
    u.Active = 1;
    u.CellName = QStringLiteral("u1");
    a->AddChild(u)->SetUncertaintyInput(source);
    u.CellName = QStringLiteral("uc");
    TCell* combined = a->AddChild(u);
    u.CellName = QStringLiteral("u2");
    combined->AddChild(u)->SetUncertaintyInput(source);
    q.CellName = q.Symbol = q.QuantityName = "b";
    q.ValueType = 1;
    q.Value = "2";
    root.AddChild(q);
    return root.SaveToText() + "\r\n";
}

class CellCommentEditor : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QString error;
        {
            QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
            ASSERT_TRUE(db.isOpen()) << error.toStdString();
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = "Comments";
            record.UserID = 1;
            record.Diagram = CommentsModelText();
            recordId = int(AppendRecord(db, record, &error));
        }
        CloseFolderDatabase("other");
    }

    // The record shown, as a click on its row shows it.
    void ShowRecord()
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        Main().RecordPanel->DBGrid_Tree->setCurrentIndex(Main().RecordPanel->DBGrid_Tree->model()->index(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == recordId && Main().FRootCell(); }, 5000));
    }

    // The title of the comment editor that the editor button of Cell's dialog (of type
    // T) opens; the editor and the dialog are left with Cancel.
    template <typename T> QString EditorTitleOf(TCell* cell, std::function<QToolButton*(T&)> editorButton)
    {
        TDiagramView& view = *Main().Pane->Diagram;
        EXPECT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, cell); }, 5000));
        QString title = QStringLiteral("(no editor)");
        WhenShown<T>([&](T& dialog) {
            WhenShown<TfRichEdit98Editor>([&](TfRichEdit98Editor& editor) {
                title = editor.windowTitle();
                editor.reject();
            });
            editorButton(dialog)->click();
            dialog.reject();
        });
        test::DoubleClickBox(view, cell);
        Main().activateWindow();
        return title;
    }

    int recordId = 0;
};

TEST_F(CellCommentEditor, TheTitleNamesTheKindOfCellTheCommentBelongsTo)
{
    StartAsAdministrator();
    ShowRecord();
    TCell* y = Main().FRootCell();
    TCell* a = y->Child(0);
    const struct {
        std::function<QString()> title;
        const char* expected;
    } cases[] = {
        { [&] { return EditorTitleOf<TfOrvek5>(y, [](TfOrvek5& d) { return d.Comment->SpeedButton_Editor; }); },
            "Comment of the equation y" },
        { [&] { return EditorTitleOf<TfOrvek9>(a, [](TfOrvek9& d) { return d.Comment->SpeedButton_Editor; }); },
            "Comment of the quantity a" },
        { [&] {
             return EditorTitleOf<TfOrvek11>(a->Child(1), [](TfOrvek11& d) { return d.Comment->SpeedButton_Editor; });
         },
            "Note of the combined uncertainty uc" },
        { [&] { return EditorTitleOf<TfOrvek6>(a->Child(0), [](TfOrvek6& d) { return d.SpeedButton_Editor; }); },
            "Note of the source u1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.title(), QString::fromUtf8(c.expected));
}

// Printed into a file, the comment is proposed under its own name, not under the name
// of the report printed last, and is written there.
TEST_F(CellCommentEditor, PrintingACommentProposesAFileNamedAfterTheComment)
{
    StartAsAdministrator();
    ShowRecord();
    TCell* a = Main().FRootCell()->Child(0);
    TDiagramView& view = *Main().Pane->Diagram;
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, a); }, 5000));
    QTemporaryDir folder;
    const QString file = folder.filePath("comment.pdf");
    DialogScript& script = DialogScript::Instance();
    script.PrintDocumentNames.clear();
    WhenShown<TfOrvek9>([&](TfOrvek9& dialog) {
        WhenShown<TfRichEdit98Editor>([&](TfRichEdit98Editor& editor) {
            script.AnswerPrint(0, 0, 1, file);
            editor.ActionPrint->trigger();
            editor.reject();
        });
        dialog.Comment->SpeedButton_Editor->click();
        dialog.reject();
    });
    test::DoubleClickBox(view, a);
    EXPECT_EQ(script.PrintDocumentNames, QStringList { "Comment of the quantity a" });
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// The editor's save and open dialogs name their file types in the program's language.
TEST_F(CellCommentEditor, SavingAndOpeningOfferTheFileTypesInTheProgramsLanguage)
{
    StartAsAdministrator();
    ShowRecord();
    TCell* a = Main().FRootCell()->Child(0);
    TDiagramView& view = *Main().Pane->Diagram;
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, a); }, 5000));
    DialogScript& script = DialogScript::Instance();
    script.FileFilters.clear();
    WhenShown<TfOrvek9>([&](TfOrvek9& dialog) {
        WhenShown<TfRichEdit98Editor>([&](TfRichEdit98Editor& editor) {
            script.AnswerSaveFile(QString());
            editor.ActionSaveToFile->trigger();
            script.AnswerOpenFile(QString());
            editor.ActionLoadFromFile->trigger();
            editor.reject();
        });
        dialog.Comment->SpeedButton_Editor->click();
        dialog.reject();
    });
    test::DoubleClickBox(view, a);
    EXPECT_EQ(script.FileFilters,
        (QStringList { "Rich text (*.rtf)|*.rtf", "Rich text (*.rtf)|*.rtf|Plain text (*.txt)|*.txt" }));
}

} // namespace
