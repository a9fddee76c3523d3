/*
 * Tests three small dialogs: the record head editor TfEditRecordHead, its one-line edits with
 * FirstLineOf, and the search dialog TfInputSearchString1. Each test runs between CommonInit and
 * CommonDone with language 0. Modal dialogs are driven from QTimer::singleShot(0) lambdas, which
 * run once exec has started its event loop, while DialogScript answers and records the messages
 * they show.
 */
#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/input_search_string.h"
#include "database/ui/one_line_edit.h"
#include "tests/support/dialog_script.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommonInit();
        LanguageID = 0;
    }
    void TearDown() override { CommonDone(); }
};

} // namespace

TEST_F(SmallDialogs, ARecordHeadNeedsANameOrASampleID)
{
    TfEditRecordHead dialog;
    dialog.Label_Nazov->setText("Name of the measurement");
    dialog.Edit_Datum->setDate(QDate(2026, 3, 9));
    // The date is shown but cannot be edited.
    EXPECT_FALSE(dialog.Edit_Datum->isEnabled());
    EXPECT_EQ(dialog.Edit_SampleID->maxLength(), 30);
    EXPECT_EQ(dialog.Edit_NazovMerania->maxLength(), 100);
    bool refusedAndStillOpen = false;
    QTimer::singleShot(0, [&] {
        // Spaces alone count as no name; Retry dismisses the message and the dialog keeps focus on
        // the name edit.
        dialog.Edit_NazovMerania->setText("   ");
        DialogScript::Instance().AnswerMessage(mrRetry);
        dialog.Button2->click();
        refusedAndStillOpen = dialog.isVisible() && dialog.focusWidget() == dialog.Edit_NazovMerania;
        // A sample ID alone is enough for the second press to accept the dialog.
        dialog.Edit_SampleID->setText("S-17");
        dialog.Button2->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refusedAndStillOpen);
    EXPECT_EQ(DialogScript::Instance().Shown(),
        QStringList { GetString(763, { "Name of the measurement", GetString(765) }) });
    EXPECT_EQ(dialog.Label_SampleID->text(), GetString(765));
    EXPECT_EQ(dialog.Button1->text(), GetString(4));
}

TEST_F(SmallDialogs, OneLineEditsKeepThePastedFirstLine)
{
    TfEditRecordHead dialog;
    dialog.show();
    dialog.Edit_NazovMerania->setText("Kalibrácia ");
    dialog.Edit_NazovMerania->setFocus();
    QApplication::clipboard()->setText("váh\r\ndruhý riadok");
    // end(false) moves the caret to the end without selecting, so the paste is appended.
    dialog.Edit_NazovMerania->end(false);
    dialog.Edit_NazovMerania->paste();
    // Only the part before the first line break of the clipboard text is kept.
    EXPECT_EQ(dialog.Edit_NazovMerania->text(), "Kalibrácia váh");
    // Pasted between two parts, the text after the caret stays.
    dialog.Edit_NazovMerania->setCursorPosition(0);
    QApplication::clipboard()->setText("Nová\nx");
    dialog.Edit_NazovMerania->paste();
    EXPECT_EQ(dialog.Edit_NazovMerania->text(), "NováKalibrácia váh");
    // A lone carriage return ends the first line as well.
    EXPECT_EQ(FirstLineOf("a\rb"), "a");
    EXPECT_EQ(FirstLineOf("ab"), "ab");
}

TEST_F(SmallDialogs, TheSearchDialogReturnsTheTrimmedTextAndTheTwoChoices)
{
    TfInputSearchString1 dialog;
    dialog.Label_SearchString->setText("Name");
    QTimer::singleShot(0, [&] {
        // Both searches start on substring matching in all folders.
        EXPECT_TRUE(dialog.RadioButton_Substring->isChecked());
        EXPECT_TRUE(dialog.RadioButton_AllFolders->isChecked());
        EXPECT_EQ(dialog.windowTitle(), GetString(851));
        QTest::keyClicks(dialog.Edit_SearchString, "  mass  ");
        dialog.RadioButton_BeginingString->setChecked(true);
        dialog.RadioButton_SelectedFolder->setChecked(true);
        dialog.Button_Search->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The leading and trailing spaces are trimmed off on accept.
    EXPECT_EQ(dialog.Edit_SearchString->text(), "mass");
    EXPECT_TRUE(dialog.RadioButton_BeginingString->isChecked());
    EXPECT_TRUE(dialog.RadioButton_SelectedFolder->isChecked());

    // The same dialog can be run again, and Cancel gives Rejected.
    QTimer::singleShot(0, [&] { dialog.Button_Cancel->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// A server cannot take a search text holding NUL: the dialog refuses it on either
// engine, in the program's language, naming the searched column, and stays open with
// the text as it was typed; a mended text is then taken.
TEST_F(SmallDialogs, TheSearchDialogRefusesATextHoldingNulAndKeepsIt)
{
    const QString nul(QChar(0));
    const struct {
        int language;
        const char* label;
        QString typed;
    } cases[] = {
        { 0, "Name", QString::fromUtf8("Vá") + nul + "hy" }, { 1, "Názov merania", nul },
        { 2, "", "  " + nul + "kal " }, // no column title: the dialog's own caption names it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageID = c.language;
        // Reset so Shown holds only the message of this case.
        DialogScript::Instance().Reset();
        TfInputSearchString1 dialog;
        dialog.Label_SearchString->setText(QString::fromUtf8(c.label));
        bool refusedAndKept = false;
        QTimer::singleShot(0, [&] {
            dialog.Edit_SearchString->setText(c.typed);
            DialogScript::Instance().AnswerMessage(mrOk);
            dialog.Button_Search->click();
            // After the refusal the dialog is still open, the typed text is unchanged and the
            // focus is back in the search edit.
            refusedAndKept = dialog.isVisible() && dialog.Edit_SearchString->text() == c.typed
                && dialog.focusWidget() == dialog.Edit_SearchString;
            dialog.Edit_SearchString->setText(" kal ");
            dialog.Button_Search->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(refusedAndKept);
        // An empty label makes the message fall back to the dialog's caption, string 851.
        const QString named = *c.label ? QString::fromUtf8(c.label) : GetString(851);
        EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(24701, { named }) });
        EXPECT_EQ(dialog.Edit_SearchString->text(), "kal");
    }
    // Set back so the language chosen by the last case does not leak into other tests.
    LanguageID = 0;
}
