// One edit of a source end to end through the real source dialog: the program's cell
// tool on a database made from the empty database, the dialog driven as a user drives
// it, the model recalculated, and the record's lock and history.

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/diagram_store.h"
#include "engine/cell.h"
#include "engine/source_uncertainty.h"
#include "mainwindow/cell_tool_rules.h"
#include "mainwindow/ui/cell_tool_provider.h"
#include "mainwindow/ui/source_dialog_adapter.h"
#include "platform/db_session.h"
#include "sources/ui/source_dialog.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/test_env.h"
#include "tests/support/user_database_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace orvek::test {
namespace {

// Runs Act on the source dialog as soon as it is shown modally.
void WhenSourceDialogShows(std::function<void(TfOrvek6&)> act)
{
    // ClickAction shows the dialog modally and blocks in its event loop. A parentless timer polls
    // the top-level widgets every 20 ms inside that loop. When it finds a visible source dialog,
    // it stops and schedules its own deletion before calling act, so act runs only once, even if
    // act clicks a button that ends the loop. If no dialog appears, the timer keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfOrvek6*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*d);
                return;
            }
    });
    timer->start();
}

// The fixture builds the model y = 3*a, where a = 2 has one rectangular source of half-width 0.3.
// It stores the model's text as a TreeDB record of group 1 and makes that record, user 1 and group
// 1 the current ones, so the cell tool edits a real database record.
class SourceDialogRound : public UserDatabase {
protected:
    void SetUp() override
    {
        UserDatabase::SetUp();
        LanguageID = 0;
        SignificantDigits = 2;
        // Global hooks point at this fixture's module and the real evaluation. Edit mode 1 lets
        // the tool edit. The dialog script is reset, so message boxes are answered from the
        // script. The provider opens the real source dialog through the adapter.
        DataModule1 = module.get();
        EvaluateTreeHook = &EvaluateTree;
        ClearCellCommands();
        CellTreeChanged = false;
        EditMode = 1;
        DialogScript::Instance().Reset();
        provider.Dialogs().MakeSourceDialog = MakeSourceDialogAdapter;

        // y = 3*a: a = 2 with a rectangular source of half-width 0.3.
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = "Result";
        info.Symbol = "y";
        info.Equation = "y = 3*a";
        info.NormalizedEquation = "y=3*a";
        root = std::make_unique<TCell>(nullptr, info, 20, 20, nullptr);
        // The record is cleared before the next cell, so the root's equation fields are not
        // carried into the quantity.
        info = {};
        info.CellType = kQuantityCell;
        info.CellName = "Length";
        info.Symbol = "a";
        info.Active = 1;
        a = root->AddChild(info);
        a->SetValue("2");
        info.CellType = kUncertaintyCell;
        info.CellName = "Scale";
        info.Symbol.clear();
        source = a->AddChild(info);
        // Sets the source type (1) and the half-width 0.3. Evaluating against a's value "2" fills
        // HSN: 0.3/sqrt(3) ≈ 0.1732, which becomes the source's combined uncertainty.
        source->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
        source->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_1.Text = "0.3"; });
        source->EditUncertaintyInput([](TVstupStandardnejNeistoty& u) { EvaluateSourceRecord(u, "2"); });
        source->SetCombinedUncertainty(source->FUncertaintyInput.HSN);
        // Evaluates the tree once so the root starts at 3 × 0.1732 ≈ 0.5196, the value the first
        // test checks.
        EvaluateTree(*root);

        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (GroupID, NazovMerania, Strom) VALUES (1, ?, ?)",
            { "Round", root->SaveToText() }));
        // The new row's ID becomes the current record, which the cell tool locks and stores.
        CurrentRecordID = query.lastInsertId().toInt();
        CurrentUserID = 1;
        CurrentGroupID = 1;
        CurrentUserName = "Administrator";
        // Records the record's change counter as loaded. The read-only test then changes the row
        // from another connection, so the counter no longer matches.
        module->RememberLoadedChangeCounter();
    }
    void TearDown() override
    {
        // Each answer the test scripted must have been used by a message box.
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        root.reset();
        DataModule1 = nullptr;
        ClearCellCommands();
        EditMode = 0;
        // Restores the language from EditionFlag rather than to 0, since SetUp set it to 0.
        LanguageID = EditionFlag;
        UserDatabase::TearDown();
    }
    // A double click with the edit tool on the source's box.
    void EditSource()
    {
        // Choosing the edit command makes the click on the source box open its dialog, as a double
        // click with the edit tool does.
        CmdEditCell = true;
        provider.ClickAction(source);
    }
    static void TypeHalfWidth(TfOrvek6& d, const QString& text)
    {
        // Selecting all and then typing replaces the old text through key events, so the dialog's
        // change handling runs as it would for a user.
        QLineEdit* edit = d.Page2.Edit_IntervalSpolahlivosti_2_1;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    CellToolProvider provider;
    std::unique_ptr<TCell> root;
    TCell* a = nullptr;
    TCell* source = nullptr;
};

