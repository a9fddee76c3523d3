/*
 * A modal two-list window over the quantity catalogue: the left grid shows quantities, the right
 * grid the units of the current quantity. A 50 ms timer polls the left grid's current row, reloads
 * the units when that row's ID differs from FCurrentQuantityID, and enables edit and delete only
 * for rows whose Original field is 0. Every add, edit and delete handler stops the timer, asks
 * through a one-line dialog, calls the catalogue, reloads the affected list, then runs one tick
 * and restarts the timer. The window must be opened with OpenQuantityList before exec; every way
 * of closing it goes through done, which flushes and closes the catalogue.
 */
#include "mainwindow/ui/list_of_variables_units.h"

#include "core/common_vars.h"
#include "core/logs.h"
#include "core/string_table.h"
#include "core/ui/tool_icons.h"
#include "database/data_module.h"
#include "database/query_rows_model.h"
#include "database/ui/vx_db_grid.h"
#include "mainwindow/quantity_catalogue.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/window_placement.h"
#include "richtext/markup_read.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// The catalogue's columns the names typed here go into.
const QString kQuantityTable = QStringLiteral("Veliciny");
const QString kQuantityColumn = QStringLiteral("Velicina");
const QString kUnitTable = QStringLiteral("Jednotky");
const QString kUnitColumn = QStringLiteral("Jednotky");

// The titles of the one-line dialog: each names what its button does.
constexpr int kNewQuantityTitle = 360;
constexpr int kEditQuantityTitle = 227;
constexpr int kNewUnitTitle = 26300;
constexpr int kEditUnitTitle = 234;

// Draws a grid cell's text as mark-up, trimmed and left-aligned, on the cell's own
// background.
class MarkupCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the background, selection and focus with the text removed, then draws
    // the trimmed text itself as mark-up, inset 2 pixels on each side.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text.trimmed();
        // Without clearing, the style would also paint the raw mark-up under the formatted text.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // Save and restore keep this font and pen from reaching later painting with the same
        // painter.
        painter->save();
        painter->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        // Selected rows use the highlighted text colour so the text stays readable on the
        // selection.
        painter->setPen(opt.palette.color(
            QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        DrawMarkupText(*painter, 0, text, opt.rect.adjusted(2, 0, -2, 0));
        painter->restore();
    }
};

// A button of the lists' rows that shows the picture Picture (ToolIcon); its tool tip
// says what it does.
QPushButton* MakeListButton(QWidget* parent, const char* name, const QString& picture)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(ToolIcon(picture));
    // Not auto-default, so Enter in the window goes to keyPressEvent and means OK, never this
    // button.
    button->setAutoDefault(false);
    return button;
}

// A read-only grid with whole-row single selection; its single column is sized by FitColumns, so
// the horizontal scroll bar is turned off.
TVxDBGrid* MakeGrid(QWidget* parent, const char* name, QueryRowsModel* model)
{
    auto* grid = new TVxDBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setItemDelegate(new MarkupCellDelegate(grid));
    grid->verticalHeader()->setVisible(false);
    // One line of the cells' font, with room for sub- and superscripts.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(QFont(QStringLiteral("MS Sans Serif"), 8)).height() + 8);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

// A current index at or past RecordCount counts as no row, so callers never read past the loaded
// records.
int CurrentRowOf(const TVxDBGrid* grid, const QueryRowsModel* model)
{
    const QModelIndex index = grid->currentIndex();
    return index.isValid() && index.row() < model->RecordCount() ? index.row() : -1;
}

// A row out of range clears the current index, so CurrentRowOf then gives -1; this covers -1 and
// an empty model alike.
void SelectRow(TVxDBGrid* grid, int row)
{
    if (row < 0 || row >= grid->model()->rowCount()) {
        grid->setCurrentIndex(QModelIndex());
        return;
    }
    grid->setCurrentIndex(grid->model()->index(row, 0));
    grid->selectRow(row);
}

} // namespace

