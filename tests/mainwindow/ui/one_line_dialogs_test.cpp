// The one-line dialogs driven as a user drives them: typed text, Enter, Esc and the
// buttons, and what the caller reads afterwards.

#include "core/common_vars.h"
#include "core/string_table.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orvek {
namespace {

using test::WhenShown;

// Before each test, AppDir is set to the test program's folder.
class OneLineDialogs : public ::testing::Test {
protected:
    void SetUp() override { AppDir = test::TestProgramFolder(); }
};

TEST_F(OneLineDialogs, SpecialStringGivesTrimmedMarkupAndUntrimmedPlainText)
{
    TfEditSpecialString dialog;
    // Before the caller sets a caption, the dialog's own title is string 387.
    EXPECT_EQ(dialog.windowTitle(), GetString(387));

    // The caller's caption survives LoadText.
    dialog.setWindowTitle(GetString(360));
    dialog.EditName->setText(GetString(90));
    dialog.LoadText("[cf3]m[cf1]");
    // LoadText leaves the caption the caller set.
    EXPECT_EQ(dialog.windowTitle(), GetString(360));
    EXPECT_EQ(dialog.sbCancel->text(), GetString(4));

    // Unchanged and closed with Enter: the loaded mark-up comes back.
    WhenShown<TfEditSpecialString>([](TfEditSpecialString& d) { QTest::keyClick(d.FTextBox->Edit, Qt::Key_Return); });
    // Enter accepts with result 1.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.FMarkupText, "[cf3]m[cf1]");

    // A null text empties the box, so the typed text is all it holds.
    dialog.LoadText(QString());
    WhenShown<TfEditSpecialString>([](TfEditSpecialString& d) {
        QTest::keyClicks(d.FTextBox->Edit, "  mass ");
        d.sbAccept->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    // The mark-up result is trimmed, while the plain result keeps the spaces as typed.
    EXPECT_EQ(dialog.FMarkupText, "mass");
    EXPECT_EQ(dialog.FPlainText, "  mass ");

    // Esc cancels and keeps both results of the last OK.
    dialog.LoadText("x");
    WhenShown<TfEditSpecialString>([](TfEditSpecialString& d) {
        QTest::keyClicks(d.FTextBox->Edit, "yz");
        QTest::keyClick(d.FTextBox->Edit, Qt::Key_Escape);
    });
    // Esc rejects with result 2, and neither result is overwritten.
    EXPECT_EQ(dialog.exec(), 2);
    EXPECT_EQ(dialog.FMarkupText, "x");
    EXPECT_EQ(dialog.FPlainText, "  mass ");
}

TEST_F(OneLineDialogs, EditStringAcceptsAnEmptyTextAndEscCancels)
{
    TfEditString dialog;
    EXPECT_EQ(dialog.SpeedButton_Cancel->text(), "Quit");
    WhenShown<TfEditString>([](TfEditString& d) { QTest::keyClick(d.Edit1, Qt::Key_Return); });
    EXPECT_EQ(dialog.exec(), 1);
    // Enter on an empty edit still accepts, and the text stays empty.
    EXPECT_EQ(dialog.Edit1->text(), QString());

    WhenShown<TfEditString>([](TfEditString& d) {
        QTest::keyClicks(d.Edit1, "Folder");
        QTest::keyClick(d.Edit1, Qt::Key_Escape);
    });
    // Esc ends with a result other than 1, so the typed text is not taken.
    EXPECT_NE(dialog.exec(), 1);
}

TEST_F(OneLineDialogs, RenameVarAllowsOkOnlyForANewDifferentSymbol)
{
    TfRenameVar dialog;
    dialog.Edit_AktualnySymbol->setText("a");
    // The edit starts empty, so OK starts disabled.
    dialog.Edit_NovySymbol->clear();
    WhenShown<TfRenameVar>([](TfRenameVar& d) {
        EXPECT_EQ(d.windowTitle(), GetString(361));
        EXPECT_FALSE(d.Button2->isEnabled());
        QTest::keyClicks(d.Edit_NovySymbol, "a");
        // The timer handler is run directly so the check happens at once: "a" equals the current
        // symbol, so OK stays disabled.
        d.Timer1Timer();
        EXPECT_FALSE(d.Button2->isEnabled());
        QTest::keyClicks(d.Edit_NovySymbol, "2");
        // Now "a2" differs from "a", and the timer enables OK within 2 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button2->isEnabled(); }, 2000));
        d.Button2->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.Edit_NovySymbol->text(), "a2");
    // The dialog's timer is not left running after it closes.
    EXPECT_FALSE(dialog.Timer1->isActive());
}

} // namespace
} // namespace orvek
