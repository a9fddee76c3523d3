// The user's session on the record panel: log-in of another user, log-out, the own
// password, the administrator's backup and restore, the users window and the
// validation actions, driven through the dialog script and the main-window double.

#include "core/dates.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/password_hash.h"
#include "database/query_rows_model.h"
#include "database/ui/administrator_window.h"
#include "database/ui/history_window.h"
#include "database/ui/template_window.h"
#include "database/ui/validation_history.h"
#include "platform/sql_database.h"
#include "tests/database/ui/record_panel_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace orvek {
namespace {

using test::DialogScript;

class SessionPanel : public RecordPanel {
protected:
    void SetUp() override
    {
        RecordPanel::SetUp();
        // A fresh panel over the module's session is built for each test, and eva is added with
        // her password.
        panel = std::make_unique<RecordViewPanel>(&module->SessionOrvek());
        eva = AddUser("eva", "abc123", 3, 1);
    }
    void TearDown() override
    {
        // The panel is destroyed before the base teardown, so it is gone before the database and
        // the window double.
        panel.reset();
        RecordPanel::TearDown();
    }
    // The main administrator with a login row of the session, the views open.
    void OpenAsAdministrator()
    {
        // These globals make user 1 the logged-in user, and LogLogin writes the session's Logs row
        // before the views open.
        CurrentUserID = 1;
        CurrentUserRights = 1;
        CurrentGroupID = 1;
        CurrentUserName = "Main administrator";
        module->LogLogin();
        panel->OpenSession();
        panel->OpenMeasurementView(scale1);
    }
    // Logs Eva in through the panel's action while nobody is logged in.
    void LogInEva()
    {
        // With nobody logged in, the action goes straight to the scripted log-in prompt and asks
        // no log-out question.
        CurrentUserID = 0;
        prompt.logins = { { "eva", "abc123" } };
        panel->aLogInNewUser->trigger();
        // On failure, this ASSERT returns only from the helper.
        ASSERT_EQ(CurrentUserID, eva);
    }
    QStringList History(const QString& column)
    {
        // Ordering by ID makes the list follow the order in which rows were written.
        return test::QueryColumn(db, "SELECT " + column + " FROM History ORDER BY ID");
    }

    std::unique_ptr<RecordViewPanel> panel;
    int eva = 0;
};

TEST_F(SessionPanel, LogInAnotherUserAndCancelLeavesNobodyLoggedIn)
{
    LogInEva();
    // The login row's ID is kept so its log-out date can be checked later.
    const int evaLogin = module->LoginID;
    EXPECT_TRUE(panel->View().RecordViewOpen);
    EXPECT_EQ(window.Calls("CreateUndoTable"), 1);
    EXPECT_FALSE(window.ServicePageShown);
    EXPECT_EQ(panel->View().ShownOwnerID, eva);
    EXPECT_EQ(LastLoggedInUserID, eva);
    // The group name comes last; it is checked as non-empty so that the comparison is not
    // trivially met.
    EXPECT_EQ(window.StatusBarTexts,
        QStringList({ GetString(640) + " Eva Nová", GetString(650), GetString(1116), CurrentGroupName }));
    EXPECT_FALSE(CurrentGroupName.isEmpty());

    // No keeps Eva: no log-in dialog is shown.
    DialogScript::Instance().AnswerMessage(mrNo);
    panel->aLogInNewUser->trigger();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(437, { "Eva Nová", "\n\n" }));
    EXPECT_EQ(CurrentUserID, eva);
    EXPECT_TRUE(panel->View().RecordViewOpen);

