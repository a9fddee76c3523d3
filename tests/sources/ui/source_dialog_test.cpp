// The source dialog driven as the cell tool and a user drive it: loading, OK enabling,
// the edit levels, OK and its refusals, and the records OK hands back.

#include "core/clock.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "database/chart_factors.h"
#include "engine/source_uncertainty.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "sources/chart_data.h"
#include "sources/source_owner.h"
#include "sources/ui/data_grid.h"
#include "sources/ui/reading_grid.h"
#include "tests/sources/ui/source_dialog_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace orvek::test {
namespace {

class SourceDialog : public SourceDialogFixture {
protected:
    // OK is enabled through a timer after a change, so the test polls for up to 3000 ms instead of
    // checking once.
    bool OkEnabledSoon(TfOrvek6& d)
    {
        return QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000);
    }
    // OK as the user presses it: the button must be enabled.
    void PressOk(TfOrvek6& d)
    {
        // A failed ASSERT here returns only from PressOk. The calling test goes on, and its later
        // result checks then fail.
        d.show();
        ASSERT_TRUE(OkEnabledSoon(d));
        d.Button_OK->click();
    }
};

TEST_F(SourceDialog, OpensANewSourceWithOkEnabledAndAnExistingOneWithout)
{
    TfOrvek6& fresh = OpenNew();
    // A new source gets title 164 and opens on the limits page with its first sub-page. The name
    // comes from the fixture's "Source x".
    EXPECT_EQ(fresh.windowTitle(), GetString(164));
    EXPECT_EQ(fresh.PageControl1->currentWidget(), fresh.Page2.TabSheet_2);
    EXPECT_EQ(fresh.Page2.PageControl2->currentWidget(), fresh.Page2.TabSheet_2_1);
    EXPECT_EQ(fresh.Edit_NazovBunky->text(), "Source x");
    // OK at once closes with an empty u: nothing was computed.
    PressOk(fresh);
    // Result 1 is the accepted close.
    EXPECT_EQ(fresh.result(), 1);
    EXPECT_TRUE(fresh.FInput.HSN.isEmpty());
    EXPECT_FALSE(fresh.FComputed);

    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    rec.IS_2_1.Text = "1";
    TfOrvek6& d = OpenExisting(rec);
    d.show();
    EXPECT_EQ(d.windowTitle(), GetString(165));
    // The wait gives the OK timer time to run; an unchanged existing source still keeps OK
    // disabled.
    QTest::qWait(250);
    EXPECT_FALSE(d.Button_OK->isEnabled());
    EXPECT_FALSE(d.Button_Recalculate->isEnabled());
    // Typing enables Recalculate, and through the timer OK.
    d.Page2.Edit_IntervalSpolahlivosti_2_1->end(false);
    QTest::keyClicks(d.Page2.Edit_IntervalSpolahlivosti_2_1, "5");
    EXPECT_TRUE(d.Button_Recalculate->isEnabled());
    EXPECT_EQ(d.FInput.IS_2_1.Text, "15");
    EXPECT_TRUE(OkEnabledSoon(d));
}

TEST_F(SourceDialog, OtherChangesEnableOkWithoutRecalculate)
{
    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    rec.IS_2_1.Text = "1";
    // Changes to the name, the active box, the validity label and the comment are not method
    // inputs. They enable OK but leave Recalculate disabled.
    const std::function<void(TfOrvek6&)> changes[] = {
        [](TfOrvek6& d) { QTest::keyClicks(d.Edit_NazovBunky, "a"); },
        [](TfOrvek6& d) { d.CheckBox_Aktivita->click(); },
        [](TfOrvek6& d) { d.Label_PlatnostDo->click(); },
        [](TfOrvek6& d) { QTest::keyClicks(d.RichEdit_PopisBunky, "note"); },
    };
    for (const auto& change : changes) {
        // Each OpenExisting replaces the dialog of the previous change.
        TfOrvek6& d = OpenExisting(rec);
        d.show();
        change(d);
        EXPECT_TRUE(OkEnabledSoon(d));
        EXPECT_FALSE(d.Button_Recalculate->isEnabled());
    }
}

