/*
 * Tests password hashing against stored texts made elsewhere, authentication with bound values,
 * and the login dialog. The dialog is driven by the fixture's scripted prompt answers and message
 * replies. The fixture's clock, moment, supplies the login and logout times, so advancing it by a
 * number of seconds shifts the logged time by the same amount. CurrentUserID, CurrentGroupID and
 * LoginID are shared state: LoginDialog and LogLogin set them, and LogLogout and refused logins
 * reset them.
 */
#include "database/empty_database.h"
#include "tests/support/user_database_fixture.h"

using namespace orvek;
using orvek::test::DialogScript;

namespace {

class Users : public test::UserDatabase { };

// Hashes stored by earlier builds keep verifying: the stored texts below were made by
// an independent PBKDF2-HMAC-SHA-256 (Python's hashlib) for the same password, salt and
// iterations. A text changed in any part, or another password, does not verify.
TEST(PasswordHash, StoredHashesOfTheStandardDerivationVerify)
{
    // Each stored text has four '$'-separated fields: the scheme, the iteration count, the salt
    // and the hash. The cases cover iteration counts from 1 to 4096, non-ASCII text, an empty
    // password and quotes.
    const struct {
        const char* password;
        const char* stored;
    } cases[] = {
        { "orvek", "pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$YDBUrpJ5YKlOLVpFlr6EBlYWOfqQQN7JOJLtR9AAT10=" },
        { "heslo1", "pbkdf2-sha256$1$AAECAwQFBgcICQoLDA0ODw==$t5EmkvQfrsW4NgR0uAZ68mP6Hph6c0j4TZJVTGKqC/0=" },
        { "Žluťoučký kůň €", "pbkdf2-sha256$2$/////////////////////w==$gxaUAOaGZvs/Pse1O/SyREsmMJAJn/QWOFZUyaavuYo=" },
        { "", "pbkdf2-sha256$100$c2FsdC1vZi1zaXh0ZWVuIQ==$uXMUU2oRwiKHOJb6VnChYg9cpViqTERpmzbRRKf7aUs=" },
        { "pa\"ss' OR '1'='1",
            "pbkdf2-sha256$4096$AAAAAAAAAAAAAAAAAAAAAQ==$VMHPeY6r4H6BP4tDiYkc9BAviP6a5NP/vQl2D4mgIxM=" },
    };
    for (const auto& c : cases) {
        // The password is read as UTF-8 so the non-ASCII case hashes the intended characters. The
        // stored text is ASCII, so Latin-1 reads it unchanged.
        const QString password = QString::fromUtf8(c.password);
        const QString stored = QString::fromLatin1(c.stored);
        EXPECT_TRUE(VerifyPassword(password, stored)) << c.stored;
        EXPECT_FALSE(VerifyPassword(password + "x", stored)) << c.stored;
        const QStringList parts = stored.split('$');
        // One more iteration, and the hash's first character changed.
        EXPECT_FALSE(VerifyPassword(
            password, QStringList { parts[0], QString::number(parts[1].toInt() + 1), parts[2], parts[3] }.join('$')))
            << c.stored;
        QString hash = parts[3];
        // Swapping between 'A' and 'B' guarantees the first character differs, whatever it was
        // before.
        hash[0] = hash[0] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(VerifyPassword(password, QStringList { parts[0], parts[1], parts[2], hash }.join('$')))
            << c.stored;
    }
    // A new hash verifies its own password only.
    const QString made = HashPassword("heslo1", 1000);
    EXPECT_TRUE(VerifyPassword("heslo1", made));
    EXPECT_FALSE(VerifyPassword("heslo2", made));
}

// Authenticate returns whether a row was found whose hash verifies. An inactive row still counts
// as found, with active set to false. A row with an empty hash never matches, not even an empty
// password.
TEST_F(Users, AuthenticateBindsTheTextsAndChecksTheHash)
{
    const QString quoted = "o\"'Brien; --";
    const int quotedId = AddUser(quoted, "pa\"ss' OR '1'='1", 2, 0);
    AddUser("inactive", "secret", 3, 2, 0);
    AddUser("nohash", QString());
    struct Case {
        const char* what;
        QString name, password;
        bool found, active;
    };
    const Case cases[] = {
        { "quotes in name and password", quoted, "pa\"ss' OR '1'='1", true, true },
        { "wrong password", quoted, "pa\"ss", false, false },
        { "SQL in the password matches nothing", "admin", "' OR '1'='1", false, false },
        { "inactive user is found but inactive", "inactive", "secret", true, false },
        { "empty hash never verifies", "nohash", "", false, false },
        { "unknown user", "nobody", "secret", false, false },
    };
    for (const Case& c : cases) {
        QString hash, fullName;
        // active starts as true, so the inactive case shows that Authenticate really wrote false.
        bool active = true;
        int id = -1;
        EXPECT_EQ(module->Authenticate(c.name, c.password, hash, fullName, active, id), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(active, c.active) << c.what;
        }
    }
    QString hash, fullName;
    bool active = false, mustChange = true;
    int id = 0;
    // mustChange starts as true, so the result shows it was read from the row. The user was added
    // with rights 2 and group 0, and becomes CurrentUserRights 2 and CurrentGroupID 1.
    ASSERT_TRUE(module->Authenticate(quoted, "pa\"ss' OR '1'='1", hash, fullName, active, id, &mustChange));
    EXPECT_EQ(id, quotedId);
    EXPECT_EQ(fullName, QString::fromUtf8("Eva Nová"));
    EXPECT_TRUE(VerifyPassword("pa\"ss' OR '1'='1", hash));
    EXPECT_FALSE(mustChange);
    EXPECT_EQ(CurrentUserRights, 2);
    EXPECT_EQ(CurrentGroupID, 1); // group 0 is read as 1
}

TEST_F(Users, TwoRowsThatVerifyAreRefused)
{
    AddUser("twin", "same");
    AddUser("twin", "same");
    QString hash, fullName;
    bool active = false;
    int id = 0;
    // Two rows with the same name and password both verify, and the login is refused rather than
    // picking one of them.
    EXPECT_FALSE(module->Authenticate("twin", "same", hash, fullName, active, id));
}

// The prompt first receives the first administrator's name and password, then the new password.
// The single message 498 is answered Ok. The prompt is shown the stored hash and the forced flag.
// Afterwards the row holds only the new hash, its flag is cleared, and CurrentPassword holds that
// hash.
TEST_F(Users, FirstLoginOfTheAdministratorForcesANewPassword)
{
    LastLoggedInUserID = 0;
    prompt.logins = { { kFirstAdministratorName, kFirstAdministratorPassword } };
    prompt.newPasswords = { "Novy123" };
    DialogScript::Instance().AnswerMessage(mrOk); // text 498
    ASSERT_TRUE(module->LoginDialog());
    EXPECT_EQ(prompt.shownNames, QStringList { "admin" });
    EXPECT_EQ(CurrentUserID, 1);
    // The administrator row has no first or last name, so CurrentUserName falls back to text 439.
    EXPECT_EQ(CurrentUserName, GetString(439)); // no first or last name
    EXPECT_EQ(LastLoggedInUserID, 1);
    EXPECT_TRUE(VerifyPassword(kFirstAdministratorPassword, prompt.shownHash));
    EXPECT_TRUE(prompt.shownForced);
    const QVariantMap admin = Row("Administration", 1);
    EXPECT_EQ(admin["MustChangePassword"].toInt(), 0);
    EXPECT_TRUE(VerifyPassword("Novy123", admin["PasswordHash"].toString()));
    EXPECT_EQ(module->CurrentPassword, admin["PasswordHash"].toString());
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(498) });
    EXPECT_GT(module->LoginID, 0);
    EXPECT_FALSE(MoreGroupsOfFolders);
}

