/*
 * Shows the users that the current administrator may manage and lets them be added, changed,
 * deactivated or deleted. RefreshUserList reads the users of the current rights and group into
 * Users and mirrors them row for row into a three-column model, and the grid delegate and
 * CurrentUser both index Users by grid row. While the dialog is shown, a 100 ms timer enables the
 * buttons through UserActionRefusal. The click handlers check the same refusal again, use the
 * shared user dialog, write through the login-record functions, and reload the list with the
 * affected user selected. The diagrams button stores the chosen user in ChosenUserID and accepts;
 * OK rejects, so the caller can tell the two apart by the result of exec.
 */
#include "database/ui/administrator_window.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/login_records.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/shown_names.h"
#include "database/ui/user_grid_delegate.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/rtf_writer.h"
#include "platform/ui/window_placement.h"
#include "richtext/markup_render.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Only the object name is set here; the button's text and tooltip are put on later by
// FormActivate.
QPushButton* NamedButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The group column: the group of a user of a group, and text 1119 for a main
// administrator, who works in every group.
QString GroupColumnText(const TUserRow& user)
{
    constexpr int kAllGroupsText = 1119;
    return user.Rights == 1 ? GetString(kAllGroupsText) : ShownGroupName(user.Group);
}

} // namespace

// The grid is read-only and selects one whole row at a time. Its three model columns match the
// header labels that FormActivate sets: group, last name and first name.
TfAdministrator::TfAdministrator(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fAdministrator"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DBGrid1 = new TVxDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new QStandardItemModel(0, 3, this);
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setItemDelegate(new TUserGridDelegate(
        [this](int row, bool selected) {
            // The delegate can be asked about a row that Users no longer has, and such a row is
            // drawn like an active user of a group (rights 3, active 1).
            if (row < 0 || row >= Users.size())
                return UserGridStyle(3, 1, selected);
            return UserGridStyle(Users[row].Rights, Users[row].Active, selected);
        },
        DBGrid1));
    DBGrid1->setMinimumSize(460, 300);

    Button_Novy = NamedButton("Button_Novy", this);
    Button_Zmenit = NamedButton("Button_Zmenit", this);
    Button_Vymazat = NamedButton("Button_Vymazat", this);
    Button_Diagramy = NamedButton("Button_Diagramy", this);
    Button_Historia = NamedButton("Button_Historia", this);
    Button_CopyList = NamedButton("Button_CopyList", this);
    Button_OK = NamedButton("Button_OK", this);
    Button_OK->setText(QStringLiteral("OK"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button :
        { Button_Novy, Button_Zmenit, Button_Vymazat, Button_Diagramy, Button_Historia, Button_CopyList })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    // The buttons are updated by polling rather than by selection signals. The timer runs only
    // while the dialog is visible: FormActivate starts it and hideEvent stops it.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfAdministrator::Timer1Timer);
    connect(Button_Novy, &QPushButton::clicked, this, &TfAdministrator::Button_NovyClick);
    connect(Button_Zmenit, &QPushButton::clicked, this, &TfAdministrator::Button_ZmenitClick);
    // A double-click goes down the same change path as the button, so it meets the same refusal
    // check.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfAdministrator::Button_ZmenitClick);
    connect(Button_Vymazat, &QPushButton::clicked, this, &TfAdministrator::Button_VymazatClick);
    connect(Button_Diagramy, &QPushButton::clicked, this, &TfAdministrator::Button_DiagramyClick);
    connect(Button_Historia, &QPushButton::clicked, this, &TfAdministrator::Button_HistoriaClick);
    connect(Button_CopyList, &QPushButton::clicked, this, &TfAdministrator::Button_CopyListClick);
    // OK rejects the dialog; only the diagrams button accepts it, so an accepted result means
    // ChosenUserID was set.
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

TfAdministrator::~TfAdministrator() = default;

// Uses the dialog given in fInfoUser when there is one. Otherwise it creates a child dialog on
// first use and reuses it afterwards; being a child, it is destroyed with this window.
TfInfoUser& TfAdministrator::Dialog()
{
    if (fInfoUser)
        return *fInfoUser;
    if (!ownDialog_)
        ownDialog_ = new TfInfoUser(this);
    return *ownDialog_;
}

void TfAdministrator::FillGroupCombos()
{
    Dialog().FillGroups(0);
    // The records of one user are offered to main administrators only: the others see
    // every record of their group anyway.
    Button_Diagramy->setVisible(CurrentUserRights == 1);
    RefreshUserList();
}

// The statement depends on the current user's rights and group; Values receives its bound
// parameters.
void TfAdministrator::RefreshUserList(int selectID)
{
    QVariantList values;
    const QString sql = UserListStatement(CurrentUserRights, CurrentGroupID, values);
    QString error;
    QSqlDatabase db = RecordsDatabase(&error);
    QVector<TUserRow> users;
    if (db.isOpen())
        users = ReadUsers(db, sql, values, &error);
    // A database that could not answer leaves the list as it was (the outage is told
    // once, by the program).
    if (!error.isEmpty() && !Users.isEmpty())
        return;
    // Users and the model are rebuilt together, so grid row i always shows Users[i].
    Users = users;
    model_->removeRows(0, model_->rowCount());
    int current = 0;
    for (int i = 0; i < Users.size(); ++i) {
        const TUserRow& user = Users[i];
        model_->appendRow({ new QStandardItem(GroupColumnText(user)), new QStandardItem(ShownLastName(user)),
            new QStandardItem(user.FirstName) });
        // When no row has selectID, current stays 0 and the first row is selected.
        if (user.ID == selectID)
            current = i;
    }
    if (!Users.isEmpty())
        DBGrid1->selectRow(current);
    // Updates the buttons at once instead of waiting up to 100 ms for the next tick.
    Timer1Timer();
}

const TUserRow* TfAdministrator::CurrentUser() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    // The pointer points into Users and is stale after the next RefreshUserList. For this reason
    // the change and delete handlers copy the row before they refresh.
    return index.isValid() && index.row() < Users.size() ? &Users[index.row()] : nullptr;
}

void TfAdministrator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show puts on the texts in the current language and restarts the button timer.
    FormActivate();
}

