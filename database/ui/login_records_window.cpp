/*
 * Shows the users in one grid and the selected user's login records in another, with two panels
 * and a count above and below that follow the login grid. Each time the dialog is shown it reloads
 * its texts and the users, selects the first user and starts a 200 ms timer; hiding it stops the
 * timer. Moving to another user rereads that user's login records. The context menu on either grid
 * opens a change history, either for the selected user or for all users, over all dates or on the
 * selected login's date.
 */
#include "database/ui/login_records_window.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/ui/user_grid_delegate.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Builds a grid that shows its model without editing and selects one whole row at a time. It
// signals a right click through customContextMenuRequested, which the constructor connects to
// PopupMenu1.
TVxDBGrid* ReadOnlyGrid(const char* name, QStandardItemModel* model, QWidget* parent)
{
    auto* grid = new TVxDBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

} // namespace

TfEvidenciaPrihlasovania::TfEvidenciaPrihlasovania(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fEvidenciaPrihlasovania"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The users model has two columns, last and first name. The logins model has four: login date
    // and time, then logout date and time, matching the rows that FormActivate and
    // ShowLogInsOfSelectedUser append.
    users_ = new QStandardItemModel(0, 2, this);
    logIns_ = new QStandardItemModel(0, 4, this);

    GroupBox_Users = new QGroupBox(this);
    DBGrid1 = ReadOnlyGrid("DBGrid1", users_, GroupBox_Users);
    DBGrid1->setItemDelegate(new TUserGridDelegate(
        [this](int row, bool selected) {
            // Styles each row by the Active value of the user at that row. A row outside Users, as
            // while the models are being rebuilt, is styled as if Active were 1.
            return LoginUserGridStyle(row >= 0 && row < Users.size() ? Users[row].Active : 1, selected);
        },
        DBGrid1));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBNavigator1 = new TDBNavigator(GroupBox_Users);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetView(DBGrid1);
    DBNavigator1->SetCountRows(true);
    auto* usersLayout = new QVBoxLayout(GroupBox_Users);
    usersLayout->addLayout(NavigatorRow(DBNavigator1));
    usersLayout->addWidget(DBGrid1);

    GroupBox_LogIns = new QGroupBox(this);
    Panel_LogIn = new QLabel(GroupBox_LogIns);
    Panel_LogOut = new QLabel(GroupBox_LogIns);
    // Both panels get the same raised, centred look; Timer1Timer gives them their widths.
    for (QLabel* panel : { Panel_LogIn, Panel_LogOut }) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
    }
    Panel_LogIn->setObjectName(QStringLiteral("Panel_LogIn"));
    Panel_LogOut->setObjectName(QStringLiteral("Panel_LogOut"));
    VxDBGrid_LogIns = ReadOnlyGrid("VxDBGrid_LogIns", logIns_, GroupBox_LogIns);
    DBNavigator2 = new TDBNavigator(GroupBox_LogIns);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->SetView(VxDBGrid_LogIns);
    DBNavigator2->SetCountRows(true);
    Label_Count = new QLabel(GroupBox_LogIns);
    IntegerEdit_PocetPristupov = new QLineEdit(GroupBox_LogIns);
    IntegerEdit_PocetPristupov->setObjectName(QStringLiteral("IntegerEdit_PocetPristupov"));
    IntegerEdit_PocetPristupov->setReadOnly(true);
    IntegerEdit_PocetPristupov->setAlignment(Qt::AlignRight);
    IntegerEdit_PocetPristupov->setMaximumWidth(90);
    auto* panels = new QHBoxLayout;
    panels->setSpacing(0);
    panels->addWidget(Panel_LogIn);
    panels->addWidget(Panel_LogOut);
    panels->addStretch();
    auto* count = new QHBoxLayout;
    count->addStretch();
    count->addWidget(Label_Count);
    count->addWidget(IntegerEdit_PocetPristupov);
    auto* logInsLayout = new QVBoxLayout(GroupBox_LogIns);
    logInsLayout->setSpacing(0);
    logInsLayout->addLayout(NavigatorRow(DBNavigator2));
    logInsLayout->addSpacing(6);
    logInsLayout->addLayout(panels);
    logInsLayout->addWidget(VxDBGrid_LogIns);
    logInsLayout->addLayout(count);

    Button_ZobrazitZmeny = new QPushButton(this);
    Button_ZobrazitZmeny->setObjectName(QStringLiteral("Button_ZobrazitZmeny"));
    Button_Close = new QPushButton(this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_ZobrazitZmeny);
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* grids = new QHBoxLayout;
    // With stretch factors 2 and 3 the users take two fifths of the width and the login records
    // three fifths.
    grids->addWidget(GroupBox_Users, 2);
    grids->addWidget(GroupBox_LogIns, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Menu titles and texts start empty; FormActivate sets them from the string table each time
    // the dialog is shown.
    menuVybranyUzivatel = PopupMenu1->addMenu(QString());
    menuVsetkyZmeny = menuVybranyUzivatel->addAction(QString());
    menuVsetkyZmeny->setObjectName(QStringLiteral("menuVsetkyZmeny"));
    Vovybranomdtumeprstupu1 = menuVybranyUzivatel->addAction(QString());
    Vovybranomdtumeprstupu1->setObjectName(QStringLiteral("Vovybranomdtumeprstupu1"));
    menuVsetciUzivatelia = PopupMenu1->addMenu(QString());
    menuVsetkyZmeny2 = menuVsetciUzivatelia->addAction(QString());
    menuVsetkyZmeny2->setObjectName(QStringLiteral("menuVsetkyZmeny2"));
    Zmenyvovybranomdtumeprstupu1 = menuVsetciUzivatelia->addAction(QString());
    Zmenyvovybranomdtumeprstupu1->setObjectName(QStringLiteral("Zmenyvovybranomdtumeprstupu1"));
    connect(menuVsetkyZmeny, &QAction::triggered, this, &TfEvidenciaPrihlasovania::menuVsetkyZmenyClick);
    connect(
        Vovybranomdtumeprstupu1, &QAction::triggered, this, &TfEvidenciaPrihlasovania::Vovybranomdtumeprstupu1Click);
    connect(menuVsetkyZmeny2, &QAction::triggered, this, &TfEvidenciaPrihlasovania::menuVsetkyZmeny2Click);
    connect(Zmenyvovybranomdtumeprstupu1, &QAction::triggered, this,
        &TfEvidenciaPrihlasovania::Zmenyvovybranomdtumeprstupu1Click);
    // Both grids open the same menu at the clicked point, mapped from the grid's viewport to
    // screen coordinates.
    for (TVxDBGrid* grid : { DBGrid1, VxDBGrid_LogIns })
        connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
    // Connects to the selection model that setModel created in ReadOnlyGrid. Giving DBGrid1
    // another model later would replace that selection model and lose this connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TfEvidenciaPrihlasovania::ShowLogInsOfSelectedUser);
    connect(Button_ZobrazitZmeny, &QPushButton::clicked, this, &TfEvidenciaPrihlasovania::Button_ZobrazitZmenyClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TfEvidenciaPrihlasovania::Timer1Timer);
    // FormCreate only stops the timer here, before it has ever run, so the timer runs only between
    // FormActivate and FormClose.
    FormCreate();
    resize(760, 460);
}

void TfEvidenciaPrihlasovania::FormCreate()
{
    Timer1->stop();
}

void TfEvidenciaPrihlasovania::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, not only the first, so a reopened dialog lists the users as they are
    // now.
    FormActivate();
}

void TfEvidenciaPrihlasovania::hideEvent(QHideEvent* event)
{
    // Stops the 200 ms polling before the base class hides the dialog.
    FormClose();
    QDialog::hideEvent(event);
}

void TfEvidenciaPrihlasovania::FormActivate()
{
    setWindowTitle(GetString(524));
    GroupBox_Users->setTitle(GetString(523));
    GroupBox_LogIns->setTitle(GetString(546));
    Panel_LogIn->setText(GetString(547));
    Panel_LogOut->setText(GetString(548));
    Button_ZobrazitZmeny->setText(GetString(549));
    Label_Count->setText(GetString(550));
    Button_Close->setText(GetString(551));
    menuVybranyUzivatel->setTitle(GetString(552));
    menuVsetkyZmeny->setText(GetString(553));
    Vovybranomdtumeprstupu1->setText(GetString(554));
    menuVsetciUzivatelia->setTitle(GetString(555));
    menuVsetkyZmeny2->setText(GetString(553));
    Zmenyvovybranomdtumeprstupu1->setText(GetString(554));
    users_->setHorizontalHeaderLabels({ GetString(537), GetString(538) });
    // The login and logout halves use the same two headings; the panels above the grid tell the
    // halves apart.
    logIns_->setHorizontalHeaderLabels({ GetString(332), GetString(545), GetString(332), GetString(545) });
    FitColumnsToTitles(*DBGrid1);
    FitColumnsToTitles(*VxDBGrid_LogIns);
    DBNavigator1->ApplyHints();
    DBNavigator2->ApplyHints();

    // The users in key order, as the users table holds them.
    QSqlDatabase db = RecordsDatabase();
    // With the records database closed, the user list is empty, and so, through SelectedUserID
    // returning 0, is the login grid.
    Users = db.isOpen() ? ReadUsers(db, QStringLiteral("SELECT * FROM Administration ORDER BY ID"), {})
                        : QVector<TUserRow>();
    // Rebuilds the rows in Users order, so a grid row index is also an index into Users;
    // SelectedUserID and the row delegate rely on this.
    users_->removeRows(0, users_->rowCount());
    for (const TUserRow& user : Users)
        users_->appendRow({ new QStandardItem(ShownLastName(user)), new QStandardItem(user.FirstName) });
    FitColumnsToTexts(*DBGrid1);
    if (!Users.isEmpty())
        DBGrid1->selectRow(0);
    // Called directly so that the login grid is refreshed even when no row change is signalled, as
    // with an empty user list.
    ShowLogInsOfSelectedUser();
    // Sizes the panels and sets the count at once instead of waiting for the first tick.
    Timer1Timer();
    Timer1->start();
}

