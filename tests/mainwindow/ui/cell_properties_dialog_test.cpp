// The settings dialog driven as a user drives it: colours from the preview, the size
// checks on OK and Enter, the buttons that act at once, and the width measurement the
// cell boxes fit their captions with.

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/valid_edit.h"
#include "engine/cell.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace orvek {
namespace {

using test::DialogScript;
using test::WhenShown;

// Each test starts from an empty settings store and default globals. TearDown fails if a scripted
// dialog answer was queued but never used.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestProgramFolder();
        test::ClearSettingsStore();
        SetupKeyPath = "\\Software\\Kestrava\\Orvek\\Setup";
        // The globals the dialog reads and writes back are reset in both SetUp and TearDown, so
        // one test's OK cannot reach the next test.
        Reset();
        DialogScript::Instance().Reset();
    }
    void TearDown() override
    {
        Reset();
        test::ClearSettingsStore();
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        DialogScript::Instance().Reset();
    }
    static void Reset()
    {
        LanguageID = 0;
        SetDefaultDiagramSettings();
        ScaleLayoutToZoom();
        SignificantDigits = 2;
        ZeroToCalculations = false;
        DerivativeMode = 0;
        MoreGroupsOfFolders = false;
    }
    // The colour a preview box or colour panel paints with, read from its palette's Window role.
    static QColor Shown(QWidget* w) { return w->palette().color(QPalette::Window); }
    static void Type(TIntegerEdit* edit, const QString& text)
    {
        // Selecting first makes the typed text replace the edit's contents instead of adding to
        // them.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(SettingsDialogTest, ARefusedOkStoresNothingAndCancelKeepsTheOldColours)
{
    CellColorChecked = 0x123456;
    TfOrvekVlastnostiBunky dialog;
    // The colour answer is used by Button2, which sets every kind to 0x0000FF. The Retry answer is
    // used by the size message that a height of 100 brings up on OK.
    DialogScript::Instance().AnswerColor(0x0000FF);
    DialogScript::Instance().AnswerMessage(mrRetry);
    bool stayedOpen = false;
    WhenShown<TfOrvekVlastnostiBunky>([&](TfOrvekVlastnostiBunky& d) {
        d.Button2->click(); // every kind red
        Type(d.SizeEdits[sfCellHeight], "100");
        d.Button_OK->click();
        // This is read before Cancel closes the dialog. A refused OK must leave the dialog open
        // with focus back on the height edit.
        stayedOpen = d.isVisible() && d.focusWidget() == d.SizeEdits[sfCellHeight];
        d.Button_Cancel->click();
    });
    EXPECT_FALSE(dialog.ShowSettingsDialog());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(DialogScript::Instance().Shown().size(), 1);
    // Only one message was shown, text 591, naming the field (text 196) and 99.
    EXPECT_EQ(DialogScript::Instance().Shown()[0], GetString(591, { GetString(196), "99" }));
    // Cancel keeps the old globals: the earlier checked colour, the default filled colour and a
    // height of 18.
    EXPECT_EQ(CellColorChecked, 0x123456u);
    EXPECT_EQ(CellColorFilledVal, 0x00FFFFu);
    EXPECT_EQ(CellHeight, 18);
    // FSameColor is kept for the next showing.
    EXPECT_EQ(dialog.FSameColor, 0x0000FFu);
}

TEST_F(SettingsDialogTest, OkStoresTheDialogAndSaysWhenToRecalculate)
{
    TfOrvekVlastnostiBunky dialog;
    // Colour answers are used in order: the first by the click on ChildBoxes[1] and the second by
    // the double click at (2, 2), on the background away from the boxes.
    DialogScript::Instance().AnswerColor(0xABCDEF); // the preview's not-computed box
    DialogScript::Instance().AnswerColor(0x010203); // double click on the background
    WhenShown<TfOrvekVlastnostiBunky>([&](TfOrvekVlastnostiBunky& d) {
        QTest::mouseClick(d.ChildBoxes[1], Qt::LeftButton);
        QTest::mouseDClick(d.PreviewCanvas, Qt::LeftButton, {}, QPoint(2, 2));
        d.Button_DefaultCellSizeClick();
        d.RadioButton_Left->click();
        d.RadioButton_Up->click();
        // Combo index 7 stores 8 significant digits, and index 2 of the exponent combo stores
        // 0.001. Return acts as OK.
        d.ComboBox_PocetPlatnychCislic->setCurrentIndex(7);
        d.ComboBox_Exponencial_Pod->setCurrentIndex(2);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.ShowSettingsDialog());
    // Significant digits, among others, changed, so a recalculation is reported.
    EXPECT_TRUE(dialog.RecalculationNeeded());
    EXPECT_EQ(CellColorUnFilledVal, 0xABCDEFu);
    EXPECT_EQ(BackgroundColor, 0x010203u);
    EXPECT_EQ(CellSizeSettings(), DefaultCellSizes());
    EXPECT_EQ(HorizPlusMinus, 0);
    EXPECT_EQ(VertPlusMinus, 0);
    EXPECT_EQ(SignificantDigits, 8);
    EXPECT_DOUBLE_EQ(ExponentBelowLimit, 0.001);

    // Shown again with nothing changed: OK asks for no recalculation.
    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) { d.Button_OK->click(); });
    // A second showing with nothing changed reports no recalculation, and the earlier choice of 8
    // digits is still in place.
    EXPECT_TRUE(dialog.ShowSettingsDialog());
    EXPECT_FALSE(dialog.RecalculationNeeded());
    EXPECT_EQ(SignificantDigits, 8);
}

