/*
 * Runs TfOrvek11, the dialog of a combined-uncertainty cell. Load copies a
 * TUncertaintyCellDialogData into the fields and fills the widgets through LoadCellData. ShowModal
 * returns 1 for OK and 2 for any other ending. ReadBack returns the cell name, the comment,
 * whether the comment changed and the activity check. The uncertainty, unit and degrees of freedom
 * are displayed but never read back. EditMode, together with each field's lock, decides whether
 * the name and comment can be changed. Keys pass through FormKeyPress, both from the filter on
 * every child and from keyPressEvent, so Enter means OK and Escape means cancel wherever the focus
 * is.
 */
#include "mainwindow/ui/uncertainty_cell_dialog.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/number_format.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/ui/one_line_edit.h"
#include "engine/cell_comment_title.h"
#include "mainwindow/ui/cell_dialog_widgets.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/source_page_widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

TfOrvek11::TfOrvek11(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvek11"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Label3 = MakeLabel(this, "Label3");
    Edit_NazovBunky = MakeEdit(this, "Edit_NazovBunky");
    Edit_NazovBunky->setMaxLength(200);
    KeepOneLine(Edit_NazovBunky);
    Label1 = MakeLabel(this, "Label1");
    Edit_HodnotaNeistoty = MakeEdit(this, "Edit_HodnotaNeistoty", true);
    Panel_JednotkaVeliciny = new QWidget(this);
    Panel_JednotkaVeliciny->setObjectName(QStringLiteral("Panel_JednotkaVeliciny"));
    Panel_JednotkaVeliciny->setMinimumWidth(120);
    FUnitBox = new TEditText98(
        this, QString(), 0, 0, 0, 0, true, true, true, 8, QStringLiteral("MS Sans Serif"), Panel_JednotkaVeliciny);
    FUnitBox->Edit->setObjectName(QStringLiteral("FUnitBox"));
    // The unit box takes the height of the value edit, so the two line up in their row.
    FUnitBox->Edit->setFixedHeight(Edit_HodnotaNeistoty->sizeHint().height());
    Label12 = MakeLabel(this, "Label12");
    Edit_PocetStupnovVolnosti = MakeEdit(this, "Edit_PocetStupnovVolnosti", true);
    Panel_Nekonecno = MakeInfinityPanel(this, "Panel_Nekonecno");
    CheckBox_Aktivita = new QCheckBox(this);
    CheckBox_Aktivita->setObjectName(QStringLiteral("CheckBox_Aktivita"));
    Comment = new TCellCommentBox(this);
    Label8 = Comment->Label;
    Label8->setObjectName(QStringLiteral("Label8"));
    QDialogButtonBox* buttons = OkCancelButtons(this, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    for (QPushButton* button : { Button_OK, Button_Cancel })
        button->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit_NazovBunky, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Edit_HodnotaNeistoty, 1, 1);
    grid->addWidget(Panel_JednotkaVeliciny, 1, 2);
    grid->addWidget(Label12, 2, 0);
    grid->addWidget(Edit_PocetStupnovVolnosti, 2, 1);
    // Panel_Nekonecno shares its grid cell with the degrees-of-freedom edit, and LoadCellData
    // shows exactly one of the two.
    grid->addWidget(Panel_Nekonecno, 2, 1);
    grid->addWidget(CheckBox_Aktivita, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch gives the comment panel all the spare height when the dialog grows.
    layout->addWidget(Comment->Panel, 1);
    layout->addWidget(buttons);
    resize(460, 340);

    connect(Button_OK, &QPushButton::clicked, this, &TfOrvek11::Button_OKClick);
    // Cancel ends with 2, the same code that Escape uses in FormKeyPress.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(Comment->SpeedButton_Editor, &QToolButton::clicked, this, &TfOrvek11::SpeedButton_EditorClick);
    connect(Comment->Fullwindow, &QAction::triggered, this, &TfOrvek11::SpeedButton_EditorClick);
    // The form sees the keys first, in the comment box too.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    RefreshTexts();
}

TfOrvek11::~TfOrvek11()
{
    delete FUnitBox;
}

void TfOrvek11::RefreshTexts()
{
    Button_Cancel->setText(GetString(4));
    Label1->setText(GetString(87));
    Label3->setText(GetString(158));
    Label8->setText(GetString(156));
    Label12->setText(GetString(289));
    Comment->Fullwindow->setText(GetString(730));
    Comment->SpeedButton_Editor->setToolTip(GetString(730));
    // The copy and paste buttons show pictures only: their tips say what they do, as in
    // the quantity dialog.
    Comment->SpeedButton_CopyComment->setToolTip(GetString(858));
    Comment->SpeedButton_PasteComment->setToolTip(GetString(859));
    Comment->RichEdit_PopisBunky->setToolTip(GetString(160));
    CheckBox_Aktivita->setText(GetString(161));
}

void TfOrvek11::LoadCellData()
{
    setWindowTitle(GetString(261));
    FUnitBox->SetMarkupText(FUnit);
    Edit_NazovBunky->setText(FCellName);
    // The uncertainty is formatted to SignificantDigits for display only, since the text is never
    // read back.
    Edit_HodnotaNeistoty->setText(FormatSignificantText(SignificantDigits, FCombinedUncertainty));
    Edit_PocetStupnovVolnosti->setText(FDegreesOfFreedom);
    // The exact text switches the edit for Panel_Nekonecno.
    const bool infinite = FDegreesOfFreedom == QLatin1String("Nekonecno");
    Panel_Nekonecno->setVisible(infinite);
    Edit_PocetStupnovVolnosti->setVisible(!infinite);

    Comment->Load(FComment);
    // The flag is reset on each load, so only an OK after a modified comment sets it again.
    FCommentChanged = false;

    // EditMode 0 locks both fields and hides Cancel. EditMode 1 follows each field's lock, and any
    // other mode leaves both editable. For example, EditMode 1 with FCellNameLock 0 and
    // FCommentLock 1 gives an editable name and a locked comment.
    const bool nameLocked = EditMode == 0 || (EditMode == 1 && FCellNameLock != 0);
    const bool commentLocked = EditMode == 0 || (EditMode == 1 && FCommentLock != 0);
    Button_Cancel->setVisible(EditMode != 0);
    Edit_NazovBunky->setReadOnly(nameLocked);
    Comment->SetLocked(commentLocked);
    // In any other mode the check box keeps the enabled state that Load set from ActiveEnabled.
    if (EditMode == 0)
        CheckBox_Aktivita->setEnabled(false);
    ColourByReadOnly(Edit_NazovBunky, Edit_NazovBunky->isReadOnly());
    Comment->ApplyReadOnlyColor();
}

void TfOrvek11::Button_OKClick()
{
    if (!Comment->RichEdit_PopisBunky->isReadOnly()) {
        // Read back only a comment the user changed, so that a stored mark-up comment is
        // not turned into RTF by opening and closing the dialog.
        if (Comment->RichEdit_PopisBunky->Modified()) {
            FComment = Comment->ReadRtf();
            FCommentChanged = true;
        }
    }
    // A read-only name keeps the loaded value.
    if (!Edit_NazovBunky->isReadOnly())
        FCellName = Edit_NazovBunky->text();
    QApplication::restoreOverrideCursor();
    // ShowModal turns this code into its return value of 1.
    done(1);
}

void TfOrvek11::SpeedButton_EditorClick()
{
    Comment->OpenEditor(CellCommentTitle(
        WithoutAccessKey(Label8->text()), TCommentedCell::CombinedUncertainty, Edit_NazovBunky->text()));
}

bool TfOrvek11::FormKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the focused Cancel button, or while OK is disabled, is left to the default
    // handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() != Button_Cancel && Button_OK->isEnabled()) {
        Button_OKClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        done(2);
        return true;
    }
    return false;
}

