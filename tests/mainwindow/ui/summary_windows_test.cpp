// The result summary and the summary of quantities: which fields a cell fills, the
// infinity signs, the per-row locks of the quantity grid, its keys, and OK's check of
// the retyped values.

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/model_file.h"
#include "engine/result_warnings.h"
#include "mainwindow/ui/summary_windows.h"
#include "mainwindow/ui/table_quantities.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "tests/support/cell_info.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvek {
namespace {

using test::DialogScript;
using test::WhenShown;

// Each test gets fixed language and digit settings, an empty global quantity list and a fresh
// dialog script. TearDown empties the list again and requires every scripted answer to have been
// used.
class SummaryWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestProgramFolder();
        LanguageID = 0;
        SignificantDigits = 2;
        SetDefaultDiagramSettings();
        QuantityList.Clear();
        DialogScript::Instance().Reset();
    }
    void TearDown() override
    {
        QuantityList.Clear();
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        DialogScript::Instance().Reset();
    }

    // The lock goes into the first field of the value record; the unit is always "m". The
    // fixture's vector owns the cells for the whole test.
    TCell* NewCell(quint8 kind, const QString& name, const QString& symbol, const QString& value, quint8 lock = 0)
    {
        cells.push_back(std::make_unique<TCell>(nullptr, test::CellInfo(kind, name, symbol), 20, 20, nullptr));
        TCell* cell = cells.back().get();
        cell->SetValue(value);
        cell->SetValue(TStringRec { lock, cell->FValue.Text });
        cell->SetUnit("m");
        return cell;
    }
    // QuantityList is 1-based, so Count is raised first. The list's value text starts as the
    // cell's own value.
    void AddToList(TCell* cell, const QString& u = "0.01")
    {
        QuantityEntry& e = QuantityList[++QuantityList.Count];
        e.Cell = cell;
        e.ValueText = cell->FValue.Text;
        e.UncertaintyText = u;
    }
    static QString Text(TEditText98* box)
    {
        QString text;
        box->GetPlainText(text);
        return text;
    }

    // The editor of the current cell, once it is open.
    static QLineEdit* Editor(QTableWidget* grid)
    {
        QLineEdit* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
            return editor != nullptr;
        }));
        return editor;
    }
    // Column 2 holds the values. Selecting all before typing replaces the old text.
    static void Retype(QTableWidget* grid, int row, const QString& text)
    {
        grid->setCurrentCell(row, 2);
        QLineEdit* editor = Editor(grid);
        if (!editor)
            return;
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    std::vector<std::unique_ptr<TCell>> cells;
};

TEST_F(SummaryWindows, ResultSummaryShowsTheFieldsTheCellHas)
{
    TfSummaryDesc window;
    // The window is a tool window that stays above its owner only, not above every window.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint); // a tool window of its owner only
    EXPECT_EQ((window.windowFlags() & Qt::WindowType_Mask), Qt::Tool);

    TCell* full = NewCell(kEquationCell, "Result cell", "y", "10.01234");
    full->SetQuantityName("length");
    full->SetCombinedUncertainty("0.0228");
    full->SetExpandedUncertainty("0.0456");
    full->SetRelativeUncertainty("Nekonecno");
    full->SetRelativeExpandedUncertainty("0.4554");
    full->SetDegreesOfFreedom("57,8");
    full->SetCoverageFactor("2.00123");
    // With two significant digits the expanded uncertainty 0.0456 shows as 0.046. The value
    // 10.01234 and the factor 2.00123 then show three decimals, "57,8" degrees show as 57, and
    // 0.4554 shows as "0.46 %".
    window.ShowCellSummary(full);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Result cell");
    EXPECT_EQ(Text(window.FQuantityNameBox), "length");
    EXPECT_EQ(Text(window.FExpandedUnitBox), "m");
    EXPECT_EQ(window.Edit_Hodnota->text(), "10.012");
    EXPECT_EQ(window.Edit_RozsirenaStdNeistota->text(), "0.046");
    EXPECT_EQ(window.Edit_KombinovanaStdNeistota->text(), "0.023");
    EXPECT_TRUE(window.Panel_NekonecnoPreRel->isVisible());
    EXPECT_EQ(window.Edit_RelRozsirenaNeistota->text(), "0.46 %");
    EXPECT_EQ(window.Edit_PocetStupnovVolnosti->text(), "57");
    EXPECT_FALSE(window.Panel_Nekonecno->isVisible());
    EXPECT_EQ(window.Edit_ExpanznyKoeficient->text(), "2.001");

    // Only a standard uncertainty: nothing else is shown, and nothing of the last cell.
    TCell* onlyU = NewCell(kQuantityCell, "Scale", "s", "");
    onlyU->SetCombinedUncertainty("0.01234");
    onlyU->SetDegreesOfFreedom("Nekonecno");
    window.ShowCellSummary(onlyU);
    EXPECT_EQ(window.Edit_KombinovanaStdNeistota->text(), "0.012");
    for (QLineEdit* empty : { window.Edit_Hodnota, window.Edit_RozsirenaStdNeistota, window.Edit_RelStdNeistota,
             window.Edit_RelRozsirenaNeistota, window.Edit_ExpanznyKoeficient })
        EXPECT_EQ(empty->text(), QString()) << empty->objectName().toStdString();
    EXPECT_FALSE(window.Panel_NekonecnoPreRel->isVisible());
    EXPECT_TRUE(window.Panel_Nekonecno->isVisible());

    window.bOK->click();
    // IsVisible is the window's own check, not QWidget::isVisible.
    EXPECT_FALSE(window.IsVisible());
}

