// What a lab meets on its shared database, on both engines: under the label
// "postgresql" the program runs on a database of the test cluster, in the normal run on
// a folder. A change's history row is written only with the store that stores the
// change; the template window works on a server as on a folder.

#include "core/services.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/record_writes.h"
#include "database/ui/administrator_window.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/input_search_string.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/list_of_variables_units.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/table_quantities.h"
#include "platform/sql_engine.h"
#include "richtext/ui/edit_text98.h"
#include "tests/app/first_hour_steps.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"
#include "tests/support/server_database.h"

#include <QBuffer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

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
        EditQuantity(Root()->Child(0), value, meanwhile);
        // The timer stores the change while the window is in front.
        Main().activateWindow();
    }
    // The value of quantity Cell typed anew in its cell dialog, OK.
    static void EditQuantity(TCell* cell, const QString& value, const std::function<void()>& meanwhile = {})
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
        CellTools()->EditProperties(cell);
        ASSERT_TRUE(shown);
    }
    // Stores refused by the database, and allowed again.
    static void RefuseStores(const QString& table = "TreeDB")
    {
        Exec(test::OnPostgres() ? "CREATE FUNCTION refuse_store() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                                  "EXCEPTION 'stores refused'; END $$;\n"
                                  "CREATE TRIGGER refuse_store BEFORE UPDATE OF Strom ON "
                    + table + " FOR EACH ROW EXECUTE FUNCTION refuse_store();"
                                : "CREATE TRIGGER refuse_store BEFORE UPDATE OF Strom ON " + table
                    + " BEGIN SELECT RAISE(ABORT, 'stores refused'); END;");
    }
    static void AllowStores(const QString& table = "TreeDB")
    {
        Exec(test::OnPostgres() ? "DROP TRIGGER refuse_store ON " + table + ";\nDROP FUNCTION refuse_store();"
                                : QString("DROP TRIGGER refuse_store"));
    }
    // Input a of record ID as stored; "?" when the text does not read.
    static QString StoredA(int id)
    {
        QByteArray text = Column("SELECT Strom FROM TreeDB WHERE ID = ?", { id }).value(0).toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        return root.LoadFromDevice(buffer) && root.ChildCount() > 0 ? root.Child(0)->FValue.Text.Text() : QString("?");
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

    const struct {
        const char* fault;
        int id;
        std::function<void()> start, end;
        QString reason; // in the message of the failed store
        QString storedA; // what the record holds afterwards
    } cases[] = {
        { "the database refuses the store", first, [] { RefuseStores(); }, [] { AllowStores(); }, "stores refused",
            "12" },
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

// Every store of a changed record writes the rows of its changes in its own transaction,
// whichever way the store comes: a state reached by undo is stored when the user
// switches folders, leaves the record (Yes to text 115) or closes the program, and a
// change whose store failed is stored, with its row, by the store that succeeds. After
// each store the last row tells the value the record holds.
TEST_F(LabServerPaths, EveryStoreOfAChangedRecordWritesTheRowsOfItsChanges)
{
    const int first = AddRecord("Meranie", "11");
    const int second = AddRecord("Meranie druhe", "11");
    StartAsAdministrator();
    const auto expectStored = [&](const QString& a, int rows, bool undone) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return StoredA(first) == a; }, 5000)) << StoredA(first).toStdString();
        const QStringList history = HistoryOf(first);
        ASSERT_EQ(history.size(), rows) << history.join(" | ").toStdString();
        EXPECT_TRUE(history.last().contains(a)) << history.last().toStdString();
        EXPECT_EQ(history.last().startsWith(GetString(25601) + "\r\r"), undone) << history.last().toStdString();
    };
    const auto undo = [&](const QString& shown) {
        Main().activateWindow();
        Action("ActionUndo")->trigger();
        ASSERT_EQ(Root()->Child(0)->FValue.Text, shown);
    };

    ShowRecord(first);
    EditA("12");
    expectStored("12", 1, false);
    {
        SCOPED_TRACE("undo, then another folder");
        undo("11");
        Action("ActionShowDeleted")->trigger();
        expectStored("11", 2, true);
        Action("ActionShowUnassigned")->trigger();
    }
    {
        SCOPED_TRACE("undo, then another record and Yes to text 115");
        ShowRecord(first);
        EditA("13");
        expectStored("13", 3, false);
        undo("11");
        DialogScript::Instance().AnswerMessage(mrYes);
        ShowRecord(second);
        EXPECT_EQ(Shown().last(), GetString(115));
        expectStored("11", 4, true);
    }
    {
        SCOPED_TRACE("a store that failed, stored by the next one");
        ShowRecord(first);
        const qsizetype shownBefore = Shown().size();
        DialogScript::Instance().AnswerMessage(mrCancel);
        EditA("15", [] { RefuseStores(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() > shownBefore; }, 5000));
        EXPECT_TRUE(Shown().last().startsWith(GetString(648))) << Shown().last().toStdString();
        AllowStores();
        DialogScript::Instance().AnswerMessage(mrYes);
        ShowRecord(second);
        expectStored("15", 5, false);
    }
    {
        SCOPED_TRACE("undo, then closing the program");
        ShowRecord(first);
        EditA("16");
        expectStored("16", 6, false);
        undo("15");
        DialogScript::Instance().AnswerMessage(mrYes); // end the program?
        DialogScript::Instance().AnswerMessage(mrYes); // save the changed diagram?
        ASSERT_TRUE(Main().close());
        Stop();
        expectStored("15", 7, true);
    }
}

