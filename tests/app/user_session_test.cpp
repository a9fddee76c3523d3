// Logging in, out and in again, and the own password, through the menus every user
// sees; the change histories the users window and the login records open.

#include "core/string_table.h"
#include "database/query_rows_model.h"
#include "database/ui/administrator_window.h"
#include "database/ui/history_window.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/login_records_window.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "tests/app/program_fixture.h"

#include <QLabel>
#include <QMenu>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

TEST_F(ProgramTest, AfterALogOutOrACancelledLogInAnotherUserLogsIn)
{
    StartAsAdministrator();
    const int eva = AddUser("eva", "abc123");
    QAction* logIn = Action("aLogInNewUser");
    QAction* logOut = Action("aOdhlasenieUzivatela");
    QAction* password = Action("aChangeUserPassword");

    // The administrator logs out: nobody is logged in and only the log-in is offered.
    ASSERT_TRUE(InMenuBar(logOut));
    DialogScript::Instance().AnswerMessage(mrYes); // log out the current user?
    logOut->trigger();
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_FALSE(Main().RecordPanel->View().RecordViewOpen);
    EXPECT_EQ(Main().StatusPanels[0]->text(), GetString(641));
    EXPECT_FALSE(logOut->isEnabled());
    EXPECT_FALSE(password->isEnabled());

    // Eva logs in from the same menu.
    ASSERT_TRUE(InMenuBar(logIn));
    AnswerLogin("eva", "abc123");
    logIn->trigger();
    ASSERT_EQ(CurrentUserID, eva);
    EXPECT_EQ(CurrentUserRights, 3);
    EXPECT_TRUE(Main().RecordPanel->View().RecordViewOpen);
    EXPECT_EQ(Main().StatusPanels[0]->text(), GetString(640) + " Eva Nová");
    // Her list holds every record of her group, and the status bar says so.
    EXPECT_EQ(Main().StatusPanels[1]->text(), GetString(650));
    EXPECT_FALSE(Main().menuAdministrator->menuAction()->isVisible());
    EXPECT_TRUE(InMenuBar(logOut));

    // Another log-in, cancelled: Eva is logged out and nobody is logged in.
    ASSERT_TRUE(InMenuBar(logIn));
    DialogScript::Instance().AnswerMessage(mrYes); // log Eva out and log in another user?
    AnswerLogin(QString(), QString(), false);
    logIn->trigger();
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_FALSE(logOut->isEnabled());
    EXPECT_EQ(logOut->text(), GetString(438));

    // The administrator logs in again without a restart.
    ASSERT_TRUE(InMenuBar(logIn));
    AnswerLogin("admin", "heslo1");
    logIn->trigger();
    EXPECT_EQ(CurrentUserID, 1);
    EXPECT_TRUE(Main().RecordPanel->View().RecordViewOpen);
    EXPECT_TRUE(Main().menuAdministrator->menuAction()->isVisible());
    EXPECT_EQ(ColumnElsewhere("SELECT count(*) FROM Logs WHERE PracovnikID = ? AND DatumOdhlasenia <> ''", { eva }),
        QStringList { "1" });
}

// Typing a name into the list jumps to the password after its first letter, so the rest
// of the name lands in the password box; after the failed log-in and Retry the name
// chosen is still chosen, and the password box is empty and has the keyboard.
TEST_F(ProgramTest, ALogInRetriedKeepsTheChosenUserAndEmptiesThePassword)
{
    StartAsAdministrator();
    AddUser("eva", "abc123");
    const int novak = AddUser("jnovak", "heslo7", 3, 1, "Ján", "Novák");
    QString chosenOnRetry, passwordOnRetry;
    bool passwordHasKeyboard = false;
    WhenShown<TfPrihlasenieDoProgramu>([&](TfPrihlasenieDoProgramu& dialog) {
        dialog.ComboBox1->setFocus();
        QTest::keyClicks(dialog.ComboBox1, "j");
        EXPECT_EQ(dialog.ComboBox1->currentText(), "jnovak");
        EXPECT_EQ(dialog.focusWidget(), dialog.Password);
        QTest::keyClicks(dialog.focusWidget(), "novak");
        EXPECT_EQ(dialog.Password->text(), "novak");
        DialogScript::Instance().AnswerMessage(mrRetry); // the name or the password is wrong
        WhenShown<TfPrihlasenieDoProgramu>([&](TfPrihlasenieDoProgramu& again) {
            chosenOnRetry = again.ComboBox1->currentText();
            passwordOnRetry = again.Password->text();
            passwordHasKeyboard = again.focusWidget() == again.Password;
            QTest::keyClicks(again.focusWidget(), "heslo7");
            again.OKBtn->click();
        });
        dialog.OKBtn->click();
    });
    DialogScript::Instance().AnswerMessage(mrYes); // log the administrator out?
    Action("aLogInNewUser")->trigger();
    EXPECT_EQ(Shown().value(2), GetString(501));
    EXPECT_EQ(chosenOnRetry, "jnovak");
    EXPECT_EQ(passwordOnRetry, "");
    EXPECT_TRUE(passwordHasKeyboard);
    EXPECT_EQ(CurrentUserID, novak);
}

