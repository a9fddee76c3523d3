/*
 * Drives the main window's zoom, highlight, export, report and language actions and checks the
 * globals they set, the messages answered through DialogScript and the number of History rows.
 * SetUp stores the records, builds the window with a clock that returns the fixture's now, and
 * waits until the window's first activation has logged in with a queued login. Timer1 is kept
 * stopped; Tick advances the clock and runs the timer handler once, so timer-driven work happens
 * only where a test calls it. SaveFilterRecorder takes over as dialog handler for one test,
 * passing every call on to the script and keeping each save filter.
 */
#include "database/ui/diagram_pane.h"
#include "mainwindow/ui/main_window.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/ui/splash_window.h"
#include "database/record_writes.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/main_language.h"
#include "tests/mainwindow/main_record_fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// The main window on a database of two records of y = a + b (every value filled), with
// Eva (rights 3) logged in, the timer's clock in the test's hand and the window counted
// as active.
class MainWindowActions : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        LanguageID = 0;
        DataModule1 = module.get();
        // Eva is added with rights 3 and owns both records.
        eva = AddUser("eva", "heslo1", 3);
        QSqlDatabase db = module->SessionOrvek().Database(AliasDB);
        // Two records are stored, "meranie 1" and "meranie 10" with samples S1 and S10, each
        // holding the model that SumModelText builds from its value.
        for (const char* a : { "1", "10" }) {
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = QStringLiteral("meranie %1").arg(a);
            record.UserID = eva;
            record.SampleID = QStringLiteral("S%1").arg(a);
            record.Diagram = test::SumModelText(a);
            AppendRecord(db, record);
        }
        DialogScript::Instance().Reset();
        // The zoom and highlight globals are set here and again in TearDown, so each test starts
        // at 1.0, preset 3 and no highlight.
        ZoomCoefficient = 1.0;
        ZoomPresetIndex = 3;
        HighlightMode = 0;
        // The window reads the time through this lambda, so only Tick changes what it sees.
        window = std::make_unique<TfOrvek1>(nullptr, [this] { return now; });
        // The probe always answers true, so the window behaves as the active one without real
        // focus.
        window->ActiveWindowProbe = [] { return true; };
        SetMainWindowService(window.get());
        // The queued name and password answer the login that the first activation asks for.
        prompt.logins.push_back({ "eva", "heslo1" });
        window->FirstActivationTimer->start(0);
        // Waits up to five seconds for the first activation to finish.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->FFirstActivation; }, 5000));
        // Timer1 is stopped so it never fires on its own during a test.
        window->Timer1->stop();
        // After one tick of 1000 ms the document must hold a root cell.
        Tick(1000);
        ASSERT_TRUE(window->Document().RootCell);
    }
    void TearDown() override
    {
        // The window is destroyed before the service pointer is cleared and the globals are
        // restored; the program language is switched back through EditionFlag.
        window.reset();
        SetMainWindowService(nullptr);
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        DialogScript::Instance().Reset();
        SwitchProgramLanguage(EditionFlag);
        DataModule1 = nullptr;
        ZoomCoefficient = 1.0;
        ZoomPresetIndex = 3;
        HighlightMode = 0;
        CellTreeChanged = TreeLoadInProgress = false;
        test::UserDatabase::TearDown();
    }
    // Adds ms to the clock, runs the timer handler once, then stops the timer again in case the
    // handler restarted it.
    void Tick(quint32 ms = 10)
    {
        now += ms;
        window->Timer1Timer();
        window->Timer1->stop();
    }
    int MessagesShown() const { return int(DialogScript::Instance().Shown().size()); }

    std::unique_ptr<TfOrvek1> window;
    int eva = 0;
    quint32 now = 100000;
};

TEST_F(MainWindowActions, ZoomStepsAndPresetsThroughTheActions)
{
    // Out from 1.0: the seventh step leaves 0.30000000000000016, so an eighth step to
    // about 0.2 is taken and only then is zooming out disabled.
    int steps = 0;
    // The cap of 20 steps ends the loop even if the action never becomes disabled.
    while (window->Pane->ActionStromZmensit->isEnabled() && steps < 20) {
        window->Pane->ActionStromZmensit->trigger();
        Tick();
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("20%"))) << window->windowTitle().toStdString();
    // Entry 0 of the zoom combo stands for the free value reached by stepping.
    EXPECT_EQ(window->Pane->ComboBox_Zoom->currentIndex(), 0);
    // The free value is kept to compare after the preset has replaced it.
    const double free = ZoomCoefficient;

    window->Pane->ActionZoom_150->trigger();
    Tick();
    EXPECT_DOUBLE_EQ(ZoomCoefficient, 1.5);
    EXPECT_TRUE(window->Pane->ActionZoom_150->isChecked());
    // The 150 % preset is entry 4 of the combo.
    EXPECT_EQ(window->Pane->ComboBox_Zoom->currentIndex(), 4);

    // The combo's entry 0 brings the last free value back.
    window->Pane->ComboBox_Zoom->setCurrentIndex(0);
    // Emitted by hand because setCurrentIndex sends no activated signal.
    Q_EMIT window->Pane->ComboBox_Zoom->activated(0);
    Tick();
    // The free value is kept as a single-precision factor.
    EXPECT_FLOAT_EQ(float(ZoomCoefficient), float(free));
    EXPECT_FALSE(window->Pane->ActionZoom_150->isChecked());
    EXPECT_TRUE(window->Pane->ActionStromZvacsit->isEnabled());
}