// The template window's undone state is stored, when the window closes, with a row that
// tells how it differs from the state the template held.
TEST_F(LabServerPaths, AnUndoneTemplateChangeIsStoredWithItsRow)
{
    StartAsAdministrator();
    int id = 0;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        test::NewTemplateFromEquation(window, "y", "a + b");
        id = CurrentTemplateID;
        EditQuantity(window.Document().RootCell->Child(0), "12");
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Column("SELECT count(*) FROM HistoryTemplate WHERE DiagramID = ?", { id })
                    == QStringList { "1" };
            },
            5000));
        window.ActionUndo->trigger();
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    const QStringList rows = Column("SELECT NewValues FROM HistoryTemplate WHERE DiagramID = ? ORDER BY ID", { id });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.last().startsWith(GetString(25601) + "\r\r")) << rows.last().toStdString();
    const QString before
        = Column("SELECT OriginalValues FROM HistoryTemplate WHERE DiagramID = ? ORDER BY ID DESC", { id }).value(0);
    EXPECT_TRUE(before.contains("12")) << before.toStdString();
}

// Another workstation's restore leaves a new restore mark in the database: a running
// program says so once and reads the records again.
TEST_F(LabServerPaths, AProgramSaysOnceThatAnotherWorkstationRestoredTheDatabase)
{
    const int first = AddRecord("Meranie", "11");
    StartAsAdministrator();
    ShowRecord(first);
    const int loginBefore = DataModule1->LoginID;
    // What a restore leaves behind: the backup's records and a mark of its own.
    {
        QSqlDatabase db = Other();
        qint64 mark = 0;
        ASSERT_TRUE(ReadUserVersion(db, mark));
        ASSERT_TRUE(PostStatement(db, "DELETE FROM TreeDB WHERE ID = ?", { first }));
        ASSERT_TRUE(WriteUserVersion(db, mark + 7));
    }
    DialogScript::Instance().AnswerMessage(mrOk);
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().contains(GetString(25617)); }, 10000))
        << Shown().join(" | ").toStdString();
    EXPECT_EQ(Shown().count(GetString(25617)), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID != first; }, 5000));
    // The logout lands in a login row of the restored database.
    EXPECT_NE(DataModule1->LoginID, loginBefore);
    // Said once: the next looks find nothing new.
    Main().RecordPanel->WatchDatabase();
    Main().RecordPanel->WatchDatabase();
    EXPECT_EQ(Shown().count(GetString(25617)), 1);
}

