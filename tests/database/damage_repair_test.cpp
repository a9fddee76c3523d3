#include "database/damage_repair.h"

#include "core/string_table.h"
#include "database/backups.h"
#include "database/empty_database.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/user_database_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// A database with records and an administrator's backup of it, then one record more,
// then its file damaged as Damage does; the data module is made on the damaged file.
class DamageRepair : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        DataModule1 = module.get();
        AddRecords(200);
        AdminBackupDir = test::TestRoot() + "/admin-backup/";
        QDir(AdminBackupDir).removeRecursively();
        QDir().mkpath(AdminBackupDir);
        ASSERT_TRUE(module->MakeAdminBackup());
        after = AddRecords(1);
    }
    void TearDown() override
    {
        DataModule1 = nullptr;
        test::UserDatabase::TearDown();
    }
    // Rows of TreeDB written by another workstation; the ID of the last.
    int AddRecords(int count)
    {
        QSqlDatabase db = Other();
        qint64 id = 0;
        EXPECT_TRUE(Post(db, [&](QString* error) {
            QSqlQuery query(db);
            for (int i = 0; i < count; ++i) {
                if (!ExecBound(query, "INSERT INTO TreeDB (GroupID, NazovMerania, Strom) VALUES (1, 'm', ?)",
                        { QString(2000, 'a') }, error))
                    return false;
                id = LastInsertId(db, query).toLongLong();
            }
            return true;
        }));
        return int(id);
    }
    // The data module of a new start on the records' file damaged by Damage.
    void DamageAndStart(const std::function<void(QFile&)>& damage)
    {
        qint64 page = 0;
        {
            QSqlDatabase db = Other();
            page = test::QueryColumn(db, "SELECT rootpage FROM sqlite_master WHERE name = 'TreeDB'")
                       .value(0)
                       .toLongLong();
        }
        DataModule1 = nullptr;
        module.reset();
        CloseFolderDatabase("other");
        {
            QFile file(FolderDatabasePath(DatabaseDir));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek((page - 1) * 4096);
            damage(file);
        }
        module = std::make_unique<TDataModule1>();
        DataModule1 = module.get();
        ASSERT_FALSE(module->Damage().IsEmpty());
    }
    static void OverwriteRootPage(QFile& file) { file.write(QByteArray(300, '\x5A')); }
    static void CutShort(QFile& file) { file.resize(81920); }

    int after = 0;
};

// The start tells the damage and, with the main administrator's password, rebuilds the
// database from its readable rows or restores the latest whole backup (its history row
// naming when the backup was made); declined, it says how the program goes on or what
// an administrator does by hand.
TEST_F(DamageRepair, TheStartOffersTheRebuildOrTheLatestBackupToTheMainAdministrator)
{
    const QString backupFile = FolderDatabasePath(AdminBackupFolder());
    const struct {
        const char* way;
        void (*damage)(QFile&);
        QVector<int> answers; // of the message boxes, in order
        QStringList passwords; // typed into the login dialog
        bool repaired;
        int lastText; // the last box shown
    } cases[] = {
        { "rebuilt", &DamageRepair::OverwriteRootPage, { mrYes, mrYes, mrOk }, { kFirstAdministratorPassword }, true,
            25614 },
        { "restored after a wrong password", &DamageRepair::CutShort, { mrYes, mrRetry, mrNo, mrOk },
            { "wrong", kFirstAdministratorPassword }, true, 465 },
        { "declined, the tables open", &DamageRepair::OverwriteRootPage, { mrNo, mrOk }, {}, false, 25609 },
        { "declined, the tables closed", &DamageRepair::CutShort, { mrNo, mrOk }, {}, false, 25610 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        DamageAndStart(c.damage);
        const TDatabaseDamage damage = module->Damage();
        DialogScript::Instance().Reset();
        for (int answer : c.answers)
            DialogScript::Instance().AnswerMessage(answer);
        prompt.logins.clear();
        for (const QString& password : c.passwords)
            prompt.logins.push_back({ kFirstAdministratorName, password });
        OfferStartRepair(*module);
        const QStringList shown = DialogScript::Instance().Shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), GetString(25606, { damage.File, damage.Cause }));
        EXPECT_EQ(module->Damage().IsEmpty(), c.repaired);
        EXPECT_EQ(module->TablesOpen(), c.repaired || c.damage == &DamageRepair::OverwriteRootPage);
        EXPECT_TRUE(prompt.logins.empty());
        if (c.passwords.size() > 0) {
            EXPECT_EQ(prompt.shownNames, QStringList { kFirstAdministratorName });
        }
        const QString expectedLast = c.lastText == 25610 ? GetString(25610, { damage.File, backupFile })
            : c.lastText == 25614                        ? shown.last()
                                                         : GetString(c.lastText);
        EXPECT_EQ(shown.last(), expectedLast) << shown.join(" | ").toStdString();
        if (c.lastText == 25614) {
            EXPECT_TRUE(shown.last().startsWith(GetString(25614, { "" }))) << shown.last().toStdString();
        }
        if (c.lastText == 465) {
            // The backup came back without the record made after it, and the restore's
            // row tells when the backup was made.
            QSqlDatabase db = Other();
            EXPECT_TRUE(test::QueryColumn(db, "SELECT ID FROM TreeDB WHERE ID = ?", { after }).isEmpty());
            const QString row = test::QueryColumn(db, "SELECT OriginalValues FROM History ORDER BY ID DESC").value(0);
            EXPECT_EQ(row, RestoreHistoryText(AdminBackupFolder(), BackupMadeAt(AdminBackupFolder())));
            EXPECT_TRUE(row.contains(GetString(25616, { "" }).chopped(1))) << row.toStdString();
        }
        // The next case starts from the backup again.
        DataModule1 = nullptr;
        module.reset();
        CloseFolderDatabase("other");
        RemoveDatabaseFile(FolderDatabasePath(DatabaseDir));
        ASSERT_TRUE(QFile::copy(backupFile, FolderDatabasePath(DatabaseDir)));
        module = std::make_unique<TDataModule1>();
        DataModule1 = module.get();
    }
}

} // namespace