bool TfOrvek11::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys aimed at widgets whose top-level window is this dialog are taken, and keys in any
    // other window pass through unchanged.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this
        && FormKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfOrvek11::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

void TfOrvek11::Load(const TUncertaintyCellDialogData& data)
{
    FCellName = data.FCellName;
    FCellNameLock = data.FCellNameLock;
    FComment = data.FComment;
    FCommentLock = data.FCommentLock;
    FUnit = data.FUnit;
    FDegreesOfFreedom = data.FDegreesOfFreedom;
    FCombinedUncertainty = data.FCombinedUncertainty;
    // The check box is set before LoadCellData, so in EditMode 0 its disabling overrides
    // ActiveEnabled.
    CheckBox_Aktivita->setChecked(data.Active);
    CheckBox_Aktivita->setEnabled(data.ActiveEnabled);
    LoadCellData();
}

int TfOrvek11::ShowModal()
{
    // Anything other than 1, including the close box, is reported as 2.
    return ExecRefusingNul(*this) == 1 ? 1 : 2;
}

void TfOrvek11::ReadBack(TUncertaintyCellDialogData& data)
{
    data.FCellName = FCellName;
    // FComment is returned even when it is unchanged, and FCommentChanged tells the caller whether
    // it was read back from the editor.
    data.FComment = FComment;
    data.FCommentChanged = FCommentChanged;
    data.Active = CheckBox_Aktivita->isChecked();
}

} // namespace orvek
