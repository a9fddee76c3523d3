#pragma once
// What the equation-cell dialog (TfOrvek5) and the quantity-cell dialog (TfOrvek9) have
// in common: the fields of a cell that stands for a named quantity, the controls that
// show them alike (cell name, symbol, the formatted quantity name and unit with their
// buttons, the value and standard uncertainties, the comment, OK and Cancel, the 50 ms
// timer), and the routines that build, label and edit those controls. Each dialog
// creates the shared controls at its own place in its reading order, lays them out and
// adds its own.

#include "engine/cell_comment_title.h"
#include "mainwindow/cell_dialogs.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace orvek {

class TCellCommentBox;
class TEditText98;

class TNamedQuantityDialog : public QDialog, public TNamedQuantityFields {
    Q_OBJECT
public:
    ~TNamedQuantityDialog() override;

    // --- controls ---
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLineEdit* Edit_NazovBunky = nullptr;
    QLineEdit* Edit_SymbolVeliciny = nullptr;
    QWidget* Panel_NazovVeliciny = nullptr;
    TEditText98* FQuantityNameBox = nullptr;
    QToolButton* SpeedButton_Velicina = nullptr;
    QWidget* Panel_JednotkaVeliciny = nullptr;
    TEditText98* FUnitBox = nullptr;
    QToolButton* SpeedButton_Jednotka = nullptr;
    QToolButton* SpeedButton_EditVelicinaJednotka = nullptr; // pick from the list
    QComboBox* ComboBox_TypHodnoty = nullptr;
    QLineEdit* Edit_HodnotaVeliciny = nullptr;
    QLineEdit* Edit_HodnotaKombinovanejStandardnejNeistoty = nullptr;
    QLineEdit* Edit_HodnotaRelativnejStandardnejNeistoty = nullptr;
    QLineEdit* Edit_PocetStupnovVolnosti = nullptr;
    QLabel* Panel_Nekonecno = nullptr;
    TCellCommentBox* Comment = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;
    QTimer* Timer1 = nullptr; // 50 ms

    void SpeedButton_VelicinaClick();
    void SpeedButton_JednotkaClick();
    void SpeedButton_EditorClick();
    void MarkModified();

protected:
    // Closing without OK after a change asks whether to drop it. A dialog that opens
    // modified (a new equation) asks only after a change made since.
    void done(int result) override;

    // Kind names the cell in the title of the comment's editor.
    TNamedQuantityDialog(TCommentedCell kind, QWidget* parent);

    // The quantity name and unit panels, their boxes (LineHeight pixels high) and
    // buttons, and the button that picks both from the list.
    void BuildNameAndUnitControls(int lineHeight);
    // Those controls on rows 2 and 3 of Grid, the pick button in column 4 beside both.
    void AddNameAndUnitRows(QGridLayout* grid);
    // The comment box with its label Label4, then OK and Cancel, neither pressed by
    // Enter unless the dialog says so.
    QDialogButtonBox* BuildCommentAndButtons();
    // The texts the shared controls have in both dialogs.
    void RefreshSharedTexts();
    void ConnectSharedInputs();
    // The infinity panel stands in for the degrees of freedom when the edit holds
    // "Nekonecno".
    void ShowInfiniteDegreesOfFreedom();

    // The one-line editor of special strings on Box's mark-up, named by the text
    // LabelText; the timer rests meanwhile.
    void EditFormattedText(TEditText98* box, int labelText);
    // OK in that editor: Before is the box's mark-up when it opened, After the edited one.
    virtual void FormattedTextAccepted(TEditText98* box, const QString& before, const QString& after) = 0;

    // Copies the fields a dialog gives back after OK into Data.
    void ReadBackNamedFields(TNamedQuantityFields& data) const;

    bool FModified = false;
    int FChangeCount = 0; // changes counted since loading
    bool FTracking = false; // input counts as a change
    bool FLoading = false;

private:
    const TCommentedCell FCommentedCell;
};

} // namespace orvek
