/*
 * Implements the batch-progress window. ShowBatch stores the caption and whether Cancel is wanted,
 * and showEvent then resets BatchAborted, captions the button and sets the height. SetupProgress
 * lays the window out with or without its bar. The batch loop calls StepProgress, which processes
 * pending events so a Cancel click can set BatchAborted before the flag is returned.
 */
#include "core/ui/message_window.h"

#include "core/ui/ui_text.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvek {

TfMessageWindow::TfMessageWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fMessageWindow"));
    setWindowTitle(UiText(22187, QStringLiteral("Batch processing is running...")));
    setFixedWidth(380);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(8, 8, 364, 28);
    ProgressBar = new QProgressBar(Panel2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(2, 2, 360, 24);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #1c4fd8; }"));
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(152, 44, 75, 25);
    // The click only sets the flag; the batch sees it at its next StepProgress call.
    connect(ButtonCancel, &QPushButton::clicked, this, [] { BatchAborted = true; });
    setFixedHeight(105);
}

void TfMessageWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, so a Cancel from an earlier batch does not stop the next one.
    BatchAborted = false;
    // The button is captioned at each showing, in the language chosen now.
    ButtonCancel->setText(UiText(4, QStringLiteral("Cancel")));
    ButtonCancel->setVisible(ShowCancel);
    // 105 leaves room for the button below the panel; 74 fits the panel alone.
    setFixedHeight(ShowCancel ? 105 : 74);
}

void TfMessageWindow::reject()
{
    if (ButtonCancel->isVisible())
        ButtonCancel->click();
}

void TfMessageWindow::SetupProgress(bool showBar, int min, int max)
{
    // An empty or inverted range leaves the window unchanged.
    if (min >= max)
        return;
    Panel2->setVisible(showBar);
    ProgressBar->setVisible(showBar);
    const QRect panel = Panel2->geometry();
    if (showBar) {
        ProgressBar->setRange(min, max);
        ProgressBar->setValue(min);
        // Example: the panel spans y 8 to 35, so the button moves to 35 + 1 + 7 = 43 and the
        // window height becomes 43 + 2 * 25 = 93.
        ButtonCancel->move(ButtonCancel->x(), panel.bottom() + 1 + panel.height() / 4);
        setFixedHeight(ButtonCancel->y() + 2 * ButtonCancel->height());
    } else {
        // Example: 35 + 1 + 14 = 50 pixels without the bar.
        setFixedHeight(panel.bottom() + 1 + panel.height() / 2);
    }
}

bool TfMessageWindow::StepProgress(int value)
{
    QCoreApplication::processEvents();
    // A value of 0 or below only processes events. A bar hidden by SetupProgress is not updated.
    if (value > 0 && ProgressBar->isVisibleTo(this))
        ProgressBar->setValue(value);
    return BatchAborted;
}

void TfMessageWindow::ShowBatch(const QString& caption, bool showCancel)
{
    setWindowTitle(caption);
    ShowCancel = showCancel;
    // The window is shown without blocking, so the caller keeps running its loop; raise brings it
    // above other windows.
    show();
    raise();
}

void TfMessageWindow::HideBatch()
{
    hide();
}

} // namespace orvek