TfListOfVariablesUnits::TfListOfVariablesUnits(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fListOfVariablesUnits"));
    setSizeGripEnabled(true);
    resize(520, 420);

    // Each grid shows one field; ID, Original and VelicinaID are read from the rows but are not
    // shown.
    Q_Veliciny = new QueryRowsModel(this);
    Q_Veliciny->SetShownFields({ QStringLiteral("Velicina") });
    T_Jednotky = new QueryRowsModel(this);
    T_Jednotky->SetShownFields({ QStringLiteral("Jednotky") });

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    Panel_Veliciny = new QWidget(Splitter1);
    Panel_Veliciny->setObjectName(QStringLiteral("Panel_Veliciny"));
    Panel_Veliciny->setMinimumWidth(193);
    VxDBGrid_Velicina = MakeGrid(Panel_Veliciny, "VxDBGrid_Velicina", Q_Veliciny);
    SpeedButton4 = MakeListButton(Panel_Veliciny, "SpeedButton4", QStringLiteral("list-add"));
    SpeedButton_EditovatVelicinu
        = MakeListButton(Panel_Veliciny, "SpeedButton_EditovatVelicinu", QStringLiteral("document-edit"));
    SpeedButton_VymazatVelicinu
        = MakeListButton(Panel_Veliciny, "SpeedButton_VymazatVelicinu", QStringLiteral("list-remove"));
    auto* quantityButtons = new QHBoxLayout;
    quantityButtons->addWidget(SpeedButton4);
    quantityButtons->addWidget(SpeedButton_EditovatVelicinu);
    quantityButtons->addWidget(SpeedButton_VymazatVelicinu);
    quantityButtons->addStretch();
    auto* quantityLayout = new QVBoxLayout(Panel_Veliciny);
    quantityLayout->setContentsMargins(0, 0, 0, 0);
    quantityLayout->addWidget(VxDBGrid_Velicina);
    quantityLayout->addLayout(quantityButtons);

    Panel_Jednotky = new QWidget(Splitter1);
    Panel_Jednotky->setObjectName(QStringLiteral("Panel_Jednotky"));
    Panel_Jednotky->setMinimumWidth(80);
    VxDBGrid_Jednotky = MakeGrid(Panel_Jednotky, "VxDBGrid_Jednotky", T_Jednotky);
    SpeedButton6 = MakeListButton(Panel_Jednotky, "SpeedButton6", QStringLiteral("list-add"));
    SpeedButton_EditovatJednotku
        = MakeListButton(Panel_Jednotky, "SpeedButton_EditovatJednotku", QStringLiteral("document-edit"));
    SpeedButton_VymazatJednotku
        = MakeListButton(Panel_Jednotky, "SpeedButton_VymazatJednotku", QStringLiteral("list-remove"));
    auto* unitButtons = new QHBoxLayout;
    unitButtons->addWidget(SpeedButton6);
    unitButtons->addWidget(SpeedButton_EditovatJednotku);
    unitButtons->addWidget(SpeedButton_VymazatJednotku);
    unitButtons->addStretch();
    auto* unitLayout = new QVBoxLayout(Panel_Jednotky);
    unitLayout->setContentsMargins(0, 0, 0, 0);
    unitLayout->addWidget(VxDBGrid_Jednotky);
    unitLayout->addLayout(unitButtons);
    // The quantity panel gets three parts of extra width for every two the unit panel gets.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);

    QDialogButtonBox* bottom
        = OkCancelButtons(this, SpeedButton_OK, "SpeedButton_OK", SpeedButton_Cancel, "SpeedButton_Cancel");
    // Kept off so Enter reaches keyPressEvent rather than triggering whichever button has focus.
    for (QPushButton* button : { SpeedButton_OK, SpeedButton_Cancel })
        button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only started by OpenQuantityList.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TfListOfVariablesUnits::Timer1Timer);

    connect(SpeedButton4, &QPushButton::clicked, this, &TfListOfVariablesUnits::SpeedButton4Click);
    // The Edit button shares the double-click handler, which checks the button's enabled state, so
    // a double-click on an Original row does nothing.
    connect(
        SpeedButton_EditovatVelicinu, &QPushButton::clicked, this, &TfListOfVariablesUnits::VxDBGrid_VelicinaDblClick);
    connect(SpeedButton_VymazatVelicinu, &QPushButton::clicked, this,
        &TfListOfVariablesUnits::SpeedButton_VymazatVelicinuClick);
    connect(SpeedButton6, &QPushButton::clicked, this, &TfListOfVariablesUnits::SpeedButton6Click);
    connect(
        SpeedButton_EditovatJednotku, &QPushButton::clicked, this, &TfListOfVariablesUnits::VxDBGrid_JednotkyDblClick);
    connect(SpeedButton_VymazatJednotku, &QPushButton::clicked, this,
        &TfListOfVariablesUnits::SpeedButton_VymazatJednotkuClick);
    connect(SpeedButton_OK, &QPushButton::clicked, this, &TfListOfVariablesUnits::SpeedButton_OKClick);
    connect(SpeedButton_Cancel, &QPushButton::clicked, this, &TfListOfVariablesUnits::SpeedButton_CancelClick);
    connect(
        VxDBGrid_Velicina, &QAbstractItemView::doubleClicked, this, &TfListOfVariablesUnits::VxDBGrid_VelicinaDblClick);
    connect(
        VxDBGrid_Jednotky, &QAbstractItemView::doubleClicked, this, &TfListOfVariablesUnits::VxDBGrid_JednotkyDblClick);
    // The grids are watched for Escape and Enter, the panels for resizes.
    for (QWidget* watched : { static_cast<QWidget*>(VxDBGrid_Velicina), static_cast<QWidget*>(VxDBGrid_Jednotky) })
        watched->installEventFilter(this);
    Panel_Veliciny->installEventFilter(this);
    Panel_Jednotky->installEventFilter(this);

    // Without a data module there is no catalogue: every handler then returns at once and both
    // lists stay empty.
    if (DataModule1)
        catalogue_ = std::make_unique<QuantityCatalogue>(*DataModule1);
    RefreshTexts();
}

