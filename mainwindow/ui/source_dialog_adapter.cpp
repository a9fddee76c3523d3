/*
 * Fits the TfOrvek6 source dialog to the TSourceDialog interface through one dialog that the
 * adapter owns for its whole life. Load copies a TSourceDialogData into the dialog's fields and
 * widgets, ShowModal runs it, and ReadBack copies the edited fields back into a TSourceDialogData,
 * so the calls go in that order. MakeSourceDialogAdapter hands out a new adapter as a
 * TSourceDialog.
 */
#include "mainwindow/ui/source_dialog_adapter.h"

#include "mainwindow/ui/cell_dialog_widgets.h"
#include "sources/ui/source_dialog.h"

#include <QApplication>
#include <QCheckBox>

namespace orvek {

// The dialog is parented to whichever window is active when the adapter is built;
// QApplication::activeWindow returns null when none is.
TSourceDialogAdapter::TSourceDialogAdapter()
    : dialog_(std::make_unique<TfOrvek6>(QApplication::activeWindow()))
{
}

TSourceDialogAdapter::~TSourceDialogAdapter() = default;

void TSourceDialogAdapter::Load(const TSourceDialogData& data)
{
    TfOrvek6& d = *dialog_;
    // The texts follow the language in force at this opening.
    d.RefreshTexts();
    // Inputs are cleared before the new fields are copied in, so nothing from an earlier opening
    // is carried over.
    d.ClearInputs();
    d.FOwnerCell = data.FOwnerCell;
    d.FSourceCell = nullptr;
    d.FAcceptMethod = data.AcceptMethod;
    d.FIsNewSource = data.FIsNewSource;
    d.FCellName = data.FCellName;
    d.FCellNameLock = data.FCellNameLock;
    d.FComment = data.FComment;
    d.FCommentLock = data.FCommentLock;
    d.FUnit = data.FUnit;
    d.FInput = data.FInput;
    // The load keeps the caller's decision whether the active flag may change.
    d.CheckBox_Aktivita->setChecked(data.Active);
    d.CheckBox_Aktivita->setEnabled(data.ActiveEnabled);
    d.LoadUncertaintyInput();
}

int TSourceDialogAdapter::ShowModal()
{
    return ExecRefusingNul(*dialog_);
}

void TSourceDialogAdapter::ReadBack(TSourceDialogData& data)
{
    const TfOrvek6& d = *dialog_;
    data.FCellName = d.FCellName;
    data.FCommentChanged = d.FCommentChanged;
    // The comment is copied back only when the dialog marks it changed; otherwise the caller's
    // FComment stays untouched.
    if (d.FCommentChanged)
        data.FComment = d.FComment;
    data.FInput = d.FInput;
    data.Active = d.CheckBox_Aktivita->isChecked();
    data.FHandsMean = d.FHandsMean;
    data.FMeanText = d.FMeanText;
}

std::unique_ptr<TSourceDialog> MakeSourceDialogAdapter()
{
    return std::make_unique<TSourceDialogAdapter>();
}

} // namespace orvek
