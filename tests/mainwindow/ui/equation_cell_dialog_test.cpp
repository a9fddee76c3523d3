// The equation-cell dialog: opened through the cell tool on the small model, and on its
// own for a new template (no cell).

#include "cell_dialog_fixture.h"

#include "core/number_text.h"
#include "core/string_table.h"
#include "mainwindow/ui/equation_dialog_provider.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace orvek::test {
namespace {

using EquationDialog = TfOrvek5;

// Gives the right-hand-side editor focus and selects its whole text first, so the typed keys
// replace the equation the dialog loaded instead of being appended to it.
void TypeEquation(EquationDialog& d, const QString& text)
{
    d.RichEdit_PravaStranaRovnice->setFocus();
    d.RichEdit_PravaStranaRovnice->selectAll();
    QTest::keyClicks(d.RichEdit_PravaStranaRovnice, text);
}

// Returns one entry per grid row, with an empty string where a row has no item. A comparison
// against a QStringList therefore checks both the number and the order of rows, and a missing item
// is never dereferenced.
QStringList GridColumn(QTableWidget* grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return texts;
}

// Starts from NaN, so a text that TryStrToFloatNeutral rejects yields NaN and any later numeric
// comparison fails too. The EXPECT prints the text that was rejected.
double Number(const QString& text)
{
    double x = std::nan("");
    EXPECT_TRUE(TryStrToFloatNeutral(text, x)) << text.toStdString();
    return x;
}

// Runs each test on the base fixture's model with a correlation matrix set and the tree evaluated,
// so the dialog opens on computed values. Tests that need the cell without a matrix use
// CellDialogTest directly.
class EquationDialogTest : public CellDialogTest {
protected:
    void SetUp() override
    {
        CellDialogTest::SetUp();
        // Entries are separated by '#' and each row ends with '@', so this text is the 2x2
        // identity, with one row and column per input listed in the grid.
        root->SetCorrelationMatrix("1.0#0.0@0.0#1.0@");
        EvaluateTree(*root);
    }
};

// Both children must keep their ids, which shows that OK updates the existing child cells rather
// than rebuilding them.
TEST_F(EquationDialogTest, ChangingAChildsValueTypeRecalculatesTheModel)
{
    const int aId = a->FId, bId = b->FId;
    WhenShown<EquationDialog>([](EquationDialog& d) {
        EXPECT_EQ(GridColumn(d.StringGrid_ZoznamVelicin_v_Rovnici, 0), QStringList({ "a", "b" }));
        QTableWidget* grid = d.StringGrid_ZoznamVelicin_v_Rovnici;
        // Column 1 of the quantity grid takes the unit: the text set here is what a->FUnit holds
        // after OK.
        grid->setCurrentCell(0, 1);
        grid->item(0, 1)->setText("m");
        // a becomes a value only.
        grid->setCurrentCell(0, 3);
        // Column 3 holds the value type, and the combo box is shown over that cell while it is
        // current.
        ASSERT_TRUE(d.ComboBox_TypHodnoty->isVisible());
        d.ComboBox_TypHodnoty->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand to run the dialog's handler.
        Q_EMIT d.ComboBox_TypHodnoty->activated(1);
        EXPECT_EQ(grid->item(0, 3)->text(), GetString(305));
        // OK is polled for up to three seconds instead of being clicked at once, because it is
        // enabled only after the dialog has processed the edit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    });
    // Opens the dialog modally. The script registered above runs while it is shown, and the checks
    // below run after it has closed.
    provider.EditProperties(root.get());
    EXPECT_EQ(a->FId, aId);
    EXPECT_EQ(b->FId, bId);
    EXPECT_EQ(a->FValueType, 1);
    EXPECT_EQ(a->FUnit.Text, "m");
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(b->FValueType, 1);
    EvaluateTree(*root);
    // y = a*b with both values exact now.
    EXPECT_DOUBLE_EQ(Number(root->FValue.Text), 6.0);
    // An exact result may be reported either as an empty uncertainty or as zero, so both are
    // accepted.
    EXPECT_TRUE(root->FCombinedUncertainty.isEmpty() || Number(root->FCombinedUncertainty) == 0);
}

TEST_F(EquationDialogTest, CancelAfterAPreviewLeavesTheCellUnchanged)
{
    // Snapshot of the cell's value, combined uncertainty and normalized equation, compared again
    // after Cancel.
    const QString value = root->FValue.Text, u = root->FCombinedUncertainty, equation = root->FNormalizedEquation;
    // The one queued answer serves the single message of this run, which the comments below place
    // at Cancel rather than at either preview.
    DialogScript::Instance().AnswerMessage(mrYes);
    WhenShown<EquationDialog>([](EquationDialog& d) {
        const QString before = d.Edit_HodnotaVeliciny->text();
        TypeEquation(d, "a/b");
        // Return runs the preview and leaves the dialog open.
        QTest::keyClick(d.RichEdit_PravaStranaRovnice, Qt::Key_Return);
        // The preview shows a/b; the grid is unchanged.
        EXPECT_NE(d.Edit_HodnotaVeliciny->text(), before);
        // d.FValue carries the previewed result, a/b = 2/3 for this model.
        EXPECT_NEAR(Number(d.FValue), 2.0 / 3.0, 1e-12);
        EXPECT_EQ(GridColumn(d.StringGrid_ZoznamVelicin_v_Rovnici, 0), QStringList({ "a", "b" }));
        // Another set of symbols changes nothing and says nothing.
        TypeEquation(d, "a/c");
        QTest::keyClick(d.RichEdit_PravaStranaRovnice, Qt::Key_Return);
        // The a/c preview leaves FValue at the earlier 2/3, because a symbol set that differs from
        // the grid's rows is not computed.
        EXPECT_NEAR(Number(d.FValue), 2.0 / 3.0, 1e-12);
        d.Button_Cancel->click();
    });
    provider.EditProperties(root.get());
    // Nothing from the preview may reach the cell: every field, including the matrix text, equals
    // the snapshot.
    EXPECT_EQ(root->FValue.Text, value);
    EXPECT_EQ(root->FCombinedUncertainty, u);
    EXPECT_EQ(root->FNormalizedEquation, equation);
    EXPECT_EQ(root->FCorrelationMatrix.Text, "1.0#0.0@0.0#1.0@");
}

TEST_F(EquationDialogTest, OkRefusesAChangedSymbolSetAndAForeignCharacter)
{
    // One Retry is queued for each refused OK below; the Yes for Cancel is queued inside the
    // script.
    DialogScript::Instance().AnswerMessage(mrRetry);
    DialogScript::Instance().AnswerMessage(mrRetry);
    WhenShown<EquationDialog>([](EquationDialog& d) {
        TypeEquation(d, "a*c");
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
        ASSERT_TRUE(d.isVisible());
        // The first message shown is string 150, raised by the equation that uses c instead of b.
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(150));
        // The middle dot U+00B7 is typed in place of '*', a character that OK refuses.
        TypeEquation(d, QString::fromUtf8("a\u00B7b"));
        d.Button_OK->click();
        ASSERT_TRUE(d.isVisible());
        // The refused equation stays in the editor exactly as typed, so the user can correct it.
        EXPECT_EQ(d.RichEdit_PravaStranaRovnice->toPlainText(), QString::fromUtf8("a\u00B7b"));
        DialogScript::Instance().AnswerMessage(mrYes);
        d.Button_Cancel->click();
    });
    provider.EditProperties(root.get());
    // Exactly three messages are shown: the two refusals and the question answered at Cancel.
    EXPECT_EQ(DialogScript::Instance().Shown().size(), 3);
    // The cell's equation is untouched, and its normalized form carries no spaces.
    EXPECT_EQ(root->FNormalizedEquation, "y=a*b");
}

TEST_F(CellDialogTest, EquationWithoutMatrixIsAnalysedAndItsRowsFindTheirChildren)
{
    // The children are in the order b, a here, the new rows alphabetical.
    root->SetEquation("y = b*a");
    // Kept to show that the row for a is matched to the existing child a instead of a new cell.
    const int aId = a->FId;
    b->SetUnit("s");
    WhenShown<EquationDialog>([](EquationDialog& d) {
        // CountQuantityRows is 0 when the dialog opens on this cell. OK still matches a and b to
        // the existing children and writes a matrix.
        EXPECT_EQ(d.CountQuantityRows(), 0);
        d.Edit_NazovBunky->clear();
        QTest::keyClicks(d.Edit_NazovBunky, "Area");
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    });
    provider.EditProperties(root.get());
    EXPECT_EQ(root->FCellName.Text, "Area");
    EXPECT_EQ(a->FId, aId);
    EXPECT_EQ(a->FSymbol.Text, "a");
    EXPECT_EQ(b->FSymbol.Text, "b");
    // OK writes the 2x2 identity matrix although the cell had none before.
    EXPECT_EQ(root->FCorrelationMatrix.Text, "1.0#0.0@0.0#1.0@");
}

TEST_F(CellDialogTest, NewTemplateEquationWithoutACell)
{
    // Resetting the counter makes the generated symbol Var1, which the checks below expect.
    VariableCounter = 0;
    TEquationDialogData data;
    // The data is loaded into the dialog before it is shown modally. ReadBack afterwards copies
    // the edited fields into the same struct.
    data.FIsNewCell = true;
    data.Editing = true;
    EquationDialog dialog;
    dialog.Load(data);
    WhenShown<EquationDialog>([](EquationDialog& d) {
        // Defaults for a new equation: coverage entry 3 with a factor of 2.000.
        EXPECT_EQ(d.ComboBox_Coverage->currentIndex(), 3);
        EXPECT_EQ(d.Edit_ExpanznyKoeficient->text(), "2.000");
        TypeEquation(d, "b*c + a");
        QTest::keyClick(d.RichEdit_PravaStranaRovnice, Qt::Key_Return);
        // Rows are listed alphabetically as a, b, c, whatever order the symbols have in "b*c + a".
        EXPECT_EQ(GridColumn(d.StringGrid_ZoznamVelicin_v_Rovnici, 0), QStringList({ "a", "b", "c" }));
        EXPECT_EQ(GridColumn(d.StringGrid_ZoznamVelicin_v_Rovnici, 3),
            QStringList({ GetString(22400), GetString(22400), GetString(22400) }));
        EXPECT_EQ(d.Edit_SymbolVeliciny->text(), "Var1");
        // The cell name is string 155 filled with the generated symbol.
        EXPECT_EQ(d.Edit_NazovBunky->text(), GetString(155, { "Var1" }));
        // The matrix has one row per symbol, starting with 1.0 on the diagonal and 0.0 elsewhere.
        EXPECT_EQ(d.StringGrid_CorrelationMatrix->rowCount(), 3);
        EXPECT_EQ(d.StringGrid_CorrelationMatrix->item(1, 1)->text(), "1.0");
        EXPECT_EQ(d.StringGrid_CorrelationMatrix->item(1, 2)->text(), "0.0");
        // A coefficient is mirrored; the check names row and column of the first bad one.
        d.StringGrid_CorrelationMatrix->item(0, 2)->setText("0,5");
        // The mirrored entry keeps the text exactly as typed, comma included, and ReadBack returns
        // it that way.
        EXPECT_EQ(d.StringGrid_CorrelationMatrix->item(2, 0)->text(), "0,5");
        // 1.5 at row 1, column 2 is refused on OK. The message counts from 1, so it names row 2
        // and column 3.
        d.StringGrid_CorrelationMatrix->item(1, 2)->setText("1.5");
        DialogScript::Instance().AnswerMessage(mrRetry);
        d.Button_OK->click();
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(DialogScript::Instance().Shown().value(0), GetString(746, { "2", "3" }));
        // After the refusal the dialog brings the correlation matrix tab to the front.
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet_CorrelationMatrix);
        // -0.2 is accepted and mirrored to row 2, column 1, as the read-back text shows.
        d.StringGrid_CorrelationMatrix->item(1, 2)->setText("-0.2");
        d.Button_OK->click();
    });
    // ShowModal returns 1 when the dialog is closed with OK.
    EXPECT_EQ(dialog.ShowModal(), 1);
    dialog.ReadBack(data);
    EXPECT_EQ(data.FSymbol, "Var1");
    // The equation is read back with the generated symbol on the left, and the spaces inside the
    // typed right-hand side are removed.
    EXPECT_EQ(data.FEquation, "Var1 = b*c+a");
    // Each of the three rows ends with '@'. Entries (0,2) and (2,0), and entries (1,2) and (2,1),
    // form the two mirrored pairs.
    EXPECT_EQ(data.FCorrelationMatrix, "1.0#0.0#0,5@0.0#1.0#-0.2@0,5#-0.2#1.0@");
    // Quantities holds three entries; the one at index 1 is a, and its quantity name defaults to
    // its symbol.
    ASSERT_EQ(data.Quantities.Count, 3);
    EXPECT_EQ(data.Quantities[1].Symbol, "a");
    EXPECT_EQ(data.Quantities[1].QuantityName, "a");
    EXPECT_EQ(data.FCoverageFactor, "2.000");
    // No value is computed for a template that has no cell.
    EXPECT_TRUE(data.FValue.isEmpty());
}

TEST_F(EquationDialogTest, RenameToANameThatIsNoSymbolIsRefused)
{
    struct Case {
        const char* typed;
        int message;
    };
    // Each case pairs a typed new symbol with the string id of the message expected for it.
    const Case cases[] = { { "1x", 145 }, { "a-2", 147 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The script is reset for each case, so Shown().value(0) is this case's message and the
        // Retry is used by it.
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrRetry);
        TfRenameVar rename;
        // fRenameVar is pointed at the local dialog for the rename button to use, and it is
        // cleared before the dialog goes out of scope.
        fRenameVar = &rename;
        WhenShown<EquationDialog>([&](EquationDialog& d) {
            // Picks the symbol that the rename acts on, as if the button of row a had been
            // pressed.
            d.FSymbolUnderButton = "a";
            // Registered inside the outer script, so it is armed only once the equation dialog is
            // up. It fires when Button_RenameVariableClick opens the rename dialog.
            WhenShown<TfRenameVar>([&](TfRenameVar& r) {
                QTest::keyClicks(r.Edit_NovySymbol, c.typed);
                // Called directly instead of waiting for the rename dialog's timer to fire.
                r.Timer1Timer();
                r.Button2->click();
            });
            d.Button_RenameVariableClick();
            // After the refusal the row still carries symbol a.
            EXPECT_EQ(d.StringGrid_ZoznamVelicin_v_Rovnici->item(0, 0)->text(), "a");
            d.reject();
        });
        provider.EditProperties(root.get());
        fRenameVar = nullptr;
        // Only the first ten characters of the message are compared.
        EXPECT_EQ(DialogScript::Instance().Shown().value(0).left(10), GetString(c.message, { c.typed }).left(10));
    }
}

TEST_F(EquationDialogTest, RenameChangesTheEquationTheGridAndTheChild)
{
    TfRenameVar rename;
    fRenameVar = &rename;
    WhenShown<EquationDialog>([&](EquationDialog& d) {
        d.FSymbolUnderButton = "a";
        WhenShown<TfRenameVar>([&](TfRenameVar& r) {
            // "a2" is accepted as a symbol, unlike "a-2" in the previous test.
            QTest::keyClicks(r.Edit_NovySymbol, "a2");
            r.Timer1Timer();
            r.Button2->click();
        });
        d.Button_RenameVariableClick();
        // The rename reaches the equation text, the grid and the correlation matrix header in one
        // step.
        EXPECT_EQ(d.RichEdit_PravaStranaRovnice->toPlainText(), "a2*b");
        EXPECT_EQ(d.StringGrid_CorrelationMatrix->horizontalHeaderItem(0)->text(), "a2");
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    });
    provider.EditProperties(root.get());
    fRenameVar = nullptr;
    // The child carries the new symbol, and the model still evaluates to 2*3 = 6.
    EXPECT_EQ(a->FSymbol.Text, "a2");
    EXPECT_EQ(root->FNormalizedEquation, "y=a2*b");
    EvaluateTree(*root);
    EXPECT_DOUBLE_EQ(Number(root->FValue.Text), 6.0);
}

} // namespace
} // namespace orvek::test