TfListOfVariablesUnits::~TfListOfVariablesUnits() = default;

// The edit buttons' tool tips use the same strings as the titles of the edit dialogs,
// kEditQuantityTitle and kEditUnitTitle.
void TfListOfVariablesUnits::RefreshTexts()
{
    setWindowTitle(GetString(224));
    SpeedButton_Cancel->setText(GetString(4));
    SpeedButton4->setToolTip(GetString(225));
    SpeedButton_VymazatVelicinu->setToolTip(GetString(226));
    SpeedButton_EditovatVelicinu->setToolTip(GetString(227));
    SpeedButton6->setToolTip(GetString(232));
    SpeedButton_VymazatJednotku->setToolTip(GetString(233));
    SpeedButton_EditovatJednotku->setToolTip(GetString(234));
    Q_Veliciny->SetTitles({ GetString(228) });
    T_Jednotky->SetTitles({ GetString(229) });
}

int TfListOfVariablesUnits::CurrentQuantityRow() const
{
    return CurrentRowOf(VxDBGrid_Velicina, Q_Veliciny);
}

int TfListOfVariablesUnits::CurrentUnitRow() const
{
    return CurrentRowOf(VxDBGrid_Jednotky, T_Jednotky);
}

// Example: a grid 200 pixels wide gets a column of 179; one narrower than 41 pixels still gets 20.
void TfListOfVariablesUnits::FitColumns()
{
    // The one column fills its grid less the room a vertical scroll bar takes.
    VxDBGrid_Velicina->setColumnWidth(0, qMax(20, VxDBGrid_Velicina->width() - 21));
    VxDBGrid_Jednotky->setColumnWidth(0, qMax(20, VxDBGrid_Jednotky->width() - 21));
}

// Clears FCurrentQuantityID, opens the catalogue, lists the quantities, selects the first one and
// loads its units, selects the first unit, then ticks once so the buttons are right before the
// first timeout.
void TfListOfVariablesUnits::OpenQuantityList()
{
    FCurrentQuantityID = 0;
    if (!catalogue_)
        return;
    QString error;
    // Failures here are only logged; the lists are still opened and the window still shows.
    if (!catalogue_->Open(&error))
        AppendErrFile(QStringLiteral("List of quantities: ") + error);
    bool loaded = false;
    if (!catalogue_->LoadDeliveredCatalogue(EmptyDatabaseDir, &loaded, &error))
        AppendErrFile(QStringLiteral("List of quantities, delivered catalogue: ") + error);
    catalogue_->OpenQuantityList(*Q_Veliciny);
    SelectRow(VxDBGrid_Velicina, 0);
    FitColumns();
    const int row = CurrentQuantityRow();
    LocateQuantityRecord(row >= 0 ? Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong() : 0);
    SelectRow(VxDBGrid_Jednotky, 0);
    Timer1Timer();
    Timer1->start();
}

// Keeps the previous row number, clamped to the new list, then moves to FCurrentQuantityID if it
// is still listed. Example: row 5 with 3 records left selects row 2. The units are not reloaded
// here; the next tick does that when the selected ID differs.
void TfListOfVariablesUnits::ReloadQuantityList()
{
    if (!catalogue_)
        return;
    const int previous = CurrentQuantityRow();
    catalogue_->OpenQuantityList(*Q_Veliciny);
    SelectRow(VxDBGrid_Velicina, qMin(qMax(previous, 0), Q_Veliciny->RecordCount() - 1));
    LocateQuantityInList(FCurrentQuantityID);
}

void TfListOfVariablesUnits::LocateQuantityRecord(qint64 id)
{
    // Every change of the current quantity is followed by reloading its units.
    FCurrentQuantityID = id;
    ReloadUnits();
}

// A linear search; with no match the selection stays as it was.
void TfListOfVariablesUnits::LocateQuantityInList(qint64 id)
{
    for (int row = 0; row < Q_Veliciny->RecordCount(); ++row)
        if (Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong() == id) {
            SelectRow(VxDBGrid_Velicina, row);
            VxDBGrid_Velicina->scrollTo(Q_Veliciny->index(row, 0));
            return;
        }
}

// With SelectUnitId above 0 that unit is selected, or no row when it is absent; otherwise the
// previous row number is kept, clamped to the new list.
void TfListOfVariablesUnits::ReloadUnits(qint64 selectUnitId)
{
    if (!catalogue_)
        return;
    const int previous = CurrentUnitRow();
    catalogue_->OpenUnitList(*T_Jednotky, FCurrentQuantityID);
    int row = selectUnitId > 0 ? -1 : qMin(qMax(previous, 0), T_Jednotky->RecordCount() - 1);
    if (selectUnitId > 0)
        for (int i = 0; i < T_Jednotky->RecordCount(); ++i)
            if (T_Jednotky->Value(i, QStringLiteral("ID")).toLongLong() == selectUnitId)
                row = i;
    SelectRow(VxDBGrid_Jednotky, row);
    FitColumns();
}

// Keeps the units in step with the selected quantity and sets which buttons may be used; called on
// every timeout and directly after each handler.
void TfListOfVariablesUnits::Timer1Timer()
{
    const int row = CurrentQuantityRow();
    const qint64 id = row >= 0 ? Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong() : 0;
    if (id != FCurrentQuantityID) {
        LocateQuantityRecord(id);
        // A different quantity starts at its first unit, not at the previous quantity's row
        // number.
        SelectRow(VxDBGrid_Jednotky, 0);
    }
    // Rows whose Original is not 0 can be neither edited nor deleted, and no row means both
    // buttons are off.
    const bool quantityEditable = row >= 0 && Q_Veliciny->Value(row, QStringLiteral("Original")).toInt() == 0;
    SpeedButton_VymazatVelicinu->setEnabled(quantityEditable);
    SpeedButton_EditovatVelicinu->setEnabled(quantityEditable);
    // A unit can only be added under a quantity with a positive ID.
    SpeedButton6->setEnabled(FCurrentQuantityID > 0);
    const int unitRow = CurrentUnitRow();
    const bool unitEditable = unitRow >= 0 && T_Jednotky->Value(unitRow, QStringLiteral("Original")).toInt() == 0;
    SpeedButton_VymazatJednotku->setEnabled(unitEditable);
    SpeedButton_EditovatJednotku->setEnabled(unitEditable);
}

bool TfListOfVariablesUnits::AskText(int titleText, int labelText, const QString& initial, QString& markup,
    QString& plain, const QString& table, const QString& column)
{
    // The shared one-line dialog is used when it exists; otherwise a temporary one is created and
    // freed on return.
    std::unique_ptr<TfEditSpecialString> own;
    TfEditSpecialString* dialog = fEditSpecialString;
    if (!dialog) {
        own = std::make_unique<TfEditSpecialString>(this);
        dialog = own.get();
    }
    dialog->setWindowTitle(GetString(titleText));
    dialog->EditName->setText(GetString(labelText));
    dialog->LoadText(initial);
    const OpenedFrom opened(dialog, this);
    // Repeats until the text passes the catalogue's check or the user cancels; after an error the
    // dialog is reloaded with the refused text so it can be corrected. Without a catalogue no text
    // is refused.
    for (;;) {
        if (dialog->exec() != 1)
            return false;
        markup = dialog->FMarkupText;
        plain = dialog->FPlainText;
        const QString problem = catalogue_ ? catalogue_->TextProblem(table, column, markup) : QString();
        if (problem.isEmpty())
            return true;
        MessageDlg(problem, TMsgDlgType::mtError, mbRetry);
        dialog->LoadText(markup);
    }
}

void TfListOfVariablesUnits::SpeedButton4Click()
{
    if (!catalogue_)
        return;
    // Stopped so no tick changes the selection or the buttons while the dialog is open; every path
    // below ends with a tick and a restart.
    Timer1->stop();
    QString markup, plain;
    const int row = CurrentQuantityRow();
    const QString current = row >= 0 ? Q_Veliciny->Value(row, QStringLiteral("Velicina")).toString() : QString();
    // A text equal to the selected quantity's name adds nothing.
    if (AskText(kNewQuantityTitle, 395, QString(), markup, plain, kQuantityTable, kQuantityColumn)
        && markup != current) {
        QString message;
        const qint64 id = catalogue_->AddQuantity(markup, plain, &message);
        // An ID above 0 means success; the new quantity becomes current and the reload selects it
        // in the list.
        if (id > 0) {
            LocateQuantityRecord(id);
            ReloadQuantityList();
        } else if (!message.isEmpty()) {
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
        }
    }
    Timer1Timer();
    Timer1->start();
}

void TfListOfVariablesUnits::VxDBGrid_VelicinaDblClick()
{
    // Also guards the double-click path, where the button's enabled state stands for the row being
    // editable.
    if (!catalogue_ || !SpeedButton_EditovatVelicinu->isEnabled())
        return;
    const int row = CurrentQuantityRow();
    if (row < 0)
        return;
    Timer1->stop();
    const qint64 id = Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong();
    const QString current = Q_Veliciny->Value(row, QStringLiteral("Velicina")).toString();
    QString markup, plain;
    // An unchanged text makes no call to the catalogue.
    if (AskText(kEditQuantityTitle, 0, current, markup, plain, kQuantityTable, kQuantityColumn) && markup != current) {
        QString message;
        if (catalogue_->ChangeQuantity(id, markup, plain, &message)) {
            // The reload then reselects the edited quantity by ID, even if its row moved.
            FCurrentQuantityID = id;
            ReloadQuantityList();
        } else if (!message.isEmpty()) {
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
        }
    }
    Timer1Timer();
    Timer1->start();
}