TEST_F(ProgramTest, AGroupUserChangesTheOwnPasswordAndLogsOut)
{
    StartAsAdministrator();
    const int eva = AddUser("eva", "abc123");
    DialogScript::Instance().AnswerMessage(mrYes); // log the administrator out?
    AnswerLogin("eva", "abc123");
    Action("aLogInNewUser")->trigger();
    ASSERT_EQ(CurrentUserID, eva);

    QAction* password = Action("aChangeUserPassword");
    ASSERT_TRUE(InMenuBar(password));
    AnswerNewPassword("abc123", "xyz789");
    DialogScript::Instance().AnswerMessage(mrOk); // the password has been changed
    password->trigger();
    EXPECT_EQ(Shown().last(), GetString(498));

    QAction* logOut = Action("aOdhlasenieUzivatela");
    ASSERT_TRUE(InMenuBar(logOut));
    DialogScript::Instance().AnswerMessage(mrYes);
    logOut->trigger();
    EXPECT_EQ(CurrentUserID, 0);

    // The new password is hers now.
    AnswerLogin("eva", "xyz789");
    Action("aLogInNewUser")->trigger();
    EXPECT_EQ(CurrentUserID, eva);
}

// The users window and the login records of a program started in Slovak: every row names
// its user (the administrator without a name of his own as the main administrator), the
// group column names each user's group, and the rights show in the program's language.
TEST_F(ProgramTest, TheUserListsNameEveryUserTheirGroupAndRightsInTheProgramsLanguage)
{
    Stop();
    QDir(DatabaseDir).removeRecursively();
    LanguageID = 1;
    Start();
    StartAsAdministrator();
    const int eva = AddUser("eva", "abc123");
    const QString administrator = GetString(439);
    ASSERT_EQ(administrator, QStringLiteral("Hlavný administrátor"));
    const auto row = [](QAbstractItemView* grid, int r) {
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            texts << grid->model()->index(r, column).data().toString();
        return texts;
    };
    QStringList adminRow, evaRow;
    QString evaRights;
    WhenShown<TfAdministrator>([&](TfAdministrator& users) {
        ASSERT_EQ(users.Users.size(), 2);
        adminRow = row(users.DBGrid1, users.Users[0].ID == 1 ? 0 : 1);
        const int evaAt = users.Users[0].ID == eva ? 0 : 1;
        evaRow = row(users.DBGrid1, evaAt);
        users.DBGrid1->selectRow(evaAt);
        WhenShown<TfInfoUser>([&](TfInfoUser& card) {
            evaRights = card.Edit_UserRights->text();
            card.reject();
        });
        users.Button_Zmenit->click();
        users.Button_OK->click();
    });
    Action("aZoznamUzivatelov")->trigger();
    EXPECT_EQ(adminRow, (QStringList { GetString(1119), administrator, QString() }));
    EXPECT_EQ(evaRow, (QStringList { GetString(838), "Nová", "Eva" }));
    EXPECT_EQ(evaRights, QStringLiteral("Používateľ skupiny"));

    QStringList loginAdminRow;
    WhenShown<TfEvidenciaPrihlasovania>([&](TfEvidenciaPrihlasovania& logins) {
        loginAdminRow = row(logins.DBGrid1, 0);
        logins.Button_Close->click();
    });
    Action("aEvidenciaPrihlasovania")->trigger();
    EXPECT_EQ(loginAdminRow, (QStringList { administrator, QString() }));
    LanguageID = 0;
}

// Deleting users from the users window: the questions name the user, and the count of
// a user's records reads right for one record.
TEST_F(ProgramTest, TheUsersWindowsQuestionsNameTheUserToDelete)
{
    StartAsAdministrator();
    const int eva = AddUser("eva", "abc123");
    const int jan = AddUser("jan", "abc123", 3, 1, "Ján", "Novák");
    ExecElsewhere("INSERT INTO TreeDB (GroupID, PracovnikID, NazovMerania) VALUES (1, ?, 'Evin')", { eva });
    WhenShown<TfAdministrator>([&](TfAdministrator& users) {
        for (const int id : { eva, jan }) {
            for (int row = 0; row < users.Users.size(); ++row)
                if (users.Users[row].ID == id)
                    users.DBGrid1->selectRow(row);
            ASSERT_TRUE(QTest::qWaitFor([&] { return users.Button_Vymazat->isEnabled(); }, 3000));
            DialogScript::Instance().AnswerMessage(mrYes);
            users.Button_Vymazat->click();
        }
        users.Button_OK->click();
    });
    Action("aZoznamUzivatelov")->trigger();
    EXPECT_EQ(Shown().mid(1),
        QStringList({ GetString(479, { "Eva Nová", 1, "\n\n" }), GetString(480, { QString::fromUtf8("Ján Novák") }) }));
    EXPECT_EQ(Shown().value(1).left(45), "The user Eva Nová has records and templates: ");
    EXPECT_EQ(ColumnElsewhere("SELECT Aktivny FROM Administration WHERE ID = ?", { eva }), QStringList { "0" });
    EXPECT_TRUE(ColumnElsewhere("SELECT ID FROM Administration WHERE ID = ?", { jan }).isEmpty());
}

