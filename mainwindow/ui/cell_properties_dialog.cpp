#include "mainwindow/ui/cell_properties_dialog.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/valid_edit.h"
#include "mainwindow/ui/database_place_page.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/window_placement.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Said when OK chose another database: it is used from the next start.
constexpr int kDatabaseChangedText = 24084;

} // namespace

TfOrvekVlastnostiBunky::TfOrvekVlastnostiBunky(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvekVlastnostiBunky"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_VlastnostiBuniek = BuildCellPage();
    TabSheet_VseobecneNastavenia = BuildGeneralPage();
    PageControl1->addTab(TabSheet_VlastnostiBuniek, QString());
    PageControl1->addTab(TabSheet_VseobecneNastavenia, QString());
    TabSheet_Database = new TDatabasePlacePage;
    PageControl1->addTab(TabSheet_Database, QString());

    Button_Preview = new QPushButton(this);
    Button_Preview->setObjectName(QStringLiteral("Button_Preview"));
    QDialogButtonBox* box = OkCancelButtons(this, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    TValidCustomEdit::MarkAsCancel(Button_Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Preview);
    buttons->addWidget(box, 1);
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, &TfOrvekVlastnostiBunky::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Preview, &QPushButton::clicked, this, &TfOrvekVlastnostiBunky::LayoutPreview);
    connect(
        PageControl1, &QTabWidget::currentChanged, this, [this](int index) { Button_Preview->setVisible(index == 0); });

    // Creation: what activation does not reload.
    fontName_ = CellFontName;
    fontSize_ = DefaultFontSize;
    QFont cellFont(CellFontName);
    cellFont.setPointSize(std::max(1, DefaultFontSize));
    ChildBoxes[0]->setFont(cellFont);
    textFont_ = ChildBoxes[0]->font();
    SetBackground(BackgroundColor);
    for (const char* text : ExponentBelowChoices)
        ComboBox_Exponencial_Pod->addItem(ExponentBelowChoiceText(text));
    for (const char* text : ExponentAboveChoices)
        ComboBox_Exponencial_Nad->addItem(QString::fromLatin1(text));
    ComboBox_Exponencial_Pod->setCurrentIndex(ExponentBelowIndex);
    ComboBox_Exponencial_Nad->setCurrentIndex(ExponentAboveIndex);
    for (int digits = 1; digits <= 8; ++digits)
        ComboBox_PocetPlatnychCislic->addItem(QString::number(digits));
    ComboBox_PocetPlatnychCislic->setCurrentIndex(int(SignificantDigits) - 1);
    (DerivativeMode == 0 ? RadioButton_PresnyVypocet : RadioButton_Diferencia)->setChecked(true);
    RefreshTexts();
}

TfOrvekVlastnostiBunky::~TfOrvekVlastnostiBunky()
{
    if (TextWidths() == this)
        SetTextWidthService(nullptr);
    if (SettingsDialog() == this)
        SetSettingsDialogService(nullptr);
    if (fOrvekVlastnostiBunky == this)
        fOrvekVlastnostiBunky = nullptr;
}

void TfOrvekVlastnostiBunky::RefreshTexts()
{
    setWindowTitle(GetString(219));
    Button_Cancel->setText(GetString(4));
    PageControl1->setTabText(0, GetString(393));
    PageControl1->setTabText(1, GetString(394));
    PageControl1->setTabText(2, GetString(24070));
    TabSheet_Database->RefreshTexts();
    Button_Preview->setText(GetString(208));
    RefreshCellPageTexts();
    RefreshGeneralPageTexts();
}

bool TfOrvekVlastnostiBunky::ShowSettingsDialog()
{
    // One settings dialog serves every window that offers it: it opens over the one that
    // asked.
    const OpenedFrom opened(this, AskingWindow());
    return exec() == QDialog::Accepted;
}

int TfOrvekVlastnostiBunky::MeasureTextWidth(const QString& text)
{
    // Every caption is measured whenever its box is laid out, a few times per cell when
    // a model is read; the widths are kept per text while the font stays the same.
    if (!(measuredFont_ == textFont_) || measuredWidths_.size() > 20000) {
        measuredWidths_.clear();
        measuredFont_ = textFont_;
    }
    auto known = measuredWidths_.constFind(text);
    if (known != measuredWidths_.constEnd())
        return *known;
    const int width = QFontMetrics(textFont_).horizontalAdvance(text);
    measuredWidths_.insert(text, width);
    return width;
}

