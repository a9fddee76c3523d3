/*
 * Runs TTemplateList against a test user database filled with templates of two groups and several
 * folders. BuildTemplateStatement turns a request into a statement of SQL text and bound values,
 * which the list opens and reads row by row. The cases check that search text is matched
 * literally, wildcard, quote and backslash characters included, and without case for Slovak
 * letters. They also check that only known columns may serve as the search field or folder column.
 * Further cases cover how the open list sorts, locates rows and flags templates a TreeDB row
 * refers to, and that a refused statement leaves the list empty.
 */
#include "database/template_list.h"

#include "platform/db_session.h"
#include "tests/support/user_database_fixture.h"

#include <QSet>

using namespace orvek;

namespace {

class TemplateList : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        // DataModule1 points at the fixture's module for the test's length and is cleared in
        // TearDown.
        DataModule1 = module.get();
        // The list uses the module's session, so it is made after the base SetUp and reset before
        // the base TearDown.
        list = std::make_unique<TTemplateList>(&module->SessionOrvek());
        // Names carry %, _, a quote, a backslash and Slovak letters to test literal matching.
        // Folder "0", folder "1" (the one kDeletedFolder selects) and group 2 add the unfiled,
        // binned and foreign cases.
        const struct {
            int group;
            const char* folder;
            const char* name;
        } rows[] = {
            { 1, "2", "Kalibrácia váh 50%" }, { 1, "2", "Kalibrácia_váh" }, { 1, "2", "Váhy 'A'" },
            { 1, "2", "Meranie ČISTOTY" }, { 1, "2", "ABC" }, { 1, "2", "Cesta C:\\x" },
            { 1, "3", "kalibrácia čerpadla" }, { 1, "3", "X 50 percent" }, { 1, "0", "Nezaradená" },
            { 1, "1", "V koši" }, { 2, "2", "Kalibrácia váh 50%" }, // another group, same folder ID
        };
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        for (const auto& row : rows) {
            ASSERT_TRUE(ExecBound(query, "INSERT INTO TemplateDB (GroupID, IDDB1, TemplateName) VALUES (?, ?, ?)",
                { row.group, row.folder, QString::fromUtf8(row.name) }));
            // Group 2's row repeats a group 1 name, so its key gets the suffix "@2" and both IDs
            // are kept.
            ids[QString::fromUtf8(row.name) + (row.group == 2 ? "@2" : "")] = query.lastInsertId().toInt();
        }
        // ABC is the only template a TreeDB row refers to, so it is the only one in use.
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (GroupID, FromTemplateID) VALUES (1, ?)", { ids["ABC"] }));
    }
    void TearDown() override
    {
        list.reset();
        DataModule1 = nullptr;
        test::UserDatabase::TearDown();
    }
    // The template names the request lists, in the answer's order.
    QStringList Names(const TTemplateListRequest& request)
    {
        TTemplateStatement statement;
        EXPECT_TRUE(BuildTemplateStatement(request, statement));
        QString error;
        EXPECT_TRUE(list->Open(statement, &error)) << error.toStdString();
        QStringList names;
        for (int row = 0; row < list->RowCount(); ++row)
            names << list->Field(row, 3).toString();
        return names;
    }

    QMap<QString, int> ids;
    std::unique_ptr<TTemplateList> list;
};