// A user deleted or deactivated by an administrator while she works is told and logged
// out at the next look; the rows she wrote keep her name.
TEST_F(LabServerPaths, ADeletedUsersSessionEndsWithAMessageAndHerRowsKeepHerName)
{
    const int first = AddRecord("Meranie", "11");
    const struct {
        const char* how;
        const char* sql;
        const char* a; // the value she types
    } ways[] = {
        { "deactivated", "UPDATE Administration SET Aktivny = 0 WHERE ID = ?", "21" },
        { "deleted", "DELETE FROM Administration WHERE ID = ?", "22" },
    };
    StartAsAdministrator();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const int eva = AddUser(QString("eva") + way.how, "heslo2");
        DialogScript::Instance().AnswerMessage(mrYes); // log the current user out?
        AnswerLogin(QString("eva") + way.how, "heslo2");
        Action("aLogInNewUser")->trigger();
        ASSERT_EQ(CurrentUserID, eva);
        ShowRecord(first);
        EditA(way.a);
        ASSERT_TRUE(QTest::qWaitFor([&] { return HistoryOf(first).size() > 0 && !Main().Document().FModified; }, 5000));
        Exec(QString(way.sql).replace("?", QString::number(eva)));
        DialogScript::Instance().AnswerMessage(mrOk);
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentUserID == 0; }, 10000));
        EXPECT_TRUE(Shown().contains(GetString(25618)));
        EXPECT_FALSE(Main().RecordPanel->View().RecordViewOpen);
        EXPECT_FALSE(Action("aOdhlasenieUzivatela")->isEnabled());
        EXPECT_EQ(Column("SELECT PracovnikMeno FROM History WHERE PracovnikID = ? ORDER BY ID", { eva }).value(0),
            QString::fromUtf8("Eva Nová"));
        // The administrator logs in again for the next way.
        AnswerLogin("admin", "heslo1");
        Action("aLogInNewUser")->trigger();
        ASSERT_EQ(CurrentUserID, 1);
    }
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

// A text longer than its column, or holding NUL, is said in the program's language
// while the window still holds it; a server would refuse the row, SQLite would keep it.
TEST_F(LabServerPaths, TheUsersWindowSaysWhatTheUsersTableCannotKeep)
{
    StartAsAdministrator();
    const QString withNul = QString("Ev") + QChar(0) + "a";
    const struct {
        const char* field;
        QString first, last, number, login, password;
        QString message;
        QLineEdit* TfInfoUser::*edit; // the field whose text is refused
    } cases[] = {
        { "first name", QString(31, 'E'), "Nova", "", "evanova", "heslo1", GetString(623, { 30 }),
            &TfInfoUser::Edit_FirstName },
        { "last name", "Eva", QString(51, 'N'), "", "evanova", "heslo1", GetString(624, { 50 }),
            &TfInfoUser::Edit_LastName },
        { "the whole name, kept as the author of records", QString(25, 'E'), QString(30, 'N'), "", "evanova", "heslo1",
            GetString(24702, { 50 }), &TfInfoUser::Edit_LastName },
        { "personal number", "Eva", "Nova", QString(21, '7'), "evanova", "heslo1",
            GetString(24700, { FieldLabelName(GetString(562)), 20, 21 }), &TfInfoUser::Edit_UserID },
        { "login name", "Eva", "Nova", "", QString(51, 'e'), "heslo1", GetString(626, { 50 }),
            &TfInfoUser::Edit_UserName },
        { "password", "Eva", "Nova", "", "evanova", QString(51, 'h'), GetString(629, { 50 }),
            &TfInfoUser::Edit_Password },
        { "NUL", withNul, "Nova", "", "evanova", "heslo1", GetString(24701, { FieldLabelName(GetString(427)) }),
            &TfInfoUser::Edit_FirstName },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        bool stayed = false;
        QString kept;
        WhenShown<TfAdministrator>([&](TfAdministrator& users) {
            WhenShown<TfInfoUser>([&](TfInfoUser& card) {
                card.Edit_FirstName->setText(c.first);
                card.Edit_LastName->setText(c.last);
                card.Edit_UserID->setText(c.number);
                card.Edit_UserName->setText(c.login);
                card.Edit_Password->setText(c.password);
                ASSERT_TRUE(QTest::qWaitFor([&] { return card.Button_OK->isEnabled(); }, 3000));
                DialogScript::Instance().AnswerMessage(mrRetry);
                card.Button_OK->click();
                stayed = card.isVisible();
                kept = (card.*c.edit)->text();
                card.Button_Cancel->click();
            });
            users.Button_Novy->click();
            users.reject();
        });
        Action("aZoznamUzivatelov")->trigger();
        EXPECT_EQ(Shown().last(), c.message);
        EXPECT_TRUE(stayed);
        const std::pair<QLineEdit * TfInfoUser::*, QString> typed[] = { { &TfInfoUser::Edit_FirstName, c.first },
            { &TfInfoUser::Edit_LastName, c.last }, { &TfInfoUser::Edit_UserID, c.number },
            { &TfInfoUser::Edit_UserName, c.login }, { &TfInfoUser::Edit_Password, c.password } };
        for (const auto& [edit, text] : typed) {
            if (edit == c.edit) {
                EXPECT_EQ(kept, text);
            }
        }
        EXPECT_TRUE(Column("SELECT ID FROM Administration WHERE UserName = ?", { c.login }).isEmpty());
    }
}

TEST_F(LabServerPaths, TheTextsOfTemplatesAndRecordsAreLimitedWhereTheyAreTyped)
{
    StartAsAdministrator();
    const QString longEquation = QString("a*11+").repeated(50) + "b"; // "y = " and it: 255 characters
    QStringList refused; // the messages and whether the dialog stayed open with the text
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        // A new template: a cell name typed longer than a template's name, which the
        // field does not take, then an equation longer than the main equation the list
        // keeps.
        WhenShown<TfOrvek5>([&](TfOrvek5& d) {
            d.Edit_SymbolVeliciny->setText("y");
            d.RichEdit_PravaStranaRovnice->setFocus();
            QTest::keyClicks(d.RichEdit_PravaStranaRovnice, "a + b");
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 5000));
            const auto tryOk = [&](const QString& kept) {
                DialogScript::Instance().AnswerMessage(mrRetry);
                d.Button_OK->click();
                refused << Shown().last()
                        << QString::number(
                               d.isVisible() && (d.Edit_NazovBunky->text() == kept || d.ReadEquationText() == kept));
            };
            d.Edit_NazovBunky->selectAll();
            QTest::keyClicks(d.Edit_NazovBunky, QString(101, 't'));
            refused << QString::number(d.Edit_NazovBunky->text() == QString(100, 't'));
            d.Edit_NazovBunky->setText("Dlzka");
            d.RichEdit_PravaStranaRovnice->clear();
            QTest::keyClicks(d.RichEdit_PravaStranaRovnice, longEquation);
            tryOk(longEquation);
            d.RichEdit_PravaStranaRovnice->clear();
            QTest::keyClicks(d.RichEdit_PravaStranaRovnice, "a + b");
            d.Button_OK->click();
        });
        window.ActionNewRecFromNewTree->trigger();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Document().RootCell && CurrentTemplateID > 0; }, 5000));

        // Its copy: the creator and the name typed longer than their columns.
        WhenShown<TfEditRecordHead>([](TfEditRecordHead& head) {
            head.Edit_Vytvoril->selectAll();
            QTest::keyClicks(head.Edit_Vytvoril, QString(101, 'c'));
            head.Edit_NazovMerania->selectAll();
            QTest::keyClicks(head.Edit_NazovMerania, QString(101, 'k'));
            head.Button2->click();
        });
        window.ActionUrobitKopiuZaznamu->trigger();
        window.activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return CurrentTemplateID > 0 && CurrentTemplateID == window.CurrentRowID(); }, 5000));

        // The record made from the copy: a name holding NUL is said first; then the name
        // and the sample ID typed longer than their columns.
        WhenShown<TfEditRecordHead>([&](TfEditRecordHead& head) {
            const QString withNul = QString("Me") + QChar(0) + "ranie";
            head.Edit_NazovMerania->setText(withNul);
            DialogScript::Instance().AnswerMessage(mrRetry);
            head.Button2->click();
            refused << Shown().last() << QString::number(head.isVisible() && head.Edit_NazovMerania->text() == withNul);
            head.Edit_NazovMerania->clear();
            QTest::keyClicks(head.Edit_NazovMerania, QString(101, 'r'));
            QTest::keyClicks(head.Edit_SampleID, QString(31, 's'));
            head.Button2->click();
        });
        window.ActionCloseWindowandAddTemplateToDB->trigger();
    });
    WhenShown<TfTableQuantites>([](TfTableQuantites& summary) { summary.CancelButton->click(); });
    Action("ActionNewRecFromTemplateTree")->trigger();

    EXPECT_EQ(refused,
        QStringList({ "1", GetString(24700, { GetString(382), 250, 255 }), "1",
            GetString(24701, { FieldLabelName(GetString(359)) }), "1" }))
        << refused.join(" | ").toStdString();
    EXPECT_EQ(Column("SELECT TemplateName FROM TemplateDB ORDER BY ID"), QStringList({ "Dlzka", QString(100, 'k') }));
    EXPECT_EQ(Column("SELECT CreatedBy FROM TemplateDB ORDER BY ID").value(1), QString(100, 'c'));
    EXPECT_EQ(Column("SELECT NazovMerania FROM TreeDB"), QStringList { QString(100, 'r') });
    EXPECT_EQ(Column("SELECT SampleID FROM TreeDB"), QStringList { QString(30, 's') });
}