    // Yes logs her out; a cancelled log-in leaves nobody, the views closed.
    DialogScript::Instance().AnswerMessage(mrYes);
    prompt.logins = { { "", "", false } };
    panel->aLogInNewUser->trigger();
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_EQ(CurrentUserRights, 0);
    EXPECT_FALSE(panel->View().RecordViewOpen);
    EXPECT_EQ(panel->View().RowCount(), 0);
    // Logging out drops the undo table that logging in created, and the disabled log-out action
    // gets text 438.
    EXPECT_EQ(window.Calls("DropUndoTable"), 1);
    EXPECT_FALSE(panel->aOdhlasenieUzivatela->isEnabled());
    EXPECT_EQ(panel->aOdhlasenieUzivatela->text(), GetString(438));
    EXPECT_EQ(window.StatusBarTexts.value(0), GetString(641));
    // The log-out date is written into the Logs row of her login.
    EXPECT_FALSE(Row("Logs", evaLogin).value("DatumOdhlasenia").toString().isEmpty());
}

TEST_F(SessionPanel, LogOutClosesTheViewsAndRemembersTheRecord)
{
    // eva's remembered record makes her log-in show scale2.
    SaveLastRecordOfUser(eva, scale2);
    LogInEva();
    const int login = module->LoginID;
    const int shown = panel->View().CurrentRowID();
    ASSERT_EQ(shown, scale2);
    // Clearing the remembered record here means the value read back at the end must have been
    // written by the log-out.
    SaveLastRecordOfUser(eva, 0);
    // ClearDiagram calls add up over the test, so the count is compared against its value before
    // the log-out.
    const int cleared = window.Calls("ClearDiagram");

    // No cancels the log-out, so eva stays logged in.
    DialogScript::Instance().AnswerMessage(mrNo);
    panel->aOdhlasenieUzivatela->trigger();
    EXPECT_EQ(CurrentUserID, eva);

    DialogScript::Instance().AnswerMessage(mrYes);
    panel->aOdhlasenieUzivatela->trigger();
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(447));
    EXPECT_EQ(CurrentUserID, 0);
    EXPECT_FALSE(panel->View().RecordViewOpen);
    EXPECT_EQ(window.Calls("ClearDiagram"), cleared + 1);
    EXPECT_EQ(window.LastUpdateMode, 0);
    EXPECT_FALSE(Row("Logs", login).value("DatumOdhlasenia").toString().isEmpty());
    int remembered = 0;
    LoadLastRecordOfUser(eva, remembered);
    EXPECT_EQ(remembered, shown);
}

// Every rebuild of the list names in the status bar whose records it shows.
TEST_F(SessionPanel, ShowingAllUsersRecordsNamesNoOwnerInTheStatusBar)
{
    OpenAsAdministrator();
    // The owner is set and the list rebuilt, so the status bar's second text names eva. The action
    // then resets the owner to 0 and shows the general text.
    panel->View().ShownOwnerID = eva;
    panel->RefreshRecordView();
    EXPECT_EQ(window.StatusBarTexts.value(1), GetString(649) + " Eva Nová");
    panel->aShowAllUsers->trigger();
    EXPECT_EQ(panel->View().ShownOwnerID, 0);
    EXPECT_EQ(window.StatusBarTexts.value(1), GetString(650));
}

TEST_F(SessionPanel, OnlyTheServiceLoginSeesTheServicePage)
{
    // Both passes use the same ID, rights and group, so whether the page is shown depends only on
    // the user name.
    for (const auto& [name, shown] : { std::pair { "Tulkarn", true }, { "Main administrator", false } }) {
        CurrentUserID = 1;
        CurrentUserRights = 1;
        CurrentGroupID = 1;
        CurrentUserName = name;
        panel->OpenSession();
        EXPECT_EQ(window.ServicePageShown, shown) << name;
    }
}

