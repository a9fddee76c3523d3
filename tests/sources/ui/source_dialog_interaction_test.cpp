// The source dialog's lists, options and checks driven as a user drives them: choosing
// the method and distribution, the degrees-of-freedom options, what a relative series
// hands on, and the messages of the checks with their focus.

#include "core/number_text.h"
#include "core/string_table.h"
#include "sources/ui/reading_grid.h"
#include "tests/sources/ui/source_dialog_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>

namespace orvek::test {
namespace {

// Every test starts with an empty message script, and at teardown every queued answer must have
// been used by a message box.
class SourceDialogInteraction : public SourceDialogFixture {
protected:
    void SetUp() override
    {
        SourceDialogFixture::SetUp();
        // Clears the messages and answers of earlier tests so that Shown() holds only this test's
        // messages.
        DialogScript::Instance().Reset();
    }
    void TearDown() override
    {
        // An answer queued by AnswerMessage but never taken by a message box fails the test here.
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        // The method-list test turns QuelvarMode on, so it is switched off again before the
        // fixture tears down.
        QuelvarMode = false;
        SourceDialogFixture::TearDown();
    }
    static QStringList Shown() { return DialogScript::Instance().Shown(); }
    static void Readings(QTableWidget* grid, const QStringList& values)
    {
        // values[i] goes to column 1, row i + 1: {"1", "x"} fills rows 1 and 2 of the readings
        // column.
        for (int i = 0; i < values.size(); ++i)
            SetGridCell(*grid, 1, i + 1, values[i]);
    }
};

// The owner here is root, an equation cell, so choosing item 1, one of the series methods, shows
// message 945 and the list goes back to item 8 (method 0, the estimate page). The mrRetry answer
// is queued first because the message box takes its answer from the script when it opens.
TEST_F(SourceDialogInteraction, MethodListShowsThePageOfTheMethodAndRefusesSeriesUnderAnEquation)
{
    // Under an equation cell own measurements I and II are refused; the list reverts.
    TfOrvek6& d = OpenExisting(SourceOfMethod(0), root.get());
    d.show();
    DialogScript::Instance().AnswerMessage(mrRetry);
    d.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(1);
    EXPECT_EQ(Shown(), QStringList { GetString(945) });
    EXPECT_EQ(d.ComboBox_VstupStandardnejNeistoty->currentIndex(), 8);
    EXPECT_EQ(d.FInput.TSN, 0);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.Page1.TabSheet_1);
    // With QuelvarMode on, the same kind of choice under the equation is taken: item 2 gives
    // method 7.
    QuelvarMode = true;
    d.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(2);
    EXPECT_EQ(d.FInput.TSN, 7);

    // Under a quantity: the page follows the list; the limits start on the rectangular one.
    struct Step {
        int item, method;
        QWidget* page;
    };
    // OpenExisting replaces the dialog behind d, so only e is used from here on.
    TfOrvek6& e = OpenExisting(SourceOfMethod(0));
    e.show();
    // Each list item with the method it sets and the page it shows. Item 8 gives method 0 and item
    // 0 gives method 1, so the list order is not the method order.
    const Step steps[] = {
        { 1, 6, e.Page3.TabSheet_3 },
        { 0, 1, e.Page2.TabSheet_2 },
        { 4, 9, e.Page6.TabSheet_6 },
        { 7, 13, e.Page9.TabSheet_9 },
        { 9, 14, e.Page10.TabSheet_10 },
        { 3, 8, e.Page5.TabSheet_5 },
        { 8, 0, e.Page1.TabSheet_1 },
    };
    for (const Step& s : steps) {
        e.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(s.item);
        EXPECT_EQ(e.FInput.TSN, s.method) << s.item;
        EXPECT_EQ(e.PageControl1->currentWidget(), s.page) << s.item;
    }
    // After all these changes the distribution list of the limits page is still on its first,
    // rectangular, entry.
    EXPECT_EQ(e.Page2.ComboBox_Rozdelenie->currentIndex(), 0);
    EXPECT_TRUE(e.Button_Recalculate->isEnabled());
    // No message beyond the one refusal under the equation: no choice under a quantity is refused.
    EXPECT_TRUE(Shown().size() == 1);

