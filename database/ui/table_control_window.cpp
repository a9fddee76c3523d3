/*
 * Shows a status window with four progress bars. It is made on demand over the asking window. Its
 * destroyed signal clears the shared pointer, so the caption and bar setters do nothing while no
 * window exists.
 */
#include "database/ui/table_control_window.h"

#include "core/ui/db_control_window.h"
#include "platform/ui/window_placement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QProgressBar>

namespace orvek {

TableControlStatusWindow::~TableControlStatusWindow()
{
    HideStatus();
}

void TableControlStatusWindow::ShowStatus()
{
    if (!fDBControlWindowStatus) {
        // A window of the window whose task it follows, in front of that window and of
        // nothing else, such as the task's questions.
        QWidget* over = AskingWindow();
        fDBControlWindowStatus = new TfDBControlWindowStatus(over);
        // The pointer is cleared whenever the window is destroyed, including by its parent, so the
        // setters never reach a deleted window.
        QObject::connect(fDBControlWindowStatus, &QObject::destroyed, [] { fDBControlWindowStatus = nullptr; });
    }
    fDBControlWindowStatus->show();
    fDBControlWindowStatus->repaint();
    // Painting and event processing at once let the window appear while the caller keeps working.
    QCoreApplication::processEvents();
}

void TableControlStatusWindow::HideStatus()
{
    delete fDBControlWindowStatus;
    fDBControlWindowStatus = nullptr;
}

void TableControlStatusWindow::SetTableCaption(const QString& caption)
{
    if (!fDBControlWindowStatus)
        return;
    if (auto* box = fDBControlWindowStatus->findChild<QGroupBox*>())
        box->setTitle(caption);
}

void TableControlStatusWindow::SetBar(int bar, int percent)
{
    if (!fDBControlWindowStatus)
        return;
    QProgressBar* bars[] = { fDBControlWindowStatus->PBHeader, fDBControlWindowStatus->PBIndexes,
        fDBControlWindowStatus->PBData, fDBControlWindowStatus->PBRebuild };
    // Bars 0 to 3 are header, indexes, data and rebuild. For example, SetBar(2, 40) sets the data
    // bar to 40, and any other index is ignored.
    if (bar >= 0 && bar < 4 && bars[bar]) {
        bars[bar]->setValue(percent);
        QCoreApplication::processEvents();
    }
}

} // namespace orvek
