/*
 * Tests the report texts built from a model: the end-gauge budget, source budget and result
 * checked cell by cell after rendering, the result table's coverage rows, the sections a full and
 * a short report hold, the input table and equations, distribution texts, a thousand-row budget,
 * the decimal separator and the correlation terms and warnings. Report building reads and writes
 * globals such as ReportSections, LanguageID, BudgetRows, EquationCounter and the separators, so
 * SetUp resets them and tests that fill BudgetRows clear it again. Tables are compared through
 * RenderedTables and FindTable, which find a table by the text of its first header cell.
 */
#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "report_fixtures.h"
#include "richtext/cell_description.h"
#include "richtext/markup_render.h"
#include "richtext/report_format.h"
#include "richtext/report_output.h"
#include "richtext/report_table.h"
#include "richtext/report_texts.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

class ReportTexts : public ::testing::Test {
protected:
    void SetUp() override { ResetReportSettings(); }
    // LanguageID is put back to EditionFlag, not to the 0 SetUp gives, so tests that change it
    // leave the edition's language behind.
    void TearDown() override { LanguageID = EditionFlag; }
};

// Builds expected rows from UTF-8 literals so that cells such as "∞" compare equal to the rendered
// text.
QStringList Row(std::initializer_list<const char*> cells)
{
    QStringList row;
    for (const char* c : cells)
        row << QString::fromUtf8(c);
    return row;
}

// The GUM's end-gauge example: every number of the budget, the source budget and the
// result as the reader sees them on the page.
TEST_F(ReportTexts, EndGaugeBudgetCellByCell)
{
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    l->Calculate();
    const QString markup = FullReportText(*l);
    const auto tables = RenderedTables(markup);

    // The budget fits the width of the source budget: its right edge is at most there.
    const qsizetype at = markup.indexOf(":TABLE_BEGIN[7,8]");
    ASSERT_GE(at, 0);
    // Takes the table tag and its numbers up to the first tab and splits them on commas; in the
    // BuildTableMarkup test such a list reads 10,50,1250,3050,… for widths 1200 and 1800 from a
    // left edge of 50.
    const QStringList header = markup.mid(at).section('\t', 0, 0).split(',');
    ASSERT_GE(header.size(), 10);
    EXPECT_LE(header[9].toInt(), 50 + 10350);

    // The budget's first header cell is GetString(132) followed by " xi"; FindTable matches the
    // whole cell, so this is not confused with the result table headed by GetString(132) alone.
    const RenderedTable* budget = FindTable(tables, GetString(132) + " xi");
    ASSERT_NE(budget, nullptr);
    const QString rect = GetString(277), comb = GetString(932), normal = GetString(931);
    const std::vector<QStringList> expected = {
        Row({ "l", "50.000838", "0.000032", "", "", "(result)", "16" }),
        Row({ "ls", "50.000623", "0.000025", "", "1.00", "0.0000250", "18" }),
        Row({ "d", "0.0002150", "0.0000097", "", "1.00", "0.00000968", "25" }),
        Row({ "alfas", "0.0000115", "0.0000012", "", "0", "0", "∞" }),
        Row({ "theta", "-0.10", "0.41", "", "0", "0", "∞" }),
        Row({ "dalfa", "0", "0.00000058", "", "5.00", "0.00000289", "50" }),
        Row({ "dtheta", "0", "0.029", "", "-0.000575", "-0.0000166", "2" }),
    };
    // Distribution names come from the string table, so they are put into column 3 of each
    // expected row here.
    const QString distributions[] = { "", normal, comb, rect, comb, rect, rect };
    // One header row plus the seven rows l, ls, d, alfas, theta, dalfa and dtheta.
    ASSERT_EQ(budget->size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        QStringList want = expected[i];
        want[3] = distributions[i];
        EXPECT_EQ((*budget)[i + 1], want) << "row " << i + 1;
    }

    const RenderedTable* sources = FindTable(tables, GetString(843));
    ASSERT_NE(sources, nullptr);
    // One header row plus nine source rows.
    ASSERT_EQ(sources->size(), 10u);
    EXPECT_EQ((*sources)[1],
        Row({ "Calibration of the standard", "ls", "0.000025", "0.0000250", "1.00", "18", "normal distribution" }));
    EXPECT_EQ((*sources)[9],
        Row({ "Estimated limits", "dtheta", "0.029", "-0.0000166", "-0.000575", "2", "rectangular distribution" }));

    const RenderedTable* result = FindTable(tables, GetString(132));
    ASSERT_NE(result, nullptr);
    QStringList values;
    // The result table keeps its values in the second column, one quantity per row.
    for (const QStringList& row : *result)
        values << row[1];
    EXPECT_EQ(
        values, Row({ "l", "50.000838", "0.000032", "0.000063 %", "±0.000068", "0.00013 %", "2.12", "95%", "16" }));
}

