/*
 * Checks how CommonInit reads the settings key into the global settings and how CommonDone writes
 * them back, using a test store that ClearSettingsStore empties. StoreKey builds the key a first
 * start leaves and then edits single values through TRegistry, so each case starts CommonInit from
 * a known key. The fixture calls CommonDone after a test that leaves CommonInitCount nonzero,
 * keeping init and done paired across tests. The expectations cover defaults, the corrections
 * applied to bad values, the table layouts, folders and the stored database location.
 */
#include "core/common_vars.h"
#include "core/settings.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Every value SaveSettings writes.
const char* const kSavedNames[] = { "PathForTrees", "DefaultDirToSave", "LastAdminBackupPath", "ZoomCoefficient",
    "CellHeight", "CellWidth", "HorizontalBondWidth", "BeginHorizontalBond", "VertDistanceBetweenCells",
    "HorizPlusMinus", "VertPlusMinus", "PlusMinusWidth", "PlusMinusHeight", "CellColorFilledVal",
    "CellColorUnFilledVal", "CellColorChecked", "DefaultFontSize", "CellFontSize", "CellColorFilledNeistota",
    "CellColorUnFilledNeistota", "CellColorNeaktivnaNeistota", "PovolenaZmenaFarbyOznacenejBunky", "BackgroundColor",
    "LanguageID", "CommentsPasteToTempates", "ZeroToCalculations", "PocetPlatnychCislic", "ExponencialnyTvarPod",
    "ExponencialnyTvarNad", "MoreGroupsOfFolders", "RelativeWindowSize_OrvekDB", "RelativeWindowSize_Orvek1",
    "Orvek1TableInfo", "OrvekDBTableInfo", "PreviewPrinter_FooterMargin", "CellFontName", "PocetStartov",
    "LastLoggedInUserID", "AutoObnovaPrihlasenychUsers", "DatabaseLocation" };

// The key that CommonInit and CommonDone read and write, and that the checks open.
const QString kSetup = "\\Software\\Kestrava\\Orvek\\Setup";

// A complete key as a first start leaves it, then the given changes.
void StoreKey(const std::function<void(TRegistry&)>& change)
{
    test::ClearSettingsStore();
    // CommonInit on the empty store writes every default, and CommonDone brings the init count
    // back before the change is applied.
    CommonInit();
    CommonDone();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    change(reg);
}

// Calls CommonDone once when a test ends with CommonInit still open, for example when it stops on
// a failed ASSERT, so the next test starts from a closed state.
class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (CommonInitCount != 0)
            CommonDone();
    }
};

} // namespace

// After CommonInit on an empty store, every name SaveSettings writes must exist in the key,
// holding the defaults checked below.
TEST_F(SettingsTest, FirstStartWritesEveryValueWithItsDefault)
{
    test::ClearSettingsStore();
    // As a new process holds them: no layout read before.
    Orvek1TableInfo = {};
    OrvekDBTableInfo = {};
    CommonInit();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    for (const char* name : kSavedNames)
        EXPECT_TRUE(reg.ValueExists(name)) << name;
    EXPECT_EQ(reg.ReadInteger("CellHeight"), 18);
    // A stored 0 is corrected to 90 on reading, so this default and the correction differ.
    EXPECT_EQ(reg.ReadInteger("CellWidth"), 250);
    EXPECT_EQ(reg.ReadInteger("BeginHorizontalBond"), 83);
    EXPECT_EQ(reg.ReadInteger("VertDistanceBetweenCells"), 3);
    EXPECT_EQ(reg.ReadInteger("CellColorUnFilledVal"), 0x41BCFE);
    EXPECT_EQ(reg.ReadFloat("ZoomCoefficient"), 1.0);
    EXPECT_EQ(reg.ReadInteger("PreviewPrinter_FooterMargin"), 50);
    EXPECT_EQ(reg.ReadString("PathForTrees"), AppDir + "Examples");
    // The layouts reach the store with the tag and still empty; the default columns
    // are put in place in memory and stored by the next save.
    auto layout = TTableInfo::FromBytes(*reg.ReadBinary("Orvek1TableInfo", 52));
    EXPECT_TRUE(layout.HasCurrentTag());
    EXPECT_EQ(layout.order, (std::array<qint32, 5> { 0, 0, 0, 0, 0 }));
    // In memory the default columns are set even though the stored bytes still hold zeros.
    EXPECT_EQ(Orvek1TableInfo.order, (std::array<qint32, 5> { 6, 3, 5, 4, 7 }));
    EXPECT_EQ(Orvek1TableInfo.width, (std::array<qint32, 5> { 69, 45, 58, 70, 50 }));
    EXPECT_EQ(OrvekDBTableInfo.order[0], 3);
    EXPECT_EQ(OrvekDBTableInfo.width[3], 81);
}

// Each case stores one value over a complete key and reads it back through CommonInit. Zero or
// out-of-range numbers fall back to a value that can differ from the first-start default
// (CellWidth 90, VertDistanceBetweenCells 4). The footer margin is read as a hundredth of its
// stored number, but only for 10 to 200; 5 and 250 give 0.5. Stored 2 reads as an
// ExponentBelowLimit of 0.001, and stored 9 as an ExponentAboveLimit of 9999999.
TEST_F(SettingsTest, CorrectionRulesWhenRead)
{
    struct Case {
        const char* name;
        int stored;
        // read widens each global to double. The 0.1f case is written as a float so that it
        // matches a float margin widened the same way.
        std::function<double()> read;
        double expected;
    } cases[] = {
        { "CellHeight", 0, [] { return CellHeight; }, 18 },
        { "CellWidth", 0, [] { return CellWidth; }, 90 },
        { "HorizontalBondWidth", 0, [] { return HorizontalBondWidth; }, 18 },
        { "BeginHorizontalBond", 0, [] { return BeginHorizontalBond; }, 83 },
        { "VertDistanceBetweenCells", 0, [] { return VertDistanceBetweenCells; }, 4 },
        { "PreviewPrinter_FooterMargin", 5, [] { return PreviewFooterMargin; }, 0.5 },
        { "PreviewPrinter_FooterMargin", 250, [] { return PreviewFooterMargin; }, 0.5 },
        { "PreviewPrinter_FooterMargin", 10, [] { return PreviewFooterMargin; }, 0.1f },
        { "PreviewPrinter_FooterMargin", 200, [] { return PreviewFooterMargin; }, 2.0 },
        { "AutoObnovaPrihlasenychUsers", 0, [] { return LoggedUsersRefreshSeconds; }, 5 },
        { "AutoObnovaPrihlasenychUsers", -3, [] { return LoggedUsersRefreshSeconds; }, 5 },
        { "AutoObnovaPrihlasenychUsers", 101, [] { return LoggedUsersRefreshSeconds; }, 5 },
        { "AutoObnovaPrihlasenychUsers", 100, [] { return LoggedUsersRefreshSeconds; }, 100 },
        { "PocetPlatnychCislic", 0, [] { return SignificantDigits; }, 2 },
        { "PocetPlatnychCislic", 9, [] { return SignificantDigits; }, 2 },
        { "PocetPlatnychCislic", 4, [] { return SignificantDigits; }, 4 },
        { "LanguageID", 7, [] { return LanguageID; }, EditionFlag },
        { "LanguageID", 2, [] { return LanguageID; }, 2 },
        { "ExponencialnyTvarPod", 2, [] { return ExponentBelowLimit; }, 0.001 },
        { "ExponencialnyTvarNad", 0, [] { return ExponentAboveLimit; }, 99 },
        { "ExponencialnyTvarNad", 9, [] { return ExponentAboveLimit; }, 9999999 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.stored));
        // After StoreKey only this one value differs from the first-start key.
        StoreKey([&](TRegistry& reg) { reg.WriteInteger(c.name, c.stored); });
        CommonInit();
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
        CommonDone();
    }
}

// Zoom texts outside the accepted range (0.4, 3.6) or not finite (nan, inf) read as 1.0.
TEST_F(SettingsTest, ZoomOutOfRangeReadsAsOne)
{
    for (const char* stored : { "0.4", "3.6", "nan", "inf" }) {
        StoreKey([&](TRegistry& reg) { reg.WriteString("ZoomCoefficient", stored); });
        CommonInit();
        EXPECT_EQ(ZoomCoefficient, 1.0) << stored;
        CommonDone();
    }
    // A valid 0.85 becomes the first zoom preset with its text, its factor and the preset index.
    // The fixture's TearDown runs the CommonDone that this test leaves open.
    StoreKey([](TRegistry& reg) { reg.WriteFloat("ZoomCoefficient", 0.85); });
    CommonInit();
    EXPECT_EQ(ZoomCoefficient, 0.85);
    EXPECT_EQ(ZoomPresetTexts[0], "  85%");
    EXPECT_FLOAT_EQ(ZoomPresetFactors[0], 0.85f);
    EXPECT_EQ(ZoomPresetIndex, 0);
}