// A search text holding NUL, in the record list's search and in the template window's,
// is refused in the program's language naming the searched column, the dialog (in front
// of the window it was asked for from) left open with the text in it; Cancel then leaves
// each list as it was.
TEST_F(LabServerPaths, ASearchTextHoldingNulIsRefusedInEitherWindowAndTheDialogKeepsIt)
{
    Stop();
    LanguageID = 1;
    Start();
    AddRecord("Meranie", "1");
    StartAsAdministrator();
    const QString typed = QString("Mer") + QChar(0) + "anie";
    struct Seen {
        QStringList messages;
        QString column;
        bool openWithText = false;
        int rowsBefore = -1, rowsAfter = -1;
        // The window the search was asked for from, and the one the dialog stands in
        // front of.
        QWidget* opener = nullptr;
        QWidget* inFrontOf = nullptr;
    };
    // The search dialog, when it shows, is given Typed and Search, then Cancel.
    const auto searchWithNul = [&](Seen& seen) {
        WhenShown<TfInputSearchString1>([&](TfInputSearchString1& search) {
            const qsizetype before = Shown().size();
            search.Edit_SearchString->setText(typed);
            DialogScript::Instance().AnswerMessage(mrOk);
            search.Button_Search->click();
            seen.messages = Shown().mid(before);
            seen.openWithText = search.isVisible() && search.Edit_SearchString->text() == typed;
            seen.column = search.Label_SearchString->text();
            seen.inFrontOf = search.parentWidget() ? search.parentWidget()->window() : nullptr;
            search.Button_Cancel->click();
        });
    };
    const struct {
        const char* window;
        std::function<void(Seen&)> search;
    } cases[] = {
        { "record list",
            [&](Seen& seen) {
                seen.opener = &Main();
                RecordViewPanel& panel = *Main().RecordPanel;
                seen.rowsBefore = panel.View().RowCount();
                searchWithNul(seen);
                panel.ActionSearchMeasurement->trigger();
                seen.rowsAfter = panel.View().RowCount();
                EXPECT_FALSE(panel.ActionSearchMeasurement->isChecked());
            } },
        { "template window",
            [&](Seen& seen) {
                WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
                    seen.opener = &window;
                    test::NewTemplateFromEquation(window, "y", "a + b");
                    seen.rowsBefore = window.ListRowCount();
                    searchWithNul(seen);
                    window.ActionSearchTemplates->trigger();
                    seen.rowsAfter = window.ListRowCount();
                    EXPECT_FALSE(window.ActionSearchTemplates->isChecked());
                    window.reject();
                });
                Action("ActionNewRecFromTemplateTree")->trigger();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        Seen seen;
        c.search(seen);
        ASSERT_FALSE(seen.column.isEmpty());
        EXPECT_EQ(seen.messages, QStringList { GetString(24701, { FieldLabelName(seen.column) }) });
        EXPECT_TRUE(seen.messages.value(0).contains(QString::fromUtf8("obsahuje znak NUL")));
        EXPECT_TRUE(seen.openWithText);
        EXPECT_EQ(seen.rowsBefore, 1);
        EXPECT_EQ(seen.rowsAfter, 1);
        EXPECT_EQ(seen.inFrontOf, seen.opener);
    }
}

