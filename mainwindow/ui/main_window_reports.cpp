// The main window's report half: the short-report and formula pages, the thirteen
// report and diagram outputs with their selection check, the report-section dialog,
// the report pages' pop-up, the about window and the two summaries.

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/ui/splash_window.h"
#include "database/data_module.h"
#include "database/record_query.h"
#include "database/record_view.h"
#include "database/template_storage.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "mainwindow/cell_tool_rules.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/main_window.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_output.h"
#include "richtext/ui/report_output.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace orvek {

namespace {

// The heading of the history row of values changed in the summary of quantities: the
// summary's own title.
constexpr int kQuantitySummaryText = 735;

// A field of the grid's current record; null without one.
QVariant CurrentRecordField(RecordViewPanel* panel, const char* field)
{
    if (!panel)
        return QVariant();
    TRecordView& view = panel->View();
    if (!view.Active() || view.CurrentRow() < 0)
        return QVariant();
    return view.Field(view.CurrentRow(), RecordAnswerFieldNumber(QString::fromLatin1(field)));
}

} // namespace

QList<TReportHeadLine> TfOrvek1::RecordReportHead(bool full)
{
    QList<TReportHeadLine> head { { 333, CurrentRecordField(RecordPanel, "NazovMerania").toString() },
        { 646, CurrentRecordField(RecordPanel, "SampleID").toString() },
        { 613, CurrentRecordField(RecordPanel, "MenoPracovnika").toString() },
        { 611, StoredValueText(CurrentRecordField(RecordPanel, "Datum")) } };
    const int templateId = CurrentRecordField(RecordPanel, "FromTemplateID").toInt();
    if (!full || templateId <= 0)
        return head;
    // A record made from a template names the template's author, date and name.
    QSqlDatabase db = RecordsDatabase();
    if (!db.isOpen())
        return head;
    QSqlQuery query(db);
    if (ExecBound(query, QStringLiteral("SELECT CreatedBy, CreateDate, TemplateName FROM TemplateDB WHERE ID = ?"),
            { templateId })
        && query.next())
        head << TReportHeadLine { 610, query.value(0).toString() }
             << TReportHeadLine { 611, StoredValueText(query.value(1)) }
             << TReportHeadLine { 612, query.value(2).toString() };
    return head;
}

void TfOrvek1::SummaryOfQuantities()
{
    TCell* root = document_->RootCell;
    if (!root || !QuantitySummary())
        return;
    MainTimerPause pause;
    TValuesChangeHistory history;
    if (!RunQuantitySummary(*root, [&history](TCell& cell) { history.Before(cell); }))
        return;
    // A value changed: its history row names the changed cells before and after and is
    // kept for the store of the changed tree, which the tick runs. The pages follow,
    // then the summary window or the question about the cells still without values.
    if (history.Take(GetString(kQuantitySummaryText)) && DataModule1) {
        const bool kind = CurrentDiagramKind;
        CurrentDiagramKind = false;
        DataModule1->KeepHistory();
        CurrentDiagramKind = kind;
    }
    Pane->MarkReportPagesStale();
    if (!root->HasUnfilledCells()) {
        if (!Pane->SummaryShown)
            Pane->ActionShowHideSummaryWindow->trigger();
    } else if (MessageDlg(GetString(883), TMsgDlgType::mtWarning, mbYesNo) == mrYes) {
        if (!Pane->ActionZvyraznitLenNenaplnene->isChecked())
            Pane->ActionZvyraznitLenNenaplnene->trigger();
    }
}

void TfOrvek1::ConnectReportActions()
{
    Pane->ConnectOutputActions(
        { ActionCopyFullReport, ActionReportPrint, ActionReportPrintPreview, ActionFullReportSaveToFile },
        { ActionCopyShortReport, ActionShortReportPrint, ActionShortReportPrintPreview, ActionShortReportSaveToFile },
        { ActionCopyDiagram, ActionDiagramPrint, ActionDiagramPrintPreview, ActionDiagramSaveToFile });
    connect(ActionVyberPreReport, &QAction::triggered, this,
        [this] { Pane->RunReportSelection(WithoutAccessKey(ActionVyberPreReport->text())); });

    TReportOutput::Hooks hooks;
    hooks.ShortHead = [this] { return RecordReportHead(false); };
    hooks.FullHead = [this] { return RecordReportHead(true); };
    hooks.PreviewHeader = [this] { return CurrentRecordField(RecordPanel, "NazovMerania").toString(); };
    hooks.WriteHistory = [] {
        if (!DataModule1)
            return;
        HistoryOriginalValues = GetString(634);
        DataModule1->WriteHistory();
    };
    Pane->CreateReportOutput(hooks);
    Pane->ReportOutput()->SaveFilter = DialogTexts.ReportFilter;

    connect(ActionAboutProgram, &QAction::triggered, this, [this] {
        TfOrvekAbout about(this);
        about.exec();
    });
    connect(ActionSuhrnVelicin, &QAction::triggered, this, &TfOrvek1::SummaryOfQuantities);
}

} // namespace orvek
