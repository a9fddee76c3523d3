// The texts of the template window in the current language: the table of which control
// gets which text lives in the logic library; this puts them on the controls.

#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "database/template_window_texts.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/shown_names.h"
#include "database/ui/template_window.h"
#include "database/ui/validation_example_actions.h"
#include "database/ui/vx_db_grid.h"
#include "database/ui/window_texts.h"
#include "richtext/ui/preview_printer.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace orvek {

namespace {

constexpr int kServiceText = 22110;
constexpr int kListOfQuantitiesText = 224;

} // namespace

void TfOrvekDB::ApplyTextsOrvekDB()
{
    Pane->ApplyPrinterTexts();
    setWindowTitle(GetString(kTemplateWindowCaptionText));

    ApplyWindowTexts(*this, TemplateWindowTexts(), Pane->PageControl1, TemplateWindowPictureButtons());
    ApplyValidationExampleTexts(ExampleActions);
    // The service page and menu and the catalogue's item, which the table above does
    // not name.
    menuService->setTitle(GetString(kServiceText));
    Pane->PageControl1->setTabText(Pane->PageControl1->indexOf(Pane->TabSheet_Service), GetString(kServiceText));
    if (auto* list = findChild<QAction*>(QStringLiteral("ActionListOfQuantities")))
        list->setText(GetString(kListOfQuantitiesText));
    DBNavigator_Template->ApplyHints();
    // The drop-down buttons' hints are their menus' titles.
    Pane->ShowOutputHints();
}

void TfOrvekDB::RefreshTexts()
{
    ApplyTextsOrvekDB();
    RefreshColumnTitles();
    ShowGroupNames(*ComboBox_MainID);
    DBTemplateView->RebuildTree();
    // The summary shows the warnings on the result as texts of the language.
    Pane->RefreshSummary();
}

} // namespace orvek
