// What the user may change in the source dialog: the edit level (0 view, 1 template
// locks, 2 full) and, at level 1, the lock flag of each input decide which controls are
// read-only or disabled; colours show the result, a control a template lock fixes says
// so in its tooltip, and the dialog's status bar names the way to an editable copy. The
// condition editor of the estimate page opens from here too, since its button follows
// the estimate's lock.

#include "sources/ui/source_dialog.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/string_table.h"
#include "engine/limit_methods.h"
#include "engine/source_uncertainty.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "sources/source_owner.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/edit_uncertainty_condition.h"
#include "sources/ui/reading_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

namespace orvek {

namespace {

// Both the base and the button colour follow the enabled state, which covers drop-down lists as
// well as the date edit.
void SetListColour(QWidget* control)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, EnabledColor(control->isEnabled()));
    p.setColor(QPalette::Button, EnabledColor(control->isEnabled()));
    control->setPalette(p);
}

// A control the user can type into or choose in.
bool TakesInput(const QWidget* control)
{
    // A control counts only when it is enabled and reachable by Tab. Buttons, check boxes and
    // other widget types never count.
    if (!control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return !edit->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->isReadOnly();
    // A grid counts only when it has at least one edit trigger.
    if (auto* grid = qobject_cast<const QAbstractItemView*>(control))
        return grid->editTriggers() != QAbstractItemView::NoEditTriggers;
    return qobject_cast<const QComboBox*>(control) != nullptr;
}

// A field that would look as if it took typing while it takes none.
bool LooksLikeInputButIsNot(const QWidget* control)
{
    // Any disabled control counts, as do read-only line and text edits. Other enabled controls do
    // not.
    if (!control->isEnabled())
        return true;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(control))
        return text->isReadOnly();
    return false;
}

constexpr int kFixedByTemplateHintText = 23751;
constexpr int kFixedByTemplateStatusText = 23752;
constexpr int kShowSourceTemplateText = 392;
constexpr int kTemplateMenuText = 711;
constexpr int kCopyAsNewTemplateText = 709;

QString MenuText(int text)
{
    // The ampersand accelerator markers are removed so the menu captions read as plain text inside
    // the status message.
    return GetString(text).remove(QLatin1Char('&'));
}

} // namespace

void TfOrvek6::ExplainTemplateLock(QWidget* control)
{
    // The control's own tooltip is saved before the hint is appended, so ForgetTemplateLocks can
    // put it back. The hint goes on a new line after an existing tooltip.
    const QString own = control->toolTip();
    templateLocked_.emplace_back(control, own);
    const QString why = GetString(kFixedByTemplateHintText);
    control->setToolTip(own.isEmpty() ? why : own + QLatin1Char('\n') + why);
}

void TfOrvek6::ForgetTemplateLocks()
{
    // Entries whose control is null are skipped. Once the list is emptied, the status is hidden
    // and refitted, which sets the label's minimum height back to 0.
    for (const auto& [control, own] : templateLocked_)
        if (control)
            control->setToolTip(own);
    templateLocked_.clear();
    TemplateLockText->clear();
    TemplateLockStatus->hide();
    FitTemplateLockStatus();
}

void TfOrvek6::FocusFirstInput()
{
    // Without a focused field the window would give the focus to the first in tab
    // order when it shows, whatever it takes.
    QWidget* current = focusWidget();
    // A focused control that really takes input keeps the focus.
    if (current && !LooksLikeInputButIsNot(current))
        return;
    QWidget* start = current ? current : this;
    // The walk goes once round the focus chain, starting after the current control (or the
    // dialog), and stops before it comes back to the start. It takes the first control that is in
    // this window, visible and accepting input.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (w->window() == this && w->isVisibleTo(this) && TakesInput(w)) {
            w->setFocus();
            return;
        }
    (Button_OK->isEnabled() ? Button_OK : Button_Cancel)->setFocus();
}

