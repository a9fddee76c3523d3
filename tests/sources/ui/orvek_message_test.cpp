/*
 * Checks the read-only rich-edit message window. SetUp fixes language 0 and restores it
 * afterwards. RuleMessage renders the rule-test message for chart data that has two rules set. The
 * test shows that message and checks that the markup comes out as plain text, that a later message
 * replaces an earlier one, that the window's texts come from the string table, and that closing by
 * button or by reject leaves the editor empty.
 */
#include "sources/ui/orvek_message.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "sources/chart_data.h"
#include "sources/chart_tables.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvek {
namespace {

class OrvekMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestProgramFolder();
        LanguageID = 0;
        // Stops early if the string table for language 0 could not be read from AppDir, since
        // every later comparison against GetString would otherwise compare empty strings.
        ASSERT_FALSE(GetString(1058).isEmpty());
    }
    // Puts LanguageID back from EditionFlag, undoing the zero set in SetUp so later tests do not
    // inherit it.
    void TearDown() override { LanguageID = EditionFlag; }
};

// The message the chart windows show: the violated run tests 1 and 3.
QString RuleMessage()
{
    TChartData d;
    // Bits 1 and 3 make the mask 2 + 8 = 10, so strings 1058 and 1060 must appear in the text and
    // 1059 must not.
    d.ChartRuleResults = (1u << 1) | (1u << 3);
    QString text;
    BuildRuleTestMessage(d, text);
    return text;
}

TEST_F(OrvekMessage, ShowsTheRenderedRulesAndIsEmptiedWhenClosed)
{
    TfOrvekMessage window;
    EXPECT_EQ(window.size(), QSize(393, 229));
    TRichEdit98* edit = window.findChild<TRichEdit98*>("MessageRichEdit");
    auto* close = window.findChild<QPushButton*>("CloseButton");
    ASSERT_TRUE(edit && close);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->AutoURLDetect(), adNone);
    EXPECT_EQ(edit->frameShape(), QFrame::NoFrame);

    window.ShowMarkupMessage(RuleMessage());
    const QString shown = edit->toPlainText();
    EXPECT_TRUE(shown.contains(GetString(1058))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetString(1060))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(GetString(1059))) << shown.toStdString();
    // Colour tags such as "[cf3]" must be turned into formatting, never left in the text.
    EXPECT_FALSE(shown.contains("[cf")) << shown.toStdString();
    // A second message replaces the first.
    window.ShowMarkupMessage("[cf3]Second[cf1]");
    EXPECT_EQ(edit->toPlainText().trimmed(), "Second");
    window.ShowMarkupMessage(RuleMessage());

    const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
    bool closed = false;
    // A zero-delay single shot fires only once exec below has started its modal loop, so these
    // checks run while the window is actually showing.
    QTimer::singleShot(0, &window, [&] {
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window.grab().save(folder + "/orvek_message.png");
        EXPECT_TRUE(edit->toPlainText().contains(GetString(1058)));
        // Its texts in the language of the moment it shows.
        EXPECT_EQ(window.windowTitle(), GetString(23822));
        EXPECT_EQ(close->text(), GetString(551));
        close->click();
        closed = true;
    });
    // Pressing the close button must end exec with mrOk and run the lambda first.
    EXPECT_EQ(window.exec(), mrOk);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(edit->toPlainText().isEmpty());

    // Closing by the close box empties it too.
    window.ShowMarkupMessage(RuleMessage());
    // reject stands in for the close box, and its return value is not checked.
    QTimer::singleShot(0, &window, [&] { window.reject(); });
    window.exec();
    EXPECT_TRUE(edit->toPlainText().isEmpty());
}

} // namespace
} // namespace orvek
