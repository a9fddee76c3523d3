// The frame of the source dialog, its creation and the reset of its inputs.

#include "sources/ui/source_dialog.h"
#include "core/dates.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/settings.h"
#include "platform/ui/chart.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_format.h"
#include "richtext/ui/edit_text98.h"
#include "sources/chart_data.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/reading_grid.h"
#include "sources/ui/source_data_grid.h"
#include "sources/ui/source_page_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Row count shared by both chart grids.
constexpr int kChartRows = MaxChartPoints;

} // namespace

// BuildFrame creates every widget and the Connect steps wire them. FormCreate runs last, once
// every widget exists, to fill lists and texts.
TfOrvek6::TfOrvek6(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvek6"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildFrame();
    ConnectInputs();
    ConnectLists();
    ConnectReadingGrids();
    FormCreate();
}

TfOrvek6::~TfOrvek6()
{
    // Frees the unit box that FormCreate made.
    FormDestroy();
}

// Builds the widget tree from top to bottom: the name and validity row, the method row, the
// stacked method pages, the u row, the comment box, the bottom buttons and a hidden status line.
void TfOrvek6::BuildFrame()
{
    // Name, method and validity.
    Label3 = MakeLabel(this, "Label3");
    Edit_NazovBunky = MakeEdit(this, "Edit_NazovBunky");
    // A source name holds at most 200 characters.
    Edit_NazovBunky->setMaxLength(200);
    Label_PlatnostDo = MakeButton(this, "Label_PlatnostDo", QString(), true);
    Label_PlatnostDo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Edit_BezObmedzenia = MakeEdit(this, "Edit_BezObmedzenia", true);
    Edit_ExpirationDate = new QDateEdit(this);
    Edit_ExpirationDate->setObjectName(QStringLiteral("Edit_ExpirationDate"));
    Edit_ExpirationDate->setCalendarPopup(true);
    // The date formats are set up before ShortDateFormat is used as the display format.
    InitDateFormats();
    Edit_ExpirationDate->setDisplayFormat(ShortDateFormat);
    // The date edit shares grid cell (0,3) with Edit_BezObmedzenia and starts hidden.
    Edit_ExpirationDate->hide();
    Panel_TypNeistoty = new QWidget(this);
    Panel_TypNeistoty->setObjectName(QStringLiteral("Panel_TypNeistoty"));
    Label4 = MakeLabel(Panel_TypNeistoty, "Label4");
    ComboBox_VstupStandardnejNeistoty = MakeList(Panel_TypNeistoty, "ComboBox_VstupStandardnejNeistoty");
    auto* method = new QHBoxLayout(Panel_TypNeistoty);
    method->setContentsMargins(0, 0, 0, 0);
    method->addWidget(Label4);
    method->addWidget(ComboBox_VstupStandardnejNeistoty);
    method->addStretch(1);

    auto* top = new QGridLayout();
    top->setHorizontalSpacing(8);
    top->addWidget(Label3, 0, 0);
    top->addWidget(Edit_NazovBunky, 0, 1);
    top->addWidget(Label_PlatnostDo, 0, 2);
    top->addWidget(Edit_BezObmedzenia, 0, 3);
    top->addWidget(Edit_ExpirationDate, 0, 3);
    top->addWidget(Panel_TypNeistoty, 1, 0, 1, 4);
    // Only column 1 stretches, so the name edit takes the spare width.
    top->setColumnStretch(1, 1);
    Edit_BezObmedzenia->setMaximumWidth(140);

    // The pages, one per method (the limit methods share page 2).
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFrameShape(QFrame::StyledPanel);
    // Each builder fills its own page struct; BuildSourceChartShared uses Page7's TabSheet_7_0 and
    // so must follow BuildSourcePage7.
    BuildSourcePage1(Page1);
    BuildSourcePage2(Page2);
    BuildSourcePage3(Page3);
    BuildSourcePage4(Page4);
    BuildSourcePage5(Page5);
    BuildSourcePage6(Page6);
    BuildSourcePage7(Page7);
    BuildSourcePage8(Page8);
    BuildSourcePage9(Page9);
    BuildSourcePage10(Page10);
    BuildSourceChartShared(Page7.TabSheet_7_0, ChartShared);
    TabSheet_11 = MakePage("TabSheet_11");
    DataGrid1 = CreateSourceDialogDataGrid(TabSheet_11);
    // The stack order is set here: pages 1 to 10, then the data grid page last; PageOfMethod
    // returns these same widgets.
    for (QWidget* page : { Page1.TabSheet_1, Page2.TabSheet_2, Page3.TabSheet_3, Page4.TabSheet_4, Page5.TabSheet_5,
             Page6.TabSheet_6, Page7.TabSheet_7, Page8.TabSheet_8, Page9.TabSheet_9, Page10.TabSheet_10, TabSheet_11 })
        PageControl1->addWidget(page);

    // u and its unit.
    Label1 = MakeLabel(this, "Label1");
    Edit_HodnotaNeistoty = MakeEdit(this, "Edit_HodnotaNeistoty", true);
    Panel_JednotkaVeliciny = new QWidget(this);
    Panel_JednotkaVeliciny->setObjectName(QStringLiteral("Panel_JednotkaVeliciny"));
    Panel_JednotkaVeliciny->setMinimumWidth(120);
    // The unit panel is as tall as the u edit so the two line up; FormCreate puts the unit box
    // into it.
    Panel_JednotkaVeliciny->setFixedHeight(Edit_HodnotaNeistoty->sizeHint().height());
    auto* u = new QHBoxLayout();
    u->addWidget(Label1);
    u->addWidget(Edit_HodnotaNeistoty);
    u->addWidget(Panel_JednotkaVeliciny);
    u->addStretch(1);

    // The comment. Its scroll bar shows only when the text needs one.
    Comment = new TCellCommentBox(this);
    // The comment widgets are taken out of the comment box so the form can reach them by name.
    Panel_Popis = Comment->Panel;
    Label8 = Comment->Label;
    Label8->setObjectName(QStringLiteral("Label8"));
    RichEdit_PopisBunky = Comment->RichEdit_PopisBunky;
    RichEdit_PopisBunky->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SpeedButton_Editor = Comment->SpeedButton_Editor;
    SpeedButton_CopyComment = Comment->SpeedButton_CopyComment;
    SpeedButton_PasteComment = Comment->SpeedButton_PasteComment;
    PopupMenuComment = Comment->PopupMenu;
    Fullwindow = Comment->Fullwindow;
    WordWrap1 = Comment->WordWrap1;

    // The bottom panel.
    Panel13 = new QWidget(this);
    Panel13->setObjectName(QStringLiteral("Panel13"));
    CheckBox_Aktivita = new QCheckBox(Panel13);
    CheckBox_Aktivita->setObjectName(QStringLiteral("CheckBox_Aktivita"));
    // Buttons made here never become default on focus, so Enter keeps going to OK.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(Panel13);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Button_Recalculate = button("Button_Recalculate");
    // OkCancelButtons fills Button_OK and Button_Cancel and returns their box; auto-default is
    // then turned off on both.
    QDialogButtonBox* box = OkCancelButtons(Panel13, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    for (QPushButton* b : { Button_OK, Button_Cancel })
        b->setAutoDefault(false);
    Button_OK->setDefault(true);
    // Help stands in the box with OK and Cancel, in their look, where the platform puts it.
    Button_Help = box->addButton(QDialogButtonBox::Help);
    Button_Help->setObjectName(QStringLiteral("Button_Help"));
    Button_Help->setAutoDefault(false);
    auto* bottom = new QHBoxLayout(Panel13);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(CheckBox_Aktivita);
    bottom->addStretch(1);
    bottom->addWidget(Button_Recalculate);
    bottom->addWidget(box);

    mainLayout_ = new QVBoxLayout(this);
    mainLayout_->setContentsMargins(8, 8, 8, 8);
    mainLayout_->setSpacing(6);
    mainLayout_->addLayout(top);
    mainLayout_->addWidget(PageControl1);
    mainLayout_->addLayout(u);
    // The comment panel takes all spare height.
    mainLayout_->addWidget(Panel_Popis, 1);
    mainLayout_->addWidget(Panel13);
    // The template lock line sits below everything and starts hidden; its label wraps, and
    // FitTemplateLockStatus refits it on every resize.
    TemplateLockStatus = new QStatusBar(this);
    TemplateLockStatus->setObjectName(QStringLiteral("TemplateLockStatus"));
    TemplateLockStatus->setSizeGripEnabled(false);
    TemplateLockText = new QLabel(TemplateLockStatus);
    TemplateLockText->setObjectName(QStringLiteral("TemplateLockText"));
    TemplateLockText->setWordWrap(true);
    TemplateLockStatus->addWidget(TemplateLockText, 1);
    TemplateLockStatus->hide();
    mainLayout_->addWidget(TemplateLockStatus);

    // Ticks every 100 ms once started; it is not started here, and FormCreate stops it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    resize(680, 480);
}

// Sets the start state once the widgets exist. It clears the flags and makes the unit box, then
// fills the coverage list and the chart grids. Finally it puts the chart pages on their first data
// tab and applies the texts.
void TfOrvek6::FormCreate()
{
    FLoaded = false;
    FCommentChanged = false;
    FUnitBox = new TEditText98(
        this, QString(), 0, 0, 0, 0, true, true, true, 8, QStringLiteral("MS Sans Serif"), Panel_JednotkaVeliciny);
    Page2.ComboBox_KonfidencnaPravdepodobnost->clear();
    // Six coverage items, one per level from 0 to 5, so an item's index equals its level.
    for (quint8 hs = 0; hs <= 5; ++hs)
        Page2.ComboBox_KonfidencnaPravdepodobnost->addItem(CoverageLevelText(hs));
    AllocateChartData(ChartData);
    // Both chart grids get kChartRows; Page8's also takes MaxChartSubgroupSize where Page7's takes
    // 1.
    SetupChartGrid(*Page7.Table_7, 1, kChartRows);
    SetupChartGrid(*Page8.Table_8, MaxChartSubgroupSize, kChartRows);
    Page7.PageControl_7->setCurrentWidget(Page7.TabSheet_7_1);
    Page8.PageControl_8->setCurrentWidget(Page8.TabSheet_8_1);
    Timer1->stop();
    HideUnusedLimitButtons();
    RefreshTexts();
}

void TfOrvek6::FormDestroy()
{
    // Set to null after the delete, so a repeat call deletes nothing.
    delete FUnitBox;
    FUnitBox = nullptr;
}

void TfOrvek6::RefreshTexts()
{
    ApplyTextsOrvek6();
}

// Returns the inputs to blank. FInput goes back to a default value, and the stored strings and
// flags are cleared. The listed edits and the comment are emptied, and the reading grids lose
// their data but keep their headings and row numbers.
void TfOrvek6::ClearInputs()
{
    FInput = TVstupStandardnejNeistoty();
    FComment.clear();
    FCellName.clear();
    FUnit.clear();
    FMeanText.clear();
    FCommentChanged = false;
    FHandsMean = false;
    RichEdit_PopisBunky->Clear();
    Edit_HodnotaNeistoty->clear();
    Edit_NazovBunky->clear();
    for (QLineEdit* edit :
        { Page1.Edit_KvalifikovanyOdhad, Page1.Edit_PocetStupnovVolnosti_1, Page2.Edit_IntervalSpolahlivosti_2_1,
            Page2.Edit_PocetStupnovVolnosti_2_1, Page2.Edit_IntervalSpolahlivosti_2_2,
            Page2.Edit_PocetStupnovVolnosti_2_2, Page2.Edit_StandardnaNeistota_2_3, Page2.Edit_PocetStupnovVolnosti_2_3,
            Page2.Edit_RozsirenaNeistota_2_4, Page2.Edit_PocetStupnovVolnosti_2_4, Page5.Edit_StandardnaOdchylka_5,
            Page5.Edit_PocetStupnovVolnosti_5, Page3.Edit_PocetstupnovVolnosti_3, Page4.Edit_PocetstupnovVolnosti_4,
            Page6.Edit_PocetstupnovVolnosti_6, Page9.Edit_PocetstupnovVolnosti_9, Page10.Edit_PocetstupnovVolnosti_10,
            Page4.Edit_StandardnaOdchylkaPopulacie, Page3.Edit_AritmetickyPriemer_3,
            Page3.Edit_StandardnaOdchylkaPriemeru_3, Page3.Edit_RelStandardnaOdchylkaPriemeru_3,
            Page4.Edit_AritmetickyPriemer_4, Page4.Edit_StandardnaOdchylkaPriemeru_4, Page6.Edit_AritmetickyPriemer_6,
            Page6.Edit_StandardnaOdchylka_6, Page6.Edit_RelStandardnaOdchylka_6, Page9.Edit_AritmetickyPriemer_9,
            Page9.Edit_StandardnaOdchylka_9, Page9.Edit_RelStandardnaOdchylka_9, Page10.Edit_AritmetickyPriemer_10,
            Page10.Edit_StandardnaOdchylka_10, Page10.Edit_StandardnaOdchylkaPriemeru_10,
            Page10.Edit_RelStandardnaOdchylkaPriemeru_10, Page7.Edit_CentralnaLinia_7, Page7.EditStandardnaOdchylka_7,
            Page8.Edit_CentralnaLinia_8, Page8.EditStandardnaOdchylka_8 })
        edit->clear();
    for (QTableWidget* grid :
        { Page3.StringGrid_VlastneMeranie_3, Page4.StringGrid_VlastneMeranie_4, Page6.StringGrid_VlastneMeranie_6,
            Page9.StringGrid_VlastneMeranie_9, Page10.StringGrid_VlastneMeranie_10 })
        ClearGridData(*grid);
    Page7.RichEdit_RD_Statistika_7->Clear();
    Page8.RichEdit_RD_Statistika_8->Clear();
}

// Makes the inputs usable: the listed controls are enabled, the listed edits and the comment
// become writable, and the five reading grids become editable.
void TfOrvek6::UnlockInputs()
{
    for (QWidget* control : std::initializer_list<QWidget*> { Label_PlatnostDo, ComboBox_VstupStandardnejNeistoty,
             CheckBox_Aktivita, Page1.ComboBox_Moznosti_1, Page2.ComboBox_Rozdelenie, Page2.ComboBox_Moznosti_2_3,
             Page2.ComboBox_KonfidencnaPravdepodobnost, Page2.ComboBox_Moznosti_2_4, Page3.StringGrid_VlastneMeranie_3,
             Page4.StringGrid_VlastneMeranie_4, Page6.Edit_PocetstupnovVolnosti_6 })
        control->setEnabled(true);
    // These three Page2 lists are left disabled.
    for (QComboBox* fixed : { Page2.ComboBox_Moznosti_2_1, Page2.ComboBox_Moznosti_2_2, Page2.ComboBox_Moznosti_2_5 })
        fixed->setEnabled(false);
    for (QLineEdit* edit : { Page1.Edit_KvalifikovanyOdhad, Page1.Edit_RelNeistota_1, Page1.Edit_PocetStupnovVolnosti_1,
             Page2.Edit_IntervalSpolahlivosti_2_1, Page2.Edit_PocetStupnovVolnosti_2_1,
             Page2.Edit_IntervalSpolahlivosti_2_2, Page2.Edit_PocetStupnovVolnosti_2_2,
             Page2.Edit_StandardnaNeistota_2_3, Page2.Edit_PocetStupnovVolnosti_2_3, Page2.Edit_RozsirenaNeistota_2_4,
             Page2.Edit_PocetStupnovVolnosti_2_4, Page2.Edit_IntervalSpolahlivosti_2_5,
             Page2.Edit_PocetStupnovVolnosti_2_5, Page4.Edit_StandardnaOdchylkaPopulacie,
             Page4.Edit_PocetstupnovVolnosti_4, Edit_NazovBunky })
        edit->setReadOnly(false);
    RichEdit_PopisBunky->setReadOnly(false);
    // Turning editing on also changes how the delegate colours the data cells, since it paints
    // according to GridEditing.
    for (QTableWidget* grid :
        { Page3.StringGrid_VlastneMeranie_3, Page4.StringGrid_VlastneMeranie_4, Page6.StringGrid_VlastneMeranie_6,
            Page9.StringGrid_VlastneMeranie_9, Page10.StringGrid_VlastneMeranie_10 })
        SetGridEditing(*grid, true);
}

// Maps a method number to its page; any number not listed, such as 3, 10 or a negative one, gets
// Page2.
QWidget* TfOrvek6::PageOfMethod(int method) const
{
    switch (method) {
    case 0:
        return Page1.TabSheet_1;
    case 6:
        return Page3.TabSheet_3;
    case 7:
        return Page4.TabSheet_4;
    case 8:
        return Page5.TabSheet_5;
    case 9:
        return Page6.TabSheet_6;
    case 11:
        return Page7.TabSheet_7;
    case 12:
        return Page8.TabSheet_8;
    case 13:
        return Page9.TabSheet_9;
    case 14:
        return Page10.TabSheet_10;
    default:
        return Page2.TabSheet_2;
    }
}

// Looks the method up in a fixed table of list positions; numbers outside 0 to 14 give 0, as do
// several numbers inside that range.
int TfOrvek6::MethodListItem(int method)
{
    static const int kItems[15] = { 8, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 5, 6, 7, 9 };
    return method >= 0 && method < 15 ? kItems[method] : 0;
}

void TfOrvek6::keyPressEvent(QKeyEvent* event)
{
    // Escape goes to FormKeyPress and is accepted, so QDialog does not also handle it through
    // reject.
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(event->key());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfOrvek6::FormKeyPress(int key)
{
    // Escape closes with 2, the same code reject gives.
    if (key == Qt::Key_Escape)
        done(2);
}

void TfOrvek6::reject()
{
    done(2);
}

void TfOrvek6::done(int result)
{
    // FormClose can keep the dialog open by returning false; every close, Escape included, passes
    // this check.
    if (!FormClose(result))
        return;
    QDialog::done(result);
}

void TfOrvek6::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The lock line is refitted after the base class has resized the layout.
    FitTemplateLockStatus();
}

void TfOrvek6::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs after each show, once the window is visible.
    FormActivate();
}

} // namespace orvek
