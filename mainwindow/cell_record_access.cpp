/*
 * Forwards each record call to the global DataModule1 when one exists. Without it, CanLockItem and
 * LockItem grant the lock, the failure reason and user names come back empty, and the history
 * texts are cleared instead of kept.
 */
#include "mainwindow/cell_record_access.h"

#include "core/common_vars.h"
#include "database/data_module.h"
#include "database/server_faults.h"

namespace orvek {

bool DataModuleCellRecord::CanLockItem()
{
    return !DataModule1 || DataModule1->CanLockItem();
}

bool DataModuleCellRecord::LockItem(bool* changedSinceLoaded)
{
    // The flag is reset first, so it reads false when no data module sets it.
    if (changedSinceLoaded)
        *changedSinceLoaded = false;
    return !DataModule1 || DataModule1->LockItem(changedSinceLoaded);
}

QString DataModuleCellRecord::LockFailureReason()
{
    return DataModule1 ? ServerFaultReason(DatabaseDir, DataModule1->LockError()) : QString();
}

QString DataModuleCellRecord::GetUserFullName(int userID)
{
    QString name;
    if (DataModule1)
        DataModule1->GetUserFullName(userID, name);
    return name;
}

void DataModuleCellRecord::KeepHistory()
{
    if (DataModule1) {
        DataModule1->KeepHistory();
        return;
    }
    HistoryOriginalValues.clear();
    HistoryNewValues.clear();
}

} // namespace orvek
