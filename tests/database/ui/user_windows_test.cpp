// The users window, the user dialog and the login-records window, driven as a user would
// on a copy of the empty database. ORVEK_SHOTS=<folder> also saves pictures of them and
// of a self-validation report in English and Slovak.

#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "database/login_records.h"
#include "database/self_validation.h"
#include "database/ui/administrator_window.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/login_records_window.h"
#include "database/ui/vx_db_grid.h"
#include "richtext/markup_render.h"
#include "tests/support/user_database_fixture.h"
#include "tests/support/when_shown.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

using test::WhenShown;

// Each test starts logged in as user 1 with rights 1 in group 1. A history viewer hook records the
// last SQL, values and user it was given, so tests can check what a window asked to show without
// opening a history window.
class UserWindows : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        // The windows reach the test database through DataModule1. TearDown sets it back to null
        // before the base class tears down.
        DataModule1 = module.get();
        LogInAs(1, 1, 1);
        // The lambda keeps this, so TearDown clears the viewer before the fixture is destroyed.
        SetHistoryViewer([this](const QString& sql, const QVariantList& values, int user) {
            historySql = sql;
            historyValues = values;
            historyUser = user;
        });
    }
    void TearDown() override
    {
        SetHistoryViewer({});
        DataModule1 = nullptr;
        test::UserDatabase::TearDown();
        // This fails when a test queued an answer with AnswerMessage that no shown message used
        // up.
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
    }
    // These globals are read when a window is built, so tests call this before constructing the
    // window.
    static void LogInAs(int id, int rights, int group)
    {
        CurrentUserID = id;
        CurrentUserRights = rights;
        CurrentGroupID = group;
    }
    // Users of all three rights and an inactive one, in group 1.
    void AddStaff()
    {
        // Together with user 1 this gives four users in group 1, the count the windows are
        // expected to list.
        groupAdmin = AddUser("ivo", "abc", 2, 1, 1, "Ivo", "Alfa");
        user = AddUser("eva", "abc", 3, 1, 1, "Eva", "Beta");
        inactive = AddUser("ema", "abc", 3, 1, 0, "Ema", "Gama");
    }
    // Linear search of the window's user list. It returns -1 when the user is not listed, as for a
    // user of another group.
    static int RowOf(TfAdministrator& window, int id)
    {
        for (int i = 0; i < window.Users.size(); ++i)
            if (window.Users[i].ID == id)
                return i;
        return -1;
    }
    static void Select(TfAdministrator& window, int id) { window.DBGrid1->selectRow(RowOf(window, id)); }

    int groupAdmin = 0, user = 0, inactive = 0;
    QString historySql;
    QVariantList historyValues;
    // Starts at -1, which differs from the 0 the viewer gets when no user is selected.
    int historyUser = -1;
};

