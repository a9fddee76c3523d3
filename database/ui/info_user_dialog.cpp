/*
 * A form for entering or editing a user: name and user-ID fields, a login part with user name,
 * password and a read-only rights text, the group shown either as a choice list or as read-only
 * text, and a checkbox. The caller fills the fields, sets NewUser and picks the group display with
 * ShowGroupCombo plus FillGroups, or with ShowGroupText. Each show reapplies the texts and starts
 * a 50 ms timer that enables OK only while the required fields are filled. OK passes Input() to
 * CheckUserDialog and accepts only when no problem comes back; otherwise it reports the problem
 * and focuses the field named in the result. Afterwards the caller reads Input() and
 * ChosenGroupID().
 */
#include "database/ui/info_user_dialog.h"

#include "core/string_table.h"
#include "database/data_module.h"
#include "database/ui/shown_names.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Every edit gets its object name and the same 220-pixel minimum width, so both form columns line
// up.
QLineEdit* NamedEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(220);
    return edit;
}

} // namespace

TfInfoUser::TfInfoUser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fInfoUser"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    GroupBox1 = new QGroupBox(this);
    GroupBox2 = new QGroupBox(this);
    Edit_FirstName = NamedEdit("Edit_FirstName", GroupBox1);
    Edit_LastName = NamedEdit("Edit_LastName", GroupBox1);
    Edit_UserID = NamedEdit("Edit_UserID", GroupBox1);
    Edit_UserName = NamedEdit("Edit_UserName", GroupBox2);
    Edit_Password = NamedEdit("Edit_Password", GroupBox2);
    Edit_Password->setEchoMode(QLineEdit::Password);
    Edit_UserRights = NamedEdit("Edit_UserRights", GroupBox2);
    // Rights are only displayed; nothing here reads this edit back.
    Edit_UserRights->setReadOnly(true);
    ComboBox_GroupList = new QComboBox(GroupBox2);
    ComboBox_GroupList->setObjectName(QStringLiteral("ComboBox_GroupList"));
    Edit_Skupina = NamedEdit("Edit_Skupina", GroupBox2);
    // This read-only edit stands in for the combo; ShowGroupCombo and ShowGroupText keep exactly
    // one of the two visible.
    Edit_Skupina->setReadOnly(true);
    CheckBox_DocasneZrusit = new QCheckBox(GroupBox2);
    CheckBox_DocasneZrusit->setObjectName(QStringLiteral("CheckBox_DocasneZrusit"));

    Label_FirstName = new QLabel(GroupBox1);
    Label_LastName = new QLabel(GroupBox1);
    Label_UserID = new QLabel(GroupBox1);
    Label_UserName = new QLabel(GroupBox2);
    Label_Password = new QLabel(GroupBox2);
    Label_Rights = new QLabel(GroupBox2);
    Label_Group = new QLabel(GroupBox2);
    // Only the five typed fields get buddies; the rights and group labels have none.
    Label_FirstName->setBuddy(Edit_FirstName);
    Label_LastName->setBuddy(Edit_LastName);
    Label_UserID->setBuddy(Edit_UserID);
    Label_UserName->setBuddy(Edit_UserName);
    Label_Password->setBuddy(Edit_Password);

    auto* person = new QFormLayout(GroupBox1);
    person->addRow(Label_FirstName, Edit_FirstName);
    person->addRow(Label_LastName, Edit_LastName);
    person->addRow(Label_UserID, Edit_UserID);
    // The combo and the group text share one row with equal stretch; because one of them is always
    // hidden, the visible one takes the whole row.
    auto* group = new QHBoxLayout;
    group->addWidget(ComboBox_GroupList, 1);
    group->addWidget(Edit_Skupina, 1);
    auto* login = new QFormLayout(GroupBox2);
    login->addRow(Label_UserName, Edit_UserName);
    login->addRow(Label_Password, Edit_Password);
    login->addRow(Label_Rights, Edit_UserRights);
    login->addRow(Label_Group, group);
    // The empty label puts the checkbox in the field column, under the edits.
    login->addRow(QString(), CheckBox_DocasneZrusit);

    // Button_OK and Button_Cancel are used right after this line, so this call must set both.
    QDialogButtonBox* buttons = OkCancelButtons(this, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    Button_OK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(buttons);
    // The dialog takes the layout's size, so switching between the combo and the text leaves no
    // gap the user can resize.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The tab chain covers the five typed fields in the order they appear on the form.
    setTabOrder(Edit_FirstName, Edit_LastName);
    setTabOrder(Edit_LastName, Edit_UserID);
    setTabOrder(Edit_UserID, Edit_UserName);
    setTabOrder(Edit_UserName, Edit_Password);

    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TfInfoUser::Timer1Timer);
    connect(Button_OK, &QPushButton::clicked, this, &TfInfoUser::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog starts in text mode with an empty group, so a caller that never calls
    // ShowGroupCombo shows the read-only edit.
    ShowGroupText(QString());
}

void TfInfoUser::ClearFields()
{
    // Only the edits and the checkbox are reset; the combo's items stay as FillGroups left them.
    for (QLineEdit* edit :
        { Edit_FirstName, Edit_LastName, Edit_UserID, Edit_UserName, Edit_Password, Edit_UserRights, Edit_Skupina })
        edit->clear();
    CheckBox_DocasneZrusit->setChecked(false);
    CheckBox_DocasneZrusit->setEnabled(true);
}

