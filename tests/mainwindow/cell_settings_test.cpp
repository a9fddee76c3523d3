// The size checks of the settings dialog and what OK stores: which size is refused
// with which message, and when the stored settings ask for a recalculation.

#include "mainwindow/cell_settings.h"

#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// SetUp and TearDown put the same globals back: default diagram settings, two significant digits,
// ZeroToCalculations off, derivative mode 0, and exponent indices 6 and 5 with their limits.
class CellSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = test::TestProgramFolder();
        // Empties the store so a value saved by an earlier test cannot reach LoadSettings.
        test::ClearSettingsStore();
        SetupKeyPath = "\\Software\\Kestrava\\Orvek\\Setup";
        LanguageID = 0;
        SetDefaultDiagramSettings();
        SignificantDigits = 2;
        ZeroToCalculations = false;
        DerivativeMode = 0;
        ExponentBelowIndex = 6;
        ExponentAboveIndex = 5;
        // Must follow the index assignments, so that the limit variables match the indices before
        // any apply compares them.
        DeriveExponentLimits();
    }
    void TearDown() override
    {
        LanguageID = 0;
        SetDefaultDiagramSettings();
        SignificantDigits = 2;
        ZeroToCalculations = false;
        DerivativeMode = 0;
        ExponentBelowIndex = 6;
        ExponentAboveIndex = 5;
        DeriveExponentLimits();
        test::ClearSettingsStore();
    }

    // The values the dialog shows for the current settings.
    static TSettingsDialogValues Current()
    {
        // Built from the current globals. Applying it unchanged changes nothing, so each case
        // edits only the field under test.
        TSettingsDialogValues v;
        v.Colors = CellColorSettings();
        v.Sizes = CellSizeSettings();
        v.FontName = CellFontName;
        v.FontSize = DefaultFontSize;
        v.Language = LanguageID;
        v.SignificantDigits = SignificantDigits;
        return v;
    }
};

// Fills the texts in order from index 0. The cases give seven texts, in the order cell height,
// cell width, vertical distance, horizontal bond, begin horizontal bond, plus-minus height and
// plus-minus width.
TCellSizeTexts Texts(std::initializer_list<const char*> values)
{
    TCellSizeTexts texts;
    int i = 0;
    for (const char* v : values)
        texts[size_t(i++)] = QString::fromUtf8(v);
    return texts;
}

TEST_F(CellSettings, SizesAreCheckedFieldByFieldAgainstTheirRanges)
{
    // %1 is the field's string-table label and %2 its maximum. For example, "100" for cell height
    // gives the label of string 196 with 99.
    const QString tooLarge = "%1 must not be greater than %2.";
    const QString outOfRange = "%1: enter a whole number from %2 to %3.";
    struct Case {
        TCellSizeTexts texts;
        std::optional<TCellSizeField> field;
        QString message;
    };
    // The cases show the ranges: cell height 1 to 99, cell width 1 to 999, vertical distance 0 to
    // 99, both bonds up to 999 with 0 allowed, plus-minus height 1 to 18 and plus-minus width 1 to
    // 65. The ninth case accepts every maximum.
    const Case cases[] = {
        { Texts({ "99", "130", "3", "18", "43", "9", "9" }), std::nullopt, {} },
        { Texts({ "100", "130", "3", "18", "43", "9", "9" }), sfCellHeight, tooLarge.arg(GetString(196), "99") },
        { Texts({ "18", "1000", "3", "18", "43", "9", "9" }), sfCellWidth, tooLarge.arg(GetString(198), "999") },
        { Texts({ "18", "130", "100", "18", "43", "9", "9" }), sfVertDistance, tooLarge.arg(GetString(197), "99") },
        { Texts({ "18", "130", "3", "1000", "43", "9", "9" }), sfHorizontalBond, tooLarge.arg(GetString(200), "999") },
        { Texts({ "18", "130", "3", "18", "1000", "9", "9" }), sfBeginHorizontalBond,
            tooLarge.arg(GetString(199), "999") },
        { Texts({ "18", "130", "3", "18", "43", "19", "9" }), sfPlusMinusHeight, tooLarge.arg(GetString(210), "18") },
        { Texts({ "18", "130", "3", "18", "43", "9", "66" }), sfPlusMinusWidth, tooLarge.arg(GetString(209), "65") },
        { Texts({ "18", "130", "3", "18", "43", "18", "65" }), std::nullopt, {} },
        // Not whole, negative, or zero where a box would vanish.
        { Texts({ "1.5", "130", "3", "18", "43", "9", "9" }), sfCellHeight, outOfRange.arg(GetString(196), "1", "99") },
        { Texts({ "18", "", "3", "18", "43", "9", "9" }), sfCellWidth, outOfRange.arg(GetString(198), "1", "999") },
        { Texts({ "0", "130", "3", "18", "43", "9", "9" }), sfCellHeight, outOfRange.arg(GetString(196), "1", "99") },
        { Texts({ "18", "130", "-1", "18", "43", "9", "9" }), sfVertDistance,
            outOfRange.arg(GetString(197), "0", "99") },
        { Texts({ "18", "130", "0", "0", "0", "9", "9" }), std::nullopt, {} },
        { Texts({ "18", "130", "3", "18", "43", "0", "9" }), sfPlusMinusHeight,
            outOfRange.arg(GetString(210), "1", "18") },
        { Texts({ "18", "130", "3", "18", "43", "9", "x" }), sfPlusMinusWidth,
            outOfRange.arg(GetString(209), "1", "65") },
    };
    for (const Case& c : cases) {
        // The trace joins the seven inputs so that a failing case shows what was typed.
        SCOPED_TRACE(QStringList(c.texts.begin(), c.texts.end()).join(' ').toStdString());
        TCellSizes sizes {};
        const auto refusal = CheckCellSizes(c.texts, sizes);
        // An assert, so a mismatch stops here before *c.field is read on an empty optional.
        ASSERT_EQ(refusal.has_value(), c.field.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->Field, *c.field);
            EXPECT_EQ(refusal->Message, c.message);
        } else {
            // On acceptance each text is stored as an integer. Comparing QString::number with the
            // text works because the accepted texts have no leading zeros or signs.
            for (int f = 0; f < sfCount; ++f)
                EXPECT_EQ(QString::number(sizes[size_t(f)]), c.texts[size_t(f)]);
        }
    }
}