TEST_F(SourceDialogRound, OkTakesTheEditedSourceRecalculatesTheModelAndWritesOneHistoryRow)
{
    // The starting value is 3 × 0.3 / sqrt(3) ≈ 0.5196.
    ASSERT_NEAR(root->FCombinedUncertainty.Text().toDouble(), 3 * 0.3 / std::sqrt(3.0), 1e-12);
    bool shown = false;
    WhenSourceDialogShows([&](TfOrvek6& d) {
        shown = true;
        EXPECT_EQ(d.Edit_NazovBunky->text(), "Scale");
        EXPECT_EQ(d.Page2.Edit_IntervalSpolahlivosti_2_1->text(), "0.3");
        EXPECT_FALSE(d.Page2.Edit_IntervalSpolahlivosti_2_1->isReadOnly());
        TypeHalfWidth(d, "0.6");
        // OK is enabled only after the dialog notices the change; the wait allows up to 3 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    });
    // Returns only after the dialog closes; shown proves the callback ran.
    EditSource();
    ASSERT_TRUE(shown);

    EXPECT_EQ(source->FUncertaintyInput.IS_2_1.Text, "0.6");
    // The source is recomputed at once: 0.6 / sqrt(3) ≈ 0.3464.
    EXPECT_NEAR(source->FCombinedUncertainty.Text().toDouble(), 0.6 / std::sqrt(3.0), 1e-12);
    // Editing locks the record for user 1.
    EXPECT_EQ(Row("TreeDB", CurrentRecordID)["OpenedByUserID"].toInt(), 1);
    // The request climbs one level a tick; the root evaluates the model.
    a->TimerTick();
    root->TimerTick();
    EXPECT_NEAR(root->FCombinedUncertainty.Text().toDouble(), 3 * 0.6 / std::sqrt(3.0), 1e-12);

    // The change's history row goes with the store of the record, as the main window's
    // tick stores it.
    EXPECT_EQ(Count("History"), 0);
    QSqlDatabase records = module->SessionOrvek().Database(AliasDB, false);
    // The store passes the change counter remembered at load and the kept history, which the store
    // turns into exactly one History row.
    ASSERT_EQ(StoreDiagramText(records, "TreeDB", CurrentRecordID, root->SaveToText(), CurrentUserID,
                  LoadedItemChangeCounter, module->TakeKeptHistory(false))
                  .Outcome,
        TStoreOutcome::Stored);
    ASSERT_EQ(Count("History"), 1);
    QSqlDatabase db = Other();
    QSqlQuery query(db);
    ASSERT_TRUE(ExecBound(query, "SELECT DiagramID, OriginalValues, NewValues FROM History"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), CurrentRecordID);
    // The old values start with the bold label from string 83 followed by the old name "Scale";
    // the new values are the edited cell's description.
    EXPECT_TRUE(query.value(1).toString().startsWith("[cf3]" + GetString(83) + ":[cf1] Scale\r"));
    EXPECT_EQ(query.value(2).toString(), DescribeOneCell(*source));
}

TEST_F(SourceDialogRound, CancelAfterTypingChangesNothing)
{
    // A snapshot of the model and the root's uncertainty, to compare after Cancel.
    const QString model = root->SaveToText();
    const QString u = root->FCombinedUncertainty;
    WhenSourceDialogShows([&](TfOrvek6& d) {
        TypeHalfWidth(d, "0.9");
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        // Typing made the dialog dirty, so Cancel asks whether to discard (string 773). The
        // scripted Yes discards the changes.
        DialogScript::Instance().AnswerMessage(mrYes); // discard the changes
        d.Button_Cancel->click();
    });
    EditSource();

    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(773) });
    // The source keeps 0.3, and after the ticks the root's value and the saved model are
    // unchanged.
    EXPECT_EQ(source->FUncertaintyInput.IS_2_1.Text, "0.3");
    a->TimerTick();
    root->TimerTick();
    EXPECT_EQ(root->FCombinedUncertainty, u);
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_EQ(Count("History"), 0);
}

TEST_F(SourceDialogRound, RecordChangedOnAnotherWorkstationOpensTheDialogReadOnly)
{
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        // Changing the stored text from another connection makes the record differ from the one
        // loaded.
        ASSERT_TRUE(ExecBound(query, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { "changed", CurrentRecordID }));
    }
    const QString model = root->SaveToText();
    // The answer is scripted before EditSource because message 22250 comes before the dialog
    // opens. Answering Cancel still opens the dialog, but read-only.
    DialogScript::Instance().AnswerMessage(mrCancel);
    bool shown = false;
    WhenSourceDialogShows([&](TfOrvek6& d) {
        shown = true;
        EXPECT_FALSE(d.FEditable);
        EXPECT_TRUE(d.Page2.Edit_IntervalSpolahlivosti_2_1->isReadOnly());
        EXPECT_FALSE(d.CheckBox_Aktivita->isEnabled());
        // Waits 250 ms so that any delayed enabling of OK would have happened before the check.
        QTest::qWait(250);
        EXPECT_FALSE(d.Button_OK->isEnabled());
        d.Button_Cancel->click();
    });
    EditSource();

    ASSERT_TRUE(shown);
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(22250) });
    // No lock is taken on a record opened read-only.
    EXPECT_EQ(Row("TreeDB", CurrentRecordID)["OpenedByUserID"].toInt(), 0);
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_EQ(Count("History"), 0);
}

} // namespace
} // namespace orvek::test
