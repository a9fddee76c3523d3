/*
 * Builds and runs the controls that the equation-cell and quantity-cell dialogs share: the
 * quantity name and unit rows, the comment box with OK and Cancel, their texts and connections,
 * and the check on closing. A derived dialog calls BuildNameAndUnitControls and
 * BuildCommentAndButtons while it builds. It then places the rows with AddNameAndUnitRows and
 * calls RefreshSharedTexts and ConnectSharedInputs once the controls exist. MarkModified counts
 * changes only while FTracking is set, and done uses that count to decide whether a close without
 * OK must be confirmed. The 50 ms timer rests while a nested editor is open.
 */
#include "mainwindow/ui/named_quantity_dialog.h"

#include "core/string_table.h"
#include "mainwindow/ui/cell_dialog_widgets.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/source_page_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace orvek {

// The timer gets its interval here but is not started; TfOrvek9 starts it at the end of
// LoadCellData, once the controls hold the loaded cell.
TNamedQuantityDialog::TNamedQuantityDialog(TCommentedCell kind, QWidget* parent)
    : QDialog(parent)
    , FCommentedCell(kind)
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
}

// The timer is stopped before the two formatted boxes are deleted; the destructor body runs before
// the QDialog base destroys the remaining children.
TNamedQuantityDialog::~TNamedQuantityDialog()
{
    Timer1->stop();
    delete FQuantityNameBox;
    delete FUnitBox;
}

// TfOrvek9 passes the height of its cell-name edit, so the formatted boxes are as high as a
// one-line edit.
void TNamedQuantityDialog::BuildNameAndUnitControls(int lineHeight)
{
    Label5 = MakeLabel(this, "Label5");
    Panel_NazovVeliciny = FormattedPanel(this, "Panel_NazovVeliciny");
    FQuantityNameBox = FormattedBox(this, Panel_NazovVeliciny, "FQuantityNameBox", lineHeight);
    SpeedButton_Velicina = MakeButton(this, "SpeedButton_Velicina", QStringLiteral("\u2026"));
    Label6 = MakeLabel(this, "Label6");
    Panel_JednotkaVeliciny = FormattedPanel(this, "Panel_JednotkaVeliciny");
    FUnitBox = FormattedBox(this, Panel_JednotkaVeliciny, "FUnitBox", lineHeight);
    SpeedButton_Jednotka = MakeButton(this, "SpeedButton_Jednotka", QStringLiteral("\u2026"));
    SpeedButton_EditVelicinaJednotka
        = MakePictureButton(this, "SpeedButton_EditVelicinaJednotka", QStringLiteral("view-list-text"));
    // The name and unit show as formatted text; their labels' keys press the buttons
    // that choose them from the list of quantities and units.
    Label5->setBuddy(SpeedButton_Velicina);
    Label6->setBuddy(SpeedButton_Jednotka);
}

// On rows 2 and 3 the caller must leave columns 0 to 4 free; each box spans columns 1 and 2.
void TNamedQuantityDialog::AddNameAndUnitRows(QGridLayout* grid)
{
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Panel_NazovVeliciny, 2, 1, 1, 2);
    grid->addWidget(SpeedButton_Velicina, 2, 3);
    grid->addWidget(Label6, 3, 0);
    grid->addWidget(Panel_JednotkaVeliciny, 3, 1, 1, 2);
    grid->addWidget(SpeedButton_Jednotka, 3, 3);
    grid->addWidget(SpeedButton_EditVelicinaJednotka, 2, 4, 2, 1);
}