void TfOrvek6::FitTemplateLockStatus()
{
    if (!TemplateLockStatus || !TemplateLockText)
        return;
    int height = 0;
    if (!TemplateLockStatus->isHidden()) {
        // The status bar's own margins and the size grip's room are left out generously.
        const QMargins frame = mainLayout_->contentsMargins();
        // For example, a 600-wide dialog with 9-pixel side margins gives 600-18-24 = 558. Widths
        // below 100 are raised to 100 before the height is asked for.
        const int width = this->width() - frame.left() - frame.right() - 24;
        height = TemplateLockText->heightForWidth(std::max(width, 100));
    }
    TemplateLockText->setMinimumHeight(std::max(height, 0));
}

void TfOrvek6::ApplyEditLevel()
{
    // Old locks are undone first, so tooltips are back to their own text and the lock list is
    // empty before the new level adds entries.
    ForgetTemplateLocks();
    // Level 1 starts from level 2's states.
    SetEditableByLevel(EditMode != 0);
    if (EditMode != 1)
        return;
    // Level 1: the template's locks. Every control a lock fixes says so in its tooltip,
    // and the status bar names the way to an editable copy.
    ApplyFrameLocks();
    // Limit methods keep their inputs on the distribution sub-pages, and all other methods on
    // their own pages, so each has its own lock table.
    if (IsLimitMethod(FInput.TSN))
        ApplyLimitPageLocks();
    else
        ApplyMethodPageLocks();
    // The status bar appears only if at least one control was locked above.
    ShowTemplateLockStatus();
}

void TfOrvek6::SetEditableByLevel(bool edit)
{
    for (QWidget* control : std::initializer_list<QWidget*> { Edit_ExpirationDate, Label_PlatnostDo, CheckBox_Aktivita,
             SpeedButton_Editor, SpeedButton_CopyComment, SpeedButton_PasteComment, ComboBox_VstupStandardnejNeistoty,
             Page2.ComboBox_Rozdelenie, Page1.ComboBox_Moznosti_1, Page2.ComboBox_Moznosti_2_3,
             Page2.ComboBox_Moznosti_2_4, Page2.ComboBox_KonfidencnaPravdepodobnost })
        control->setEnabled(edit);
    Edit_NazovBunky->setReadOnly(!edit);
    RichEdit_PopisBunky->setReadOnly(!edit);
    for (QLineEdit* input :
        { Page1.Edit_KvalifikovanyOdhad, Page1.Edit_RelNeistota_1, Page1.Edit_PocetStupnovVolnosti_1,
            Page2.Edit_IntervalSpolahlivosti_2_1, Page2.Edit_PocetStupnovVolnosti_2_1,
            Page2.Edit_IntervalSpolahlivosti_2_2, Page2.Edit_PocetStupnovVolnosti_2_2,
            Page2.Edit_StandardnaNeistota_2_3, Page2.Edit_PocetStupnovVolnosti_2_3, Page2.Edit_RozsirenaNeistota_2_4,
            Page2.Edit_PocetStupnovVolnosti_2_4, Page2.Edit_IntervalSpolahlivosti_2_5,
            Page2.Edit_PocetStupnovVolnosti_2_5, Page2.Edit_TvarovyFaktor, Page2.Edit_PolosirkaDistribucie,
            Page4.Edit_StandardnaOdchylkaPopulacie, Page4.Edit_PocetstupnovVolnosti_4, Page5.Edit_StandardnaOdchylka_5,
            Page5.Edit_PocetStupnovVolnosti_5, Page6.Edit_PocetstupnovVolnosti_6, Page9.Edit_PocetstupnovVolnosti_9 })
        input->setReadOnly(!edit);
    // These lists are disabled at every level. Their sub-pages fix the degrees of freedom as
    // infinite, as ApplyInfiniteDof does.
    for (QComboBox* fixed : { Page2.ComboBox_Moznosti_2_1, Page2.ComboBox_Moznosti_2_2, Page2.ComboBox_Moznosti_2_5,
             Page2.ComboBox_Moznosti_2_6 })
        fixed->setEnabled(false);
    for (int page : { 3, 4, 6, 9, 10 })
        SetGridEditing(*ReadingGrid(page), edit);
    // Table protection is the inverse of the edit flag: it is on at level 0.
    Page7.Table_7->SetEnableProtection(!edit);
    Page8.Table_8->SetEnableProtection(!edit);
    for (QWidget* setting : std::initializer_list<QWidget*> { ChartShared.ComboBox_Standardna_neisota_sa_rovna,
             Page7.RadioButton_RegulacneParametre_Zadane_7, Page7.RadioButton_RegulacneParametre_Pocitane_7,
             Page8.RadioButton_RegulacneParametre_Zadane_8, Page8.RadioButton_RegulacneParametre_Pocitane_8,
             Page7.RadioButton_s_0_8869xMR, Page7.RadioButton_s_svyp_div_C4, Page7.RadioButton_s_svyp,
             Page7.Edit_N_pre_priemer_7, Page8.Edit_N_pre_priemer_8, Page7.Edit_CentralnaLinia_7,
             Page8.Edit_CentralnaLinia_8, Page7.EditStandardnaOdchylka_7, Page8.EditStandardnaOdchylka_8 })
        setting->setEnabled(edit);
    // These check boxes stay enabled at every level, including view-only.
    for (QCheckBox* box : { Page7.CheckBox_ShowDateMeasurement_7, Page8.CheckBox_ShowDateMeasurement_8,
             Page7.CheckBox_DeleniePodlaDatumu_7, Page8.CheckBox_DeleniePodlaDatumu_8 })
        box->setEnabled(true);
    // The condition editor writes the estimate: it follows the estimate edit.
    Page1.SpeedButton_EditConditions->setEnabled(edit);
}