TEST_F(SessionPanel, ChangesTheOwnPassword)
{
    LogInEva();
    const QString oldHash = module->CurrentPassword;
    // An empty new password stands for a cancelled prompt. No answer is scripted, so no message
    // may be shown.
    prompt.newPasswords = { "" }; // cancelled: nothing changes, nothing is said
    panel->aChangeUserPassword->trigger();
    EXPECT_EQ(Row("Administration", eva).value("PasswordHash").toString(), oldHash);

    prompt.newPasswords = { "xyz789" };
    DialogScript::Instance().AnswerMessage(mrOk);
    panel->aChangeUserPassword->trigger();
    // The prompt receives the current hash and a label made of text 445, the user name and a
    // space, and it is not forced.
    EXPECT_EQ(prompt.shownHash, oldHash);
    EXPECT_EQ(prompt.shownLabel, GetString(445) + CurrentUserName + " ");
    EXPECT_FALSE(prompt.shownForced);
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(498));
    // The new hash is checked with VerifyPassword, because the stored value is a hash, not the
    // plain text.
    EXPECT_TRUE(VerifyPassword("xyz789", Row("Administration", eva).value("PasswordHash").toString()));
}

// The database folder, a folder inside it (also reached through a link) and the
// working-backup folder are refused before anything closes.
TEST_F(SessionPanel, BackupIntoTheDatabaseOrWorkingBackupFolderIsRefused)
{
    OpenAsAdministrator();
    // Three paths are set up: a folder inside the database folder, the working-backup folder, and
    // a link to the database folder, so a path through the link also leads inside it.
    QDir().mkpath(DatabaseDir + "inner");
    QDir().mkpath(WorkingBackupDir);
    const QString link = test::TestRoot() + "/database-link";
    QFile::link(QDir(DatabaseDir).absolutePath(), link);
    const struct {
        QString folder;
        int text;
    } cases[] = { { DatabaseDir, 455 }, { DatabaseDir + "inner/", 455 }, { link + "/inner", 455 },
        { WorkingBackupDir, 454 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Each case picks the folder and answers the refusal message with Cancel.
        DialogScript::Instance().AnswerFolder(c.folder);
        DialogScript::Instance().AnswerMessage(mrCancel);
        panel->aDBBackup->trigger();
        EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(c.text));
    }
    // Nothing was closed or written: the undo table was not dropped, the view is still open, there
    // is no history row and no backup subfolder.
    EXPECT_EQ(window.Calls("DropUndoTable"), 0);
    EXPECT_TRUE(panel->View().RecordViewOpen);
    EXPECT_EQ(panel->View().CurrentRowID(), scale1);
    EXPECT_TRUE(History("ID").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DatabaseDir + "inner/" + kAdminBackupSubfolder));
}