// A deleted or mistyped value falls back to its own default without disturbing any other value
// read: CommentsPasteToTempates reads as true and the text in CellHeight reads as 18.
TEST_F(SettingsTest, MissingValueLeavesTheOthersAsStored)
{
    StoreKey([](TRegistry& reg) {
        reg.WriteInteger("CellWidth", 300);
        reg.WriteInteger("PocetPlatnychCislic", 3);
        reg.WriteInteger("ExponencialnyTvarPod", 1);
        reg.WriteInteger("LanguageID", 2);
        reg.WriteString("CellFontName", "Tahoma");
        reg.WriteInteger("AutoObnovaPrihlasenychUsers", 42);
        reg.WriteBool("ZeroToCalculations", true);
        reg.DeleteValue("CommentsPasteToTempates");
        reg.WriteString("CellHeight", "tall"); // mistyped
    });
    CommonInit();
    EXPECT_EQ(CellHeight, 18);
    EXPECT_EQ(CellWidth, 300);
    EXPECT_TRUE(CommentsPasteToTempates);
    EXPECT_TRUE(ZeroToCalculations);
    EXPECT_EQ(SignificantDigits, 3);
    EXPECT_EQ(ExponentBelowLimit, 0.01);
    EXPECT_EQ(LanguageID, 2);
    EXPECT_EQ(CellFontName, "Tahoma");
    EXPECT_EQ(LoggedUsersRefreshSeconds, 42);
}

// A layout with a tag other than the current one is discarded. Memory gets the default order at
// once, while CommonInit replaces the stored bytes with a tagged empty layout. Only CommonDone
// stores the default columns.
TEST_F(SettingsTest, OlderLayoutTagGivesDefaultColumnsAndIsStoredWithTheTag)
{
    StoreKey([](TRegistry& reg) {
        TTableInfo old;
        old.tag = "ver-1-2-29";
        old.order = { 7, 6, 5, 4, 3 };
        old.width = { 1, 2, 3, 4, 5 };
        reg.WriteBinary("Orvek1TableInfo", old.ToBytes());
    });
    CommonInit();
    EXPECT_EQ(Orvek1TableInfo.order, (std::array<qint32, 5> { 6, 3, 5, 4, 7 }));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSetup, false));
        auto stored = TTableInfo::FromBytes(*reg.ReadBinary("Orvek1TableInfo", 52));
        EXPECT_EQ(stored.order, (std::array<qint32, 5> { 0, 0, 0, 0, 0 }));
    }
    CommonDone();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    auto stored = TTableInfo::FromBytes(*reg.ReadBinary("Orvek1TableInfo", 52));
    EXPECT_TRUE(stored.HasCurrentTag());
    EXPECT_EQ(stored.order, (std::array<qint32, 5> { 6, 3, 5, 4, 7 }));
}

// A stored folder that no longer exists and a relative folder both fall back to their folders
// under AppDir, while an existing absolute folder is kept. CommonDone then writes the corrected
// path back to the key.
TEST_F(SettingsTest, UnusableFolderFallsBackAndIsWrittenBackCorrected)
{
    const QString gone = test::TestRoot() + "/gone";
    QDir().mkpath(gone);
    StoreKey([&](TRegistry& reg) {
        reg.WriteString("PathForTrees", gone);
        reg.WriteString("DefaultDirToSave", "relative/folder");
        reg.WriteString("LastAdminBackupPath", test::TestRoot());
    });
    QDir(gone).removeRecursively();
    CommonInit();
    EXPECT_EQ(TreesDir, AppDir + "Examples");
    EXPECT_EQ(ReportsDir, AppDir + "Reports");
    EXPECT_EQ(AdminBackupDir, test::TestRoot());
    CommonDone();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    EXPECT_EQ(reg.ReadString("PathForTrees"), AppDir + "Examples");
}

// The stored database is the next start's DatabaseDir: a server or an absolute folder;
// an address that names no server and a folder without its whole path stay the choice
// too, for the start to refuse them; nothing stored leaves the default folder. Storing
// the default folder stores nothing.
TEST_F(SettingsTest, TheStoredDatabaseIsTheNextStartsAndOnlyADatabaseIsTaken)
{
    const struct {
        const char* stored;
        const char* dir; // null: the default folder
    } cases[] = { { "postgresql://lab-server/orvek?user=lab", "postgresql://lab-server/orvek?user=lab" },
        { "/srv/lab/records", "/srv/lab/records/" }, { "/srv/lab//records/", "/srv/lab/records/" },
        { "records", "records" }, { "", nullptr }, { "lab-server:5701/orvek", "lab-server:5701/orvek" },
        // A server address that does not parse stays the choice: the start refuses it.
        { "postgresql://lab-server", "postgresql://lab-server" },
        { " postgresql://lab:pw@lab-server/orvek ", "postgresql://lab:pw@lab-server/orvek" } };
    // Folders get one trailing slash and doubled slashes collapsed, surrounding spaces are
    // trimmed, and other texts come back as stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreKey([&](TRegistry& reg) { reg.WriteString("DatabaseLocation", c.stored); });
        CommonInit();
        EXPECT_EQ(DatabaseDir, c.dir ? QString(c.dir) : DefaultDatabaseDir());
        CommonDone();
    }
    // StoreDatabaseLocation normalises the folder the same way, stores the default folder as an
    // empty text and writes the key at once, before any CommonDone.
    CommonInit();
    StoreDatabaseLocation("/srv/lab/records");
    EXPECT_EQ(DatabaseLocationSetting, "/srv/lab/records/");
    StoreDatabaseLocation(DefaultDatabaseDir());
    EXPECT_EQ(DatabaseLocationSetting, "");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    EXPECT_EQ(reg.ReadString("DatabaseLocation"), "");
}

// 29 reads as 0.29, and CommonDone stores 29 again. Truncating 0.29f times 100, just under 29,
// would give 28.
TEST_F(SettingsTest, FooterMarginIsStoredRounded)
{
    StoreKey([](TRegistry& reg) { reg.WriteInteger("PreviewPrinter_FooterMargin", 29); });
    CommonInit();
    EXPECT_FLOAT_EQ(PreviewFooterMargin, 0.29f);
    CommonDone();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSetup, false));
    EXPECT_EQ(reg.ReadInteger("PreviewPrinter_FooterMargin"), 29);
}

// ScaleLayoutToZoom multiplies the default sizes by ZoomCoefficient, rounding halves to even. In
// every case the plus-minus slot is four wider than its width, and zooms of 0.4 and below give
// font size 0. The preset texts show two leading spaces for two-digit percentages and none for one
// or three digits.
TEST(ZoomLayout, ScaledGeometryAndFontSize)
{
    // Defaults first, so the cases do not depend on settings left by earlier tests. The closing
    // call resets them for the tests that follow.
    SetDefaultDiagramSettings();
    EXPECT_EQ(MarkupFontSize, 8);
    struct Case {
        double zoom;
        int fontSize, cellHeight, plusMinus;
    } cases[] = {
        { 1.0, 9, 18, 9 }, { 0.5, 4, 9, 4 }, // 4.5 rounds to even
        { 3.0, 29, 54, 27 }, { 0.4, 0, 7, 4 }, { 0.3, 0, 5, 3 }, { 1.25, 11, 22, 11 }, // 22.5 -> 22, 11.25 -> 11
    };
    for (const auto& c : cases) {
        ZoomCoefficient = c.zoom;
        ScaleLayoutToZoom();
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(DefaultFontSize, c.fontSize);
        EXPECT_EQ(ZoomedCellHeight, c.cellHeight);
        EXPECT_EQ(ZoomedPlusMinusWidth, c.plusMinus);
        EXPECT_EQ(ZoomedPlusMinusSlot, c.plusMinus + 4);
    }
    for (auto [zoom, text] : { std::pair { 1.0, "100%" }, { 0.5, "  50%" }, { 2.0, "200%" }, { 0.07, "7%" } }) {
        ZoomCoefficient = zoom;
        UpdateZoomPresetText();
        EXPECT_EQ(ZoomPresetTexts[0], text);
    }
    SetDefaultDiagramSettings();
}

// Works on the store without CommonInit, so SetupKeyPath is set by hand. A user with nothing
// stored reads 0, and user 0 is ignored both ways, leaving record at -1. ReadDBStatus gives an
// empty text before any WriteDBStatus.
TEST(SettingsValues, LastRecordOfUserAndDatabaseState)
{
    test::ClearSettingsStore();
    SetupKeyPath = kSetup;
    int record = -1;
    LoadLastRecordOfUser(7, record);
    EXPECT_EQ(record, 0);
    SaveLastRecordOfUser(7, 1234);
    SaveLastRecordOfUser(0, 99); // ignored
    LoadLastRecordOfUser(7, record);
    EXPECT_EQ(record, 1234);
    record = -1;
    LoadLastRecordOfUser(0, record);
    EXPECT_EQ(record, -1);

    QString status = "x";
    ReadDBStatus(status);
    EXPECT_EQ(status, "");
    WriteDBStatus("Open");
    ReadDBStatus(status);
    EXPECT_EQ(status, "Open");
}
