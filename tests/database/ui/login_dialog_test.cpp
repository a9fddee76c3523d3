/*
 * Tests the login dialog TfPrihlasenieDoProgramu, reached through module->LoginDialog(), and the
 * password change dialog TfZmenaHesla, both on the users of the fixture's database. The fixture
 * installs a WidgetLoginPrompt, so login and password prompts open the real widgets. WhenShown
 * registers a callback that runs when a dialog of that type appears, so it must be set up before
 * the call that opens the dialog. Messages are answered in advance through DialogScript, and the
 * password rules are checked by calling OKBtnClick and Timer1Timer directly.
 */
#include "database/empty_database.h"
#include "database/ui/login_dialog.h"
#include "database/ui/login_prompt.h"
#include "database/ui/password_dialog.h"
#include "tests/support/user_database_fixture.h"
#include "tests/support/when_shown.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

using test::WhenShown;

class LoginWindows : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        // The prompt is a fixture member, so it lives as long as the test that uses it.
        SetLoginPrompt(&widgets);
    }
    WidgetLoginPrompt widgets;
};

TEST_F(LoginWindows, OpensOnTheLastUserWithAnEmptyPassword)
{
    const int eva = AddUser("eva", "heslo1");
    AddUser("jan", "heslo2");
    LastLoggedInUserID = eva;
    int shownIndex = -1;
    // Starts non-empty so the check below proves the dialog cleared the field.
    QString shownPassword = "x";
    bool echoHidden = false;
    WhenShown<TfPrihlasenieDoProgramu>([&](TfPrihlasenieDoProgramu& dialog) {
        shownIndex = dialog.ComboBox1->currentIndex();
        shownPassword = dialog.Password->text();
        echoHidden = dialog.Password->echoMode() == QLineEdit::Password;
        // The title is the program name, a dash and string 521.
        EXPECT_EQ(dialog.windowTitle(), ProgramName + " - " + GetString(521));
        QTest::keyClicks(dialog.Password, "heslo1");
        dialog.OKBtn->click();
    });
    // The callback types eva's password and presses OK, so the login succeeds and makes eva the
    // current user.
    ASSERT_TRUE(module->LoginDialog());
    // Index 1 because the first administrator, chosen at index 0 in a later test, comes before eva
    // in the list.
    EXPECT_EQ(shownIndex, 1);
    EXPECT_TRUE(shownPassword.isEmpty());
    EXPECT_TRUE(echoHidden);
    EXPECT_EQ(CurrentUserID, eva);
}

TEST_F(LoginWindows, ChoosingAnotherUserEmptiesThePassword)
{
    AddUser("eva", "heslo1");
    TfPrihlasenieDoProgramu dialog;
    dialog.ComboBox1->addItems({ "admin", "eva" });
    dialog.show();
    dialog.Password->setText("typed");
    dialog.ComboBox1->setCurrentIndex(1);
    // Emitted by hand because setCurrentIndex from code does not emit activated, which Qt sends
    // only for user choices.
    Q_EMIT dialog.ComboBox1->activated(1);
    EXPECT_TRUE(dialog.Password->text().isEmpty());
}

TEST_F(LoginWindows, ForcedChangeThroughThePasswordDialog)
{
    WhenShown<TfPrihlasenieDoProgramu>([&](TfPrihlasenieDoProgramu& dialog) {
        // Index 0 with the first administrator's initial password, which leads the login to force
        // a password change.
        dialog.ComboBox1->setCurrentIndex(0);
        dialog.Password->setText(kFirstAdministratorPassword);
        dialog.OKBtn->click();
        // Registered inside the login callback, so it is armed before OK opens the change dialog.
        WhenShown<TfZmenaHesla>([](TfZmenaHesla& change) {
            change.EditOldPassword->setText(kFirstAdministratorPassword);
            // Called after each field is filled, so the next field is enabled before it is typed
            // into.
            change.Timer1Timer();
            change.EditNewPassword->setText("Novy123");
            change.Timer1Timer();
            change.EditConfirmPassword->setText("Novy123");
            change.OKBtn->click();
        });
    });
    DialogScript::Instance().AnswerMessage(mrOk); // text 498
    ASSERT_TRUE(module->LoginDialog());
    // Row 1 of Administration now holds a hash that verifies the new password.
    EXPECT_TRUE(VerifyPassword("Novy123", Row("Administration", 1)["PasswordHash"].toString()));
}