TEST_F(UserWindows, RefusedFieldKeepsItsTextAndGetsTheFocus)
{
    TfInfoUser dialog;
    dialog.NewUser = true;
    dialog.ClearFields();
    dialog.show();
    QTest::keyClicks(dialog.Edit_FirstName, "Eva");
    dialog.Edit_LastName->setText("Nová");
    QTest::keyClicks(dialog.Edit_UserName, "ev");
    // Called directly so the OK button state is refreshed at once instead of waiting for the
    // timer.
    dialog.Timer1Timer();
    EXPECT_FALSE(dialog.Button_OK->isEnabled()); // no password yet
    EXPECT_EQ(dialog.Edit_Password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.Edit_Password, "abc");
    dialog.Timer1Timer();
    ASSERT_TRUE(dialog.Button_OK->isEnabled());
    // The queued Retry answers the refusal message, which is built with the argument 3. The login
    // name "ev" has two characters, and adding one more letter lets the dialog accept.
    DialogScript::Instance().AnswerMessage(mrRetry);
    dialog.Button_OK->click();
    ASSERT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(627, { 3 }) });
    EXPECT_TRUE(dialog.isVisible());
    // After the refusal the dialog stays open with the refused field focused and its text kept.
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit_UserName);
    EXPECT_EQ(dialog.Edit_UserName->text(), "ev");
    EXPECT_EQ(dialog.Edit_Password->text(), "abc");
    QTest::keyClicks(dialog.Edit_UserName, "a");
    dialog.Button_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(UserWindows, MainAdministratorAddsChangesAndDeletesUsers)
{
    AddStaff();
    TfAdministrator window;
    window.FillGroupCombos();
    window.show();
    // User 1 plus the three users added by AddStaff, the inactive one included.
    ASSERT_EQ(window.Users.size(), 4);
    // Shown for the main administrator (rights 1) but hidden for a group administrator.
    EXPECT_TRUE(window.Button_Diagramy->isVisibleTo(&window));

    // New: always rights 3, password hashed.
    WhenShown<TfInfoUser>([](TfInfoUser& dialog) {
        EXPECT_EQ(dialog.windowTitle(), GetString(482));
        EXPECT_EQ(dialog.Edit_UserRights->text(), "Group user");
        EXPECT_TRUE(dialog.Edit_Password->text().isEmpty());
        dialog.Edit_FirstName->setText("Jan");
        dialog.Edit_LastName->setText("Nový");
        dialog.Edit_UserName->setText("jan");
        dialog.Edit_Password->setText("heslo1");
        dialog.Timer1Timer();
        dialog.Button_OK->click();
    });
    window.Button_Novy->click();
    ASSERT_EQ(window.Users.size(), 5);
    const TUserRow* added = window.CurrentUser();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->UserName, "jan");
    EXPECT_EQ(added->Rights, 3);
    const int jan = added->ID;
    // The stored value is a hash that verifies against the typed password, not the plain text.
    EXPECT_TRUE(VerifyPassword("heslo1", Row("Administration", jan)["PasswordHash"].toString()));

    // Change with an empty password keeps the hash; a login name in use is asked about.
    const QString hash = Row("Administration", jan)["PasswordHash"].toString();
    WhenShown<TfInfoUser>([](TfInfoUser& dialog) {
        EXPECT_TRUE(dialog.Edit_Password->text().isEmpty());
        EXPECT_EQ(dialog.Edit_UserName->text(), "jan");
        dialog.Edit_UserName->setText("eva");
        dialog.Timer1Timer();
        dialog.Button_OK->click();
    });
    // No to the name-in-use question (message 481) leaves the login name "jan" unchanged.
    DialogScript::Instance().AnswerMessage(mrNo);
    window.Button_Zmenit->click();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(481));
    EXPECT_EQ(Row("Administration", jan)["UserName"].toString(), "jan");
    WhenShown<TfInfoUser>([](TfInfoUser& dialog) {
        dialog.Edit_LastName->setText("Starý");
        // Checking this stores Aktivny as 0. The empty password field leaves PasswordHash as it
        // was.
        dialog.CheckBox_DocasneZrusit->setChecked(true);
        dialog.Timer1Timer();
        dialog.Button_OK->click();
    });
    window.Button_Zmenit->click();
    EXPECT_EQ(Row("Administration", jan)["LastName"].toString(), "Starý");
    EXPECT_EQ(Row("Administration", jan)["Aktivny"].toInt(), 0);
    EXPECT_EQ(Row("Administration", jan)["PasswordHash"].toString(), hash);

    // A user with records is only deactivated; one without is deleted.
    QSqlQuery query(Other());
    // One TreeDB row with Eva as worker gives her a record. Delete then only deactivates her, and
    // message 479 names her with the count 1.
    ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (PracovnikID) VALUES (?)", { user }));
    Select(window, user);
    DialogScript::Instance().AnswerMessage(mrYes);
    window.Button_Vymazat->click();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(479, { "Eva Beta", 1, QStringLiteral("\n\n") }));
    EXPECT_EQ(Row("Administration", user)["Aktivny"].toInt(), 0);
    Select(window, jan);
    DialogScript::Instance().AnswerMessage(mrYes);
    // Jan has no records, so his row is removed and the list drops from five users to four.
    window.Button_Vymazat->click();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(480, { "Jan Starý" }));
    EXPECT_TRUE(Row("Administration", jan).isEmpty());
    EXPECT_EQ(window.Users.size(), 4);

    // The own row and user 1 keep Delete off.
    Select(window, 1);
    window.Timer1Timer();
    EXPECT_FALSE(window.Button_Vymazat->isEnabled());
    EXPECT_TRUE(window.Button_Zmenit->isEnabled());
}