TEST_F(TemplateList, TheStatementMatchesTheSearchTextLiterally)
{
    // In group mode with folder "2", the beginning search still finds folder "3"'s "kalibrácia
    // čerpadla", so that mode does not filter by FolderID. Group 2's duplicate never appears,
    // since GroupID is 1. "%" and "_" match only themselves.
    const struct {
        int mode;
        const char* folder;
        bool search;
        TSearchKind kind;
        const char* text;
        QStringList expected;
    } cases[] = {
        { kTemplatesOfFolder, "2", false, TSearchKind::Substring, "",
            { "Kalibrácia váh 50%", "Kalibrácia_váh", "Váhy 'A'", "Meranie ČISTOTY", "ABC", "Cesta C:\\x" } },
        { kTemplatesOfFolder, "", false, TSearchKind::Substring, "", { "Nezaradená" } }, // no folder: "0"
        { kTemplatesOfFolder, kDeletedFolder, false, TSearchKind::Substring, "", { "V koši" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Substring, "50%", { "Kalibrácia váh 50%" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Substring, "_", { "Kalibrácia_váh" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Substring, "\\", { "Cesta C:\\x" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Substring, "'a'", { "Váhy 'A'" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Substring, "čistoty", { "Meranie ČISTOTY" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Beginning, "kalibrácia",
            { "Kalibrácia váh 50%", "Kalibrácia_váh", "kalibrácia čerpadla" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Beginning, "%", {} },
        { kTemplatesOfFolder, "3", true, TSearchKind::Beginning, "KALIBRÁCIA", { "kalibrácia čerpadla" } },
        { kTemplatesOfFolder, "3", true, TSearchKind::Substring, "50", { "X 50 percent" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Exact, "abc", { "ABC" } },
        { kTemplatesOfGroup, "2", true, TSearchKind::Exact, "AB", {} },
        { kTemplatesOfGroup, "2", true, TSearchKind::Exact, "váhy 'a'", { "Váhy 'A'" } },
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels every failure inside the loop with the case's inputs.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", folder " << c.folder << ", kind " << int(c.kind)
                                        << ", text " << c.text);
        TTemplateListRequest request;
        request.ViewMode = c.mode;
        request.GroupID = 1;
        request.FolderID = QString::fromUtf8(c.folder);
        request.SearchActive = c.search;
        request.SearchField = "TemplateName";
        request.SearchKind = c.kind;
        request.SearchText = QString::fromUtf8(c.text);
        QStringList expected;
        for (const QString& name : c.expected)
            expected << name;
        // Names compares in the answer's order; the expected lists are in insertion order.
        EXPECT_EQ(Names(request), expected);
    }
}

TEST_F(TemplateList, OnlyGridColumnsAndFolderColumnsEnterTheStatement)
{
    TTemplateStatement statement;
    TTemplateListRequest request;
    request.GroupID = 1;
    request.SearchActive = true;
    request.SearchText = "x";
    // Strom is a real column but not a grid one, the second text tries to close the field name and
    // add a condition, and the empty name names nothing. Each is refused, and each leaves Sql
    // empty.
    for (const char* field : { "Strom", "TemplateName) OR (1=1", "" }) {
        request.SearchField = field;
        EXPECT_FALSE(BuildTemplateStatement(request, statement)) << field;
        EXPECT_TRUE(statement.Sql.isEmpty());
    }
    request.SearchActive = false;
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB);
    // TemplateFolderOf gives a template's folder ID. It gives "" for an unknown ID such as 9999,
    // and "" again when asked to read GroupID as the folder column.
    EXPECT_EQ(TemplateFolderOf(db, ids["kalibrácia čerpadla"]), "3");
    EXPECT_EQ(TemplateFolderOf(db, 9999), "");
    EXPECT_EQ(TemplateFolderOf(db, ids["ABC"], "GroupID"), "");
    // GroupID is refused as a folder column, while IDDB7 is accepted; building does not run the
    // statement.
    request.FolderColumn = "GroupID";
    EXPECT_FALSE(BuildTemplateStatement(request, statement));
    request.FolderColumn = "IDDB7";
    EXPECT_TRUE(BuildTemplateStatement(request, statement));
}

TEST_F(TemplateList, SortsByTheShownColumnsAndTellsWhichTemplatesAreInUse)
{
    QSqlDatabase db = Other();
    QSqlQuery query(db);
    // Five names in folder "5" are chosen so that case and the Slovak order of c, č, h and ch
    // decide the sort.
    for (const char* name : { "Chlieb", "hrom", "čaj", "cesta", "Dom" })
        ASSERT_TRUE(
            ExecBound(query, "INSERT INTO TemplateDB (GroupID, IDDB1, TemplateName, CreateDate) VALUES (1, '5', ?, ?)",
                { QString::fromUtf8(name), "2026-01-01" }));
    TTemplateListRequest request;
    request.GroupID = 1;
    request.FolderID = "5";
    // Names is called here only to open the list on folder "5"; its result is not used.
    Names(request);
    const TTemplateGridDescriptors descriptors = MakeTemplateGridDescriptors();
    // Fields 3, 4, 5, 2 make the name the first sort key.
    ASSERT_TRUE(list->Sort(TemplateSortKeys(descriptors, { 3, 4, 5, 2 })));
    QStringList sorted;
    for (int row = 0; row < list->RowCount(); ++row)
        sorted << list->Field(row, 3).toString();
    // Slovak order, without regard to case: c, č, d, h, ch.
    EXPECT_EQ(sorted, QStringList({ "cesta", "čaj", "Dom", "hrom", "Chlieb" }));

    // LocateTemplate takes the ID by reference. With 0 it returns row 0 and writes that row's ID
    // back, and a known ID returns its row. ABC, in folder "2", is outside the open list and gives
    // -1.
    int id = 0;
    EXPECT_EQ(list->LocateTemplate(id), 0);
    EXPECT_EQ(list->Field(0, 3).toString(), "cesta");
    EXPECT_EQ(id, list->RowID(0));
    id = list->RowID(3);
    EXPECT_EQ(list->LocateTemplate(id), 3);
    id = ids["ABC"];
    EXPECT_EQ(list->LocateTemplate(id), -1);

    // Reopening on folder "2" lists ABC, and its TreeDB reference makes RowInUse true for that row
    // alone.
    request.FolderID = "2";
    const QStringList names = Names(request);
    for (int row = 0; row < list->RowCount(); ++row)
        EXPECT_EQ(list->RowInUse(row), names.at(row) == "ABC") << names.at(row).toStdString();
}

// A statement the database refuses for a reason of its own (not an outage) leaves the
// list closed, so the window shows no rows rather than the rows of another view.
TEST_F(TemplateList, AStatementTheDatabaseRefusesLeavesTheListClosed)
{
    TTemplateListRequest request;
    request.GroupID = 1;
    request.FolderID = "2";
    // Six rows from folder "2" confirm the list is open before the refused statement.
    ASSERT_EQ(Names(request).size(), 6);
    TTemplateStatement refused;
    // The column does not exist, so the database refuses the statement while the connection stays
    // up.
    refused.Sql = "SELECT * FROM TemplateDB WHERE NoSuchColumn = ?";
    refused.Values = { 1 };
    QString error;
    EXPECT_FALSE(list->Open(refused, &error));
    EXPECT_FALSE(error.isEmpty());
    // Active, ListKept and RowCount show that none of the earlier six rows is kept.
    EXPECT_FALSE(list->Active());
    EXPECT_FALSE(list->ListKept());
    EXPECT_EQ(list->RowCount(), 0);
    // The next statement opens the list again.
    EXPECT_EQ(Names(request).size(), 6);
}

} // namespace