TEST_F(ReportTexts, ResultTableCoverageRows)
{
    // With coverage 3 the level follows from k and the degrees of freedom: k = 2 with 40 gives
    // 95.45% but with 20 gives GetString(322), k = 1 gives 68.27%, and "Nekonecno" is shown as ∞;
    // coverage 1 gives 95% and coverage 7 no level.
    const struct {
        quint8 coverage;
        const char* k;
        const char* dof;
        QString probability;
        const char* dofText;
    } cases[] = {
        { 1, "1.96", "12", "95%", "12" },
        { 3, "2", "40", "95.45%", "40" },
        { 3, "2", "20", GetString(322), "20" },
        { 3, "1", "14", "68.27%", "14" },
        { 3, "3", "50", GetString(322), "50" },
        { 3, "2", "Nekonecno", "95.45%", "∞" },
        { 7, "2", "40", "", "40" },
    };
    for (const auto& c : cases) {
        auto y = NewRoot(kEquationCell, "y");
        y->SetValue("10.123");
        y->SetCombinedUncertainty("0.0123");
        y->SetExpandedUncertainty("0.0246");
        y->SetRelativeUncertainty("0.12");
        y->SetRelativeExpandedUncertainty("0.24");
        y->SetCoverage(c.coverage);
        y->SetCoverageFactor(c.k);
        y->SetDegreesOfFreedom(c.dof);
        y->SetUnit("mm");
        // ResultTable yields mark-up with exactly one table; rows 1, 4, 7 and 8 hold value,
        // expanded uncertainty, level and degrees of freedom.
        const auto tables = RenderedTables(ResultTable(*y));
        ASSERT_EQ(tables.size(), 1u);
        const RenderedTable& t = tables[0];
        EXPECT_EQ(t[1][1], "10.123 mm");
        // 0.0246 rounds to ±0.025 with the two significant digits ResetReportSettings sets.
        EXPECT_EQ(t[4][1], "±0.025 mm");
        EXPECT_EQ(t[7][1], c.probability) << c.k << " " << c.dof;
        EXPECT_EQ(t[8][1], c.dofText);
    }
}

TEST_F(ReportTexts, SectionsOfFullAndShortReport)
{
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    l->Calculate();
    // 0x21 sets bits 1 and 32: the full report then holds heading 600 and the diagram placeholder
    // but none of the headings checked below.
    ReportSections = 0x21;
    const QString full = RenderedText(FullReportText(*l));
    EXPECT_TRUE(full.contains(GetString(600) + ":"));
    EXPECT_TRUE(full.contains(DiagramPlaceholder));
    for (int id : { 601, 602, 603, 814, 904 })
        EXPECT_FALSE(full.contains(GetString(id))) << id;

    ReportSections = 0;
    // Even with ReportSections at 0 the short report holds headings 600 to 603, without the
    // placeholder and GetString(814).
    const QString shortReport = RenderedText(ShortReportText(*l));
    for (int id : { 600, 601, 602, 603 })
        EXPECT_TRUE(shortReport.contains(GetString(id) + ":")) << id;
    EXPECT_FALSE(shortReport.contains(DiagramPlaceholder));
    EXPECT_FALSE(shortReport.contains(GetString(814)));
    // Building both reports leaves no budget rows and no allocated report table behind.
    EXPECT_TRUE(BudgetRows.empty());
    EXPECT_EQ(ReportTable, nullptr);
}