void TfAdministrator::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TfAdministrator::FormActivate()
{
    setWindowTitle(GetString(535));
    Button_Vymazat->setText(GetString(526));
    Button_Vymazat->setToolTip(GetString(527));
    Button_Zmenit->setText(GetString(528));
    Button_Zmenit->setToolTip(GetString(529));
    Button_Novy->setText(GetString(530));
    Button_Novy->setToolTip(GetString(531));
    Button_Diagramy->setText(GetString(345));
    Button_Diagramy->setToolTip(GetString(532));
    Button_Historia->setText(GetString(533));
    Button_Historia->setToolTip(GetString(534));
    Button_CopyList->setText(GetString(370));
    Button_CopyList->setToolTip(GetString(1128));
    model_->setHorizontalHeaderLabels({ GetString(1120), GetString(537), GetString(538) });
    // The column widths are fitted after the header labels are set, because they follow the
    // titles.
    FitColumnsToTitles(*DBGrid1);
    Timer1Timer();
    Timer1->start();
}

void TfAdministrator::Timer1Timer()
{
    // Delete and Change are enabled only when UserActionRefusal returns 0 for the selected row.
    // History and Diagrams need only a selection, and Copy needs a non-empty list.
    const TUserRow* user = CurrentUser();
    auto allowed = [&](TUserAction action) {
        return user && UserActionRefusal(*user, action, CurrentUserID, CurrentUserRights, CurrentGroupID) == 0;
    };
    Button_Vymazat->setEnabled(allowed(TUserAction::Delete));
    Button_Zmenit->setEnabled(allowed(TUserAction::Change));
    Button_Diagramy->setEnabled(user != nullptr);
    Button_Historia->setEnabled(user != nullptr);
    Button_CopyList->setEnabled(!Users.isEmpty());
}