// A result that cannot be trusted as entered says so below its figures, in the program's
// language; the next result without a warning hides the text again.
TEST_F(SummaryWindows, ResultSummaryTellsWhatTheFiguresDoNot)
{
    TfSummaryDesc window;
    // A blank root is filled from the model file and calculated; its summary (0.62) comes with
    // warnings, one of which contains 0.87.
    auto p = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QString error;
    ASSERT_TRUE(LoadModelFile(*p, QStringLiteral(ORVEK_TEST_DATA_DIR "/models/triangle_perimeter.txt"), &error));
    p->Calculate();
    window.ShowCellSummary(p.get());
    EXPECT_EQ(window.Edit_KombinovanaStdNeistota->text(), "0.62");
    EXPECT_TRUE(window.Label_ResultWarnings->isVisible());
    EXPECT_EQ(window.Label_ResultWarnings->text(), ResultWarnings(*p).join("\n\n"));
    EXPECT_TRUE(window.Label_ResultWarnings->text().contains("0.87"));
    // Switching to language 1 and showing the cell again rebuilds the warnings in that language;
    // their text starts with string 25800 up to its first colon.
    LanguageID = 1;
    window.ShowCellSummary(p.get());
    EXPECT_EQ(window.Label_ResultWarnings->text(), ResultWarnings(*p).join("\n\n"));
    EXPECT_TRUE(window.Label_ResultWarnings->text().startsWith(GetString(25800).section(':', 0, 0)));
    LanguageID = 0;

    // The window keeps its width and gives back the height of the warnings.
    const QSize warned = window.size();
    TCell* plain = NewCell(kEquationCell, "Result cell", "y", "10.01234");
    plain->SetCombinedUncertainty("0.0228");
    window.ShowCellSummary(plain);
    EXPECT_FALSE(window.Label_ResultWarnings->isVisible());
    EXPECT_EQ(window.width(), warned.width());
    EXPECT_LT(window.height(), warned.height());
    window.bOK->click();
}