TEST_F(ReportTexts, WithoutSensitivityPassColumnsStayEmptyAndSourcesListed)
{
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    l->Calculate();
    SensitivityPassEnabled = false;
    const auto tables = RenderedTables(FullReportText(*l));
    const RenderedTable* budget = FindTable(tables, GetString(132) + " xi");
    const RenderedTable* sources = FindTable(tables, GetString(843));
    ASSERT_TRUE(budget && sources);
    // Columns 4 and 5 of every data row are empty when the sensitivity pass is off.
    for (size_t r = 1; r < budget->size(); ++r)
        EXPECT_EQ((*budget)[r][4] + (*budget)[r][5], "");
    ASSERT_EQ(sources->size(), 10u);
    // The source budget keeps all nine rows, with columns 3 and 4 empty.
    for (size_t r = 1; r < sources->size(); ++r)
        EXPECT_EQ((*sources)[r][3] + (*sources)[r][4], "");
}

TEST_F(ReportTexts, InputTableAndEquations)
{
    auto y = NewRoot(kEquationCell, "y");
    y->SetEquation("y=a*b");
    y->SetValue("0.");
    auto* a = AddCell(*y, kQuantityCell, "a");
    a->SetValue("1.23456");
    a->SetCombinedUncertainty("0.0123");
    a->SetUnit("m");
    a->SetQuantityName("length");
    auto* z = AddCell(*y, kEquationCell, "z");
    z->SetEquation("c+1");
    auto* b = AddCell(*z, kQuantityCell, "c");
    b->SetValueType(1);
    b->SetValue("2.50000");
    AddCell(*y, kUncertaintyCell, "u", "not a budget row");

    // Spaces are added around "=", and an equation typed without its symbol, "c+1", gets "z = " in
    // front; the lines are joined with "\r\n".
    EXPECT_EQ(EquationsText(*y), "y = a*b\r\nz = c+1");
    // The numbering reads this global counter, so it is reset to make the first equation number 1.
    EquationCounter = 0;
    EXPECT_EQ(NumberedEquationsText(*y),
        HeadingMarkupSmall + "1. " + GetString(901) + ":  " + HeadingMarkupSmall + "y = a*b[cf1]\r" + HeadingMarkupSmall
            + "2. " + GetString(901) + ":  " + HeadingMarkupSmall + "z = c+1[cf1]");

    BudgetRows.clear();
    // Fills the global BudgetRows in tree order y, a, z, c; InputQuantityTable reads those rows,
    // so they are cleared after use.
    CollectBudgetRows(*y);
    ASSERT_EQ(BudgetRows.size(), 4u); // y, a, z, c: no uncertainty cell
    const auto tables = RenderedTables(InputQuantityTable());
    BudgetRows.clear();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0][1], Row({ "y", "0", "", "" }));
    // a, whose uncertainty is 0.0123, is shown rounded to 1.235, with its unit and quantity name.
    EXPECT_EQ(tables[0][2], Row({ "a", "1.235", "m", "length" }));
    EXPECT_EQ(tables[0][4], Row({ "c", "2.50000", "", "" })); // a value alone stays as typed
}