    // The distribution list chooses the limit method; the infinite ones show their panel.
    e.ComboBox_VstupStandardnejNeistoty->setCurrentIndex(0);
    // Distribution 5 gives method 10. Its sub-page shows the infinity panel, and the record takes
    // the "Nekonecno" degrees-of-freedom text.
    e.Page2.ComboBox_Rozdelenie->setCurrentIndex(5);
    EXPECT_EQ(e.FInput.TSN, 10);
    EXPECT_EQ(e.Page2.PageControl2->currentWidget(), e.Page2.TabSheet_2_6);
    EXPECT_TRUE(e.Page2.Panel_Nekonecno_2_6->isVisibleTo(&e));
    EXPECT_EQ(e.FInput.PSV_2_6.Text, "Nekonecno");
    e.Page2.ComboBox_Rozdelenie->setCurrentIndex(2);
    EXPECT_EQ(e.FInput.TSN, 3);
}

TEST_F(SourceDialogInteraction, FixedFiftyDegreesOfFreedomToggleAndTypedOnesBelowOneAreRefused)
{
    // Stored option 2 opens with "50" in the degrees-of-freedom edit.
    TVstupStandardnejNeistoty rec = SourceOfMethod(3);
    rec.SO_2_3.Text = "0.2";
    rec.ZPSV_2_3 = 2;
    TfOrvek6& d = OpenExisting(rec);
    d.show();
    QLineEdit* dof = d.Page2.Edit_PocetStupnovVolnosti_2_3;
    EXPECT_EQ(dof->text(), "50");
    // Option 0 makes the edit writable, keeps its text and stores 0 in ZPSV_2_3.
    d.Page2.ComboBox_Moznosti_2_3->setCurrentIndex(0);
    EXPECT_FALSE(dof->isReadOnly());
    EXPECT_EQ(dof->text(), "50");
    EXPECT_EQ(d.FInput.ZPSV_2_3, 0);

    // Each refused value queues one mrRetry for message 319. OK is enabled through a timer, so the
    // test waits for it before clicking.
    for (const char* refused : { "0", "-3" }) {
        dof->setText(refused);
        DialogScript::Instance().AnswerMessage(mrRetry);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
        EXPECT_TRUE(d.isVisible()) << refused;
        EXPECT_EQ(Shown().value(Shown().size() - 1), GetString(319)) << refused;
    }
    // A value above one need not be whole: "2.5" passes the check and is stored in PSV_2_3.
    dof->setText("2.5");
    d.Button_OK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.FInput.PSV_2_3.Text, "2.5");

    // Back on the fixed option the edit shows 50 again.
    TfOrvek6& e = OpenExisting(rec);
    e.Page2.ComboBox_Moznosti_2_3->setCurrentIndex(0);
    // A typed 7 does not survive the return to option 1. The edit and the record both show 50
    // again, and the edit becomes read-only.
    e.Page2.Edit_PocetStupnovVolnosti_2_3->setText("7");
    e.Page2.ComboBox_Moznosti_2_3->setCurrentIndex(1);
    EXPECT_EQ(e.Page2.Edit_PocetStupnovVolnosti_2_3->text(), "50");
    EXPECT_TRUE(e.Page2.Edit_PocetStupnovVolnosti_2_3->isReadOnly());
    EXPECT_EQ(e.FInput.PSV_2_3.Text, "50");
}

