#include "app/program.h"

#include "core/common_vars.h"
#include "core/files.h"
#include "core/logs.h"
#include "core/qt_translations.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/edit_strings.h"
#include "core/ui/help_window.h"
#include "core/ui/message_window.h"
#include "core/ui/splash_window.h"
#include "core/ui/wait_window.h"
#include "core/ui/wait_window_service.h"
#include "core/ui/wheel_filter.h"
#include "database/chart_factors.h"
#include "database/data_module.h"
#include "database/locks_history.h"
#include "database/login_records.h"
#include "database/server_faults.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/history_window.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/input_search_string.h"
#include "database/ui/login_dialog.h"
#include "database/ui/login_prompt.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/table_control_window.h"
#include "database/ui/template_window.h"
#include "mainwindow/cell_tool_windows.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/cell_tool_provider.h"
#include "mainwindow/ui/directory_select.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/equation_dialog_provider.h"
#include "mainwindow/ui/list_of_variables_units.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/source_dialog_adapter.h"
#include "mainwindow/ui/summary_windows.h"
#include "mainwindow/ui/table_quantities.h"
#include "mainwindow/ui/uncertainty_cell_dialog.h"
#include "platform/database_damage.h"
#include "platform/dialogs.h"
#include "platform/lock_file.h"
#include "platform/server_faults.h"
#include "platform/single_instance.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/style_pictures.h"
#include "platform/ui/widget_dialogs.h"
#include "platform/ui/window_placement.h"
#include "richtext/cell_hint.h"
#include "richtext/report_texts.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_selection.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "richtext/ui/special_characters_windows.h"
#include "richtext/ui/special_edit_actions.h"
#include "sources/chart_point_table.h"
#include "sources/chart_report.h"
#include "sources/ui/chart_detail_window.h"
#include "sources/ui/edit_uncertainty_condition.h"
#include "sources/ui/import_list.h"
#include "sources/ui/orvek_message.h"
#include "sources/ui/source_dialog_chart_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace orvek {

namespace {

// A window with a tree of cells, as the cell commands see it: its timer and its own
// disarm routine.
template <typename Window> class TWindowCellTools : public TCellToolWindow {
public:
    explicit TWindowCellTools(Window& window)
        : window_(window)
    {
    }
    bool IsVisible() const override { return window_.isVisible(); }
    void SetTimerEnabled(bool enabled) override
    {
        if (enabled)
            window_.Timer1->start();
        else
            window_.Timer1->stop();
    }
    void ClearCellCommands() override { window_.ClearCellCommands(); }

private:
    Window& window_;
};

// The change-history browser over the rows a users window or the login records ask
// for, modal over the window that asked.
void ShowHistoryWindow(const QString& sql, const QVariantList& values, int userID)
{
    TfHistory1 history(AskingWindow());
    history.HistorySQL = sql;
    history.HistoryValues = values;
    history.ShowHistory(userID, 0);
    history.exec();
}

// Calls Painted once, from the event loop, after the first paint of the log-in window.
class TLoginPainted : public QObject {
public:
    explicit TLoginPainted(std::function<void()> painted)
        : painted_(std::move(painted))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<TfPrihlasenieDoProgramu*>(static_cast<QWidget*>(watched)->window())) {
            QTimer::singleShot(0, this, std::exchange(painted_, nullptr));
        }
        return false;
    }

private:
    std::function<void()> painted_;
};

} // namespace

bool HoldSingleInstance(SingleInstanceGuard& guard, DialogHandler* dialogs, int& exitCode)
{
    exitCode = 0;
    LockRefusal refusal;
    if (guard.TryAcquire(&refusal))
        return true;
    if (refusal.kind == LockRefusal::Kind::Held && guard.NotifyRunningInstance())
        return false;
    const QString why = refusal.kind == LockRefusal::Kind::Held ? GetString(25907, { guard.LockFilePath() })
                                                                : LockRefusalText(guard.LockFilePath(), refusal);
    const QString text = GetString(25906) + QStringLiteral("\n\n") + why;
    AppendLogBlock(QString::fromLatin1(kErrorLogFileName), text);
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    // The box speaks the program's language, buttons included, as the program's would.
    LoadQtTranslations(LanguageID);
    WidgetDialogHandler widgets;
    widgets.WindowTitle = ProgramTitle;
    DialogHandler* previous = SetDialogHandler(dialogs ? dialogs : &widgets);
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
    SetDialogHandler(previous);
    exitCode = 1;
    return false;
}