TEST_F(LabServerPaths, NamesOfFoldersGroupsAndTheCatalogueAreSaidAndAskedForAgainWithTheText)
{
    StartAsAdministrator();
    const QString tooLong(101, u'p');
    const auto inTemplateWindow = [this](QAction* TfOrvekDB::*action) {
        WhenShown<TfOrvekDB>([action](TfOrvekDB& window) {
            (window.*action)->trigger();
            window.reject();
        });
        Action("ActionNewRecFromTemplateTree")->trigger();
    };
    const struct {
        const char* name;
        std::function<void()> ask;
        QString message;
        const char* table;
    } cases[] = {
        { "record folder", [this] { Main().RecordPanel->ActionInsertNewFolder->trigger(); },
            GetString(24700, { FieldLabelName(GetString(829)), 100, 101 }), "MeasureID1" },
        { "template folder", [&] { inTemplateWindow(&TfOrvekDB::ActionInsertNewFolder); },
            GetString(24700, { FieldLabelName(GetString(829)), 100, 101 }), "TemplateID1" },
        { "group of folders",
            [this] {
                // Groups of folders are switched on in the settings.
                MoreGroupsOfFolders = true;
                Main().ApplyFolderGroupsSetting();
                Main().RecordPanel->ActionNewGroupOfFolders->trigger();
            },
            GetString(21701, { 100 }), "MeasureNameList" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript::Instance().InputsOffered.clear();
        DialogScript::Instance().AnswerInput(tooLong);
        DialogScript::Instance().AnswerMessage(mrRetry);
        DialogScript::Instance().AnswerInput(QString(), false);
        c.ask();
        EXPECT_EQ(Shown().last(), c.message);
        ASSERT_EQ(DialogScript::Instance().InputsOffered.size(), 2);
        EXPECT_EQ(DialogScript::Instance().InputsOffered.last(), tooLong);
        EXPECT_TRUE(
            Column(QString("SELECT Description FROM %1 WHERE Description = ?").arg(c.table), { tooLong }).isEmpty());
    }

    // The catalogue of quantities and units: the name's dialog opens again with it.
    const struct {
        const char* name;
        QPushButton* TfListOfVariablesUnits::*add;
        int size;
    } catalogue[] = { { "quantity", &TfListOfVariablesUnits::SpeedButton4, 150 },
        { "unit", &TfListOfVariablesUnits::SpeedButton6, 100 } };
    for (const auto& c : catalogue) {
        SCOPED_TRACE(c.name);
        // The list opens over the main window, as from its menu.
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Main(); }, 5000));
        const QString name(c.size + 1, u'v');
        QString offeredAgain;
        WhenShown<TfListOfVariablesUnits>([&](TfListOfVariablesUnits& list) {
            WhenShown<TfEditSpecialString>([&](TfEditSpecialString& first) {
                WhenShown<TfEditSpecialString>([&](TfEditSpecialString& again) {
                    again.FTextBox->GetMarkupText(offeredAgain);
                    again.sbCancelClick();
                });
                first.FTextBox->SetMarkupText(name);
                DialogScript::Instance().AnswerMessage(mrRetry);
                first.sbAcceptClick();
            });
            (list.*c.add)->click();
            list.SpeedButton_Cancel->click();
        });
        QuantityUnitList()->MaintainQuantityList();
        EXPECT_EQ(Shown().last(), GetString(22701, { c.size + 1, c.size }));
        EXPECT_EQ(offeredAgain, name);
    }
}

// A user made before the names were limited, whose name is longer than records keep
// for their author, is told so before the record's head is typed; the template window
// stays open.
TEST_F(LabServerPaths, ARecordThatCannotNameItsAuthorIsRefusedBeforeItsHeadIsTyped)
{
    StartAsAdministrator();
    WhenShown<TfOrvekDB>([](TfOrvekDB& window) {
        test::NewTemplateFromEquation(window, "y", "a + b");
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    const QString first(30, 'E'), last(50, 'N');
    AddUser("dlhemeno", "heslo7", 3, 1, first, last);
    DialogScript::Instance().AnswerMessage(mrYes); // end the program
    ASSERT_TRUE(Main().close());
    Stop();

    Start();
    AnswerLogin("dlhemeno", "heslo7");
    ShowAndWaitForLogin();
    ASSERT_EQ(CurrentUserName, first + " " + last);
    bool headShown = false, stayedOpen = false;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentTemplateID > 0; }, 5000));
        // The head dialog must not open; were it to, it is seen and closed.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* head = qobject_cast<TfEditRecordHead*>(QApplication::activeModalWidget())) {
                headShown = true;
                head->reject();
            }
        });
        watch.start(10);
        DialogScript::Instance().AnswerMessage(mrOk);
        window.ActionCloseWindowandAddTemplateToDB->trigger();
        stayedOpen = window.isVisible();
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    EXPECT_EQ(Shown().last(), GetString(24703, { first + " " + last, 81, 50 }));
    EXPECT_FALSE(headShown);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(Column("SELECT ID FROM TreeDB").isEmpty());
}

