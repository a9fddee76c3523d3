/*
 * Tests date texts under the separator and short-format globals, the DMY stamp form, the
 * once-a-day local date across midnight, the clocks going forward and a clock set back, trace and
 * log appends timed by a replaceable clock, lock suffixes, clipboard text and its cell kind, and
 * help pages picked by language through a replaceable help service. The tests set shared globals
 * (DateSeparator, ShortDateFormat, AppDir, LanguageID, the clock and the help service) and put
 * back only some of them, so later tests see what is left.
 */
#include "core/clipboard_text.h"
#include "core/clock.h"
#include "core/common_vars.h"
#include "core/dates.h"
#include "core/help.h"
#include "core/logs.h"
#include "core/services.h"
#include "core/text_pieces.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orvek;

namespace {
// Sets both globals together, because DateToQueryText, DateToShortText and the log lines read them
// and the tests change them mid-test.
void UseDateFormat(QChar separator, const QString& format)
{
    DateSeparator = separator;
    ShortDateFormat = format;
}
} // namespace

TEST(Dates, QueryTextsAndParsingUnderDotAndSlash)
{
    const QDate march5(2009, 3, 5);
    UseDateFormat('.', "d.M.yyyy");
    EXPECT_EQ(DateToQueryText(march5), "5.3.2009");
    EXPECT_EQ(ParseDateAnySeparator(" 5.3.2009 "), march5);
    // With '.' as the separator, a slash text is read month first, so "3/5/2009" gives the same 5
    // March as "5.3.2009".
    EXPECT_EQ(ParseDateAnySeparator("3/5/2009"), march5); // month/day/year reordered
    EXPECT_EQ(DateToShortText(march5), "5.3.2009");

    UseDateFormat('/', "M/d/yyyy");
    EXPECT_EQ(DateToQueryText(march5), "3/5/2009");
    EXPECT_EQ(ParseDateAnySeparator("3/5/2009"), march5);
    EXPECT_EQ(ParseDateAnySeparator("5.3.2009"), march5);
    // A two-digit year 99 is read as 1999.
    EXPECT_EQ(ParseDateAnySeparator("12/31/99"), QDate(1999, 12, 31));

    UseDateFormat('-', "yyyy-MM-dd");
    // The "yyyy-MM-dd" format pads day and month to two digits.
    EXPECT_EQ(DateToQueryText(march5), "2009-03-05");

    UseDateFormat('.', "d.M.yyyy");
    // The rejected texts are empty, 31 February, letters, a missing year, an empty field and a
    // leading minus; each must throw EDateConversion.
    for (const char* bad : { "", "31.2.2009", "a.b.c", "5.3", "5..2009", "-5.3.2009" })
        EXPECT_THROW(ParseDateAnySeparator(bad), EDateConversion) << bad;
}

TEST(Dates, StampTexts)
{
    // The stamp is "D", the day right-aligned in two places, "M", the month in two places, "Y" and
    // the year.
    EXPECT_EQ(DateToDMYText(QDate(2010, 1, 1)), "D 1M 1Y2010");
    EXPECT_EQ(DateToDMYText(QDate(2009, 12, 5)), "D 5M12Y2009");
    EXPECT_EQ(DMYTextToDate("D 1M 1Y2010"), QDate(2010, 1, 1));
    EXPECT_EQ(DMYTextToDate(DateToDMYText(QDate(2024, 11, 30))), QDate(2024, 11, 30));
    EXPECT_EQ(DateToDMYText(QDate(99, 2, 3)), "D 3M 2Y1099");
    for (const char* bad : { "", "D 1M 1", "DxxM 1Y2010", "D31M 2Y2010" })
        EXPECT_THROW(DMYTextToDate(bad), EDateConversion) << bad;
}

// The local day is worked out with the zone's rules once a day, and is right on each
// side of midnight, on the day the clocks go forward and after the clock was set back.
TEST(Dates, TheLocalDayIsWorkedOutOnceADayAndTurnsAtMidnight)
{
    // The zone is saved so it can be put back at the end; TZ is set before the first local
    // conversion below.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Bratislava");
    // Turns a local wall-clock time in the TZ zone into milliseconds since the epoch.
    auto at = [](int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime).toMSecsSinceEpoch();
    };
    TLocalDay day;
    EXPECT_EQ(day.At(at(2024, 3, 30, 9, 0)), QDate(2024, 3, 30));
    // Each of the 900 minutes up to midnight falls on the day already worked out, so the count
    // stays at 1 on the next check.
    for (qint64 moment = at(2024, 3, 30, 9, 0); moment < at(2024, 3, 31, 0, 0); moment += 60 * 1000)
        ASSERT_EQ(day.At(moment), QDate(2024, 3, 30));
    EXPECT_EQ(day.Conversions(), 1);
    struct Moment {
        qint64 at;
        QDate day;
    };
    const Moment moments[] = {
        { at(2024, 3, 30, 23, 59, 59, 999), QDate(2024, 3, 30) },
        { at(2024, 3, 31, 0, 0), QDate(2024, 3, 31) },
        { at(2024, 3, 31, 3, 30), QDate(2024, 3, 31) }, // the clocks went forward at 2:00
        { at(2024, 3, 31, 23, 59, 59, 999), QDate(2024, 3, 31) },
        { at(2024, 4, 1, 0, 0), QDate(2024, 4, 1) },
        { at(2024, 3, 30, 18, 0), QDate(2024, 3, 30) }, // the clock set back
        { at(2024, 3, 30, 23, 0), QDate(2024, 3, 30) },
    };
    for (const Moment& m : moments)
        EXPECT_EQ(day.At(m.at), m.day) << QDateTime::fromMSecsSinceEpoch(m.at).toString().toStdString();
    // From 1: 23:59:59.999 keeps the day, 00:00 on 31 March makes 2, the 23-hour day keeps it, 1
    // April makes 3, and going back to 30 March makes 4.
    EXPECT_EQ(day.Conversions(), 4);
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    EXPECT_EQ(Today(), QDate::currentDate());
}