// Deletes the selected quantity after a confirmation. FCurrentQuantityID still holds the deleted
// ID, so the reload keeps the clamped row number and the next tick loads the units of whatever
// quantity ends up selected.
void TfListOfVariablesUnits::SpeedButton_VymazatVelicinuClick()
{
    const int row = CurrentQuantityRow();
    if (!catalogue_ || row < 0 || !SpeedButton_VymazatVelicinu->isEnabled())
        return;
    Timer1->stop();
    const qint64 id = Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong();
    if (MessageDlg(GetString(397), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
        QString message;
        if (catalogue_->DeleteQuantity(id, &message))
            ReloadQuantityList();
        else if (!message.isEmpty())
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
    Timer1Timer();
    Timer1->start();
}

// Adds a unit under the current quantity; an empty text is skipped, and on success the reload
// selects the new unit.
void TfListOfVariablesUnits::SpeedButton6Click()
{
    if (!catalogue_ || FCurrentQuantityID <= 0)
        return;
    Timer1->stop();
    QString markup, plain;
    if (AskText(kNewUnitTitle, 396, QString(), markup, plain, kUnitTable, kUnitColumn) && !markup.isEmpty()) {
        QString message;
        const qint64 id = catalogue_->AddUnit(FCurrentQuantityID, markup, &message);
        if (id > 0)
            ReloadUnits(id);
        else if (!message.isEmpty())
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
    Timer1Timer();
    Timer1->start();
}

// Renames the selected unit; an unchanged text makes no call, and the reload reselects the unit by
// ID.
void TfListOfVariablesUnits::VxDBGrid_JednotkyDblClick()
{
    const int row = CurrentUnitRow();
    if (!catalogue_ || row < 0 || !SpeedButton_EditovatJednotku->isEnabled())
        return;
    Timer1->stop();
    const qint64 id = T_Jednotky->Value(row, QStringLiteral("ID")).toLongLong();
    const QString current = T_Jednotky->Value(row, QStringLiteral("Jednotky")).toString();
    QString markup, plain;
    if (AskText(kEditUnitTitle, 0, current, markup, plain, kUnitTable, kUnitColumn) && markup != current) {
        QString message;
        if (catalogue_->ChangeUnit(id, markup, &message))
            ReloadUnits(id);
        else if (!message.isEmpty())
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
    Timer1Timer();
    Timer1->start();
}

// Deletes the selected unit after a confirmation; the reload keeps the clamped row number.
void TfListOfVariablesUnits::SpeedButton_VymazatJednotkuClick()
{
    const int row = CurrentUnitRow();
    if (!catalogue_ || row < 0 || !SpeedButton_VymazatJednotku->isEnabled())
        return;
    Timer1->stop();
    const qint64 id = T_Jednotky->Value(row, QStringLiteral("ID")).toLongLong();
    if (MessageDlg(GetString(398), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
        QString message;
        if (catalogue_->DeleteUnit(id, &message))
            ReloadUnits();
        else if (!message.isEmpty())
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
    Timer1Timer();
    Timer1->start();
}

// Without a selected quantity both results are emptied; otherwise the unit is read from the
// current unit row and is empty when there is none.
void TfListOfVariablesUnits::SpeedButton_OKClick()
{
    const int row = CurrentQuantityRow();
    if (row >= 0) {
        FResultQuantityName = Q_Veliciny->Value(row, QStringLiteral("Velicina")).toString();
        FCurrentQuantityID = Q_Veliciny->Value(row, QStringLiteral("ID")).toLongLong();
        // The unit list may still belong to the previous quantity until the next tick.
        if (T_Jednotky->RecordCount() > 0
            && T_Jednotky->Value(0, QStringLiteral("VelicinaID")).toLongLong() != FCurrentQuantityID)
            ReloadUnits();
        const int unitRow = CurrentUnitRow();
        FResultUnit = unitRow >= 0 ? T_Jednotky->Value(unitRow, QStringLiteral("Jednotky")).toString() : QString();
    } else {
        FResultQuantityName.clear();
        FResultUnit.clear();
    }
    // 1 is the result PickQuantity takes as OK.
    done(1);
}

void TfListOfVariablesUnits::SpeedButton_CancelClick()
{
    // Any result other than 1 makes PickQuantity return false.
    done(2);
}

// Each close ends here: the timer stops, catalogue changes are flushed (a failure is only logged
// and the window still closes), and the catalogue and both models are closed.
void TfListOfVariablesUnits::done(int result)
{
    Timer1->stop();
    if (catalogue_) {
        QString error;
        if (!catalogue_->Flush(&error))
            AppendErrFile(QStringLiteral("List of quantities: ") + error);
        catalogue_->Close();
    }
    Q_Veliciny->Close();
    T_Jednotky->Close();
    QDialog::done(result);
}

void TfListOfVariablesUnits::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels even when the Cancel button is hidden.
    if (event->key() == Qt::Key_Escape) {
        SpeedButton_CancelClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SpeedButton_OKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfListOfVariablesUnits::eventFilter(QObject* watched, QEvent* event)
{
    // Escape and Enter typed in a grid are handled as in the window and not passed on to the grid.
    if (event->type() == QEvent::KeyPress && (watched == VxDBGrid_Velicina || watched == VxDBGrid_Jednotky)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::Resize && (watched == Panel_Veliciny || watched == Panel_Jednotky))
        QTimer::singleShot(0, this, [this] { FitColumns(); });
    return QDialog::eventFilter(watched, event);
}

// True only after OK, with the chosen quantity's name and unit; on cancel both arguments stay as
// they were.
bool QuantityListProvider::PickQuantity(QString& quantityName, QString& unit)
{
    TfListOfVariablesUnits window(AskingWindow());
    window.SpeedButton_Cancel->setVisible(true);
    window.OpenQuantityList();
    if (window.exec() != 1)
        return false;
    quantityName = window.FResultQuantityName;
    unit = window.FResultUnit;
    return true;
}

// The exec result is ignored; changes to the catalogue are flushed by done however the window
// closes.
void QuantityListProvider::MaintainQuantityList()
{
    TfListOfVariablesUnits window(AskingWindow());
    window.SpeedButton_Cancel->setVisible(false);
    window.OpenQuantityList();
    window.exec();
}

} // namespace orvek
