/*
 * Asks for a search text, where it must match (anywhere, at the beginning, or exactly) and whether
 * to search all folders or only the selected one. The caller may put its own text in
 * Label_SearchString before showing; each show sets the other texts and hides the label when it is
 * empty. Search refuses a text that contains NUL and keeps the dialog open; otherwise the text is
 * trimmed and the dialog accepts. The caller then reads the edit and the checked radio buttons.
 */
#include "database/ui/input_search_string.h"

#include "core/string_table.h"
#include "database/field_limits.h"
#include "database/ui/one_line_edit.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvek {

TfInputSearchString1::TfInputSearchString1(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fInputSearchString1"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Label_SearchString = new QLabel(this);
    Label_SearchString->setObjectName(QStringLiteral("Label_SearchString"));
    Edit_SearchString = new QLineEdit(this);
    Edit_SearchString->setObjectName(QStringLiteral("Edit_SearchString"));
    Edit_SearchString->setMinimumWidth(320);
    KeepOneLine(Edit_SearchString);
    Label_SearchString->setBuddy(Edit_SearchString);

    GroupBox_Where = new QGroupBox(this);
    RadioButton_Substring = new QRadioButton(GroupBox_Where);
    RadioButton_Substring->setObjectName(QStringLiteral("RadioButton_Substring"));
    RadioButton_BeginingString = new QRadioButton(GroupBox_Where);
    RadioButton_BeginingString->setObjectName(QStringLiteral("RadioButton_BeginingString"));
    RadioButton_ExactString = new QRadioButton(GroupBox_Where);
    RadioButton_ExactString->setObjectName(QStringLiteral("RadioButton_ExactString"));
    // Each group box makes its own radio buttons mutually exclusive; matching anywhere and
    // searching all folders are checked by default.
    RadioButton_Substring->setChecked(true);
    auto* where = new QVBoxLayout(GroupBox_Where);
    where->addWidget(RadioButton_Substring);
    where->addWidget(RadioButton_BeginingString);
    where->addWidget(RadioButton_ExactString);

    GroupBox_Folders = new QGroupBox(this);
    RadioButton_AllFolders = new QRadioButton(GroupBox_Folders);
    RadioButton_AllFolders->setObjectName(QStringLiteral("RadioButton_AllFolders"));
    RadioButton_SelectedFolder = new QRadioButton(GroupBox_Folders);
    RadioButton_SelectedFolder->setObjectName(QStringLiteral("RadioButton_SelectedFolder"));
    RadioButton_AllFolders->setChecked(true);
    auto* folders = new QVBoxLayout(GroupBox_Folders);
    folders->addWidget(RadioButton_AllFolders);
    folders->addWidget(RadioButton_SelectedFolder);

    QDialogButtonBox* buttons = OkCancelButtons(this, Button_Search, "Button_Search", Button_Cancel, "Button_Cancel");
    // As the default button, Search is triggered by Enter in the edit.
    Button_Search->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_SearchString);
    layout->addWidget(Edit_SearchString);
    layout->addWidget(GroupBox_Where);
    layout->addWidget(GroupBox_Folders);
    layout->addWidget(buttons);
    // The window keeps the layout's size, so the hidden label leaves no empty space.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button_Search, &QPushButton::clicked, this, &TfInputSearchString1::Button_SearchClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfInputSearchString1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TfInputSearchString1::FormActivate()
{
    setWindowTitle(GetString(851));
    RadioButton_Substring->setText(GetString(844));
    RadioButton_BeginingString->setText(GetString(845));
    RadioButton_ExactString->setText(GetString(846));
    RadioButton_AllFolders->setText(GetString(847));
    RadioButton_SelectedFolder->setText(GetString(848));
    Button_Cancel->setText(GetString(849));
    Button_Search->setText(GetString(850));
    // The label is never given a text here, so it stays as the caller set it and shows only when
    // that text is not empty.
    Label_SearchString->setVisible(!Label_SearchString->text().isEmpty());
    Edit_SearchString->setFocus();
}

void TfInputSearchString1::Button_SearchClick()
{
    // The search text is bound into the list's statement, and a server cannot take a
    // text holding NUL: it is refused on either engine, and the dialog stays open with
    // the text as typed, for the user to mend it.
    const QString label = Label_SearchString->text().isEmpty() ? GetString(851) : Label_SearchString->text();
    const QString problem = NulTextProblem(Edit_SearchString->text(), FieldLabelName(label));
    if (!problem.isEmpty()) {
        MessageDlg(problem, TMsgDlgType::mtWarning, mbOK);
        // The text is left as typed, with focus back in the edit.
        Edit_SearchString->setFocus();
        return;
    }
    // Trimming happens only after the check: "  abc " is returned as "abc", and a text of spaces
    // alone comes back empty yet is still accepted.
    Edit_SearchString->setText(Edit_SearchString->text().trimmed());
    accept();
}

} // namespace orvek