TEST_F(SourceDialog, ViewLevelMakesEveryInputReadOnlyAndOkTakesNothing)
{
    // Edit level 0 opens the dialog for viewing only.
    EditMode = 0;
    TVstupStandardnejNeistoty rec = SourceOfMethod(9);
    rec.PM_6 = 2;
    rec.VM_6.Text = "1@2@";
    TfOrvek6& d = OpenExisting(rec);
    EXPECT_FALSE(d.FEditable);
    EXPECT_TRUE(d.Edit_NazovBunky->isReadOnly());
    EXPECT_TRUE(d.RichEdit_PopisBunky->isReadOnly());
    EXPECT_TRUE(d.Page6.Edit_PocetstupnovVolnosti_6->isReadOnly());
    EXPECT_TRUE(d.Page1.Edit_KvalifikovanyOdhad->isReadOnly());
    EXPECT_FALSE(GridEditing(*d.Page6.StringGrid_VlastneMeranie_6));
    for (QWidget* w : std::initializer_list<QWidget*> { d.ComboBox_VstupStandardnejNeistoty, d.CheckBox_Aktivita,
             d.Label_PlatnostDo, d.SpeedButton_Editor, d.Page2.ComboBox_Moznosti_2_3 })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(d.Page3.SpeedButton_Paste_VlastneMeranie_3->isVisibleTo(&d));
    d.show();
    QTest::qWait(250);
    EXPECT_FALSE(d.Button_OK->isEnabled());
    // OK from code closes at once without checking, computing or writing anything.
    d.Button_OKClick();
    EXPECT_EQ(d.result(), 1);
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
    EXPECT_EQ(d.FInput.VM_6.Text, "1@2@");
    EXPECT_FALSE(d.FComputed);
}

// For every method the evaluation recomputes, the record OK hands back gives the same
// u, degrees of freedom and results when the evaluation computes it again: no input of
// a page is left out of the record.
TEST_F(SourceDialog, RecordsHandedBackAreThoseTheEvaluationComputes)
{
    // col defaults to 1; the weighted mean also fills column 2 with its second values.
    auto readings = [](QTableWidget* grid, QStringList values, int col = 1) {
        for (int i = 0; i < values.size(); ++i)
            SetGridCell(*grid, col, i + 1, values[i]);
    };
    struct Case {
        const char* what;
        std::function<void(TVstupStandardnejNeistoty&)> stored;
        std::function<void(TfOrvek6&)> typed;
    };
    // stored changes the record before the load; typed fills the page after it.
    const Case cases[] = {
        { "estimate", [](auto&) {},
            [](TfOrvek6& d) {
                d.Page1.Edit_KvalifikovanyOdhad->setText("0,5");
                d.Page1.Edit_PocetStupnovVolnosti_1->setText("12");
            } },
        { "estimate as a percentage", [](auto&) {},
            [](TfOrvek6& d) { d.Page1.Edit_KvalifikovanyOdhad->setText("2 %"); } },
        { "estimate as a condition", [](auto&) {},
            [](TfOrvek6& d) {
                d.Page1.Edit_KvalifikovanyOdhad->setText(
                    "CONDITION(if x<[10] then u=[0.1] else if x>=[10] then u=[VAR*0.01])");
            } },
        { "rectangular", [](auto&) {}, [](TfOrvek6& d) { d.Page2.Edit_IntervalSpolahlivosti_2_1->setText("0.3"); } },
        { "triangular", [](auto&) {}, [](TfOrvek6& d) { d.Page2.Edit_IntervalSpolahlivosti_2_2->setText("VAR/100"); } },
        { "t distribution with given degrees of freedom",
            [](auto& r) {
                // Option 0 takes the typed degrees of freedom from PSV_2_3 instead of the fixed
                // 50.
                r.ZPSV_2_3 = 0;
                r.PSV_2_3.Text = "8";
            },
            [](TfOrvek6& d) { d.Page2.Edit_StandardnaNeistota_2_3->setText("0.05"); } },
        { "normal at 90 %", [](auto& r) { r.HS = 1; },
            [](TfOrvek6& d) { d.Page2.Edit_RozsirenaNeistota_2_4->setText("=VAR*0.002"); } },
        { "U-shaped", [](auto&) {}, [](TfOrvek6& d) { d.Page2.Edit_IntervalSpolahlivosti_2_5->setText("1,2"); } },
        { "given s", [](auto&) {},
            [](TfOrvek6& d) {
                d.Page5.Edit_StandardnaOdchylka_5->setText("0.4");
                d.Page5.Edit_PocetStupnovVolnosti_5->setText("9");
            } },
        { "trapezoid", [](auto&) {},
            [](TfOrvek6& d) {
                d.Page2.Edit_TvarovyFaktor->setText("0.5");
                d.Page2.Edit_PolosirkaDistribucie->setText("2");
            } },
        { "readings, s handed on", [](auto&) {},
            [&](TfOrvek6& d) {
                readings(d.Page6.StringGrid_VlastneMeranie_6, { "1.01", "1.03", "", "0.99" });
            } },
        { "readings, relative s handed on", [](auto& r) { r.OV_6 = 1; },
            [&](TfOrvek6& d) {
                readings(d.Page6.StringGrid_VlastneMeranie_6, { "99.8", "100.1", "100.3" });
                d.Page6.Edit_PocetstupnovVolnosti_6->setText("5");
            } },
        { "variances", [](auto&) {},
            [&](TfOrvek6& d) {
                readings(d.Page9.StringGrid_VlastneMeranie_9, { "4", "4.4", "3.9" });
            } },
        { "weighted mean", [](auto&) {},
            [&](TfOrvek6& d) {
                readings(d.Page10.StringGrid_VlastneMeranie_10, { "10", "12", "11" });
                readings(d.Page10.StringGrid_VlastneMeranie_10, { "1", "1", "0.5" }, 2);
            } },
    };
    // methods[i] belongs to cases[i]. Both have 14 entries in the same order, so adding or moving
    // a case means changing both.
    const int methods[] = { 0, 0, 0, 1, 2, 3, 4, 5, 8, 10, 9, 9, 13, 14 };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVstupStandardnejNeistoty rec = SourceOfMethod(methods[i++]);
        c.stored(rec);
        TfOrvek6& d = OpenExisting(rec);
        c.typed(d);
        PressOk(d);
        ASSERT_EQ(d.result(), 1);
        const TVstupStandardnejNeistoty& handed = d.FInput;
        ASSERT_FALSE(handed.HSN.isEmpty());
        TVstupStandardnejNeistoty again = handed;
        // The copy is evaluated again with the quantity's value text, "50" from the fixture, and
        // must give the same u, input type and degrees of freedom as the dialog.
        ASSERT_TRUE(EvaluateSourceRecord(again, quantity->FValue.Text));
        EXPECT_EQ(again.HSN, handed.HSN);
        EXPECT_EQ(again.USType, handed.USType);
        EXPECT_EQ(GetDegreesOfFreedomText(again), GetDegreesOfFreedomText(handed));
        EXPECT_FALSE(GetDegreesOfFreedomText(handed).isEmpty());
        // Pointers to members compare the statistics of pages 6, 9 and 10 one field at a time.
        for (auto field : { &TVstupStandardnejNeistoty::AP_6, &TVstupStandardnejNeistoty::SO_6,
                 &TVstupStandardnejNeistoty::RSO_6, &TVstupStandardnejNeistoty::AP_9, &TVstupStandardnejNeistoty::SO_9,
                 &TVstupStandardnejNeistoty::RSO_9, &TVstupStandardnejNeistoty::AP_10,
                 &TVstupStandardnejNeistoty::SO_10, &TVstupStandardnejNeistoty::PSV_10 })
            EXPECT_EQ(again.*field, handed.*field);
    }
}