// The own-password change names the user above the fields; the forced change at login
// names nobody.
TEST_F(LoginWindows, PasswordDialogNamesTheUserWhenAsked)
{
    // One pass with a label and one with an empty label; the label should appear only when given.
    for (const QString& label : { QString("User: Eva Nová "), QString() }) {
        bool shown = false, visible = false;
        QString text;
        WhenShown<TfZmenaHesla>([&](TfZmenaHesla& change) {
            shown = true;
            visible = change.LabelUser->isVisible();
            text = change.LabelUser->text();
            // Only when the screenshot directory variable is set: the dialog is captured in
            // languages 0 and 1, with FormActivate re-run so its texts follow LanguageID, and the
            // language is restored afterwards.
            const QString shots = qEnvironmentVariable("ORVEK_SHOTS");
            if (!shots.isEmpty() && visible) {
                const quint8 language = LanguageID;
                for (const quint8 shotLanguage : { quint8(0), quint8(1) }) {
                    LanguageID = shotLanguage;
                    change.FormActivate();
                    QApplication::processEvents();
                    change.grab().save(shots + (shotLanguage ? "/password-dialog-sk.png" : "/password-dialog-en.png"));
                }
                LanguageID = language;
            }
            // Cancelling makes AskNewPassword return false, which the check below expects.
            change.CancelBtn->click();
        });
        QString fresh;
        EXPECT_FALSE(widgets.AskNewPassword(HashPassword("stare1", 1), fresh, label, false));
        EXPECT_TRUE(shown);
        EXPECT_EQ(visible, !label.isEmpty());
        EXPECT_EQ(text, label);
    }
}

TEST_F(LoginWindows, PasswordDialogRules)
{
    // Sets the longest password length the dialog allows; the shortest, 3, is only seen in the
    // case messages below.
    UserPasswordSize = 8;
    TfZmenaHesla dialog;
    dialog.OldPasswordToCheck = HashPassword("stare1", 1);
    dialog.show();
    // With the old password field empty, the new password fields stay disabled.
    dialog.Timer1Timer();
    EXPECT_FALSE(dialog.EditNewPassword->isEnabled());
    EXPECT_FALSE(dialog.EditConfirmPassword->isEnabled());
    dialog.EditOldPassword->setText("stare1");
    // The right old password enables the new field, but the confirmation stays off until a new
    // password is typed.
    dialog.Timer1Timer();
    EXPECT_TRUE(dialog.EditNewPassword->isEnabled());
    EXPECT_FALSE(dialog.EditConfirmPassword->isEnabled());

    struct Case {
        const char* old;
        const char* fresh;
        const char* confirm;
        QString text;
        bool forced = false;
    };
    // In order: wrong old password, refused characters, nine letters over the limit of 8, two
    // letters under 3, a confirmation that differs, and a forced change that keeps the old
    // password.
    const Case cases[] = {
        { "stare2", "nove12", "nove12", GetString(488) },
        { "stare1", "nove_1", "nove_1", GetString(489) },
        { "stare1", "nove12345", "nove12345", GetString(490, { 8 }) },
        { "stare1", "ab", "ab", GetString(491, { 3 }) },
        { "stare1", "nove12", "nove13", GetString(492) },
        // A forced change must not keep the password it replaces.
        { "stare1", "stare1", "stare1", GetString(25600), true },
    };
    for (const Case& c : cases) {
        dialog.RefuseOldPassword = c.forced;
        dialog.EditOldPassword->setText(c.old);
        dialog.EditNewPassword->setText(c.fresh);
        dialog.EditConfirmPassword->setText(c.confirm);
        // Retry dismisses the message and leaves the dialog open for the next case.
        DialogScript::Instance().AnswerMessage(mrRetry);
        dialog.OKBtnClick();
        EXPECT_EQ(DialogScript::Instance().Shown().last(), c.text);
        EXPECT_TRUE(dialog.isVisible()) << c.fresh;
        EXPECT_TRUE(dialog.EditNewPassword->text().isEmpty());
        EXPECT_TRUE(dialog.EditConfirmPassword->text().isEmpty());
        // The old password field is cleared only when the old password itself was wrong.
        EXPECT_EQ(dialog.EditOldPassword->text().isEmpty(), c.text == GetString(488));
    }
    // A change the user asked for may keep the password.
    dialog.RefuseOldPassword = false;
    dialog.EditOldPassword->setText("stare1");
    dialog.EditNewPassword->setText("stare1");
    dialog.EditConfirmPassword->setText("stare1");
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewPassword, "stare1");
    // Shown again because accepting the previous change closed it.
    dialog.show();
    dialog.RefuseOldPassword = true;
    dialog.EditOldPassword->setText("stare1");
    dialog.EditNewPassword->setText("Nove12");
    dialog.EditConfirmPassword->setText("Nove12");
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewPassword, "Nove12");
    // After an accepted forced change the old password field is empty as well.
    EXPECT_TRUE(dialog.EditOldPassword->text().isEmpty());
    // Reset so the length limit does not carry over to other tests.
    UserPasswordSize = 0;
}

} // namespace
