/*
 * Builds two tool palettes of buttons bound to the shared special-edit actions; each places itself
 * beside its parent window and hides on Escape. TfSetSpecialCharactersVariable also tracks which
 * editor receives its characters. Serve attaches it to a target and a watched field, and showing
 * it or focusing that field makes the target the ActiveTextEditor. Its close box clears
 * ActiveTextEditor and deletes any instance other than the global one, while Escape only hides it.
 * With no ActionListSpecialEdit at construction, either palette is built without buttons.
 */
#include "richtext/ui/special_characters_windows.h"

#include "core/string_table.h"
#include "platform/ui/window_placement.h"
#include "richtext/special_edit_target.h"
#include "richtext/ui/special_edit_actions.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// One row of buttons; a null action stands for a separator.
void AddRow(QVBoxLayout* rows, QWidget* owner, const QList<QAction*>& actions)
{
    // Each button uses its action as default action, so its text, enabled state and checked state
    // follow the action. A null entry adds an 8-pixel gap, and the trailing stretch keeps the row
    // left-aligned.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (QAction* a : actions) {
        if (!a) {
            row->addSpacing(8);
            continue;
        }
        auto* b = new QToolButton(owner);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setFixedSize(27, 26);
        b->setObjectName("Button_" + a->objectName());
        row->addWidget(b);
    }
    row->addStretch(1);
    rows->addLayout(row);
}

void PrepareToolWindow(QDialog* w, int width)
{
    // A tool window of the window whose texts it serves, kept on top: it shows without
    // taking the keyboard from that window, and a window manager may then stack a plain
    // tool window under the asking window's whole family (openbox does, so the palette
    // could not be seen). It stands beside its window, so it covers none of it.
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The height is fixed at 105 for both palettes; only the width differs.
    w->setFixedSize(width, 105);
}

} // namespace

TfSetSpecialCharactersVariable::TfSetSpecialCharactersVariable(QWidget* owner)
    : QDialog(owner)
{
    setObjectName("fSetSpecialCharactersVariable");
    PrepareToolWindow(this, 361);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (TActionListSpecialEdit* l = ActionListSpecialEdit) {
        AddRow(rows, this,
            { l->aSuperScript, l->aSubScript, nullptr, l->aCapitalDelta, l->aGrecke_F_velke, l->aGrecke_G_velke,
                l->aGrecke_J_velke, l->aLambda_velke, l->aCapitalPi, l->aGrecke_Q_velke, l->aCapitalSigma,
                l->aGrecke_V_velke, l->aCapitalOmega, l->aGrecke_velke_x });
        AddRow(rows, this,
            { l->aNy, l->aPi, l->aGrecke_q_male, l->aRo, l->aSigma, l->aGrecke_t_male, l->aGrecke_u_male,
                l->aGrecke_v_male, l->aOmega, l->aGrecke_x, l->aGrecke_y_male, l->aGrecke_z_male });
        AddRow(rows, this,
            { l->aAlpha, l->aBeta, l->aGrecke_c_male, l->aDelta, l->aEpsilon, l->aGrecke_f_male, l->aGamma,
                l->aGrecke_h_male, l->aGrecke_i_male, l->aFy, l->aGrecke_k_male, l->aLambda, l->aMi });
        AddRow(rows, this,
            { l->aPlusMinus, l->aGreaterThanOrEqual, l->aLessThanOrEqual, l->aDegree, l->aMultiplicity,
                l->aChar(143) });
    }
}

void TfSetSpecialCharactersVariable::ApplyCaption()
{
    // A text that cannot be read leaves the caption as it is.
    const QString caption = GetString(742);
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

// The caption is read from the text table again whenever the palette becomes the active window.
void TfSetSpecialCharactersVariable::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ApplyCaption();
    QDialog::changeEvent(event);
}

// Moves the focus watch from the previous field to the new one, so only one field at a time can
// retarget the palette. A visible palette switches to the new target at once.
void TfSetSpecialCharactersVariable::Serve(TSpecialEditTarget* target, QWidget* field)
{
    if (field_)
        field_->removeEventFilter(this);
    target_ = target;
    field_ = field;
    if (field_)
        field_->installEventFilter(this);
    if (isVisible())
        ActiveTextEditor = target_;
}

// Focusing the watched field while the palette is visible makes its target active again. The event
// itself is handed on to the base filter.
bool TfSetSpecialCharactersVariable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::FocusIn && isVisible())
        ActiveTextEditor = target_;
    return QDialog::eventFilter(watched, event);
}

// The target becomes active and the caption is refreshed before the base show; placement runs only
// after it.
void TfSetSpecialCharactersVariable::showEvent(QShowEvent* event)
{
    if (target_)
        ActiveTextEditor = target_;
    ApplyCaption();
    QDialog::showEvent(event);
    // Beside the window whose texts it serves, never over it.
    PlaceBeside(this, parentWidget());
}

// Escape hides the palette without closing it, so it keeps its target and ActiveTextEditor stays
// set; only the close box clears them.
void TfSetSpecialCharactersVariable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfSetSpecialCharactersVariable::closeEvent(QCloseEvent* event)
{
    // The close box ends the window's service; its box opens a new one next time.
    ActiveTextEditor = nullptr;
    QDialog::closeEvent(event);
    // Only an instance other than the global fSetSpecialCharactersVariable is deleted once the
    // close is accepted; the global one just closes.
    if (event->isAccepted() && this != fSetSpecialCharactersVariable)
        deleteLater();
}

// This palette adds bold and italic toggles and an aCapitalPsi button, but keeps no target: it
// only places itself and hides on Escape.
TfSetSpecialCharacters::TfSetSpecialCharacters(QWidget* owner)
    : QDialog(owner)
{
    setObjectName("fSetSpecialCharacters");
    PrepareToolWindow(this, 356);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (TActionListSpecialEdit* l = ActionListSpecialEdit) {
        AddRow(rows, this,
            { l->aBold, l->aItalic, l->aSuperScript, l->aSubScript, nullptr, l->aPlusMinus, l->aGreaterThanOrEqual,
                l->aLessThanOrEqual, l->aDegree, l->aMultiplicity, nullptr, l->aChar(143) });
        AddRow(rows, this,
            { l->aCapitalDelta, l->aGrecke_F_velke, l->aGrecke_G_velke, l->aGrecke_J_velke, l->aLambda_velke,
                l->aCapitalPi, l->aGrecke_Q_velke, l->aCapitalSigma, l->aGrecke_V_velke, l->aCapitalOmega,
                l->aGrecke_velke_x, l->aCapitalPsi });
        AddRow(rows, this,
            { l->aAlpha, l->aBeta, l->aGrecke_c_male, l->aDelta, l->aEpsilon, l->aGrecke_f_male, l->aGamma,
                l->aGrecke_h_male, l->aGrecke_i_male, l->aFy, l->aGrecke_k_male, l->aLambda, l->aMi });
        AddRow(rows, this,
            { l->aNy, l->aPi, l->aGrecke_q_male, l->aRo, l->aSigma, l->aGrecke_t_male, l->aGrecke_u_male,
                l->aGrecke_v_male, l->aOmega, l->aGrecke_x, l->aGrecke_y_male, l->aGrecke_z_male });
    }
}

void TfSetSpecialCharacters::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement follows the base show, as in the other palette.
    PlaceBeside(this, parentWidget());
}

void TfSetSpecialCharacters::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvek
