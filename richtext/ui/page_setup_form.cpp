/*
 * A dialog that edits a preview printer's page options: units, margins, orientation, header,
 * footer and page number. Each radio group keeps its option value in a "tag" property, so
 * OptionsToControls and ControlsToOptions map values both ways through CheckByTag and CheckedTag.
 * Every show reloads the controls from the options, and only OK writes them back, so Cancel leaves
 * the options unchanged. The font buttons each edit their own TFontDialog, whose Font and Color
 * reach the options only on OK. FormSettings1 is set to save the position and load values, and it
 * saves values only inside SetDefaultClick.
 */
#include "richtext/ui/page_setup_form.h"

#include "core/ui/ui_text.h"
#include "platform/dialogs.h"
#include "platform/regional_locale.h"
#include "richtext/ui/font_dialog.h"
#include "richtext/ui/form_settings.h"
#include "richtext/ui/preview_printer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

QRadioButton* Radio(QWidget* parent, QLayout* layout, const QString& name, const QString& text, int tag)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    // The tag is the option value this button stands for, and the option is cast straight from it.
    r->setProperty("tag", tag);
    layout->addWidget(r);
    return r;
}

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

void CheckByTag(std::initializer_list<QRadioButton*> group, int tag)
{
    // Checks each button whose tag matches. A value with no matching tag leaves the group's
    // current choice in place.
    for (QRadioButton* r : group)
        if (r->property("tag").toInt() == tag)
            r->setChecked(true);
}

int CheckedTag(std::initializer_list<QRadioButton*> group)
{
    // Gives -1 when no button is checked; ControlsToOptions then keeps the old value for position
    // and alignment.
    for (QRadioButton* r : group)
        if (r->isChecked())
            return r->property("tag").toInt();
    return -1;
}

QString Number3(double v)
{
    // Three decimals with group separators in the regional locale; for example, 1234.5 gives
    // "1,234.500" in an English locale.
    QLocale locale = RegionalLocale();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', 3);
}

// A margin that does not read as a number keeps its value.
void ReadNumber(const QLineEdit* edit, double& value)
{
    bool ok = false;
    // The text is trimmed and read in the same regional locale Number3 writes in.
    const double v = RegionalLocale().toDouble(edit->text().trimmed(), &ok);
    if (ok)
        value = v;
}

QString FontCaption(const QFont& f)
{
    // For example, "Arial 10 pt".
    return QString("%1 %2 pt").arg(f.family()).arg(f.pointSize());
}

} // namespace