TOrvekProgram::TOrvekProgram(const Options& options)
    : instance_(options.Instance)
{
    // The start reads no picture file before the log-in shows (the main window loads
    // them once the log-in has painted).
    DeferStylePictures();
    MakeServices(options);
    MakeWindows();
}

TOrvekProgram::~TOrvekProgram()
{
    for (auto it = cleanups_.rbegin(); it != cleanups_.rend(); ++it)
        (*it)();
}

void TOrvekProgram::InstallApplicationFilter(QObject* filter)
{
    qApp->installEventFilter(filter);
    OnEnd([filter] { qApp->removeEventFilter(filter); });
}

void TOrvekProgram::Show()
{
    if (MainWindowMaximized)
        mainWindow_->showMaximized();
    else
        mainWindow_->show();
}

void TOrvekProgram::MakeServices(const Options& options)
{
    // The display metrics follow the screen the windows open on.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ApplyScreenPixelsPerInch(screen->logicalDotsPerInchY());
    // The database of this run: the command line's over the settings' choice.
    ApplyDatabaseArgument(options.Arguments);

    // The windows look up hundreds of texts as they are built: the string table's file is
    // checked for changes once per turn of the event loop instead of at every lookup.
    CheckStringTableOncePerTurn(true);
    OnEnd([] { CheckStringTableOncePerTurn(false); });

    // Qt's own texts (standard buttons, file and print dialogs) in the program's language.
    LoadQtTranslations(LanguageID);

    // Every window and dialog fits the screen it opens on; Enter presses a dialog's OK.
    InstallApplicationFilter(Keep(std::make_unique<WindowConventions>()));
    // The mouse wheel moves through lists and grids as the arrow keys do.
    InstallApplicationFilter(Keep(std::make_unique<TWheelToArrowKeys>()));

    if (options.Dialogs) {
        Install(SetDialogHandler, options.Dialogs);
    } else {
        auto* dialogs = Keep(std::make_unique<WidgetDialogHandler>());
        dialogs->WindowTitle = ProgramTitle;
        Install(SetDialogHandler, dialogs);
    }

    // A newer text source shipped beside the string table brings its changed texts in;
    // texts edited in the program stay until their source changes.
    const QString stringSource = StringTableFolder() + "strings.tsv";
    if (options.ImportStrings && QFileInfo::exists(stringSource)) {
        QString error;
        if (!ImportStringTable(stringSource, StringTableFolder(), &error))
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    }

    // Services without windows of their own.
    Install(SetLoginPrompt, Keep(std::make_unique<WidgetLoginPrompt>()));
    Install(SetTableControlWindow, Keep(std::make_unique<TableControlStatusWindow>()));
    // The tooltips of the cell boxes, built from the cells' values.
    Install(SetCellHintService, Keep(std::make_unique<CellHintProvider>()));
    // The distribution column of the evaluation's source list.
    Install(SetDistributionTextService, Keep(std::make_unique<DistributionTextProvider>()));
    // The change-history browser of the users window and the login records.
    SetHistoryViewer(&ShowHistoryWindow);
    OnEnd([] { SetHistoryViewer({}); });
    // An outage of the lab's database server is told once it began and once it ended,
    // from the event loop, after whatever met it has finished.
    SetServerOutageHandler([](const QString& location, bool lost, bool announced) {
        QTimer::singleShot(0, qApp, [=] {
            if (ServerOutageHandlerInstalled())
                ShowServerOutageNotice(location, lost, announced);
        });
    });
    OnEnd([] { SetServerOutageHandler({}); });
    // A statement that meets damage in the records database is told once, from the
    // event loop; the main window's record view offers an administrator the repair.
    SetDatabaseDamageHandler([](const QString& file, const QString& cause) {
        if (DataModule1 && DataModule1->NoteDamage(file, cause))
            QTimer::singleShot(0, qApp, [] {
                if (DatabaseDamageHandlerInstalled() && fOrvek1) {
                    fOrvek1->BuildContent();
                    fOrvek1->RecordPanel->ShowDatabaseDamage();
                }
            });
    });
    OnEnd([] { SetDatabaseDamageHandler({}); });

    // The data module comes before any window: it opens the database.
    InstallGlobal(DataModule1, Keep(std::make_unique<TDataModule1>()));
    Install(SetRecordLockService, Keep(std::make_unique<DataModuleRecordLocks>()));
    // The report texts describe control-chart sources through the chart statistics,
    // with the factors the data module loaded.
    Install(SetChartReportService, Keep(std::make_unique<ChartReportProvider>([] { return ChartFactors; })));
    // The template window's new template from an equation opens the same dialog.
    Install(SetEquationDialogService, Keep(std::make_unique<EquationDialogProvider>()));

    // The splash shows until the main window's first activation closes it.
    if (options.ShowSplash) {
        fOrvekLoad = new TfOrvekLoad;
        OnEnd([] {
            delete fOrvekLoad;
            fOrvekLoad = nullptr;
        });
        fOrvekLoad->show();
        fOrvekLoad->repaint();
        QApplication::processEvents();
    }
}

