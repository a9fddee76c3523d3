/*
 * Builds the comment panel: a label, a TRichEdit98, three tool buttons and a context menu with a
 * full-window action and word wrap. Load fills the box from RTF or mark-up and leaves it
 * unmodified. ReadRtf returns the content prepared for saving. OpenEditor copies the content into
 * the rich-text editor and takes it back only when the dialog is accepted and the box is editable,
 * emitting EditedInEditor. WholeRtf serves both the reading and the editor round trip.
 */
#include "sources/ui/cell_comment_box.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/settings.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "richtext/markup_read.h"
#include "richtext/ui/markup_rich_edit.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "sources/ui/source_page_widgets.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace orvek {

QString WholeRtf(TRichEdit98& Box)
{
    // Reading goes through a full selection, so the saved cursor, which also carries any user
    // selection, is put back afterwards.
    const QTextCursor caret = Box.textCursor();
    Box.selectAll();
    QString text;
    Box.GetRTFText(text);
    Box.setTextCursor(caret);
    return text;
}

TCellCommentBox::TCellCommentBox(QWidget* parent)
    : QObject(parent)
{
    // Panel is parented to the same widget that owns this object, so both live as long as that
    // parent.
    Panel = new QWidget(parent);
    Panel->setObjectName(QStringLiteral("Panel_Popis"));
    Label = MakeLabel(Panel, "LabelComment");
    RichEdit_PopisBunky = new TRichEdit98(Panel);
    RichEdit_PopisBunky->setObjectName(QStringLiteral("RichEdit_PopisBunky"));
    RichEdit_PopisBunky->setMinimumHeight(60);
    // Tab moves on to the next field of the dialog, as in every field of it.
    RichEdit_PopisBunky->setTabChangesFocus(true);
    RichEdit_PopisBunky->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SpeedButton_Editor = MakePictureButton(Panel, "SpeedButton_Editor", QStringLiteral("document-edit"));
    SpeedButton_CopyComment = MakeCopyButton(Panel, "SpeedButton_CopyComment");
    SpeedButton_PasteComment = MakePasteButton(Panel, "SpeedButton_PasteComment");
    PopupMenu = new QMenu(Panel);
    // Fullwindow starts without text.
    Fullwindow = PopupMenu->addAction(QString());
    Fullwindow->setObjectName(QStringLiteral("Fullwindow"));
    WordWrap1 = PopupMenu->addAction(QStringLiteral("Word Wrap"));
    WordWrap1->setObjectName(QStringLiteral("WordWrap1"));
    WordWrap1->setCheckable(true);
    // With a custom context-menu policy, a right-click shows PopupMenu at the click point mapped
    // to screen coordinates.
    RichEdit_PopisBunky->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit_PopisBunky, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu->exec(RichEdit_PopisBunky->mapToGlobal(at)); });

    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(2);
    buttons->addWidget(SpeedButton_Editor);
    buttons->addWidget(SpeedButton_CopyComment);
    buttons->addWidget(SpeedButton_PasteComment);
    buttons->addStretch(1);
    auto* layout = new QGridLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(Label, 0, 0);
    layout->addWidget(RichEdit_PopisBunky, 1, 0);
    layout->addLayout(buttons, 1, 1);
    // Row 1 stretches, so the edit takes any extra height and the buttons stay at the top of their
    // column.
    layout->setRowStretch(1, 1);

    connect(SpeedButton_CopyComment, &QToolButton::clicked, this, &TCellCommentBox::CopyComment);
    connect(SpeedButton_PasteComment, &QToolButton::clicked, this, &TCellCommentBox::PasteComment);
    connect(WordWrap1, &QAction::triggered, this, &TCellCommentBox::WordWrap1Click);
}

void TCellCommentBox::Load(const QString& Comment)
{
    RichEdit_PopisBunky->Clear();
    QString comment = Comment;
    // IsRtfComment decides the path; non-RTF text is rendered as mark-up in the cell font.
    if (IsRtfComment(comment))
        RichEdit_PopisBunky->SetRTFText(comment);
    else
        RenderMarkupToRichEdit(CellFontSize, CellFontName, false, *RichEdit_PopisBunky, comment);
    // The cell font is applied after loading, so the box's default font is the cell font.
    QFont font(CellFontName);
    font.setPointSize(CellFontSize);
    RichEdit_PopisBunky->setFont(font);
    RichEdit_PopisBunky->moveCursor(QTextCursor::Start);
    // The menu check follows the box's current wrap mode rather than holding its own state.
    WordWrap1->setChecked(RichEdit_PopisBunky->lineWrapMode() != QTextEdit::NoWrap);
    // Cleared last, so loading itself does not count as an edit.
    RichEdit_PopisBunky->SetModified(false);
}

