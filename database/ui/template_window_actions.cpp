// The template window's cell commands, armed by the tool bar, the menu and the
// diagram's pop-up menu, and its help commands. Zoom, highlight, the report pages and
// the summary window are the diagram pane's.

#include "core/common_vars.h"
#include "core/help.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/splash_window.h"
#include "database/data_module.h"
#include "database/query_rows_model.h"
#include "database/template_document.h"
#include "database/template_window_texts.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/template_window.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_texts.h"
#include "richtext/ui/report_output.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSqlDatabase>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace orvek {

namespace {

// True only for rights levels 1, 2 and 3; level 0 and anything above 3 can neither arm nor run
// cell commands.
bool HasEditRights()
{
    return CurrentUserRights >= 1 && CurrentUserRights <= 3;
}

} // namespace

// A fresh About dialog is made for each click and runs modally, so it is gone when exec returns.
void TfOrvekDB::ConnectHelpActions()
{
    connect(ActionHelpContents, &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(ActionHelpGlossary, &QAction::triggered, this, [] { ShowHelpGlossary(); });
    connect(ActionAboutProgram, &QAction::triggered, this, [this] {
        TfOrvekAbout about(this);
        about.exec();
    });
    connect(
        ActionKestravaTechnicalSupport, &QAction::triggered, this, &TfOrvekDB::ActionKestravaTechnicalSupportExecute);
    connect(ActionBrantel_HomePage, &QAction::triggered, this, &TfOrvekDB::ActionBrantel_HomePageExecute);
}

void TfOrvekDB::ActionBrantel_HomePageExecute()
{
    OpenWebAddress(QUrl(ProductWebPage(LanguageID)));
}

void TfOrvekDB::ActionKestravaTechnicalSupportExecute()
{
    OpenWebAddress(QUrl(QStringLiteral("mailto:") + SupportEMail));
}

void TfOrvekDB::ClearCellCommands()
{
    // The orvek:: qualifier calls the free routine that clears the command flags rather than this
    // member again. The loop then unchecks the eight actions so the tool bar matches the flags.
    orvek::ClearCellCommands();
    for (QAction* action :
        { ActionEditovatObsahBunky, ActionPozrietBunku, ActionRovnicaNaVelicinu, ActionRovnicaNaInuRovnicuNovu,
            ActionVelicinaNaRovnicuNovu, ActionNeistotaNova, ActionNeistotaVymazat, ActionNeistotaAnoNie })
        action->setChecked(false);
}

// True only when TemplateInUse is false. For a template in use the answer to the question decides
// only whether a copy is started; the result stays false either way.
bool TfOrvekDB::MayChangeTemplate()
{
    if (!document_->TemplateInUse)
        return true;
    // Records were made from this template: it stays as it is, and a copy is offered.
    if (MessageDlg(GetString(636), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
        ActionUrobitKopiuZaznamu->trigger();
    return false;
}

// Qt flips a checkable action's mark before triggered fires, so the old mark is put back and set
// anew only if the command is allowed. From unchecked, a click gives wasChecked false: all
// commands are cleared and this one is armed. A second click gives wasChecked true: with
// toggleOnly only this flag turns off, otherwise all commands are cleared first. Without edit
// rights the old mark stays.
void TfOrvekDB::ArmCellCommand(QAction* action, bool* command, bool toggleOnly)
{
    // The action has toggled its check mark already; its state before is the opposite.
    const bool wasChecked = !action->isChecked();
    action->setChecked(wasChecked);
    if (!HasEditRights())
        return;
    Timer1->stop();
    if (MayChangeTemplate()) {
        if (!toggleOnly || !wasChecked)
            ClearCellCommands();
        action->setChecked(!wasChecked);
        *command = !wasChecked;
    }
    if (isVisible())
        Timer1->start();
}

// Unlike ArmCellCommand, this checks neither rights nor use. It leaves the action checked even
// when the click had just unchecked it.
void TfOrvekDB::ArmConversion(QAction* action, bool* command)
{
    // Choosing a conversion again keeps it armed.
    ClearCellCommands();
    *command = true;
    action->setChecked(true);
}

void TfOrvekDB::ActionEditovatObsahBunkyExecute()
{
    ArmCellCommand(ActionEditovatObsahBunky, &CmdEditCell, true);
}

void TfOrvekDB::ActionNeistotaNovaExecute()
{
    ArmCellCommand(ActionNeistotaNova, &CmdAddUncertainty, false);
}

void TfOrvekDB::ActionNeistotaVymazatExecute()
{
    ArmCellCommand(ActionNeistotaVymazat, &CmdDeleteCell, false);
}

void TfOrvekDB::ActionNeistotaAnoNieExecute()
{
    ArmCellCommand(ActionNeistotaAnoNie, &CmdToggleActive, false);
}

void TfOrvekDB::ActionRovnicaNaVelicinuExecute()
{
    ArmConversion(ActionRovnicaNaVelicinu, &CmdEquationToQuantity);
}

void TfOrvekDB::ActionRovnicaNaInuRovnicuNovuExecute()
{
    ArmConversion(ActionRovnicaNaInuRovnicuNovu, &CmdEquationToNewEquation);
}

void TfOrvekDB::ActionVelicinaNaRovnicuNovuExecute()
{
    ArmConversion(ActionVelicinaNaRovnicuNovu, &CmdQuantityToNewEquation);
}

void TfOrvekDB::Editovaobsahbunky2Click()
{
    // Each pop-up entry runs its command at once on the cell captured when the menu opened,
    // instead of arming it for a later click.
    RunPopupCommand(&CmdEditCell);
}

void TfOrvekDB::RovnicuZmenitNaVelicinuClick()
{
    RunPopupCommand(&CmdEquationToQuantity);
}

void TfOrvekDB::RovnicuZmenitNaNovuRovnicuClick()
{
    RunPopupCommand(&CmdEquationToNewEquation);
}

void TfOrvekDB::VelicinuZmenitNaNovuRovnicuClick()
{
    RunPopupCommand(&CmdQuantityToNewEquation);
}

void TfOrvekDB::PridatNovuNeistotuMainMenuClick()
{
    RunPopupCommand(&CmdAddUncertainty);
}

void TfOrvekDB::Vymazaoznaen1Click()
{
    RunPopupCommand(&CmdDeleteCell);
}

void TfOrvekDB::ZablokovaOdblokovaoznaen1Click()
{
    RunPopupCommand(&CmdToggleActive);
}

void TfOrvekDB::PopupMenu1Popup()
{
    QAction* commandItems[] = { RovnicuZmenitNaVelicinu, RovnicuZmenitNaNovuRovnicu, VelicinuZmenitNaNovuRovnicu,
        Vymazaoznaen1, ZablokovaOdblokovaoznaen1, PridatNovuNeistotuMainMenu, Editovaobsahbunky2, N4, N1 };
    // The cell under the pointer is captured as the menu opens, so the entries act on it even if
    // the pointer then moves. With no cell there, all nine entries are hidden.
    ClickedCell = HoveredCell;
    if (!ClickedCell) {
        for (QAction* item : commandItems)
            item->setVisible(false);
        return;
    }
    for (QAction* item : { Editovaobsahbunky2, N4, N1 })
        item->setVisible(true);
    const int type = ClickedCell->FCellType;
    // Equation to quantity is offered only for an equation cell whose FParent is set. A new
    // equation from an equation is offered for any equation cell.
    RovnicuZmenitNaVelicinu->setVisible(type == kEquationCell && ClickedCell->FParent);
    RovnicuZmenitNaNovuRovnicu->setVisible(type == kEquationCell);
    VelicinuZmenitNaNovuRovnicu->setVisible(type == kQuantityCell);
    Vymazaoznaen1->setVisible(type == kUncertaintyCell);
    ZablokovaOdblokovaoznaen1->setVisible(type == kUncertaintyCell);
    // A quantity cell takes a new uncertainty only when its FValueType is 0; equation and
    // uncertainty cells always do.
    PridatNovuNeistotuMainMenu->setVisible(
        type == kEquationCell || type == kUncertaintyCell || (type == kQuantityCell && ClickedCell->FValueType == 0));
}

// Applies the same rights and in-use checks as arming, but also needs a captured cell. It sets the
// one flag and runs it straight away.
void TfOrvekDB::RunPopupCommand(bool* command)
{
    if (!HasEditRights())
        return;
    Timer1->stop();
    if (MayChangeTemplate() && ClickedCell) {
        orvek::ClearCellCommands();
        *command = true;
        RunCellCommand();
    }
    if (isVisible())
        Timer1->start();
}

void TfOrvekDB::RunCellCommand()
{
    // ClickedCell is taken and cleared first so that a cell is acted on only once. The commands
    // are cleared afterwards, even when there was no cell or no cell tool service.
    TCell* cell = ClickedCell;
    ClickedCell = nullptr;
    if (cell)
        if (CellToolService* tools = CellTools())
            tools->ClickAction(cell);
    ClearCellCommands();
}

void TfOrvekDB::ScrollBox_TemplateClick()
{
    // A click on the diagram's background forgets the captured cell and disarms every command.
    ClickedCell = nullptr;
    ClearCellCommands();
}

void TfOrvekDB::MenuExitClick()
{
    done(kTemplateWindowCancel);
}

void TfOrvekDB::ServiceQueryRefresh()
{
    // Who holds which template: the lock column beside the template's name and date.
    if (!serviceModel_)
        serviceModel_ = new QueryRowsModel(this);
    QSqlDatabase db = RecordsDatabase();
    QString error;
    // The model is made once and reopened on each refresh. Its rows come ordered by the user that
    // holds each template.
    serviceModel_->Open(db,
        QStringLiteral("SELECT ID, OpenedByUserID, TemplateName, CreateDate FROM TemplateDB ORDER BY OpenedByUserID"),
        {}, &error);
    serviceModel_->SetShownFields({ QStringLiteral("ID"), QStringLiteral("OpenedByUserID"),
        QStringLiteral("TemplateName"), QStringLiteral("CreateDate") });
    Pane->DBGrid_Service->setModel(serviceModel_);
    Pane->DBNavigator_Service->SetView(Pane->DBGrid_Service);
}

} // namespace orvek