TEST_F(SettingsDialogTest, PreviewFollowsTheSizesAndDefaultColoursRestoreEveryBox)
{
    CellColorFilledNeistota = 0x111111;
    TfOrvekVlastnostiBunky dialog;
    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
        d.Button_DefaultCellSizeClick();
        // With default sizes the top cell sits at (15, 20) and is 130 by 18, so the vertical
        // connector 43 further right lands at x 58.
        EXPECT_EQ(d.Panel_Bunka_1->geometry(), QRect(15, 20, 130, 18));
        // Connector indent 43, connector 18, vertical distance 3.
        EXPECT_EQ(d.VertBond_1->x(), 58);
        EXPECT_EQ(d.HorizBonds[0]->x(), 58);
        EXPECT_EQ(d.HorizBonds[0]->width(), 18);
        EXPECT_EQ(d.ChildBoxes[0]->geometry(), QRect(75, 41, 130, 18));
        // Children are 21 apart, their height of 18 plus the vertical distance of 3, so the fifth
        // child is at 41 + 84 = 125.
        EXPECT_EQ(d.ChildBoxes[4]->y(), 41 + 4 * 21);
        EXPECT_EQ(d.VertBond_1->geometry().bottom() + 1, d.HorizBonds[4]->y() + 3);
        // Expand button right and down, then left and up.
        EXPECT_EQ(d.PlusMinus->geometry(), QRect(119, 7, 9, 9));
        d.RadioButton_Left->click();
        d.RadioButton_Up->click();
        // The expand button moves from (119, 7) at right and down to (2, 2) at left and up.
        EXPECT_EQ(d.PlusMinus->geometry(), QRect(2, 2, 9, 9));
        // Typing a size offers the preview button, which lays out again.
        EXPECT_FALSE(d.Button_Preview->isEnabled());
        Type(d.SizeEdits[sfCellWidth], "200");
        EXPECT_TRUE(d.Button_Preview->isEnabled());
        d.Button_Preview->click();
        EXPECT_EQ(d.ChildBoxes[0]->width(), 200);

        EXPECT_EQ(Shown(d.ChildBoxes[2]), ColorFromBgr(0x111111));
        d.Button_DefaultColors->click();
        // Default colours repaint the preview boxes and the colour panels together. Uncertainty
        // cells go back to 0xFFFFA8, stored as BGR.
        EXPECT_EQ(Shown(d.ChildBoxes[2]), ColorFromBgr(0xFFFFA8));
        EXPECT_EQ(Shown(d.ColorPanels[TfOrvekVlastnostiBunky::ckFilledNeistota]), ColorFromBgr(0xFFFFA8));
        EXPECT_EQ(Shown(d.Panel_Bunka_1), ColorFromBgr(0x00FF00));
        // Clicking a connector focuses the edit of its length.
        QTest::mouseClick(d.HorizBonds[2], Qt::LeftButton);
        EXPECT_EQ(d.focusWidget(), d.SizeEdits[sfHorizontalBond]);
        d.Button_OK->click();
    });
    EXPECT_TRUE(dialog.ShowSettingsDialog());
    // OK stores the restored defaults for every kind, together with the width typed before the
    // preview.
    EXPECT_EQ(CellColorSettings(), DefaultCellColors());
    EXPECT_EQ(CellWidth, 200);
}