TEST_F(Users, CancellingTheForcedChangeLogsOut)
{
    prompt.logins = { { kFirstAdministratorName, kFirstAdministratorPassword } };
    prompt.newPasswords = { QString() };
    EXPECT_FALSE(module->LoginDialog());
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_EQ(module->LoginID, 0);
    EXPECT_TRUE(module->CurrentPassword.isEmpty());
    const QVariantMap login = Row("Logs", 1);
    EXPECT_EQ(login["DatumOdhlasenia"].toString(), "2026-03-09");
    EXPECT_EQ(Row("Administration", 1)["MustChangePassword"].toInt(), 1);
}

// The prompt preselects entry 1, the last user, on both showings. After the wrong password,
// message 501 is answered Retry. The login row records group 0 as 1, and the date and time come
// from moment.
TEST_F(Users, RetryAfterAWrongPasswordThenLoginOnTheLastUser)
{
    const int eva = AddUser("eva", "heslo1", 3, 0);
    LastLoggedInUserID = eva;
    prompt.logins = { { "eva", "wrong" }, { "eva", "heslo1" } };
    DialogScript::Instance().AnswerMessage(mrRetry);
    ASSERT_TRUE(module->LoginDialog());
    EXPECT_EQ(prompt.shownSelected, (std::vector<int> { 1, 1 })); // the last user, again after Retry
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(501) });
    EXPECT_EQ(CurrentUserID, eva);
    EXPECT_EQ(CurrentUserName, QString::fromUtf8("Eva Nová"));
    EXPECT_EQ(CurrentGroupID, 1);
    const QVariantMap login = Row("Logs", module->LoginID);
    EXPECT_EQ(login["PracovnikID"].toInt(), eva);
    EXPECT_EQ(login["GroupID"].toInt(), 1);
    EXPECT_EQ(login["DatumPrihlasenia"].toString(), "2026-03-09");
    EXPECT_EQ(login["CasPrihlasenia"].toString(), "08:15:30.250");
    EXPECT_TRUE(login["DatumOdhlasenia"].isNull());
}