TEST_F(UserWindows, GroupAdministratorTouchesOnlyUsersOfTheGroup)
{
    AddStaff();
    const int otherGroup = AddUser("ota", "abc", 3, 2, 1, "Ota", "Delta");
    // Logs in as Ivo, a group administrator (rights 2) of group 1, before the window is built. Ota
    // of group 2 is therefore not listed.
    LogInAs(groupAdmin, 2, 1);
    TfAdministrator window;
    window.FillGroupCombos();
    window.show();
    EXPECT_FALSE(window.Button_Diagramy->isVisibleTo(&window));
    EXPECT_EQ(RowOf(window, otherGroup), -1);
    Select(window, 1);
    window.Timer1Timer();
    EXPECT_FALSE(window.Button_Zmenit->isEnabled());
    EXPECT_FALSE(window.Button_Vymazat->isEnabled());
    DialogScript::Instance().AnswerMessage(mrOk);
    // Calling the click handler directly bypasses the disabled button. It shows message 22003,
    // answered with Ok.
    window.Button_ZmenitClick();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(22003));
    Select(window, groupAdmin);
    window.Timer1Timer();
    EXPECT_FALSE(window.Button_Vymazat->isEnabled());

    // A new user of a group administrator goes into the group, the group not offered.
    WhenShown<TfInfoUser>([](TfInfoUser& dialog) {
        // The combo is disabled and the new user lands in group 1, the administrator's own group.
        EXPECT_FALSE(dialog.ComboBox_GroupList->isEnabled());
        dialog.Edit_FirstName->setText("Uma");
        dialog.Edit_LastName->setText("Nová");
        dialog.Edit_UserName->setText("uma");
        dialog.Edit_Password->setText("abc");
        dialog.Timer1Timer();
        dialog.Button_OK->click();
    });
    window.Button_Novy->click();
    const TUserRow* uma = window.CurrentUser();
    ASSERT_TRUE(uma);
    EXPECT_EQ(uma->Group, 1);
}

TEST_F(UserWindows, RecordsHistoryAndCopyOfTheList)
{
    AddStaff();
    TfAdministrator window;
    window.FillGroupCombos();
    window.show();
    Select(window, user);
    // The viewer gets the selected user both as its user and as the single bound value of a query
    // filtered on PracovnikID.
    window.Button_Historia->click();
    EXPECT_EQ(historyUser, user);
    EXPECT_EQ(historyValues, QVariantList { user });
    EXPECT_TRUE(historySql.contains("PracovnikID = ?"));

    window.Button_CopyList->click();
    // The copy puts RTF and plain text on the clipboard. The text includes Gama, the inactive
    // user.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_TRUE(data->data("text/rtf").startsWith("{\\rtf1"));
    EXPECT_TRUE(data->text().contains("1."));
    EXPECT_TRUE(data->text().contains("Gama"));

    // Choosing diagrams closes the window as accepted and reports the selected user in
    // ChosenUserID.
    window.Button_Diagramy->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.ChosenUserID, user);
}

