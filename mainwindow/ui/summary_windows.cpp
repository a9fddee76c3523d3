/*
 * Builds and fills the non-modal result summary window for one cell: its value, combined, relative
 * and expanded uncertainties, degrees of freedom, coverage factor and any result warnings. The
 * constructor lays out the captions, read-only edits, infinity panels and rich-text unit boxes,
 * and RefreshTexts fills the captions from the string table. ShowAsToolOf moves the window under
 * the window that shows it. ShowCellSummary clears every figure, fills those the cell has text
 * for, sizes the window around the warnings and shows it. The destructor clears the result summary
 * service and fSummaryDesc when either still points at this window.
 */
#include "mainwindow/ui/summary_windows.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/result_warnings.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/source_page_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Degrees of freedom and relative uncertainty that equal this text exactly are shown as an
// infinity panel in place of a number.
const QString kInfinity = QStringLiteral("Nekonecno");

TEditText98* UnitBox(QWidget* owner, QWidget* panel, const char* name)
{
    // A rich-text box on its own panel; the destructor deletes these boxes explicitly.
    auto* box
        = new TEditText98(owner, QString(), 0, 0, 0, 0, true, true, true, 8, QStringLiteral("MS Sans Serif"), panel);
    box->Edit->setObjectName(QString::fromLatin1(name));
    QPalette p = box->Edit->palette();
    // The base colour is set for both the normal and disabled states, so the box looks read-only
    // either way.
    p.setColor(QPalette::Base, ReadOnlyColor(true));
    p.setColor(QPalette::Disabled, QPalette::Base, ReadOnlyColor(true));
    box->Edit->setPalette(p);
    // The height is fixed at one line of the edit's font plus 10 pixels.
    box->Edit->setFixedHeight(box->Edit->fontMetrics().height() + 10);
    return box;
}

QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // The 110-pixel minimum keeps the name and unit columns from collapsing while they are empty.
    panel->setMinimumWidth(110);
    return panel;
}

// An edit with the infinity panel laid in the same place.
QWidget* WithInfinity(QWidget* parent, QLineEdit* edit, QLabel* infinity)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    // Zero margins line the holder up with the plain edits in the other rows; ShowCellSummary
    // shows either the edit or the panel, never both.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(infinity);
    return holder;
}

// A relative uncertainty to SignificantDigits with its percent sign; nothing for none.
QString PercentText(const QString& text)
{
    const QString digits = FormatSignificantText(SignificantDigits, text);
    // An empty formatted result gives an empty text, not a lone percent sign; a formatted "2.5"
    // becomes "2.5 %".
    return digits.isEmpty() ? QString() : digits + QStringLiteral(" %");
}

} // namespace