TEST_F(SourceDialog, ReadingMethodsHandTheirMeanToTheQuantity)
{
    // The pairs (10, 1) and (12, 1) have equal second values, so the mean is (10 + 12)/2 = 11,
    // shown as "11.0".
    TfOrvek6& d = OpenExisting(SourceOfMethod(14));
    SetGridCell(*d.Page10.StringGrid_VlastneMeranie_10, 1, 1, "10");
    SetGridCell(*d.Page10.StringGrid_VlastneMeranie_10, 2, 1, "1");
    SetGridCell(*d.Page10.StringGrid_VlastneMeranie_10, 1, 2, "12");
    SetGridCell(*d.Page10.StringGrid_VlastneMeranie_10, 2, 2, "1");
    PressOk(d);
    EXPECT_TRUE(d.FHandsMean);
    EXPECT_EQ(d.FMeanText, d.Page10.Edit_AritmetickyPriemer_10->text());
    EXPECT_EQ(d.FMeanText, "11.0");
    EXPECT_TRUE(d.FComputed);

    // A series whose s is handed on keeps the quantity's value.
    TfOrvek6& e = OpenExisting(SourceOfMethod(9));
    SetGridCell(*e.Page6.StringGrid_VlastneMeranie_6, 1, 1, "10");
    SetGridCell(*e.Page6.StringGrid_VlastneMeranie_6, 1, 2, "12");
    PressOk(e);
    EXPECT_FALSE(e.FHandsMean);
}

