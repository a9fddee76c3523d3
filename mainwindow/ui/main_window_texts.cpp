// The main window's texts in the current language (the table of which control gets
// which text is MainWindowTexts), the record grid's titles and sort flags, the report
// tool buttons' binding, the caption with the zoom, and the refresh of every window's
// texts after a language or string change.

#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/diagram_zoom.h"
#include "database/record_query.h"
#include "database/record_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "database/ui/window_texts.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "mainwindow/ui/summary_windows.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_output.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "richtext/ui/special_characters_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace orvek {

namespace {

constexpr int kFormattingWindowCaptionText = 399;
// Texts of this window's range.
constexpr int kServiceText = 22110;
constexpr int kServiceQueryText = 22111;
constexpr int kServiceRefreshText = 22112;
constexpr int kLanguageMenuText = 22113;
constexpr int kMergeOldRecordsText = 23701;
constexpr int kMergeOldTemplatesText = 23702;

} // namespace

void TfOrvek1::ApplyTextsOrvek1()
{
    FTitleText = GetString(kMainWindowCaptionText);
    Pane->ApplyPrinterTexts();

    // The picture-only speed buttons are the template window's; the record side has none.
    ApplyWindowTexts(*this, MainWindowTexts(), Pane->PageControl1, {});
    // The drop-down buttons show their menu's text as hint.
    Pane->ShowOutputHints();
    // The service login's page and menu, and the language items' menu.
    menuService->setTitle(GetString(kServiceText));
    Pane->PageControl1->setTabText(Pane->PageControl1->indexOf(Pane->TabSheet_Service), GetString(kServiceText));
    Pane->SpeedButton5->setText(GetString(kServiceQueryText));
    Pane->SpeedButton6->setText(GetString(kServiceRefreshText));
    menuLanguage->setTitle(GetString(kLanguageMenuText));
    ActionMergeOldTreeDB->setText(GetString(kMergeOldRecordsText));
    ActionMergeOldTemplateDB->setText(GetString(kMergeOldTemplatesText));
    DialogTexts = MainDialogTexts();
    if (TReportOutput* output = Pane->ReportOutput())
        output->SaveFilter = DialogTexts.ReportFilter;
    RecordPanel->ApplyTexts();
    UpdateCaptionZoom();
}

void TfOrvek1::RefreshTexts()
{
    ApplyTextsOrvek1();
    ShowStatusBar();
    SetGridColumnTitles();
    if (fSetSpecialCharactersVariable)
        fSetSpecialCharactersVariable->setWindowTitle(GetString(kFormattingWindowCaptionText));
    if (fOrvekDB)
        fOrvekDB->RefreshTexts();
    if (fEditSpecialString)
        fEditSpecialString->RefreshTexts();
    if (fRichEdit98Editor)
        fRichEdit98Editor->RefreshTexts();
    if (fOrvekVlastnostiBunky)
        fOrvekVlastnostiBunky->RefreshTexts();
    if (fSummaryDesc)
        fSummaryDesc->RefreshTexts();
    // The summary shows the warnings on the result as texts of the language.
    Pane->RefreshSummary();
}

void TfOrvek1::SetGridColumnTitles()
{
    TRecordView& view = RecordPanel->View();
    SetRecordGridTitles(view.RecordGridDescriptors);
    // The grid's header reads its titles from the descriptors.
    RecordPanel->DBGrid_Tree->horizontalHeader()->viewport()->update();
}

void TfOrvek1::BuildSortFlags()
{
    TRecordView& view = RecordPanel->View();
    const TRecordSortFlags flags = orvek::BuildSortFlags(
        view.RecordGridDescriptors, RecordSortFieldsFromColumnFields(view.RecordGridDescriptors, view.ColumnFields));
    SortDirections = flags.Directions;
    SortCaseFlags = flags.CaseFlags;
}

void TfOrvek1::BindShortReportButtons()
{
    Pane->BindOutputButtons(
        ActionCopyShortReport, ActionShortReportSaveToFile, ActionShortReportPrintPreview, ActionShortReportPrint);
}

void TfOrvek1::UpdateCaptionZoom()
{
    Pane->UpdateCaptionZoom();
}

} // namespace orvek
