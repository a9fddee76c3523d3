/*
 * A dialog that lists the ValidationHistory table in ID order and shows the selected run's result
 * memo as rich text below the grid. A 100 ms timer polls the grid's current row and re-renders the
 * memo only when that row's ID differs from LastShownID. The timer runs only while the dialog is
 * shown. The Validation button runs SelfValidationHook, writes its result through DataModule1 and
 * reopens the table so the new run appears.
 */
#include "database/ui/validation_history.h"

#include "core/common_vars.h"
#include "core/hourglass.h"
#include "core/logs.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/query_rows_model.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/markup_rich_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

constexpr int kValidationFontSize = 10;
constexpr const char* kValidationFontName = "Arial";

} // namespace

TfValidationHistory::TfValidationHistory(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fValidationHistory"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The dialog deletes itself when closed, and the destructor then closes the query.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only date, time and result string are shown as columns. Timer1Timer still reads ID and
    // ResultMemo from the same rows by field name.
    T_ValidationHistory = new QueryRowsModel(this);
    T_ValidationHistory->SetShownFields(
        { QStringLiteral("ValidationDate"), QStringLiteral("ValidationTime"), QStringLiteral("ResultStr") });
    ShowStoredDatesShort(*T_ValidationHistory);

    VxDBGrid1 = new TVxDBGrid(this);
    VxDBGrid1->setObjectName(QStringLiteral("VxDBGrid1"));
    DBNavigator1 = SetUpBrowseGrid(VxDBGrid1, T_ValidationHistory, QStringLiteral("DBNavigator1"));
    Panel_RecNo = DBNavigator1->Panel_RecNo;
    Panel_Description = new QLabel(this);
    Panel_Description->setObjectName(QStringLiteral("Panel_Description"));
    RichEdit981 = new TRichEdit98(this);
    RichEdit981->setObjectName(QStringLiteral("RichEdit981"));
    RichEdit981->setReadOnly(true);
    Button_Close = new QPushButton(this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Validation = new QPushButton(this);
    Button_Validation->setObjectName(QStringLiteral("Button_Validation"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Validation);
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NavigatorRow(DBNavigator1));
    layout->addWidget(VxDBGrid1, 2);
    layout->addWidget(Panel_Description);
    layout->addWidget(RichEdit981, 3);
    layout->addLayout(buttons);
    resize(640, 560);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfValidationHistory::Timer1Timer);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Validation, &QPushButton::clicked, this, &TfValidationHistory::Button_ValidationClick);
    FormCreate();
}

TfValidationHistory::~TfValidationHistory()
{
    T_ValidationHistory->Close();
}

void TfValidationHistory::FormCreate()
{
    OpenTable();
    // Set after OpenTable, so the first tick renders whichever row is current.
    LastShownID = -1;
    DBNavigator1->ApplyHints();
    T_ValidationHistory->SetTitles({ GetString(889), GetString(890), GetString(891) });
    FitColumnsToTitles(*VxDBGrid1);
    setWindowTitle(GetString(899));
    Panel_Description->setText(GetString(892));
    Button_Close->setText(GetString(893));
    Button_Validation->setText(GetString(894));
    // Disabled when no hook is installed. The click handler checks the hook again.
    Button_Validation->setEnabled(bool(SelfValidationHook));
}

void TfValidationHistory::OpenTable()
{
    QString error;
    // With no DataModule1, a default QSqlDatabase is passed. An open failure is only logged to the
    // error log, not shown to the user.
    QSqlDatabase db = DataModule1 ? DataModule1->SessionOrvek().Database(AliasDB, false, &error) : QSqlDatabase();
    if (!T_ValidationHistory->Open(db, QStringLiteral("SELECT * FROM ValidationHistory ORDER BY ID"), {}, &error))
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("ValidationHistory: ") + error);
    // Moves to the last row, the highest ID. With 5 records this is row 4. With none, MoveTo gets
    // -1, so the record panel is set to 0 of 0 explicitly.
    DBNavigator1->MoveTo(T_ValidationHistory->RecordCount() - 1);
    if (T_ValidationHistory->RecordCount() == 0)
        DBNavigator1->ShowRecordNumber(0, 0);
}

void TfValidationHistory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Starts polling only once visible; hideEvent stops it, so a hidden dialog never re-renders.
    Timer1->start();
}

void TfValidationHistory::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TfValidationHistory::Timer1Timer()
{
    // -1 when the table is empty or the grid has no current index; both end the tick.
    const int row = T_ValidationHistory->RecordCount() > 0 ? VxDBGrid1->currentIndex().row() : -1;
    if (row < 0)
        return;
    const int id = T_ValidationHistory->Value(row, QStringLiteral("ID")).toInt();
    if (id == LastShownID)
        return;
    // Stopped and restarted around the render, so the next tick comes a full interval after the
    // render ends.
    Timer1->stop();
    LastShownID = id;
    // One-based for display: current row 0 of 3 records shows as 1 of 3.
    DBNavigator1->ShowRecordNumber(row + 1, T_ValidationHistory->RecordCount());
    // Hidden while cleared and refilled, so the partly built text is not painted.
    RichEdit981->hide();
    RichEdit981->clear();
    RenderMarkupToRichEdit(kValidationFontSize, QString::fromLatin1(kValidationFontName), false, *RichEdit981,
        T_ValidationHistory->Value(row, QStringLiteral("ResultMemo")).toString());
    RichEdit981->show();
    Timer1->start();
}

void TfValidationHistory::Button_ValidationClick()
{
    if (!SelfValidationHook)
        return;
    Timer1->stop();
    QString result, report, error;
    // Starts true, so when the hook returns false nothing is written, the table is not reopened
    // and no error box appears.
    bool stored = true;
    {
        // The inner block ends the THourglass before any error box is shown.
        THourglass wait;
        if (SelfValidationHook(result, report)) {
            // False when DataModule1 is missing or the write fails.
            stored = DataModule1 && DataModule1->WriteValidationHistory(result, report, &error);
            // Reopening moves to the last row, the new run. Its ID differs from LastShownID, so
            // the next tick renders it.
            OpenTable();
        }
    }
    if (!stored)
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
    Timer1->start();
}

} // namespace orvek
