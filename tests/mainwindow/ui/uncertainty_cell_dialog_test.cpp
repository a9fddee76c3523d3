// The dialog of an uncertainty cell with sources, opened through the cell tool.

#include "cell_dialog_fixture.h"

#include "core/number_format.h"
#include "core/string_table.h"
#include "platform/ui/rich_edit98.h"
#include "sources/ui/cell_comment_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace orvek::test {
namespace {

using UncertaintyDialog = TfOrvek11;

// Return typed in the comment box acts as OK. The cell takes the new name, the inactive state and
// the typed text, and the Return is not stored as a paragraph after the text.
TEST_F(CellDialogTest, GroupDialogEnterInTheCommentMeansOkAndTheCellTakesNameCommentAndActiveState)
{
    const QString u = group->FCombinedUncertainty;
    ASSERT_FALSE(u.isEmpty());
    WhenShown<UncertaintyDialog>([&](UncertaintyDialog& d) {
        EXPECT_EQ(d.windowTitle(), GetString(261));
        // The group's uncertainty is shown at two significant digits and is read-only.
        EXPECT_EQ(d.Edit_HodnotaNeistoty->text(), FormatSignificantText(2, u));
        EXPECT_TRUE(d.Edit_HodnotaNeistoty->isReadOnly());
        EXPECT_TRUE(d.Button_Cancel->isVisible());
        d.Edit_NazovBunky->setText("Readings");
        d.CheckBox_Aktivita->setChecked(false);
        TRichEdit98* comment = d.Comment->RichEdit_PopisBunky;
        comment->setFocus();
        QTest::keyClicks(comment, "checked");
        QTest::keyClick(comment, Qt::Key_Return);
    });
    provider.EditProperties(group);
    EXPECT_EQ(group->FCellName.Text, "Readings");
    EXPECT_FALSE(group->FActive);
    EXPECT_TRUE(group->FCellComment.Text.contains("checked"));
    EXPECT_FALSE(group->FCellComment.Text.contains("\\par checked\\par"));
}

TEST_F(CellDialogTest, GroupDialogCancelChangesNothing)
{
    // A comment with formatting codes must come back unchanged after Cancel, along with the name
    // and the active state.
    group->SetCellComment("[cf3]bold[cf1] note");
    WhenShown<UncertaintyDialog>([](UncertaintyDialog& d) {
        d.Edit_NazovBunky->setText("Other");
        QTest::keyClicks(d.Comment->RichEdit_PopisBunky, "x");
        d.CheckBox_Aktivita->setChecked(false);
        d.Button_Cancel->click();
    });
    provider.EditProperties(group);
    EXPECT_EQ(group->FCellName.Text, "Group");
    EXPECT_EQ(group->FCellComment.Text, "[cf3]bold[cf1] note");
    EXPECT_TRUE(group->FActive);
}

TEST_F(CellDialogTest, GroupDialogEditLevels)
{
    group->SetDegreesOfFreedom("Nekonecno");
    // A first field of 1 marks the comment as template-locked, so at level 1 the comment and its
    // buttons are disabled while the name stays writable.
    group->SetCellComment(TStringRec { 1, group->FCellComment.Text });
    struct Case {
        int level;
        bool viewOnly;
        bool cancelShown, nameWritable, commentWritable, activeEnabled;
    };
    // Level 0 is view-only: no Cancel and nothing writable. Level 1 leaves the locked comment
    // read-only. Level 2 makes everything writable.
    const Case cases[] = {
        { 0, true, false, false, false, false },
        { 1, false, true, true, false, true }, // the comment is template-locked
        { 2, false, true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EditMode = quint8(c.level);
        bool seen = false;
        WhenShown<UncertaintyDialog>([&](UncertaintyDialog& d) {
            seen = true;
            EXPECT_EQ(d.Button_Cancel->isVisible(), c.cancelShown);
            EXPECT_EQ(!d.Edit_NazovBunky->isReadOnly(), c.nameWritable);
            EXPECT_EQ(!d.Comment->RichEdit_PopisBunky->isReadOnly(), c.commentWritable);
            EXPECT_EQ(d.Comment->SpeedButton_Editor->isEnabled(), c.commentWritable);
            EXPECT_EQ(d.Comment->SpeedButton_PasteComment->isEnabled(), c.commentWritable);
            EXPECT_EQ(d.CheckBox_Aktivita->isEnabled(), c.activeEnabled);
            // A degrees of freedom of "Nekonecno" shows the infinity panel in place of the number
            // box, at each level.
            EXPECT_TRUE(d.Panel_Nekonecno->isVisible());
            EXPECT_FALSE(d.Edit_PocetStupnovVolnosti->isVisible());
            d.Button_OK->click();
        });
        // Level 0 is opened through ViewProperties and the others through EditProperties.
        if (c.viewOnly)
            provider.ViewProperties(group);
        else
            provider.EditProperties(group);
        EXPECT_TRUE(seen);
        // Each case clicks OK without changes, so the name stays "Group".
        EXPECT_EQ(group->FCellName.Text, "Group");
    }
}

} // namespace
} // namespace orvek::test