void TfOrvekVlastnostiBunky::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
    // The preview's room was set above: the dialog takes the size that asks for now,
    // before it is mapped, its panels' layouts first, from the preview out. Grown once
    // on the screen, it would ask the window manager for a new geometry while its first
    // placement is still under way, and could land in the screen's corner instead of
    // over the window that asked for it.
    for (QWidget* panel = ScrollBox->parentWidget(); panel && panel != this; panel = panel->parentWidget())
        if (QLayout* layout = panel->layout())
            layout->activate();
    FitToScreen(this);
}

void TfOrvekVlastnostiBunky::FormActivate()
{
    FRecalculationNeeded = false;
    LoadCellPage();
    LoadGeneralPage();
    TabSheet_Database->Load();
    LayoutPreview();
    Button_Preview->setVisible(PageControl1->currentIndex() == 0);
    Button_OK->setFocus();
}

void TfOrvekVlastnostiBunky::Button_OKClick()
{
    TSettingsDialogValues v;
    // Every size is checked before anything is stored: a refused OK followed by Cancel
    // leaves every setting as it was.
    TCellSizeTexts texts;
    for (int f = 0; f < sfCount; ++f)
        texts[size_t(f)] = SizeEdits[size_t(f)]->text();
    if (auto refusal = CheckCellSizes(texts, v.Sizes)) {
        MessageDlg(refusal->Message, TMsgDlgType::mtWarning, mbRetry);
        SizeEdits[size_t(refusal->Field)]->setFocus();
        SizeEdits[size_t(refusal->Field)]->selectAll();
        return;
    }
    if (!TabSheet_Database->Check()) {
        PageControl1->setCurrentWidget(TabSheet_Database);
        return;
    }
    v.Colors = { PanelColor(ckChecked), PanelColor(ckFilledVal), PanelColor(ckUnFilledVal),
        PanelColor(ckFilledNeistota), PanelColor(ckUnFilledNeistota), PanelColor(ckNeaktivnaNeistota), background_ };
    v.SelectedColorEnabled = CheckBox_PovolenaZmenaFarbyOznacenejBunky->isChecked();
    v.HorizPlusMinus = RadioButton_Left->isChecked() ? 0 : 1;
    v.VertPlusMinus = RadioButton_Up->isChecked() ? 0 : 1;
    v.DiagramColoring = quint8(std::max(0, ComboBox_Coloring_of_Diagram->currentIndex()));
    v.FontName = fontName_;
    v.FontSize = fontSize_;
    v.DerivativeMode = RadioButton_PresnyVypocet->isChecked() ? 0 : 1;
    v.Language = RadioButton_AnglickaVerzia->isChecked() ? 0 : RadioButton_SlovenskaVerzia->isChecked() ? 1 : -1;
    v.CommentsPaste = CheckBox_CommentsPasteToTempates->isChecked();
    v.ZeroToCalculations = CheckBox_ZeroToCalculations->isChecked();
    v.SignificantDigits = ComboBox_PocetPlatnychCislic->currentIndex() + 1;
    v.ExponentBelowIndex = ComboBox_Exponencial_Pod->currentIndex();
    v.ExponentAboveIndex = ComboBox_Exponencial_Nad->currentIndex();
    v.MoreGroupsOfFolders = CheckBox_MoreGroupsOfFolders->isChecked();
    FRecalculationNeeded = ApplySettingsDialogValues(v);
    if (TabSheet_Database->Save())
        MessageDlg(GetString(kDatabaseChangedText), TMsgDlgType::mtInformation, mbOK);
    // Captions are measured in the font the boxes are drawn in.
    QFont cellFont(CellFontName);
    cellFont.setPointSize(std::max(1, DefaultFontSize));
    ChildBoxes[0]->setFont(cellFont);
    textFont_ = ChildBoxes[0]->font();
    accept();
}

void TfOrvekVlastnostiBunky::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (focusWidget() == Button_Cancel)
                reject();
            else
                Button_OKClick();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            reject();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvek
