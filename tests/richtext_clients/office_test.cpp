/*
 * Checks the report and the formula listing after a round trip through the office converter. The
 * full report is rendered into a QTextDocument, written as RTF, converted to UTF-8 text, and
 * searched for the budget's numbers and for leftover mark-up codes. Each listing's formulas are
 * put into a flat ODF sheet and converted to CSV, and the uc value computed there is compared with
 * the program's combined uncertainty. The fixture resets the report settings and the dialog script
 * before each test, and restores LanguageID afterwards.
 */
#include "../richtext/report_fixtures.h"
#include "../support/dialog_script.h"
#include "core/common_vars.h"
#include "core/number_format.h"
#include "office_convert.h"
#include "platform/rtf_writer.h"
#include "richtext/markup_render.h"
#include "richtext/report_texts.h"
#include "richtext/spreadsheet_listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

QString ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, so a failed conversion shows up as
    // missing numbers in the checks that follow.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Escaped(QString text)
{
    // The ampersand is replaced first, so the "&" of entities added later is not escaped again:
    // done last, "<" would end up as "&amp;lt;".
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// A flat spreadsheet whose column B holds uc, Kor, eff and t(eff) of the listing, each
// a named cell, so that the formulas find the names they use.
QByteArray Spreadsheet(const QString& uc, const QString& kor, const QString& eff, const QString& teff)
{
    QString rows;
    const QString names[] = { "uc", "Kor", "eff", "teff" };
    // An empty Kor formula becomes "0", so the second cell still carries a formula when the
    // listing has no Kor part.
    const QString formulas[] = { uc, kor.isEmpty() ? "0" : kor, eff, teff };
    // Sheet rows 1 to 4 hold uc, Kor, eff and teff in this order, with the label in column A and
    // the formula in column B; the CSV read back has them as rows 0 to 3.
    for (int i = 0; i < 4; ++i)
        rows += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + names[i]
            + "</text:p></table:table-cell><table:table-cell table:formula=\"of:=" + Escaped(formulas[i])
            + "\" office:value-type=\"float\" office:value=\"0\"/></table:table-row>";
    QString ranges;
    // Only the first three labels get a named range, each pointing at its own row of column B (i =
    // 2 gives eff at $Sheet1.$B$3); teff has none.
    for (int i = 0; i < 3; ++i)
        ranges += QString("<table:named-range table:name=\"%1\" table:base-cell-address=\"$Sheet1.$A$1\" "
                          "table:cell-range-address=\"$Sheet1.$B$%2\"/>")
                      .arg(names[i])
                      .arg(i + 1);
    // The value 0 in every formula cell is only a placeholder; the test expects the converter to
    // compute the formulas when it writes the CSV.
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
                   "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                   "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">"
                   "<table:table-column table:number-columns-repeated=\"2\"/>"
        + rows + "</table:table><table:named-expressions>" + ranges
        + "</table:named-expressions></office:spreadsheet></office:body></office:document>")
        .toUtf8();
}

QString FormulaOf(const QString& line, const QString& name)
{
    // The listing separates its parts with carriage returns; for name "Kor" the part "Kor\t=A+B"
    // gives "A+B", skipping name.size() + 2 characters (the name, the tab and "="). No match gives
    // an empty string.
    for (const QString& part : line.split('\r'))
        if (part.startsWith(name + "\t="))
            return part.mid(name.size() + 2);
    return {};
}

class Office : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the default report settings and an empty dialog script, so nothing
        // from an earlier test carries over.
        ResetReportSettings();
        test::DialogScript::Instance().Reset();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { LanguageID = EditionFlag; }
    QTemporaryDir folder;
};

// The full report's RTF, read by Writer, holds every number of the budget.
TEST_F(Office, WriterReadsTheFullReport)
{
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    // The model is calculated before the report text is built, so the report holds computed
    // values.
    l->Calculate();
    ReportSections = 31;
    QTextDocument doc;
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, true, &doc, FullReportText(*l));
    const QString rtf = folder.path() + "/report.rtf";
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteRtf(&doc));
    file.close();
    // Setting ORVEK_KEEP_REPORT copies the RTF to that path, because the temporary folder is
    // removed with the fixture.
    if (qEnvironmentVariableIsSet("ORVEK_KEEP_REPORT"))
        QFile::copy(rtf, qEnvironmentVariable("ORVEK_KEEP_REPORT"));

    QString error;
    // Convert gives the path of the converted file, or an empty string with the reason in error.
    const QString text = Convert(rtf, "txt:Text (encoded):UTF8", "txt", error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    const QString content = ReadAll(text);
    for (const char* number : { "50.000838", "50.000623", "0.000032", "0.000025", "0.0000097", "0.0000250",
             "0.00000968", "0.00000289", "-0.000575", "-0.0000166", "±0.000068", "2.12", "0.00000058", "0.029", "∞" })
        EXPECT_TRUE(content.contains(QString::fromUtf8(number))) << number;
    // Neither the "[cf" prefix nor a ":TABLE_" code may reach the converted text.
    EXPECT_FALSE(content.contains("[cf")) << "mark-up codes on the page";
    EXPECT_FALSE(content.contains(":TABLE_"));
}

// The formula listing computed by Calc gives the program's combined uncertainty.
TEST_F(Office, CalcComputesTheListing)
{
    for (const char* name : { "listing_typed.txt", "listing_correlated.txt" }) {
        auto y = LoadReportModel(name);
        y->Calculate();
        const TSpreadsheetListing listing = SpreadsheetFormulas(*y);
        // Each model gets its own sheet, named after the model file, e.g. listing_typed.fods.
        const QString sheet = folder.path() + "/" + QFileInfo(name).completeBaseName() + ".fods";
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The t(eff) part is looked up under the name "t(eff)" but goes into the row labelled
        // teff.
        file.write(Spreadsheet(FormulaOf(listing.UcExpanded, "uc"), FormulaOf(listing.UcExpanded, "Kor"),
            FormulaOf(listing.EffFormula, "eff"), FormulaOf(listing.TEffFormula, "t(eff)")));
        file.close();
        QString error;
        const QString csv = Convert(sheet, "csv:Text - txt - csv (StarCalc):44,34,76", "csv", error);
        ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
        const QStringList rows = ReadAll(csv).split('\n');
        ASSERT_GE(rows.size(), 4) << ReadAll(csv).toStdString();
        // The second comma-separated field of a row is the computed value from column B.
        const QString uc = rows[0].section(',', 1, 1);
        // The two results are compared at six significant digits, not exactly.
        EXPECT_EQ(FormatSignificantText(6, uc), FormatSignificantText(6, y->FCombinedUncertainty)) << name;
        QString printedValue, printedU, calcValue, calcU;
        // Both uncertainties are formatted against the same value, so the uncertainty as it would
        // be printed must be identical.
        FormatValueAndUncertainty(y->FValue.Text, y->FCombinedUncertainty, printedValue, printedU);
        FormatValueAndUncertainty(y->FValue.Text, uc, calcValue, calcU);
        EXPECT_EQ(calcU, printedU) << name;
        // The degrees of freedom are whole and positive, the Student factor above 1.96.
        EXPECT_GT(rows[2].section(',', 1, 1).toDouble(), 1) << rows[2].toStdString();
        EXPECT_GT(rows[3].section(',', 1, 1).toDouble(), 1.96) << rows[3].toStdString();
    }
}

} // namespace