TEST_F(SourceDialog, ASecondSeriesSourceOfAQuantityIsRefusedWhileTheDialogStaysOpen)
{
    // The quantity already has a method 6 source.
    TCell* series = quantity->AddChild(CellInfo(kUncertaintyCell, "readings"));
    series->SetUncertaintyInput(SourceOfMethod(6));
    // A new source of method 13, or one in a group under the same quantity.
    TCell* group = quantity->AddChild(CellInfo(kUncertaintyCell, "group"));
    group->AddChild(CellInfo(kUncertaintyCell, "limits"))->SetUncertaintyInput(SourceOfMethod(1));
    // A new method 13 source is refused with message 1066 both directly under the quantity and
    // under a group of that quantity. mrCancel answers the message, the dialog stays open and the
    // typed reading stays.
    for (TCell* owner : { quantity, group }) {
        TfOrvek6& d = Open(SourceOfMethod(13), true, owner, nullptr);
        SetGridCell(*d.Page9.StringGrid_VlastneMeranie_9, 1, 1, "4");
        DialogScript::Instance().AnswerMessage(mrCancel);
        PressOk(d);
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(1066, { GetEvaluationMethodName(13) }));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(GridCell(*d.Page9.StringGrid_VlastneMeranie_9, 1, 1), "4");
        // The script is cleared so that the group pass's message is again at index 0.
        DialogScript::Instance().Reset();
    }
    // The weighted mean is no series method; and the series source may be edited.
    TfOrvek6& pairs = Open(SourceOfMethod(14), true, quantity, nullptr);
    SetGridCell(*pairs.Page10.StringGrid_VlastneMeranie_10, 1, 1, "1");
    SetGridCell(*pairs.Page10.StringGrid_VlastneMeranie_10, 2, 1, "0.1");
    SetGridCell(*pairs.Page10.StringGrid_VlastneMeranie_10, 1, 2, "2");
    SetGridCell(*pairs.Page10.StringGrid_VlastneMeranie_10, 2, 2, "0.1");
    PressOk(pairs);
    EXPECT_EQ(pairs.result(), 1);
    // Opening the series cell as its own source: editing it is not counted as a second series, and
    // no message appears.
    Open(series->FUncertaintyInput, false, quantity, series);
    SetGridCell(*dialog->Page3.StringGrid_VlastneMeranie_3, 1, 1, "1");
    SetGridCell(*dialog->Page3.StringGrid_VlastneMeranie_3, 1, 2, "2");
    PressOk(*dialog);
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
}

TEST_F(SourceDialog, RefusalsKeepTheDialogOpen)
{
    struct Case {
        const char* what;
        int method;
        bool groupOwner;
        QString input;
        QString message;
    };
    // Each case types one input, expects exactly one message, and expects the dialog to stay open
    // with the input unchanged.
    const Case cases[] = {
        { "a RANGE text", 1, false, "RANGE(1;2)", GetString(179, { "RANGE(1;2)" }) },
        { "an unparsable formula", 0, false, "=2*(", GetString(179, { "=2*(" }) },
        { "a condition on a limit page", 2, false, "CONDITION(if x<[10] then u=[0.1])",
            GetString(179, { "CONDITION(if x<[10] then u=[0.1])" }) },
        { "another quantity's symbol", 1, false, "2*q", GetString(941, { "2*q", "\r\r" }) },
        { "a percentage under a group", 1, true, "2 %", GetString(772, { GetString(270) }) },
    };
    // One group serves every case with groupOwner set.
    TCell* group = quantity->AddChild(CellInfo(kUncertaintyCell, "group"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::Instance().Reset();
        TfOrvek6& d = OpenExisting(SourceOfMethod(c.method), c.groupOwner ? group : nullptr);
        // The input follows the method: 0 is the estimate edit, 1 the rectangular edit, and any
        // other method the triangular edit. A case with another method needs its edit added here.
        QLineEdit* input = c.method == 0 ? d.Page1.Edit_KvalifikovanyOdhad
            : c.method == 1              ? d.Page2.Edit_IntervalSpolahlivosti_2_1
                                         : d.Page2.Edit_IntervalSpolahlivosti_2_2;
        input->setText(c.input);
        DialogScript::Instance().AnswerMessage(mrRetry);
        PressOk(d);
        ASSERT_EQ(DialogScript::Instance().Shown().size(), 1);
        EXPECT_EQ(DialogScript::Instance().Shown()[0], c.message);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(input->text(), c.input);
    }
}

TEST_F(SourceDialog, ZeroUncertaintyIsKeptOnlyWhenConfirmed)
{
    TfOrvek6& d = OpenExisting(SourceOfMethod(1));
    d.Page2.Edit_IntervalSpolahlivosti_2_1->setText("0");
    // Zero u asks message 327. No keeps the dialog open, and Yes then closes it with HSN "0".
    DialogScript::Instance().AnswerMessage(mrNo);
    PressOk(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(327));
    DialogScript::Instance().AnswerMessage(mrYes);
    // OK is already enabled from the first press, so a plain click is enough.
    d.Button_OK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.FInput.HSN, "0");
}

