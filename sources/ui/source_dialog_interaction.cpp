// Choosing the method and the distribution, the degrees-of-freedom option lists, and
// what own measurements IV and V hand on. The method list drives the pages: a page is
// shown only together with its method.

#include "sources/ui/source_dialog.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/limit_methods.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "sources/source_computation.h"
#include "sources/ui/reading_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace orvek {

namespace {

constexpr int kOwnMeasurementRefusedText = 945;

void FocusCell(QTableWidget* grid)
{
    grid->setFocus();
    grid->setCurrentCell(1, 1);
}

} // namespace

// Wires every list and button that this part of the dialog handles. The method list and page-2
// distribution list use currentIndexChanged. The page-1 distribution list uses activated, which Qt
// emits only for a user's choice, so setting that list's index during a load never reaches its
// handler.
void TfOrvek6::ConnectLists()
{
    connect(ComboBox_VstupStandardnejNeistoty, &QComboBox::currentIndexChanged, this,
        &TfOrvek6::ComboBox_VstupStandardnejNeistotyChange);
    connect(Page2.ComboBox_Rozdelenie, &QComboBox::currentIndexChanged, this, &TfOrvek6::ComboBox_RozdelenieChange);
    connect(Page1.ComboBox_Rozdelenie_1, &QComboBox::activated, this, &TfOrvek6::ComboBox_Rozdelenie_1Change);
    // Each degrees-of-freedom option list is paired with the member function that applies it, so
    // one lambda per pair is connected in the loop below.
    const std::pair<QComboBox*, bool (TfOrvek6::*)()> options[] = {
        { Page1.ComboBox_Moznosti_1, &TfOrvek6::ApplyDofOption1 },
        { Page2.ComboBox_Moznosti_2_1, &TfOrvek6::ApplyDofOption2_1 },
        { Page2.ComboBox_Moznosti_2_2, &TfOrvek6::ApplyDofOption2_2 },
        { Page2.ComboBox_Moznosti_2_3, &TfOrvek6::ApplyDofOption2_3 },
        { Page2.ComboBox_Moznosti_2_4, &TfOrvek6::ApplyDofOption2_4 },
        { Page2.ComboBox_Moznosti_2_5, &TfOrvek6::ApplyDofOption2_5 },
        { Page2.ComboBox_Moznosti_2_6, &TfOrvek6::ApplyDofOption2_6 },
    };
    // The lambda captures the member pointer by value, so each connection keeps its own apply
    // function after the table goes out of scope.
    for (auto [list, apply] : options)
        connect(list, &QComboBox::currentIndexChanged, this, [this, apply] {
            // ResetLoadState clears FLoaded before ShowPresets and the page loaders set these
            // lists. FinishLoad sets it again at the end of a load. A load therefore neither
            // applies options nor invalidates the result; LoadUncertaintyInput applies the loaded
            // method's option itself.
            if (!FLoaded)
                return;
            (this->*apply)();
            InvalidateResult();
        });
    connect(Page6.RadioButton_Export_SD_6, &QRadioButton::clicked, this, &TfOrvek6::RadioButton_Export_SD_6Click);
    connect(Page6.RadioButton_Export_RelSD_6, &QRadioButton::clicked, this, &TfOrvek6::RadioButton_Export_RelSD_6Click);
    connect(Page9.RadioButton_Export_SD_9, &QRadioButton::clicked, this, &TfOrvek6::RadioButton_Export_SD_9Click);
    connect(Page9.RadioButton_Export_RelSD_9, &QRadioButton::clicked, this, &TfOrvek6::RadioButton_Export_RelSD_9Click);
}