TEST(Logs, TraceLinesAndBlocksUseTheClock)
{
    AppDir = test::TestRoot() + "/";
    UseDateFormat('.', "d.M.yyyy");
    // The fixed clock stamps both trace lines and the log block with 5.12.2009 08:07:06; the date
    // follows the d.M.yyyy format set above.
    SetClock([] { return QDateTime(QDate(2009, 12, 5), QTime(8, 7, 6)); });
    EXPECT_TRUE(AppendErrFile("step 1"));
    EXPECT_TRUE(AppendErrFile("step 2"));
    AppendLogBlock("ErrorLogFile", "database failed");
    SetClock({});
    QFile trace(AppDir + "OrvekErrFile.dat"), log(AppDir + "ErrorLogFile");
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(trace.readAll(), "5.12.2009 - 08:07:06 - step 1\n5.12.2009 - 08:07:06 - step 2\n");
    // The block header is the date and time, each followed by two spaces, then 41 dashes; the text
    // follows, and 49 dashes close the block.
    EXPECT_EQ(log.readAll(),
        "5.12.2009  08:07:06  " + QByteArray(41, '-') + "\ndatabase failed\n" + QByteArray(49, '-') + "\n");
    // An unwritable log is skipped.
    AppDir = test::TestRoot() + "/missing/folder/";
    // AppendErrFile reports the failure as false, while AppendLogBlock returns nothing.
    EXPECT_FALSE(AppendErrFile("lost"));
    AppendLogBlock("ErrorLogFile", "lost");
}

TEST(TextPieces, LockSuffixLineBreaksAndCounters)
{
    // A lock of 0 adds nothing; any other lock is "~@#" followed by its number.
    EXPECT_EQ(LockSuffix(0), "");
    EXPECT_EQ(LockSuffix(2), "~@#2");
    // Only "~@#" followed by a single digit is stripped and returned; a bare "~@#" or two digits
    // stay in the text and give 0.
    struct Case {
        const char* in;
        quint8 lock;
        const char* out;
    } cases[] = { { "x=1;~@#2", 2, "x=1;" }, { "x~@#", 0, "x~@#" }, { "x~@#12", 0, "x~@#12" }, { "~@#1", 1, "" },
        { "", 0, "" } };
    for (const Case& c : cases) {
        QString text = c.in;
        EXPECT_EQ(StripLockSuffix(text), c.lock) << c.in;
        EXPECT_EQ(text, c.out);
    }
    // The line breaks are carriage returns only.
    EXPECT_EQ(LineBreaks(3), "\r\r\r");
    EXPECT_EQ(LineBreaks(0), "");
    // NextCounterValue raises the counter in place and returns the new value.
    int counter = 41;
    EXPECT_EQ(NextCounterValue(counter), 42);
    EXPECT_EQ(counter, 42);
}

TEST(Clipboard, TextAndCellKind)
{
    // The marker must be set before a peek; only "marker, space, number, CR, BeginCell=" yields a
    // kind below, and on failure kind keeps its 7.
    ClipboardCellsMarker = "Orvek2000Info";
    // Non-ASCII letters check that the text comes back unchanged.
    ASSERT_TRUE(SetClipboardText(QString::fromUtf8("čšž text")));
    EXPECT_TRUE(ClipboardHasText());
    EXPECT_EQ(GetClipboardText(), QString::fromUtf8("čšž text"));
    int kind = 7;
    EXPECT_FALSE(PeekClipboardCellKind(kind));
    EXPECT_EQ(kind, 7);
    SetClipboardText("Orvek2000Info x...");
    EXPECT_FALSE(PeekClipboardCellKind(kind));
    EXPECT_EQ(kind, 7);
    SetClipboardText("Orvek2000Info 2\rBeginCell=");
    EXPECT_TRUE(PeekClipboardCellKind(kind));
    EXPECT_EQ(kind, 2);
    ClearClipboard();
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_EQ(GetClipboardText(), "");
}

namespace {
// Records each requested page path instead of showing it.
struct RecordingHelp : HelpService {
    QStringList pages;
    void ShowHelpPage(const QString& path) override { pages << path; }
};
} // namespace

TEST(Help, ContentsAndGlossaryByLanguage)
{
    AppDir = "/p/";
    HelpBaseName = "Orvek";
    RecordingHelp help;
    SetHelpService(&help);
    // Language 0 gives the _EN folders, while 1 and 2 both give _SK.
    for (quint8 language : { 0, 1, 2 }) {
        LanguageID = language;
        ShowHelpContents();
        ShowHelpGlossary();
    }
    SetHelpService(nullptr);
    // Puts back LanguageID and drops the recording service, whose storage ends with this test.
    LanguageID = EditionFlag;
    EXPECT_EQ(help.pages,
        QStringList({ "/p/help/Orvek_EN/index.html", "/p/help/Glossary_EN/index.html", "/p/help/Orvek_SK/index.html",
            "/p/help/Glossary_SK/index.html", "/p/help/Orvek_SK/index.html", "/p/help/Glossary_SK/index.html" }));
    // ApplicationHelpFile keeps the folder of the last page shown, without "/index.html".
    EXPECT_EQ(ApplicationHelpFile, "/p/help/Glossary_SK");
}