void TfOrvek6::ExplainIfLocked(QWidget* control, quint8 lock)
{
    if (lock != 0)
        ExplainTemplateLock(control);
}

void TfOrvek6::LockEdit(QLineEdit* edit, quint8 lock)
{
    // A zero lock explicitly clears read-only, overriding the state level 2 left.
    edit->setReadOnly(lock != 0);
    ExplainIfLocked(edit, lock);
}

void TfOrvek6::LockList(QComboBox* list, quint8 lock)
{
    list->setEnabled(lock == 0);
    ExplainIfLocked(list, lock);
}

void TfOrvek6::LockGrid(QTableWidget* grid, quint8 lock)
{
    SetGridEditing(*grid, lock == 0);
    ExplainIfLocked(grid, lock);
}

void TfOrvek6::ApplyFrameLocks()
{
    // At level 1 the expiry date is disabled whatever the locks say.
    Edit_ExpirationDate->setEnabled(false);
    Label_PlatnostDo->setEnabled(false);
    Edit_NazovBunky->setReadOnly(FCellNameLock != 0);
    ExplainIfLocked(Edit_NazovBunky, FCellNameLock);
    // One lock, TSNLock, fixes both the method list and the distribution list.
    const bool methodFree = FInput.TSNLock == 0;
    ComboBox_VstupStandardnejNeistoty->setEnabled(methodFree);
    Page2.ComboBox_Rozdelenie->setEnabled(methodFree);
    ExplainIfLocked(ComboBox_VstupStandardnejNeistoty, FInput.TSNLock);
    ExplainIfLocked(Page2.ComboBox_Rozdelenie, FInput.TSNLock);
    const bool commentFree = FCommentLock == 0;
    RichEdit_PopisBunky->setReadOnly(!commentFree);
    ExplainIfLocked(RichEdit_PopisBunky, FCommentLock);
    // The comment lock also governs the editor, copy and paste buttons, since these can change the
    // comment.
    for (QToolButton* button : { SpeedButton_Editor, SpeedButton_PasteComment, SpeedButton_CopyComment })
        button->setEnabled(commentFree);
}

void TfOrvek6::ApplyLimitPageLocks()
{
    const TVstupStandardnejNeistoty& in = FInput;
    // The cases are FInput.TSN values. Degrees-of-freedom edits fixed as infinite are made
    // read-only without a template tooltip, because no template lock is involved.
    switch (in.TSN) {
    case 1:
        Page2.ComboBox_Moznosti_2_1->setEnabled(false);
        LockEdit(Page2.Edit_IntervalSpolahlivosti_2_1, in.IS_2_1.Lock);
        Page2.Edit_PocetStupnovVolnosti_2_1->setReadOnly(true);
        break;
    case 2:
        Page2.ComboBox_Moznosti_2_2->setEnabled(false);
        LockEdit(Page2.Edit_IntervalSpolahlivosti_2_2, in.IS_2_2.Lock);
        Page2.Edit_PocetStupnovVolnosti_2_2->setReadOnly(true);
        break;
    case 3:
        // In sub-pages 3 and 4 the option list and the degrees-of-freedom edit carry separate
        // locks, so either one can be fixed alone.
        LockList(Page2.ComboBox_Moznosti_2_3, in.ZPSV_2_3Lock);
        LockEdit(Page2.Edit_StandardnaNeistota_2_3, in.SO_2_3.Lock);
        LockEdit(Page2.Edit_PocetStupnovVolnosti_2_3, in.PSV_2_3.Lock);
        break;
    case 4:
        LockList(Page2.ComboBox_KonfidencnaPravdepodobnost, in.HSLock);
        LockList(Page2.ComboBox_Moznosti_2_4, in.ZPSV_2_4Lock);
        LockEdit(Page2.Edit_RozsirenaNeistota_2_4, in.IS_2_4.Lock);
        LockEdit(Page2.Edit_PocetStupnovVolnosti_2_4, in.PSV_2_4.Lock);
        break;
    case 5:
        Page2.ComboBox_Moznosti_2_5->setEnabled(false);
        LockEdit(Page2.Edit_IntervalSpolahlivosti_2_5, in.IS_2_5.Lock);
        Page2.Edit_PocetStupnovVolnosti_2_5->setReadOnly(true);
        break;
    default: // 10
        Page2.ComboBox_Moznosti_2_6->setEnabled(false);
        LockEdit(Page2.Edit_TvarovyFaktor, in.TFa_2_6.Lock);
        LockEdit(Page2.Edit_PolosirkaDistribucie, in.PD_2_6.Lock);
        Page2.Edit_PocetStupnovVolnosti_2_6->setReadOnly(true);
        break;
    }
}

void TfOrvek6::ApplyMethodPageLocks()
{
    const TVstupStandardnejNeistoty& in = FInput;
    switch (in.TSN) {
    case 0:
        LockList(Page1.ComboBox_Moznosti_1, in.ZPSV_1Lock);
        LockEdit(Page1.Edit_KvalifikovanyOdhad, in.KO.Lock);
        LockEdit(Page1.Edit_PocetStupnovVolnosti_1, in.PSV_1.Lock);
        LockEdit(Page1.Edit_RelNeistota_1, in.RN_1.Lock);
        // The condition button is enabled exactly when the estimate's lock is zero.
        Page1.SpeedButton_EditConditions->setEnabled(in.KO.Lock == 0);
        break;
    case 6:
        LockGrid(Page3.StringGrid_VlastneMeranie_3, in.VM_3.Lock);
        break;
    case 7:
        LockGrid(Page4.StringGrid_VlastneMeranie_4, in.VM_4.Lock);
        LockEdit(Page4.Edit_StandardnaOdchylkaPopulacie, in.SOP.Lock);
        LockEdit(Page4.Edit_PocetstupnovVolnosti_4, in.PSV_4.Lock);
        break;
    case 8:
        LockEdit(Page5.Edit_StandardnaOdchylka_5, in.SO_5.Lock);
        LockEdit(Page5.Edit_PocetStupnovVolnosti_5, in.PSV_5.Lock);
        break;
    case 9:
        LockEdit(Page6.Edit_PocetstupnovVolnosti_6, in.PSV_6.Lock);
        LockGrid(Page6.StringGrid_VlastneMeranie_6, in.VM_6.Lock);
        break;
    case 11:
        // A nonzero lock turns the table's protection on.
        Page7.Table_7->SetEnableProtection(in.VM_7.Lock != 0);
        ExplainIfLocked(Page7.Table_7, in.VM_7.Lock);
        break;
    case 12:
        // The subgroup table follows its value list as the individuals table does.
        Page8.Table_8->SetEnableProtection(in.VM_8.Lock != 0);
        ExplainIfLocked(Page8.Table_8, in.VM_8.Lock);
        break;
    case 13:
        LockGrid(Page9.StringGrid_VlastneMeranie_9, in.VM_9.Lock);
        LockEdit(Page9.Edit_PocetstupnovVolnosti_9, in.PSV_9.Lock);
        break;
    case 14:
        LockGrid(Page10.StringGrid_VlastneMeranie_10, in.VM_10.Lock);
        break;
    default:
        break;
    }
}

void TfOrvek6::ShowTemplateLockStatus()
{
    if (templateLocked_.empty())
        return;
    // The three menu captions are passed in this order as the message's arguments.
    TemplateLockText->setText(GetString(kFixedByTemplateStatusText,
        { MenuText(kShowSourceTemplateText), MenuText(kTemplateMenuText), MenuText(kCopyAsNewTemplateText) }));
    TemplateLockStatus->show();
    FitTemplateLockStatus();
}

void TfOrvek6::ColourInputs()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The Page6 degrees-of-freedom edit is skipped, as is the date edit's inner line edit
        // (whose parent is the date edit). The date edit is coloured by its enabled state below
        // instead.
        if (edit == Page6.Edit_PocetstupnovVolnosti_6 || edit->parent() == Edit_ExpirationDate)
            continue;
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, ReadOnlyColor(edit->isReadOnly()));
        edit->setPalette(p);
    }
    Comment->ApplyReadOnlyColor();
    for (QWidget* list : std::initializer_list<QWidget*> { Edit_ExpirationDate, ComboBox_VstupStandardnejNeistoty,
             Page2.ComboBox_Rozdelenie, Page1.ComboBox_Moznosti_1, Page2.ComboBox_Moznosti_2_1,
             Page2.ComboBox_Moznosti_2_2, Page2.ComboBox_Moznosti_2_3, Page2.ComboBox_Moznosti_2_4,
             Page2.ComboBox_Moznosti_2_5, Page2.ComboBox_Moznosti_2_6, Page2.ComboBox_KonfidencnaPravdepodobnost })
        SetListColour(list);
    const std::pair<int, QToolButton*> pastes[] = { { 3, Page3.SpeedButton_Paste_VlastneMeranie_3 },
        { 4, Page4.SpeedButton_Paste_VlastneMeranie_4 }, { 6, Page6.SpeedButton_Paste_VlastneMeranie_6 },
        { 9, Page9.SpeedButton_Paste_VlastneMeranie_9 }, { 10, Page10.SpeedButton_Paste_VlastneMeranie_10 } };
    // Each reading grid is coloured by whether it takes edits, and its paste button is shown only
    // when it does.
    for (const auto& [page, paste] : pastes) {
        QTableWidget* grid = ReadingGrid(page);
        const bool editing = GridEditing(*grid);
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, ReadOnlyColor(!editing));
        grid->setPalette(p);
        paste->setVisible(editing);
    }
    // The shared paste button is hidden only when both chart tables are protected.
    ChartShared.SpeedButton_PasteToTable->setVisible(
        !(Page7.Table_7->EnableProtection() && Page8.Table_8->EnableProtection()));
}

void TfOrvek6::SpeedButton_EditConditionsClick()
{
    QLineEdit* estimate = Page1.Edit_KvalifikovanyOdhad;
    // Does nothing while the button is disabled or the estimate cannot be edited.
    if (!Page1.SpeedButton_EditConditions->isEnabled() || estimate->isReadOnly())
        return;
    // An existing editor is reused. Otherwise a temporary one is created, owned here and destroyed
    // on return.
    std::unique_ptr<TfEditUncertaintyContition> own;
    TfEditUncertaintyContition* editor = fEditUncertaintyContition;
    if (!editor) {
        own = std::make_unique<TfEditUncertaintyContition>(this);
        editor = own.get();
    }
    editor->LoadCondition(estimate->text());
    editor->ApplyTexts();
    const OpenedFrom opened(editor, this);
    // A cancelled editor, or a dialog still loading, leaves the estimate and the shown u
    // untouched.
    if (editor->exec() != 1 || !FLoaded)
        return;
    InvalidateResult();
    // OK is allowed only when the condition text actually differs from the estimate.
    if (editor->FConditionText != estimate->text())
        FOKAllowed = true;
    estimate->setText(editor->FConditionText);
    // The setText above already stored the text through the estimate's handler. An empty condition
    // makes the input a number, and any other text makes it a condition.
    FInput.USType = editor->FConditionText.isEmpty() ? kInputNumber : kInputCondition;
    // Recomputes at once only when a quantity value exists to compute against.
    if (!SourceQuantityValue.isEmpty())
        Button_RecalculateClick();
}

} // namespace orvek