// Another program makes tables in the lab's database while the lab works, with names
// the program's own have in another case (logs, history) and the name of a folder
// table of a group the program does not have (measureid7, "MeasureID7"), each with a
// column id, owned by its own role. A workstation that starts then starts and stores,
// the workstation that was running goes on storing, and the other program's tables are
// left as they were: no trigger, no row of the program's.
TEST_F(LabServerPaths, AnotherProgramsTablesWithTheProgramsNamesInAnotherCaseChangeNothingForTheLab)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "another program's tables share a server database (ctest -L postgresql)";
    const int id = AddRecord("Meranie", "11");
    const int second = AddRecord("Meranie druhe", "11");
    AddUser("jan", "heslo2");
    StartAsAdministrator();
    ShowRecord(id);
    QString error;
    ASSERT_TRUE(test::AddOtherProgramsTables(test::WithRole(server, "orvek_admin"), &error)) << error.toStdString();
    const QString before = test::OtherProgramsTables(server, &error);
    ASSERT_FALSE(before.isEmpty()) << error.toStdString();

    // Another workstation starts, logs in and stores.
    QProcess station;
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(QStringLiteral(ORVEK_PROBE_DIR "/workstation_probe"),
        { server, "jan", "heslo2", "b", QString::number(id), "4", "7" });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return station.canReadLine() || station.state() == QProcess::NotRunning; }, 60000));
    const QByteArray login = station.readLine();
    ASSERT_TRUE(login.startsWith("login ")) << login.toStdString() << station.readAll().toStdString();
    station.write("go\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.state() == QProcess::NotRunning; }, 60000));
    const QByteArray output = station.readAll();
    EXPECT_EQ(station.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("done stored=")) << output.toStdString();
    EXPECT_FALSE(output.contains("done stored=0 ")) << output.toStdString();

    // The workstation that was running stores a change with its history row.
    ShowRecord(second);
    EditA("12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoredA(second) == "12"; }, 5000)) << Shown().join(" | ").toStdString();
    ASSERT_EQ(HistoryOf(second).size(), 1);
    EXPECT_TRUE(HistoryOf(second).first().contains("12")) << HistoryOf(second).first().toStdString();
    EXPECT_EQ(test::OtherProgramsTables(server, &error).toStdString(), before.toStdString());
}

// The first password, and one an administrator set, must be replaced by another: the
// forced change refuses the same password in the program's language and takes a new one.
TEST_F(LabServerPaths, AForcedPasswordChangeRefusesThePasswordItReplaces)
{
    const int eva = AddUser("eva", "dane12");
    Exec("UPDATE Administration SET MustChangePassword = 1 WHERE UserName = 'eva'");
    const struct {
        const char *name, *given, *chosen;
    } users[] = { { "admin", "orvek", "heslo1" }, { "eva", "dane12", "moje12" } };
    for (const auto& user : users) {
        SCOPED_TRACE(user.name);
        QString refusal;
        bool keptOpen = false;
        WhenShown<TfZmenaHesla>([&](TfZmenaHesla& dialog) {
            for (const char* typed : { user.given, user.chosen }) {
                if (!dialog.isVisible())
                    break;
                dialog.EditOldPassword->setText(user.given);
                dialog.EditNewPassword->setText(typed);
                dialog.EditConfirmPassword->setText(typed);
                // The refusal, then that the password has been changed.
                DialogScript::Instance().AnswerMessage(typed == user.given ? mrRetry : mrOk);
                dialog.OKBtn->click();
                if (typed == user.given) {
                    refusal = Shown().value(Shown().size() - 1);
                    keptOpen = dialog.isVisible();
                }
            }
        });
        AnswerLogin(user.name, user.given);
        if (user.name == QString("admin")) {
            ShowAndWaitForLogin();
        } else {
            DialogScript::Instance().AnswerMessage(mrYes); // log the administrator out?
            Action("aLogInNewUser")->trigger();
        }
        EXPECT_EQ(refusal, GetString(25600));
        EXPECT_TRUE(keptOpen);
        const int id = user.name == QString("admin") ? 1 : eva;
        EXPECT_EQ(CurrentUserID, id);
        const QString hash = Column("SELECT PasswordHash FROM Administration WHERE ID = ?", { id }).value(0);
        EXPECT_TRUE(VerifyPassword(user.chosen, hash));
        EXPECT_FALSE(VerifyPassword(user.given, hash));
        EXPECT_EQ(Column("SELECT MustChangePassword FROM Administration WHERE ID = ?", { id }), QStringList { "0" });
    }
}

} // namespace