void TfInfoUser::FillGroups(int groupID)
{
    ComboBox_GroupList->clear();
    int current = 0;
    // The loop stops at the smaller of GroupCount and the list's size; with GroupCount 5 and 3
    // groups, 3 items are added. Each item stores its group ID as data. When no ID matches,
    // current stays 0, so a groupID of 7 that is missing from the list selects the first group.
    for (int i = 0; i < GroupCount && i < GroupList.size(); ++i) {
        ComboBox_GroupList->addItem(
            ShownGroupName(GroupList.at(i).ID, GroupList.at(i).Description), GroupList.at(i).ID);
        if (GroupList.at(i).ID == groupID)
            current = i;
    }
    // An empty combo gets index -1, which makes ChosenGroupID return 0.
    ComboBox_GroupList->setCurrentIndex(ComboBox_GroupList->count() > 0 ? current : -1);
}

void TfInfoUser::ShowGroupCombo(bool enabled)
{
    // The combo is always shown here; a disabled combo still displays the chosen group without
    // letting the user change it.
    ComboBox_GroupList->setVisible(true);
    ComboBox_GroupList->setEnabled(enabled);
    Edit_Skupina->setVisible(false);
}

void TfInfoUser::ShowGroupText(const QString& text)
{
    ComboBox_GroupList->setVisible(false);
    Edit_Skupina->setVisible(true);
    Edit_Skupina->setText(text);
}

int TfInfoUser::ChosenGroupID() const
{
    // Returns the ID stored as item data by FillGroups, or 0 when no item is current.
    return ComboBox_GroupList->currentIndex() >= 0 ? ComboBox_GroupList->currentData().toInt() : 0;
}

TUserDialogInput TfInfoUser::Input() const
{
    // The brace order must match TUserDialogInput: user name, password, first name, last name,
    // user ID.
    return { Edit_UserName->text(), Edit_Password->text(), Edit_FirstName->text(), Edit_LastName->text(),
        Edit_UserID->text() };
}

void TfInfoUser::showEvent(QShowEvent* event)
{
    // The texts are refreshed on every show, so NewUser must already be set, because the
    // password's tooltip and placeholder depend on it.
    QDialog::showEvent(event);
    FormActivate();
}

void TfInfoUser::hideEvent(QHideEvent* event)
{
    // Stopping the timer on hide pairs with the restart in FormActivate on the next show.
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TfInfoUser::FormActivate()
{
    GroupBox1->setTitle(GetString(561));
    GroupBox2->setTitle(GetString(564));
    Label_FirstName->setText(GetString(427));
    Label_LastName->setText(GetString(428));
    Label_UserID->setText(GetString(562));
    Label_UserName->setText(GetString(565));
    Label_Password->setText(GetString(566));
    Label_Rights->setText(GetString(1129) + QLatin1Char(':'));
    Label_Group->setText(GetString(1120) + QLatin1Char(':'));
    Edit_UserName->setToolTip(GetString(563));
    // An existing user may leave the password empty, which matches Timer1Timer requiring a
    // password only for a new user; the empty field then shows text 22007 as its placeholder.
    Edit_Password->setToolTip(NewUser ? GetString(563) : GetString(22007));
    Edit_Password->setPlaceholderText(NewUser ? QString() : GetString(22007));
    CheckBox_DocasneZrusit->setText(GetString(567));
    Button_Cancel->setText(GetString(4));
    // A direct call sets OK's state at once instead of after the first 50 ms tick.
    Timer1Timer();
    Timer1->start();
    Edit_FirstName->setFocus();
}

void TfInfoUser::Timer1Timer()
{
    // User ID is not required here; only CheckUserDialog can reject it, through
    // TUserField::NumberID.
    Button_OK->setEnabled(!Edit_UserName->text().isEmpty() && (!NewUser || !Edit_Password->text().isEmpty())
        && !Edit_FirstName->text().isEmpty() && !Edit_LastName->text().isEmpty());
}

void TfInfoUser::Button_OKClick()
{
    const TUserCheck check = CheckUserDialog(Input(), NewUser);
    // Both an empty TextID and an empty Message are needed to accept; either one alone means a
    // problem.
    if (check.TextID == 0 && check.Message.isEmpty()) {
        accept();
        return;
    }
    // Message takes precedence; otherwise TextID's string is used, with Argument filled in when
    // Argument tests true.
    MessageDlg(!check.Message.isEmpty() ? check.Message
            : check.Argument            ? GetString(check.TextID, { check.Argument })
                                        : GetString(check.TextID),
        TMsgDlgType::mtError, mbRetry);
    // The dialog stays open after the message, and focus goes to the field the check names;
    // TUserField::None leaves focus where it was.
    switch (check.Field) {
    case TUserField::FirstName:
        Edit_FirstName->setFocus();
        break;
    case TUserField::LastName:
        Edit_LastName->setFocus();
        break;
    case TUserField::UserName:
        Edit_UserName->setFocus();
        break;
    case TUserField::Password:
        Edit_Password->setFocus();
        break;
    case TUserField::NumberID:
        Edit_UserID->setFocus();
        break;
    case TUserField::None:
        break;
    }
}

} // namespace orvek
