/*
 * Shows a message given as markup, rendered into a read-only rich edit, in a fixed-size modal
 * window with a Close button. Callers pass the text to ShowMarkupMessage before showing the
 * window. Each show refreshes the title and button texts and centres the window, and closing
 * clears the text again.
 */
#include "sources/ui/orvek_message.h"

#include "core/common_vars.h"
#include "core/ui/ui_text.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/markup_rich_edit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvek {

TfOrvekMessage::TfOrvekMessage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvekMessage"));
    setModal(true);

    MessageRichEdit = new TRichEdit98(this);
    MessageRichEdit->setObjectName(QStringLiteral("MessageRichEdit"));
    MessageRichEdit->setReadOnly(true);
    MessageRichEdit->SetAutoURLDetect(adNone);
    MessageRichEdit->setFrameShape(QFrame::NoFrame);
    // A rule table wider or longer than the box scrolls either way.
    MessageRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MessageRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    // Close accepts, so the dialog ends through done, which clears the text.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    // With no left or top margin the text sits at the window edge; the 6 px keep the button off
    // the right and bottom edges.
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(MessageRichEdit, 1);
    layout->addLayout(buttons);
    setFixedSize(393, 229);
}

void TfOrvekMessage::ShowMarkupMessage(const QString& Text)
{
    // The old text is cleared first so messages do not pile up; the markup is drawn in the report
    // font and size.
    MessageRichEdit->Clear();
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, false, *MessageRichEdit, Text);
    MessageRichEdit->viewport()->update();
}

void TfOrvekMessage::done(int result)
{
    // Clearing on close keeps the hidden window from holding the last message.
    MessageRichEdit->Clear();
    QDialog::done(result);
}

void TfOrvekMessage::showEvent(QShowEvent* event)
{
    // The window lives for the whole run: it takes its texts in the language of now.
    setWindowTitle(UiText(23822, QStringLiteral("Orvek message")));
    CloseButton->setText(UiText(551, QStringLiteral("Close")));
    QDialog::showEvent(event);
    // Centring runs after the base show, so rect() already has the fixed size; with no primary
    // screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace orvek