// The prompt's logins are used up across both calls. The first call ends by Cancel after the wrong
// password. The second call refuses the inactive user with text 500, filled with the name and
// "\n\n". Neither call writes a login, and all three current values stay 0.
TEST_F(Users, WrongPasswordCancelledAndInactiveUserRefused)
{
    AddUser("old", "heslo1", 3, 1, 0);
    prompt.logins = { { "admin", "nope" }, { "old", "heslo1" } };
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(module->LoginDialog());
    DialogScript::Instance().AnswerMessage(mrOk);
    EXPECT_FALSE(module->LoginDialog());
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(500, { "old", "\n\n" }));
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_EQ(CurrentUserRights, 0);
    EXPECT_EQ(CurrentGroupID, 0);
    EXPECT_EQ(Count("Logs"), 0);
}

// An empty ServicePassword entry turns the service login off. With a hash padded by spaces, any
// name with that password logs in as user 1, "Tulkarn", with rights 1. Moving moment an hour ahead
// shows LogLogout writes the current time: 08:15:30.250 becomes 09:15:30.250.
TEST_F(Users, ServiceLoginNeedsItsHashAndIsClosedByLogout)
{
    // The stored entry holds no hash: the service login stays off, even for an empty box.
    module->MainStrings.Strings.removeIf([](const QString& e) { return e.startsWith("ServicePassword="); });
    module->MainStrings.Strings << "ServicePassword=";
    prompt.logins = { { "admin", "" } };
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(module->LoginDialog());

    module->MainStrings.Strings.removeLast();
    module->MainStrings.Strings << "ServicePassword= " + HashPassword("Servis9", 1) + " ";
    prompt.logins = { { "anyone", "Servis9" } };
    ASSERT_TRUE(module->LoginDialog());
    EXPECT_EQ(CurrentUserID, 1);
    EXPECT_EQ(CurrentUserName, "Tulkarn");
    EXPECT_EQ(CurrentUserRights, 1);
    EXPECT_EQ(CurrentGroupID, 1);
    ASSERT_GT(module->LoginID, 0);
    const int loginId = module->LoginID;
    moment = moment.addSecs(3600);
    module->LogLogout();
    EXPECT_EQ(Row("Logs", loginId)["CasOdhlasenia"].toString(), "09:15:30.250");
    EXPECT_EQ(CurrentUserID, 0);
}

// The first LogLogout writes 08:16:30.250 and sets LoginID to 0. The second, a minute later, finds
// LoginID 0 and writes nothing, so the time is unchanged and Logs still holds one row.
TEST_F(Users, LogoutIsWrittenOnce)
{
    CurrentUserID = AddUser("eva", "heslo1");
    CurrentGroupID = 1;
    module->LogLogin();
    const int loginId = module->LoginID;
    ASSERT_GT(loginId, 0);
    moment = moment.addSecs(60);
    module->LogLogout();
    moment = moment.addSecs(60);
    CurrentUserID = 1;
    module->LogLogout(); // LoginID is 0 now: nothing written
    EXPECT_EQ(Row("Logs", loginId)["CasOdhlasenia"].toString(), "08:16:30.250");
    EXPECT_EQ(Count("Logs"), 1);
}

TEST_F(Users, NamesAndLookUps)
{
    const int eva = AddUser("eva", "heslo1");
    QString name;
    module->GetUserFullName(1, name);
    EXPECT_EQ(name, "Administrator");
    module->GetUserFullName(eva, name);
    EXPECT_EQ(name, QString::fromUtf8("Eva Nová"));
    // IDs of 0, negative and unknown all empty name, so the name left from the previous call is
    // not kept.
    for (int id : { 0, -3, 999 }) {
        module->GetUserFullName(id, name);
        EXPECT_TRUE(name.isEmpty()) << id;
    }
    // The texts with quotes and OR match nothing, which shows the names are bound rather than
    // spliced into the SQL.
    EXPECT_TRUE(module->UserNameInUse("eva"));
    EXPECT_FALSE(module->UserNameInUse("eva' OR '1'='1"));
    EXPECT_TRUE(module->GroupNameExists("1"));
    EXPECT_FALSE(module->GroupNameExists("1\" OR \"1\"=\"1"));
}

// ChangePassword stores only the new hash and leaves UserPassword empty. With nobody logged in it
// returns false and shows text 499.
TEST_F(Users, ChangePasswordStoresOnlyTheHash)
{
    CurrentUserID = AddUser("eva", "heslo1");
    DialogScript::Instance().AnswerMessage(mrOk);
    ASSERT_TRUE(module->ChangePassword("Nove99"));
    const QVariantMap row = Row("Administration", CurrentUserID);
    EXPECT_TRUE(VerifyPassword("Nove99", row["PasswordHash"].toString()));
    EXPECT_TRUE(row["UserPassword"].toString().isEmpty());
    CurrentUserID = 0; // nobody logged in: nothing to change
    DialogScript::Instance().AnswerMessage(mrOk);
    EXPECT_FALSE(module->ChangePassword("Nove99"));
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(499));
}

} // namespace