// Maps the chosen method-list item to the method number FInput.TSN, shows that method's page and
// invalidates the result. LoadMethodPage sets this list while FLoaded is false, so a load does not
// rewrite TSN through here.
void TfOrvek6::ComboBox_VstupStandardnejNeistotyChange()
{
    if (!FLoaded)
        return;
    QComboBox* list = ComboBox_VstupStandardnejNeistoty;
    const int item = list->currentIndex();
    // Items 1 and 2 set methods 6 and 7, the two series-of-readings methods. They are refused for
    // an equation owner unless QuelvarMode is set.
    if ((item == 1 || item == 2) && FParentIsEquation && !QuelvarMode) {
        // An equation cell takes no mean from a series of readings: the method stays.
        MessageDlg(GetString(kOwnMeasurementRefusedText), TMsgDlgType::mtError, mbRetry);
        // The blocker keeps this handler from running again while the list is put back on the item
        // of the unchanged FInput.TSN.
        const QSignalBlocker block(list);
        list->setCurrentIndex(MethodListItem(FInput.TSN));
        return;
    }
    // List items and method numbers differ in order. Item 0 takes a limit method from the
    // distribution list, items 1 to 7 give 6, 7, 8, 9, 11, 12 and 13, item 8 gives 0, and item 9
    // gives 14.
    switch (item) {
    case 0: {
        QComboBox* distributions = Page2.ComboBox_Rozdelenie;
        // With no distribution chosen (index -1), the first is selected under a blocker, so
        // ComboBox_RozdelenieChange does not also run. LoadMethodPage's SetIndex can leave an
        // index of -1.
        if (distributions->currentIndex() < 0) {
            const QSignalBlocker block(distributions);
            distributions->setCurrentIndex(0);
        }
        // One index selects the LimitMethods entry, the page-2 sub-page and the degrees-of-freedom
        // option, so all three stay in step.
        const int sub = distributions->currentIndex();
        FInput.TSN = quint8(LimitMethods[size_t(sub)].Method);
        PageControl1->setCurrentWidget(Page2.TabSheet_2);
        Page2.PageControl2->setCurrentIndex(sub);
        ApplyLimitDofOption(sub);
        break;
    }
    case 1:
        FInput.TSN = 6;
        PageControl1->setCurrentWidget(Page3.TabSheet_3);
        FocusCell(Page3.StringGrid_VlastneMeranie_3);
        break;
    case 2:
        FInput.TSN = 7;
        PageControl1->setCurrentWidget(Page4.TabSheet_4);
        FocusCell(Page4.StringGrid_VlastneMeranie_4);
        break;
    case 3:
        FInput.TSN = 8;
        PageControl1->setCurrentWidget(Page5.TabSheet_5);
        break;
    case 4:
        FInput.TSN = 9;
        PageControl1->setCurrentWidget(Page6.TabSheet_6);
        FocusCell(Page6.StringGrid_VlastneMeranie_6);
        break;
    case 5:
        FInput.TSN = 11;
        PageControl1->setCurrentWidget(Page7.TabSheet_7);
        Page7.PageControl_7->setCurrentWidget(Page7.TabSheet_7_0);
        // The u choice is shown for the individuals chart (method 11) and hidden for the subgroup
        // chart (method 12). Each chart then shows its own parameters before the chart page is
        // arranged.
        ShowUncertaintyChoice(true);
        ShowIndividualsParameters();
        ArrangeChartPage();
        break;
    case 6:
        FInput.TSN = 12;
        PageControl1->setCurrentWidget(Page8.TabSheet_8);
        Page8.PageControl_8->setCurrentWidget(Page8.TabSheet_8_0);
        ShowUncertaintyChoice(false);
        ShowSubgroupParameters();
        ArrangeChartPage();
        break;
    case 7:
        FInput.TSN = 13;
        PageControl1->setCurrentWidget(Page9.TabSheet_9);
        FocusCell(Page9.StringGrid_VlastneMeranie_9);
        break;
    case 8:
        FInput.TSN = 0;
        PageControl1->setCurrentWidget(Page1.TabSheet_1);
        Page1.Edit_KvalifikovanyOdhad->setFocus();
        break;
    case 9:
        FInput.TSN = 14;
        PageControl1->setCurrentWidget(Page10.TabSheet_10);
        break;
    // An index outside 0..9, such as -1 when the list has no selection, changes nothing and leaves
    // the result as it was.
    default:
        return;
    }
    ArrangeCommentPanel();
    InvalidateResult();
}

// Follows a new distribution on the limit page. An index of -1 or one past the end of LimitMethods
// is ignored, so the table is never indexed out of range.
void TfOrvek6::ComboBox_RozdelenieChange()
{
    if (!FLoaded)
        return;
    const int sub = Page2.ComboBox_Rozdelenie->currentIndex();
    if (sub < 0 || sub >= int(LimitMethods.size()))
        return;
    Page2.PageControl2->setCurrentIndex(sub);
    FInput.TSN = quint8(LimitMethods[size_t(sub)].Method);
    ApplyLimitDofOption(sub);
    ArrangeCommentPanel();
    InvalidateResult();
}

// Stores the page-1 distribution 1-based: list index 3 gives TR_1 = 4, and no selection (-1) is
// read as 0, giving 1. LoadEstimatePage reverses this with TR_1 - 1.
void TfOrvek6::ComboBox_Rozdelenie_1Change()
{
    FInput.TR_1 = quint8(std::max(0, Page1.ComboBox_Rozdelenie_1->currentIndex()) + 1);
    FOKAllowed = true;
}

// Any page other than 6 acts on page 9's button and OV_9. The button is checked here as well
// because ExportRelativeDeviation falls back to this method after its relative button was clicked.
// OV 0 is the standard deviation, matching LoadRelativeSeriesPage and LoadVariancesPage.
void TfOrvek6::ExportStandardDeviation(int page)
{
    QRadioButton* button = page == 6 ? Page6.RadioButton_Export_SD_6 : Page9.RadioButton_Export_SD_9;
    button->setChecked(true);
    (page == 6 ? FInput.OV_6 : FInput.OV_9) = 0;
    // The recalculation runs after OV is set, so the shown and exported value follows the new
    // choice.
    Button_RecalculateClick();
    FOKAllowed = true;
}

void TfOrvek6::ExportRelativeDeviation(int page)
{
    // When the owner is an uncertainty cell, the relative choice is refused. The
    // standard-deviation path then re-checks its button, sets OV to 0 and recalculates.
    if (FParentCell && FParentCell->FCellType == kUncertaintyCell) {
        // A group of sources has no value to apply a relative deviation to.
        MessageDlg(GetString(kRefusedOwnerValueText, { WithoutAccessKey(Page1.Label12->text()) }), TMsgDlgType::mtError,
            mbRetry);
        ExportStandardDeviation(page);
        return;
    }
    (page == 6 ? FInput.OV_6 : FInput.OV_9) = 1;
    Button_RecalculateClick();
    FOKAllowed = true;
}

void TfOrvek6::RadioButton_Export_SD_6Click()
{
    ExportStandardDeviation(6);
}

void TfOrvek6::RadioButton_Export_RelSD_6Click()
{
    ExportRelativeDeviation(6);
}

void TfOrvek6::RadioButton_Export_SD_9Click()
{
    ExportStandardDeviation(9);
}

void TfOrvek6::RadioButton_Export_RelSD_9Click()
{
    ExportRelativeDeviation(9);
}

} // namespace orvek