TfSummaryDesc::TfSummaryDesc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fSummaryDesc"));
    // A tool window with only a title and a close button; being non-modal, it leaves the other
    // windows usable while it is open.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    Label_NazovVeliciny = MakeLabel(this, "Label_NazovVeliciny");
    Label_Hodnota = MakeLabel(this, "Label_Hodnota");
    Label_KombinovanaStdNeistota = MakeLabel(this, "Label_KombinovanaStdNeistota");
    Label_RelStdNeistota = MakeLabel(this, "Label_RelStdNeistota");
    Label_RozsirenaStdNeistota = MakeLabel(this, "Label_RozsirenaStdNeistota");
    Label_PocetStupnovVolnosti = MakeLabel(this, "Label_PocetStupnovVolnosti");
    Label_ExpanznyKoeficient = MakeLabel(this, "Label_ExpanznyKoeficient");
    Label_Relativna_rozsirena_neistota = MakeLabel(this, "Label_Relativna_rozsirena_neistota");
    Edit_Hodnota = MakeEdit(this, "Edit_Hodnota", true);
    Edit_KombinovanaStdNeistota = MakeEdit(this, "Edit_KombinovanaStdNeistota", true);
    Edit_RelStdNeistota = MakeEdit(this, "Edit_RelStdNeistota", true);
    Edit_RozsirenaStdNeistota = MakeEdit(this, "Edit_RozsirenaStdNeistota", true);
    Edit_PocetStupnovVolnosti = MakeEdit(this, "Edit_PocetStupnovVolnosti", true);
    Edit_ExpanznyKoeficient = MakeEdit(this, "Edit_ExpanznyKoeficient", true);
    Edit_RelRozsirenaNeistota = MakeEdit(this, "Edit_RelRozsirenaNeistota", true);
    // Figures are right-aligned in edits at least 120 pixels wide so the columns line up.
    for (QLineEdit* edit : { Edit_Hodnota, Edit_KombinovanaStdNeistota, Edit_RelStdNeistota, Edit_RozsirenaStdNeistota,
             Edit_PocetStupnovVolnosti, Edit_ExpanznyKoeficient, Edit_RelRozsirenaNeistota }) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMinimumWidth(120);
    }
    Panel_NekonecnoPreRel = MakeInfinityPanel(this, "Panel_NekonecnoPreRel");
    Panel_Nekonecno = MakeInfinityPanel(this, "Panel_Nekonecno");
    PlusMinusSign = MakeLabel(this, "PlusMinusSign");
    // The ± sign sits in column 1, in front of the expanded uncertainty only.
    PlusMinusSign->setText(QStringLiteral("\u00B1"));
    PlusMinusSign->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Panel_NazovVeliciny = Panel(this, "Panel_NazovVeliciny");
    Panel_JednotkaVeliciny_1 = Panel(this, "Panel_JednotkaVeliciny_1");
    Panel_JednotkaVeliciny_2 = Panel(this, "Panel_JednotkaVeliciny_2");
    Panel_JednotkaVeliciny_4 = Panel(this, "Panel_JednotkaVeliciny_4");
    FQuantityNameBox = UnitBox(this, Panel_NazovVeliciny, "FQuantityNameBox");
    FValueUnitBox = UnitBox(this, Panel_JednotkaVeliciny_1, "FValueUnitBox");
    FUncertaintyUnitBox = UnitBox(this, Panel_JednotkaVeliciny_2, "FUncertaintyUnitBox");
    FExpandedUnitBox = UnitBox(this, Panel_JednotkaVeliciny_4, "FExpandedUnitBox");

    Label_ResultWarnings = MakeLabel(this, "Label_ResultWarnings");
    Label_ResultWarnings->setWordWrap(true);
    Label_ResultWarnings->setTextFormat(Qt::PlainText);
    Label_ResultWarnings->setFrameShape(QFrame::StyledPanel);
    Label_ResultWarnings->setMargin(4);
    Label_ResultWarnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The figures set the window's width; the warnings wrap within it.
    Label_ResultWarnings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stays hidden until ShowCellSummary finds warnings to show.
    Label_ResultWarnings->hide();

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    // Without autoDefault, OK does not become the default button when it takes focus, so pressing
    // Enter in the window does not press it.
    bOK->setAutoDefault(false);
    connect(bOK, &QPushButton::clicked, this, &QWidget::close);

    // Column 0 holds the captions, 1 the ± sign, 2 the figures and 3 the unit boxes; the quantity
    // name spans columns 1 to 3.
    auto* grid = new QGridLayout;
    grid->addWidget(Label_NazovVeliciny, 0, 0);
    grid->addWidget(Panel_NazovVeliciny, 0, 1, 1, 3);
    grid->addWidget(Label_Hodnota, 1, 0);
    grid->addWidget(Edit_Hodnota, 1, 2);
    grid->addWidget(Panel_JednotkaVeliciny_1, 1, 3);
    grid->addWidget(Label_KombinovanaStdNeistota, 2, 0);
    grid->addWidget(Edit_KombinovanaStdNeistota, 2, 2);
    grid->addWidget(Panel_JednotkaVeliciny_2, 2, 3);
    grid->addWidget(Label_RelStdNeistota, 3, 0);
    grid->addWidget(WithInfinity(this, Edit_RelStdNeistota, Panel_NekonecnoPreRel), 3, 2);
    grid->addWidget(Label_RozsirenaStdNeistota, 4, 0);
    grid->addWidget(PlusMinusSign, 4, 1);
    grid->addWidget(Edit_RozsirenaStdNeistota, 4, 2);
    grid->addWidget(Panel_JednotkaVeliciny_4, 4, 3);
    grid->addWidget(Label_PocetStupnovVolnosti, 5, 0);
    grid->addWidget(WithInfinity(this, Edit_PocetStupnovVolnosti, Panel_Nekonecno), 5, 2);
    grid->addWidget(Label_ExpanznyKoeficient, 6, 0);
    grid->addWidget(Edit_ExpanznyKoeficient, 6, 2);
    grid->addWidget(Label_Relativna_rozsirena_neistota, 7, 0);
    grid->addWidget(Edit_RelRozsirenaNeistota, 7, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label_ResultWarnings);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOK);
    layout->addLayout(buttons);
    // Runs last because it writes into labels created above.
    RefreshTexts();
}

TfSummaryDesc::~TfSummaryDesc()
{
    // Each global pointer is reset only if it still refers to this window, so one that was set to
    // another window meanwhile is left alone.
    if (ResultSummary() == this)
        SetResultSummaryService(nullptr);
    if (fSummaryDesc == this)
        fSummaryDesc = nullptr;
    delete FQuantityNameBox;
    delete FValueUnitBox;
    delete FUncertaintyUnitBox;
    delete FExpandedUnitBox;
}

void TfSummaryDesc::RefreshTexts()
{
    Label_KombinovanaStdNeistota->setText(GetString(87));
    Label_RelStdNeistota->setText(GetString(88));
    Label_RozsirenaStdNeistota->setText(GetString(355));
    Label_PocetStupnovVolnosti->setText(GetString(289));
    Label_NazovVeliciny->setText(GetString(90));
    Label_ExpanznyKoeficient->setText(GetString(312));
    Label_Relativna_rozsirena_neistota->setText(GetString(1001));
    Label_Hodnota->setText(GetString(239));
}

void TfSummaryDesc::ShowAsToolOf(QObject* owner)
{
    // A tool window stands above the window it belongs to; a modal window blocks every
    // window but its own, so the summary moves to the window that shows it.
    auto* window = qobject_cast<QWidget*>(owner);
    // A non-widget owner makes qobject_cast return null and leaves the parent as it is. Passing
    // windowFlags() keeps the window a tool window, since setParent with a parent alone drops the
    // window type. Reparenting hides the widget, which is why show follows.
    if (window && window->window() != parentWidget())
        setParent(window->window(), windowFlags());
    show();
    raise();
    activateWindow();
}

void TfSummaryDesc::ShowCellSummary(TCell* cell)
{
    // A null cell leaves the window exactly as it was, neither filled nor shown.
    if (!cell)
        return;
    setWindowTitle(cell->FCellName.Text);
    FQuantityNameBox->SetMarkupText(cell->FQuantityName.Text);
    for (TEditText98* box : { FValueUnitBox, FUncertaintyUnitBox, FExpandedUnitBox })
        box->SetMarkupText(cell->FUnit.Text);

    // Every edit is emptied and shown, and both infinity panels hidden, so nothing from the
    // previous cell's summary remains.
    for (QLineEdit* edit : { Edit_Hodnota, Edit_KombinovanaStdNeistota, Edit_RelStdNeistota, Edit_RozsirenaStdNeistota,
             Edit_PocetStupnovVolnosti, Edit_ExpanznyKoeficient, Edit_RelRozsirenaNeistota }) {
        edit->clear();
        edit->show();
    }
    Panel_NekonecnoPreRel->hide();
    Panel_Nekonecno->hide();
    Label_Hodnota->setText(GetString(239));

    if (cell->FDegreesOfFreedom == kInfinity) {
        Panel_Nekonecno->show();
        Edit_PocetStupnovVolnosti->hide();
    } else {
        Edit_PocetStupnovVolnosti->setText(IntegerPartText(cell->FDegreesOfFreedom));
    }
    // The coverage factor always takes 4 significant digits, whatever SignificantDigits is set to.
    Edit_ExpanznyKoeficient->setText(FormatSignificantText(4, cell->FCoverageFactor.Text));

    const QString value = cell->FValue.Text.trimmed();
    const QString combined = cell->FCombinedUncertainty.trimmed();
    // Both a value and a combined uncertainty fill every figure. A value alone, for example
    // "12.3456" with an empty combined uncertainty, fills only Edit_Hodnota, and a combined
    // uncertainty alone fills only its own edit; the other edits stay empty.
    if (!value.isEmpty() && !combined.isEmpty()) {
        // The outputs start as the raw texts, and FormatValueAndUncertainty formats the value and
        // the expanded uncertainty together.
        QString valueOut = value, expandedOut = cell->FExpandedUncertainty;
        FormatValueAndUncertainty(value, cell->FExpandedUncertainty, valueOut, expandedOut);
        Edit_Hodnota->setText(valueOut);
        Edit_RozsirenaStdNeistota->setText(expandedOut);
        Edit_KombinovanaStdNeistota->setText(FormatSignificantText(SignificantDigits, combined));
        if (cell->FRelativeUncertainty == kInfinity) {
            Panel_NekonecnoPreRel->show();
            Edit_RelStdNeistota->hide();
        } else {
            Edit_RelStdNeistota->setText(PercentText(cell->FRelativeUncertainty));
        }
        Edit_RelRozsirenaNeistota->setText(PercentText(cell->FRelativeExpandedUncertainty));
    } else if (!value.isEmpty()) {
        Edit_Hodnota->setText(FormatSignificantText(SignificantDigits, value));
    } else if (!combined.isEmpty()) {
        Edit_KombinovanaStdNeistota->setText(FormatSignificantText(SignificantDigits, combined));
    }
    // Each warning is separated from the next by a blank line.
    const QString warnings = ResultWarnings(*cell).join(QStringLiteral("\n\n"));
    const bool warned = !warnings.isEmpty();
    // The label is rebuilt and the window resized only when visibility or text actually changes.
    // isVisibleTo(this) judges the label's own state even while the window is hidden.
    if (warned != Label_ResultWarnings->isVisibleTo(this) || warnings != Label_ResultWarnings->text()) {
        Label_ResultWarnings->setText(warnings);
        Label_ResultWarnings->setVisible(warned);
        // The window keeps its width and takes the height the warnings need, or gives it
        // back without them.
        if (isVisible()) {
            // The layout is activated first so the new label is counted. Height-for-width is used
            // because the wrapped label's height depends on the window's width.
            layout()->activate();
            resize(width(),
                layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                              : layout()->totalSizeHint().height());
        } else {
            // A hidden window simply takes its size hint anew.
            adjustSize();
        }
    }
    // The window is shown on every call that has a cell, even when it was closed before.
    show();
}

} // namespace orvek
