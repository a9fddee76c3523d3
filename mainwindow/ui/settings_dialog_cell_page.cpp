// TfOrvekVlastnostiBunky, the cell page: the colours of the boxes, their sizes, the
// position of the expand button, and the preview that shows them and takes clicks.

#include "mainwindow/ui/cell_properties_dialog.h"

#include "core/drawing.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/valid_edit.h"
#include "platform/dialogs.h"
#include "platform/ui/window_placement.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Texts of the colour labels and the size labels, in panel and field order.
constexpr std::array<int, 6> kColorLabelTexts { 185, 186, 187, 188, 189, 190 };
// Indexed by colour kind, in the same order as kColorLabelTexts and kColorLabelNames;
// BuildCellPage and RefreshCellPageTexts use the same index k for all three.
constexpr std::array<const char*, 6> kColorPanelNames { "Panel_VypocitanaHodnota", "Panel_NevypocitanaHodnota",
    "Panel_OznacenaBunka", "Panel_ZadanaNeistota", "Panel_NezadanaNeistota", "Panel_ZablokovanaNeistota" };
constexpr std::array<const char*, 6> kColorLabelNames { "Label1", "Label2", "Label3", "Label11", "Label12", "Label13" };
// Indexed by the size field, with sfCount entries, matching kSizeLabelNames.
constexpr std::array<const char*, sfCount> kSizeEditNames { "IntegerEdit_VyskaBunky", "IntegerEdit_SirkaBunky",
    "IntegerEdit_VertVzdialenost", "IntegerEdit_HorizBond", "IntegerEdit_HorizOdsadenie",
    "IntegerEdit_VyskaRozbalovaca", "IntegerEdit_SirkaRozbalovaca" };
constexpr std::array<const char*, sfCount> kSizeLabelNames { "Label4", "Label6", "Label5", "Label8", "Label7",
    "Label10", "Label9" };
// The preview's child boxes 11 to 15, top to bottom; kChildBoxTexts and kChildBoxKinds use the
// same order.
constexpr std::array<const char*, 5> kChildBoxNames { "Panel_Bunka_11", "Panel_Bunka_12",
    "Panel_Bunka_13_ZadanaNeistota", "Panel_Bunka_14_NezadanaNeistota", "Panel_Bunka_15_ZablokovanaNeistota" };
// Captions of the child boxes 11 to 15.
constexpr std::array<int, 5> kChildBoxTexts { 207, 206, 205, 204, 203 };
// The colour kind of each child box.
constexpr std::array<int, 5> kChildBoxKinds { TfOrvekVlastnostiBunky::ckFilledVal,
    TfOrvekVlastnostiBunky::ckUnFilledVal, TfOrvekVlastnostiBunky::ckFilledNeistota,
    TfOrvekVlastnostiBunky::ckUnFilledNeistota, TfOrvekVlastnostiBunky::ckNeaktivnaNeistota };
// Zero in every channel, so the connector lines are black whatever the byte order.
constexpr quint32 kBondColor = 0x000000;
// The smallest size of the preview's scroll box.
constexpr int kSettingsPreviewMinWidth = 330;
constexpr int kSettingsPreviewMinHeight = 170;

void Paint(QWidget* widget, quint32 bgr)
{
    // Without autoFillBackground a plain widget or label does not draw its palette's Window
    // colour, so the colour would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorFromBgr(bgr));
    widget->setPalette(palette);
}