TEST_F(UserWindows, LoginRecordsFollowTheSelectedUser)
{
    AddStaff();
    QSqlQuery query(Other());
    // Two logins for Eva and one for Ema, each on its own date.
    for (const auto& [who, date] :
        { std::pair { user, "2026-03-01" }, { user, "2026-03-02" }, { inactive, "2026-03-03" } })
        ASSERT_TRUE(ExecBound(query,
            "INSERT INTO Logs (PracovnikID, DatumPrihlasenia, CasPrihlasenia, DatumOdhlasenia, CasOdhlasenia) "
            "VALUES (?, ?, '08:00:00.000', ?, '16:00:00.000')",
            { who, QString::fromLatin1(date), QString::fromLatin1(date) }));
    TfEvidenciaPrihlasovania window;
    window.show();
    ASSERT_EQ(window.Users.size(), 4);
    // Row 2 of the four users, which the first navigator shows as 3/4.
    window.DBGrid1->selectRow(2); // Eva
    ASSERT_EQ(window.SelectedUserID(), user);
    EXPECT_EQ(window.LogIns.size(), 2);
    window.Timer1Timer();
    EXPECT_EQ(window.IntegerEdit_PocetPristupov->text(), "2");
    // The login list starts on its last row, 2/2, which is the later of Eva's two dates.
    EXPECT_EQ(window.SelectedLoginDate(), "2026-03-02");
    // Both navigators count the rows of their grids.
    EXPECT_EQ(window.DBNavigator1->Panel_RecNo->text(), "3/4");
    EXPECT_EQ(window.DBNavigator2->Panel_RecNo->text(), "2/2");
    window.DBNavigator2->ButtonFirst->click();
    EXPECT_EQ(window.DBNavigator2->Panel_RecNo->text(), "1/2");
    EXPECT_EQ(window.SelectedLoginDate(), "2026-03-01");
    window.DBNavigator2->ButtonLast->click();
    // After going back to the last login, the viewer gets the user and that login's date as the
    // bound values.
    window.Button_ZobrazitZmeny->click();
    EXPECT_EQ(historyValues, (QVariantList { user, "2026-03-02" }));
    EXPECT_EQ(historyUser, user);

    window.DBGrid1->selectRow(0); // the administrator has no logins here
    window.Timer1Timer();
    EXPECT_EQ(window.IntegerEdit_PocetPristupov->text(), "0");
    // With no login selected the bound date is an empty string and the user passed is 0.
    window.Zmenyvovybranomdtumeprstupu1->trigger();
    EXPECT_EQ(historyValues, QVariantList { QString() });
    EXPECT_EQ(historyUser, 0);
    window.menuVsetkyZmeny2->trigger();
    // The all-changes entry passes no bound values.
    EXPECT_TRUE(historyValues.isEmpty());
}

TEST_F(UserWindows, Pictures)
{
    const QString shots = qEnvironmentVariable("ORVEK_SHOTS");
    // Without the folder the test is skipped, so normal runs write no files.
    if (shots.isEmpty())
        GTEST_SKIP() << "set ORVEK_SHOTS to a folder to save pictures";
    AddStaff();
    QSqlQuery query(Other());
    ASSERT_TRUE(ExecBound(query,
        "INSERT INTO Logs (PracovnikID, DatumPrihlasenia, CasPrihlasenia, DatumOdhlasenia, CasOdhlasenia) "
        "VALUES (?, '2026-03-02', '08:00:00.000', '2026-03-02', '16:30:00.000')",
        { groupAdmin }));
    // Language 0 saves files with the -en suffix and language 1 with the -sk suffix.
    for (const quint8 language : { quint8(0), quint8(1) }) {
        LanguageID = language;
        const QString suffix = language == 1 ? "-sk" : "-en";
        TfAdministrator window;
        window.FillGroupCombos();
        window.show();
        Select(window, inactive);
        // The short wait lets pending events paint the window before it is grabbed.
        QTest::qWait(50);
        window.grab().save(shots + "/users" + suffix + ".png");

        TfInfoUser dialog;
        // The dialog is filled by hand as an edit of Ema, with the group combo shown and the
        // deactivate box checked.
        dialog.NewUser = false;
        dialog.ClearFields();
        dialog.setWindowTitle(GetString(560));
        dialog.Edit_FirstName->setText("Ema");
        dialog.Edit_LastName->setText("Gama");
        dialog.Edit_UserName->setText("ema");
        dialog.Edit_UserRights->setText(UserRightName(3));
        dialog.FillGroups(1);
        dialog.ShowGroupCombo(true);
        dialog.CheckBox_DocasneZrusit->setChecked(true);
        dialog.show();
        QTest::qWait(50);
        dialog.grab().save(shots + "/user-dialog" + suffix + ".png");

        TfEvidenciaPrihlasovania records;
        records.show();
        // Row 1 is Ivo, the only user given a login here.
        records.DBGrid1->selectRow(1);
        records.Timer1Timer();
        QTest::qWait(50);
        records.grab().save(shots + "/login-records" + suffix + ".png");

        QString result, report;
        ASSERT_TRUE(SelfValidation(result, report));
        QTextEdit view;
        // The validation report markup is rendered into a plain text edit in 10-point Arial so it
        // can be grabbed.
        RenderMarkupToRichEdit(10, "Arial", false, view.document(), report);
        view.resize(900, 560);
        view.show();
        QTest::qWait(50);
        view.grab().save(shots + "/self-validation" + suffix + ".png");
    }
    // Restores language 0 so later tests run in the first language.
    LanguageID = 0;
}

} // namespace
