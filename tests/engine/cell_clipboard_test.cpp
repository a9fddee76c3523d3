/*
 * Copies a cell subtree to the system clipboard as marked text and pastes it back, either as a new
 * child or in place of a cell, through the cells' paste methods. The fixture builds an equation Y
 * over one quantity X, with value 5 and a comment, and X holds one uncertainty source u; most
 * tests copy X. Besides the pasted cells, the tests watch the global paste switches, the answers
 * scripted for the dialogs, and that no .STM file is left in the temporary folder after a paste.
 */
#include "core/common_vars.h"
#include "engine/cell.h"
#include "engine/cell_clipboard.h"
#include "engine/diagram_text.h"
#include "engine/model_file.h"
#include "tests/support/cell_info.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace orvek {
namespace {

using test::CellInfo;
using test::DialogScript;

class CellClipboard : public ::testing::Test {
protected:
    // Sets every global switch the pastes read, so each test starts from the same state whatever
    // an earlier test left.
    void SetUp() override
    {
        StoreCellComments = true;
        LoadValuesOnPaste = false;
        AskOnPaste = false;
        CommentsPasteToTempates = true;
        // The reasons a load gives come from the string table built into the program folder.
        AppDir = test::TestProgramFolder();
        // Restarts the cell ids so each test numbers its cells the same way.
        CellIdCounter = 1;
        root = std::make_unique<TCell>(nullptr, CellInfo(kEquationCell, "Y"), 0, 0, nullptr);
        TCell* q = root->AddChild(CellInfo(kQuantityCell, "X"));
        q->SetValue("5");
        q->SetCellComment("about X");
        TCell* s = q->AddChild(CellInfo(kUncertaintyCell, "u"));
        // The method is set in one edit and its input in a second one; the pasted copy is later
        // checked for that input, 0.5.
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_1.Text = "0.5"; });
        // X with its child u is the subtree most tests copy.
        copied = q;
    }
    std::unique_ptr<TCell> root;
    TCell* copied = nullptr;
};

// The text starts with the marker and "1", then the tag and a space, then a CRLF and the indented
// cell text; an empty tag leaves only the space before the line break.
TEST_F(CellClipboard, CopiedTextStartsWithMarkerKindAndTag)
{
    ASSERT_TRUE(CopyCellTreeToClipboard(kTagDiagramFromMainDB, *copied));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Orvek2000Info 1 DiagramFromMainDB \r\n  BeginCell="));
    ASSERT_TRUE(CopyCellTreeToClipboard(QString(), *copied));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Orvek2000Info 1 \r\n  BeginCell="));
}

// A copy made from the main database is pasted under the root as a second child, with X's name and
// value and u's input, and the switches end as SetUp set them.
TEST_F(CellClipboard, PasteAsChildTakesValuesWithoutAskingAndRestoresTheSwitches)
{
    ASSERT_TRUE(CopyCellTreeToClipboard(kTagDiagramFromMainDB, *copied));
    root->PasteAsChild();
    ASSERT_EQ(root->ChildCount(), 2);
    TCell* pasted = root->Child(1);
    EXPECT_EQ(pasted->FCellName.Text, "X");
    EXPECT_EQ(pasted->FValue.Text, "5");
    ASSERT_EQ(pasted->ChildCount(), 1);
    EXPECT_EQ(pasted->Child(0)->FUncertaintyInput.IS_2_1.Text, "0.5");
    // The root is marked reloaded, so its next tick passes the change on.
    EXPECT_TRUE(root->FReloaded);
    EXPECT_FALSE(LoadValuesOnPaste);
    EXPECT_FALSE(AskOnPaste);
    // A paste leaves no .STM file behind in the temporary folder.
    EXPECT_TRUE(QDir(TemporaryFolder()).entryList({ "*.STM" }, QDir::Files).isEmpty());
}

// The target starts with two old sources; after the paste it holds X's fields and only u, and
// exactly one question is shown.
TEST_F(CellClipboard, PasteReplaceEmptiesTheCellAndAsksOnceForMainWindowCopies)
{
    ASSERT_TRUE(CopyCellTreeToClipboard(kTagDiagramFromMainDB, *copied));
    TCell* target = root->AddChild(CellInfo(kQuantityCell, "Old"));
    target->AddChild(CellInfo(kUncertaintyCell, "old 1"));
    target->AddChild(CellInfo(kUncertaintyCell, "old 2"));
    const int top = target->FBox.Rect.top();
    // Queues the single Yes answer that the main-database copy needs before it replaces the cell.
    DialogScript::Instance().AnswerMessage(mrYes);
    target->PasteReplace();
    EXPECT_EQ(target->FBox.Rect.top(), top); // the cell keeps its row in the tree
    EXPECT_EQ(DialogScript::Instance().Shown().size(), 1);
    EXPECT_EQ(target->FCellName.Text, "X");
    EXPECT_EQ(target->FValue.Text, "5");
    ASSERT_EQ(target->ChildCount(), 1);
    EXPECT_EQ(target->Child(0)->FCellName.Text, "u");
    EXPECT_FALSE(LoadValuesOnPaste);
    EXPECT_FALSE(AskOnPaste);
}