// Returns true without a message when nothing is selected. A refusal is a text number, shown as a
// warning before true is returned; 0 means the action is allowed.
bool TfAdministrator::Refused(TUserAction action)
{
    const TUserRow* user = CurrentUser();
    if (!user)
        return true;
    const int refusal = UserActionRefusal(*user, action, CurrentUserID, CurrentUserRights, CurrentGroupID);
    if (refusal == 0)
        return false;
    MessageDlg(GetString(refusal), TMsgDlgType::mtWarning, mbOK);
    return true;
}

void TfAdministrator::Button_NovyClick()
{
    // Only rights 1 and 2 may create users; any other caller returns without a message.
    if (CurrentUserRights != 1 && CurrentUserRights != 2)
        return;
    TfInfoUser& dialog = Dialog();
    dialog.NewUser = true;
    dialog.ClearFields();
    dialog.setWindowTitle(GetString(482));
    dialog.Edit_UserRights->setText(UserRightName(3));
    // A rights-2 administrator always uses his own group. A main administrator gets the selected
    // user's group when it is positive, else the first group in GroupList, else 0. For example,
    // with a main administrator's row selected (Group 0) and GroupCount 3, GroupList[0].ID is
    // proposed.
    int group = CurrentUserRights == 2 ? CurrentGroupID : 0;
    if (group == 0) {
        const TUserRow* user = CurrentUser();
        group = user && user->Group > 0 ? user->Group : (GroupCount > 0 ? GroupList.at(0).ID : 0);
    }
    dialog.FillGroups(group);
    dialog.ShowGroupCombo(CurrentUserRights == 1);
    const OpenedFrom opened(&dialog, this);
    // The dialog is shown again with its fields kept after a Yes to the taken-name question or
    // after a failed write. A No, or a successful add, leaves the loop.
    while (dialog.exec() == QDialog::Accepted) {
        const TUserDialogInput input = dialog.Input();
        QSqlDatabase db = RecordsDatabase();
        if (LoginNameUsedByOther(db, input.UserName, 0)) {
            if (MessageDlg(GetString(481), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
                continue;
            break;
        }
        QString error;
        // A rights-2 administrator's new users always go to his own group, whatever the combo
        // shows.
        const int id = AddUser(db, input, CurrentUserRights == 2 ? CurrentGroupID : dialog.ChosenGroupID(),
            dialog.CheckBox_DocasneZrusit->isChecked(), &error);
        // An ID of 0 means nothing was added; the error is shown and the dialog opens again.
        if (id == 0) {
            MessageDlg(GetString(22006, { error }), TMsgDlgType::mtError, mbOK);
            continue;
        }
        RefreshUserList(id);
        break;
    }
    // The password is cleared on every way out, so it does not stay in the reused dialog.
    dialog.Edit_Password->clear();
}

void TfAdministrator::Button_ZmenitClick()
{
    if (Refused(TUserAction::Change))
        return;
    // This is a copy, because RefreshUserList inside the loop replaces Users and the pointer would
    // then be stale.
    const TUserRow user = *CurrentUser();
    TfInfoUser& dialog = Dialog();
    dialog.NewUser = false;
    dialog.ClearFields();
    dialog.setWindowTitle(GetString(560));
    dialog.Edit_UserName->setText(user.UserName);
    dialog.Edit_FirstName->setText(user.FirstName);
    dialog.Edit_LastName->setText(user.LastName);
    dialog.Edit_UserID->setText(user.NumberID);
    dialog.Edit_UserRights->setText(UserRightName(user.Rights));
    // A main administrator sees text 1119 for another main administrator. For any other user he
    // gets the group combo, but it is shown only for rights-3 users. Other administrators see the
    // group name only.
    if (CurrentUserRights == 1) {
        if (user.Rights == 1) {
            dialog.ShowGroupText(GetString(1119));
        } else {
            dialog.FillGroups(user.Group);
            dialog.ShowGroupCombo(user.Rights == 3);
        }
    } else {
        dialog.ShowGroupText(ShownGroupName(user.Group));
    }
    const bool keepActive
        = UserActionRefusal(user, TUserAction::Deactivate, CurrentUserID, CurrentUserRights, CurrentGroupID) != 0;
    // When deactivating this user would be refused, the box is cleared and disabled, so this
    // dialog cannot deactivate the user.
    dialog.CheckBox_DocasneZrusit->setChecked(!keepActive && user.Active == 0);
    dialog.CheckBox_DocasneZrusit->setEnabled(!keepActive);
    const OpenedFrom opened(&dialog, this);
    while (dialog.exec() == QDialog::Accepted) {
        const TUserDialogInput input = dialog.Input();
        QSqlDatabase db = RecordsDatabase();
        if (input.UserName != user.UserName && LoginNameUsedByOther(db, input.UserName, user.ID)) {
            if (MessageDlg(GetString(481), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
                continue;
            break;
        }
        // The group changes only for users of a group, and only where the combo offered it.
        const int group = user.Group > 0 && CurrentUserRights == 1 && user.Rights == 3 ? dialog.ChosenGroupID() : -1;
        QString error;
        // The second-to-last argument tells UpdateUser whether the user being changed is the one
        // logged in.
        if (!UpdateUser(db, user.ID, input, group, dialog.CheckBox_DocasneZrusit->isChecked(), user.ID == CurrentUserID,
                &error)) {
            MessageDlg(GetString(22006, { error }), TMsgDlgType::mtError, mbOK);
            continue;
        }
        RefreshUserList(user.ID);
        break;
    }
    dialog.Edit_Password->clear();
}

void TfAdministrator::Button_VymazatClick()
{
    if (Refused(TUserAction::Delete))
        return;
    const TUserRow user = *CurrentUser();
    QSqlDatabase db = RecordsDatabase();
    // A user who made items is only deactivated, after a question naming the user and the count.
    // Only a user with no items is deleted for good.
    const int items = CountUserItems(db, user.ID);
    QString error;
    if (items > 0) {
        if (MessageDlg(GetString(479, { NamedUser(user), items, QStringLiteral("\n\n") }), TMsgDlgType::mtConfirmation,
                mbYesNo)
            != mrYes)
            return;
        if (!DeactivateUser(db, user.ID, &error))
            MessageDlg(GetString(22006, { error }), TMsgDlgType::mtError, mbOK);
        // The list is reloaded even when deactivating failed, with the same user still selected.
        RefreshUserList(user.ID);
        return;
    }
    if (MessageDlg(GetString(480, { NamedUser(user) }), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
    if (!DeleteUser(db, user.ID, &error))
        MessageDlg(GetString(22006, { error }), TMsgDlgType::mtError, mbOK);
    // Reloaded with no selection because the deleted row is gone, so the first row is selected.
    RefreshUserList();
}

void TfAdministrator::Button_DiagramyClick()
{
    const TUserRow* user = CurrentUser();
    if (!user)
        return;
    // The caller reads ChosenUserID after the dialog has been accepted.
    ChosenUserID = user->ID;
    accept();
}

void TfAdministrator::Button_HistoriaClick()
{
    const TUserRow* user = CurrentUser();
    if (!user)
        return;
    QVariantList values;
    // The history of everything this user did, with an empty filter text.
    const QString sql = HistoryStatement(THistoryScope::UserAll, user->ID, QString(), values);
    ShowHistory(sql, values, user->ID);
}

void TfAdministrator::Button_CopyListClick()
{
    QTextDocument document;
    // Renders the user list, dated today, into a document. Both RTF and plain text are put on the
    // clipboard, so plain-text targets still receive the list. The clipboard takes ownership of
    // the QMimeData.
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, false, &document, UserListMarkup(Users, Today()));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), WriteRtf(&document));
    data->setText(document.toPlainText());
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace orvek