TEST_F(SourceDialog, ClosingWithoutOkAsksOnlyAfterAChange)
{
    TfOrvek6& quiet = OpenExisting(SourceOfMethod(1));
    quiet.show();
    // With nothing changed, Escape closes at once with result 2 and no question.
    QTest::keyClick(&quiet, Qt::Key_Escape);
    EXPECT_FALSE(quiet.isVisible());
    EXPECT_EQ(quiet.result(), 2);

    TfOrvek6& d = OpenExisting(SourceOfMethod(1));
    d.show();
    QTest::keyClicks(d.Page2.Edit_IntervalSpolahlivosti_2_1, "1");
    ASSERT_TRUE(OkEnabledSoon(d));
    DialogScript::Instance().AnswerMessage(mrNo);
    // After a change, Escape asks message 773, and No keeps the dialog. Cancel with Yes then
    // closes it with result 2.
    QTest::keyClick(d.Page2.Edit_IntervalSpolahlivosti_2_1, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(773));
    DialogScript::Instance().AnswerMessage(mrYes);
    d.Button_Cancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 2);
}

// An edited comment is written back alike whatever the dialog showed before: every
// load gives the comment the cell font, so neither the window's own font nor an earlier
// new source's enters the comment's font table.
TEST_F(SourceDialog, AnEditedCommentIsWrittenAlikeWhateverTheDialogShowedBefore)
{
    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    rec.IS_2_1.Text = "1";
    // false builds a bare dialog. true first loads a new source and then reuses that same dialog
    // for the existing record. Both loads must yield the same written comment.
    auto edited = [&](bool newSourceFirst) {
        if (newSourceFirst)
            OpenNew();
        else
            dialog = std::make_unique<TfOrvek6>();
        TfOrvek6& d = *dialog;
        d.ClearInputs();
        d.FIsNewSource = 0;
        d.FOwnerCell = quantity;
        d.FInput = rec;
        // An RTF comment with one font entry and the text "Rtf note".
        d.FComment = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rtf note\\par}";
        d.LoadUncertaintyInput();
        d.show();
        // The caret goes to the end so that "Z" follows the note's text, giving "Rtf noteZ".
        d.RichEdit_PopisBunky->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.RichEdit_PopisBunky, "Z");
        PressOk(d);
        return d.FComment;
    };
    const QString fresh = edited(false);
    EXPECT_TRUE(fresh.contains("Rtf noteZ")) << fresh.toStdString();
    EXPECT_EQ(fresh.toStdString(), edited(true).toStdString());
}

TEST_F(SourceDialog, OkWritesTheValidityDateAndTheComment)
{
    // A fixed clock makes the expiration date start on the clock's day.
    SetClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 0)); });
    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    rec.IS_2_1.Text = "1";
    TfOrvek6& d = OpenExisting(rec);
    d.show();
    d.Label_PlatnostDo->click();
    EXPECT_TRUE(d.Edit_ExpirationDate->isVisibleTo(&d));
    EXPECT_EQ(d.Edit_ExpirationDate->date(), QDate(2024, 5, 17));
    QTest::keyClicks(d.RichEdit_PopisBunky, "checked daily");
    PressOk(d);
    // The clock is restored right after OK, before the checks, so a failed check does not leave it
    // fixed.
    SetClock({});
    // EDate is written as D, the day, M, the month padded to two characters with a space, Y and
    // the year.
    EXPECT_EQ(d.FInput.EDate, "D17M 5Y2024");
    EXPECT_TRUE(d.FCommentChanged);
    EXPECT_TRUE(d.FComment.startsWith("{\\rtf1"));
    EXPECT_TRUE(d.FComment.contains("checked daily"));
    // Nothing was computed: the record keeps its inputs and empty u.
    EXPECT_FALSE(d.FComputed);
}

