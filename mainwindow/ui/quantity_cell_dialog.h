#pragma once
// TfOrvek9, the dialog of a quantity cell: cell name, comment, quantity name and unit
// as mark-up, value type, value and, by value type, the uncertainties shown read-only
// or a chemical sum formula from which the molar mass and its uncertainty are computed.
// The cell tool loads it from the hand-over, shows it and reads it back after OK; the
// dialog never touches the cell.
//
// Construction, texts, loading, layout and edit level are in quantity_cell_dialog.cpp;
// OK, the value-type switch, the molar mass and its grid, the name and unit buttons and
// the timer in quantity_cell_dialog_actions.cpp; what it shares with the equation-cell
// dialog (fields, name and unit controls, comment, closing) in named_quantity_dialog.cpp.

#include "mainwindow/cell_dialogs.h"
#include "mainwindow/sum_formula_grid.h"
#include "mainwindow/ui/named_quantity_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvek {

class TfOrvek9 : public TNamedQuantityDialog, public TQuantityDialog {
    Q_OBJECT
public:
    explicit TfOrvek9(QWidget* parent = nullptr);
    ~TfOrvek9() override;

    // --- data fields: set before LoadCellData, read after OK (with the shared ones) ---
    bool FEditingAllowed = false;
    bool FConversionMode = false; // value type, quantity name and unit are fixed
    quint8 FValueType = 0, FValueTypeLock = 0;
    quint8 FValueLock = 0;
    quint8 FValueTransferred = 0;
    QString FSumFormula;
    quint8 FSumFormulaLock = 0;
    QString FSumFormulaDetails;
    quint8 FSumFormulaDetailsLock = 0;

    // --- controls, besides the shared ones (Edit_SymbolVeliciny is read-only) ---
    QLabel *Label11 = nullptr, *Label15 = nullptr;
    QWidget* PageControl1 = nullptr; // the uncertainties, or the sum formula and its grid
    QWidget* Panel_Dof = nullptr; // degrees of freedom, value type 0 only
    QWidget* Panel_SumFormula = nullptr; // value type 2 only
    QLineEdit* Edit_SumarnyVzorec = nullptr;
    QPushButton* Button_Vypocet = nullptr;
    QTableWidget* StringGrid_SumForm = nullptr;
    QLineEdit* Edit_CelaRovnica = nullptr; // the parent's equation, read-only

    void RefreshTexts();
    void ResetDialog();
    void ResetSumFormulaGrid();
    void LoadCellData();
    void ApplyValueTypeLayout();
    void ApplyEditLevel();
    void ApplyReadOnlyColors();
    // 0 done or nothing to do, 1 empty formula, 2 analysis failed, 3 invalid grid entry.
    int ComputeMolarMass();
    QString BuildSumFormulaDetails() const;
    void LoadSumFormulaDetails(const QString& Details);

    void Button_OKClick();
    void Button_VypocetClick();
    void ComboBox_TypHodnotyChange();
    void SpeedButton_EditVelicinaJednotkaClick();
    void Timer1Timer();

    // The cell tool's side.
    void Load(const TQuantityDialogData& data) override;
    int ShowModal() override;
    void ReadBack(TQuantityDialogData& data) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormattedTextAccepted(TEditText98* box, const QString& before, const QString& after) override;

private:
    void BuildControls();
    void ConnectInputs();
    void ShowValueAndUncertainty(const QString& value, const QString& u, const QString& relative);
    void SetGridRows(const QList<TSumFormulaRow>& rows);
    QList<TSumFormulaRow> GridRows() const;
    bool SumFormulaGridKey(int key, Qt::KeyboardModifiers modifiers);
    void FocusFirstInput();

    bool FFormulaEdited = false;
    bool FGridEdited = false;
    bool FGridEditable = false;
    bool FFillingGrid = false;
    bool FValueEdited = false; // the user typed in the value edit since loading
    QString FAnalyserMessage;
    quint8 FLoadedValueType = 0;
    QString FLoadedValue, FLoadedUncertainty, FLoadedRelativeUncertainty, FLoadedDegreesOfFreedom;
    QString FLoadedQuantityName, FLoadedUnit;
    int FPreviousValueType = 0;
};

} // namespace orvek
