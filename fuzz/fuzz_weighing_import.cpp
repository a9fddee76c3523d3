// The gold and silver weighing import through the workbook reader, with its checks of
// the cells, and the chart's read-back of what it passes on. The first byte chooses the
// metal (bit 0: silver) and the file (bit 1: the rest is an ".xls" workbook stream, put
// into a compound file; else the content.xml of an ".ods" workbook). Every message box
// is answered with Cancel. A read that succeeds must give lists that the record's chart
// source takes and reads back: a fault aborts.

#include "core/common_vars.h"
#include "core/dates.h"
#include "engine/cell.h"
#include "fuzz_compound.h"
#include "fuzz_workbook_zip.h"
#include "platform/dialogs.h"
#include "sources/chart_data.h"
#include "sources/weighing_import.h"
#include "tests/sources/weighing_fixtures.h"

#include <cstdio>
#include <cstdlib>

using namespace orvek;

namespace {

class Cancelling : public DialogHandler {
public:
    int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, int) override { return mrCancel; }
    bool OpenFileDialog(FileDialogRequest&) override { return false; }
    bool SaveFileDialog(FileDialogRequest&) override { return false; }
    bool ColorDialog(std::uint32_t&) override { return false; }
    bool FontDialog(QString&, int&) override { return false; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};

[[noreturn]] void Fault(const char* what, const QString& detail)
{
    std::fprintf(stderr, "weighing import: %s: %s\n", what, qUtf8Printable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir& folder = fuzz::Start();
    static Cancelling answers;
    static bool prepared = [] {
        SetDialogHandler(&answers);
        DateSeparator = '.';
        ShortDateFormat = QStringLiteral("d.M.yyyy");
        return true;
    }();
    (void)prepared;
    if (size < 1)
        return 0;
    const quint8 kind = (data[0] & 1) ? kWeighingSilver : kWeighingGold;
    const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
    QString path;
    if (data[0] & 2) {
        path = folder.filePath("input.xls");
        const QByteArray file = fuzz::CompoundOf(rest);
        if (file.isEmpty()
            || !fuzz::WriteWhole(path, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())))
            return 0;
    } else {
        path = folder.filePath("input.ods");
        if (!fuzz::WriteZip(
                path, { { "mimetype", "application/vnd.oasis.opendocument.spreadsheet" }, { "content.xml", rest } }))
            return 0;
    }
    if (!ReadWeighingWorkbook(kind, path))
        return 0;

    // What the import passes on, as the record's source takes it and its chart reads it.
    if (AssayRowCount < 1 || AssayRowCount > kAssayRowsMax - 1
        || AssaySizesText != QString("2@").repeated(AssayRowCount))
        Fault("row count and sizes", AssaySizesText);
    std::unique_ptr<TCell> root = test::ChartModel(12);
    if (!root->ApplyImportedChartData(AssayRowCount, AssaySizesText, AssayValuesText, AssayDatesText))
        Fault("not applied", AssayValuesText);
    TChartData chart;
    QString reason;
    if (!LoadChartDataFromInput(chart, test::FirstSource(*root), reason))
        Fault(qPrintable(reason), AssayValuesText + " | " + AssayDatesText);
    if (chart.ChartPointCount != AssayRowCount)
        Fault("point count", AssayValuesText);
    return 0;
}
