/*
 * Tests ChartReportProvider::DescribeChart, which turns a record into a ChartReport holding
 * Computed, Reason and Markup, and writes results back into that record. Before each test the
 * fixture points AppDir at the test program folder and sets LanguageID to 0; afterwards it
 * restores LanguageID to EditionFlag, so GetString resolves the expected texts. The provider gets
 * its factor table from a callable. The tests cover the order of the markup sections, what is
 * written back into the record, that the global ChartData is left unchanged, and the reason given
 * for each chart that cannot be computed.
 */
#include "chart_fixtures.h"
#include "core/common_vars.h"
#include "core/string_table.h"
#include "sources/chart_report.h"
#include "tests/support/test_env.h"

namespace orvek {
namespace {

class ChartReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestProgramFolder();
        LanguageID = 0;
    }
    void TearDown() override { LanguageID = EditionFlag; }

    // Factors come from a callable, so a test can build a second provider with an empty table to
    // make a subgroup chart fail.
    ChartReportProvider provider { [] { return test::PublishedChartFactors(); } };
};

// Eight readings with mixed decimal counts; the first test expects "7" in PSV_7, one less than the
// count.
const QStringList kReportReadings = { "10.25", "10.5", "9.9", "10.1", "10.4", "9.8", "10.0", "10.3" };

TEST_F(ChartReportTest, DescribesAChartWithItsOwnTypeAndWritesTheResultsIntoTheRecord)
{
    TVstupStandardnejNeistoty rec = test::IndividualsRecord(kReportReadings);
    rec.DD_7 = 1;
    rec.HSN = "old";
    // Quantity value "10", unit "g" and 2 are passed through; the unit shows up after values as "
    // g\r".
    const ChartReport report = provider.DescribeChart(rec, "10", "g", 2);
    ASSERT_TRUE(report.Computed) << report.Reason.toStdString();
    const qsizetype statistics = report.Markup.indexOf("[cf3]" + GetString(977) + " R[cf1]");
    const qsizetype points = report.Markup.indexOf("[cf3]" + GetString(1035) + "[cf1]");
    const qsizetype tests = report.Markup.indexOf("[cf3]" + GetString(963) + "[cf1]");
    // The statistics header must open the markup, then the points section, then the tests section.
    EXPECT_EQ(statistics, 0);
    EXPECT_GT(points, statistics);
    EXPECT_GT(tests, points);
    EXPECT_TRUE(report.Markup.contains("\t10.25\t")); // values shown with the decimals they were typed with
    EXPECT_TRUE(report.Markup.contains(" g\r"));
    // Computing replaces HSN in the record, so "old" must be gone.
    EXPECT_NE(rec.HSN, "old");
    EXPECT_EQ(rec.PSV_7, "7");
}

TEST_F(ChartReportTest, LeavesTheSharedChartAlone)
{
    // The shared state as the source dialog leaves it: sized and holding a chart.
    AllocateChartData(ChartData);
    // Copy kept so the global can be restored at the end and later tests see it unchanged.
    TChartData before = ChartData;
    ChartData.ChartPointCount = 3;
    ChartData.ChartXSeries[2] = 42;
    TVstupStandardnejNeistoty rec = test::IndividualsRecord(kReportReadings);
    EXPECT_TRUE(provider.DescribeChart(rec, {}, {}, 2).Computed);
    EXPECT_EQ(ChartData.ChartPointCount, 3);
    EXPECT_EQ(ChartData.ChartXSeries[2], 42);
    ChartData = before;
}

TEST_F(ChartReportTest, ChartsWithoutResultGiveTheReasonInsteadOfTables)
{
    TVstupStandardnejNeistoty given = test::IndividualsRecord(kReportReadings);
    given.RPSS_7 = 1; // given parameters, none stored
    ChartReport report = provider.DescribeChart(given, {}, {}, 2);
    EXPECT_FALSE(report.Computed);
    // A failed chart carries string 13008 as its reason and produces no markup at all.
    EXPECT_EQ(report.Reason, GetString(13008));
    EXPECT_TRUE(report.Markup.isEmpty());

    // An empty second reading gives reason 13005 filled with its 1-based position 2 and the empty
    // text.
    TVstupStandardnejNeistoty bad = test::IndividualsRecord({ "1", "", "3" });
    report = provider.DescribeChart(bad, {}, {}, 2);
    EXPECT_FALSE(report.Computed);
    EXPECT_EQ(report.Reason, GetString(13005, { 2, "" }));

    // With no factors, two subgroups of size 2 cannot be charted: reason 13009 names size 2 and
    // HSN is cleared from "0.5".
    ChartReportProvider noFactors { [] { return TChartFactorTable {}; } };
    TVstupStandardnejNeistoty sub = test::SubgroupRecord({ { "1", "2" }, { "2", "4" } });
    sub.HSN = "0.5";
    report = noFactors.DescribeChart(sub, {}, {}, 2);
    EXPECT_FALSE(report.Computed);
    EXPECT_EQ(report.Reason, GetString(13009, { 2 }));
    EXPECT_TRUE(sub.HSN.isEmpty());
}

TEST_F(ChartReportTest, GivenParametersThatAreNoNumbersGiveNoResult)
{
    // A damaged record must not pass for a chart with s = 0 and u = 0.
    for (const auto& [s, cl] : { std::pair<QString, QString> { "abc", "10" }, { "0.5", "1..0" } }) {
        TVstupStandardnejNeistoty given = test::IndividualsRecord(kReportReadings);
        given.RPSS_7 = 1;
        given.SO_7 = s;
        given.CLX_7 = cl;
        given.HSN = "0.5";
        const ChartReport report = provider.DescribeChart(given, {}, {}, 2);
        EXPECT_FALSE(report.Computed) << s.toStdString();
        EXPECT_EQ(report.Reason, GetString(13008));
        EXPECT_NE(given.HSN, "0");
    }
}

TEST_F(ChartReportTest, GivenParametersOfASubgroupChartComeFromTheRecord)
{
    TVstupStandardnejNeistoty sub
        = test::SubgroupRecord({ { "5.01", "4.99" }, { "5.02", "5.00" }, { "4.98", "5.00" } });
    sub.RPSS_8 = 1;
    sub.CLX_8 = "5";
    // A comma decimal separator in SO_8 is still read, and 0.02 lands in HSN.
    sub.SO_8 = "0,02";
    const ChartReport report = provider.DescribeChart(sub, {}, "mm", 2);
    ASSERT_TRUE(report.Computed) << report.Reason.toStdString();
    EXPECT_EQ(test::NumberOf(sub.HSN), 0.02);
    EXPECT_TRUE(report.Markup.contains("\t5.06 mm\r")); // UCL = 5 + 3 x 0.02
}

} // namespace
} // namespace orvek