void TCellCommentBox::SetLocked(bool locked)
{
    RichEdit_PopisBunky->setReadOnly(locked);
    for (QToolButton* button : { SpeedButton_Editor, SpeedButton_CopyComment, SpeedButton_PasteComment })
        button->setEnabled(!locked);
    // The full-window action is disabled along with the buttons, while word wrap stays available
    // in a locked box.
    Fullwindow->setEnabled(!locked);
}

void TCellCommentBox::ApplyReadOnlyColor()
{
    QPalette p = RichEdit_PopisBunky->palette();
    // The colour depends on the current read-only state, so this is meant to be called after
    // SetLocked.
    p.setColor(QPalette::Base, ReadOnlyColor(RichEdit_PopisBunky->isReadOnly()));
    RichEdit_PopisBunky->setPalette(p);
}

QString TCellCommentBox::ReadRtf()
{
    // The document is prepared before the RTF is read.
    PrepareRichEditForSave(RichEdit_PopisBunky->document());
    return WholeRtf(*RichEdit_PopisBunky);
}

bool TCellCommentBox::OpenEditor(const QString& Caption)
{
    const QString rtf = WholeRtf(*RichEdit_PopisBunky);
    std::unique_ptr<TfRichEdit98Editor> own;
    // The shared editor is used when it exists; otherwise a temporary one is parented to the
    // panel's window, owned by own and destroyed on return.
    TfRichEdit98Editor* editor = fRichEdit98Editor;
    if (!editor) {
        own = std::make_unique<TfRichEdit98Editor>(Panel->window());
        editor = own.get();
    }
    editor->setWindowTitle(Caption);
    editor->Editor->Clear();
    editor->Editor->SetRTFText(rtf);
    editor->Editor->moveCursor(QTextCursor::Start);
    editor->Editor->SetModified(false);
    // The editor is reset on every open, so content, modified flag and undo count from an earlier
    // use do not carry over.
    editor->UndoCount = 0;
    editor->SetReadOnly(RichEdit_PopisBunky->isReadOnly());
    bool taken = false;
    const OpenedFrom opened(editor, Panel);
    // The result is taken only on Accepted and only when the box is editable; a read-only box
    // keeps its text.
    if (editor->exec() == QDialog::Accepted && !RichEdit_PopisBunky->isReadOnly()) {
        RichEdit_PopisBunky->Clear();
        RichEdit_PopisBunky->SetRTFText(editor->ResultRtf);
        RichEdit_PopisBunky->moveCursor(QTextCursor::Start);
        RichEdit_PopisBunky->SetModified(true);
        taken = true;
    }
    // ResultRtf is cleared after every open, so the shared editor holds no leftover text; the
    // signal follows this clearing.
    editor->ResultRtf.clear();
    if (taken)
        Q_EMIT EditedInEditor();
    return taken;
}

void TCellCommentBox::CopyComment()
{
    RichEdit_PopisBunky->setFocus();
    // Without a selection the whole comment is copied; focus is set first so the copy acts on this
    // box.
    if (!RichEdit_PopisBunky->textCursor().hasSelection())
        RichEdit_PopisBunky->selectAll();
    RichEdit_PopisBunky->copy();
}

void TCellCommentBox::PasteComment()
{
    RichEdit_PopisBunky->setFocus();
    RichEdit_PopisBunky->paste();
}

void TCellCommentBox::WordWrap1Click()
{
    // The mode flips: wrapping turns on when it is currently off. The horizontal bar is hidden
    // while wrapping, and the vertical bar stays on in both modes.
    const bool wrap = RichEdit_PopisBunky->lineWrapMode() == QTextEdit::NoWrap;
    WordWrap1->setChecked(wrap);
    RichEdit_PopisBunky->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    RichEdit_PopisBunky->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    RichEdit_PopisBunky->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit_PopisBunky->viewport()->update();
}

} // namespace orvek
