// TfOrvek5: the analysis of the right-hand side, OK, the coverage factor and the
// previews, the quantity name and unit, the keys, the timer and closing.

#include "mainwindow/ui/equation_cell_dialog.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/student_t.h"
#include "core/text_pieces.h"
#include "engine/cell.h"
#include "engine/expression.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

namespace orvek {

// Each input is wired here, so this should run once; a second call would connect every handler
// again. The coverage lambda ignores changes made while FTracking is off and the index -1 that a
// cleared combo reports. It stores the index in FCoverage and lets ApplyCoverage work out the
// factor.
void TfOrvek5::ConnectInputs()
{
    ConnectSharedInputs();
    connect(Button_OK, &QPushButton::clicked, this, &TfOrvek5::Button_OKClick);
    connect(SpeedButton_StartAnalyzyRovnice, &QToolButton::clicked, this, [this] { AnalyseEquation(); });
    connect(CheckBox_ZalomitText, &QCheckBox::toggled, this, &TfOrvek5::ApplyEquationWordWrap);
    connect(SpeedButton_EditVelicinaJednotka, &QToolButton::clicked, this,
        &TfOrvek5::SpeedButton_EditVelicinaJednotkaClick);
    connect(Button_Recalculate, &QPushButton::clicked, this, &TfOrvek5::Button_RecalculateClick);
    connect(Button_RenameVariable, &QPushButton::clicked, this, &TfOrvek5::Button_RenameVariableClick);
    connect(Timer1, &QTimer::timeout, this, &TfOrvek5::Timer1Timer);
    connect(ComboBox_Coverage, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FTracking || index < 0)
            return;
        FCoverage = quint8(index);
        MarkModified();
        ApplyCoverage();
    });
    // Typing in the factor edit counts only when the custom choice (index 3) is selected.
    // Recalculate is enabled only if FRecalculateAllowed is set.
    connect(Edit_ExpanznyKoeficient, &QLineEdit::textEdited, this, [this] {
        if (!FTracking || ComboBox_Coverage->currentIndex() != 3)
            return;
        if (FRecalculateAllowed)
            Button_Recalculate->setEnabled(true);
        MarkModified();
    });
    for (QLineEdit* edit : { Edit_NazovBunky, Edit_SymbolVeliciny })
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    connect(RichEdit_PravaStranaRovnice, &QTextEdit::textChanged, this, [this] { MarkModified(); });
    connect(ComboBox_TypHodnoty, &QComboBox::activated, this, &TfOrvek5::ComboBox_TypHodnotyChange);
    // Column 3 holds the value-type text, which only the code writes, so changes there are not
    // edits. Changes made while FGridRebuilding is set come from a rebuild and are ignored too.
    connect(StringGrid_ZoznamVelicin_v_Rovnici, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!FGridRebuilding && item->column() != 3)
            MarkModified();
    });
    connect(StringGrid_ZoznamVelicin_v_Rovnici, &QTableWidget::currentCellChanged, this,
        [this](int row, int column) { QuantityGridCellSelected(row, column); });
    connect(StringGrid_ZoznamVelicin_v_Rovnici, &QTableWidget::cellClicked, this,
        [this](int row, int column) { QuantityGridCellSelected(row, column); });
    // Hovering over a symbol cell shows the rename button, but only when the dialog is the active
    // window and the grid may be edited. Rows beyond the counted quantities are ignored.
    connect(StringGrid_ZoznamVelicin_v_Rovnici, &QTableWidget::cellEntered, this, [this](int row, int column) {
        if (!isActiveWindow() || !FGridEditable)
            return;
        if (column == 0 && row >= 0 && row < CountQuantityRows())
            QuantityGridCellSelected(row, 0);
    });
    connect(StringGrid_CorrelationMatrix, &QTableWidget::itemChanged, this,
        [this](QTableWidgetItem* item) { CorrelationCellEdited(item->row(), item->column()); });
    // The three widgets whose Enter and Delete keys eventFilter handles are registered first. The
    // loop then registers every other child, so Escape closes the dialog from any of them.
    RichEdit_PravaStranaRovnice->installEventFilter(this);
    Button_OK->installEventFilter(this);
    StringGrid_ZoznamVelicin_v_Rovnici->installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        if (child != RichEdit_PravaStranaRovnice && child != Button_OK && child != StringGrid_ZoznamVelicin_v_Rovnici)
            child->installEventFilter(this);
}

void TfOrvek5::showEvent(QShowEvent* event)
{
    // One override-cursor level is undone when the dialog appears. Clearing FLoading lets
    // QuantityGridCellSelected start placing its controls.
    QDialog::showEvent(event);
    QApplication::restoreOverrideCursor();
    FLoading = false;
}

// ---------------------------------------------------------------------------------
// The right-hand side

QString TfOrvek5::ReadEquationText()
{
    // The text is run through FilterEquationText before anyone reads it, so callers never see the
    // raw editor contents.
    return FilterEquationText(RichEdit_PravaStranaRovnice->toPlainText());
}

void TfOrvek5::ShowEquationText(const QString& Text)
{
    // FTracking is switched off while the text is replaced, so handlers that test it ignore this
    // programmatic change. Afterwards it is restored to its earlier value rather than forced on.
    const bool tracking = FTracking;
    FTracking = false;
    RichEdit_PravaStranaRovnice->setPlainText(Text);
    RichEdit_PravaStranaRovnice->moveCursor(QTextCursor::Start);
    FTracking = tracking;
}

void TfOrvek5::ApplyEquationWordWrap()
{
    // When wrapping is on only the vertical scroll bar can appear; when it is off only the
    // horizontal one can, because lines then run past the edge.
    const bool wrap = CheckBox_ZalomitText->isChecked();
    RichEdit_PravaStranaRovnice->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    RichEdit_PravaStranaRovnice->setVerticalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    RichEdit_PravaStranaRovnice->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TfOrvek5::ShowRefusal(int message, const QStringList& arguments, QWidget* focus)
{
    QString text;
    // At most three arguments reach the string table; any beyond the third are dropped. For
    // example, {"a","b"} becomes GetString(message, {"a","b"}).
    switch (arguments.size()) {
    case 0:
        text = GetString(message);
        break;
    case 1:
        text = GetString(message, { arguments[0] });
        break;
    case 2:
        text = GetString(message, { arguments[0], arguments[1] });
        break;
    default:
        text = GetString(message, { arguments[0], arguments[1], arguments[2] });
        break;
    }
    MessageDlg(text, TMsgDlgType::mtError, mbRetry);
    // A null focus leaves the keyboard focus wherever the message box left it.
    if (focus)
        focus->setFocus();
}

TCell* TfOrvek5::PreviewCell()
{
    // A working copy of FCell is built once and cached in FPreview, so recalculations never touch
    // the real cell. With no cell the result is null.
    if (!FCell)
        return nullptr;
    if (!FPreview) {
        // The cell is copied by saving it to text and loading that back through a read-only
        // buffer. The buffer reads the local byte array, so the load has to finish inside this
        // block.
        QByteArray text = FCell->SaveToText().toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        FPreview = new TCell(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        // A copy that fails to load is handed to FreeCellTree.
        if (!FPreview->LoadFromDevice(buffer))
            FreeCellTree(FPreview);
    }
    return FPreview;
}

void TfOrvek5::TakeSymbols(const QStringList& Symbols)
{
    // The symbol default comes first because the defaults for the cell name and the quantity name
    // both quote it. For example, a counter value of 3 gives "Var3", and string 155 is then filled
    // with "Var3".
    if (Edit_SymbolVeliciny->text().trimmed().isEmpty())
        Edit_SymbolVeliciny->setText(QStringLiteral("Var") + QString::number(NextCounterValue(VariableCounter)));
    if (Edit_NazovBunky->text().trimmed().isEmpty())
        Edit_NazovBunky->setText(GetString(155, { Edit_SymbolVeliciny->text() }));
    QString name;
    FQuantityNameBox->GetMarkupText(name);
    if (name.trimmed().isEmpty())
        FQuantityNameBox->SetMarkupText(Edit_SymbolVeliciny->text());
    QList<TQuantityGridRow> rows = QuantityRows();
    TMatrixTexts matrix = MatrixTexts();
    // The current rows and matrix are read before the grid is refilled. FollowSymbols reshapes
    // both to the new symbol list, and both are written back in that order.
    FollowSymbols(Symbols, rows, matrix);
    FillQuantityGrid(rows);
    SetMatrixTexts(matrix, Symbols);
    // Cell (0,1) is the first off-diagonal entry, which exists only when there are two or more
    // quantities.
    if (rows.size() > 1)
        StringGrid_CorrelationMatrix->setCurrentCell(0, 1);
    FEquationSymbols = Symbols;
    // Recording this equation as the last accepted one tells Button_OKClick it need not be
    // analysed again.
    FLastAcceptedEquation = FEquationText;
    FAnalysed = true;
    Button_OK->setEnabled(true);
    Button_Recalculate->setEnabled(true);
    StringGrid_ZoznamVelicin_v_Rovnici->setFocus();
    StringGrid_ZoznamVelicin_v_Rovnici->setCurrentCell(0, 1);
}

bool TfOrvek5::AnalyseEquation()
{
    // The timer is stopped so that Timer1Timer cannot toggle buttons halfway through the analysis.
    // It is restarted at the end on every path. An empty right-hand side changes nothing and still
    // counts as accepted.
    Timer1->stop();
    FSymbolsDiffer = false;
    FEquationText = ReadEquationText().trimmed();
    bool accepted = true;
    if (!FEquationText.isEmpty()) {
        // The messages quote the equation as typed, blanks included.
        const TEquationAnalysis a = AnalyseEquationText(RichEdit_PravaStranaRovnice->toPlainText());
        FEquationText = a.Equation;
        // With no quantities yet, the correlation grid is always reset. The quantity grid is reset
        // only if the analysis found no error; after an error it keeps its contents.
        if (CountQuantityRows() == 0) {
            ResetCorrelationGrid();
            if (a.Message == 0)
                ResetQuantityGrid();
            if (a.Message != 0) {
                ShowRefusal(a.Message, a.Arguments, RichEdit_PravaStranaRovnice);
                accepted = false;
            } else {
                TakeSymbols(a.Symbols);
            }
        } else if (a.Message == 154) {
            ShowRefusal(154, {}, RichEdit_PravaStranaRovnice);
            accepted = false;
        } else {
            FPendingEquation = FEquationText;
            // A right-hand side equal to the last accepted one is left alone and still returns
            // true.
            if (FPendingEquation != FLastAcceptedEquation) {
                if (a.Message != 0) {
                    ShowRefusal(a.Message, a.Arguments, RichEdit_PravaStranaRovnice);
                    accepted = false;
                } else if (SameSymbols(FEquationSymbols, a.Symbols)) {
                    FLastAcceptedEquation = FEquationText;
                    if (TCell* preview = PreviewCell()) {
                        // The preview cell receives a whole equation such as "Y = a*b". Its value
                        // is computed only when a value is already shown. Button_RecalculateClick
                        // then recomputes the uncertainty and refreshes the results.
                        preview->SetEquation(Edit_SymbolVeliciny->text() + QStringLiteral(" = ") + FEquationText);
                        if (!Edit_HodnotaVeliciny->text().isEmpty())
                            preview->ComputeValueFromEquation();
                    }
                    FAnalysed = true;
                    Button_OK->setEnabled(true);
                    StringGrid_ZoznamVelicin_v_Rovnici->setFocus();
                    Button_RecalculateClick();
                } else if (FRowsAsNew) {
                    // No quantity exists yet: the rows follow the equation, as at its
                    // first analysis.
                    TakeSymbols(a.Symbols);
                } else {
                    // Another set of symbols: nothing changes; OK names the reason.
                    FSymbolsDiffer = true;
                    accepted = false;
                }
            }
        }
    }
    // This is recorded even when the equation was refused.
    FLastAnalysedEquation = FEquationText;
    Timer1->start();
    return accepted;
}

// ---------------------------------------------------------------------------------
// Coverage and the previews

void TfOrvek5::ApplyCoverage()
{
    const int choice = ComboBox_Coverage->currentIndex();
    const int level = EffectiveEditLevel();
    // Choices 0 to 2 take their factor from StudentTFactorText, using FDegreesOfFreedomText and
    // the choice index. The factor is shown to 4 significant digits and cannot be typed over.
    if (choice >= 0 && choice <= 2) {
        FCoverageFactor = StudentTFactorText(FDegreesOfFreedomText, quint8(choice));
        Edit_ExpanznyKoeficient->setText(FormatSignificantText(4, FCoverageFactor));
        Edit_ExpanznyKoeficient->setReadOnly(true);
    } else {
        // For the custom choice the edit is read-only at edit level 0, and at level 1 when
        // FCoverageFactorLock is set. Focus moves to it only when FTracking shows the user made
        // the change.
        Edit_ExpanznyKoeficient->setReadOnly(level == 0 || (level == 1 && FCoverageFactorLock != 0));
        Edit_ExpanznyKoeficient->setText(FormatSignificantText(4, FCoverageFactor));
        if (FTracking)
            Edit_ExpanznyKoeficient->setFocus();
    }
    ApplyReadOnlyColors();
    ComputeExpandedPreview();
    ShowResults();
}

void TfOrvek5::ComputeExpandedPreview()
{
    double k = 0, u = 0;
    const QString kText = Edit_ExpanznyKoeficient->text();
    // On any early return FExpandedUncertainty keeps its earlier value. That happens when k or u
    // is empty or does not parse, or when there is no cell.
    if (kText.isEmpty() || FCombinedUncertainty.isEmpty() || !TryStrToFloatNeutral(kText, k)
        || !TryStrToFloatNeutral(FCombinedUncertainty, u))
        return;
    // Without a cell (a new template) the previews make no engine calls.
    if (!FCell)
        return;
    // U from u rounded to the digits shown.
    QString expanded;
    try {
        // The engine evaluates k times u as shown. For example, k "2" and u shown as "0.012" give
        // the expression "2*0.012".
        EvaluateExpression(
            kText + QLatin1Char('*') + FormatSignificantText(SignificantDigits, FCombinedUncertainty), expanded);
    } catch (const std::exception&) {
        // A failed evaluation keeps the previous preview values without any message.
        return;
    }
    FExpandedUncertainty = expanded;
    // The relative expanded uncertainty is read from FCell, not from the preview cell.
    FRelativeExpandedUncertainty = FCell->FRelativeExpandedUncertainty;
}

void TfOrvek5::ShowResults()
{
    // All five result edits are cleared and the relative field made visible again first, so stale
    // results never stay on screen.
    Panel_NekonecnoPreRel->hide();
    Edit_HodnotaRelativnejStandardnejNeistoty->show();
    for (QLineEdit* edit :
        { Edit_HodnotaVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty, Edit_HodnotaRelativnejStandardnejNeistoty,
            Edit_HodnotaRelativnejRozsirenejNeistoty, Edit_RozsirenaStdNeistota })
        edit->clear();
    // There are three cases. With both value and u, the value and U are formatted together. With
    // only a value, it is shown raw. With only u, just u is shown.
    if (!FValue.isEmpty() && !FCombinedUncertainty.isEmpty()) {
        QString value, expanded;
        FormatValueAndUncertainty(FValue, FExpandedUncertainty, value, expanded);
        Edit_HodnotaVeliciny->setText(value);
        Edit_RozsirenaStdNeistota->setText(expanded);
        // The text "Nekonecno" swaps the relative field for its panel instead of formatting a
        // number.
        if (FRelativeUncertainty == QLatin1String("Nekonecno")) {
            Panel_NekonecnoPreRel->show();
            Edit_HodnotaRelativnejStandardnejNeistoty->hide();
        } else {
            Edit_HodnotaRelativnejStandardnejNeistoty->setText(
                FormatSignificantText(SignificantDigits, FRelativeUncertainty) + QStringLiteral(" %"));
        }
        Edit_HodnotaKombinovanejStandardnejNeistoty->setText(
            FormatSignificantText(SignificantDigits, FCombinedUncertainty));
        const QString relativeExpanded = FormatSignificantText(SignificantDigits, FRelativeExpandedUncertainty);
        // A relative expanded uncertainty that formats to empty leaves its field blank.
        if (!relativeExpanded.isEmpty())
            Edit_HodnotaRelativnejRozsirenejNeistoty->setText(relativeExpanded + QStringLiteral(" %"));
    } else if (!FValue.isEmpty()) {
        Edit_HodnotaVeliciny->setText(FValue);
    } else if (!FCombinedUncertainty.isEmpty()) {
        Edit_HodnotaKombinovanejStandardnejNeistoty->setText(
            FormatSignificantText(SignificantDigits, FCombinedUncertainty));
    }
}

// ---------------------------------------------------------------------------------
// OK

void TfOrvek5::Button_OKClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This guard restores the wait cursor on every return path below.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    QString t = ReadEquationText().trimmed();
    // A leading '=' is dropped, so "=a+b" is stored as "a+b".
    if (t.startsWith(QLatin1Char('=')))
        t.remove(0, 1);
    FEquationText = t;
    const bool equationWritable = !RichEdit_PravaStranaRovnice->isReadOnly() && FEquationLock == 0;
    if (FEquationLock == 0) {
        FEquation = t;
        // A right-hand side that differs from the one last accepted is analysed again,
        // so no equation reaches the cell whose symbols its quantities do not match.
        const bool mustAnalyse = !FAnalysed || (equationWritable && t != FLastAcceptedEquation);
        // AnalyseEquation shows its own messages, except for a changed symbol set; that case is
        // explained here with message 150.
        if (!t.isEmpty() && mustAnalyse && !AnalyseEquation()) {
            if (FSymbolsDiffer)
                ShowRefusal(150, {}, RichEdit_PravaStranaRovnice);
            RichEdit_PravaStranaRovnice->setFocus();
            return;
        }
    }

    // Defaults are filled only into fields that can be written, using the same rules as
    // TakeSymbols. Here the cell-name default is tested on the untrimmed text.
    if (!Edit_SymbolVeliciny->isReadOnly()) {
        if (Edit_SymbolVeliciny->text().trimmed().isEmpty())
            Edit_SymbolVeliciny->setText(QStringLiteral("Var") + QString::number(NextCounterValue(VariableCounter)));
        FSymbol = Edit_SymbolVeliciny->text().trimmed();
    }
    if (!Edit_NazovBunky->isReadOnly()) {
        if (Edit_NazovBunky->text().isEmpty())
            Edit_NazovBunky->setText(GetString(155, { Edit_SymbolVeliciny->text() }));
        FCellName = Edit_NazovBunky->text();
    }
    if (!FQuantityNameBox->Edit->isReadOnly()) {
        QString name;
        FQuantityNameBox->GetMarkupText(name);
        if (name.trimmed().isEmpty())
            FQuantityNameBox->SetMarkupText(Edit_SymbolVeliciny->text());
        FQuantityNameBox->GetMarkupText(FQuantityName);
        FQuantityName = FQuantityName.trimmed();
    }
    if (!FUnitBox->Edit->isReadOnly())
        FUnitBox->GetMarkupText(FUnit);

    // The checks get only values and whether each field can be written. The field a refusal names
    // decides which widget gets the focus; TEquationField::None leaves focus unchanged.
    TEquationOkInput in;
    in.QuantityNameWritable = !FQuantityNameBox->Edit->isReadOnly();
    in.QuantityName = FQuantityName;
    in.SymbolWritable = !Edit_SymbolVeliciny->isReadOnly();
    in.Symbol = Edit_SymbolVeliciny->text();
    in.EquationWritable = equationWritable;
    in.Equation = t;
    in.EquationAtLoad = FEquationAtLoad;
    in.Analysed = FAnalysed;
    in.CoverageWritable = !Edit_ExpanznyKoeficient->isReadOnly();
    in.CoverageFactor = Edit_ExpanznyKoeficient->text().trimmed();
    const TEquationRefusal refusal = CheckEquationDialog(in);
    if (refusal.Message != 0) {
        QWidget* focus = nullptr;
        switch (refusal.Field) {
        case TEquationField::QuantityName:
            focus = FQuantityNameBox->Edit;
            break;
        case TEquationField::Symbol:
            focus = Edit_SymbolVeliciny;
            break;
        case TEquationField::Equation:
            focus = RichEdit_PravaStranaRovnice;
            break;
        case TEquationField::Coverage:
            focus = Edit_ExpanznyKoeficient;
            break;
        case TEquationField::None:
            break;
        }
        ShowRefusal(refusal.Message, refusal.Arguments, focus);
        return;
    }

    // The typed coverage factor is stored only after every check has passed.
    if (in.CoverageWritable)
        FCoverageFactor = in.CoverageFactor;
    // Before it is stored, the matrix is validated and any pending recalculation is run, so the
    // stored matrix matches the values shown.
    if (FCorrelationMatrixLock == 0 && FMatrixEditable && CountQuantityRows() > 0) {
        if (!ValidateCorrelationMatrix())
            return;
        if (Button_Recalculate->isEnabled())
            Button_RecalculateClick();
        SerializeCorrelationMatrix();
    }
    // The comment is read only when it can be written and has changed, and FCommentChanged records
    // that it was.
    if (!Comment->RichEdit_PopisBunky->isReadOnly() && Comment->RichEdit_PopisBunky->Modified()) {
        FComment = Comment->ReadRtf();
        FCommentChanged = true;
    }
    if (FAcceptResult) {
        // A callback that returns a non-empty reason blocks closing. Focus then goes to the cell
        // name.
        if (const QString reason = FAcceptResult(); !reason.isEmpty()) {
            MessageDlg(reason, TMsgDlgType::mtError, mbRetry);
            Edit_NazovBunky->setFocus();
            return;
        }
    }
    // Result 1 accepts. Escape uses 2 through eventFilter.
    done(1);
}

// ---------------------------------------------------------------------------------
// Quantity name and unit

void TfOrvek5::FormattedTextAccepted(TEditText98* box, const QString&, const QString& after)
{
    // The earlier text is not used; the box takes the accepted mark-up as it is.
    box->SetMarkupText(after);
    Button_OK->setEnabled(true);
    MarkModified();
}

void TfOrvek5::SpeedButton_EditVelicinaJednotkaClick()
{
    // Without a quantity list service the button does nothing. The timer is paused while the modal
    // picker is open.
    QuantityListService* list = QuantityUnitList();
    if (!list)
        return;
    Timer1->stop();
    QString name, unit;
    if (list->PickQuantity(name, unit)) {
        FQuantityNameBox->SetMarkupText(name);
        FUnitBox->SetMarkupText(unit);
        FQuantityNameBox->GetMarkupText(FQuantityName);
        FUnitBox->GetMarkupText(FUnit);
        // An empty cell name takes the plain text of the chosen quantity name, without its
        // mark-up.
        if (Edit_NazovBunky->text().isEmpty()) {
            QString plain;
            FQuantityNameBox->GetPlainText(plain);
            Edit_NazovBunky->setText(plain);
        }
        Button_OK->setEnabled(true);
        MarkModified();
    }
    RichEdit_PravaStranaRovnice->setFocus();
    Timer1->start();
}

// ---------------------------------------------------------------------------------
// Keys, timer and closing

bool TfOrvek5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the equation editor starts an analysis instead of adding a line. Enter on OK
        // runs the OK handler directly.
        if (enter && watched == RichEdit_PravaStranaRovnice && RichEdit_PravaStranaRovnice->isEnabled()) {
            AnalyseEquation();
            return true;
        }
        if (enter && watched == Button_OK) {
            Button_OKClick();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier
            && watched == StringGrid_ZoznamVelicin_v_Rovnici && FGridEditable) {
            // The grid itself has the key, so no in-place editor is open.
            QTableWidgetItem* item = StringGrid_ZoznamVelicin_v_Rovnici->currentItem();
            // Only the unit and quantity-name cells can be cleared, yet Delete is consumed for
            // every column of the grid.
            if (item && (item->column() == 1 || item->column() == 2))
                item->setText(QString());
            return true;
        }
        // Escape in any widget of this window closes with result 2.
        if (key->key() == Qt::Key_Escape && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == this) {
            done(2);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfOrvek5::Timer1Timer()
{
    // Nothing is refreshed at edit level 0 or while FTracking is off.
    if (EffectiveEditLevel() == 0 || !FTracking)
        return;
    // Edits in the two mark-up boxes are moved into the dialog's modified state. Their flags are
    // then reset, so each change is counted once.
    if (FQuantityNameBox->GetModified() || FUnitBox->GetModified()) {
        MarkModified();
        FQuantityNameBox->SetModified(false);
        FUnitBox->SetModified(false);
    }
    // At edit level 1 an equation lock disables the analysis button.
    const bool equationTools = !(EffectiveEditLevel() == 1 && FEquationLock != 0);
    SpeedButton_StartAnalyzyRovnice->setEnabled(FModified && equationTools);
    StringGrid_ZoznamVelicin_v_Rovnici->setEnabled(FGridEditable && FAnalysed);
    StringGrid_CorrelationMatrix->setEnabled(FAnalysed);
    Button_OK->setEnabled(FModified);
}

void TfOrvek5::done(int result)
{
    // FIsNewCell is cleared on every close, accepted or not.
    FIsNewCell = false;
    TNamedQuantityDialog::done(result);
}

} // namespace orvek
