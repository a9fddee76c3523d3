/*
 * Checks the layout helpers of the template window. The stored five-slot table layout becomes four
 * grid columns and goes back into those slots, column fields map to sort keys, search rights and
 * title texts, and saved panel sizes are taken only within the room they have. A fixture runs the
 * common setup and checks that every text the window uses has a string in each of three languages.
 * It also checks how composed captions and the preview footer are built, and puts the language
 * back afterwards.
 */
#include "database/template_layout.h"
#include "database/template_window_texts.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

TEST(TemplateLayout, GridColumnsComeFromTheStoredLayoutAndGoBackIntoIt)
{
    TTableInfo info;
    // The layout stores five slots, but only the first four become grid columns, so the fifth
    // order and width (9 and 7) are dropped on reading.
    info.order = { 5, 2, 3, 4, 9 };
    info.width = { 150, 80, 95, 60, 7 };
    const TTemplateGridColumns columns = TemplateColumnsFromLayout(info);
    EXPECT_EQ(columns.Fields, (std::array<int, 4> { 5, 2, 3, 4 }));
    EXPECT_EQ(columns.Widths, (std::array<int, 4> { 150, 80, 95, 60 }));

    TTableInfo stored;
    // The target's fifth slot is seeded with values the grid does not own; 11 and 12 come back
    // unchanged below, so storing four columns leaves that slot alone.
    stored.order[4] = 11;
    stored.width[4] = 12;
    StoreTemplateColumns(columns, stored);
    // The layout goes through its byte form and back, so the check covers serialisation as well as
    // StoreTemplateColumns; HasCurrentTag shows the written bytes carry the current tag.
    const TTableInfo read = TTableInfo::FromBytes(stored.ToBytes());
    EXPECT_TRUE(read.HasCurrentTag());
    EXPECT_EQ(read.order, (std::array<qint32, 5> { 5, 2, 3, 4, 11 }));
    EXPECT_EQ(read.width, (std::array<qint32, 5> { 150, 80, 95, 60, 12 }));

    // A layout that does not name four different shown fields gives the defaults.
    for (const std::array<qint32, 5>& order :
        { std::array<qint32, 5> { 3, 3, 4, 5, 0 }, { 1, 2, 3, 4, 0 }, { 3, 4, 5, 6, 0 } }) {
        // The first order repeats field 3, the second names field 1 and the third names field 6.
        // Neither 1 nor 6 is among the default fields 2 to 5, so each order falls back to the same
        // result.
        info.order = order;
        const TTemplateGridColumns fallback = TemplateColumnsFromLayout(info);
        EXPECT_EQ(fallback.Fields, (std::array<int, 4> { 3, 4, 5, 2 }));
        // The fallback widths are fixed too; they are not taken from info.width, which still holds
        // 150, 80, 95 and 60.
        EXPECT_EQ(fallback.Widths, (std::array<int, 4> { 90, 56, 106, 81 }));
    }
}

TEST(TemplateLayout, SortKeysFollowTheColumnsAndTheSearchNeedsTheNameFirst)
{
    // Four column names give three sort fields, MainEquation to 5, TemplateName to 3 and ID to 2.
    // CreatedBy yields none, and the rest keep their column order.
    const QVector<int> fields = SortFieldsFromColumnFields({ "MainEquation", "TemplateName", "ID", "CreatedBy" });
    EXPECT_EQ(fields, QVector<int>({ 5, 3, 2 }));
    const TSortKeys keys = TemplateSortKeys(MakeTemplateGridDescriptors(), fields);
    EXPECT_EQ(keys.FieldNumbers, QVector<int>({ 5, 3, 2 }));
    // Every key sorts in order 0 and compares fields 5, 3 and 2 without case.
    EXPECT_EQ(keys.SortOrders, QVector<int>({ 0, 0, 0 }));
    EXPECT_EQ(keys.CaseInsensitive, QVector<bool>({ true, true, true }));
    // Field 1, unlike the three fields above, is compared with case.
    EXPECT_EQ(TemplateSortKeys(MakeTemplateGridDescriptors(), { 1 }).CaseInsensitive, QVector<bool>({ false }));

    // Search is allowed on TemplateName but refused on CreatedBy.
    EXPECT_TRUE(TemplateSearchAllowed("TemplateName"));
    EXPECT_FALSE(TemplateSearchAllowed("CreatedBy"));
    // Titles follow the field, wherever the column stands.
    EXPECT_EQ(TemplateColumnTitleText("CreatedBy"), 381);
    EXPECT_EQ(TemplateColumnTitleText("TemplateName"), 383);
    EXPECT_EQ(TemplateColumnTitleText("CreateDate"), 332);
    EXPECT_EQ(TemplateColumnTitleText("MainEquation"), 382);
    // ID has no title text and gives 0.
    EXPECT_EQ(TemplateColumnTitleText("ID"), 0);
}

