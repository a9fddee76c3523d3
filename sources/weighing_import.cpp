#include "sources/weighing_import.h"

#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/workbook_reader.h"
#include "sources/chart_data.h"
#include "sources/chart_point_table.h"
#include "sources/workbook_text.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <cmath>
#include <utility>

namespace orvek {

namespace {

constexpr int kFirstDataRow = 6;

void Fail(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbCancel);
}

// The shared progress window while a large workbook opens: shown at the reader's first
// report (a workbook of usual size makes none), with Cancel, which stops the reading;
// it lets the window's events run at every report. The hourglass becomes the busy
// cursor meanwhile, since Cancel can be pressed.
class OpenProgress {
public:
    explicit OpenProgress(const QString& fileName)
        : fileName_(fileName)
    {
    }
    ~OpenProgress()
    {
        if (!shown_)
            return;
        window_->HideBatch();
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
    bool Step(int permille)
    {
        if (!shown_) {
            window_ = MessageWindow();
            if (!window_)
                return true;
            shown_ = true;
            window_->ShowBatch(GetString(25001, { QFileInfo(fileName_).fileName() }), true);
            window_->SetupProgress(true, 0, 1000);
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor())
                QGuiApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
        }
        return !window_->StepProgress(std::max(permille, 1));
    }

private:
    QString fileName_;
    MessageWindowService* window_ = nullptr;
    bool shown_ = false;
};

// Closes the workbook on every way out of the read.
class CloseOnExit {
public:
    explicit CloseOnExit(WorkbookReader& reader)
        : reader_(reader)
    {
    }
    ~CloseOnExit() { reader_.Close(); }

private:
    WorkbookReader& reader_;
};

// A formula cell whose result the workbook does not vouch for: filled, but of no known
// text.
const QString kUnknownText = QStringLiteral("?");

// A cell whose value the workbook does not vouch for, and the text that tells why.
struct Unvouched {
    QString cell;
    int text = 0;
};

// The text that refuses Cell when its value is not vouched for, or 0. An empty text
// that a formula gave is no value only where a number is needed.
int UnvouchedText(const WorkbookCell& cell, bool number)
{
    switch (cell.kind) {
    case WorkbookCell::Kind::Unknown:
        return 25000;
    case WorkbookCell::Kind::Uncomputed:
        return 25900;
    case WorkbookCell::Kind::EmptyResult:
        return number ? 25901 : 0;
    default:
        return 0;
    }
}

// The text of a cell, a number's when Number is set; False after telling the user when
// the cell holds an error value. A cell whose value the workbook does not vouch for is
// refused the same way, unless Unvouched is given: the cell then counts as filled with
// kUnknownText, Unknown is set and Unvouched names the first such cell, so that the
// caller refuses the row only when it is a row of data.
bool ReadText(const WorkbookReader& reader, int sheet, const QString& address, QString& text,
    Unvouched* unvouched = nullptr, bool* unknown = nullptr, bool number = false)
{
    const WorkbookCell cell = reader.ReadCell(sheet, address);
    if (cell.kind == WorkbookCell::Kind::Error) {
        Fail(GetString(22806, { address, sheet, cell.text }));
        return false;
    }
    const int refusal = UnvouchedText(cell, number);
    if (unknown)
        *unknown = refusal != 0;
    if (refusal != 0) {
        if (!unvouched) {
            Fail(GetString(refusal, { address, sheet }));
            return false;
        }
        if (unvouched->cell.isEmpty())
            *unvouched = { address, refusal };
        text = kUnknownText;
        return true;
    }
    text = WorkbookCellText(cell);
    return true;
}

// A weighed mass of the gold sheet; the message names the mass and its cell.
bool ReadMass(const QString& text, const QString& message, int row, double& mass)
{
    if (TryStrToFloatNeutral(text, mass))
        return true;
    Fail(message + QString::number(row) + QString::fromUtf8(" je v nesprávnom formáte"));
    return false;
}

// 1000 x OutText / InText of one measurement of a gold row; an empty result when one
// of the two masses is empty, kUnknownText when one of them is a cell whose value the
// workbook does not vouch for.
bool GoldResult(const WorkbookReader& reader, int sheet, int row, QChar inColumn, QChar outColumn,
    const QString& inMessage, const QString& outMessage, QString& result, Unvouched& unvouched)
{
    QString in, out;
    bool inUnknown = false, outUnknown = false;
    if (!ReadText(reader, sheet, inColumn + QString::number(row), in, &unvouched, &inUnknown, true)
        || !ReadText(reader, sheet, outColumn + QString::number(row), out, &unvouched, &outUnknown, true))
        return false;
    result.clear();
    if (in.isEmpty() || out.isEmpty())
        return true;
    if (inUnknown || outUnknown) {
        result = kUnknownText;
        return true;
    }
    double inMass = 0, outMass = 0;
    if (!ReadMass(in, inMessage, row, inMass) || !ReadMass(out, outMessage, row, outMass))
        return false;
    if (inMass == 0) {
        Fail(GetString(22804, { inColumn + QString::number(row) }));
        return false;
    }
    result = FloatToAutoDecimalsText(false, 1000 * outMass / inMass);
    return true;
}

// The texts of one row; Unvouched names its first cell whose value the workbook does
// not vouch for. The masses and the silver results are numbers.
bool ReadRow(const WorkbookReader& reader, quint8 kind, int sheet, int row, TExcelMeranie& entry, Unvouched& unvouched)
{
    const QString r = QString::number(row);
    if (!ReadText(reader, sheet, "A" + r, entry.TextA, &unvouched))
        return false;
    if (kind == kWeighingGold)
        return GoldResult(reader, sheet, row, u'C', u'D',
                   QString::fromUtf8("Hodnota navážky Merania A pre Zlato v bunke C"),
                   QString::fromUtf8("Hodnota vyvážky Merania A pre Zlato v bunke D"), entry.ValueA, unvouched)
            && GoldResult(reader, sheet, row, u'F', u'G',
                QString::fromUtf8("Hodnota navážky Merania B pre Zlato v bunke F"),
                QString::fromUtf8("Hodnota vyvážky Merania B pre Zlato v bunke G"), entry.ValueB, unvouched);
    return ReadText(reader, sheet, "B" + r, entry.TextB, &unvouched)
        && ReadText(reader, sheet, "E" + r, entry.ValueA, &unvouched, nullptr, true)
        && ReadText(reader, sheet, "H" + r, entry.ValueB, &unvouched, nullptr, true);
}

// Whether the texts of a complete row read back from the chart lists they go to, as
// typed and pasted cells must: the date may not hold what separates the items of a
// list, and each result must be a value the chart reads. False after naming the cell
// that does not.
bool FitsChartLists(const WorkbookReader& reader, quint8 kind, int sheet, int row, const TExcelMeranie& entry)
{
    const QString r = QString::number(row);
    if (!FitsPointList(entry.TextA)) {
        Fail(GetString(24100, { "A" + r, sheet, entry.TextA }));
        return false;
    }
    // A gold result is computed from its masses; the weighed-out mass is named with it.
    const QString columnA = kind == kWeighingGold ? "D" : "E";
    const QString columnB = kind == kWeighingGold ? "G" : "H";
    for (const auto& [value, column] : { std::pair { entry.ValueA, columnA }, std::pair { entry.ValueB, columnB } }) {
        double number = 0;
        if (!ReadChartPointValue(value, number)) {
            QString text = value;
            if (kind == kWeighingGold)
                ReadText(reader, sheet, column + r, text);
            Fail(GetString(FitsPointList(text) ? 24101 : 24100, { column + r, sheet, text }));
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadWeighingWorkbook(quint8 Kind, const QString& FileName)
{
    WorkbookFileReader reader;
    return ReadWeighingWorkbook(Kind, FileName, reader);
}

bool ReadWeighingWorkbook(quint8 Kind, const QString& FileName, WorkbookReader& reader)
{
    // Whatever happens below, nothing of an earlier read is left to pass on.
    for (TExcelMeranie& entry : AssayRows)
        entry = TExcelMeranie();
    AssayRowCount = 0;
    AssaySizesText.clear();
    AssayValuesText.clear();
    AssayDatesText.clear();

    if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) {
        Fail(GetString(22800, { FileName }));
        return false;
    }
    WorkbookError error = WorkbookError::None;
    bool opened = false;
    {
        OpenProgress progress(FileName);
        reader.SetProgress([&progress](int permille) { return progress.Step(permille); });
        opened = reader.Open(FileName, &error);
        reader.SetProgress({});
    }
    if (!opened) {
        // A read the user stopped needs no message.
        if (error == WorkbookError::TooLarge)
            Fail(GetString(25002, { FileName, qint64(kWorkbookMaxCells), qint64(kWorkbookMaxCharacters) }));
        else if (error == WorkbookError::TooDeep)
            Fail(GetString(25902, { FileName }));
        else if (error != WorkbookError::Cancelled)
            Fail(GetString(error == WorkbookError::UnknownFormat ? 22801 : 22802, { FileName }));
        return false;
    }
    CloseOnExit closer(reader);

    const QString keyword = Kind == kWeighingGold ? "ZLATO" : "STRIEBRO";
    int sheet = 0;
    for (int candidate : { 1, 2 }) {
        QString c1;
        if (!ReadText(reader, candidate, "C1", c1))
            return false;
        if (c1.trimmed().toUpper().contains(keyword)) {
            sheet = candidate;
            break;
        }
    }
    if (sheet == 0) {
        Fail(GetString(22803, { FileName, keyword }));
        return false;
    }

    int count = 0;
    Unvouched endingCell; // of the row that ends the data
    for (int row = kFirstDataRow;; ++row) {
        if (count == kAssayRowsMax) {
            Fail(GetString(22805, { FileName, kAssayRowsMax - 1 }));
            return false;
        }
        TExcelMeranie& entry = AssayRows[size_t(count)];
        Unvouched unvouched;
        if (!ReadRow(reader, Kind, sheet, row, entry, unvouched))
            return false;
        // A cell not vouched for in a row that ends the data anyway is no value; in a row
        // of data it is refused, since its value may be a text, empty or not computed.
        if (entry.TextA.isEmpty() || entry.ValueA.isEmpty() || entry.ValueB.isEmpty()) {
            if (!unvouched.cell.isEmpty())
                entry = TExcelMeranie();
            endingCell = unvouched;
            break;
        }
        if (!unvouched.cell.isEmpty()) {
            Fail(GetString(unvouched.text, { unvouched.cell, sheet }));
            return false;
        }
        if (!FitsChartLists(reader, Kind, sheet, row, entry))
            return false;
        ++count;
    }
    // Without a row of data the first row is refused; a cell in it whose value the
    // workbook does not vouch for is named as the likely reason.
    if (count == 0) {
        Fail(endingCell.cell.isEmpty() ? GetString(22810, { sheet, FileName })
                                       : GetString(endingCell.text, { endingCell.cell, sheet }));
        return false;
    }

    AssayRowCount = count;
    for (int k = 0; k < count; ++k) {
        const TExcelMeranie& entry = AssayRows[size_t(k)];
        AssayDatesText += entry.TextA + "@";
        AssayValuesText += entry.ValueA + "@" + entry.ValueB + "@";
        AssaySizesText += "2@";
    }
    return true;
}

} // namespace orvek
