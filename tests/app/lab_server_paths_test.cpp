// What a lab meets on its shared database, on both engines: under the label
// "postgresql" the program runs on a database of the test cluster, in the normal run on
// a folder. A change's history row is written only with the store that stores the
// change; the template window works on a server as on a folder.

#include "core/services.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/ui/input_search_string.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/table_quantities.h"
#include "platform/sql_engine.h"
#include "tests/app/first_hour_steps.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"
#include "tests/support/server_database.h"

#include <QBuffer>
#include <QLineEdit>
#include <QRadioButton>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

class LabServerPaths : public ProgramTest {
protected:
    void SetUp() override
    {
        test::ClearSettingsStore();
        CommonInit();
        LanguageID = 0;
        if (test::OnPostgres()) {
            QString error;
            server = test::CreateServerDatabase(&error);
            ASSERT_FALSE(server.isEmpty()) << error.toStdString();
            DatabaseDir = server;
        } else {
            QDir(DatabaseDir).removeRecursively();
        }
        Start();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        CloseFolderDatabase("other");
        if (!server.isEmpty())
            test::DropServerDatabase(server);
    }

    static QSqlDatabase Other()
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        return db;
    }
    static QStringList Column(const QString& sql, const QVariantList& values = {})
    {
        QSqlDatabase db = Other();
        return test::QueryColumn(db, sql, values);
    }
    static void Exec(const QString& script)
    {
        QSqlDatabase db = Other();
        QString error;
        ASSERT_TRUE(ExecScript(db, script, &error)) << error.toStdString();
    }
    // A record of y = a + b with a = A, written by another workstation.
    static int AddRecord(const QString& name, const QString& a)
    {
        QSqlDatabase db = Other();
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = name;
        record.UserID = 1;
        record.Diagram = test::ModelText("y = a + b", a);
        QString error;
        const int id = int(AppendRecord(db, record, &error));
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }

    TCell* Root() { return Main().Document().RootCell; }
    // The record grid moved to record ID as a click on its row moves it; the timer loads
    // it.
    void ShowRecord(int id)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        TRecordView& view = Main().RecordPanel->View();
        int row = -1;
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.RowID(r) == id)
                row = r;
        ASSERT_GE(row, 0) << id;
        Main().RecordPanel->DBGrid_Tree->setCurrentIndex(Main().RecordPanel->DBGrid_Tree->model()->index(row, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == id && Root(); }, 5000)) << id;
    }
    // Input a of the shown record typed anew in its cell dialog, OK; Meanwhile runs while
    // the dialog is open.
    void EditA(const QString& value, const std::function<void()>& meanwhile = {})
    {
        bool shown = false;
        WhenShown<TfOrvek9>([&](TfOrvek9& dialog) {
            shown = true;
            if (meanwhile)
                meanwhile();
            dialog.Edit_HodnotaVeliciny->setFocus();
            dialog.Edit_HodnotaVeliciny->selectAll();
            QTest::keyClicks(dialog.Edit_HodnotaVeliciny, value);
            // The dialog's timer enables OK once it has looked at the fields.
            if (!QTest::qWaitFor([&] { return dialog.Button_OK->isEnabled(); }, 3000))
                dialog.Button_Cancel->click();
            dialog.Button_OK->click();
        });
        CellTools()->EditProperties(Root()->Child(0));
        ASSERT_TRUE(shown);
        // The timer stores the change while the window is in front.
        Main().activateWindow();
    }
    // Input a of record ID as stored; "?" when the text does not read.
    static QString StoredA(int id)
    {
        QByteArray text = Column("SELECT Strom FROM TreeDB WHERE ID = ?", { id }).value(0).toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        return root.LoadFromDevice(buffer) && root.ChildCount() > 0 ? root.Child(0)->FValue.Text : QString("?");
    }
    static QStringList HistoryOf(int id)
    {
        return Column("SELECT NewValues FROM History WHERE DiagramID = ? ORDER BY ID", { id });
    }

    QString server;
};