TEST_F(ReportTexts, DistributionTextByKindAndMethod)
{
    auto q = NewRoot(kQuantityCell, "q");
    struct Case {
        int method;
        int tr;
        int text;
        int flag;
    };
    // Each case sets the method (TSN) and TR_1 and gives the expected string number and flag:
    // method 0 gives 277 and flag 1 with TR_1 = 1, but 947 and flag 6 with TR_1 = 6; method 14
    // gives no text and flag 0.
    const Case cases[] = { { 0, 1, 277, 1 }, { 0, 6, 947, 6 }, { 1, 0, 277, 1 }, { 3, 0, 279, 3 }, { 4, 0, 931, 4 },
        { 5, 0, 739, 5 }, { 7, 0, 931, 0 }, { 10, 0, 947, 6 }, { 13, 0, 1015, 7 }, { 14, 0, 0, 0 } };
    auto* s = AddCell(*q, kUncertaintyCell, "s");
    for (const Case& c : cases) {
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = quint8(c.method); });
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TR_1 = quint8(c.tr); });
        // Starting from 99 shows that every case writes the flag.
        quint8 flag = 99;
        QString text;
        DistributionText(*s, flag, text);
        EXPECT_EQ(text, c.text ? GetString(c.text) : QString()) << c.method;
        EXPECT_EQ(flag, c.flag) << c.method;
        // One child: the quantity shows its source's text.
        EXPECT_EQ(DistributionText(*q), text);
    }
    // With two active sources, methods 4 and 7 share text 931, so the quantity shows 931; once t
    // uses method 1 the texts differ and the quantity shows 932.
    auto* t = AddCell(*q, kUncertaintyCell, "t");
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 4; });
    t->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 7; });
    EXPECT_EQ(DistributionText(*q), GetString(931));
    t->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
    EXPECT_EQ(DistributionText(*q), GetString(932));
    // An inactive source is left out, so only s's 931 counts; changing the quantity's value type
    // to 2 still gives 931.
    t->SetActive(false);
    EXPECT_EQ(DistributionText(*q), GetString(931));
    q->SetValueType(2);
    EXPECT_EQ(DistributionText(*q), GetString(931));

    // The service the evaluation calls gives the same text and flag.
    DistributionTextProvider provider;
    // Here s still has method 4, so the provider must give text 931 and flag 4, as
    // DistributionText gave directly.
    quint8 flag = 0;
    QString text;
    provider.DistributionText(*s, flag, text);
    EXPECT_EQ(text, GetString(931));
    EXPECT_EQ(flag, 4);
}

// A thousand inputs make a budget of a thousand rows.
TEST_F(ReportTexts, LargeModelIsReportable)
{
    auto y = NewRoot(kEquationCell, "y");
    for (int i = 0; i < 1000; ++i) {
        auto* x = AddCell(*y, kQuantityCell, QString("x%1").arg(i));
        x->SetValue("1");
        x->SetCombinedUncertainty("0.1");
    }
    BudgetRows.clear();
    CollectBudgetRows(*y);
    const QString table = BuildBudgetTable(true);
    BudgetRows.clear();
    // Seven columns and 1002 rows: the header, y and the thousand inputs.
    EXPECT_TRUE(table.contains(":TABLE_BEGIN[7,1002]"));
    // The last input opens a row of its own, right after a row separator.
    EXPECT_TRUE(table.contains("\rx999\t"));
}

// A report speaks one decimal separator, the results' one: a constant typed with the
// other, the inputs of the sources and the coverage levels take it too.
TEST_F(ReportTexts, EveryNumberOfAReportShowsTheResultsSeparator)
{
    for (const char own : { '.', ',' }) {
        // The run is repeated with each separator as the results' own, so neither can pass by
        // chance.
        OwnDecimalSeparator = QChar(own);
        ForeignDecimalSeparator = QChar(own == '.' ? ',' : '.');
        auto l = LoadReportModel("gum_h1_end_gauge.txt");
        TCell* theta = nullptr;
        for (auto& q : l->FChildren)
            if (q->FSymbol.Text == "theta")
                theta = q.get();
        ASSERT_NE(theta, nullptr);
        theta->SetValueType(1);
        // theta becomes a typed constant, written with the foreign separator.
        theta->SetValue(QStringLiteral("-0") + ForeignDecimalSeparator + QStringLiteral("1"));
        l->Calculate();
        // The coverage factor given, so that the result names its level.
        l->SetCoverage(3);
        l->SetCoverageFactor(QStringLiteral("3"));
        l->SetDegreesOfFreedom(InfiniteDegreesOfFreedomText);
        // 31 sets bits 1 to 16, so every section except the diagram's is included.
        ReportSections = 31;
        // Full report, short report and formula page are checked together, since a number may
        // appear in any of them.
        const QString shown = RenderedText(FullReportText(*l)) + RenderedText(ShortReportText(*l))
            + FormulaPageLines(*l, QString()).join(QLatin1Char('\n'));
        const QString own1 = QStringLiteral("-0") + OwnDecimalSeparator + QStringLiteral("1");
        EXPECT_TRUE(shown.contains(own1)) << own;
        EXPECT_EQ(shown.count(QStringLiteral("99") + OwnDecimalSeparator + QStringLiteral("73 %")), 2)
            << own << ": the normal source's level, in its description and on the formula page";
        // No number of one separator other than the own: dates have two.
        const QRegularExpression foreign(
            QStringLiteral("(?<![\\d.,])\\d+[") + ForeignDecimalSeparator + QStringLiteral("]\\d+(?![\\d]|[.,]\\d)"));
        const QRegularExpressionMatch m = foreign.match(shown);
        EXPECT_FALSE(m.hasMatch()) << own << ": "
                                   << shown.mid(std::max<qsizetype>(0, m.capturedStart() - 60), 120).toStdString();
    }
    // The separators are globals that TearDown does not restore, so they are set back here.
    OwnDecimalSeparator = QChar('.');
    ForeignDecimalSeparator = QChar(',');
}

} // namespace

// The end-gauge report as a reader meets it: quantities named (by their cell names where
// they have no quantity name), the result row of the relative standard uncertainty named
// as such, the budget's indices as subscripts, and every chapter heading set off from a
// table above it by an empty line.
TEST_F(ReportTexts, EndGaugeReportReadsWell)
{
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    l->Calculate();
    ReportSections = 31;
    const QString markup = FullReportText(*l);
    const QString shown = RenderedText(markup);
    // A quantity without a quantity name is described by its cell name.
    EXPECT_TRUE(shown.contains(GetString(903) + ": Length of the standard")) << shown.toStdString();

    const auto tables = RenderedTables(markup);
    const RenderedTable* inputs = FindTable(tables, GetString(304));
    ASSERT_NE(inputs, nullptr);
    // Row 2 is ls, whose unit cell stays empty and whose name cell shows its cell name.
    EXPECT_EQ((*inputs)[2], Row({ "ls", "50.000623", "", "Length of the standard" }));
    const RenderedTable* result = FindTable(tables, GetString(132));
    ASSERT_NE(result, nullptr);
    // The fourth row of the result table carries GetString(88), which must be a different text
    // from GetString(907).
    EXPECT_EQ((*result)[3][0], GetString(88));
    EXPECT_NE(GetString(88), GetString(907));

    for (int heading : { 601, 814, 602, 603 }) {
        // Each heading must come after the start of the mark-up, and the text before it must not
        // end right at a table's end.
        const qsizetype at = markup.indexOf(HeadingMarkup + GetString(heading) + ":");
        ASSERT_GT(at, 0) << heading;
        EXPECT_FALSE(markup.left(at).endsWith(":TABLE_END")) << "no space above " << GetString(heading).toStdString();
    }

    QTextDocument doc;
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, true, &doc, markup);
    int subscripts = 0;
    // Counts every fragment "i" set as a subscript across the whole rendered document.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == "i"
                && it.fragment().charFormat().verticalAlignment() == QTextCharFormat::AlignSubScript)
                ++subscripts;
    EXPECT_EQ(subscripts, 4) << "x, x, u(x) and c of the budget's header";
}

