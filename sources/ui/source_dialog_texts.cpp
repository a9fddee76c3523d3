// What the source dialog does the same way for every method: its numbered texts, the
// help page of the method, the comment box and its full editor, the validity date,
// the change marks that enable OK and the question when closing without OK.

#include "sources/ui/source_dialog.h"

#include "core/clipboard_text.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell_comment_title.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/chart.h"
#include "platform/ui/rich_edit98.h"
#include "sources/source_help.h"

#include "platform/ui/f1_book.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/reading_grid.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Refills a list with numbered texts, keeping the entry it shows.
void FillList(QComboBox* list, std::initializer_list<int> texts)
{
    // The shown index is read before the list is cleared, so a list refilled with texts in another
    // language keeps the same choice. The signal blocker stops clear, addItem and setCurrentIndex
    // from emitting the list's change signals while it is rebuilt.
    const int index = list->currentIndex();
    const QSignalBlocker block(list);
    list->clear();
    for (int id : texts)
        list->addItem(GetString(id));
    // An index that no longer fits leaves the list showing nothing. For example, entry 2 refilled
    // with { 300, 302 } gives count 2, so index 2 is out of range and becomes -1, while entry 1
    // stays on the second text.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A heading of a reading grid: the text is fetched with a line break as its argument,
// so that it may take two lines.
void SetGridHeading(QTableWidget* grid, int col, int text)
{
    // Row 0 holds the headings, and a grid with no item there is left as it is. The replace turns
    // every carriage return into a newline, including any the fetched text already held.
    if (QTableWidgetItem* item = grid->item(0, col))
        item->setText(GetString(text, { QStringLiteral("\r") }).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Puts one space on each side of the text; used below for three group titles.
QString Padded(int text)
{
    return QLatin1Char(' ') + GetString(text) + QLatin1Char(' ');
}

} // namespace

// Sets every caption, tool tip, list entry, grid heading, tab title and axis title of the dialog
// from the string table by number. Lists keep their shown entry through FillList, so calling this
// again only changes the wording.
void TfOrvek6::ApplyTextsOrvek6()
{
    Button_Cancel->setText(GetString(4));
    Button_Recalculate->setText(GetString(266));
    Fullwindow->setText(GetString(730));

    // Each pair is a label and a text number. Several labels share one number (289 is used on many
    // pages), so they show the same text.
    const std::pair<QLabel*, int> labels[] = { { Label1, 157 }, { Page2.Label2, 270 }, { Label3, 158 }, { Label4, 265 },
        { Page2.Label5, 270 }, { Page2.Label6, 271 }, { Page4.Label7, 268 }, { Label8, 156 }, { Page2.Label9, 687 },
        { Page3.Label10, 269 }, { Page2.Label11, 272 }, { Page1.Label12, 288 }, { Page1.Label13, 356 },
        { Page3.Label14, 315 }, { Page1.Label15, 289 }, { Page2.Label16, 289 }, { Page3.Label17, 357 },
        { Page2.Label18, 289 }, { Page2.Label19, 289 }, { Page4.Label20, 315 }, { Page2.Label22, 949 },
        { Page2.Label23, 948 }, { Page2.Label24, 289 }, { Page1.Label25, 299 }, { Page3.Label26, 289 },
        { Page4.Label28, 289 }, { Page6.Label29, 1008 }, { Page2.Label30, 289 }, { Page7.Label33, 1036 },
        { Page4.Label34, 269 }, { Page5.Label35, 737 }, { Page5.Label36, 738 }, { Page2.Label37, 270 },
        { Page2.Label38, 289 }, { Page7.Label39, 1044 }, { Page6.Label40, 1002 }, { Page6.Label41, 757 },
        { Page6.Label42, 759 }, { Page6.Label43, 758 }, { Page8.Label46, 1036 }, { Page8.Label47, 1044 },
        { ChartShared.Label48, 1016 }, { Page9.Label49, 757 }, { Page9.Label50, 759 }, { Page9.Label51, 758 },
        { Page9.Label52, 1002 }, { Page2.Label53, 356 },
        // Labels of our own layout that carry the same meanings.
        { Page3.LabelRelative3, 22200 }, { Page9.LabelExport9, 1008 }, { Page10.LabelMean10, 1133 },
        { Page10.LabelUncertainty10, 157 }, { Page10.LabelDof10, 289 } };
    for (const auto& [label, text] : labels)
        label->setText(GetString(text));
    Label_PlatnostDo->setText(GetString(400));
    Edit_BezObmedzenia->setText(GetString(401));
    CheckBox_Aktivita->setText(GetString(161));

    // The same pairing, but for tool tips instead of captions.
    const std::pair<QWidget*, int> hints[] = { { SpeedButton_Editor, 730 }, { RichEdit_PopisBunky, 160 },
        { SpeedButton_CopyComment, 858 }, { SpeedButton_PasteComment, 859 }, { Page1.SpeedButton_EditConditions, 1070 },
        { Page3.SpeedButton_Copy_VlastneMeranie_3, 944 }, { Page4.SpeedButton_Copy_VlastneMeranie_4, 944 },
        { Page6.SpeedButton_Copy_VlastneMeranie_6, 944 }, { Page9.SpeedButton_Copy_VlastneMeranie_9, 944 },
        { Page3.SpeedButton_Paste_VlastneMeranie_3, 659 }, { Page4.SpeedButton_Paste_VlastneMeranie_4, 659 },
        { Page6.SpeedButton_Paste_VlastneMeranie_6, 659 }, { Page9.SpeedButton_Paste_VlastneMeranie_9, 659 },
        { Page6.RadioButton_Export_SD_6, 1009 }, { Page9.RadioButton_Export_SD_9, 1009 },
        { Page6.RadioButton_Export_RelSD_6, 1010 }, { Page9.RadioButton_Export_RelSD_9, 1010 },
        { ChartShared.SpeedButton_DataToWindow, 980 }, { ChartShared.SpeedButton_Hide_Show, 981 },
        { ChartShared.SpeedButton_CopyStatistika, 1039 }, { ChartShared.SpeedButton_X_Diagram, 1040 },
        { ChartShared.SpeedButton_R_Diagram, 1041 }, { ChartShared.SpeedButton_CopyGraph, 1042 },
        { ChartShared.SpeedButton_CopyFromTable, 1056 }, { ChartShared.SpeedButton_PasteToTable, 1055 } };
    for (const auto& [control, text] : hints)
        control->setToolTip(GetString(text));

    // The numbers are given in entry order, so any code that reads the chosen index depends on
    // this order. Reordering a list here changes which index stands for which choice.
    FillList(ComboBox_VstupStandardnejNeistoty, { 254, 255, 256, 736, 756, 951, 989, 1014, 253, 1133 });
    FillList(Page2.ComboBox_Rozdelenie, { 277, 278, 279, 280, 739, 947 });
    FillList(Page1.ComboBox_Rozdelenie_1, { 277, 278, 279, 280, 739, 947 });
    // These three lists offer two entries each.
    for (QComboBox* list : { Page1.ComboBox_Moznosti_1, Page2.ComboBox_Moznosti_2_3, Page2.ComboBox_Moznosti_2_4 })
        FillList(list, { 300, 302 });
    // These four lists hold the single entry 302.
    for (QComboBox* list : { Page2.ComboBox_Moznosti_2_1, Page2.ComboBox_Moznosti_2_2, Page2.ComboBox_Moznosti_2_5,
             Page2.ComboBox_Moznosti_2_6 })
        FillList(list, { 302 });
    FillList(ChartShared.ComboBox_Standardna_neisota_sa_rovna, { 1011, 1012, 1090, 1091 });

    // Every reading grid gets the same first two column headings.
    for (QTableWidget* grid :
        { Page3.StringGrid_VlastneMeranie_3, Page4.StringGrid_VlastneMeranie_4, Page6.StringGrid_VlastneMeranie_6,
            Page9.StringGrid_VlastneMeranie_9, Page10.StringGrid_VlastneMeranie_10 }) {
        SetGridHeading(grid, 0, 281);
        SetGridHeading(grid, 1, 282);
    }
    // Only the page 10 grid has a third heading.
    SetGridHeading(Page10.StringGrid_VlastneMeranie_10, 2, 1134);
    // Runs after all headings, page 10's third included, are in place.
    for (QTableWidget* grid :
        { Page3.StringGrid_VlastneMeranie_3, Page4.StringGrid_VlastneMeranie_4, Page6.StringGrid_VlastneMeranie_6,
            Page9.StringGrid_VlastneMeranie_9, Page10.StringGrid_VlastneMeranie_10 })
        FitReadingGridWidth(*grid);

    // Both chart pages add their four sheets in the same order, so tab index 0 to 3 gets the same
    // text on each.
    for (QTabWidget* pages : { Page7.PageControl_7, Page8.PageControl_8 }) {
        pages->setTabText(0, GetString(1037));
        pages->setTabText(1, GetString(1038));
        pages->setTabText(2, GetString(958));
        pages->setTabText(3, GetString(976));
    }
    for (TChart* chart : { Page7.RegulacnyDiagram_7, Page8.RegulacnyDiagram_8 }) {
        chart->SetLeftAxisTitle(GetString(960));
        chart->SetBottomAxisTitle(GetString(959));
    }
    // Page 7 and page 8 groups with the same role share a text number.
    const std::pair<QGroupBox*, int> groups[] = { { Page7.GroupBox2, 1018 }, { Page8.GroupBox1, 1018 },
        { Page7.GroupBox4, 1057 }, { Page8.GroupBox3, 1057 }, { Page7.GroupBox_OdhadStandardnejOdchylky_7, 1021 },
        { Page7.GroupBox_Parametre_Zadane_7, 1043 }, { Page8.GroupBox_Parametre_Zadane_8, 1043 } };
    for (const auto& [group, text] : groups)
        group->setTitle(GetString(text));
    Page7.GroupBox_Priemer_N_7->setTitle(Padded(1089));
    Page8.GroupBox_Priemer_N_8->setTitle(Padded(1089));
    Page8.GroupBox_Vypocet_UCL_LCL->setTitle(Padded(1094));
    // Radio buttons and check boxes are mixed here, so the common base QAbstractButton is used.
    const std::pair<QAbstractButton*, int> choices[] = { { Page7.RadioButton_RegulacneParametre_Zadane_7, 1019 },
        { Page8.RadioButton_RegulacneParametre_Zadane_8, 1019 },
        { Page7.RadioButton_RegulacneParametre_Pocitane_7, 1020 },
        { Page8.RadioButton_RegulacneParametre_Pocitane_8, 1020 }, { Page7.CheckBox_ShowDateMeasurement_7, 1025 },
        { Page8.CheckBox_ShowDateMeasurement_8, 1025 }, { Page7.CheckBox_DeleniePodlaDatumu_7, 1026 },
        { Page8.CheckBox_DeleniePodlaDatumu_8, 1026 }, { Page7.RadioButton_s_0_8869xMR, 1022 },
        { Page7.RadioButton_s_svyp_div_C4, 1023 }, { Page7.RadioButton_s_svyp, 1024 } };
    // The factor in the estimate's text is written with the results' decimal separator.
    for (const auto& [button, text] : choices)
        button->setText(NumbersWithOwnSeparator(GetString(text)));
}

// restHeight_ is the height the user left the dialog at. It is refreshed only while no page has
// grown the dialog, so a height added for a large page is never taken as the rest height. Example:
// restHeight_ 400 and a chart page needing 520 give needed 520, no resize, and grownByPage_ true.
// Back on a page needing 350, restHeight_ stays 400, needed is 400, the dialog shrinks to 400 and
// grownByPage_ turns false.
void TfOrvek6::ArrangeCommentPanel()
{
    if (!grownByPage_)
        restHeight_ = height();
    // Short pages take only the height of their inputs, so that the comment panel
    // follows right under them; pages with a grid or a chart keep their full height.
    QWidget* page = PageControl1->currentWidget();
    // Only pages 1, 2 and 5 count as compact.
    const bool compact = page == Page1.TabSheet_1 || page == Page2.TabSheet_2 || page == Page5.TabSheet_5;
    if (compact) {
        QWidget* sub = Page2.PageControl2->currentWidget();
        // The inner page control of page 2 is first fixed to the size of its shown sub-page, so
        // the outer page's size hint takes that size into account.
        Page2.PageControl2->setFixedHeight(sub->sizeHint().height());
        // The frame width is added twice, once for the top edge and once for the bottom.
        PageControl1->setFixedHeight(page->sizeHint().height() + 2 * PageControl1->frameWidth());
        mainLayout_->setStretchFactor(Panel_Popis, 1);
    } else {
        PageControl1->setMinimumHeight(page == Page7.TabSheet_7 || page == Page8.TabSheet_8 ? 330 : 260);
        // setFixedHeight on a compact page also set a maximum height, so the maximum must be
        // cleared here or the page control would stay capped after leaving a compact page.
        PageControl1->setMaximumHeight(QWIDGETSIZE_MAX);
        mainLayout_->setStretchFactor(PageControl1, 3);
        mainLayout_->setStretchFactor(Panel_Popis, 1);
    }
    // With stretch 0 for the page control and 1 for Panel_Popis, all spare height goes to the
    // comment panel.
    if (compact)
        mainLayout_->setStretchFactor(PageControl1, 0);
    // The layout makes the dialog taller when the page needs it; on a page that needs
    // less the dialog returns to the height it had before (as the user left it).
    mainLayout_->activate();
    const int needed = std::max(restHeight_, minimumSizeHint().height());
    if (height() > needed)
        resize(width(), needed);
    grownByPage_ = height() > restHeight_;
}

void TfOrvek6::Button_HelpClick()
{
    // The help page is chosen by FInput.TSN.
    ShowSourceHelp(FInput.TSN);
}

void TfOrvek6::SpeedButton_EditorClick()
{
    // The timer that updates the paste buttons and OK is halted while the editor is open, and it
    // is restarted whatever the editor returns.
    Timer1->stop();
    // Only a true result from OpenEditor counts as a change. The title is built from Label8's text
    // without its access key, the cell kind Source, and the cell name.
    if (Comment->OpenEditor(
            CellCommentTitle(WithoutAccessKey(Label8->text()), TCommentedCell::Source, Edit_NazovBunky->text()))) {
        FOKAllowed = true;
        FCommentChanged = true;
    }
    Timer1->start();
}

void TfOrvek6::ShowValidity(bool limited)
{
    // Exactly one of the two shows: the date edit when validity is limited, and the unlimited text
    // otherwise.
    Edit_ExpirationDate->setVisible(limited);
    Edit_BezObmedzenia->setVisible(!limited);
}

void TfOrvek6::Label_PlatnostDoClick()
{
    // When validity becomes limited, the date edit starts from the stored FInput.EDate as
    // day-month-year text. An empty or unreadable date falls back to today.
    const bool limited = Label_PlatnostDo->isChecked();
    if (limited) {
        QDate date = Today();
        if (!FInput.EDate.isEmpty()) {
            try {
                date = DMYTextToDate(FInput.EDate);
            } catch (const EDateConversion&) {
                date = Today();
            }
        }
        Edit_ExpirationDate->setDate(date);
    }
    ShowValidity(limited);
    // A change counts toward OK only after loading, so the load setting this box does not enable
    // OK.
    if (FLoaded)
        FOKAllowed = true;
}

void TfOrvek6::Edit_NazovBunkyChange()
{
    // The name is taken while the user types, not while the load fills it.
    if (FLoaded) {
        // Surrounding spaces are dropped before the name is stored.
        FCellName = Edit_NazovBunky->text().trimmed();
        FOKAllowed = true;
    }
}

void TfOrvek6::RichEdit_PopisBunkyChange()
{
    if (!FLoaded)
        return;
    FOKAllowed = true;
    // Besides allowing OK, this marks the comment itself as changed, as the editor button does.
    FCommentChanged = true;
}

void TfOrvek6::Edit_BezObmedzeniaChange()
{
    // The FLoaded guard here and in the two handlers below keeps values set during loading from
    // counting as changes.
    if (FLoaded)
        FOKAllowed = true;
}

void TfOrvek6::Edit_ExpirationDateChange()
{
    if (FLoaded)
        FOKAllowed = true;
}

void TfOrvek6::CheckBox_AktivitaClick()
{
    if (FLoaded)
        FOKAllowed = true;
}

void TfOrvek6::Timer1Timer()
{
    // The paste buttons are updated only while some reading grid is being edited or table 7 is
    // unprotected. Otherwise they keep their last state.
    const bool pasteMayWork = GridEditing(*Page3.StringGrid_VlastneMeranie_3)
        || GridEditing(*Page4.StringGrid_VlastneMeranie_4) || GridEditing(*Page6.StringGrid_VlastneMeranie_6)
        || !Page7.Table_7->EnableProtection();
    if (pasteMayWork) {
        // A paste button is enabled only when it is visible and the clipboard holds text.
        const bool text = ClipboardHasText();
        for (QToolButton* paste : { Page3.SpeedButton_Paste_VlastneMeranie_3, Page4.SpeedButton_Paste_VlastneMeranie_4,
                 Page6.SpeedButton_Paste_VlastneMeranie_6, ChartShared.SpeedButton_PasteToTable })
            paste->setEnabled(paste->isVisible() && text);
    }
    // An enabled Recalculate button sets FOKAllowed for good. Nothing in this file clears it
    // again.
    if (Button_Recalculate->isEnabled())
        FOKAllowed = true;
    // The OK button follows FOKAllowed on each tick. The change handlers only set the flag, and
    // the button catches up on the next tick.
    Button_OK->setEnabled(FOKAllowed);
}

void TfOrvek6::FormActivate()
{
    // The caller shows the hourglass while it loads the dialog.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TfOrvek6::FormClose(int result)
{
    // A result of 1 closes without a question. Any other result asks only when something changed,
    // and an answer other than yes returns false so the dialog stays open.
    if (result != 1 && FOKAllowed) {
        if (MessageDlg(GetString(773), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
            return false;
    }
    // Clearing FLoaded makes the change handlers ignore any signals that arrive after closing.
    FLoaded = false;
    Timer1->stop();
    return true;
}

} // namespace orvek