QDialogButtonBox* TNamedQuantityDialog::BuildCommentAndButtons()
{
    // Label4 is not created on its own: it is the comment box's label. RefreshSharedTexts gives it
    // its text, and SpeedButton_EditorClick reads that text for the editor's title.
    Comment = new TCellCommentBox(this);
    Label4 = Comment->Label;
    Label4->setObjectName(QStringLiteral("Label4"));

    QDialogButtonBox* buttons = OkCancelButtons(this, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    // With autoDefault off, Enter does not press whichever button has focus; the derived dialog
    // chooses the default, as TfOrvek9 does with OK.
    for (QPushButton* button : { Button_OK, Button_Cancel })
        button->setAutoDefault(false);
    return buttons;
}

void TNamedQuantityDialog::RefreshSharedTexts()
{
    Button_Cancel->setText(GetString(4));
    Comment->Fullwindow->setText(GetString(730));
    Comment->SpeedButton_Editor->setToolTip(GetString(730));
    Comment->SpeedButton_CopyComment->setToolTip(GetString(858));
    Comment->SpeedButton_PasteComment->setToolTip(GetString(859));
    Comment->RichEdit_PopisBunky->setToolTip(GetString(95));
    // Each label is paired with its text number and filled in one loop, so adding a shared label
    // means adding one pair.
    const std::pair<QLabel*, int> labels[]
        = { { Label2, 82 }, { Label3, 87 }, { Label4, 84 }, { Label5, 90 }, { Label6, 89 }, { Label7, 88 } };
    for (const auto& [label, id] : labels)
        label->setText(GetString(id));
    SpeedButton_Velicina->setToolTip(GetString(584));
    SpeedButton_Jednotka->setToolTip(GetString(584));
    // Value type 0 has a text of its own: the number the value-type list names for it
    // is the symbol column's header of the report tables.
    ComboBox_TypHodnoty->setItemText(0, GetString(22400));
    ComboBox_TypHodnoty->setItemText(1, GetString(305));
    ComboBox_TypHodnoty->setItemText(2, GetString(306));
}

void TNamedQuantityDialog::ConnectSharedInputs()
{
    // Cancel ends with result 2; done treats any result but 1 as a close without OK, so Cancel
    // goes through the confirmation.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(SpeedButton_Velicina, &QToolButton::clicked, this, &TNamedQuantityDialog::SpeedButton_VelicinaClick);
    connect(SpeedButton_Jednotka, &QToolButton::clicked, this, &TNamedQuantityDialog::SpeedButton_JednotkaClick);
    connect(Comment->SpeedButton_Editor, &QToolButton::clicked, this, &TNamedQuantityDialog::SpeedButton_EditorClick);
    connect(Comment->Fullwindow, &QAction::triggered, this, &TNamedQuantityDialog::SpeedButton_EditorClick);
    // Comment edits reach the count only through MarkModified, so text set while FTracking is
    // false, such as during loading, counts as no change.
    connect(Comment->RichEdit_PopisBunky, &QTextEdit::textChanged, this, [this] { MarkModified(); });
}

void TNamedQuantityDialog::ShowInfiniteDegreesOfFreedom()
{
    // Only an exact match with "Nekonecno" shows the infinity panel; any other text, the empty one
    // included, shows the edit.
    const bool infinite = Edit_PocetStupnovVolnosti->text() == QLatin1String("Nekonecno");
    Panel_Nekonecno->setVisible(infinite);
    Edit_PocetStupnovVolnosti->setVisible(!infinite);
}

void TNamedQuantityDialog::done(int result)
{
    // The question is asked only when the dialog is not closed with OK, is modified and has at
    // least one counted change. With FModified true and FChangeCount 0 it closes without asking.
    // Any answer but Yes keeps the dialog open.
    if (result != 1 && FModified && FChangeCount > 0
        && MessageDlg(GetString(773), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Tracking ends before the close, so widget changes made while the dialog shuts are not
    // counted.
    FTracking = false;
    Timer1->stop();
    QDialog::done(result);
}

void TNamedQuantityDialog::MarkModified()
{
    // Each tracked change adds one to FChangeCount; done needs that count to be above zero before
    // it asks.
    if (!FTracking)
        return;
    FModified = true;
    ++FChangeCount;
}

void TNamedQuantityDialog::EditFormattedText(TEditText98* box, int labelText)
{
    Timer1->stop();
    // The shared editor fEditSpecialString is used when it exists. Otherwise a temporary one is
    // created, owned by own, and deleted when the method returns.
    std::unique_ptr<TfEditSpecialString> own;
    TfEditSpecialString* dialog = fEditSpecialString;
    if (!dialog) {
        own = std::make_unique<TfEditSpecialString>(this);
        dialog = own.get();
    }
    QString current;
    // The mark-up is read before editing and is passed as Before, so FormattedTextAccepted can
    // compare it with the edited text.
    box->GetMarkupText(current);
    dialog->setWindowTitle(GetString(387));
    dialog->EditName->setText(GetString(labelText));
    dialog->LoadText(current);
    const OpenedFrom opened(dialog, this);
    // Only result 1 counts as OK. This method never changes the box: that is left to the derived
    // FormattedTextAccepted. The timer restarts in either case.
    if (dialog->exec() == 1)
        FormattedTextAccepted(box, current, dialog->FMarkupText);
    Timer1->start();
}

void TNamedQuantityDialog::SpeedButton_VelicinaClick()
{
    // Text 90 is also Label5's text, so the editor is named like the row it edits.
    EditFormattedText(FQuantityNameBox, 90);
}

void TNamedQuantityDialog::SpeedButton_JednotkaClick()
{
    // Text 89 is also Label6's text, the unit row's label.
    EditFormattedText(FUnitBox, 89);
}

void TNamedQuantityDialog::SpeedButton_EditorClick()
{
    Timer1->stop();
    // The editor's title joins Label4's text without its access key, the cell kind given to the
    // constructor and the current cell name. Only a true return from OpenEditor counts as a
    // change.
    if (Comment->OpenEditor(
            CellCommentTitle(WithoutAccessKey(Label4->text()), FCommentedCell, Edit_NazovBunky->text())))
        MarkModified();
    Timer1->start();
}

void TNamedQuantityDialog::ReadBackNamedFields(TNamedQuantityFields& data) const
{
    // Only these eight fields are copied; every other member of Data keeps its value.
    data.FCellName = FCellName;
    data.FComment = FComment;
    data.FCommentChanged = FCommentChanged;
    data.FQuantityName = FQuantityName;
    data.FUnit = FUnit;
    data.FValue = FValue;
    data.FCombinedUncertainty = FCombinedUncertainty;
    data.FRelativeUncertainty = FRelativeUncertainty;
}

} // namespace orvek