// The budget of a model with correlations entered lists them with the terms they add to
// the variance: y = a - b with r(a, b) = 0.8 shows the contributions 0.0100 and -0.0100
// beside u = 0.0063, which the term -0.00016 explains. The warnings on the result follow
// the budget, in the full and the short report; a model without either reads as before.
TEST_F(ReportTexts, BudgetShowsTheCorrelationTermsAndTheWarningsOnTheResult)
{
    auto y = NewRoot(kEquationCell, "y");
    y->SetEquation("y=a-b");
    y->SetCoverage(1);
    // A 2 × 2 matrix, rows closed by "@" and entries split by "#", with r(a, b) = 0.8 off the
    // diagonal.
    y->SetCorrelationMatrix("1#0.8@0.8#1@");
    for (const char* symbol : { "a", "b" }) {
        TCell* q = AddCell(*y, kQuantityCell, symbol);
        q->SetValue(symbol == QString("a") ? "1" : "2");
        TCell* s = AddCell(*q, kUncertaintyCell, QString(), "source");
        s->EditUncertaintyInput([](TVstupStandardnejNeistoty& in) {
            in.TSN = 3;
            in.SO_2_3.Text = "0.01";
            in.PSV_2_3.Text = "Nekonecno";
            in.HSN = "0.01";
        });
        s->SetCombinedUncertainty("0.01");
    }
    y->Calculate();
    // u = √(0.01² + 0.01² − 2·0.8·0.01·0.01) = √0.00004 ≈ 0.0063; the term −2·0.8·0.01·0.01 =
    // −0.00016 is the one the correlation row shows.
    ASSERT_EQ(SignificantText(y->FCombinedUncertainty), "0.0063");
    for (const QString& markup : { FullReportText(*y), ShortReportText(*y) }) {
        const auto tables = RenderedTables(markup);
        const RenderedTable* budget = FindTable(tables, GetString(132) + " xi");
        ASSERT_NE(budget, nullptr);
        // a enters with sensitivity 1 and b with −1, so their contributions are 0.0100 and
        // −0.0100.
        EXPECT_EQ((*budget)[2][5], "0.0100");
        EXPECT_EQ((*budget)[3][5], "-0.0100");
        const RenderedTable* correlations = FindTable(tables, GetString(901));
        ASSERT_NE(correlations, nullptr);
        ASSERT_EQ(correlations->size(), 2u);
        EXPECT_EQ((*correlations)[1], Row({ "y", "a", "b", "0.800", "-0.000160" }));
        // Infinite degrees of freedom: nothing to warn of.
        EXPECT_TRUE(ResultWarningsText(*y).isEmpty());
    }

    // GUM H.3: the degrees of freedom with r(y1, y2) = -0.930 warn, after the budget and
    // before the result.
    auto b = LoadReportModel("gum_h3_thermometer.txt");
    b->Calculate();
    // The expected warning is built from string 25802 with its three arguments.
    const QString warning = GetString(25802, { "1", "12.71", "b" });
    for (const QString& markup : { FullReportText(*b), ShortReportText(*b) }) {
        const QString shown = RenderedText(markup);
        const qsizetype at = shown.indexOf(warning);
        ASSERT_GE(at, 0) << shown.toStdString();
        // The warning lies after heading 25804 and before heading 603 in both reports.
        EXPECT_GT(at, shown.indexOf(GetString(25804) + ":"));
        EXPECT_LT(at, shown.indexOf(GetString(603) + ":"));
    }
    LanguageID = 1;
    // The string is fetched again after the language change, so the short report must hold the
    // warning in that language too.
    EXPECT_TRUE(RenderedText(ShortReportText(*b)).contains(GetString(25802, { "1", "12.71", "b" })));
    LanguageID = 0;

    // The end gauge has neither: its budget is followed by the result.
    auto l = LoadReportModel("gum_h1_end_gauge.txt");
    l->Calculate();
    const QString full = FullReportText(*l);
    EXPECT_FALSE(full.contains(GetString(25804)));
    // Without correlations or warnings the budget's table is directly followed by heading 603.
    EXPECT_TRUE(full.contains(":TABLE_END\r" + HeadingMarkup + GetString(603)));
}