TEST_F(MainWindowActions, HighlightModesAreExclusiveAndSayWhenThereIsNothingToShow)
{
    // The model's quantities have no uncertainty yet: there are cells to fill.
    QAction* unfilled = window->Pane->ActionZvyraznitLenNenaplnene;
    QAction* expired = window->Pane->ActionZvyraznitLenExpirovane;
    QAction* largest = window->Pane->ActionShowMaxUncertainty;
    const auto checks = [&] {
        return QVector<bool> { unfilled->isChecked(), expired->isChecked(), largest->isChecked() };
    };

    unfilled->trigger();
    // Highlighting only unfilled cells is mode 1, and it unchecks the other two actions.
    EXPECT_EQ(HighlightMode, 1);
    EXPECT_EQ(checks(), (QVector<bool> { true, false, false }));
    Tick();

    // Nothing expired: message 652, and the highlight that was on goes off.
    DialogScript::Instance().AnswerMessage(mrYes);
    expired->trigger();
    EXPECT_EQ(DialogScript::Instance().Shown().constLast(), GetString(652));
    EXPECT_EQ(HighlightMode, 0);
    EXPECT_EQ(checks(), (QVector<bool> { false, false, false }));
    Tick();

    // The largest contribution needs every cell filled: 883 asks, No leaves all off but
    // still redraws, Yes highlights the cells to fill.
    DialogScript::Instance().AnswerMessage(mrNo);
    largest->trigger();
    EXPECT_EQ(DialogScript::Instance().Shown().constLast(), GetString(883));
    EXPECT_EQ(HighlightMode, 0);
    EXPECT_EQ(checks(), (QVector<bool> { false, false, false }));
    // HighlightRequest is set even though no mode is on.
    EXPECT_TRUE(HighlightRequest);
    Tick();
    DialogScript::Instance().AnswerMessage(mrYes);
    largest->trigger();
    // With Yes the mode becomes 1, the same as highlighting the unfilled cells directly.
    EXPECT_EQ(HighlightMode, 1);
    EXPECT_EQ(checks(), (QVector<bool> { true, false, false }));
}

TEST_F(MainWindowActions, ExportWritesTheFileThenItsHistoryRowAndARefusalKeepsEverything)
{
    QTemporaryDir dir;
    // The History count and the diagram text are taken before any export.
    const int history = Count("History");
    const QString shown = window->Document().RootCell->SaveToText();

    // A folder that does not exist: 669, no file, no row, the diagram as it was.
    DialogScript::Instance().AnswerSaveFile(dir.path() + "/missing/model.stm");
    DialogScript::Instance().AnswerMessage(mrCancel);
    window->RecordPanel->ActionExportTreeToFileAs->trigger();
    EXPECT_TRUE(DialogScript::Instance().Shown().constLast().startsWith(GetString(669).left(10)));
    EXPECT_EQ(Count("History"), history);
    EXPECT_TRUE(window->FDiagramFileName.isEmpty());
    EXPECT_EQ(window->Document().RootCell->SaveToText(), shown);

    const QString file = dir.path() + "/model.stm";
    DialogScript::Instance().AnswerSaveFile(file);
    window->RecordPanel->ActionExportTreeToFileAs->trigger();
    // On success the file is written, its name is kept in FDiagramFileName and exactly one History
    // row is added.
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_EQ(window->FDiagramFileName, file);
    EXPECT_EQ(Count("History"), history + 1);
}

// The test's script, with the filter of every save dialog kept.
class SaveFilterRecorder : public DialogHandler {
public:
    // Installs itself as the dialog handler on construction and restores the DialogScript instance
    // on destruction, so it must not outlive the test that made it.
    SaveFilterRecorder() { SetDialogHandler(this); }
    ~SaveFilterRecorder() override { SetDialogHandler(&DialogScript::Instance()); }
    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) override
    {
        return script().MessageDlg(text, type, buttons, helpContext);
    }
    bool OpenFileDialog(FileDialogRequest& request) override { return script().OpenFileDialog(request); }
    bool SaveFileDialog(FileDialogRequest& request) override
    {
        // The filter is recorded before the call is passed on, so it is kept even for a cancelled
        // dialog.
        Filters << request.filter;
        return script().SaveFileDialog(request);
    }
    bool ColorDialog(std::uint32_t& color) override { return script().ColorDialog(color); }
    bool FontDialog(QString& family, int& pointSize) override { return script().FontDialog(family, pointSize); }
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        return script().InputQuery(caption, prompt, value);
    }
    QStringList Filters;

private:
    static DialogScript& script() { return DialogScript::Instance(); }
};