// The change history of a user, of a login date and of everybody, each in the history
// browser of the program.
class ProgramHistory : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartAsAdministrator();
        eva = AddUser("eva", "abc123", 3, 1, "Eva", "Nová");
        // Eva changed two records on two days, the administrator one on the first of them.
        for (const auto& [user, date, time] :
            { std::tuple { eva, kDay1, "09:00:00.000" }, { eva, kDay2, "10:00:00.000" }, { 1, kDay1, "11:00:00.000" } })
            ExecElsewhere("INSERT INTO History (GroupID, PracovnikID, Datum, Cas, OriginalValues, NewValues, "
                          "PracovnikMeno, DiagramName) VALUES (1, ?, ?, ?, 'before', 'after', '', 'Model')",
                { user, date, time });
        ExecElsewhere("INSERT INTO Logs (PracovnikID, GroupID, DatumPrihlasenia, CasPrihlasenia, DatumOdhlasenia, "
                      "CasOdhlasenia) VALUES (?, 1, ?, '08:00:00.000', ?, '16:00:00.000')",
            { eva, kDay1, kDay1 });
    }
    // The IDs of the rows the next history browser shows; it is closed at once.
    void CaptureHistory(QStringList& rows)
    {
        WhenShown<TfHistory1>([&rows](TfHistory1& history) {
            for (int row = 0; row < history.Q_History->RecordCount(); ++row)
                rows << history.Q_History->Value(row, "ID").toString();
            history.reject();
        });
    }
    static QStringList HistoryIDs(const QString& condition, const QVariantList& values = {})
    {
        return ColumnElsewhere("SELECT ID FROM History " + condition + " ORDER BY Datum, Cas", values);
    }

    static constexpr const char* kDay1 = "2025-01-15";
    static constexpr const char* kDay2 = "2025-01-16";
    int eva = 0;
};

TEST_F(ProgramHistory, TheUsersWindowsHistoryButtonShowsTheSelectedUsersChanges)
{
    QStringList rows;
    bool shown = false;
    WhenShown<TfAdministrator>([&](TfAdministrator& users) {
        for (int row = 0; row < users.Users.size(); ++row)
            if (users.Users[row].ID == eva)
                users.DBGrid1->setCurrentIndex(users.DBGrid1->model()->index(row, 1));
        CaptureHistory(rows);
        users.Button_Historia->click();
        shown = true;
        users.Button_OK->click();
    });
    Action("aZoznamUzivatelov")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rows, HistoryIDs("WHERE PracovnikID = ?", { eva }));
}

TEST_F(ProgramHistory, TheLoginRecordsOpenTheHistoriesOfAUserADayAndEverybody)
{
    const QStringList ofEva = HistoryIDs("WHERE PracovnikID = ?", { eva });
    const QStringList ofEvaOnDay1 = HistoryIDs("WHERE PracovnikID = ? AND Datum = ?", { eva, kDay1 });
    const QStringList all = HistoryIDs(QString());
    const QStringList allOnDay1 = HistoryIDs("WHERE Datum = ?", { kDay1 });
    ASSERT_EQ(ofEvaOnDay1.size(), 1);
    ASSERT_EQ(allOnDay1.size(), 2);

    struct Opened {
        const char* what;
        QStringList expected;
        QStringList rows;
    };
    std::vector<Opened> opened { { "the button", ofEvaOnDay1, {} }, { "all changes of the user", ofEva, {} },
        { "the user on the login date", ofEvaOnDay1, {} }, { "all changes of everybody", all, {} },
        { "everybody on the login date", allOnDay1, {} } };
    bool shown = false;
    WhenShown<TfEvidenciaPrihlasovania>([&](TfEvidenciaPrihlasovania& logins) {
        for (int row = 0; row < logins.Users.size(); ++row)
            if (logins.Users[row].ID == eva)
                logins.DBGrid1->setCurrentIndex(logins.DBGrid1->model()->index(row, 0));
        EXPECT_EQ(logins.SelectedLoginDate(), kDay1);
        const std::vector<std::function<void()>> openers { [&] { logins.Button_ZobrazitZmeny->click(); },
            [&] { logins.menuVsetkyZmeny->trigger(); }, [&] { logins.Vovybranomdtumeprstupu1->trigger(); },
            [&] { logins.menuVsetkyZmeny2->trigger(); }, [&] { logins.Zmenyvovybranomdtumeprstupu1->trigger(); } };
        for (size_t i = 0; i < openers.size(); ++i) {
            CaptureHistory(opened[i].rows);
            openers[i]();
        }
        shown = true;
        logins.Button_Close->click();
    });
    Action("aEvidenciaPrihlasovania")->trigger();
    ASSERT_TRUE(shown);
    for (const Opened& o : opened)
        EXPECT_EQ(o.rows, o.expected) << o.what;
}

} // namespace