// TextOptions points into the printer, so ControlsToOptions changes the printer's options
// directly. The printer must not be null, because it is dereferenced here.
TPageSetupForm::TPageSetupForm(TPreviewPrinter* printer, QWidget* parent)
    : QDialog(parent)
    , PreviewPrinter(printer)
    , TextOptions(&printer->TextOptions)
{
    setObjectName("PageSetupForm");
    setWindowTitle(UiText(23826, "Page setup"));
    resize(510, 440);
    auto* grid = new QGridLayout(this);
    const QString left = UiText(723, "Left"), center = UiText(722, "Centre"), right = UiText(724, "Right");
    const QString font = UiText(23843, "Font...");

    auto* margins = new QGroupBox(UiText(23827, "Page margins"), this);
    auto* ml = new QVBoxLayout(margins);
    // The tags follow the printer's Units(): inches 0 and centimetres 1. ControlsToOptions maps 1
    // to unCentimeters and anything else to unInches.
    InchBut = Radio(margins, ml, "InchBut", UiText(23828, "Inches"), 0);
    CentBut = Radio(margins, ml, "CentBut", UiText(23829, "Centimeters"), 1);
    InchBut->setChecked(true);
    auto* mf = new QFormLayout;
    LeftEdit = Edit(margins, "LeftEdit");
    RightEdit = Edit(margins, "RightEdit");
    TopEdit = Edit(margins, "TopEdit");
    BotEdit = Edit(margins, "BotEdit");
    mf->addRow(UiText(23830, "Left"), LeftEdit);
    mf->addRow(UiText(23831, "Right"), RightEdit);
    mf->addRow(UiText(23832, "Top"), TopEdit);
    mf->addRow(UiText(23833, "Bottom"), BotEdit);
    ml->addLayout(mf);
    grid->addWidget(margins, 0, 0);

    auto* orient = new QGroupBox(UiText(23834, "Page orientation"), this);
    auto* ol = new QVBoxLayout(orient);
    // Portrait is 0 and landscape 1. The 34×44 and 44×34 frames picture the orientation, and
    // ShowShape keeps only the checked one visible.
    PortBut = Radio(orient, ol, "PortBut", UiText(23835, "Portrait"), 0);
    LandBut = Radio(orient, ol, "LandBut", UiText(23836, "Landscape"), 1);
    PortBut->setChecked(true);
    PortShape = new QFrame(orient);
    PortShape->setObjectName("PortShape");
    PortShape->setFrameShape(QFrame::Box);
    PortShape->setFixedSize(34, 44);
    LandShape = new QFrame(orient);
    LandShape->setObjectName("LandShape");
    LandShape->setFrameShape(QFrame::Box);
    LandShape->setFixedSize(44, 34);
    ol->addWidget(PortShape);
    ol->addWidget(LandShape);
    grid->addWidget(orient, 0, 1);

    auto* header = new QGroupBox(UiText(23837, "Header options"), this);
    auto* hl = new QFormLayout(header);
    HeaderEdit = Edit(header, "HeaderEdit");
    HdrMarginEdit = Edit(header, "HdrMarginEdit");
    hl->addRow(UiText(23838, "Header"), HeaderEdit);
    hl->addRow(UiText(23839, "Header margin"), HdrMarginEdit);
    auto* hr = new QHBoxLayout;
    // The tags are alignment values, not button order: left 0, right 1, centre 2. The footer and
    // page-number groups use the same scheme.
    HdrLeftBut = Radio(header, hr, "HdrLeftBut", left, 0);
    HdrCenterBut = Radio(header, hr, "HdrCenterBut", center, 2);
    HdrRightBut = Radio(header, hr, "HdrRightBut", right, 1);
    HdrCenterBut->setChecked(true);
    hl->addRow(hr);
    HdrFontBut = new QPushButton(font, header);
    HdrFontBut->setObjectName("HdrFontBut");
    hl->addRow(HdrFontBut);
    grid->addWidget(header, 1, 0);

    // The footer group is built, filled and read like the header group but stays hidden.
    FooterGroup = new QGroupBox(UiText(23844, "Footer options"), this);
    auto* fl = new QFormLayout(FooterGroup);
    FooterEdit = Edit(FooterGroup, "FooterEdit");
    FtrMarginEdit = Edit(FooterGroup, "FtrMarginEdit");
    fl->addRow(UiText(23845, "Footer"), FooterEdit);
    fl->addRow(UiText(23846, "Footer margin"), FtrMarginEdit);
    auto* fr = new QHBoxLayout;
    FtrLeftBut = Radio(FooterGroup, fr, "FtrLeftBut", left, 0);
    FtrCenterBut = Radio(FooterGroup, fr, "FtrCenterBut", center, 2);
    FtrRightBut = Radio(FooterGroup, fr, "FtrRightBut", right, 1);
    FtrCenterBut->setChecked(true);
    fl->addRow(fr);
    FtrFontBut = new QPushButton(font, FooterGroup);
    FtrFontBut->setObjectName("FtrFontBut");
    fl->addRow(FtrFontBut);
    FooterGroup->hide();
    grid->addWidget(FooterGroup, 1, 1);

    auto* pageNum = new QGroupBox(UiText(23847, "Page number options"), this);
    auto* pl = new QVBoxLayout(pageNum);
    auto* posPanel = new QWidget(pageNum);
    auto* pp = new QHBoxLayout(posPanel);
    // Bottom 0, top 1 and none 2 are cast to TPrintPageNumber.
    PageBotBut = Radio(posPanel, pp, "PageBotBut", UiText(23848, "Bottom"), 0);
    PageTopBut = Radio(posPanel, pp, "PageTopBut", UiText(23849, "Top"), 1);
    PageNoneBut = Radio(posPanel, pp, "PageNoneBut", UiText(23850, "None"), 2);
    PageNoneBut->setChecked(true);
    auto* alignPanel = new QWidget(pageNum);
    auto* pa = new QHBoxLayout(alignPanel);
    PageLeftBut = Radio(alignPanel, pa, "PageLeftBut", left, 0);
    PageCenterBut = Radio(alignPanel, pa, "PageCenterBut", center, 2);
    PageRightBut = Radio(alignPanel, pa, "PageRightBut", right, 1);
    PageRightBut->setChecked(true);
    pl->addWidget(posPanel);
    pl->addWidget(alignPanel);
    pl->addWidget(new QLabel(UiText(23851, "Page number text (%d = page)"), pageNum));
    PageNumEdit = Edit(pageNum, "PageNumEdit");
    pl->addWidget(PageNumEdit);
    PageNumFontBut = new QPushButton(font, pageNum);
    PageNumFontBut->setObjectName("PageNumFontBut");
    pl->addWidget(PageNumFontBut);
    grid->addWidget(pageNum, 2, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    PrinterSetupBut = buttons->addButton(UiText(23852, "Printer setup..."), QDialogButtonBox::ActionRole);
    SetDefaultBut = buttons->addButton(UiText(23853, "Set default"), QDialogButtonBox::ActionRole);
    grid->addWidget(buttons, 3, 0, 1, 2);

    // Each font dialog holds the font and colour being edited between a show and OK.
    HeaderFontDialog = new TFontDialog(this, "HeaderFontDialog");
    FooterFontDialog = new TFontDialog(this, "FooterFontDialog");
    PageNumFontDialog = new TFontDialog(this, "PageNumFontDialog");
    FormSettings1 = new TFormSettings(this);
    // Values are loaded but not saved by default; SetDefaultClick turns saving on only for its own
    // save.
    FormSettings1->SavePosition = true;
    FormSettings1->SaveValues = false;
    FormSettings1->LoadValues = true;

    // The controls are copied into the options before the dialog closes as accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ControlsToOptions();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PortBut, &QRadioButton::toggled, this, &TPageSetupForm::ShowShape);
    connect(LandBut, &QRadioButton::toggled, this, &TPageSetupForm::ShowShape);
    // A button's caption changes only when its dialog returns true; the options take the font only
    // on OK.
    auto fontButton = [this](QPushButton* button, TFontDialog* dialog) {
        connect(button, &QPushButton::clicked, this, [button, dialog] {
            if (dialog->Execute())
                button->setText(FontCaption(dialog->Font));
        });
    };
    fontButton(HdrFontBut, HeaderFontDialog);
    fontButton(FtrFontBut, FooterFontDialog);
    fontButton(PageNumFontBut, PageNumFontDialog);
    connect(PrinterSetupBut, &QPushButton::clicked, this, [] { PrinterSetupDialog(); });
    connect(SetDefaultBut, &QPushButton::clicked, this, &TPageSetupForm::SetDefaultClick);
    // Makes sure only one orientation shape is visible from the start.
    ShowShape();
}

void TPageSetupForm::ShowShape()
{
    PortShape->setVisible(PortBut->isChecked());
    LandShape->setVisible(LandBut->isChecked());
}

void TPageSetupForm::showEvent(QShowEvent* event)
{
    // Runs before the base handler on every show, so edits from an earlier cancelled showing are
    // discarded.
    OptionsToControls();
    QDialog::showEvent(event);
}

void TPageSetupForm::OptionsToControls()
{
    const TTextOptions& o = *TextOptions;
    // Units and orientation come from the printer itself, and everything else from TextOptions.
    CheckByTag({ InchBut, CentBut }, PreviewPrinter->Units());
    LeftEdit->setText(Number3(o.MarginLeft));
    RightEdit->setText(Number3(o.MarginRight));
    TopEdit->setText(Number3(o.MarginTop));
    BotEdit->setText(Number3(o.MarginBottom));
    CheckByTag({ PortBut, LandBut }, PreviewPrinter->Orientation);
    ShowShape();
    CheckByTag({ PageBotBut, PageTopBut, PageNoneBut }, o.PrintPageNumber);
    CheckByTag({ PageLeftBut, PageCenterBut, PageRightBut }, o.PageNumAlign);
    PageNumEdit->setText(o.PageNumText);
    HeaderEdit->setText(o.Header);
    HdrMarginEdit->setText(Number3(o.HeaderMargin));
    CheckByTag({ HdrLeftBut, HdrCenterBut, HdrRightBut }, o.HeaderAlign);
    FooterEdit->setText(o.Footer);
    FtrMarginEdit->setText(Number3(o.FooterMargin));
    CheckByTag({ FtrLeftBut, FtrCenterBut, FtrRightBut }, o.FooterAlign);
    HeaderFontDialog->Font = o.HeaderFont;
    HeaderFontDialog->Color = o.HeaderColor;
    FooterFontDialog->Font = o.FooterFont;
    FooterFontDialog->Color = o.FooterColor;
    PageNumFontDialog->Font = o.PageNumFont;
    PageNumFontDialog->Color = o.PageNumColor;
    HdrFontBut->setText(FontCaption(o.HeaderFont));
    FtrFontBut->setText(FontCaption(o.FooterFont));
    PageNumFontBut->setText(FontCaption(o.PageNumFont));
}

void TPageSetupForm::ControlsToOptions()
{
    TTextOptions& o = *TextOptions;
    // Margins that do not read as numbers keep their old values. Units and orientation become
    // centimetres or landscape only for tag 1.
    const int units = CheckedTag({ InchBut, CentBut });
    PreviewPrinter->SetUnits(units == 1 ? unCentimeters : unInches);
    ReadNumber(LeftEdit, o.MarginLeft);
    ReadNumber(RightEdit, o.MarginRight);
    ReadNumber(TopEdit, o.MarginTop);
    ReadNumber(BotEdit, o.MarginBottom);
    PreviewPrinter->Orientation = CheckedTag({ PortBut, LandBut }) == 1 ? poLandscape : poPortrait;
    const int position = CheckedTag({ PageBotBut, PageTopBut, PageNoneBut });
    if (position >= 0)
        o.PrintPageNumber = TPrintPageNumber(position);
    // A tag outside 0 to 2, including -1 for no checked button, keeps the current alignment.
    auto align = [](int tag, TAlignment current) { return tag >= 0 && tag <= 2 ? TAlignment(tag) : current; };
    o.PageNumAlign = align(CheckedTag({ PageLeftBut, PageCenterBut, PageRightBut }), o.PageNumAlign);
    o.PageNumText = PageNumEdit->text();
    o.PageNumFont = PageNumFontDialog->Font;
    o.PageNumColor = PageNumFontDialog->Color;
    o.Header = HeaderEdit->text();
    ReadNumber(HdrMarginEdit, o.HeaderMargin);
    o.HeaderAlign = align(CheckedTag({ HdrLeftBut, HdrCenterBut, HdrRightBut }), o.HeaderAlign);
    o.HeaderFont = HeaderFontDialog->Font;
    o.HeaderColor = HeaderFontDialog->Color;
    o.Footer = FooterEdit->text();
    ReadNumber(FtrMarginEdit, o.FooterMargin);
    o.FooterAlign = align(CheckedTag({ FtrLeftBut, FtrCenterBut, FtrRightBut }), o.FooterAlign);
    o.FooterFont = FooterFontDialog->Font;
    o.FooterColor = FooterFontDialog->Color;
}

void TPageSetupForm::LoadDefaults()
{
    // Fills the controls from the current options, lets FormSettings1 overwrite them with stored
    // values, then copies the controls back into the options.
    OptionsToControls();
    FormSettings1->LoadSettings();
    ControlsToOptions();
}

void TPageSetupForm::SetDefaultClick()
{
    // Only Yes saves; No and Cancel both return without saving.
    if (MessageDlg(UiText(23854, "Are you sure you want to save these values as the default settings?"),
            TMsgDlgType::mtWarning, mbYesNoCancel)
        != mrYes)
        return;
    // SaveValues is on only for this save and is false again for any later save.
    FormSettings1->SaveValues = true;
    FormSettings1->SaveSettings();
    FormSettings1->SaveValues = false;
}

} // namespace orvek
