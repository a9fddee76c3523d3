/*
 * Exercises the rich-text editor dialog without its modal loop, covering read-only gating of
 * actions, undo and redo, Apply's RTF result, find and replace, file loading and saving, the
 * special-characters tool window and printing. The Editor fixture installs a fresh special-edit
 * action list as the global ActionListSpecialEdit and clears the pending special-edit state before
 * it creates the editor. TearDown destroys the editor before removing that global. Open repeats
 * the steps the calling windows perform: load RTF, put the caret at the start, clear the modified
 * flag and undo history, then set read-only and show. Dialogs are answered through DialogScript,
 * queued before the action that opens them.
 */
#include "core/common_vars.h"
#include "core/special_edit.h"
#include "core/string_table.h"
#include "platform/ui/printer.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/special_edit_target.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "richtext/ui/special_characters_windows.h"
#include "richtext/ui/special_edit_actions.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace orvek;

namespace {

class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global list is set before the editor exists and cleared only after the editor is
        // destroyed.
        actions_ = std::make_unique<TActionListSpecialEdit>();
        ActionListSpecialEdit = actions_.get();
        ClearSpecialEditFlags();
        SpecialEditPending = false;
        PendingCharCode = 0;
        editor_ = std::make_unique<TfRichEdit98Editor>();
    }
    void TearDown() override
    {
        editor_.reset();
        ActionListSpecialEdit = nullptr;
    }

    // The calling protocol of the windows that use the editor, without the modal loop.
    void Open(const QByteArray& rtf, bool readOnly)
    {
        editor_->setWindowTitle("Comment");
        // Clearing first ensures nothing from a previous Open remains.
        editor_->Editor->Clear();
        editor_->Editor->SetRTFText(rtf);
        editor_->Editor->SetSelStart(0);
        editor_->Editor->SetSelLength(0);
        // Reset after loading, so the loaded text counts neither as a change nor as an undo step;
        // otherwise Apply and Undo would start enabled.
        editor_->Editor->SetModified(false);
        editor_->Editor->document()->clearUndoRedoStacks();
        editor_->UndoCount = 0;
        editor_->SetReadOnly(readOnly);
        editor_->show();
    }

    std::unique_ptr<TActionListSpecialEdit> actions_;
    std::unique_ptr<TfRichEdit98Editor> editor_;
};

// Its plain text is "alpha beta alpha gamma", so the second "alpha" starts at offset 11.
const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 alpha {\\b beta} alpha gamma}";

} // namespace

TEST_F(Editor, ReadOnlyAllowsCopyFindAndWrapButNoChange)
{
    Open(kRtf, true);
    // Every editing action stays disabled in read-only mode, the special-characters menu included.
    for (QAction* a : { editor_->ActionPaste, editor_->ActionLoadFromFile, editor_->ActionUndo, editor_->ActionRedo,
             editor_->ActionBold, editor_->ActionApply, editor_->ActionSetFont, editor_->menuSpecialCharacters })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(editor_->SizeList->isEnabled());
    EXPECT_FALSE(editor_->FontColor->isEnabled());
    EXPECT_TRUE(editor_->Editor->isReadOnly());
    for (QAction* a : { editor_->ActionCopy, editor_->ActionFindText, editor_->ActionPrint, editor_->ActionWordWrap })
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Waits so that any timer-driven refresh of the actions has run; Apply must still be disabled
    // after it.
    QTest::qWait(450);
    EXPECT_FALSE(editor_->ActionApply->isEnabled());
    // Closing ends read-only mode and empties the control, so the next caller starts clean.
    editor_->reject();
    EXPECT_FALSE(editor_->ReadOnlyMode);
    EXPECT_TRUE(editor_->Editor->toPlainText().isEmpty());
}

TEST_F(Editor, UndoAndRedoFollowTheHistory)
{
    // Nothing to redo or apply from the moment the editor shows.
    Open(kRtf, false);
    EXPECT_FALSE(editor_->ActionRedo->isEnabled());
    EXPECT_FALSE(editor_->ActionApply->isEnabled());
    for (const char* word : { " one", " two", " three" }) {
        editor_->Editor->moveCursor(QTextCursor::End);
        editor_->Editor->insertPlainText(word);
    }
    // Apply is enabled only by a later refresh, hence the wait instead of an immediate check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor_->ActionApply->isEnabled(); }, 10000));
    for (int i = 0; i < 3; ++i)
        editor_->ActionUndo->trigger();
    // UndoCount counts each triggered undo.
    EXPECT_EQ(editor_->UndoCount, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor_->ActionRedo->isEnabled(); }, 10000));
    const QString undone = editor_->Editor->toPlainText();
    editor_->ActionRedo->trigger();
    EXPECT_NE(editor_->Editor->toPlainText(), undone);
    // One redo brings text back while the loaded text stays at the front.
    EXPECT_TRUE(editor_->Editor->toPlainText().startsWith("alpha beta alpha gamma"));
}

TEST_F(Editor, ApplyGivesTheWholeContentAsRtf)
{
    Open(kRtf, false);
    editor_->Editor->moveCursor(QTextCursor::End);
    editor_->Editor->insertPlainText(" delta");
    // Apply accepts the dialog and stores the whole document as RTF text in ResultRtf.
    editor_->ActionApply->trigger();
    EXPECT_EQ(editor_->result(), QDialog::Accepted);
    EXPECT_TRUE(editor_->ResultRtf.startsWith("{\\rtf1"));
    TRichEdit98 check;
    // Reading the result into a fresh control shows that the RTF, bold run included, round-trips
    // to the same plain text.
    check.SetRTFText(editor_->ResultRtf.toLatin1());
    EXPECT_EQ(check.toPlainText(), "alpha beta alpha gamma delta");
}

TEST_F(Editor, ReplaceFindsFirstThenReplacesAndReportsNoMatch)
{
    Open(kRtf, false);
    editor_->ActionFindReplaceText->trigger();
    editor_->ReplaceDialog->FindText->setText("alpha");
    editor_->ReplaceDialog->ReplaceText->setText("omega");
    // Each click replaces the next match: the first "alpha" now, the second on the next click.
    editor_->ReplaceDialog->ReplaceBut->click();
    EXPECT_EQ(editor_->Editor->toPlainText(), "omega beta alpha gamma");
    editor_->ReplaceDialog->ReplaceBut->click();
    EXPECT_EQ(editor_->Editor->toPlainText(), "omega beta omega gamma");

    // With no "alpha" left, the next click must show one not-found message naming the text and the
    // control, and change nothing; its answer is queued first.
    test::DialogScript::Instance().AnswerMessage(mrOk);
    editor_->ReplaceDialog->ReplaceBut->click();
    ASSERT_EQ(test::DialogScript::Instance().Shown().size(), 1);
    EXPECT_EQ(test::DialogScript::Instance().Shown().at(0), "Could not find \"alpha\" in Editor.");
    EXPECT_EQ(editor_->Editor->toPlainText(), "omega beta omega gamma");
}

TEST_F(Editor, FindSelectsTheNextMatch)
{
    Open(kRtf, false);
    editor_->ActionFindText->trigger();
    editor_->FindDialog->FindText->setText("alpha");
    // Each Find Next selects the following match: offset 0, then 11 with length 5, the length of
    // "alpha".
    editor_->FindDialog->FindNextBut->click();
    EXPECT_EQ(editor_->Editor->SelStart(), 0);
    editor_->FindDialog->FindNextBut->click();
    EXPECT_EQ(editor_->Editor->SelStart(), 11);
    EXPECT_EQ(editor_->Editor->SelLength(), 5);
}

TEST_F(Editor, LoadsRtfAndTextButNoOtherFile)
{
    Open(kRtf, false);
    const QString doc = test::TestRoot() + "/comment.doc";
    const QString txt = test::TestRoot() + "/comment.TXT";
    for (const QString& name : { doc, txt }) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both files hold the same plain bytes, so only the extension decides whether a file
        // loads.
        f.write("plain {text}\n");
    }
    test::DialogScript::Instance().AnswerOpenFile(doc);
    // The .doc file is refused: the text stays as loaded and unmodified.
    editor_->ActionLoadFromFile->trigger();
    EXPECT_EQ(editor_->Editor->toPlainText(), "alpha beta alpha gamma");
    EXPECT_FALSE(editor_->Editor->Modified());

    test::DialogScript::Instance().AnswerOpenFile(txt);
    // The upper-case .TXT extension is accepted, so the check ignores case; the braces load as
    // literal text and the load counts as a modification.
    editor_->ActionLoadFromFile->trigger();
    EXPECT_EQ(editor_->Editor->toPlainText().trimmed(), "plain {text}");
    EXPECT_TRUE(editor_->Editor->Modified());

    // Saved as RTF and read back the same.
    const QString rtf = test::TestRoot() + "/saved.rtf";
    test::DialogScript::Instance().AnswerSaveFile(rtf);
    // Saving goes through the save dialog and writes RTF that reads back to the same text.
    editor_->ActionSaveToFile->trigger();
    QFile saved(rtf);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    TRichEdit98 check;
    check.SetRTFText(saved.readAll());
    EXPECT_EQ(check.toPlainText().trimmed(), "plain {text}");
}

TEST_F(Editor, AFileThatCannotBeReadOrWrittenIsNamedInTheProgramsLanguage)
{
    AppDir = test::TestProgramFolder(); // where the built string table lies
    Open(kRtf, false);
    const QString missing = test::TestRoot() + "/missing.rtf";
    const QString unwritable = test::TestRoot() + "/no such folder/comment.rtf";
    for (int language : { 0, 1, 2 }) {
        LanguageID = quint8(language);
        test::DialogScript& script = test::DialogScript::Instance();
        // Resetting the script each pass leaves Shown holding only that pass's two messages.
        script.Reset();
        // The plain-text output format is set before the failed save and must survive both
        // failures unchanged.
        editor_->Editor->OutputFormat = ofText;
        script.AnswerSaveFile(unwritable);
        script.AnswerMessage(mrOk);
        editor_->ActionSaveToFile->trigger();
        script.AnswerOpenFile(missing);
        script.AnswerMessage(mrOk);
        editor_->ActionLoadFromFile->trigger();
        // The messages must be strings 25148 and 25149 of that language with the path filled in,
        // the save's first and then the load's.
        const QStringList expected { Format(GetStringIn(25148, language), { unwritable }),
            Format(GetStringIn(25149, language), { missing }) };
        EXPECT_EQ(script.Shown(), expected) << "language " << language;
        EXPECT_EQ(editor_->Editor->OutputFormat, ofText) << "language " << language;
        EXPECT_EQ(editor_->Editor->toPlainText(), "alpha beta alpha gamma");
    }
    // Restores the language to the edition default for later tests.
    LanguageID = EditionFlag;
}

TEST_F(Editor, GreekLetterFromTheToolWindowArrivesAtTheCaret)
{
    Open(kRtf, false);
    // The caret goes after the first word, at offset 5.
    editor_->Editor->SetSelStart(5);
    editor_->ToolButtonSpecialCharacters->click();
    ASSERT_TRUE(editor_->SpecialCharsWindow);
    // Opening the tool window makes this editor the target of special characters.
    EXPECT_EQ(ActiveTextEditor, editor_.get());
    auto* button = editor_->SpecialCharsWindow->findChild<QToolButton*>("Button_aLambda");
    ASSERT_NE(button, nullptr);
    button->click();
    // The character arrives asynchronously; the pending flag drops once it has been inserted.
    ASSERT_TRUE(QTest::qWaitFor([] { return !SpecialEditPending; }, 10000));
    EXPECT_EQ(editor_->Editor->toPlainText(), "alphaλ beta alpha gamma");

    // Closing the editor hides the tool window; destroying it frees the palette.
    editor_->reject();
    // reject only hides the tool window; destroying the editor then clears the global target.
    EXPECT_FALSE(editor_->SpecialCharsWindow->isVisible());
    editor_.reset();
    EXPECT_EQ(ActiveTextEditor, nullptr);
}

TEST_F(Editor, PrintsThroughTheSharedPrinter)
{
    TPreviewPrinter printer;
    // The editor prints through the global preview printer, whose page count shows what was
    // printed.
    MainPreviewPrinter = &printer;
    Open(kRtf, true);
    const QString pdf = test::TestRoot() + "/editor.pdf";
    // Points the shared printer at a PDF file, so a finished print leaves a file to check.
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(pdf);
    test::DialogScript::Instance().AnswerPrint(0, 0, 1, pdf);
    editor_->ActionPrint->trigger();
    EXPECT_EQ(printer.PageCount(), 1);
    EXPECT_TRUE(QFile::exists(pdf));
    // A cancelled print dialog prints nothing.
    QFile::remove(pdf);
    test::DialogScript::Instance().AnswerPrint(0, 0, 1, QString(), false);
    editor_->ActionPrint->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
    // Restores the global so no later test prints into this destroyed local printer.
    MainPreviewPrinter = nullptr;
}
