#pragma once
// The answers of a benchmark run, which has no user: every message box is cancelled and
// every file, colour, font or input dialog is left unanswered.

#include "platform/dialogs.h"

namespace orvek {

class SilentDialogs : public DialogHandler {
public:
    int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int) override { return mrCancel; }
    bool OpenFileDialog(FileDialogRequest&) override { return false; }
    bool SaveFileDialog(FileDialogRequest&) override { return false; }
    bool ColorDialog(std::uint32_t&) override { return false; }
    bool FontDialog(QString&, int&) override { return false; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};

} // namespace orvek