QLabel* PreviewBox(const char* name, QWidget* parent)
{
    // A framed, centred label with a hand cursor; clicks on it reach eventFilter once a filter is
    // installed.
    auto* box = new QLabel(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QFrame* Bond(const QString& name, QWidget* parent)
{
    // A connector line drawn as a filled frame; LayoutPreview sets its position and size.
    auto* bond = new QFrame(parent);
    bond->setObjectName(name);
    Paint(bond, kBondColor);
    return bond;
}

int EditValue(TIntegerEdit* edit, bool& ok)
{
    // ok is false for empty or non-integer text.
    const int value = edit->text().trimmed().toInt(&ok);
    return value;
}

} // namespace

QWidget* TfOrvekVlastnostiBunky::BuildCellPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_VlastnostiBuniek"));

    GroupBox1 = new QGroupBox(page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* colors = new QGridLayout(GroupBox1);
    // One row per colour kind: its label in column 0 and a 40×18 clickable swatch in column 1.
    for (int k = 0; k < ckCount; ++k) {
        ColorLabels[size_t(k)] = new QLabel(GroupBox1);
        ColorLabels[size_t(k)]->setObjectName(QString::fromLatin1(kColorLabelNames[size_t(k)]));
        auto* panel = new QFrame(GroupBox1);
        panel->setObjectName(QString::fromLatin1(kColorPanelNames[size_t(k)]));
        panel->setFrameShape(QFrame::Box);
        panel->setFixedSize(40, 18);
        panel->setCursor(Qt::PointingHandCursor);
        panel->installEventFilter(this);
        ColorPanels[size_t(k)] = panel;
        colors->addWidget(ColorLabels[size_t(k)], k, 0);
        colors->addWidget(panel, k, 1);
    }
    CheckBox_PovolenaZmenaFarbyOznacenejBunky = new QCheckBox(GroupBox1);
    CheckBox_PovolenaZmenaFarbyOznacenejBunky->setObjectName(
        QStringLiteral("CheckBox_PovolenaZmenaFarbyOznacenejBunky"));
    // The checkbox sits in the selected cell's row, beside its swatch.
    colors->addWidget(CheckBox_PovolenaZmenaFarbyOznacenejBunky, ckChecked, 2);
    Button_DefaultColors = new QPushButton(GroupBox1);
    Button_DefaultColors->setObjectName(QStringLiteral("Button_DefaultColors"));
    Button2 = new QPushButton(GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Both buttons sit below the colour rows and span all three columns.
    colors->addWidget(Button_DefaultColors, ckCount, 0, 1, 3);
    colors->addWidget(Button2, ckCount + 1, 0, 1, 3);
    connect(CheckBox_PovolenaZmenaFarbyOznacenejBunky, &QCheckBox::clicked, this,
        &TfOrvekVlastnostiBunky::ApplySelectedColorSwitch);
    connect(Button_DefaultColors, &QPushButton::clicked, this, &TfOrvekVlastnostiBunky::Button_DefaultColorsClick);
    connect(Button2, &QPushButton::clicked, this, &TfOrvekVlastnostiBunky::Button2Click);

    GroupBox2 = new QGroupBox(page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* sizes = new QGridLayout(GroupBox2);
    GroupBox4 = new QGroupBox(page);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* expand = new QGridLayout(GroupBox4);
    for (int f = 0; f < sfCount; ++f) {
        // The two expand-button sizes go to GroupBox4, with rows counted from sfPlusMinusHeight;
        // every other field uses its own index as its row in GroupBox2.
        const bool expandField = f == sfPlusMinusHeight || f == sfPlusMinusWidth;
        QWidget* owner = expandField ? static_cast<QWidget*>(GroupBox4) : GroupBox2;
        QGridLayout* grid = expandField ? expand : sizes;
        const int row = expandField ? f - sfPlusMinusHeight : f;
        auto* label = new QLabel(owner);
        label->setObjectName(QString::fromLatin1(kSizeLabelNames[size_t(f)]));
        auto* edit = new TIntegerEdit(owner);
        edit->setObjectName(QString::fromLatin1(kSizeEditNames[size_t(f)]));
        edit->setMaximumWidth(60);
        // Room for four digits however the dialog's columns share its width.
        edit->setMinimumWidth(std::min(60, edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16));
        auto* unit = new QLabel(owner);
        // The unit labels are named Label14 onward by field, so RefreshCellPageTexts can find them
        // by name.
        unit->setObjectName(QStringLiteral("Label%1").arg(14 + f));
        SizeLabels[size_t(f)] = label;
        SizeEdits[size_t(f)] = edit;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(unit, row, 2);
        // Typing a size only enables Preview; LayoutPreview disables it again after laying out.
        connect(edit, &QLineEdit::textEdited, this, [this] { Button_Preview->setEnabled(true); });
    }
    Button_DefaultCellSize = new QPushButton(GroupBox2);
    Button_DefaultCellSize->setObjectName(QStringLiteral("Button_DefaultCellSize"));
    sizes->addWidget(Button_DefaultCellSize, sfPlusMinusHeight, 0, 1, 3);
    connect(Button_DefaultCellSize, &QPushButton::clicked, this, &TfOrvekVlastnostiBunky::Button_DefaultCellSizeClick);

    auto* horizontal = new QWidget(GroupBox4);
    auto* horizontalLayout = new QHBoxLayout(horizontal);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton_Left = new QRadioButton(horizontal);
    RadioButton_Left->setObjectName(QStringLiteral("RadioButton_Left"));
    RadioButton_Right = new QRadioButton(horizontal);
    RadioButton_Right->setObjectName(QStringLiteral("RadioButton_Right"));
    horizontalLayout->addWidget(RadioButton_Left);
    horizontalLayout->addWidget(RadioButton_Right);
    auto* vertical = new QWidget(GroupBox4);
    auto* verticalLayout = new QHBoxLayout(vertical);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton_Up = new QRadioButton(vertical);
    RadioButton_Up->setObjectName(QStringLiteral("RadioButton_Up"));
    RadioButton_Down = new QRadioButton(vertical);
    RadioButton_Down->setObjectName(QStringLiteral("RadioButton_Down"));
    verticalLayout->addWidget(RadioButton_Up);
    verticalLayout->addWidget(RadioButton_Down);
    expand->addWidget(horizontal, 2, 0, 1, 3);
    expand->addWidget(vertical, 3, 0, 1, 3);
    for (QRadioButton* b : { RadioButton_Left, RadioButton_Right, RadioButton_Up, RadioButton_Down })
        connect(b, &QRadioButton::clicked, this, &TfOrvekVlastnostiBunky::LayoutPreview);

    GroupBox3 = new QGroupBox(page);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* previewLayout = new QVBoxLayout(GroupBox3);
    ScrollBox = new QScrollArea(GroupBox3);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setMinimumSize(kSettingsPreviewMinWidth, kSettingsPreviewMinHeight);
    // The canvas is the scrolled widget; its filter catches double clicks that set the background.
    PreviewCanvas = new QWidget;
    PreviewCanvas->setObjectName(QStringLiteral("PreviewCanvas"));
    PreviewCanvas->installEventFilter(this);
    ScrollBox->setWidget(PreviewCanvas);
    previewLayout->addWidget(ScrollBox);

    Panel_Bunka_1 = PreviewBox("Panel_Bunka_1", PreviewCanvas);
    Panel_Bunka_1->installEventFilter(this);
    // The expand button is a child of the main box, so its position is measured within that box.
    PlusMinus = new QLabel(QStringLiteral("-"), Panel_Bunka_1);
    PlusMinus->setObjectName(QStringLiteral("PlusMinus"));
    PlusMinus->setFrameShape(QFrame::Box);
    PlusMinus->setAlignment(Qt::AlignCenter);
    PlusMinus->installEventFilter(this);
    Paint(PlusMinus, 0xFFFFFF);
    VertBond_1 = Bond(QStringLiteral("VertBond_1"), PreviewCanvas);
    VertBond_1->installEventFilter(this);
    for (int i = 0; i < 5; ++i) {
        HorizBonds[size_t(i)] = Bond(QStringLiteral("HorizBond_1%1").arg(i + 1), PreviewCanvas);
        HorizBonds[size_t(i)]->installEventFilter(this);
        ChildBoxes[size_t(i)] = PreviewBox(kChildBoxNames[size_t(i)], PreviewCanvas);
        ChildBoxes[size_t(i)]->installEventFilter(this);
    }

    auto* grid = new QGridLayout(page);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0);
    grid->addWidget(GroupBox4, 1, 1);
    return page;
}

void TfOrvekVlastnostiBunky::RefreshCellPageTexts()
{
    GroupBox1->setTitle(GetString(184));
    for (int k = 0; k < ckCount; ++k)
        ColorLabels[size_t(k)]->setText(GetString(kColorLabelTexts[size_t(k)]));
    CheckBox_PovolenaZmenaFarbyOznacenejBunky->setToolTip(GetString(191));
    Button_DefaultColors->setText(GetString(413));
    Button2->setText(GetString(218));
    Button2->setToolTip(GetString(217));
    GroupBox2->setTitle(GetString(192));
    for (int f = 0; f < sfCount; ++f)
        SizeLabels[size_t(f)]->setText(GetString(CellSizeLabelText(TCellSizeField(f))));
    for (int f = 0; f < sfCount; ++f)
        if (auto* unit = findChild<QLabel*>(QStringLiteral("Label%1").arg(14 + f)))
            unit->setText(GetString(201));
    Button_DefaultCellSize->setText(GetString(585));
    GroupBox3->setTitle(GetString(193));
    Panel_Bunka_1->setText(GetString(202));
    for (int i = 0; i < 5; ++i)
        ChildBoxes[size_t(i)]->setText(GetString(kChildBoxTexts[size_t(i)]));
    GroupBox4->setTitle(GetString(194));
    RadioButton_Down->setText(GetString(211));
    RadioButton_Up->setText(GetString(212));
    RadioButton_Right->setText(GetString(213));
    RadioButton_Left->setText(GetString(214));
}

void TfOrvekVlastnostiBunky::LoadCellPage()
{
    const TCellColors colors = CellColorSettings();
    SetPanelColor(ckFilledVal, colors.FilledVal);
    SetPanelColor(ckUnFilledVal, colors.UnFilledVal);
    SetPanelColor(ckChecked, colors.Checked);
    SetPanelColor(ckFilledNeistota, colors.FilledNeistota);
    SetPanelColor(ckUnFilledNeistota, colors.UnFilledNeistota);
    SetPanelColor(ckNeaktivnaNeistota, colors.NeaktivnaNeistota);
    CheckBox_PovolenaZmenaFarbyOznacenejBunky->setChecked(PovolenaZmenaFarbyOznacenejBunky);
    // setChecked does not emit clicked, so the enabled state is applied here by hand.
    ApplySelectedColorSwitch();
    for (QFrame* bond : HorizBonds)
        Paint(bond, kBondColor);
    const TCellSizes sizes = CellSizeSettings();
    for (int f = 0; f < sfCount; ++f)
        SizeEdits[size_t(f)]->SetValue(sizes[size_t(f)]);
    (HorizPlusMinus == 0 ? RadioButton_Left : RadioButton_Right)->setChecked(true);
    (VertPlusMinus == 0 ? RadioButton_Up : RadioButton_Down)->setChecked(true);
}

void TfOrvekVlastnostiBunky::SetPanelColor(int kind, quint32 color)
{
    // The colour is stored as well as painted, so PanelColor returns it without reading the
    // widget.
    panelColors_[size_t(kind)] = color;
    Paint(ColorPanels[size_t(kind)], color);
    // The selected-cell colour paints only the main box; every other kind paints the one child box
    // listed with that kind in kChildBoxKinds.
    if (kind == ckChecked) {
        Paint(Panel_Bunka_1, color);
        return;
    }
    for (int i = 0; i < 5; ++i)
        if (kChildBoxKinds[size_t(i)] == kind)
            Paint(ChildBoxes[size_t(i)], color);
}

quint32 TfOrvekVlastnostiBunky::PanelColor(int kind) const
{
    return panelColors_[size_t(kind)];
}

void TfOrvekVlastnostiBunky::SetBackground(quint32 color)
{
    background_ = color;
    Paint(PreviewCanvas, color);
}

void TfOrvekVlastnostiBunky::ApplySelectedColorSwitch()
{
    const bool on = CheckBox_PovolenaZmenaFarbyOznacenejBunky->isChecked();
    ColorLabels[ckChecked]->setEnabled(on);
    ColorPanels[ckChecked]->setEnabled(on);
    // When switched off, the label, swatch and main box are disabled, and eventFilter then ignores
    // clicks on them, so the colour cannot be edited.
    Panel_Bunka_1->setEnabled(on);
}

void TfOrvekVlastnostiBunky::LayoutPreview()
{
    TCellSizes s {};
    for (int f = 0; f < sfCount; ++f) {
        bool ok = false;
        // A negative size counts as 0.
        s[size_t(f)] = std::max(0, EditValue(SizeEdits[size_t(f)], ok));
        // A size being typed that is no number leaves the preview as it is.
        if (!ok)
            return;
    }
    const int height = s[sfCellHeight], width = s[sfCellWidth];
    // With height 30, width 100, begin 10, bond 20 and distance 5: the vertical line starts at x
    // 25, y 50, and the children at x 25 + 1 - 1 + 20 - 1 = 44.
    Panel_Bunka_1->setGeometry(15, 20, width, height);
    const int bondThickness = 1;
    const int vertLeft = 15 + s[sfBeginHorizontalBond];
    const int vertTop = 20 + height;
    const int childLeft = vertLeft + bondThickness - 1 + s[sfHorizontalBond] - 1;
    int top = vertTop;
    int lastBondTop = vertTop;
    for (int i = 0; i < 5; ++i) {
        // Each child comes one distance below the previous one; its bond meets it at half its
        // height: the first box is at y 55 and its bond at 55 + 15 = 70.
        top += s[sfVertDistance];
        ChildBoxes[size_t(i)]->setGeometry(childLeft, top, width, height);
        lastBondTop = top + height / 2 - bondThickness / 2;
        HorizBonds[size_t(i)]->setGeometry(
            vertLeft + bondThickness - 1, lastBondTop, s[sfHorizontalBond], bondThickness);
        top += height;
    }
    // The vertical line runs from under the main box to 3 px past the last bond: in the example,
    // from 50 to 210, giving 163.
    VertBond_1->setGeometry(vertLeft, vertTop, bondThickness, lastBondTop - vertTop + 3);
    const int pmWidth = s[sfPlusMinusWidth], pmHeight = s[sfPlusMinusHeight];
    // The expand button is inset 2 px from the chosen side and edge of the main box.
    const int pmLeft = RadioButton_Right->isChecked() ? width - pmWidth - 2 : 2;
    const int pmTop = RadioButton_Up->isChecked() ? 2 : height - pmHeight - 2;
    PlusMinus->setGeometry(pmLeft, pmTop, pmWidth, pmHeight);
    // In the example the canvas becomes max(44 + 100 + 15, 130) = 159 wide and 225 + 20 = 245
    // high.
    PreviewCanvas->resize(std::max(childLeft + width + 15, 15 + width + 15), top + 20);
    // The preview shows the whole sample while it takes no more than a third of the
    // screen each way; larger cell sizes scroll.
    const QRect room = WindowRoom(this);
    const int frame = 2 * ScrollBox->frameWidth();
    // The minimum size is clamped between the fixed minimum and a third of the room, never below
    // the minimum. In a 1920-wide room the bound is 640, so 159 + frame gives 330.
    ScrollBox->setMinimumSize(std::clamp(PreviewCanvas->width() + frame, kSettingsPreviewMinWidth,
                                  std::max(kSettingsPreviewMinWidth, room.width() / 3)),
        std::clamp(PreviewCanvas->height() + frame, kSettingsPreviewMinHeight,
            std::max(kSettingsPreviewMinHeight, room.height() / 3)));
    Button_Preview->setEnabled(false);
}

void TfOrvekVlastnostiBunky::EditPanelColor(int kind)
{
    std::uint32_t color = PanelColor(kind);
    // ColorDialog updates color in place; only an accepted choice is applied.
    if (ColorDialog(color))
        SetPanelColor(kind, color);
}

void TfOrvekVlastnostiBunky::EditBackgroundColor()
{
    std::uint32_t color = background_;
    if (ColorDialog(color))
        SetBackground(color);
}

void TfOrvekVlastnostiBunky::Button2Click()
{
    // FSameColor keeps the last choice as the next starting colour; every kind, the selected cell
    // included, takes it, but the background does not.
    std::uint32_t color = FSameColor;
    if (!ColorDialog(color))
        return;
    FSameColor = color;
    for (int k = 0; k < ckCount; ++k)
        SetPanelColor(k, color);
}

void TfOrvekVlastnostiBunky::Button_DefaultColorsClick()
{
    const TCellColors d = DefaultCellColors();
    SetPanelColor(ckChecked, d.Checked);
    SetPanelColor(ckFilledVal, d.FilledVal);
    SetPanelColor(ckUnFilledVal, d.UnFilledVal);
    SetPanelColor(ckFilledNeistota, d.FilledNeistota);
    SetPanelColor(ckUnFilledNeistota, d.UnFilledNeistota);
    SetPanelColor(ckNeaktivnaNeistota, d.NeaktivnaNeistota);
    // Unlike the single-colour button, the defaults also reset the preview background.
    SetBackground(d.Background);
}

void TfOrvekVlastnostiBunky::Button_DefaultCellSizeClick()
{
    const TCellSizes d = DefaultCellSizes();
    for (int f = 0; f < sfCount; ++f)
        SizeEdits[size_t(f)]->SetValue(d[size_t(f)]);
    // The defaults are laid out at once instead of waiting for Preview.
    LayoutPreview();
}

bool TfOrvekVlastnostiBunky::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press on a disabled widget is passed on, so swatches switched off by the checkbox do
        // not open the colour dialog.
        if (widget && !widget->isEnabled())
            return false;
        for (int k = 0; k < ckCount; ++k)
            if (watched == ColorPanels[size_t(k)]) {
                EditPanelColor(k);
                return true;
            }
        if (watched == Panel_Bunka_1) {
            EditPanelColor(ckChecked);
            return true;
        }
        for (int i = 0; i < 5; ++i) {
            if (watched == ChildBoxes[size_t(i)]) {
                EditPanelColor(kChildBoxKinds[size_t(i)]);
                return true;
            }
            // Clicking a connector or the expand button moves the focus to the size edit that
            // controls it.
            if (watched == HorizBonds[size_t(i)]) {
                SizeEdits[sfHorizontalBond]->setFocus();
                return true;
            }
        }
        if (watched == VertBond_1) {
            SizeEdits[sfBeginHorizontalBond]->setFocus();
            return true;
        }
        if (watched == PlusMinus) {
            SizeEdits[sfPlusMinusWidth]->setFocus();
            return true;
        }
        if (watched == Label_FontName) {
            Label_FontNameClick();
            return true;
        }
    }
    // Double-clicking the empty canvas edits the background colour; presses on the boxes have
    // already been handled above.
    if (event->type() == QEvent::MouseButtonDblClick && watched == PreviewCanvas) {
        EditBackgroundColor();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvek
