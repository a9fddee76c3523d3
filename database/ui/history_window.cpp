/*
 * Lists the rows of a history statement in a grid and shows the user and model names of the
 * current row, with its values before and after the change rendered as formatted text. The
 * constructor builds the layout and calls FormCreate, which clears the statement and sets every
 * text. The caller then fills HistorySQL and HistoryValues and calls ShowHistory, which opens the
 * query, stands on the last row and starts a 50 ms timer. Timer1Timer polls the grid's current row
 * and refreshes the detail panes only when the row's ID differs from LastShownID. Hiding the
 * window runs FormClose, which stops the timer before closing the query.
 */
#include "database/ui/history_window.h"

#include "core/common_vars.h"
#include "core/logs.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/query_rows_model.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/markup_rich_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Both rich edits use this size and face when Timer1Timer renders a row's markup.
constexpr int kHistoryFontSize = 8;
constexpr const char* kHistoryFontName = "Arial";

} // namespace

TfHistory1::TfHistory1(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fHistory1"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Q_History = new QueryRowsModel(this);
    // The grid shows only these two columns; FormCreate titles them in this same order.
    Q_History->SetShownFields({ QStringLiteral("Datum"), QStringLiteral("Cas") });
    ShowStoredDatesShort(*Q_History);

    VxDBGrid = new TVxDBGrid(this);
    VxDBGrid->setObjectName(QStringLiteral("VxDBGrid"));
    VxDBGrid->setMinimumWidth(200);
    // The record-number label comes from the navigator, so Timer1Timer and FormClose can write and
    // clear it directly.
    DBNavigator = SetUpBrowseGrid(VxDBGrid, Q_History, QStringLiteral("DBNavigator"));
    Panel_RecNo = DBNavigator->Panel_RecNo;

    Label_Pracovnik = new QLabel(this);
    Label_Meranie = new QLabel(this);
    Edit_Pracovnik = new QLineEdit(this);
    Edit_Pracovnik->setObjectName(QStringLiteral("Edit_Pracovnik"));
    Edit_Meranie = new QLineEdit(this);
    Edit_Meranie->setObjectName(QStringLiteral("Edit_Meranie"));
    for (QLineEdit* edit : { Edit_Pracovnik, Edit_Meranie })
        edit->setReadOnly(true);
    Label_Pracovnik->setBuddy(Edit_Pracovnik);
    Label_Meranie->setBuddy(Edit_Meranie);

    Panel_Original = new QGroupBox(this);
    Panel_Modified = new QGroupBox(this);
    RichEdit_Original = new TRichEdit98(Panel_Original);
    RichEdit_Original->setObjectName(QStringLiteral("RichEdit_Original"));
    RichEdit_Modified = new TRichEdit98(Panel_Modified);
    RichEdit_Modified->setObjectName(QStringLiteral("RichEdit_Modified"));
    // Each rich edit is read-only and fills its own group box with a 4-pixel margin; the two boxes
    // share a vertical splitter below.
    for (auto [panel, edit] :
        { std::pair { Panel_Original, RichEdit_Original }, { Panel_Modified, RichEdit_Modified } }) {
        edit->setReadOnly(true);
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(4, 4, 4, 4);
        box->addWidget(edit);
    }

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(NavigatorRow(DBNavigator));
    leftLayout->addWidget(VxDBGrid, 1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* heads = new QGridLayout;
    heads->addWidget(Label_Pracovnik, 0, 0);
    heads->addWidget(Edit_Pracovnik, 0, 1);
    heads->addWidget(Label_Meranie, 1, 0);
    heads->addWidget(Edit_Meranie, 1, 1);
    rightLayout->addLayout(heads);
    auto* texts = new QSplitter(Qt::Vertical, right);
    texts->addWidget(Panel_Original);
    texts->addWidget(Panel_Modified);
    rightLayout->addWidget(texts, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // Only the right-hand pane with the texts takes extra width when the window grows.
    split->setStretchFactor(1, 1);
    // A window that only shows: Close is its one button and its default.
    Button_Close = new QPushButton(this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Close reports Accepted; hideEvent runs FormClose however the window is dismissed.
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttons);
    resize(820, 560);

    Timer1 = new QTimer(this);
    // The grid's current row is polled rather than signalled; the LastShownID check keeps most
    // ticks to a single value read.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TfHistory1::Timer1Timer);
    // Runs last because it touches every widget created above.
    FormCreate();
}

TfHistory1::~TfHistory1() = default;

void TfHistory1::FormCreate()
{
    // The statement is cleared here, so a caller must set HistorySQL and HistoryValues after
    // construction and before ShowHistory.
    Timer1->stop();
    HistorySQL.clear();
    HistoryValues.clear();
    Edit_Pracovnik->clear();
    Edit_Meranie->clear();
    Panel_RecNo->clear();
    setWindowTitle(GetString(525));
    Label_Pracovnik->setText(GetString(662));
    Label_Meranie->setText(GetString(333));
    Panel_Original->setTitle(GetString(663));
    Panel_Modified->setTitle(GetString(664));
    Button_Close->setText(GetString(551));
    // FitColumnsToTitles runs after the titles are set, so the column widths follow these texts.
    Q_History->SetTitles({ GetString(332), GetString(665) });
    FitColumnsToTitles(*VxDBGrid);
    DBNavigator->ApplyHints();
}

int TfHistory1::CurrentRow() const
{
    // An empty query, or a grid with no current index, gives -1, and Timer1Timer then does
    // nothing.
    return Q_History->RecordCount() > 0 ? VxDBGrid->currentIndex().row() : -1;
}

void TfHistory1::ShowHistory(int userID, int diagramID)
{
    FixedUserID = userID;
    FixedDiagramID = diagramID;
    // With an empty statement nothing is reopened and the query keeps whatever state it has.
    if (!HistorySQL.isEmpty()) {
        Q_History->Close();
        QString error;
        // Without DataModule1, a default-constructed QSqlDatabase is passed to Open.
        QSqlDatabase db = DataModule1 ? DataModule1->SessionOrvek().Database(AliasDB, false, &error) : QSqlDatabase();
        // A failure is only logged with a "History: " prefix; the window still opens and shows no
        // rows.
        if (!Q_History->Open(db, HistorySQL, HistoryValues, &error))
            AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("History: ") + error);
    }
    // Resetting to 0 makes the first tick after opening render the current row, provided its ID is
    // not 0.
    LastShownID = 0;
    // The names come from the first row; when a user or model is fixed, Timer1Timer never
    // overwrites them.
    Edit_Pracovnik->setText(Q_History->Value(0, QStringLiteral("PracovnikMeno")).toString());
    Edit_Meranie->setText(Q_History->Value(0, QStringLiteral("DiagramName")).toString());
    Panel_RecNo->clear();
    RichEdit_Original->clear();
    RichEdit_Modified->clear();
    DBNavigator->MoveTo(Q_History->RecordCount() - 1);
    // The first tick fills the record number and both rich edits.
    Timer1->start();
}

void TfHistory1::Timer1Timer()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const int id = Q_History->Value(row, QStringLiteral("ID")).toInt();
    // The same row seen again on a later tick is not rendered a second time.
    if (id == LastShownID)
        return;
    // The number shown is one-based: grid row 4 of 10 rows shows as 5 of 10.
    DBNavigator->ShowRecordNumber(row + 1, Q_History->RecordCount());
    LastShownID = id;
    // The user name follows the row only when no user was given to ShowHistory; it is compared
    // first, so an unchanged name is not set again.
    if (FixedUserID == 0) {
        const QString user = Q_History->Value(row, QStringLiteral("PracovnikMeno")).toString();
        if (Edit_Pracovnik->text() != user)
            Edit_Pracovnik->setText(user);
    }
    if (FixedDiagramID == 0) {
        const QString model = Q_History->Value(row, QStringLiteral("DiagramName")).toString();
        if (Edit_Meranie->text() != model)
            Edit_Meranie->setText(model);
    }
    // The row's OriginalValues and NewValues markup are rendered into the upper and lower panes
    // respectively.
    RenderMarkupToRichEdit(kHistoryFontSize, QString::fromLatin1(kHistoryFontName), false, *RichEdit_Original,
        Q_History->Value(row, QStringLiteral("OriginalValues")).toString());
    RenderMarkupToRichEdit(kHistoryFontSize, QString::fromLatin1(kHistoryFontName), false, *RichEdit_Modified,
        Q_History->Value(row, QStringLiteral("NewValues")).toString());
}

void TfHistory1::hideEvent(QHideEvent* event)
{
    // FormClose runs before the base handler, so the timer stops before the query closes.
    FormClose();
    QDialog::hideEvent(event);
}

void TfHistory1::FormClose()
{
    // Stopping first keeps a tick from reading the query between its close and the clearing of the
    // panes.
    Timer1->stop();
    Q_History->Close();
    Edit_Pracovnik->clear();
    Edit_Meranie->clear();
    Panel_RecNo->clear();
    RichEdit_Original->clear();
    RichEdit_Modified->clear();
}

} // namespace orvek