TEST_F(SourceDialog, LoadShowsTheStoredRecord)
{
    // A stored date that is no date opens as unlimited.
    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    rec.ZPSV_2_1 = 0;
    // A day that the month does not have: the load clears EDate and leaves the validity unchecked.
    rec.EDate = "D31M 2Y2009";
    TfOrvek6& d = OpenExisting(rec);
    EXPECT_TRUE(d.FInput.EDate.isEmpty());
    EXPECT_FALSE(d.Label_PlatnostDo->isChecked());
    EXPECT_TRUE(d.Page2.Panel_Nekonecno_2_1->isVisibleTo(&d));
    // Option 0 of the rectangular page shows the infinity panel and stores "Nekonecno".
    EXPECT_EQ(d.FInput.PSV_2_1.Text, "Nekonecno");

    // A t distribution on its fixed option shows "50".
    rec = SourceOfMethod(3);
    rec.ZPSV_2_3 = 1;
    TfOrvek6& t = OpenExisting(rec);
    EXPECT_EQ(t.Page2.Edit_PocetStupnovVolnosti_2_3->text(), "50");
    EXPECT_EQ(t.Page2.ComboBox_Moznosti_2_3->currentIndex(), 1);

    // An estimate shows its text, distribution and degrees of freedom.
    rec = SourceOfMethod(0);
    rec.KO.Text = "0,02";
    // TR_1 = 2 shows entry 1 of the estimate's distribution list. Infinite degrees of freedom show
    // as "100000".
    rec.TR_1 = 2;
    rec.PSV_1.Text = "Nekonecno";
    TfOrvek6& e = OpenExisting(rec);
    EXPECT_EQ(e.PageControl1->currentWidget(), e.Page1.TabSheet_1);
    EXPECT_EQ(e.ComboBox_VstupStandardnejNeistoty->currentIndex(), 8);
    EXPECT_EQ(e.Page1.ComboBox_Rozdelenie_1->currentIndex(), 1);
    EXPECT_EQ(e.Page1.Edit_PocetStupnovVolnosti_1->text(), "100000");

    // A percentage whose quantity has no value opens without u.
    quantity->SetValue(QString());
    rec = SourceOfMethod(1);
    rec.IS_2_1.Text = "1 %";
    rec.USType = kInputPercent;
    rec.HSN = "0.3";
    TfOrvek6& p = OpenExisting(rec);
    EXPECT_TRUE(p.Edit_HodnotaNeistoty->text().isEmpty());
    EXPECT_TRUE(p.FInput.HSN.isEmpty());
}

TEST_F(SourceDialog, ListsBeyondTheGridsAreCutWithAMessage)
{
    TVstupStandardnejNeistoty rec = SourceOfMethod(6);
    // 503 readings are more than the grid's 500 rows.
    rec.PM_3 = 503;
    for (int i = 1; i <= 503; ++i)
        rec.VM_3.Text += QString::number(i) + "@";
    // The cut message appears during the load, so its answer is queued before OpenExisting. The
    // count in the record drops to 500.
    DialogScript::Instance().AnswerMessage(mrOk);
    TfOrvek6& d = OpenExisting(rec);
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(22201, { 500, 3 }));
    EXPECT_EQ(GridCell(*d.Page3.StringGrid_VlastneMeranie_3, 1, 500), "500");
    EXPECT_EQ(d.FInput.PM_3, 500);

    // A chart of more than 1,000 points is refused once; its lists stay in the record.
    rec = SourceOfMethod(11);
    // A chart list of 1001 points gives one message. The record keeps every point while the table
    // stays empty.
    rec.PM_7 = 1001;
    for (int i = 1; i <= 1001; ++i)
        rec.VM_7.Text += "1@";
    DialogScript::Instance().Reset();
    DialogScript::Instance().AnswerMessage(mrOk);
    TfOrvek6& chart = OpenExisting(rec);
    EXPECT_EQ(DialogScript::Instance().Shown().size(), 1);
    EXPECT_EQ(chart.FInput.PM_7, 1001);
    EXPECT_EQ(chart.FInput.VM_7.Text, rec.VM_7.Text);
    EXPECT_TRUE(chart.Page7.Table_7->TextRC(1, 3).isEmpty());
}

TEST_F(SourceDialog, ChartPointsLoadIntoTheTable)
{
    TVstupStandardnejNeistoty rec = SourceOfMethod(12);
    rec.PM_8 = 3;
    rec.PBM_8 = "3@3@3@";
    // Three points with three values each, since PBM_8 gives 3 for every point. Table columns 1
    // and 2 hold the date and the name, and the values start at column 3: row 2, column 4 is the
    // second point's second value, 2.5.
    rec.VM_8.Text = "1.5@1.25@2@2.125@2.5@2.25@1.75@2@1.5@";
    rec.DM_8 = "@3.4.2024@@";
    rec.Meral_8 = "eva@jan@@";
    TfOrvek6& d = OpenExisting(rec);
    TF1Book& t = *d.Page8.Table_8;
    EXPECT_EQ(t.MaxCol(), 22);
    EXPECT_EQ(t.TextRC(2, 4), "2.5");
    EXPECT_EQ(t.TextRC(1, 1), "");
    EXPECT_EQ(t.TextRC(2, 1), "3.4.2024");
    EXPECT_EQ(t.TextRC(2, 2), "jan");
    // Every value shows with the most decimals typed.
    EXPECT_EQ(ChartData.ChartNumberMask, "0.000");
    EXPECT_EQ(t.FormattedTextRC(1, 3), "1.500");
    EXPECT_EQ(d.Page8.PageControl_8->currentWidget(), d.Page8.TabSheet_8_1);
    // The chart computes from the stored points.
    ChartFactors[3] = { 1.023, 1.023, 1.954, 0, 4.358, 0, 2.574, 1.693, 0.8862 };
    d.Button_RecalculateClick();
    // On failure the page's statistics text is printed to help find the cause.
    EXPECT_FALSE(d.FInput.HSN.isEmpty()) << d.Page8.RichEdit_RD_Statistika_8->toPlainText().toStdString();
    // The shown u is HSN formatted to SignificantDigits, which the fixture sets to 2.
    EXPECT_EQ(d.Edit_HodnotaNeistoty->text(), FormatSignificantText(SignificantDigits, d.FInput.HSN));
}