// A backup, a damaged backup whose restore fails (the database and the views as they
// were), and a good one restored: every history row lands where it belongs.
TEST_F(SessionPanel, BackupAndRestoreKeepTheUserAndWriteTheirHistory)
{
    OpenAsAdministrator();
    const QString good = test::TestRoot() + "/admin-backup/";
    QDir().mkpath(good);
    DialogScript::Instance().AnswerFolder(good);
    DialogScript::Instance().AnswerMessage(mrOk);
    panel->aDBBackup->trigger();
    // Text 450 is the backup's closing message.
    ASSERT_EQ(DialogScript::Instance().Shown().last(), GetString(450));
    // The chosen folder is remembered in AdminBackupDir.
    EXPECT_EQ(AdminBackupDir, good);
    // The row names the folder the backup's files are in.
    EXPECT_EQ(History("OriginalValues"), QStringList { GetString(621) + " " + good + kAdminBackupSubfolder + "/" });
    EXPECT_TRUE(QFileInfo::exists(FolderDatabasePath(good + kAdminBackupSubfolder)));
    EXPECT_EQ(History("NewValues"), QStringList { GetString(450) });
    EXPECT_TRUE(panel->View().RecordViewOpen);
    EXPECT_EQ(panel->View().CurrentRowID(), scale1);
    EXPECT_EQ(window.Calls("CreateUndoTable"), 2);

    // A backup with damaged pages: the check warns, the restore refuses it.
    const QString damaged = test::TestRoot() + "/damaged-backup/";
    QDir().mkpath(damaged);
    {
        // Through a second connection, 2000 rows of 400 characters enlarge the database, so the
        // backup file spans many 4096-byte blocks. The lambda stops at the first failed insert.
        QSqlDatabase other = Other();
        ASSERT_TRUE(Post(other, [&](QString* error) {
            QSqlQuery query(other);
            for (int i = 0; i < 2000; ++i)
                if (!ExecBound(query, "INSERT INTO History (GroupID, OriginalValues) VALUES (2, ?)",
                        { QString(400, 'x') }, error))
                    return false;
            return true;
        }));
    }
    AdminBackupDir = damaged;
    ASSERT_TRUE(module->MakeAdminBackup());
    {
        QFile file(FolderDatabasePath(damaged + kAdminBackupSubfolder + "/"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The offset is rounded down to a 4096-byte boundary near the middle. A file of 1,000,000
        // bytes gives 1,000,000/4096 = 244, halved to 122, times 4096 = 499,712, and that block is
        // overwritten with 0x5A bytes.
        file.seek(4096 * (file.size() / 4096 / 2));
        file.write(QByteArray(4096, '\x5A'));
    }
    // The row and history counts are taken first, to show that the failed restore changed nothing
    // except adding its own history row.
    const int records = panel->View().RowCount();
    const int historyRows = History("ID").size();
    DialogScript::Instance().AnswerFolder(damaged);
    DialogScript::Instance().AnswerMessage(mrYes); // 456
    DialogScript::Instance().AnswerMessage(mrYes); // 460
    DialogScript::Instance().AnswerMessage(mrCancel); // 466
    panel->aDBRestore->trigger();
    const QStringList shown = DialogScript::Instance().Shown();
    EXPECT_EQ(shown.at(shown.size() - 2), GetString(460));
    // The report begins with text 466 and goes on with details, so only its start is compared.
    EXPECT_TRUE(shown.last().startsWith(GetString(466, { "" }))) << shown.last().toStdString();
    EXPECT_EQ(CurrentUserID, 1);
    EXPECT_TRUE(panel->View().RecordViewOpen);
    EXPECT_EQ(panel->View().RowCount(), records);
    EXPECT_EQ(panel->View().CurrentRowID(), scale1);
    EXPECT_EQ(History("ID").size(), historyRows + 1);
    // The restore's row tells when the backup was made.
    const auto restoreRow = [](const QString& folder) {
        const QDateTime made = QFileInfo(FolderDatabasePath(folder + kAdminBackupSubfolder + "/")).lastModified();
        return GetString(620) + " " + folder + "\r"
            + GetString(25616, { DateToShortText(made.date()) + " " + TimeToText(made.time()) });
    };
    EXPECT_EQ(History("OriginalValues").last(), restoreRow(damaged));

    // The good backup comes back: the record added since is gone, the user has a new
    // login row in the restored database, and the restore's row is there.
    const int added = Add("3", "Po zálohe");
    const int loginBefore = module->LoginID;
    DialogScript::Instance().AnswerFolder(good);
    DialogScript::Instance().AnswerMessage(mrYes); // 456
    DialogScript::Instance().AnswerMessage(mrYes); // 458
    DialogScript::Instance().AnswerMessage(mrOk); // 465
    panel->aDBRestore->trigger();
    const QStringList answers = DialogScript::Instance().Shown();
    EXPECT_EQ(answers.at(answers.size() - 2), GetString(458, { good, "\n\n" }));
    EXPECT_EQ(answers.last(), GetString(465));
    EXPECT_EQ(CurrentUserID, 1);
    EXPECT_EQ(CurrentUserName, "Main administrator");
    EXPECT_TRUE(panel->View().RecordViewOpen);
    EXPECT_TRUE(test::QueryColumn(db, "SELECT ID FROM TreeDB WHERE ID = ?", { added }).isEmpty());
    // The restored database holds only the restore's row. Rows written after the backup was taken,
    // including the backup's own row and the failed restore's row, are gone.
    EXPECT_EQ(History("OriginalValues"), QStringList { restoreRow(good) });
    // The restored copy has no row for the current session, so a new login row is written for user
    // 1.
    EXPECT_NE(module->LoginID, loginBefore);
    EXPECT_EQ(Row("Logs", module->LoginID).value("PracovnikID").toInt(), 1);
    EXPECT_TRUE(DialogScript::Instance().AllAnswered());
}

TEST_F(SessionPanel, RestoreFromAFolderWithoutADatabaseStopsBeforeAnythingCloses)
{
    OpenAsAdministrator();
    const QString empty = test::TestRoot() + "/no-backup/";
    QDir().mkpath(empty);
    DialogScript::Instance().AnswerFolder(empty);
    DialogScript::Instance().AnswerMessage(mrYes); // 456
    DialogScript::Instance().AnswerMessage(mrCancel); // the verify's report
    panel->aDBRestore->trigger();
    // A folder without a database fails the verify, whose report is the last text shown.
    EXPECT_EQ(DialogScript::Instance().Shown().last(), TableCheckReport);
    DialogScript::Instance().AnswerFolder(DatabaseDir);
    DialogScript::Instance().AnswerMessage(mrYes); // 456
    DialogScript::Instance().AnswerMessage(mrCancel); // 463
    panel->aDBRestore->trigger();
    // Choosing the database folder itself is refused with text 463.
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(463));

    // A backup whose file was cut short is named as damaged or incomplete, not as one
    // that lacks its tables.
    const QString cut = test::TestRoot() + "/cut-backup/";
    QDir().mkpath(cut);
    AdminBackupDir = cut;
    ASSERT_TRUE(module->MakeAdminBackup());
    const QString cutFile = FolderDatabasePath(cut + kAdminBackupSubfolder + "/");
    {
        QFile file(cutFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Cutting the backup file to half its size makes it readable only in part.
        file.resize(file.size() / 2);
    }
    DialogScript::Instance().AnswerFolder(cut);
    DialogScript::Instance().AnswerMessage(mrYes); // 456
    DialogScript::Instance().AnswerMessage(mrCancel); // the damaged backup
    panel->aDBRestore->trigger();
    // The damaged-backup text names the file and then continues with details, so only its start is
    // compared.
    EXPECT_TRUE(DialogScript::Instance().Shown().last().startsWith(GetString(25619, { cutFile, "" })))
        << DialogScript::Instance().Shown().last().toStdString();
    EXPECT_EQ(window.Calls("DropUndoTable"), 0);
    EXPECT_TRUE(panel->View().RecordViewOpen);
}

TEST_F(SessionPanel, UsersWindowShowsTheRecordsOfTheChosenUser)
{
    OpenAsAdministrator();
    TNewRecord record;
    record.GroupID = 1;
    record.FolderID = "3";
    record.RecordName = "Evin záznam";
    record.UserName = "Eva Nová";
    record.UserID = eva;
    // The record is owned by eva. Showing every measurement lists the fixture's four records plus
    // this one.
    const int evas = int(AppendRecord(db, record));
    panel->ActionZobrazitVsetkyMerania->trigger();
    ASSERT_EQ(panel->View().RowCount(), 5);

    // The callback runs once the modal users window appears: it selects eva and presses the
    // diagrams button.
    test::WhenShown<TfAdministrator>([this](TfAdministrator& users) {
        users.RefreshUserList(eva);
        users.Button_Diagramy->click();
    });
    panel->aZoznamUzivatelov->trigger();
    EXPECT_EQ(panel->View().ShownOwnerID, eva);
    EXPECT_EQ(Rows(*panel), QList<int> { evas });
    EXPECT_EQ(window.StatusBarTexts.value(1), GetString(649) + " Eva Nová");
}

TEST_F(SessionPanel, HistoryOfTheShownRecord)
{
    OpenAsAdministrator();
    // Two of the three rows belong to scale1. The time's minute comes from the ID's last digit, so
    // an ID of 12 gives 10:02:00.000.
    for (int diagram : { scale1, scale2, scale1 })
        PostStatement(db, "INSERT INTO History (GroupID, DiagramID, Datum, Cas) VALUES (1, ?, '2026-01-02', ?)",
            { diagram, QString("10:0%1:00.000").arg(diagram % 10) });
    // CurrentRecordID decides whose history the window lists, so the window should hold scale1's
    // two rows.
    CurrentRecordID = scale1;
    int rows = -1;
    test::WhenShown<TfHistory1>([&rows](TfHistory1& history) {
        rows = history.Q_History->RecordCount();
        // Rejecting the dialog closes it, so the trigger returns.
        history.reject();
    });
    panel->aHistory->trigger();
    EXPECT_EQ(rows, 2);
}

TEST_F(SessionPanel, ValidationActionsAndTheTemplateWindowMenu)
{
    OpenAsAdministrator();
    // Each example goes to ImportExampleAsRecord with its folder and file.
    QStringList picked;
    // The picker returns false so no record is made; it only collects the path asked for.
    panel->TemplatePicker = [&picked](const TTemplatePickRequest& request, THandOverFields&) {
        picked << request.Folder + request.FileName;
        return false;
    };
    // LanguageID 0 and 1 pick the EN and SK example paths, in that order.
    for (const quint8 language : { 0, 1 }) {
        LanguageID = language;
        panel->findChild<QAction*>("Action_S5_1")->trigger();
    }
    // The global language is reset so later code sees language 0 again.
    LanguageID = 0;
    EXPECT_EQ(picked,
        QStringList(
            { AppDir + "Validation/EN/S5_1_Calibration_of_a_type_N_thermocouple_at_1000_C_Furnace_temperature.stm",
                AppDir + "Validation/SK/S5_1_Kalibracia_termoelektrickeho_snimaca_teploty_typu_N_Teplota_pece.stm" }));
    EXPECT_EQ(panel->findChild<QAction*>("Action_PSV")->text(), GetString(942));
    // An example that is not installed says so and opens no pick.
    DialogScript::Instance().AnswerMessage(mrOk);
    // The S6 example is missing, so a message is shown and no pick is opened, which leaves picked
    // at two entries.
    panel->findChild<QAction*>("Action_S6")->trigger();
    EXPECT_EQ(picked.size(), 2);
    EXPECT_TRUE(DialogScript::Instance().Shown().last().startsWith(GetString(22008).section("%s", 0, 0)));

    // The template window's validation menu starts with the two validation actions.
    {
        TfOrvekDB templates;
        fOrvekDB = &templates;
        // OpenSession is called twice to show that the validation actions are placed in the menu
        // once, not again on each call.
        panel->OpenSession();
        panel->OpenSession();
        const QList<QAction*> items = templates.menuValidacia->actions();
        // The global pointer is cleared before templates is destroyed at the end of the block.
        fOrvekDB = nullptr;
        ASSERT_GE(items.size(), 3);
        EXPECT_EQ(items.at(0), panel->ActionStartValidation);
        EXPECT_EQ(items.at(1), panel->Action_ValidacnyProtokolOrvek);
        EXPECT_EQ(items.count(panel->ActionStartValidation), 1);
    }

    // The validation history runs the self-validation and stores its result.
    SelfValidationHook = nullptr;
    test::WhenShown<TfValidationHistory>([](TfValidationHistory& history) {
        ASSERT_TRUE(history.Button_Validation->isEnabled());
        history.Button_Validation->click();
        history.Button_Close->click();
    });
    panel->ActionStartValidation->trigger();
    SelfValidationHook = nullptr;
    // Pressing the button stores one row whose ResultStr is text 897.
    EXPECT_EQ(test::QueryColumn(db, "SELECT ResultStr FROM ValidationHistory"), QStringList { GetString(897) });
    EXPECT_TRUE(window.TimerRunning);
}

} // namespace
} // namespace orvek