TEST_F(SettingsDialogTest, EnterOnCancelCancelsAndABadSizeKeepsTheDialogOpen)
{
    TfOrvekVlastnostiBunky dialog;
    DialogScript::Instance().AnswerMessage(mrRetry);
    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
        // A plus-minus width of 0 is refused on Enter with message 22750, naming the field (text
        // 209) and the range 1 to 125. The dialog stays visible.
        Type(d.SizeEdits[sfPlusMinusWidth], "0");
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.Button_Cancel->setFocus();
        // Return on the focused Cancel button cancels rather than taking OK, so the width stays 9.
        QTest::keyClick(d.Button_Cancel, Qt::Key_Return);
    });
    EXPECT_FALSE(dialog.ShowSettingsDialog());
    EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(22750, { GetString(209), "1", "125" }));
    EXPECT_EQ(PlusMinusWidth, 9);
}

TEST_F(SettingsDialogTest, LanguageDerivativeAndFolderGroupButtonsActAtOnceAndSurviveCancel)
{
    LanguageID = 2;
    TfOrvekVlastnostiBunky dialog;
    QStringList calls;
    // The hooks stand in for the language, derivative and folder group actions and record the
    // order they run in.
    dialog.Hooks.SwitchToSlovak = [&] {
        calls << "slovak";
        LanguageID = 1;
    };
    dialog.Hooks.DerivativeDifference = [&] {
        calls << "difference";
        DerivativeMode = 1;
    };
    dialog.Hooks.ApplyFolderGroupsSetting = [&] { calls << "groups"; };

    // Neither language button shows a third language, and OK keeps it.
    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
        // LanguageID 2 matches neither radio button, and OK leaves it at 2.
        EXPECT_FALSE(d.RadioButton_AnglickaVerzia->isChecked());
        EXPECT_FALSE(d.RadioButton_SlovenskaVerzia->isChecked());
        d.Button_OK->click();
    });
    EXPECT_TRUE(dialog.ShowSettingsDialog());
    EXPECT_EQ(LanguageID, 2);

    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
        d.PageControl1->setCurrentIndex(1);
        EXPECT_FALSE(d.Button_Preview->isVisible());
        d.RadioButton_SlovenskaVerzia->click();
        d.RadioButton_Diferencia->click();
        // The checkbox is enabled by hand before the click.
        d.CheckBox_MoreGroupsOfFolders->setEnabled(true);
        d.CheckBox_MoreGroupsOfFolders->click();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.ShowSettingsDialog());
    // The dialog is left with Escape, yet all three hooks ran and their effects stay.
    // MoreGroupsOfFolders is set true although its hook only records the call.
    EXPECT_EQ(calls, QStringList({ "slovak", "difference", "groups" }));
    EXPECT_EQ(LanguageID, 1);
    EXPECT_EQ(DerivativeMode, 1);
    EXPECT_TRUE(MoreGroupsOfFolders);
}

// The preview's room is set as the dialog shows: the dialog has its size by the time
// its window is on the screen, and does not grow there (a window that grows while the
// window manager places it can land in the screen's corner).
TEST_F(SettingsDialogTest, TheDialogHasItsSizeBeforeItsWindowIsShown)
{
    // Two cell widths are tried, since the preview's room depends on CellWidth.
    for (const int width : { 130, 300 }) {
        CellWidth = width;
        TfOrvekVlastnostiBunky dialog;
        QList<QSize> grownOnScreen;
        struct Watch : QObject {
            QWidget* window = nullptr;
            QList<QSize>* grown = nullptr;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // Only resizes after the native window is visible are recorded. Returning false
                // lets every event go on to the dialog.
                if (watched == window && event->type() == QEvent::Resize && window->windowHandle()
                    && window->windowHandle()->isVisible())
                    *grown << static_cast<QResizeEvent*>(event)->size();
                return false;
            }
        } watch;
        watch.window = &dialog;
        watch.grown = &grownOnScreen;
        dialog.installEventFilter(&watch);
        WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
            // Waiting lets the layout's queued requests run, so a late resize on the screen would
            // be seen.
            QTest::qWait(50); // the layout's queued requests
            d.Button_Cancel->click();
        });
        dialog.ShowSettingsDialog();
        // The streamed message is evaluated only when the expectation fails, so first() is reached
        // only on a non-empty list.
        EXPECT_TRUE(grownOnScreen.isEmpty()) << "cell width " << width << ": resized on the screen to "
                                             << grownOnScreen.first().width() << "x" << grownOnScreen.first().height();
    }
}

TEST_F(SettingsDialogTest, CaptionsAreMeasuredInTheCellFontChosen)
{
    TfOrvekVlastnostiBunky dialog;
    // The dialog becomes the text width service. Widths are measured in CellFontName at
    // DefaultFontSize, not at CellFontSize.
    SetTextWidthService(&dialog);
    QFont font(CellFontName);
    font.setPointSize(DefaultFontSize);
    const QString text = "alpha beta gamma";
    EXPECT_EQ(dialog.MeasureTextWidth(text), QFontMetrics(font).horizontalAdvance(text));

    // Another cell font, chosen and confirmed, is what the captions are fitted in.
    DialogScript::Instance().AnswerFont("DejaVu Sans Mono", 14);
    WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& d) {
        d.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(d.Label_FontName, Qt::LeftButton);
        // Clicking the font label uses the scripted font answer and shows its name and size in the
        // two edits.
        EXPECT_EQ(d.Edit1->text(), "DejaVu Sans Mono");
        EXPECT_EQ(d.Edit2->text(), "14");
        d.Button_OK->click();
    });
    EXPECT_TRUE(dialog.ShowSettingsDialog());
    EXPECT_EQ(CellFontName, "DejaVu Sans Mono");
    EXPECT_EQ(CellFontSize, 14);
    QFont mono("DejaVu Sans Mono");
    mono.setPointSize(DefaultFontSize);
    // After OK the new family is used for measuring, still at DefaultFontSize although
    // CellFontSize is now 14.
    EXPECT_EQ(dialog.MeasureTextWidth(text), QFontMetrics(mono).horizontalAdvance(text));

    TPrenosInfoDoNovejBunky info;
    info.CellType = kQuantityCell;
    info.CellName = "alpha beta gamma delta epsilon zeta eta theta";
    TCell cell(nullptr, info, 20, 20, nullptr);
    cell.FitCaption();
    ASSERT_TRUE(cell.FBox.Caption.endsWith("..."));
    const QString shown = cell.FBox.Caption.chopped(3).trimmed();
    // The name is cut and ended with "...". The kept text, widened by 5 %, fits the box, while the
    // whole name widened the same way does not.
    EXPECT_LT(1.05 * dialog.MeasureTextWidth(shown), cell.FBox.Rect.width());
    EXPECT_GE(1.05 * dialog.MeasureTextWidth(info.CellName), cell.FBox.Rect.width());

    // The service is cleared before the local dialog it points to is destroyed.
    SetTextWidthService(nullptr);
}

} // namespace
} // namespace orvek