namespace orvek::test {
namespace {

// The template window's service shows the same dialog for a new template and gives the
// typed fields and every quantity row back; Cancel gives nothing.
TEST_F(CellDialogTest, NewTemplateThroughTheEquationDialogService)
{
    VariableCounter = 0;
    EquationDialogProvider service;
    TNewEquationDialogData data;
    WhenShown<EquationDialog>([](EquationDialog& d) {
        EXPECT_EQ(d.windowTitle(), "New template");
        TypeEquation(d, "m0 + dm");
        QTest::keyClick(d.RichEdit_PravaStranaRovnice, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        d.Button_OK->click();
    });
    // Returns true on OK, with the typed fields and the quantity rows filled in.
    ASSERT_TRUE(service.RunNewEquationDialog("New template", data));
    EXPECT_EQ(data.Symbol, "Var1");
    EXPECT_EQ(data.Equation, "Var1 = m0+dm");
    ASSERT_EQ(data.Rows.size(), 2);
    // Rows come back sorted by symbol, so dm comes before m0.
    EXPECT_EQ(data.Rows[0].Symbol, "dm");
    EXPECT_EQ(data.Rows[1].Symbol, "m0");
    EXPECT_EQ(data.CoverageFactor, "2.000");

    // A rejected dialog makes the call return false and leaves the rows empty.
    WhenShown<EquationDialog>([](EquationDialog& d) { d.reject(); });
    TNewEquationDialogData cancelled;
    EXPECT_FALSE(service.RunNewEquationDialog("New template", cancelled));
    EXPECT_TRUE(cancelled.Rows.isEmpty());
}

// OK refuses an empty equation, an unknown function, an operator without its operand
// and a number with an exponent, each with its message in the program's language that
// quotes what was typed, and the dialog stays open; the mended equation is taken.
TEST_F(CellDialogTest, OkNamesWhatIsWrongWithTheEquationAndStaysOpen)
{
    VariableCounter = 0;
    EquationDialogProvider service;
    TNewEquationDialogData data;
    // Language 1 makes the messages use that language's strings. It is set back to 0 after the
    // dialog has closed.
    LanguageID = 1;
    WhenShown<EquationDialog>([](EquationDialog& d) {
        // The wait comes first, so every OK click below acts on an enabled button.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Button_OK->isEnabled(); }, 3000));
        const struct {
            const char* equation;
            QString message;
        } refused[] = {
            { "", GetString(149) },
            { "a/b + foo(c)", GetString(666, { "\"foo\"" }) },
            { "a/b + c^", QString::fromUtf8("Rovnica \u201Ea/b + c^\u201C nie je platn\u00FD v\u00FDraz.") },
            { "1.15e+1*L",
                QString::fromUtf8(
                    "\"1.15e+1\" nie je \u010D\u00EDslo: \u010D\u00EDsla vo vzorcoch sa p\u00ED\u0161u bez "
                    "exponentu, napr\u00EDklad 0.000002 alebo 2*10^-6.") },
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.equation);
            // The empty case clears the editor, because typing nothing would leave the previous
            // equation in place.
            if (*c.equation)
                TypeEquation(d, c.equation);
            else
                d.RichEdit_PravaStranaRovnice->clear();
            // Each refusal must add exactly one message, checked against the count taken before
            // the click.
            const int before = int(DialogScript::Instance().Shown().size());
            DialogScript::Instance().AnswerMessage(mrRetry);
            d.Button_OK->click();
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(DialogScript::Instance().Shown().size(), before + 1);
            EXPECT_EQ(DialogScript::Instance().Shown().last(), c.message);
        }
        // A complete equation is accepted and closes the dialog.
        TypeEquation(d, "a/b + c^2");
        d.Button_OK->click();
    });
    ASSERT_TRUE(service.RunNewEquationDialog("New template", data));
    LanguageID = 0;
    // Spaces are removed from the right-hand side, so "a/b + c^2" becomes "a/b+c^2".
    EXPECT_EQ(data.Equation, "Var1 = a/b+c^2");
}

// A sub-model among the inputs: y = a*b*s with s an equation cell of its own. Its
// row's value type cannot be changed in the grid (turning a sub-model into a quantity
// is a command of its own), while the quantities' rows still can.
TEST_F(EquationDialogTest, SubModelRowKeepsItsValueType)
{
    root->SetEquation("y = a*b*s");
    // With three inputs the identity matrix is 3x3.
    root->SetCorrelationMatrix("1.0#0.0#0.0@0.0#1.0#0.0@0.0#0.0#1.0@");
    // s is an equation cell with a child c = 5 of its own, so a sub-model row sits beside the two
    // quantity rows.
    TCell* s = root->AddChild(test::CellInfo(kEquationCell, "Sub", "s"));
    s->SetEquation("s = c");
    s->AddChild(test::CellInfo(kQuantityCell, "C", "c"))->SetValue("5");
    EvaluateTree(*root);

    WhenShown<EquationDialog>([](EquationDialog& d) {
        QTableWidget* grid = d.StringGrid_ZoznamVelicin_v_Rovnici;
        ASSERT_EQ(GridColumn(grid, 0), QStringList({ "a", "b", "s" }));
        // Kept to show that nothing below changes the sub-model row's type text.
        const QString subType = grid->item(2, 3)->text();

        grid->setCurrentCell(2, 3);
        // The combo stays hidden while the sub-model row's type cell is current.
        EXPECT_FALSE(d.ComboBox_TypHodnoty->isVisible());
        // Even a list change aimed at that row leaves it alone.
        Q_EMIT d.ComboBox_TypHodnoty->activated(1);
        EXPECT_EQ(grid->item(2, 3)->text(), subType);

        grid->setCurrentCell(0, 3);
        EXPECT_TRUE(d.ComboBox_TypHodnoty->isVisible());

        // The fixed cell is drawn as read-only (button face), a quantity's type cell
        // as editable (white).
        grid->setCurrentCell(0, 1);
        d.ComboBox_TypHodnoty->hide();
        QTest::qWait(50);
        const QImage shot = grid->viewport()->grab().toImage();
        auto ground = [&](int row) {
            const QRect cell = grid->visualItemRect(grid->item(row, 3));
            // Samples a pixel near the cell's bottom-right corner, away from its text, to read the
            // background colour.
            return shot.pixelColor(cell.right() - 4, cell.bottom() - 2);
        };
        EXPECT_EQ(ground(1), QColor(Qt::white));
        EXPECT_EQ(ground(2), QApplication::palette().color(QPalette::Button));
        d.Button_Cancel->click();
    });
    provider.EditProperties(root.get());
    // The sub-model is still an equation cell after the dialog.
    EXPECT_EQ(s->FCellType, kEquationCell);
}

} // namespace
} // namespace orvek::test
