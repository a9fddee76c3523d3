// TfOrvekVlastnostiBunky, the general page: language, derivative mode, number display,
// switches, diagram colouring and the cell font with its sample.

#include "mainwindow/ui/cell_properties_dialog.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orvek {

// Creates the page's widgets and layouts with no values or captions in them, each parented so Qt
// deletes it with the page. RefreshGeneralPageTexts and LoadGeneralPage dereference the member
// pointers set here, so this must run before either of them.
QWidget* TfOrvekVlastnostiBunky::BuildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_VseobecneNastavenia"));

    GroupBox_JazykovaVerzia = new QGroupBox(page);
    GroupBox_JazykovaVerzia->setObjectName(QStringLiteral("GroupBox_JazykovaVerzia"));
    RadioButton_AnglickaVerzia = new QRadioButton(GroupBox_JazykovaVerzia);
    RadioButton_AnglickaVerzia->setObjectName(QStringLiteral("RadioButton_AnglickaVerzia"));
    RadioButton_SlovenskaVerzia = new QRadioButton(GroupBox_JazykovaVerzia);
    RadioButton_SlovenskaVerzia->setObjectName(QStringLiteral("RadioButton_SlovenskaVerzia"));
    auto* language = new QVBoxLayout(GroupBox_JazykovaVerzia);
    language->addWidget(RadioButton_AnglickaVerzia);
    language->addWidget(RadioButton_SlovenskaVerzia);
    // The language changes at once, whatever the dialog's result.
    connect(RadioButton_AnglickaVerzia, &QRadioButton::clicked, this, [this] {
        // With no hook installed, only LanguageID is written; 0 for English and 1 for Slovak is
        // the same mapping LoadGeneralPage reads back.
        if (Hooks.SwitchToEnglish)
            Hooks.SwitchToEnglish();
        else
            LanguageID = 0;
    });
    connect(RadioButton_SlovenskaVerzia, &QRadioButton::clicked, this, [this] {
        if (Hooks.SwitchToSlovak)
            Hooks.SwitchToSlovak();
        else
            LanguageID = 1;
    });

    GroupBox_VypocetDerivacii = new QGroupBox(page);
    GroupBox_VypocetDerivacii->setObjectName(QStringLiteral("GroupBox_VypocetDerivacii"));
    RadioButton_PresnyVypocet = new QRadioButton(GroupBox_VypocetDerivacii);
    RadioButton_PresnyVypocet->setObjectName(QStringLiteral("RadioButton_PresnyVypocet"));
    RadioButton_Diferencia = new QRadioButton(GroupBox_VypocetDerivacii);
    RadioButton_Diferencia->setObjectName(QStringLiteral("RadioButton_Diferencia"));
    auto* derivative = new QVBoxLayout(GroupBox_VypocetDerivacii);
    derivative->addWidget(RadioButton_PresnyVypocet);
    derivative->addWidget(RadioButton_Diferencia);
    // The main window's derivative actions set the mode and recalculate at once.
    connect(RadioButton_PresnyVypocet, &QRadioButton::clicked, this, [this] {
        // Without a hook, only DerivativeMode records the choice: 0 for the exact derivative, 1
        // for the difference.
        if (Hooks.DerivativeExact)
            Hooks.DerivativeExact();
        else
            DerivativeMode = 0;
    });
    connect(RadioButton_Diferencia, &QRadioButton::clicked, this, [this] {
        if (Hooks.DerivativeDifference)
            Hooks.DerivativeDifference();
        else
            DerivativeMode = 1;
    });

    GroupBox_PocetPlatnychCislic = new QGroupBox(page);
    GroupBox_PocetPlatnychCislic->setObjectName(QStringLiteral("GroupBox_PocetPlatnychCislic"));
    Label21 = new QLabel(GroupBox_PocetPlatnychCislic);
    Label21->setObjectName(QStringLiteral("Label21"));
    ComboBox_PocetPlatnychCislic = new QComboBox(GroupBox_PocetPlatnychCislic);
    ComboBox_PocetPlatnychCislic->setObjectName(QStringLiteral("ComboBox_PocetPlatnychCislic"));
    auto* digits = new QHBoxLayout(GroupBox_PocetPlatnychCislic);
    digits->addWidget(Label21);
    digits->addWidget(ComboBox_PocetPlatnychCislic);
    digits->addStretch(1);

    GroupBox_E_Format = new QGroupBox(page);
    GroupBox_E_Format->setObjectName(QStringLiteral("GroupBox_E_Format"));
    Label22 = new QLabel(GroupBox_E_Format);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label23 = new QLabel(GroupBox_E_Format);
    Label23->setObjectName(QStringLiteral("Label23"));
    ComboBox_Exponencial_Pod = new QComboBox(GroupBox_E_Format);
    ComboBox_Exponencial_Pod->setObjectName(QStringLiteral("ComboBox_Exponencial_Pod"));
    ComboBox_Exponencial_Nad = new QComboBox(GroupBox_E_Format);
    ComboBox_Exponencial_Nad->setObjectName(QStringLiteral("ComboBox_Exponencial_Nad"));
    // Two rows, each pairing a caption in column 0 with its combo box in column 1.
    auto* exponent = new QGridLayout(GroupBox_E_Format);
    exponent->addWidget(Label22, 0, 0);
    exponent->addWidget(ComboBox_Exponencial_Pod, 0, 1);
    exponent->addWidget(Label23, 1, 0);
    exponent->addWidget(ComboBox_Exponencial_Nad, 1, 1);

    CheckBox_ZeroToCalculations = new QCheckBox(page);
    CheckBox_ZeroToCalculations->setObjectName(QStringLiteral("CheckBox_ZeroToCalculations"));
    CheckBox_CommentsPasteToTempates = new QCheckBox(page);
    CheckBox_CommentsPasteToTempates->setObjectName(QStringLiteral("CheckBox_CommentsPasteToTempates"));
    CheckBox_MoreGroupsOfFolders = new QCheckBox(page);
    CheckBox_MoreGroupsOfFolders->setObjectName(QStringLiteral("CheckBox_MoreGroupsOfFolders"));
    // The box is created disabled, so the handler below runs only once something enables it.
    CheckBox_MoreGroupsOfFolders->setEnabled(false);
    // clicked fires only on user interaction, not on setChecked, so LoadGeneralPage can set the
    // box without running the hook.
    connect(CheckBox_MoreGroupsOfFolders, &QCheckBox::clicked, this, [this](bool checked) {
        // The flag is written before the hook or the main window is called, because neither call
        // is passed the new value.
        MoreGroupsOfFolders = checked;
        // Falls back to the main window service when no hook is installed; with neither present,
        // only MoreGroupsOfFolders changes.
        if (Hooks.ApplyFolderGroupsSetting)
            Hooks.ApplyFolderGroupsSetting();
        else if (MainWindowService* main = MainWindow())
            main->ApplyFolderGroupsSetting();
    });

    GroupBox9 = new QGroupBox(page);
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    ComboBox_Coloring_of_Diagram = new QComboBox(GroupBox9);
    ComboBox_Coloring_of_Diagram->setObjectName(QStringLiteral("ComboBox_Coloring_of_Diagram"));
    auto* coloring = new QHBoxLayout(GroupBox9);
    coloring->addWidget(ComboBox_Coloring_of_Diagram);

    GroupBox_DefaultFont = new QGroupBox(page);
    GroupBox_DefaultFont->setObjectName(QStringLiteral("GroupBox_DefaultFont"));
    Label_FontName = new QLabel(GroupBox_DefaultFont);
    Label_FontName->setObjectName(QStringLiteral("Label_FontName"));
    // The label acts as a link: a pointing cursor here, and its events go to this dialog's event
    // filter.
    Label_FontName->setCursor(Qt::PointingHandCursor);
    Label_FontName->installEventFilter(this);
    Label_FontSize = new QLabel(GroupBox_DefaultFont);
    Label_FontSize->setObjectName(QStringLiteral("Label_FontSize"));
    Edit1 = new QLineEdit(GroupBox_DefaultFont);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Both edits are read-only, so the font name and size change only through the font dialog in
    // Label_FontNameClick.
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(GroupBox_DefaultFont);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(50);
    TestRichEdit = new QTextEdit(GroupBox_DefaultFont);
    TestRichEdit->setObjectName(QStringLiteral("TestRichEdit"));
    TestRichEdit->setReadOnly(true);
    TestRichEdit->setMaximumHeight(50);
    auto* font = new QGridLayout(GroupBox_DefaultFont);
    font->addWidget(Label_FontName, 0, 0);
    font->addWidget(Edit1, 0, 1);
    font->addWidget(Label_FontSize, 0, 2);
    font->addWidget(Edit2, 0, 3);
    font->addWidget(TestRichEdit, 1, 0, 1, 4);

    // Three rows of paired group boxes, the switches spanning both columns in row 3, and the
    // stretch on row 4 keeps all of it packed at the top.
    auto* grid = new QGridLayout(page);
    grid->addWidget(GroupBox_JazykovaVerzia, 0, 0);
    grid->addWidget(GroupBox_VypocetDerivacii, 0, 1);
    grid->addWidget(GroupBox_PocetPlatnychCislic, 1, 0);
    grid->addWidget(GroupBox_E_Format, 1, 1);
    grid->addWidget(GroupBox9, 2, 0);
    grid->addWidget(GroupBox_DefaultFont, 2, 1);
    auto* switches = new QVBoxLayout;
    switches->addWidget(CheckBox_ZeroToCalculations);
    switches->addWidget(CheckBox_CommentsPasteToTempates);
    switches->addWidget(CheckBox_MoreGroupsOfFolders);
    grid->addLayout(switches, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

void TfOrvekVlastnostiBunky::RefreshGeneralPageTexts()
{
    // Takes every caption from the string table, so it can run again after a language switch to
    // relabel the page.
    GroupBox_JazykovaVerzia->setTitle(GetString(220));
    RadioButton_AnglickaVerzia->setText(GetString(221));
    RadioButton_SlovenskaVerzia->setText(GetString(222));
    GroupBox_VypocetDerivacii->setTitle(GetString(376));
    RadioButton_PresnyVypocet->setText(GetString(22751));
    RadioButton_Diferencia->setText(GetString(22752));
    GroupBox_PocetPlatnychCislic->setTitle(GetString(587));
    Label21->setText(GetString(587) + QStringLiteral(":"));
    GroupBox_E_Format->setTitle(GetString(586));
    Label22->setText(GetString(588));
    Label23->setText(GetString(589));
    CheckBox_ZeroToCalculations->setText(GetString(1098));
    CheckBox_CommentsPasteToTempates->setText(GetString(414));
    CheckBox_MoreGroupsOfFolders->setText(GetString(871));
    GroupBox_DefaultFont->setTitle(GetString(811));
    // The text is HTML-escaped before wrapping it in the underline tag, so characters such as < or
    // & in the string are shown as they are and not read as markup.
    Label_FontName->setText(QStringLiteral("<u>%1</u>").arg(GetString(22753).toHtmlEscaped()));
    Label_FontSize->setText(GetString(812));

    TestRichEdit->setPlainText(GetString(813));
    GroupBox9->setTitle(GetString(926));
    {
        // The blocker stops clear, addItems and setCurrentIndex from emitting index-change signals
        // while the list is rebuilt. DiagramPrintColors 0 selects item 0, and any other value, for
        // example 2, selects item 1.
        const QSignalBlocker blocker(ComboBox_Coloring_of_Diagram);
        ComboBox_Coloring_of_Diagram->clear();
        ComboBox_Coloring_of_Diagram->addItems({ GetString(777), GetString(778) });
        ComboBox_Coloring_of_Diagram->setCurrentIndex(DiagramPrintColors == 0 ? 0 : 1);
    }
}

void TfOrvekVlastnostiBunky::LoadGeneralPage()
{
    // Copies the stored settings into the widgets; LanguageID 0 checks English and 1 checks
    // Slovak.
    if (LanguageID == 0)
        RadioButton_AnglickaVerzia->setChecked(true);
    else if (LanguageID == 1)
        RadioButton_SlovenskaVerzia->setChecked(true);
    else {
        // Neither edition's language: no button is checked and OK keeps the language.
        for (QRadioButton* b : { RadioButton_AnglickaVerzia, RadioButton_SlovenskaVerzia }) {
            // An auto-exclusive radio button ignores setChecked(false) while it is the checked
            // one, so exclusivity is lifted for the call and then restored.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    CheckBox_CommentsPasteToTempates->setChecked(CommentsPasteToTempates);
    CheckBox_ZeroToCalculations->setChecked(ZeroToCalculations);
    Edit1->setText(CellFontName);
    Edit2->setText(QString::number(DefaultFontSize));
    // Clearing before setting the sample text drops any formatting left in the document from an
    // earlier load.
    TestRichEdit->clear();
    TestRichEdit->setPlainText(GetString(813));
    SetSampleFont(CellFontName, CellFontSize);
    CheckBox_MoreGroupsOfFolders->setChecked(MoreGroupsOfFolders);
}

void TfOrvekVlastnostiBunky::SetSampleFont(const QString& name, int size)
{
    // The size is clamped to at least 1 point because setPointSize does not accept zero or
    // negative sizes; an unparsable size, which toInt turns into 0, gives a 1-point sample. The
    // font is set on both the widget and its document's default, so the text already in the
    // document follows it.
    QFont font(name);
    font.setPointSize(std::max(1, size));
    TestRichEdit->setFont(font);
    TestRichEdit->document()->setDefaultFont(font);
}

void TfOrvekVlastnostiBunky::Label_FontNameClick()
{
    // The dialog opens at the font shown in the edits. toInt yields 0 when the text is not a
    // number.
    QString family = Edit1->text();
    int size = Edit2->text().toInt();
    // FontDialog writes the chosen family and size back through its arguments; when it returns
    // false, the edits, the sample and the pending font stay as they were.
    if (!FontDialog(family, size))
        return;
    // The choice waits in fontName_ and fontSize_, apart from CellFontName and CellFontSize.
    fontName_ = family;
    fontSize_ = size;
    Edit1->setText(family);
    Edit2->setText(QString::number(size));
    // The sample shows the choice; the cell font itself changes only on OK.
    SetSampleFont(family, size);
}

} // namespace orvek