void TOrvekProgram::MakeWindows()
{
    // The main window first; every other window is its child.
    // Its content is built once the log-in has painted: the log-in shows first.
    TfOrvek1* main = Keep(
        std::make_unique<TfOrvek1>(nullptr, std::function<quint32()>(), TfOrvek1::TContentBuild::AfterLoginPainted));
    mainWindow_ = main;
    InstallGlobal(fOrvek1, main);
    Install(SetMainWindowService, main);
    // A later start of the program brings this one's main window to the front.
    if (instance_)
        QObject::connect(instance_, &SingleInstanceGuard::ActivationRequested, main, &TfOrvek1::RestoreAndActivate);
    Install(
        [](TCellToolWindow* w) { MainCellToolWindow = w; }, Keep(std::make_unique<TWindowCellTools<TfOrvek1>>(*main)));

    // A click or double click on a cell box: the cell commands and the cell dialogs,
    // whose history rows the store of the changed diagram writes.
    auto* cellTools = Keep(std::make_unique<CellToolProvider>());
    cellTools->Dialogs().MakeSourceDialog = MakeSourceDialogAdapter;
    cellTools->Dialogs().MakeEquationDialog = [] { return std::make_unique<TfOrvek5>(AskingWindow()); };
    cellTools->Dialogs().MakeQuantityDialog = [] { return std::make_unique<TfOrvek9>(AskingWindow()); };
    cellTools->Dialogs().MakeUncertaintyCellDialog = [] { return std::make_unique<TfOrvek11>(AskingWindow()); };
    Install(SetCellToolService, cellTools);

    // The other windows, in their order, are made while the log-in window waits for the
    // user: one at a time between its events once it has been painted, the rest when the
    // log-in has ended. Nothing before the log-in uses them.
    otherWindows_ = {
        [this, main] {
            // Database: the template window and the record and user dialogs.
            TfOrvekDB* orvekDB = Keep(std::make_unique<TfOrvekDB>(main));
            templateWindow_ = orvekDB;
            InstallGlobal(fOrvekDB, orvekDB);
            Install([](TCellToolWindow* w) { TemplateCellToolWindow = w; },
                Keep(std::make_unique<TWindowCellTools<TfOrvekDB>>(*orvekDB)));
        },
        [this, main] {
            InstallGlobal(fEditRecordHead, Keep(std::make_unique<TfEditRecordHead>(main)));
            InstallGlobal(fInfoUser, Keep(std::make_unique<TfInfoUser>(main)));
            InstallGlobal(fInputSearchString1, Keep(std::make_unique<TfInputSearchString1>(main)));
        },
        [this, main] {
            // Rich text: the special characters, the preview printer, the editor, the
            // report sections.
            InstallGlobal(ActionListSpecialEdit, Keep(std::make_unique<TActionListSpecialEdit>(main)));
            InstallGlobal(MainPreviewPrinter, main->Pane->PreviewPrinter1);
            main->Pane->PreviewPrinter1->SetStoredDefaults();
            InstallGlobal(fSetSpecialCharactersVariable, Keep(std::make_unique<TfSetSpecialCharactersVariable>(main)));
            InstallGlobal(fSetSpecialCharacters, Keep(std::make_unique<TfSetSpecialCharacters>(main)));
        },
        [this, main] {
            InstallGlobal(fRichEdit98Editor, Keep(std::make_unique<TfRichEdit98Editor>(main)));
            InstallGlobal(fOrvekReportSelection, Keep(std::make_unique<TfOrvekReportSelection>(main)));
        },
        [this, main] {
            // Core: the string editor, the wait and batch windows, the help.
            InstallGlobal(fEditStrings, Keep(std::make_unique<TfEditStrings>(main)));
            TfWait* wait = Keep(std::make_unique<TfWait>(main));
            InstallGlobal(fWait, wait);
            Install(SetWaitWindowService, Keep(std::make_unique<TWaitWindowProvider>(*wait)));
            TfMessageWindow* messageWindow = Keep(std::make_unique<TfMessageWindow>(main));
            InstallGlobal(fMessageWindow, messageWindow);
            Install(SetMessageWindowService, messageWindow);
            Install(SetHelpService, Keep(std::make_unique<TfHelp>(main)));
        },
        [this, main] {
            // Main window subsystem: the one-line editors of the cell dialogs.
            InstallGlobal(fEditSpecialString, Keep(std::make_unique<TfEditSpecialString>(main)));
            InstallGlobal(fEditString, Keep(std::make_unique<TfEditString>(main)));
            InstallGlobal(fRenameVar, Keep(std::make_unique<TfRenameVar>(main)));
        },
        [this, main] {
            // The settings dialog, the summaries and the list of quantities and units.
            TfOrvekDB* orvekDB = templateWindow_;
            auto* cellProperties = Keep(std::make_unique<TfOrvekVlastnostiBunky>(main));
            cellProperties->Hooks = { [main] { main->SwitchToEnglish(); }, [main] { main->SwitchToSlovak(); },
                [main] { main->ActionVypocetDerivacie_PresnyVypocet->trigger(); },
                [main] { main->ActionVypocetDerivacie_Diferencia->trigger(); },
                [main, orvekDB] {
                    main->ApplyFolderGroupsSetting();
                    if (orvekDB->isVisible())
                        orvekDB->ApplyFolderGroupsSetting();
                } };
            InstallGlobal(fOrvekVlastnostiBunky, cellProperties);
            Install(SetSettingsDialogService, cellProperties);
            Install(SetTextWidthService, cellProperties);
        },
        [this, main] {
            auto* tableQuantities = Keep(std::make_unique<TfTableQuantites>(main));
            InstallGlobal(fTableQuantites, tableQuantities);
            Install(SetQuantitySummaryService, tableQuantities);
            auto* summaryDesc = Keep(std::make_unique<TfSummaryDesc>(main));
            InstallGlobal(fSummaryDesc, summaryDesc);
            Install(SetResultSummaryService, summaryDesc);
            Install(SetQuantityListService, Keep(std::make_unique<QuantityListProvider>()));
        },
        [this, main] {
            // The folder chooser answers the program's folder questions (backup, restore).
            InstallGlobal(fDirectorySelect, Keep(std::make_unique<TfDirectorySelect>(main)));
            SetFolderChooser(&ShowDirectorySelect);
            OnEnd([] { SetFolderChooser(nullptr); });
        },
        [this, main] {
            // Sources: the tables of chart points tell their refusals, the column choice
            // of pasted tables and the condition editor.
            Install(TF1Book::SetRefusalHandler, &ShowTableRefusal);
            // The tables of chart points show their numbers in the chart's decimal mask.
            Install(TF1Book::SetFormatter, &FormatPointText);
            InstallGlobal(fImportList, Keep(std::make_unique<TfImportList>(main)));
        },
        [this, main] {
            InstallGlobal(fEditUncertaintyContition, Keep(std::make_unique<TfEditUncertaintyContition>(main)));
            // Last: the message window of the chart windows' out-of-control report.
            InstallGlobal(fOrvekMessage, Keep(std::make_unique<TfOrvekMessage>(main)));
            ChartDetailFactory = &MakeChartDetailWindow;
            OnEnd([] { ChartDetailFactory = nullptr; });
        },
    };
    main->LoginEnded = [this] { MakeOtherWindows(); };
    OnEnd([main] { main->LoginEnded = nullptr; });
    InstallApplicationFilter(Keep(std::make_unique<TLoginPainted>([this] { MakeNextWindow(); })));
}

void TOrvekProgram::MakeNextWindow()
{
    if (otherWindows_.empty())
        return;
    // The other windows are made with the main window's content.
    mainWindow_->BuildContent();
    const std::function<void()> make = std::move(otherWindows_.front());
    otherWindows_.pop_front();
    make();
    if (!otherWindows_.empty())
        QTimer::singleShot(0, mainWindow_, [this] { MakeNextWindow(); });
}

void TOrvekProgram::MakeOtherWindows()
{
    mainWindow_->BuildContent();
    while (!otherWindows_.empty()) {
        const std::function<void()> make = std::move(otherWindows_.front());
        otherWindows_.pop_front();
        make();
    }
}

TfOrvekDB& TOrvekProgram::TemplateWindow()
{
    MakeOtherWindows();
    return *templateWindow_;
}

} // namespace orvek
