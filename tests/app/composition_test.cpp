// The composition `main` runs fills every seam through which lower code reaches higher
// code, and empties each again when the program ends: the installed services, viewers,
// handlers, prompts, choosers and formatters, the window globals, the factory slots,
// the cell tool's dialog factories, the settings dialog's hooks and the application's
// event filters. Every seam the headers declare is known to this test, so that one the
// composition leaves out fails it.
// (What `main` hands the composition, the command line, the screen and the single
// instance, has its program tests in program_start_test.cpp.) The program starts,
// logs in and ends on a new database.

#include "core/services.h"
#include "core/ui/db_control_window.h"
#include "core/ui/edit_strings.h"
#include "core/ui/message_window.h"
#include "core/ui/splash_window.h"
#include "core/ui/wait_window.h"
#include "database/bde_util.h"
#include "database/data_module.h"
#include "database/login_records.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/info_user_dialog.h"
#include "database/ui/input_search_string.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/users.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "mainwindow/cell_tool_windows.h"
#include "mainwindow/main_tick.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/cell_tool_provider.h"
#include "mainwindow/ui/directory_select.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/summary_windows.h"
#include "mainwindow/ui/table_quantities.h"
#include "mainwindow/ui/uncertainty_cell_dialog.h"
#include "platform/database_damage.h"
#include "platform/dialogs.h"
#include "platform/server_faults.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/widget_dialogs.h"
#include "richtext/report_table.h"
#include "richtext/special_edit_target.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_selection.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "richtext/ui/special_characters_windows.h"
#include "richtext/ui/special_edit_actions.h"
#include "sources/chart_point_table.h"
#include "sources/ui/edit_uncertainty_condition.h"
#include "sources/ui/import_list.h"
#include "sources/ui/orvek_message.h"
#include "sources/ui/source_dialog_chart_detail.h"
#include "tests/app/program_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <optional>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;

namespace {

// Calls Seen for each event of Type that reaches Watched.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : watched_(watched)
        , type_(type)
        , seen_(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == watched_ && event->type() == type_)
            seen_();
        return false;
    }

private:
    QObject* watched_;
    QEvent::Type type_;
    std::function<void()> seen_;
};

QString SourceRoot()
{
    return QDir(QStringLiteral(ORVEK_TEST_DATA_DIR) + "/../..").absolutePath();
}

// Every seam declared in the program's headers, by the name the composition fills:
// setters of services, viewers, handlers, prompts, windows, choosers and formatters;
// factory variables and the cell-tool window slots; the namespace-level pointers to
// windows and other objects; the dialog factories of a factory class; the routines of
// a struct of hooks; the event filters meant for the whole application (a QObject of
// its own whose work is its eventFilter).
QStringList DeclaredSeams()
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(
            R"(\b(?:void|[A-Za-z_]+\s*\*)\s+(Set[A-Za-z]*(?:Service|Viewer|Handler|Prompt|Window|Chooser|Formatter))\s*\()")),
        QRegularExpression(
            QStringLiteral(R"(\binline\s+[A-Za-z_:<>]*(?:Factory|TCellToolWindow\s*\*)\s+([A-Za-z]+)\s*(?:=|;))")),
        QRegularExpression(
            QStringLiteral(R"(^inline\s+[A-Za-z_][A-Za-z0-9_:]*\s*\*\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*nullptr\s*;)"),
            QRegularExpression::MultilineOption),
        QRegularExpression(QStringLiteral(R"(std::function<std::unique_ptr<[A-Za-z_:]+>\(\)>\s+(Make[A-Za-z]+)\s*;)")),
        QRegularExpression(QStringLiteral(R"(class\s+([A-Za-z_]+)\s*:\s*public\s+QObject\s*\{[^}]*\beventFilter\()")),
    };
    // A namespace-level struct of hooks: each of its routines, as Struct::Routine.
    static const QRegularExpression hookStruct(
        QStringLiteral(R"(^struct\s+([A-Za-z_]+Hooks)\s*\{([^}]*)\})"), QRegularExpression::MultilineOption);
    static const QRegularExpression hook(QStringLiteral(R"(std::function<[^;]*>\s+([A-Za-z_]+)\s*;)"));
    QStringList seams;
    for (const char* folder : { "platform", "core", "engine", "richtext", "database", "sources", "mainwindow" }) {
        QDirIterator it(SourceRoot() + "/" + folder, { "*.h" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression& re : patterns) {
                auto matches = re.globalMatch(text);
                while (matches.hasNext())
                    seams << matches.next().captured(1);
            }
            auto structs = hookStruct.globalMatch(text);
            while (structs.hasNext()) {
                const QRegularExpressionMatch found = structs.next();
                auto routines = hook.globalMatch(found.captured(2));
                while (routines.hasNext())
                    seams << found.captured(1) + "::" + routines.next().captured(1);
            }
        }
    }
    seams.removeDuplicates();
    seams.sort();
    return seams;
}

// Declared pointers that are the program's state as it runs, not seams the composition
// fills, each with the reason.
const std::map<QString, const char*>& StateNotSeams()
{
    static const std::map<QString, const char*> state {
        { "HoveredCell", "the cell box under the mouse" },
        { "CurrentTargetCell", "the cell an evaluation works on" },
        { "ActiveTextEditor", "the rich-text box that has the keyboard" },
        { "ReportTable", "the table a report fills while it is made" },
        { "fDBControlWindowStatus", "shown by the table check's window (SetTableControlWindow) while it runs" },
    };
    return state;
}

// Every message box goes to Told while it lives.
class MessageCounter : public DialogHandler {
public:
    MessageCounter()
        : previous_(SetDialogHandler(this))
    {
    }
    ~MessageCounter() override { SetDialogHandler(previous_); }
    int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int) override
    {
        ++Told;
        return mrOk;
    }
    bool OpenFileDialog(FileDialogRequest&) override { return false; }
    bool SaveFileDialog(FileDialogRequest&) override { return false; }
    bool ColorDialog(std::uint32_t&) override { return false; }
    bool FontDialog(QString&, int&) override { return false; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    int Told = 0;

private:
    DialogHandler* previous_;
};

// A table of chart points that protects its cells tells the user why a typed value is
// refused.
bool TablesTellTheirRefusals()
{
    MessageCounter messages;
    TF1Book book;
    book.SetMaxRow(1);
    book.SetMaxCol(1);
    book.SetEnableProtection(true);
    book.edit(book.model()->index(0, 0), QAbstractItemView::DoubleClicked, nullptr);
    return messages.Told == 1;
}

// A table of chart points shows a number in its cell's decimal mask.
bool TablesShowTheirNumbersMasked()
{
    TF1Book book;
    book.SetMaxRow(1);
    book.SetMaxCol(1);
    book.SetTextRC(1, 1, "2.5");
    book.SetSelection(1, 1, 1, 1);
    book.SetNumberFormat("0.000");
    return book.ShownTextRC(1, 1) == FormatPointText("2.5", "0.000") && book.ShownTextRC(1, 1).size() == 5;
}

// A window larger than the screen is made to fit it as it is shown.
bool WindowsFitTheScreen()
{
    QWidget window;
    window.resize(4000, 4000);
    window.show();
    const bool fits = window.frameGeometry().width() <= window.screen()->availableGeometry().width();
    window.close();
    return fits;
}

// A notch of the mouse wheel over a list moves its current row down as the Down key.
bool TheWheelMovesAsTheArrowKeys()
{
    QListWidget list;
    list.addItems({ "a", "b", "c" });
    list.setCurrentRow(0);
    list.show();
    list.activateWindow();
    if (!QTest::qWaitForWindowActive(&list))
        return false;
    list.setFocus();
    const QPointF at = list.viewport()->rect().center();
    QWheelEvent wheel(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    return list.currentRow() == 1;
}

// The cell tool's factory Make makes a dialog of the window class Window.
template <typename Window, typename Make> bool MakesA(Make make)
{
    auto* tools = dynamic_cast<CellToolProvider*>(CellTools());
    if (!tools)
        return false;
    const auto& factory = make(tools->Dialogs());
    if (!factory)
        return false;
    const auto dialog = factory();
    return dynamic_cast<Window*>(dialog.get()) != nullptr;
}

// The settings dialog's hook Routine, called after Undo, brings the main window to the
// state Done sees; Done also puts the program back as the test found it.
bool SettingsHookActs(std::function<void()> TSettingsDialogHooks::*routine, const std::function<void(TfOrvek1&)>& undo,
    const std::function<bool(TfOrvek1&)>& done)
{
    if (!fOrvekVlastnostiBunky || !fOrvek1 || !(fOrvekVlastnostiBunky->Hooks.*routine))
        return false;
    undo(*fOrvek1);
    (fOrvekVlastnostiBunky->Hooks.*routine)();
    return done(*fOrvek1);
}

// How each seam is seen from outside: True once the program is composed, False again
// once it has ended.
const std::map<QString, std::function<bool()>>& Seams()
{
    static const std::map<QString, std::function<bool()>> seams {
        // Services, viewers, handlers, prompts and choosers.
        { "SetMainWindowService", [] { return MainWindow() != nullptr; } },
        { "SetMessageWindowService", [] { return MessageWindow() != nullptr; } },
        { "SetHelpService", [] { return HelpViewer() != nullptr; } },
        { "SetCellToolService", [] { return CellTools() != nullptr; } },
        { "SetRecordLockService", [] { return RecordLocks() != nullptr; } },
        { "SetCellHintService", [] { return CellHints() != nullptr; } },
        { "SetDistributionTextService", [] { return DistributionTexts() != nullptr; } },
        { "SetTextWidthService", [] { return TextWidths() != nullptr; } },
        { "SetChartReportService", [] { return ChartReports() != nullptr; } },
        { "SetResultSummaryService", [] { return ResultSummary() != nullptr; } },
        { "SetWaitWindowService", [] { return WaitWindow() != nullptr; } },
        { "SetEquationDialogService", [] { return EquationDialog() != nullptr; } },
        { "SetSettingsDialogService", [] { return SettingsDialog() != nullptr; } },
        { "SetQuantitySummaryService", [] { return QuantitySummary() != nullptr; } },
        { "SetQuantityListService", [] { return QuantityUnitList() != nullptr; } },
        { "SetLoginPrompt", [] { return CurrentLoginPrompt() != nullptr; } },
        { "SetTableControlWindow", [] { return TableControlWindow() != nullptr; } },
        { "SetHistoryViewer", [] { return HistoryViewerInstalled(); } },
        { "SetServerOutageHandler", [] { return ServerOutageHandlerInstalled(); } },
        { "SetDatabaseDamageHandler", [] { return DatabaseDamageHandlerInstalled(); } },
        { "SetFolderChooser", [] { return FolderChooserInstalled(); } },
        // The test's script stands in the dialog seam (the test empties it before the
        // start); without a script the program installs the real dialogs.
        { "SetDialogHandler", [] { return CurrentDialogHandler() == &DialogScript::Instance(); } },
        { "SetRefusalHandler", TablesTellTheirRefusals },
        { "SetFormatter", TablesShowTheirNumbersMasked },
        // Factory variables and the cell-tool window slots.
        { "ChartDetailFactory", [] { return bool(ChartDetailFactory); } },
        { "MainCellToolWindow", [] { return MainCellToolWindow != nullptr; } },
        { "TemplateCellToolWindow", [] { return TemplateCellToolWindow != nullptr; } },
        // The cell tool's dialogs.
        { "MakeEquationDialog",
            [] { return MakesA<TfOrvek5>([](TWidgetCellDialogs & d) -> auto& { return d.MakeEquationDialog; }); } },
        { "MakeQuantityDialog",
            [] { return MakesA<TfOrvek9>([](TWidgetCellDialogs & d) -> auto& { return d.MakeQuantityDialog; }); } },
        { "MakeUncertaintyCellDialog",
            [] {
                return MakesA<TfOrvek11>([](TWidgetCellDialogs & d) -> auto& { return d.MakeUncertaintyCellDialog; });
            } },
        { "MakeSourceDialog",
            [] { return MakesA<TSourceDialog>([](TWidgetCellDialogs & d) -> auto& { return d.MakeSourceDialog; }); } },
        // What the settings dialog does to the main window.
        { "TSettingsDialogHooks::SwitchToEnglish",
            [] {
                return SettingsHookActs(
                    &TSettingsDialogHooks::SwitchToEnglish, [](TfOrvek1& main) { main.SwitchToSlovak(); },
                    [](TfOrvek1& main) { return LanguageID == 0 && main.ActionLanguageEnglish->isChecked(); });
            } },
        { "TSettingsDialogHooks::SwitchToSlovak",
            [] {
                return SettingsHookActs(
                    &TSettingsDialogHooks::SwitchToSlovak, [](TfOrvek1& main) { main.SwitchToEnglish(); },
                    [](TfOrvek1& main) {
                        const bool slovak = LanguageID == 1 && main.ActionLanguageSlovak->isChecked();
                        main.SwitchToEnglish();
                        return slovak;
                    });
            } },
        { "TSettingsDialogHooks::DerivativeExact",
            [] {
                return SettingsHookActs(
                    &TSettingsDialogHooks::DerivativeExact,
                    [](TfOrvek1& main) { main.ActionVypocetDerivacie_Diferencia->trigger(); },
                    [](TfOrvek1& main) {
                        return DerivativeMode == 0 && main.ActionVypocetDerivacie_PresnyVypocet->isChecked();
                    });
            } },
        { "TSettingsDialogHooks::DerivativeDifference",
            [] {
                return SettingsHookActs(
                    &TSettingsDialogHooks::DerivativeDifference,
                    [](TfOrvek1& main) { main.ActionVypocetDerivacie_PresnyVypocet->trigger(); },
                    [](TfOrvek1& main) {
                        const bool difference
                            = DerivativeMode == 1 && main.ActionVypocetDerivacie_Diferencia->isChecked();
                        main.ActionVypocetDerivacie_PresnyVypocet->trigger();
                        return difference;
                    });
            } },
        { "TSettingsDialogHooks::ApplyFolderGroupsSetting",
            [] {
                return SettingsHookActs(
                    &TSettingsDialogHooks::ApplyFolderGroupsSetting, [](TfOrvek1&) { MoreGroupsOfFolders = true; },
                    [](TfOrvek1& main) {
                        const bool shown = main.RecordPanel->ActionNewGroupOfFolders->isVisible();
                        MoreGroupsOfFolders = false;
                        main.ApplyFolderGroupsSetting();
                        return shown;
                    });
            } },
        // The application's event filters.
        { "WindowConventions", WindowsFitTheScreen },
        { "TWheelToArrowKeys", TheWheelMovesAsTheArrowKeys },
        // The windows and objects the program keeps for its whole run.
        { "DataModule1", [] { return DataModule1 != nullptr; } },
        { "fOrvek1", [] { return fOrvek1 != nullptr; } },
        { "fOrvekDB", [] { return fOrvekDB != nullptr; } },
        { "fOrvekLoad", [] { return fOrvekLoad != nullptr; } },
        { "fEditRecordHead", [] { return fEditRecordHead != nullptr; } },
        { "fInfoUser", [] { return fInfoUser != nullptr; } },
        { "fInputSearchString1", [] { return fInputSearchString1 != nullptr; } },
        { "ActionListSpecialEdit", [] { return ActionListSpecialEdit != nullptr; } },
        { "MainPreviewPrinter", [] { return MainPreviewPrinter != nullptr; } },
        { "fSetSpecialCharactersVariable", [] { return fSetSpecialCharactersVariable != nullptr; } },
        { "fSetSpecialCharacters", [] { return fSetSpecialCharacters != nullptr; } },
        { "fRichEdit98Editor", [] { return fRichEdit98Editor != nullptr; } },
        { "fOrvekReportSelection", [] { return fOrvekReportSelection != nullptr; } },
        { "fEditStrings", [] { return fEditStrings != nullptr; } },
        { "fWait", [] { return fWait != nullptr; } },
        { "fMessageWindow", [] { return fMessageWindow != nullptr; } },
        { "fEditSpecialString", [] { return fEditSpecialString != nullptr; } },
        { "fEditString", [] { return fEditString != nullptr; } },
        { "fRenameVar", [] { return fRenameVar != nullptr; } },
        { "fOrvekVlastnostiBunky", [] { return fOrvekVlastnostiBunky != nullptr; } },
        { "fTableQuantites", [] { return fTableQuantites != nullptr; } },
        { "fSummaryDesc", [] { return fSummaryDesc != nullptr; } },
        { "fDirectorySelect", [] { return fDirectorySelect != nullptr; } },
        { "fImportList", [] { return fImportList != nullptr; } },
        { "fEditUncertaintyContition", [] { return fEditUncertaintyContition != nullptr; } },
        { "fOrvekMessage", [] { return fOrvekMessage != nullptr; } },
    };
    return seams;
}

class Composition : public ProgramTest {
protected:
    // The program composed anew with its splash (the one window only a start with the
    // splash makes), on a dialog seam that the composition must fill.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Stop();
        SetDialogHandler(nullptr);
        TOrvekProgram::Options options = TestOptions();
        options.ShowSplash = true;
        Start(options);
    }
};

