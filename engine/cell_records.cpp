/*
 * Sets the defaults of one uncertainty source, resets the shared new-cell record and a source
 * record, and names the evaluation methods from the string table. The constructor takes FD_7 from
 * ShortDateFormatText, which runs InitDateFormats before reading ShortDateFormat, so a fresh
 * record follows the current date format. GetEvaluationMethodName covers methods 0 to 14. Methods
 * 1 to 5 and 10 join one shared limits text with a distribution text, and any other number gives
 * an empty string.
 */
#include "engine/cell_records.h"

#include "core/dates.h"
#include "core/string_table.h"

namespace orvek {

TVstupStandardnejNeistoty::TVstupStandardnejNeistoty()
{
    PSV_1.Text = "50";
    PSV_2_1.Text = "Nekonecno";
    PSV_2_2.Text = "Nekonecno";
    PSV_2_3.Text = "50";
    PSV_2_4.Text = "50";
    PSV_2_5.Text = "Nekonecno";
    PSV_2_6.Text = "Nekonecno";
    FD_7 = ShortDateFormatText();
    FD_8 = FD_7;
}

QString ShortDateFormatText()
{
    InitDateFormats();
    return ShortDateFormat;
}

void ClearUncertaintyInput(TVstupStandardnejNeistoty& rec)
{
    // Assigning a freshly built record resets every field, locks included, to the constructor's
    // defaults, so ClearUncertaintyInput and construction never differ.
    rec = TVstupStandardnejNeistoty();
}

void ClearNewCellInfo()
{
    // Assigning a default record first empties every text and the nested source record. The three
    // values set after it are the reset state the header promises.
    NewCellInfo = TPrenosInfoDoNovejBunky();
    NewCellInfo.ValueType = 0;
    NewCellInfo.Coverage = 1;
    NewCellInfo.ValueTransferred = 0;
}

QString GetEvaluationMethodName(int method)
{
    // Limit methods are named "limits (distribution)".
    auto limits = [](int distributionText) { return GetString(254) + " (" + GetString(distributionText) + ")"; };
    switch (method) {
    case 0:
        return GetString(253);
    case 1:
        return limits(277);
    case 2:
        return limits(278);
    case 3:
        return limits(279);
    case 4:
        return limits(280);
    case 5:
        return limits(739);
    case 6:
        return GetString(255);
    case 7:
        return GetString(256);
    case 8:
        return GetString(736);
    case 9:
        return GetString(756);
    case 10:
        return limits(947);
    case 11:
        return GetString(951);
    case 12:
        return GetString(989);
    case 13:
        return GetString(1014);
    case 14:
        return GetString(1133);
    default:
        return QString();
    }
}

} // namespace orvek
