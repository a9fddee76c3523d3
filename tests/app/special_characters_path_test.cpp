// The special-character palette as a user meets it in a dialog opened from another: a
// new quantity named in the list of quantities and units that the equation dialog of a
// new template opens, the Greek letter clicked in the palette, after the palettes of the
// quantity's name and of the comment editor served before.

#include "database/ui/template_window.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/list_of_variables_units.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "sources/ui/cell_comment_box.h"
#include "tests/app/program_fixture.h"

#include <QToolButton>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

class SpecialCharactersPath : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        LanguageID = 0;
    }
};

// The palette's button of Action's object name, shown; null when none.
QToolButton* PaletteButton(const char* action)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fSetSpecialCharactersVariable" && w->isVisible())
            if (auto* b = w->findChild<QToolButton*>(QStringLiteral("Button_") + action))
                return b;
    return nullptr;
}

// Types Text into Box, clicks the palette's button of Action and gives what the box holds
// then.
QString TypeAndClick(TRichEdit98* box, const QString& text, const char* action)
{
    box->setFocus();
    QTest::keyClicks(box, text);
    QToolButton* button = PaletteButton(action);
    EXPECT_NE(button, nullptr) << action;
    if (button) {
        button->click();
        (void)QTest::qWaitFor([&] { return box->toPlainText() != text; }, 2000);
    }
    return box->toPlainText();
}

TEST_F(SpecialCharactersPath, TheGreekLetterClickedGoesIntoTheNewQuantitysName)
{
    StartAsAdministrator();
    // The list of quantities and units is offered in Slovak.
    Main().SwitchToSlovak();
    QString typed, name, comment;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        WhenShown<TfOrvek5>([&](TfOrvek5& d) {
            // The quantity's name with a Greek letter, then a comment with one.
            WhenShown<TfEditSpecialString>([&](TfEditSpecialString& dialog) {
                name = TypeAndClick(dialog.FTextBox->Edit, "hmotnost ", "aMi");
                dialog.sbAccept->click();
            });
            d.SpeedButton_Velicina->click();
            WhenShown<TfRichEdit98Editor>([&](TfRichEdit98Editor& editor) {
                editor.ToolButtonSpecialCharacters->click();
                comment = TypeAndClick(editor.Editor, "teplota ", "aAlpha");
                editor.reject();
            });
            d.Comment->SpeedButton_Editor->click();

            WhenShown<TfListOfVariablesUnits>([&](TfListOfVariablesUnits& list) {
                WhenShown<TfEditSpecialString>([&typed](TfEditSpecialString& dialog) {
                    typed = TypeAndClick(dialog.FTextBox->Edit, "hustota ", "aRo");
                    dialog.sbCancel->click();
                });
                list.SpeedButton4->click();
                list.SpeedButton_Cancel->click();
            });
            d.SpeedButton_EditVelicinaJednotka->click();
            DialogScript::Instance().AnswerMessage(mrYes); // the changes are discarded
            d.Button_Cancel->click();
        });
        window.ActionNewRecFromNewTree->trigger();
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    EXPECT_EQ(name, "hmotnost μ");
    EXPECT_EQ(comment, "teplota α");
    EXPECT_EQ(typed, "hustota ρ");
}

} // namespace