TEST(TemplateLayout, SavedPanelSizesAreTakenOnlyWithinTheirRoom)
{
    // Each case feeds the same four numbers to the width and the height restore. A saved value
    // between the minimum and current plus neighbour (150 + 100 = 250) is kept. Otherwise the
    // width falls back to Trunc(minimum x 1.2), 120 for 100, and the height falls back to the
    // minimum.
    const struct {
        int saved, minimum, current, neighbour, width, height;
    } cases[] = {
        { 200, 100, 150, 100, 200, 200 }, // within the room
        { 250, 100, 150, 100, 250, 250 }, // exactly the panel and its neighbour
        { 251, 100, 150, 100, 120, 100 }, // larger than the room
        { 99, 100, 150, 100, 120, 100 }, // below the minimum
        { 0, 83, 150, 100, 99, 83 }, // nothing saved: Trunc(83 x 1.2)
    };
    for (const auto& c : cases) {
        // The saved value labels a failure, since it is what tells the cases apart.
        EXPECT_EQ(RestoredPanelWidth(c.saved, c.minimum, c.current, c.neighbour), c.width) << c.saved;
        EXPECT_EQ(RestoredPanelHeight(c.saved, c.minimum, c.current, c.neighbour), c.height) << c.saved;
    }
}

class TemplateTexts : public ::testing::Test {
protected:
    // CommonInit runs before each test and CommonDone after it.
    void SetUp() override { CommonInit(); }
    void TearDown() override
    {
        // Both tests change LanguageID, so it is put back to EditionFlag before CommonDone.
        LanguageID = EditionFlag;
        CommonDone();
    }
};

TEST_F(TemplateTexts, EveryTextOfTheWindowExistsInEveryLanguage)
{
    QSet<QString> names;
    QVector<int> numbers { 336, 337, 338, 339 }; // the list navigator's hints
    numbers << kTemplateWindowCaptionText << 609 << 405 << 1013;
    // Each number from 21700 through 21711 is checked, twelve texts in all.
    for (int id = 21700; id <= 21711; ++id)
        numbers << id;
    for (const QString field : { "CreatedBy", "TemplateName", "CreateDate", "MainEquation" })
        numbers << TemplateColumnTitleText(field);
    // The window's text table is walked here. Object names must be unique, and each nonzero
    // caption or hint number joins the list; 0 marks an entry without that kind of text.
    for (const TWindowText& entry : TemplateWindowTexts()) {
        EXPECT_FALSE(names.contains(entry.ObjectName)) << entry.ObjectName;
        names.insert(entry.ObjectName);
        for (int id : { entry.Caption, entry.Hint })
            if (id)
                numbers << id;
    }
    // Languages 0, 1 and 2 are selected in turn through LanguageID, so GetString must give a
    // non-empty text for each collected number in each language.
    for (quint8 language : { 0, 1, 2 }) {
        LanguageID = language;
        for (int id : numbers)
            EXPECT_FALSE(GetString(id).isEmpty()) << "text " << id << " in language " << int(language);
    }
}

TEST_F(TemplateTexts, ComposedCaptionsAndTheFooter)
{
    LanguageID = 0;
    // Only four entries are checked by name; the rest of the table is passed over.
    for (const TWindowText& entry : TemplateWindowTexts()) {
        const QString name = entry.ObjectName;
        if (name == "ActionBrantel_HomePage") {
            // This caption is composed of the program name, a blank and text 804, and the hint
            // repeats the caption.
            EXPECT_EQ(WindowTextCaption(entry), ProgramName + " " + GetString(804));
            EXPECT_EQ(WindowTextHint(entry), WindowTextCaption(entry));
        } else if (name == "ActionAboutProgram") {
            // Here the order is reversed, text 408 then the program name, and there is no hint.
            EXPECT_EQ(WindowTextCaption(entry), GetString(408) + " " + ProgramName);
            EXPECT_TRUE(WindowTextHint(entry).isEmpty());
        } else if (name == "ActionZvyraznitLenNenaplnene") {
            EXPECT_EQ(WindowTextCaption(entry), GetString(65));
            EXPECT_EQ(WindowTextHint(entry), GetString(66));
        } else if (name == "ComboBox_Zoom") {
            // The zoom box has a hint but no caption.
            EXPECT_TRUE(WindowTextCaption(entry).isEmpty());
            EXPECT_EQ(WindowTextHint(entry), GetString(805));
        }
    }
    // The version line is built for the current language, so it is built again after switching to
    // language 1, where the word before the number differs.
    UpdatePreviewFooterVersion();
    EXPECT_EQ(PreviewFooterVersion, "Orvek2010 (Version: 5.32)");
    // The footer joins the version and the notice with the literal ".new_row." marker.
    EXPECT_EQ(PreviewFooterText(), PreviewFooterVersion + ".new_row." + PreviewFooterNotice);
    EXPECT_FALSE(PreviewFooterNotice.isEmpty());
    LanguageID = 1;
    UpdatePreviewFooterVersion();
    EXPECT_EQ(PreviewFooterVersion, "Orvek2010 (Verzia: 5.32)");
}

} // namespace