// Both numbers of an exponent threshold take the program's decimal separator.
TEST_F(CellSettings, ExponentThresholdsShowTheOwnSeparator)
{
    // Only the separator changes between the two runs. The last choice, 0.0000001, shows both its
    // plain number and its exponent form.
    for (const auto& [own, shown] : { std::pair { '.', "0.0000001 (1.E-7)" }, { ',', "0,0000001 (1,E-7)" } }) {
        OwnDecimalSeparator = QLatin1Char(own);
        EXPECT_EQ(ExponentBelowChoiceText(ExponentBelowChoices.back()), shown);
    }
    // OwnDecimalSeparator is global and TearDown does not reset it, so the test puts it back
    // itself.
    OwnDecimalSeparator = QLatin1Char('.');
}

TEST_F(CellSettings, DefaultSizesAndColours)
{
    EXPECT_EQ(DefaultCellSizes(), (TCellSizes { 18, 130, 3, 18, 43, 9, 9 }));
    TSettingsDialogValues v = Current();
    v.Colors = DefaultCellColors();
    // Both are set to odd values so that the check below shows Apply overwrote them with the
    // default colours in v.Colors.
    CellColorChecked = 0x123456;
    BackgroundColor = 0x000000;
    ApplySettingsDialogValues(v);
    EXPECT_EQ(
        CellColorSettings(), (TCellColors { 0x00FF00, 0x00FFFF, 0x41BCFE, 0xFFFFA8, 0xFEBC8B, 0xFFA4FF, 0xFFFFFF }));
}

// Apply returns true only when digits, derivative mode or zero values change. Exponent limits,
// sizes and font are stored without asking for a recalculation.
TEST_F(CellSettings, ApplyStoresTheValuesAndSaysWhenResultsChange)
{
    // Nothing that affects results changes: no recalculation.
    EXPECT_FALSE(ApplySettingsDialogValues(Current()));

    struct Case {
        const char* what;
        std::function<void(TSettingsDialogValues&)> change;
        bool recalculate;
    };
    const Case cases[] = {
        { "eight digits", [](TSettingsDialogValues& v) { v.SignificantDigits = 8; }, true },
        { "difference derivatives", [](TSettingsDialogValues& v) { v.DerivativeMode = 1; }, true },
        { "zero values", [](TSettingsDialogValues& v) { v.ZeroToCalculations = true; }, true },
        { "exponent limits",
            [](TSettingsDialogValues& v) {
                v.ExponentBelowIndex = 0;
                v.ExponentAboveIndex = 0;
            },
            false },
        { "sizes and font",
            [](TSettingsDialogValues& v) {
                v.Sizes = DefaultCellSizes();
                v.FontName = "Courier";
                v.FontSize = 12;
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the globals, so each case differs from the defaults in one change only.
        SetUp();
        TSettingsDialogValues v = Current();
        c.change(v);
        EXPECT_EQ(ApplySettingsDialogValues(v), c.recalculate);
        // The same values again change nothing that needs a recalculation.
        EXPECT_FALSE(ApplySettingsDialogValues(v));
    }

    // Checks the values left by the last case, sizes and font, since no SetUp runs after it.
    EXPECT_EQ(CellWidth, 130);
    EXPECT_EQ(ZoomedCellWidth, 130);
    EXPECT_EQ(CellFontName, "Courier");
    EXPECT_EQ(CellFontSize, 12);
    // The size boxes are drawn in follows the zoom.
    EXPECT_EQ(DefaultFontSize, 9);

    SetUp();
    TSettingsDialogValues v = Current();
    v.ExponentBelowIndex = 0;
    // Worked example: below index 0 gives a limit of 0.1, and above index 2 gives 9999.
    v.ExponentAboveIndex = 2;
    ApplySettingsDialogValues(v);
    EXPECT_DOUBLE_EQ(ExponentBelowLimit, 0.1);
    EXPECT_DOUBLE_EQ(ExponentAboveLimit, 9999);
    // Stored: the next start reads them.
    SetDefaultDiagramSettings();
    // Overwritten so that reading 2 afterwards proves LoadSettings took it from the store Apply
    // wrote.
    ExponentAboveIndex = 5;
    LoadSettings();
    EXPECT_EQ(ExponentAboveIndex, 2);
    // The limit is derived again on load, not just the index.
    EXPECT_DOUBLE_EQ(ExponentAboveLimit, 9999);
}

TEST_F(CellSettings, ALanguageNeitherButtonShowsIsKept)
{
    LanguageID = 2;
    TSettingsDialogValues v = Current();
    // -1 stands for neither language button being shown; LanguageID keeps 2. The value 1 set next
    // is stored.
    v.Language = -1;
    ApplySettingsDialogValues(v);
    EXPECT_EQ(LanguageID, 2);
    v.Language = 1;
    ApplySettingsDialogValues(v);
    EXPECT_EQ(LanguageID, 1);
}

} // namespace
} // namespace orvek