// A copy tagged from the templates keeps X's value 5; with CommentsPasteToTempates off, the pasted
// cell loses its comment.
TEST_F(CellClipboard, TemplateCopiesTakeValuesAndTheCommentSwitchOnlyAppliesToPastes)
{
    ASSERT_TRUE(CopyCellTreeToClipboard(kTagDiagramFromTemplates, *copied));
    CommentsPasteToTempates = false;
    root->PasteAsChild();
    ASSERT_EQ(root->ChildCount(), 2);
    EXPECT_TRUE(root->Child(1)->FCellComment.Text.isEmpty());
    EXPECT_EQ(root->Child(1)->FValue.Text, "5");

    // Loading a stored diagram always reads comments.
    const QString text = root->SaveToText();
    // An empty cell with no host and no parent, which the stored text is read into.
    TCell loaded(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    // The switch is turned on here, yet the load below still reads the comment.
    LoadValuesOnPaste = true;
    QByteArray bytes = text.toUtf8();
    // The buffer wraps the UTF-8 bytes and must be opened for reading before LoadFromDevice uses
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(loaded.LoadFromDevice(buffer));
    // Child 0 is the original X saved from the root, whose comment was "about X".
    EXPECT_EQ(loaded.Child(0)->FCellComment.Text, "about X");
}

// Text without the marker line adds no child and leaves the root not reloaded. A marked text whose
// field PM_3 holds "lots" fails to load, shows one message naming that text, and leaves every
// switch as it was before the paste.
TEST_F(CellClipboard, TextWithoutMarkerPastesNothingAndAFailingLoadRestoresTheSwitches)
{
    QGuiApplication::clipboard()->setText("BeginCell=1;");
    root->PasteAsChild();
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_FALSE(root->FReloaded);

    QGuiApplication::clipboard()->setText("Orvek2000Info 1 DiagramFromMainDB \r\nBeginCell=5;\r\n  CellType=1;\r\n  "
                                          "PM_3=lots;\r\n  NrChildCells=0;\r\nEndCell=5;");
    // These values are set before the paste so the test can see they are given back unchanged
    // afterwards.
    LoadValuesOnPaste = true;
    AskOnPaste = false;
    DialogScript::Instance().AnswerMessage(mrOk); // the error is shown
    root->PasteAsChild();
    EXPECT_EQ(DialogScript::Instance().Shown().size(), 1);
    EXPECT_TRUE(DialogScript::Instance().Shown().first().contains("lots"));
    EXPECT_TRUE(LoadValuesOnPaste);
    EXPECT_FALSE(AskOnPaste);
    EXPECT_FALSE(ReadingClipboardPaste);
    EXPECT_TRUE(QDir(TemporaryFolder()).entryList({ "*.STM" }, QDir::Files).isEmpty());
}

// A failed PasteReplace leaves the target's saved text the same, character for character. The
// first case is marked text that holds no diagram and shows nothing. The second is a diagram whose
// child has an unreadable PM_3 and shows one message.
TEST_F(CellClipboard, PasteReplaceOfADamagedTextKeepsTheCellAsItWas)
{
    struct Case {
        const char* text;
        bool reported; // a conversion error is shown; a text that is no diagram is silent
    };
    const Case cases[] = {
        { "Orvek2000Info 1 \r\nnot a diagram", false },
        { "Orvek2000Info 1 DiagramFromTemplates \r\nBeginCell=5;\r\n  CellType=1;\r\n  CellName=new;\r\n"
          "  NrChildCells=1;\r\n  BeginCell=6;\r\n    CellType=2;\r\n    PM_3=lots;\r\n    NrChildCells=0;\r\n"
          "  EndCell=6;\r\nEndCell=5;",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case adds a fresh target with two old children, so the root grows between cases;
        // only the target's own text is compared.
        TCell* target = root->AddChild(CellInfo(kQuantityCell, "Old"));
        target->AddChild(CellInfo(kUncertaintyCell, "old 1"));
        target->AddChild(CellInfo(kUncertaintyCell, "old 2"));
        const QString before = target->SaveToText();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.text));
        if (c.reported)
            DialogScript::Instance().AnswerMessage(mrOk);
        target->PasteReplace();
        EXPECT_EQ(DialogScript::Instance().Shown().size(), c.reported ? 1 : 0);
        // Clears the messages that were shown, so the next case counts from zero.
        DialogScript::Instance().Reset();
        EXPECT_EQ(target->SaveToText().toStdString(), before.toStdString());
    }
}

} // namespace
} // namespace orvek
