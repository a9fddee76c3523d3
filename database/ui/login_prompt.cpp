/*
 * Asks the login questions through modal dialogs. AskLogin offers the names in a combo box and
 * returns the chosen name and the typed password. AskNewPassword returns the new password that the
 * password dialog accepted against storedHash. Both return false when the dialog is not accepted,
 * and then leave their out parameters unchanged.
 */
#include "database/ui/login_prompt.h"

#include "database/ui/login_dialog.h"
#include "database/ui/password_dialog.h"
#include "platform/ui/window_placement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace orvek {

bool WidgetLoginPrompt::AskLogin(const QStringList& names, int selected, QString& userName, QString& password)
{
    TfPrihlasenieDoProgramu dialog(AskingWindow());
    dialog.ComboBox1->addItems(names);
    // Clamps the preselection into the list, e.g. selected 5 with 3 names picks index 2; with no
    // names the index is -1, so no item is current.
    dialog.ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : qBound(0, selected, int(names.size()) - 1));
    dialog.ComboBox1->setEnabled(true);
    // The password box opens empty: the user types the password of the chosen name.
    dialog.PresetPassword.clear();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.Password->text();
    userName = dialog.ComboBox1->currentText();
    dialog.Password->clear();
    dialog.UserName->clear();
    return true;
}

bool WidgetLoginPrompt::AskNewPassword(
    const QString& storedHash, QString& newPassword, const QString& userLabel, bool forced)
{
    TfZmenaHesla dialog(AskingWindow());
    dialog.LabelUser->setText(userLabel);
    dialog.LabelUser->setVisible(!userLabel.isEmpty());
    dialog.OldPasswordToCheck = storedHash;
    dialog.RefuseOldPassword = forced;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newPassword = dialog.NewPassword;
    return true;
}

} // namespace orvek