TEST_F(Composition, EverySeamTheHeadersDeclareIsKnownToThisTest)
{
    const QStringList declared = DeclaredSeams();
    ASSERT_GE(declared.size(), 50) << "the headers were not found under " << SourceRoot().toStdString();
    for (const QString& seam : declared)
        EXPECT_TRUE(Seams().count(seam) + StateNotSeams().count(seam) == 1)
            << seam.toStdString() << " is declared but neither a seam this test checks nor listed as state";
    for (const auto& known : Seams())
        EXPECT_TRUE(declared.contains(known.first)) << known.first.toStdString() << " is no longer declared";
    for (const auto& known : StateNotSeams())
        EXPECT_TRUE(declared.contains(known.first)) << known.first.toStdString() << " is no longer declared";
}

TEST_F(Composition, TheProgramFillsEverySeamAndEmptiesEachWhenItEnds)
{
    // The windows the log-in does not need are made while the log-in window waits for
    // the user: before the log-in only the main window and its services are there.
    EXPECT_EQ(fOrvek1, &Main());
    EXPECT_EQ(fOrvekDB, nullptr);
    EXPECT_EQ(fOrvekMessage, nullptr);
    // The splash shows until the first activation closes it, before the log-in.
    EXPECT_NE(fOrvekLoad, nullptr);
    StartAsAdministrator();
    for (const auto& [name, filled] : Seams()) {
        if (name != "fOrvekLoad") {
            EXPECT_TRUE(filled()) << name.toStdString() << " is left empty or does not act in the composed program";
        }
    }
    EXPECT_EQ(fOrvek1, &Main());
    EXPECT_EQ(fOrvekDB, &program->TemplateWindow());
    Stop();
    for (const auto& [name, filled] : Seams())
        EXPECT_FALSE(filled()) << name.toStdString() << " is still filled once the program has ended";
}

