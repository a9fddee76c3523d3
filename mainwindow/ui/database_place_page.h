#pragma once
// The settings dialog's page of the database: the records database is either a folder
// on this computer (SQLite) or a lab's server database (server, port, database, role).
// The page has no password field: the connection takes the password from ~/.pgpass or
// from the connection service file, and the page says so. The choice is stored at OK
// and used from the next start; `--database` on the command line overrides it.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvek {

class TDatabasePlacePage : public QWidget {
    Q_OBJECT
public:
    explicit TDatabasePlacePage(QWidget* parent = nullptr);

    void RefreshTexts();
    // Fills the controls from the stored choice (the default folder when none); the page
    // counts as untouched until the user changes a control.
    void Load();
    // The location the controls name; empty, with the refusal's text and the field to
    // correct, when they name none.
    QString ChosenLocation(QString* refusal = nullptr, QWidget** field = nullptr) const;
    // False, after the refusal is shown and its field focused, when the user changed the
    // controls and they name no database.
    bool Check();
    // Stores the choice the user made; True when it differs from the stored one.
    bool Save();

    QGroupBox* GroupBox_Database = nullptr;
    QRadioButton* RadioButton_DatabaseFolder = nullptr;
    QRadioButton* RadioButton_DatabaseServer = nullptr;
    QLabel* Label_DatabaseFolder = nullptr;
    QLineEdit* Edit_DatabaseFolder = nullptr;
    QPushButton* Button_ChooseDatabaseFolder = nullptr;
    QLabel* Label_ServerHost = nullptr;
    QLineEdit* Edit_ServerHost = nullptr;
    QLabel* Label_ServerPort = nullptr;
    QSpinBox* SpinBox_ServerPort = nullptr;
    QLabel* Label_ServerDatabase = nullptr;
    QLineEdit* Edit_ServerDatabase = nullptr;
    QLabel* Label_ServerRole = nullptr;
    QLineEdit* Edit_ServerRole = nullptr;
    QLabel* Label_PasswordNote = nullptr;
    QLabel* Label_NextStartNote = nullptr;
    QLabel* Label_DatabaseInUse = nullptr;

private:
    void ShowDatabaseInUse();
    void UpdateEnabled();
    void ChooseFolder();
    // The service of the stored server location: the page keeps it, it has no field.
    QString service_;
    bool modified_ = false;
};

} // namespace orvek
