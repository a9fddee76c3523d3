/*
 * Shows and stores the records database location: either a folder on this computer or a server
 * database given by host, port, database and role. Load fills the controls from the stored
 * setting. Every user edit sets modified_. Check only refuses input when the page was touched and
 * the controls name no location. Save stores ChosenLocation's result and reports whether the
 * stored setting changed. The dialog's OK is expected to call Check before Save, so that a refusal
 * can keep the dialog open.
 */
#include "mainwindow/ui/database_place_page.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/server_faults.h"
#include "platform/dialogs.h"
#include "platform/sql_engine.h"
#include "platform/ui/access_keys.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvek {

namespace {

constexpr int kFieldsMissingText = 24082;
constexpr int kFolderMissingText = 24083;
constexpr int kServerNameNotPlainText = 25708;

// Creates a child widget of type T under parent with the given object name, so each control can be
// found by name.
template <typename T> T* Named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label that wraps its text, for the notes that may run longer than the page is wide.
QLabel* Note(QWidget* parent, const char* name)
{
    auto* label = Named<QLabel>(parent, name);
    label->setWordWrap(true);
    return label;
}

} // namespace

TDatabasePlacePage::TDatabasePlacePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet_Database"));
    GroupBox_Database = Named<QGroupBox>(this, "GroupBox_Database");
    RadioButton_DatabaseFolder = Named<QRadioButton>(GroupBox_Database, "RadioButton_DatabaseFolder");
    RadioButton_DatabaseServer = Named<QRadioButton>(GroupBox_Database, "RadioButton_DatabaseServer");
    Label_DatabaseFolder = Named<QLabel>(GroupBox_Database, "Label_DatabaseFolder");
    Edit_DatabaseFolder = Named<QLineEdit>(GroupBox_Database, "Edit_DatabaseFolder");
    Button_ChooseDatabaseFolder = Named<QPushButton>(GroupBox_Database, "Button_ChooseDatabaseFolder");
    Label_ServerHost = Named<QLabel>(GroupBox_Database, "Label_ServerHost");
    Edit_ServerHost = Named<QLineEdit>(GroupBox_Database, "Edit_ServerHost");
    Label_ServerPort = Named<QLabel>(GroupBox_Database, "Label_ServerPort");
    SpinBox_ServerPort = Named<QSpinBox>(GroupBox_Database, "SpinBox_ServerPort");
    // The port range allows any valid TCP port. This value is set before valueChanged is connected
    // below, so it does not mark the page as touched.
    SpinBox_ServerPort->setRange(1, 65535);
    SpinBox_ServerPort->setValue(5432);
    Label_ServerDatabase = Named<QLabel>(GroupBox_Database, "Label_ServerDatabase");
    Edit_ServerDatabase = Named<QLineEdit>(GroupBox_Database, "Edit_ServerDatabase");
    Label_ServerRole = Named<QLabel>(GroupBox_Database, "Label_ServerRole");
    Edit_ServerRole = Named<QLineEdit>(GroupBox_Database, "Edit_ServerRole");
    Label_PasswordNote = Note(GroupBox_Database, "Label_PasswordNote");
    Label_NextStartNote = Note(this, "Label_NextStartNote");
    Label_DatabaseInUse = Note(this, "Label_DatabaseInUse");
    Label_DatabaseInUse->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The fields of a choice stand indented under its button.
    auto* grid = new QGridLayout(GroupBox_Database);
    // Column 0 holds nothing but the two radio buttons, which span all five columns. Its minimum
    // width therefore becomes the indent of the fields under each choice.
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(RadioButton_DatabaseFolder, 0, 0, 1, 5);
    grid->addWidget(Label_DatabaseFolder, 1, 1);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Edit_DatabaseFolder, 1);
    folder->addWidget(Button_ChooseDatabaseFolder);
    grid->addLayout(folder, 1, 2, 1, 3);
    grid->addWidget(RadioButton_DatabaseServer, 2, 0, 1, 5);
    grid->addWidget(Label_ServerHost, 3, 1);
    grid->addWidget(Edit_ServerHost, 3, 2);
    grid->addWidget(Label_ServerPort, 3, 3);
    grid->addWidget(SpinBox_ServerPort, 3, 4);
    grid->addWidget(Label_ServerDatabase, 4, 1);
    grid->addWidget(Edit_ServerDatabase, 4, 2);
    grid->addWidget(Label_ServerRole, 4, 3);
    grid->addWidget(Edit_ServerRole, 4, 4);
    grid->addWidget(Label_PasswordNote, 5, 1, 1, 4);
    // Any extra width goes two parts to the host and database edits and one part to the port and
    // role column.
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox_Database);
    layout->addWidget(Label_NextStartNote);
    layout->addWidget(Label_DatabaseInUse);
    layout->addStretch(1);

    connect(RadioButton_DatabaseFolder, &QRadioButton::toggled, this, &TDatabasePlacePage::UpdateEnabled);
    connect(RadioButton_DatabaseServer, &QRadioButton::toggled, this, &TDatabasePlacePage::UpdateEnabled);
    connect(Button_ChooseDatabaseFolder, &QPushButton::clicked, this, &TDatabasePlacePage::ChooseFolder);
    // What the user changes is stored at OK; an untouched page stores nothing.
    const auto touched = [this] { modified_ = true; };
    // clicked and textEdited fire only on user action, not on the setChecked and setText calls in
    // Load, so loading does not count as a change.
    for (QRadioButton* button : { RadioButton_DatabaseFolder, RadioButton_DatabaseServer })
        connect(button, &QRadioButton::clicked, this, touched);
    for (QLineEdit* edit : { Edit_DatabaseFolder, Edit_ServerHost, Edit_ServerDatabase, Edit_ServerRole })
        connect(edit, &QLineEdit::textEdited, this, touched);
    // Unlike the signals above, valueChanged also fires on setValue. Load must therefore clear
    // modified_ after it sets the port.
    connect(SpinBox_ServerPort, &QSpinBox::valueChanged, this, touched);
    // Setting the check here emits toggled, which calls UpdateEnabled, but not clicked, so the
    // page stays untouched. The explicit UpdateEnabled call covers the case where the button was
    // already checked.
    RadioButton_DatabaseFolder->setChecked(true);
    UpdateEnabled();
}

void TDatabasePlacePage::RefreshTexts()
{
    GroupBox_Database->setTitle(GetString(24085));
    RadioButton_DatabaseFolder->setText(GetString(24071));
    RadioButton_DatabaseServer->setText(GetString(24072));
    Label_DatabaseFolder->setText(GetString(24073));
    Button_ChooseDatabaseFolder->setText(GetString(24074));
    Label_ServerHost->setText(GetString(24075));
    Label_ServerPort->setText(GetString(24076));
    Label_ServerDatabase->setText(GetString(24077));
    Label_ServerRole->setText(GetString(24078));
    Edit_ServerRole->setPlaceholderText(GetString(24086));
    Label_PasswordNote->setText(GetString(24079));
    Label_NextStartNote->setText(GetString(24080));
    ShowDatabaseInUse();
}

void TDatabasePlacePage::ShowDatabaseInUse()
{
    // The line of the database in use follows DatabaseDir, not the controls. A server is shown by
    // its label; a folder is shown with native separators.
    Label_DatabaseInUse->setText(GetString(
        24081, { IsServerLocation(DatabaseDir) ? ServerLabel(DatabaseDir) : QDir::toNativeSeparators(DatabaseDir) }));
}

void TDatabasePlacePage::Load()
{
    // With no stored setting, the default folder is shown as the choice.
    const QString stored = DatabaseLocationSetting.isEmpty() ? DefaultDatabaseDir() : DatabaseLocationSetting;
    TServerDatabase server;
    // Cleared first so a stored folder location does not keep the service of an earlier server
    // location.
    service_.clear();
    // A server location that fails to parse falls to the folder branch, and its text is shown in
    // the folder field.
    if (IsServerLocation(stored) && ParseServerLocation(stored, server)) {
        RadioButton_DatabaseServer->setChecked(true);
        Edit_ServerHost->setText(server.Host);
        SpinBox_ServerPort->setValue(server.Port);
        Edit_ServerDatabase->setText(server.Database);
        Edit_ServerRole->setText(server.User);
        service_ = server.Service;
        // The folder field still gets the default folder, so switching to the folder choice offers
        // a value.
        Edit_DatabaseFolder->setText(QDir::toNativeSeparators(DefaultDatabaseDir()));
    } else {
        RadioButton_DatabaseFolder->setChecked(true);
        Edit_DatabaseFolder->setText(QDir::toNativeSeparators(stored));
        Edit_ServerHost->clear();
        SpinBox_ServerPort->setValue(5432);
        Edit_ServerDatabase->clear();
        Edit_ServerRole->clear();
    }
    // The captions keep their access keys: only the line of the database in use is new.
    ShowDatabaseInUse();
    UpdateEnabled();
    // This must stay last: setValue above emits valueChanged, which has just set modified_ through
    // the touched handler.
    modified_ = false;
}

QString TDatabasePlacePage::ChosenLocation(QString* refusal, QWidget** field) const
{
    // Fills only the outputs the caller asked for. It returns an empty string so each refusal can
    // be returned directly as the result.
    const auto refuse = [&](const QString& text, QWidget* widget) {
        if (refusal)
            *refusal = text;
        if (field)
            *field = widget;
        return QString();
    };
    if (RadioButton_DatabaseFolder->isChecked()) {
        // The typed folder is trimmed and turned into forward slashes before DatabaseDirOf. A
        // result that is empty or reads as a server location is refused, with the folder field to
        // correct.
        const QString folder = DatabaseDirOf(QDir::fromNativeSeparators(Edit_DatabaseFolder->text().trimmed()));
        return folder.isEmpty() || IsServerLocation(folder) ? refuse(GetString(kFolderMissingText), Edit_DatabaseFolder)
                                                            : folder;
    }
    TServerDatabase server;
    server.Host = Edit_ServerHost->text().trimmed();
    // The port needs no check of its own: the spin box keeps it within 1 to 65535.
    server.Port = SpinBox_ServerPort->value();
    server.Database = Edit_ServerDatabase->text().trimmed();
    server.User = Edit_ServerRole->text().trimmed();
    // The service comes from the loaded location, because the page has no field for it.
    server.Service = service_;
    // Host and database are required; the role may stay empty. Each refusal names the field that
    // is missing.
    if (server.Host.isEmpty())
        return refuse(GetString(kFieldsMissingText), Edit_ServerHost);
    if (server.Database.isEmpty())
        return refuse(GetString(kFieldsMissingText), Edit_ServerDatabase);
    // The server's name goes into the address as typed: one that would make it no address
    // (a blank, a scheme, a port of its own) is refused with the name and why; an address
    // that does not read back is refused as the command line and the settings file
    // refuse it.
    const bool plainName = std::none_of(server.Host.begin(), server.Host.end(),
        [](QChar c) { return c.isSpace() || QStringLiteral(":/?#@[]").contains(c); });
    // For example, "lab:5433" (a port of its own) or "lab server" (a blank) is refused, and the
    // name is quoted in the message.
    if (!plainName)
        return refuse(GetString(kServerNameNotPlainText, { server.Host }), Edit_ServerHost);
    const QString location = ServerLocation(server);
    if (LocationProblem(location) != TLocationProblem::None)
        return refuse(AddressRefusalText(location), Edit_ServerHost);
    return location;
}

bool TDatabasePlacePage::Check()
{
    if (!modified_)
        return true;
    QString refusal;
    QWidget* field = nullptr;
    // A non-empty location means the controls are acceptable, so no message is shown.
    if (!ChosenLocation(&refusal, &field).isEmpty())
        return true;
    MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
    if (field)
        field->setFocus();
    return false;
}

bool TDatabasePlacePage::Save()
{
    // An untouched page stores nothing, even if its controls would name another location.
    if (!modified_)
        return false;
    // Cleared before the location is checked, so a second Save without new edits stores nothing,
    // whether or not this one stored.
    modified_ = false;
    const QString location = ChosenLocation();
    if (location.isEmpty())
        return false;
    const QString before = DatabaseLocationSetting;
    StoreDatabaseLocation(location);
    // Compares the setting before and after the store. Choosing the location already stored
    // returns false, for example.
    return DatabaseLocationSetting != before;
}

void TDatabasePlacePage::UpdateEnabled()
{
    const bool folder = RadioButton_DatabaseFolder->isChecked();
    // The casts give the initializer list a single element type. The folder controls are enabled
    // only while the folder choice is checked; the server controls and the password note are
    // enabled only while it is not.
    for (QWidget* w : { static_cast<QWidget*>(Label_DatabaseFolder), static_cast<QWidget*>(Edit_DatabaseFolder),
             static_cast<QWidget*>(Button_ChooseDatabaseFolder) })
        w->setEnabled(folder);
    for (QWidget* w : { static_cast<QWidget*>(Label_ServerHost), static_cast<QWidget*>(Edit_ServerHost),
             static_cast<QWidget*>(Label_ServerPort), static_cast<QWidget*>(SpinBox_ServerPort),
             static_cast<QWidget*>(Label_ServerDatabase), static_cast<QWidget*>(Edit_ServerDatabase),
             static_cast<QWidget*>(Label_ServerRole), static_cast<QWidget*>(Edit_ServerRole),
             static_cast<QWidget*>(Label_PasswordNote) })
        w->setEnabled(!folder);
}

void TDatabasePlacePage::ChooseFolder()
{
    QString folder = QDir::fromNativeSeparators(Edit_DatabaseFolder->text().trimmed());
    // The dialog's title is the folder choice's caption without its access key. If the dialog is
    // cancelled, both the field and modified_ stay as they were.
    if (SelectFolderDialog(WithoutAccessKey(RadioButton_DatabaseFolder->text()), folder)) {
        Edit_DatabaseFolder->setText(QDir::toNativeSeparators(folder));
        // Set by hand because setText does not emit textEdited.
        modified_ = true;
    }
}

} // namespace orvek