TEST_F(SourceDialog, TheCallerDecidesWhetherTheActiveFlagMayChange)
{
    // The last active source of a quantity: the cell tool disables the box before the load.
    dialog = std::make_unique<TfOrvek6>();
    dialog->RefreshTexts();
    dialog->ClearInputs();
    dialog->FOwnerCell = quantity;
    dialog->FInput = SourceOfMethod(1);
    dialog->CheckBox_Aktivita->setChecked(true);
    dialog->CheckBox_Aktivita->setEnabled(false);
    dialog->LoadUncertaintyInput();
    EXPECT_FALSE(dialog->CheckBox_Aktivita->isEnabled());
    EXPECT_TRUE(dialog->CheckBox_Aktivita->isChecked());
    // A dialog opened the usual way has the box enabled.
    EXPECT_TRUE(OpenExisting(SourceOfMethod(1)).CheckBox_Aktivita->isEnabled());
}

TEST_F(SourceDialog, NameStaysOnOneLine)
{
    TfOrvek6& d = OpenExisting(SourceOfMethod(1));
    d.show();
    // A pasted text with a line break keeps only its first line, in the edit and in FCellName.
    QApplication::clipboard()->setText("first line\nsecond line");
    d.Edit_NazovBunky->clear();
    d.Edit_NazovBunky->paste();
    EXPECT_EQ(d.Edit_NazovBunky->text(), "first line");
    EXPECT_EQ(d.FCellName, "first line");

    // Pasted into the middle, only the pasted text is cut: what followed the caret stays.
    d.Edit_NazovBunky->setText("Ab");
    d.Edit_NazovBunky->setCursorPosition(1);
    d.Edit_NazovBunky->paste();
    // Pasted at caret position 1 of "Ab", the cut first line goes between "A" and "b".
    EXPECT_EQ(d.Edit_NazovBunky->text(), "Afirst lineb");
}

TEST_F(SourceDialog, LockedCommentOpensReadOnlyInTheEditor)
{
    // Edit level 1 with the comment lock set makes the comment read-only and disables the editor
    // button.
    EditMode = 1;
    TfRichEdit98Editor editor;
    // The dialog opens the editor through this global, so it points at a local editor and is
    // cleared before that editor goes out of scope.
    fRichEdit98Editor = &editor;
    TVstupStandardnejNeistoty rec = SourceOfMethod(1);
    SourceDialogFixture::Open(rec, false, quantity, nullptr);
    dialog->FCommentLock = 1;
    dialog->FComment = "locked note";
    dialog->LoadUncertaintyInput();
    EXPECT_TRUE(dialog->RichEdit_PopisBunky->isReadOnly());
    EXPECT_FALSE(dialog->SpeedButton_Editor->isEnabled());
    bool readOnly = false;
    // The zero timer runs inside the editor's modal loop. It reads the read-only flag and rejects,
    // so SpeedButton_EditorClick returns.
    QTimer::singleShot(0, [&] {
        readOnly = editor.ReadOnlyMode;
        editor.reject();
    });
    // Called directly because the button is disabled.
    dialog->SpeedButton_EditorClick();
    fRichEdit98Editor = nullptr;
    EXPECT_TRUE(readOnly);
}

