#include "mainwindow/main_texts.h"

#include "core/common_vars.h"
#include "core/string_table.h"

#include <QSet>
#include <cmath>

namespace orvek {

const QVector<TWindowText>& MainWindowTexts()
{
    static const QVector<TWindowText> texts = WithSharedWindowTexts({
        { "MenuExit", 18, 0 },
        { "menuMeasurement", 714, 0 },
        { "TabSheet_Rovnice", 367, 0 },
        // Actions with a caption and a hint of their own.
        { "ActionVypocetDerivacie_PresnyVypocet", 377, 378 },
        { "ActionVypocetDerivacie_Diferencia", 379, 380 },
        // Caption only.
        { "ActionFileExit", 18, 0 },
        { "ActionProgramoveStringy", 223, 0 },
        // Actions whose caption and hint are the same text.
        { "Action_ValidacnyProtokolOrvek", 935, 935 },
        { "ActionStartValidation", 899, 899 },
        { "ActionShowUnassigned", 884, 884 },
        { "ActionShowDeleted", 885, 885 },
        { "ActionUrobitKopiuZaznamu", 879, 879 },
        { "ActionZobrazitVsetkyMerania", 807, 807 },
        { "ActionSearchMeasurement", 808, 808 },
        { "aShowAllUsers", 638, 638 },
        { "aLogInNewUser", 521, 521 },
        { "aOdhlasenieUzivatela", 438, 438 },
        { "aDBBackup", 522, 522 },
        { "aDBRestore", 504, 504 },
        { "aZoznamUzivatelov", 535, 535 },
        { "aPrave_prihlaseni_uzivatelia", 1107, 1107 },
        { "aEvidenciaPrihlasovania", 524, 524 },
        { "aHistory", 525, 525 },
        { "ActionShowSourceTemplateFromDB", 392, 392 },
        { "ActionNewRecFromTemplateTree", 342, 342 },
        { "ActionExportTreeToFileAs", 344, 344 },
        { "ActionCopyDiagram", 779, 779 },
        { "ActionDiagramPrintPreview", 781, 781 },
        { "ActionDiagramPrint", 780, 780 },
        { "ActionDiagramSaveToFile", 782, 782 },
    });
    return texts;
}

TMainDialogTexts MainDialogTexts()
{
    TMainDialogTexts texts;
    texts.OpenTitle = GetString(262);
    texts.OpenFilter = GetString(263);
    texts.SaveTitle = GetString(264);
    texts.SaveFilter = GetString(263);
    // The report's save dialog is titled like the action that opens it.
    texts.ReportTitle = GetString(692);
    texts.ReportFilter = GetString(707) + QStringLiteral("|*.rtf");
    return texts;
}

TRecordGridColumns RecordColumnsFromLayout(const TTableInfo& info, TRecordGridDescriptors* descriptors)
{
    TRecordGridColumns columns;
    QSet<int> seen;
    for (int p = 0; p < RecordGridColumnCount; ++p) {
        const int number = info.order[size_t(p)];
        if (number < 3 || number > 7 || seen.contains(number)) {
            columns = TRecordGridColumns();
            break;
        }
        seen.insert(number);
        columns.Order[size_t(p)] = number;
        columns.Widths[size_t(p)] = info.width[size_t(p)];
    }
    if (descriptors)
        for (int p = 0; p < RecordGridColumnCount; ++p)
            (*descriptors)[size_t(columns.Order[size_t(p)])].Width = columns.Widths[size_t(p)];
    return columns;
}

void StoreRecordColumns(const TRecordGridColumns& columns, TTableInfo& info)
{
    info.tag = TTableInfo::kTag;
    for (int p = 0; p < RecordGridColumnCount; ++p) {
        info.order[size_t(p)] = columns.Order[size_t(p)];
        info.width[size_t(p)] = columns.Widths[size_t(p)];
    }
}

void SetRecordGridTitles(TRecordGridDescriptors& descriptors)
{
    const int titles[] = { 646, 412, 332, 333, 334 };
    for (int d = 3; d <= 7; ++d)
        descriptors[size_t(d)].Title = GetString(titles[d - 3]);
}

QString RecordColumnTitle(const TRecordGridDescriptors& descriptors, const QString& fieldName)
{
    for (int d = 3; d <= 7; ++d)
        if (descriptors[size_t(d)].FieldName == fieldName)
            return descriptors[size_t(d)].Title;
    return QString();
}

TRecordSortFlags BuildSortFlags(const TRecordGridDescriptors& descriptors, const QVector<int>& order)
{
    TRecordSortFlags flags;
    for (const int number : order) {
        if (number < 1 || number >= int(descriptors.size()))
            continue;
        const TDefaultFieldRec& d = descriptors[size_t(number)];
        flags.Directions << d.SortOrder;
        flags.CaseFlags << (d.CaseInsensitive ? -1 : 0);
    }
    return flags;
}

int MainPanelWidth(int saved, int minimum, int current, int neighbour)
{
    if (saved >= minimum && current + neighbour >= saved)
        return saved;
    return int(std::nearbyint(minimum * 1.2));
}

} // namespace orvek