TEST_F(ProgramTest, TheMainWindowsContentIsBuiltWhileTheLogInWaitsAndTheLogInRunsOnce)
{
    // Before the log-in the main window is a frame: its menus, panels and pages are
    // built once the log-in has painted, into the shown window.
    EXPECT_FALSE(Main().ContentBuilt());
    EXPECT_EQ(Main().Pane, nullptr);
    // The window's first paint shows the content whole, not a frame that fills a
    // moment later.
    std::optional<bool> wholeAtFirstPaint;
    EventWatch firstPaint(&Main(), QEvent::Paint, [&] {
        if (!wholeAtFirstPaint)
            wholeAtFirstPaint = Main().centralWidget() && Main().centralWidget()->isVisible()
                && Main().menuBar()->isVisible() && Main().statusBar()->isVisible();
    });
    bool builtWhileWaiting = false, shownWhileWaiting = false;
    StartAsAdministrator([&] {
        builtWhileWaiting = QTest::qWaitFor([this] { return Main().ContentBuilt(); }, 5000);
        shownWhileWaiting = builtWhileWaiting && Main().menuBar()->isVisible() && Main().centralWidget()
            && Main().centralWidget()->isVisible() && Main().statusBar()->isVisible();
    });
    EXPECT_TRUE(builtWhileWaiting);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(wholeAtFirstPaint, std::optional<bool>(true));
    // Content built during the first activation leaves it ended: no later activation
    // asks for a log-in again, and the timer runs.
    EXPECT_FALSE(Main().FFirstActivation);
    EXPECT_FALSE(Main().Tick().FFirstActivation);
    EXPECT_TRUE(Main().Timer1->isActive());
    EXPECT_TRUE(Main().FSessionOpen);
}

TEST_F(Composition, WithoutAScriptTheProgramAnswersThroughTheRealDialogs)
{
    Stop();
    TOrvekProgram::Options options = TestOptions();
    options.Dialogs = nullptr;
    Start(options);
    EXPECT_NE(dynamic_cast<WidgetDialogHandler*>(CurrentDialogHandler()), nullptr);
    Stop();
    SetDialogHandler(&DialogScript::Instance());
}

TEST_F(ProgramTest, TheFirstStartOfANewDatabaseLogsTheAdministratorIn)
{
    StartAsAdministrator();
    EXPECT_TRUE(Main().FSessionOpen);
    EXPECT_EQ(CurrentUserRights, 1);
}

} // namespace