TEST_F(SummaryWindows, LockModeOneLeavesOnlyUnlockedNonEquationValuesEditable)
{
    // The list rows are a locked quantity, an equation, a and b. Entry 3 (a), grid row 2, is the
    // first editable one, which is why FFirstEditableRow is 3 while the current row is 2.
    TCell* locked = NewCell(kQuantityCell, "Locked", "l", "1", 1);
    TCell* equation = NewCell(kEquationCell, "Sub-result", "e", "");
    TCell* a = NewCell(kQuantityCell, "Length", "a", "2");
    TCell* b = NewCell(kQuantityCell, "Width", "b", "3");
    for (TCell* c : { locked, equation, a, b })
        AddToList(c);

    TfTableQuantites window;
    window.LoadQuantityTable(1);
    EXPECT_EQ(window.windowTitle(), GetString(735));
    EXPECT_FALSE(window.OkButton->isEnabled());
    EXPECT_EQ(window.FFirstEditableRow, 3);
    // The width is the sum of the five column widths plus 20.
    EXPECT_EQ(window.width(), 69 + 67 + 133 + 137 + 202 + 20);
    EXPECT_EQ(window.StringGrid_Quantities->horizontalHeaderItem(3)->text(), GetString(732, { "\n" }));

    // Answers the not-a-number message that the first OK raises.
    DialogScript::Instance().AnswerMessage(mrRetry);
    WhenShown<TfTableQuantites>([&](TfTableQuantites& w) {
        QTableWidget* grid = w.StringGrid_Quantities;
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == 2; }));
        EXPECT_EQ(grid->currentColumn(), 2);
        // Neither a locked row nor another column can become current.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 4)).center());
        EXPECT_EQ(grid->currentRow(), 2);
        EXPECT_EQ(grid->currentColumn(), 2);
        // Down and Enter skip the locked rows and wrap.
        QTest::keyClick(Editor(grid), Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), 3);
        QTest::keyClick(Editor(grid), Qt::Key_Return);
        EXPECT_EQ(grid->currentRow(), 2);
        QTest::keyClick(Editor(grid), Qt::Key_Up);
        EXPECT_EQ(grid->currentRow(), 3);

        // Typed values: a comma decimal and letters; OK stops at the letters.
        Retype(grid, 2, "12,5");
        EXPECT_TRUE(w.OkButton->isEnabled());
        // " abc " is reported trimmed as "abc" for symbol b. OK keeps the window open and moves
        // the current cell to the bad row 3.
        Retype(grid, 3, " abc ");
        grid->setCurrentCell(2, 2);
        w.OkButton->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(grid->currentRow(), 3);
        Retype(grid, 3, "7");
        w.OkButton->click();
    });
    // ShowModal returns true when OK closes the window.
    EXPECT_TRUE(window.ShowModal());
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(26200, { "b", "abc" }) });
    // The locked row keeps its value.
    EXPECT_EQ(QuantityList[1].ValueText, "1");
    // The equation's value is not computed yet: it is not a number, and not in the way.
    EXPECT_EQ(QuantityList[2].ValueText, "");
    EXPECT_EQ(QuantityList[3].ValueText, "12,5");
    EXPECT_EQ(QuantityList[4].ValueText, "7");
}

TEST_F(SummaryWindows, LockModesZeroAndTwo)
{
    TCell* a = NewCell(kQuantityCell, "Length", "a", "2", 1);
    TCell* b = NewCell(kQuantityCell, "Width", "b", "1\n2");
    AddToList(a);
    AddToList(b);
    TfTableQuantites window;

    // Mode 0: nothing can be edited and only Cancel leaves.
    window.LoadQuantityTable(0);
    WhenShown<TfTableQuantites>([](TfTableQuantites& w) {
        EXPECT_FALSE(w.OkButton->isEnabled());
        EXPECT_EQ(w.StringGrid_Quantities->editTriggers(), QAbstractItemView::NoEditTriggers);
        w.CancelButton->click();
    });
    EXPECT_FALSE(window.ShowModal());

    // Mode 2: even a template-locked value is editable; a value with a line break is
    // not a number.
    window.LoadQuantityTable(2);
    EXPECT_EQ(window.FFirstEditableRow, 1);
    DialogScript::Instance().AnswerMessage(mrRetry);
    WhenShown<TfTableQuantites>([](TfTableQuantites& w) {
        // The slot is called directly because OK stays disabled until a value changes. b's "1\n2"
        // fails the check, and the current row moves to b's grid row 1.
        w.OkButtonClick();
        EXPECT_EQ(w.StringGrid_Quantities->currentRow(), 1);
        w.CancelButton->click();
    });
    EXPECT_FALSE(window.ShowModal());
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(26200, { "b", "1\n2" }) });
}

TEST_F(SummaryWindows, TwoThousandQuantities)
{
    TCell* a = NewCell(kQuantityCell, "Length", "a", "2");
    // The same cell is added Capacity times, and the grid is expected to have 2000 rows.
    for (int i = 0; i < TInfo_o_bunkach_typu_velicina_2::Capacity; ++i)
        AddToList(a);
    TfTableQuantites window;
    QElapsedTimer timer;
    // The timer covers both loading and showing the table.
    timer.start();
    window.LoadQuantityTable(2);
    WhenShown<TfTableQuantites>([](TfTableQuantites& w) {
        EXPECT_EQ(w.StringGrid_Quantities->rowCount(), 2000);
        w.CancelButton->click();
    });
    EXPECT_FALSE(window.ShowModal());
    // Measured for the record, not asserted.
    std::printf("summary of 2000 quantities loaded and shown in %lld ms\n", qint64(timer.elapsed()));
}

} // namespace
} // namespace orvek
