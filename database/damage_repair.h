#pragma once
// A damaged database file, told and repaired. The start tells the damage its check
// found before anyone logs in and offers the repair, confirmed by the main
// administrator's password; during a session a statement that meets damage is told
// once, and an administrator is offered the same repair. The repair is the rebuild
// from the rows that can still be read, or the restore of the latest whole backup.

#include <QDateTime>
#include <QString>

namespace orvek {

class TDataModule1;
struct TDatabaseDamage;

// The newest backup folder the program knows (working or the administrator's) whose
// database file passes SQLite's quick check and holds every required table; Folder is
// empty when there is none. Made is when its database file was written.
struct TBackupChoice {
    QString Folder;
    QDateTime Made;
};
TBackupChoice LatestWholeBackup(TDataModule1& module);

// When the database file of the restore source chosen as Folder was written: the
// moment of the backup.
QDateTime BackupMadeAt(const QString& folder);
// The change-history texts of a restore from Folder made at Made: text 620 with the
// folder, and the moment of the backup (text 25616).
QString RestoreHistoryText(const QString& folder, const QDateTime& made);

// Restores the database from the backup chosen as Folder (TDataModule1::RestoreDatabase)
// even when the live file no longer reads whole: that file is first replaced by the
// backup's database (the damaged one kept in TempDir), so that the restore can write
// into it.
bool RestoreDatabaseFrom(TDataModule1& module, const QString& folder, QString* error = nullptr);

// Asks how Damage is to be repaired (text 25607, or 25608 without a whole backup) and
// repairs it: a rebuild from the readable rows, or the restore of the latest whole
// backup with its history row; then the database is opened again. With
// AskMainAdministrator the main administrator's password, as the damaged database or
// the backup stores it, is asked first through the login prompt. True when the
// database was repaired.
bool RepairDamagedDatabase(TDataModule1& module, const TDatabaseDamage& damage, bool askMainAdministrator);

// At the start, before the login: when the start's check found the database damaged,
// tells the file and the cause (text 25606) and offers the repair. Declined or failed,
// the program goes on with a database whose tables opened (text 25609) or says what an
// administrator does by hand (texts 25610, 25611).
void OfferStartRepair(TDataModule1& module);

} // namespace orvek
