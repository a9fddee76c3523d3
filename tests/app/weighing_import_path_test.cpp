// The weighing import from the main window's tool buttons, in the weighing edition: a
// large workbook is read behind the progress window, whose Cancel the user can press
// while it reads; a workbook past the reader's bounds is refused as too large, one whose
// formulas no spreadsheet computed names the cell. None of them changes the record.

#include "core/services.h"
#include "core/string_table.h"
#include "core/ui/message_window.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/record_view_panel.h"
#include "platform/workbook_reader.h"
#include "tests/app/program_fixture.h"
#include "tests/sources/weighing_fixtures.h"
#include "tests/support/workbook_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace orvek::test {
namespace {

class ProgramWeighingImport : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        RemoveSettingsFile();
        OstrevinMode = true;
    }
    void TearDown() override
    {
        OstrevinMode = false;
        RemoveSettingsFile();
        ProgramTest::TearDown();
    }
    static void RemoveSettingsFile()
    {
        for (const QString& folder : { AppDir, UserDataDir })
            if (!folder.isEmpty()) {
                QFile::remove(folder + "ImportAu.ini");
                QFile::remove(folder + "ImportAg.ini");
            }
    }

    // The chart record, under the record grid's cursor.
    qint64 ChartRecord()
    {
        const qint64 record = ExecElsewhere("INSERT INTO TreeDB (GroupID, IDDB1, NazovMerania, PracovnikID, Strom) "
                                            "VALUES (1, '0', 'Zlato', 1, ?)",
            { ChartModel(12)->SaveToText() });
        StartAsAdministrator();
        RecordViewPanel& panel = *Main().RecordPanel;
        panel.DBTreeView->SelectNodeByID("0");
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.View().CurrentRowID() == record; }, 5000));
        DialogScript::Instance().Reset();
        return record;
    }
    // The import of Workbook (gold, or silver by the button Metal names), chosen in the
    // open dialog; a message box that follows is answered with MessageAnswer.
    void Import(const QString& workbook, int messageAnswer = -1, const char* metal = "Au")
    {
        DialogScript::Instance().AnswerMessage(mrYes); // import the data?
        DialogScript::Instance().AnswerMessage(mrYes); // choose the workbook?
        DialogScript::Instance().AnswerOpenFile(workbook);
        if (messageAnswer >= 0)
            DialogScript::Instance().AnswerMessage(messageAnswer);
        Action(qPrintable(QStringLiteral("ActionImportDataForRegulationDiagram_") + metal))->trigger();
    }

    QTemporaryDir folder;
};

TEST_F(ProgramWeighingImport, CancelStopsTheReadingOfALargeWorkbook)
{
    const qint64 record = ChartRecord();
    const QStringList stored = ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record });
    const QString large = folder.filePath("large.ods");
    ASSERT_TRUE(WriteGoldOds(large, 30'000'000));

    // While the workbook is read, the window's events run: the user sees the progress
    // window, presses the import button again (nothing happens) and then Cancel.
    QString caption;
    bool cancelVisible = false;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!fMessageWindow->isVisible())
            return;
        user.stop();
        caption = fMessageWindow->windowTitle();
        cancelVisible = fMessageWindow->ButtonCancel->isVisible();
        Action("ActionImportDataForRegulationDiagram_Au")->trigger();
        fMessageWindow->ButtonCancel->click();
    });
    user.start();
    Import(large);
    user.stop();

    EXPECT_EQ(caption, GetString(25001, { "large.ods" }));
    EXPECT_TRUE(cancelVisible);
    EXPECT_FALSE(fMessageWindow->isVisible());
    EXPECT_EQ(Shown().size(), 2) << Shown().join(" | ").toStdString(); // the two questions, no message
    EXPECT_TRUE(Main().Timer1->isActive());
    EXPECT_EQ(ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record }), stored);
}

TEST_F(ProgramWeighingImport, AWorkbookPastTheBoundsIsRefusedAsTooLarge)
{
    const qint64 record = ChartRecord();
    const QStringList stored = ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record });
    const QString tooLarge = folder.filePath("too_large.ods");
    ASSERT_TRUE(WriteGoldOds(tooLarge, 70'000'000));
    Import(tooLarge, mrCancel);
    ASSERT_EQ(Shown().size(), 3);
    EXPECT_EQ(Shown()[2], GetString(25002, { tooLarge, qint64(kWorkbookMaxCells), qint64(kWorkbookMaxCharacters) }));
    EXPECT_FALSE(fMessageWindow->isVisible());
    EXPECT_TRUE(Main().Timer1->isActive());
    EXPECT_EQ(ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record }), stored);
}

// A silver workbook that XlsxWriter wrote (E = H + 0.4, every result stored as 0 and a
// recalculation asked for) is refused naming its first formula cell: no zero reaches the
// record.
TEST_F(ProgramWeighingImport, AWorkbookWhoseFormulasNoSpreadsheetComputedIsRefused)
{
    const qint64 record = ChartRecord();
    const QStringList stored = ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record });
    Import(ORVEK_TEST_DATA_DIR "/workbooks/silver_xlsxwriter.xlsx", mrCancel, "Ag");
    ASSERT_EQ(Shown().size(), 3) << Shown().join(" | ").toStdString();
    EXPECT_EQ(Shown()[2], GetString(25900, { "E6", 1 }));
    EXPECT_TRUE(Main().Timer1->isActive());
    EXPECT_EQ(ColumnElsewhere("SELECT Strom FROM TreeDB WHERE ID = ?", { record }), stored);
}

} // namespace
} // namespace orvek::test