TEST_F(MainWindowActions, TheExportAndReportSaveDialogsFilterInTheProgramsLanguage)
{
    SaveFilterRecorder recorder;
    for (QAction* language : { window->ActionLanguageSlovak, window->ActionLanguageEnglish }) {
        language->trigger();
        SCOPED_TRACE(LanguageID);
        recorder.Filters.clear();
        // Both dialogs cancelled: nothing is written.
        DialogScript::Instance().AnswerSaveFile(QString());
        window->RecordPanel->ActionExportTreeToFileAs->trigger();
        DialogScript::Instance().AnswerSaveFile(QString());
        window->ActionFullReportSaveToFile->trigger();
        // In each language the export filter is string 263, and the report filter is string 707
        // followed by the rtf pattern.
        EXPECT_EQ(recorder.Filters, (QStringList { GetString(263), GetString(707) + "|*.rtf" }));
    }
}

TEST_F(MainWindowActions, ReportOutputsCheckTheSelectionAndTheButtonRepeatsTheLastKind)
{
    const int history = Count("History");
    // The copied short report contains the first record's name, and the copy adds one History row.
    window->ActionCopyShortReport->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("meranie 1")));
    EXPECT_EQ(Count("History"), history + 1);
    // The copy tool button takes the last used copy action as its default.
    EXPECT_EQ(window->Pane->ToolButton_Copy->defaultAction(), window->ActionCopyShortReport);
    window->ActionCopyFullReport->trigger();
    EXPECT_EQ(window->Pane->ToolButton_Copy->defaultAction(), window->ActionCopyFullReport);

    // Two records selected: a save warns with 925, a preview does nothing.
    RecordViewPanel& panel = *window->RecordPanel;
    // Extended selection lets both records be selected at once.
    panel.DBGrid_Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    panel.DBGrid_Tree->selectAll();
    ASSERT_EQ(panel.DBGrid_Tree->selectionModel()->selectedRows().size(), 2);
    const int shown = MessagesShown();
    // Cancel answers message 925.
    DialogScript::Instance().AnswerMessage(mrCancel);
    window->ActionFullReportSaveToFile->trigger();
    EXPECT_EQ(DialogScript::Instance().Shown().constLast(), GetString(925));
    window->ActionReportPrintPreview->trigger();
    // The preview shows no message with two records selected.
    EXPECT_EQ(MessagesShown(), shown + 1);
    // In all, two History rows have been added since the start of the test.
    EXPECT_EQ(Count("History"), history + 2);
}

TEST_F(MainWindowActions, APreviewOfTheShortReportOpensFromTheMenu)
{
    bool previewed = false;
    // Queued with zero delay, so it runs inside the modal loop that the action opens. It waits for
    // the modal widget, records whether it is the preview form and closes it, which lets trigger
    // return.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        if (QWidget* modal = QApplication::activeModalWidget()) {
            previewed = modal->objectName() == QStringLiteral("PreviewForm");
            modal->close();
        }
    });
    window->ActionShortReportPrintPreview->trigger();
    EXPECT_TRUE(previewed);
}

TEST_F(MainWindowActions, TheLanguageItemsSwitchMenusAndQtsButtons)
{
    // Switching to Slovak sets LanguageID to 1 and checks only the Slovak item.
    window->ActionLanguageSlovak->trigger();
    EXPECT_EQ(LanguageID, 1);
    EXPECT_TRUE(window->ActionLanguageSlovak->isChecked());
    EXPECT_FALSE(window->ActionLanguageEnglish->isChecked());
    EXPECT_EQ(window->MenuFile->title(), GetString(79));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    // Qt's standard buttons and the about window take the Slovak texts too.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušiť"));
    TfOrvekAbout about;
    EXPECT_EQ(about.Button_Close->text(), QStringLiteral("Zavrieť"));
    const QString slovakTitle = window->MenuFile->title();

    window->ActionLanguageEnglish->trigger();
    EXPECT_EQ(LanguageID, 0);
    // Back in English, the File menu title differs from the Slovak one.
    EXPECT_NE(window->MenuFile->title(), slovakTitle);
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

} // namespace

namespace {

// Pictures to look at (ORVEK_SHOTS names their folder): the window at 50 % switched
// through its language items, and the about window in Slovak.
TEST_F(MainWindowActions, Screenshots)
{
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVEK_SHOTS is not set";
    // The window gets a fixed size and is shown, so every picture has the same layout.
    window->resize(1200, 760);
    window->show();
    // The 50 % preset, applied by one tick, is used for both pictures.
    window->Pane->ActionZoom_50->trigger();
    Tick();
    for (QAction* language : { window->ActionLanguageSlovak, window->ActionLanguageEnglish }) {
        language->trigger();
        QTest::qWait(200);
        // The file name carries "sk" or "en" after the language item that was triggered.
        window->grab().save(
            QStringLiteral("%1/actions_%2_50.png").arg(folder, language == window->ActionLanguageSlovak ? "sk" : "en"));
    }
    // Slovak is switched on again before the about window is built for its picture.
    window->ActionLanguageSlovak->trigger();
    TfOrvekAbout about(window.get());
    about.show();
    QTest::qWait(200);
    about.grab().save(folder + "/about_sk.png");
}

} // namespace