TEST_F(LabServerPaths, ACellChangeWhoseStoreFailsLeavesNoHistoryRow)
{
    const int first = AddRecord("Meranie", "11");
    const int second = AddRecord("Meranie druhe", "11");
    StartAsAdministrator();

    // A change stored by the timer comes with its history row.
    ShowRecord(first);
    EditA("12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredA(first) == "12"; }, 5000));
    ASSERT_EQ(HistoryOf(first).size(), 1);
    EXPECT_TRUE(HistoryOf(first).first().contains("12")) << HistoryOf(first).first().toStdString();

    const QString refuseStores = test::OnPostgres()
        ? "CREATE FUNCTION refuse_store() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
          "'stores refused'; END $$;\n"
          "CREATE TRIGGER refuse_store BEFORE UPDATE OF Strom ON TreeDB FOR EACH ROW EXECUTE FUNCTION "
          "refuse_store();"
        : "CREATE TRIGGER refuse_store BEFORE UPDATE OF Strom ON TreeDB BEGIN SELECT RAISE(ABORT, "
          "'stores refused'); END;";
    const QString allowStores
        = test::OnPostgres() ? "DROP TRIGGER refuse_store ON TreeDB" : "DROP TRIGGER refuse_store";
    const struct {
        const char* fault;
        int id;
        std::function<void()> start, end;
        QString reason; // in the message of the failed store
        QString storedA; // what the record holds afterwards
    } cases[] = {
        { "the database refuses the store", first, [&] { Exec(refuseStores); }, [&] { Exec(allowStores); },
            "stores refused", "12" },
        { "another workstation stored the record meanwhile", second,
            [&] {
                QSqlDatabase db = Other();
                ASSERT_TRUE(PostStatement(
                    db, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { test::ModelText("y = a + b", "20"), second }));
            },
            {}, GetString(22100), "20" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Leaving the record of the case before, whose change was not stored: not saved.
        if (CurrentRecordID != c.id && Main().Document().FModified)
            DialogScript::Instance().AnswerMessage(mrNo);
        ShowRecord(c.id);
        const qsizetype shownBefore = Shown().size();
        const qsizetype rowsBefore = HistoryOf(c.id).size();
        DialogScript::Instance().AnswerMessage(mrCancel);
        EditA("13", c.start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() > shownBefore; }, 5000));
        EXPECT_TRUE(Shown().last().startsWith(GetString(648))) << Shown().last().toStdString();
        EXPECT_TRUE(Shown().last().contains(c.reason)) << Shown().last().toStdString();
        // The change stays on screen; neither it nor a row of it reached the database.
        EXPECT_EQ(Root()->Child(0)->FValue.Text, "13");
        EXPECT_EQ(StoredA(c.id), c.storedA);
        EXPECT_EQ(HistoryOf(c.id).size(), rowsBefore) << HistoryOf(c.id).join(" | ").toStdString();
        if (c.end)
            c.end();
    }

    // The first record shown again: its next change is stored with its own row only.
    DialogScript::Instance().AnswerMessage(mrNo);
    ShowRecord(first);
    EditA("14");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredA(first) == "14"; }, 5000));
    const QStringList rows = HistoryOf(first);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows.last().contains("13")) << rows.last().toStdString();
}

TEST_F(LabServerPaths, ARecordMadeFromATemplateCarriesItsNameAndTheTemplatesCanBeSearched)
{
    StartAsAdministrator();
    QStringList names;
    int found = 0;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        test::NewTemplateFromEquation(window, "y", "a + b");
        test::NewTemplateFromEquation(window, "z", "c * d");
        names = Column("SELECT TemplateName FROM TemplateDB ORDER BY ID");
        ASSERT_EQ(names.size(), 2);
        ASSERT_NE(names[0], names[1]);
        window.UpdateActions();
        EXPECT_TRUE(window.ActionShowAllTemplates->isEnabled());
        ASSERT_TRUE(window.ActionSearchTemplates->isEnabled());

        // The search for the first template's whole name finds it alone.
        WhenShown<TfInputSearchString1>([&](TfInputSearchString1& search) {
            search.Edit_SearchString->setText(names[0]);
            search.RadioButton_ExactString->setChecked(true);
            search.Button_Search->click();
        });
        window.ActionSearchTemplates->trigger();
        EXPECT_TRUE(window.ActionSearchTemplates->isChecked());
        EXPECT_EQ(window.ListRowCount(), 1);
        found = window.CurrentRowID();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentTemplateID == found; }, 5000))
            << found << " " << CurrentTemplateID << " " << names.join(" | ").toStdString();
        test::HandOverAsRecord(window, "z merania");
    });
    WhenShown<TfTableQuantites>([](TfTableQuantites& summary) { summary.CancelButton->click(); });
    Action("ActionNewRecFromTemplateTree")->trigger();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(Column("SELECT ID FROM TemplateDB WHERE TemplateName = ?", { names[0] }),
        QStringList { QString::number(found) });

    // The record names the template it was made from.
    const QStringList record
        = Column("SELECT NazovVzoru FROM TreeDB WHERE NazovMerania = ? AND FromTemplateID = ?", { "z merania", found });
    EXPECT_EQ(record, QStringList { names[0] });
}

} // namespace