// Readings 99 and 101 give mean 100 and s = √((1² + 1²)/1) = √2, so the relative s is √2/100,
// about 1.414 %.
TEST_F(SourceDialogInteraction, RelativeSeriesUnderAGroupFallsBackToTheStandardDeviation)
{
    TVstupStandardnejNeistoty rec = SourceOfMethod(9);
    rec.PM_6 = 2;
    rec.VM_6.Text = "99@101@";
    TCell* group = quantity->AddChild(CellInfo(kUncertaintyCell, "group"));
    // Under a group, the relative output is refused with message 772, which names Label12's text.
    // The s option is checked again, and u is s itself.
    TfOrvek6& d = OpenExisting(rec, group);
    d.show();
    DialogScript::Instance().AnswerMessage(mrRetry);
    d.Page6.RadioButton_Export_RelSD_6->click();
    EXPECT_EQ(Shown(), QStringList { GetString(772, { d.Page1.Label12->text() }) });
    EXPECT_TRUE(d.Page6.RadioButton_Export_SD_6->isChecked());
    EXPECT_EQ(d.FInput.OV_6, 0);
    EXPECT_EQ(d.FInput.HSN, d.FInput.SO_6);
    EXPECT_FALSE(d.FInput.HSN.isEmpty());

    // Under the quantity of value 50 the relative s applies to the value.
    TfOrvek6& e = OpenExisting(rec);
    e.Page6.RadioButton_Export_RelSD_6->click();
    EXPECT_EQ(e.FInput.OV_6, 1);
    double u = 0;
    ASSERT_TRUE(TryStrToFloatNeutral(e.FInput.HSN, u));
    EXPECT_NEAR(u, 50 * std::sqrt(2.0) / 100, 1e-12);
    EXPECT_TRUE(e.FOKAllowed);
}

TEST_F(SourceDialogInteraction, RecalculateReportsEveryBadReadingInTurnAndFocusesTheLast)
{
    // Method 6 shows page 3. Two bad readings take two mrRetry answers, and the messages come in
    // row order.
    TfOrvek6& d = OpenExisting(SourceOfMethod(6));
    d.show();
    QTableWidget* grid = d.Page3.StringGrid_VlastneMeranie_3;
    Readings(grid, { "1", "x", "2", "y" });
    DialogScript::Instance().AnswerMessage(mrRetry);
    DialogScript::Instance().AnswerMessage(mrRetry);
    d.Button_Recalculate->click();
    EXPECT_EQ(Shown(), (QStringList { GetString(179, { "x" }), GetString(179, { "y" }) }));
    // After the last message the current cell is the last bad reading, row 4 in column 1.
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(d.focusWidget(), grid);
    EXPECT_TRUE(d.FInput.HSN.isEmpty());
    // Nothing typed is lost.
    EXPECT_EQ(GridColumn(*grid, 1, 4), (QStringList { "1", "x", "2", "y" }));

    // Fixed, the page computes its statistics.
    SetGridCell(*grid, 1, 2, "3");
    SetGridCell(*grid, 1, 4, "");
    d.Button_Recalculate->click();
    EXPECT_EQ(Shown().size(), 2);
    EXPECT_EQ(d.Page3.Edit_PocetstupnovVolnosti_3->text(), "2");
    EXPECT_FALSE(d.Edit_HodnotaNeistoty->text().isEmpty());
    // After a computation with no error, Recalculate is disabled again until something changes.
    EXPECT_FALSE(d.Button_Recalculate->isEnabled());
}

TEST_F(SourceDialogInteraction, RequiredInputsNameTheirLabelAndTakeTheFocus)
{
    // Method 10, the trapezoid, has a shape factor but no half width.
    TVstupStandardnejNeistoty rec = SourceOfMethod(10);
    rec.TFa_2_6.Text = "1.2";
    TfOrvek6& d = OpenExisting(rec);
    d.show();
    DialogScript::Instance().AnswerMessage(mrRetry);
    // Called directly, so the check runs without going through the button's enabled state. The
    // missing half width is reported first, with message 267 naming Label23.
    d.Button_RecalculateClick();
    EXPECT_EQ(Shown(), QStringList { GetString(267, { d.Page2.Label23->text() }) });
    EXPECT_EQ(d.focusWidget(), d.Page2.Edit_PolosirkaDistribucie);
    // With the half width given, the shape factor 1.2 is refused with message 946, which names
    // Label22, and the focus moves to the shape-factor edit.
    d.Page2.Edit_PolosirkaDistribucie->setText("2");
    DialogScript::Instance().AnswerMessage(mrRetry);
    d.Button_Recalculate->click();
    EXPECT_EQ(Shown().value(1), GetString(946, { d.Page2.Label22->text() }));
    EXPECT_EQ(d.focusWidget(), d.Page2.Edit_TvarovyFaktor);
}

} // namespace
} // namespace orvek::test
