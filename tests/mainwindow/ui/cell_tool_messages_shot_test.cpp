// Pictures of the cell tool's message boxes as the program shows them, in English and
// Slovak, for looking at: written only when ORVEK_SHOTS_DIR names a folder.

#include "core/common_vars.h"
#include "core/settings.h"
#include "engine/cell.h"
#include "mainwindow/cell_tools.h"
#include "platform/ui/widget_dialogs.h"
#include "tests/support/cell_tool_doubles.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// Adds an active child cell of the given kind, name and symbol to parent and returns it.
TCell* Add(TCell& parent, quint8 kind, const QString& name, const QString& symbol = {})
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kind;
    info.CellName = name;
    info.Symbol = symbol;
    info.Active = 1;
    return parent.AddChild(info);
}

TEST(CellToolMessages, PicturesForLooking)
{
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS_DIR");
    // Without ORVEK_SHOTS_DIR the test is skipped, so normal runs show no message boxes.
    if (folder.isEmpty())
        GTEST_SKIP() << "set ORVEK_SHOTS_DIR to write the pictures";
    QDir().mkpath(folder);
    AppDir = test::TestProgramFolder();
    ProgramTitle = "Orvek2010";
    SetDefaultDiagramSettings();
    ScaleLayoutToZoom();
    WidgetDialogHandler widgets;
    // Real widget dialogs replace the installed handler so the message boxes appear. The previous
    // handler is put back at the end.
    DialogHandler* previous = SetDialogHandler(&widgets);
    test::ScriptedCellDialogs dialogs;
    test::ScriptedCellRecord record;
    // The record state is set before TCellTools is built, so every click sees a record that is not
    // locked and has changed since loading.
    record.lockTaken = false;
    record.changedSinceLoaded = true;
    TCellTools tools(dialogs, record);

    for (quint8 language : { quint8(0), quint8(1) }) {
        LanguageID = language;
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = "Result";
        auto root = std::make_unique<TCell>(nullptr, info, 20, 20, nullptr);
        TCell* a = Add(*root, kQuantityCell, "Length", "a");
        TCell* series = Add(*a, kUncertaintyCell, "Readings");
        // Source kinds 6 and 13 are set, and the second source is made inactive before the shots.
        series->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 6; });
        TCell* other = Add(*a, kUncertaintyCell, "Variances");
        other->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 13; });
        other->SetActive(false);
        TCell* group = Add(*a, kUncertaintyCell, "Group");
        TCell* only = Add(*group, kUncertaintyCell, "Only");
        TCell* sub = Add(*root, kEquationCell, "Sub", "z");

        struct Shot {
            const char* name;
            bool* command;
            TCell* cell;
        };
        // Each shot pairs the text number used in its file name with the command flag to set and
        // the cell to click.
        const Shot shots[] = { { "329", &CmdDeleteCell, only }, { "246", &CmdEquationToQuantity, sub },
            { "1066", &CmdToggleActive, other }, { "22250", &CmdEditCell, series } };
        for (const Shot& shot : shots) {
            const QString path = folder + QString("/message-%1-%2.png").arg(shot.name).arg(language);
            // The timer fires while the message box runs its own event loop. It saves a picture of
            // the box and rejects it. Without a modal box nothing is saved and the existence check
            // fails.
            QTimer::singleShot(300, [path] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box->grab().save(path);
                    box->reject();
                }
            });
            if (QString(shot.name) == "22250")
                dialogs.source.Answer([](TSourceDialogData&) { return 2; });
            // Flags are cleared before each shot so only one command is set per click.
            ClearCellCommands();
            *shot.command = true;
            tools.ClickAction(shot.cell);
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
        ClearCellCommands();
    }
    SetDialogHandler(previous);
    // LanguageID is put back to EditionFlag after the two languages.
    LanguageID = EditionFlag;
}

} // namespace
} // namespace orvek