// The typed grid lives on page 11 of the dialog, made and freed with it; no method of
// the list shows that page.
TEST_F(SourceDialog, PageElevenHoldsDataGrid1ForTheLifeOfTheDialog)
{
    TfOrvek6& d = OpenExisting(SourceOfMethod(0));
    ASSERT_NE(d.TabSheet_11, nullptr);
    // Page 11 sits at index 10 of the page control.
    EXPECT_EQ(d.PageControl1->indexOf(d.TabSheet_11), 10);
    EXPECT_EQ(d.findChild<TDataGrid*>("DataGrid1"), d.DataGrid1);
    ASSERT_NE(d.DataGrid1, nullptr);
    EXPECT_TRUE(d.TabSheet_11->isAncestorOf(d.DataGrid1));
    EXPECT_EQ(d.DataGrid1->ColCount(), 8);
    // No method from 0 to 14 opens on page 11.
    for (int method : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }) {
        TfOrvek6& e = OpenExisting(SourceOfMethod(method));
        EXPECT_NE(e.PageControl1->currentWidget(), e.TabSheet_11) << method;
    }
    // QPointer becomes null when the grid is deleted, which shows the grid is freed with the
    // dialog.
    QPointer<TDataGrid> grid = dialog->DataGrid1;
    dialog.reset();
    EXPECT_TRUE(grid.isNull());
}

// Page 11 as the dialog would show it, in English and Slovak, saved to look at.
TEST_F(SourceDialog, PageElevenPicture)
{
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVEK_SHOTS names no folder";
    for (quint8 language : { 0, 1 }) {
        LanguageID = language;
        TfOrvek6& d = OpenExisting(SourceOfMethod(0));
        d.PageControl1->setCurrentWidget(d.TabSheet_11);
        // The comment panel is arranged for page 11 before the window is sized, shown and grabbed
        // at 760×560.
        d.ArrangeCommentPanel();
        d.resize(760, 560);
        d.show();
        QApplication::processEvents();
        d.grab().save(QStringLiteral("%1/source_page11_%2.png").arg(folder, language == 0 ? "en" : "sk"));
    }
    LanguageID = 0;
}

} // namespace

// The coverage levels of the normal distribution are listed with the results' decimal
// separator.
TEST_F(SourceDialog, TheCoverageLevelsShowTheResultsSeparator)
{
    // With a comma as the own separator, the coverage levels use the comma.
    OwnDecimalSeparator = QLatin1Char(',');
    ForeignDecimalSeparator = QLatin1Char('.');
    TfOrvek6& d = OpenNew();
    QStringList levels;
    for (int i = 0; i < d.Page2.ComboBox_KonfidencnaPravdepodobnost->count(); ++i)
        levels << d.Page2.ComboBox_KonfidencnaPravdepodobnost->itemText(i);
    // The separators are restored before the check, so a failure does not change later tests.
    OwnDecimalSeparator = QLatin1Char('.');
    ForeignDecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(levels, QStringList({ "68,27 %", "90 %", "95 %", "95,45 %", "99 %", "99,73 %" }));
}

// The column titles of a reading grid stay above the readings while they scroll: the
// weighted mean's pairs and the relative output's readings, scrolled to their last row.
TEST_F(SourceDialog, ReadingGridTitlesStayWhileTheReadingsScroll)
{
    for (const int method : { 14, 9 }) {
        SCOPED_TRACE(method);
        TVstupStandardnejNeistoty rec = SourceOfMethod(method);
        QString& list = method == 14 ? rec.VM_10.Text : rec.VM_6.Text;
        // Thirty readings fill rows 1 to 30. Method 14 adds a second value of 0.1 after "#".
        for (int i = 1; i <= 30; ++i)
            list += method == 14 ? QString("10.%1#0.1@").arg(i) : QString("10.%1@").arg(i);
        (method == 14 ? rec.PM_10 : rec.PM_6) = 30;
        TfOrvek6& d = OpenExisting(rec);
        d.show();
        QTableWidget* grid = method == 14 ? d.Page10.StringGrid_VlastneMeranie_10 : d.Page6.StringGrid_VlastneMeranie_6;
        // Scrolling works only on an exposed window, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        grid->setCurrentCell(30, 1);
        grid->scrollToItem(grid->item(30, 1));
        QApplication::processEvents();
        // A scroll bar value above zero shows that the grid really scrolled to row 30.
        ASSERT_GT(grid->verticalScrollBar()->value(), 0) << "the grid scrolled";
        const QHeaderView* header = grid->horizontalHeader();
        EXPECT_TRUE(header->isVisible());
        EXPECT_GT(header->height(), 0);
        QStringList titles;
        // Column 0 is skipped. Line breaks in the titles become spaces so they compare with the
        // one-line strings.
        for (int c = 1; c < grid->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString().replace('\n', ' ');
        QStringList expected { GetString(282, { " " }) };
        if (method == 14)
            expected << GetString(1134, { " " });
        EXPECT_EQ(titles, expected);
        d.hide();
    }
}

} // namespace orvek::test
