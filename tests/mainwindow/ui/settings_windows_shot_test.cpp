// Pictures of the settings dialog's two pages and of both summary windows, for looking
// at: written only when ORVEK_SHOTS_DIR names a folder.

#include "core/common_vars.h"
#include "core/settings.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/summary_windows.h"
#include "mainwindow/ui/table_quantities.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvek {
namespace {

using test::WhenShown;

TEST(SettingsWindowsShots, Pictures)
{
    // The pictures are written only when this variable names a folder; when it is unset or empty
    // the test is skipped, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set ORVEK_SHOTS_DIR to write the pictures";
    // Creates the folder and any missing parent folders before the first save.
    QDir().mkpath(folder);
    // Fixed global settings (language 0, two significant digits, default diagram settings, layout
    // scaled to the zoom) make each run draw the same pictures.
    AppDir = test::TestProgramFolder();
    LanguageID = 0;
    SignificantDigits = 2;
    SetDefaultDiagramSettings();
    ScaleLayoutToZoom();

    TfOrvekVlastnostiBunky dialog;
    // The callback is registered before the dialog is shown and runs once it appears. It waits 100
    // ms so the page is painted, grabs the first page, switches the page control to index 1 and
    // grabs that page, then clicks Cancel, which closes the dialog and lets ShowSettingsDialog
    // return.
    WhenShown<TfOrvekVlastnostiBunky>([&](TfOrvekVlastnostiBunky& d) {
        QTest::qWait(100);
        d.grab().save(folder + "/settings_cells.png");
        d.PageControl1->setCurrentIndex(1);
        QTest::qWait(100);
        d.grab().save(folder + "/settings_general.png");
        d.Button_Cancel->click();
    });
    dialog.ShowSettingsDialog();

    // Builds the record a new cell is made from, with the given kind, name and symbol, and the
    // cell marked active.
    auto info = [](quint8 kind, const QString& name, const QString& symbol) {
        TPrenosInfoDoNovejBunky i;
        i.CellType = kind;
        i.CellName = name;
        i.Symbol = symbol;
        i.Active = 1;
        return i;
    };
    // Every summary field is filled so the picture shows all of them; a degrees of freedom of
    // "Nekonecno" shows the infinity panel in place of a number.
    TCell result(nullptr, info(kEquationCell, "Mass of the weight", "m"), 20, 20, nullptr);
    result.SetQuantityName("mass of the ;ga-sample");
    result.SetUnit("kg");
    result.SetValue("1.000234");
    result.SetCombinedUncertainty("0.0000123");
    result.SetExpandedUncertainty("0.0000246");
    result.SetRelativeUncertainty("0.00123");
    result.SetRelativeExpandedUncertainty("0.00246");
    result.SetDegreesOfFreedom("Nekonecno");
    result.SetCoverageFactor("2");
    TfSummaryDesc summary;
    // The summary window is not modal: it is visible once ShowCellSummary returns, so the test
    // waits 100 ms and grabs it directly.
    summary.ShowCellSummary(&result);
    QTest::qWait(100);
    summary.grab().save(folder + "/result_summary.png");

    std::vector<std::unique_ptr<TCell>> cells;
    // Each row holds symbol, unit, value, uncertainty and name. The rows cover a comma decimal, a
    // unit with formatting codes, and an empty value for a sub-result.
    const char* rows[][5]
        = { { "l", "m", "1.2345", "0.0012", "Length of the gauge block" }, { "T", "°C", "20,5", "0.1", "Temperature" },
              { "a", "m/s[cf11]2[cf1]", "9.81", "1.2E-5", "Acceleration" }, { "y", "m", "", "", "Sub-result" } };
    QuantityList.Clear();
    // The row with symbol 'y' becomes an equation cell and the others become quantity cells.
    for (auto& r : rows) {
        cells.push_back(std::make_unique<TCell>(
            nullptr, info(r[0][0] == 'y' ? kEquationCell : kQuantityCell, r[4], r[0]), 20, 20, nullptr));
        cells.back()->SetUnit(r[1]);
        cells.back()->SetValue(r[2]);
        // The value is set again with the same text and a first field of 1 for the 'T' row only,
        // which locks that row in the quantity grid.
        cells.back()->SetValue(TStringRec { quint8(r[0][0] == 'T' ? 1 : 0), cells.back()->FValue.Text });
        // The list is 1-based: Count is raised before indexing, so the first row lands at index 1.
        QuantityEntry& e = QuantityList[++QuantityList.Count];
        e.Cell = cells.back().get();
        e.ValueText = r[2];
        e.UncertaintyText = r[3];
    }
    TfTableQuantites table;
    // In mode 1, only rows whose value is unlocked and not an equation can be edited.
    table.LoadQuantityTable(1);
    // The table is shown modally. The callback runs inside that modal loop, waits 150 ms for
    // painting, saves the picture, and clicks Cancel so ShowModal returns.
    WhenShown<TfTableQuantites>([&](TfTableQuantites& w) {
        QTest::qWait(150);
        w.grab().save(folder + "/summary_of_quantities.png");
        w.CancelButton->click();
    });
    table.ShowModal();
    // Clears the global list before the cells it points to are destroyed at the end of the test.
    QuantityList.Clear();
}

} // namespace
} // namespace orvek