void TfEvidenciaPrihlasovania::FormClose()
{
    Timer1->stop();
}

int TfEvidenciaPrihlasovania::SelectedUserID() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    // Returns 0 when no user row is current. ShowLogInsOfSelectedUser then shows no records, and
    // OpenHistory passes the 0 on.
    return index.isValid() && index.row() < Users.size() ? Users[index.row()].ID : 0;
}

QString TfEvidenciaPrihlasovania::SelectedLoginDate() const
{
    const QModelIndex index = VxDBGrid_LogIns->currentIndex();
    // Returns an empty string when no login row is current; OpenHistory passes it unchanged to
    // HistoryStatement.
    return index.isValid() && index.row() < LogIns.size() ? LogIns[index.row()].LoginDate : QString();
}

void TfEvidenciaPrihlasovania::ShowLogInsOfSelectedUser()
{
    const int userID = SelectedUserID();
    QSqlDatabase db = RecordsDatabase();
    // Reads records only for a real user (ID above 0) and an open database; otherwise the grid is
    // emptied.
    LogIns = userID > 0 && db.isOpen() ? ReadLoginRecords(db, userID) : QVector<TLoginRecord>();
    logIns_->removeRows(0, logIns_->rowCount());
    for (const TLoginRecord& record : LogIns)
        logIns_->appendRow(
            { new QStandardItem(StoredValueText(record.LoginDate)), new QStandardItem(record.LoginTime.left(8)),
                new QStandardItem(StoredValueText(record.LogoutDate)), new QStandardItem(record.LogoutTime.left(8)) });
    if (!LogIns.isEmpty())
        VxDBGrid_LogIns->selectRow(int(LogIns.size()) - 1);
    Timer1Timer();
}

// Runs on every 200 ms tick while the dialog is shown and after each reload, so the panels follow
// columns the user resizes, e.g. widths 90 and 60 make Panel_LogIn 150 pixels wide.
void TfEvidenciaPrihlasovania::Timer1Timer()
{
    // The log-in panel stands over the first two login columns, the log-out panel over
    // the other two.
    const int logIn = VxDBGrid_LogIns->columnWidth(0) + VxDBGrid_LogIns->columnWidth(1);
    const int logOut = VxDBGrid_LogIns->columnWidth(2) + VxDBGrid_LogIns->columnWidth(3);
    if (Panel_LogIn->width() != logIn)
        Panel_LogIn->setFixedWidth(logIn);
    if (Panel_LogOut->width() != logOut)
        Panel_LogOut->setFixedWidth(logOut);
    // Rewrites the count only when it differs from the last shown value, so unchanged ticks leave
    // the edit alone.
    if (shownCount_ != LogIns.size()) {
        shownCount_ = int(LogIns.size());
        IntegerEdit_PocetPristupov->setText(QString::number(shownCount_));
    }
}

void TfEvidenciaPrihlasovania::OpenHistory(THistoryScope scope)
{
    // Only the two per-user scopes pass the selected user; the all-user scopes pass 0. The
    // selected login date is passed for every scope. The values list starts empty, is passed to
    // HistoryStatement by reference and is then handed to ShowHistory together with the statement.
    const bool ofUser = scope == THistoryScope::UserAll || scope == THistoryScope::UserOnDate;
    const int userID = ofUser ? SelectedUserID() : 0;
    QVariantList values;
    const QString sql = HistoryStatement(scope, userID, SelectedLoginDate(), values);
    ShowHistory(sql, values, userID);
}

void TfEvidenciaPrihlasovania::menuVsetkyZmenyClick()
{
    OpenHistory(THistoryScope::UserAll);
}

void TfEvidenciaPrihlasovania::Vovybranomdtumeprstupu1Click()
{
    OpenHistory(THistoryScope::UserOnDate);
}

// The two all-user entries differ from the per-user ones only in scope: they ignore the selected
// user but still use the selected login date.
void TfEvidenciaPrihlasovania::menuVsetkyZmeny2Click()
{
    OpenHistory(THistoryScope::AllUsersAll);
}

void TfEvidenciaPrihlasovania::Zmenyvovybranomdtumeprstupu1Click()
{
    OpenHistory(THistoryScope::AllUsersOnDate);
}

} // namespace orvek
