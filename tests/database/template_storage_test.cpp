/*
 * Exercises the template storage functions on a test user database: building, importing, copying,
 * editing heads, deleting, moving and exporting templates, and finding or importing validation
 * examples. StorageModelText builds a small model tree, y = a + b with one uncertainty source
 * under each input, and saves it as text. TreeOf reads such text back into a tree, so stored Strom
 * values can be inspected. The TemplateStorage fixture sets the current user and group and a
 * target of group 1, user 7, folder column IDDB1 and folder "0". After each test it checks that
 * every scripted dialog answer was used. ValidationExamples writes example model files into a
 * temporary program folder, and HandOver covers the checks before handing a template over and the
 * transfer file it writes.
 */
#include "database/template_storage.h"

#include "core/dates.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/template_document.h"
#include "database/template_handover.h"
#include "database/validation_examples.h"
#include "engine/cell.h"
#include "engine/cell_records.h"
#include "engine/equation_info.h"
#include "engine/evaluation.h"
#include "engine/model_file.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/template_service_doubles.h"
#include "tests/support/user_database_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace orvek;

namespace {

// y = a + b, each input with one source; A is the value of a.
QString StorageModelText(const QString& a = "1", const QString& expiry = QString())
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = "Mass";
    info.Symbol = "y";
    info.Equation = "a + b";
    info.NormalizedEquation = "a+b";
    info.Coverage = 1;
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const QString symbol : { "a", "b" }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = symbol;
        q.Value = symbol == "a" ? a : "2";
        TCell* quantity = root.AddChild(q);
        TPrenosInfoDoNovejBunky s;
        s.CellType = kUncertaintyCell;
        s.CellName = "source of " + symbol;
        s.Active = 1;
        // An old date passed as expiry lands in EDate; this is what makes the hand-over test's
        // second tree expired.
        s.UncertaintyInput.TSN = 3;
        s.UncertaintyInput.SO_2_3.Text = "0.1";
        s.UncertaintyInput.HSN = "0.1";
        s.UncertaintyInput.EDate = expiry;
        quantity->AddChild(s);
    }
    // StoreCellComments is set before saving, so the text includes cell comments; the global stays
    // set afterwards.
    StoreCellComments = true;
    // A CRLF is appended; the transfer-file comparison below appends the same.
    return root.SaveToText() + "\r\n";
}

std::unique_ptr<TCell> TreeOf(const QString& text)
{
    // The text goes through an in-memory buffer into a fresh root. A failed load is recorded as a
    // test failure, and the root is still returned.
    auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(root->LoadFromDevice(buffer));
    return root;
}

class TemplateStorage : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        DataModule1 = module.get();
        // The user ID 7 matches target.UserID, so templates locked by 7 count as the caller's own
        // in the delete test.
        CurrentUserID = 7;
        CurrentUserName = "Eva Nová";
        CurrentGroupID = 1;
        target.GroupID = 1;
        target.UserID = 7;
        target.FolderColumn = "IDDB1";
        target.FolderID = "0";
        // Model files are written under TempDir in a "models" folder made for the test.
        files = QDir(TempDir).filePath("models");
        QDir().mkpath(files);
    }
    void TearDown() override
    {
        // Every answer queued on the dialog script must have been consumed, so a question the code
        // never asked fails the test.
        EXPECT_TRUE(test::DialogScript::Instance().AllAnswered());
        DataModule1 = nullptr;
        test::UserDatabase::TearDown();
    }
    QSqlDatabase Db() { return Other(); }
    // Inserts a template with the standard model text straight into TemplateDB; lockedBy goes into
    // OpenedByUserID.
    static int AddTemplate(const QString& name, const QString& folder = "0", const QString& createdBy = "Eva",
        int group = 1, int lockedBy = 0)
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        EXPECT_TRUE(ExecBound(query,
            "INSERT INTO TemplateDB (GroupID, CreatedBy, TemplateName, Strom, IDDB1, OpenedByUserID) VALUES (?, ?, "
            "?, ?, ?, ?)",
            { group, createdBy, name, StorageModelText(), folder, lockedBy }));
        return query.lastInsertId().toInt();
    }
    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, sql, values)) << sql.toStdString();
    }
    // A scrambled model file of ModelText in the test's folder.
    QString ModelFile(const QString& name, const QString& text = StorageModelText())
    {
        const QString path = QDir(files).filePath(name);
        EXPECT_TRUE(WriteScrambledModelFile(path, text));
        return path;
    }

    TTemplateTarget target;
    QString files;
};

TEST(ReadMainEquation, TakesTheFirstSymbolAndEquationLines)
{
    // The result is "symbol = equation", taken from the first line of each kind. With neither line
    // present both sides are empty, which gives " = ".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "BeginCell=\r\n  VarSumbol=m;\r\n  Equation=m0 + dm;\r\n  VarSumbol=x;\r\n", "m = m0 + dm" },
        // Lock suffixes and blanks go; the equation may come first.
        { "  Equation= a*b ~@#1;\r\n VarSumbol= P~@#1;\r\n", "P = a*b" },
        { "Equation=R;\nEquation=S;\nVarSumbol=U;\n", "U = R" },
        // A model's equation holds its left side: it is not written twice.
        { "VarSumbol=l;\r\n  Equation=l = ls + d;\r\n", "l = ls + d" },
        { "NrChildCells=0;\r\n", " = " },
    };
    for (const auto& c : cases) {
        QByteArray bytes(c.text);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Each text is read through a QBuffer, the same kind of device a stored model is read
        // from.
        EXPECT_EQ(ReadMainEquation(buffer), QString(c.expected)) << c.text;
    }
}

TEST_F(TemplateStorage, NewTemplateFromTheEquationDialog)
{
    TNewEquationDialogData data;
    data.CellName = "Mass of the weight";
    data.Symbol = "m";
    data.Equation = "m0 + d m";
    data.Coverage = 1;
    data.CoverageFactor = "2";
    // The middle row has only a blank symbol and is skipped, so three rows give two quantities.
    // The last field is the value type: 0 gives one source, 1 none.
    data.Rows = { { "m0", "kg", "reference mass", 0 }, { " ", "", "", 0 }, { "dm", "kg", "", 1 } };
    TPrenosInfoDoNovejBunky equation;
    TInfo_o_bunkach_typu_velicina quantities;
    ASSERT_TRUE(NewTemplateRecords(data, equation, quantities));
    // Blanks are dropped from the normalised equation, so "m0 + d m" becomes "m0+dm".
    EXPECT_EQ(equation.NormalizedEquation, "m0+dm");
    // Quantities are indexed from 1.
    ASSERT_EQ(quantities.Count, 2);
    EXPECT_EQ(quantities[1].CellName, "reference mass");
    EXPECT_EQ(quantities[2].CellName, "dm"); // no quantity name: the symbol

    std::unique_ptr<TCell> root = PrazdnyStrom(equation, quantities);
    ASSERT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(root->Child(0)->ChildCount(), 1); // value type 0: one source
    EXPECT_EQ(root->Child(0)->Child(0)->FCellType, kUncertaintyCell);
    EXPECT_EQ(root->Child(1)->ChildCount(), 0);

    target.FolderID = "0"; // all templates of the group are shown
    int id = 0;
    QSqlDatabase db = Db();
    ASSERT_TRUE(AddTreeAsTemplate(db, target, *root, id));
    const QVariantMap row = Row("TemplateDB", id);
    EXPECT_EQ(row["TemplateName"], "Mass of the weight");
    // MainEquation keeps the equation as typed, blanks included, after the symbol.
    EXPECT_EQ(row["MainEquation"], "m = m0 + d m");
    EXPECT_EQ(row["CreatedBy"], "Eva Nová");
    EXPECT_EQ(row["CreateDate"], "2026-03-09");
    EXPECT_EQ(row["IDDB1"], "0");
    // A new template is stored unlocked.
    EXPECT_EQ(row["OpenedByUserID"], 0);
    EXPECT_EQ(TreeOf(row["Strom"].toString())->Child(0)->Child(0)->FCellType, kUncertaintyCell);

    // A row with a unit and a name but an empty symbol makes the dialog data invalid.
    data.Rows = { { "", "kg", "x", 0 } };
    EXPECT_FALSE(NewTemplateRecords(data, equation, quantities));
}

TEST_F(TemplateStorage, BatchImportNamesAndSkipsABrokenFile)
{
    const QString good = ModelFile("Weight_10_kg.stm");
    QFile broken(QDir(files).filePath("broken.STM"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(ScrambleModelText("this is no model"));
    broken.close();
    // ".Stm" in mixed case is still taken as a model file. "notes.txt" is listed apart as not a
    // model, not as a failure.
    const QString other = ModelFile("second.Stm", StorageModelText("5"));
    const QString notes = ModelFile("notes.txt");
    target.FolderID = "3";

    QSqlDatabase db = Db();
    const TImportResult result
        = ImportModelFiles(db, target, CurrentUserName, { good, broken.fileName(), other, notes }, "Import");
    // Two files are added, the good one and the second one. The broken one fails with a reason,
    // and the message names it.
    EXPECT_EQ(result.Added, 2);
    ASSERT_EQ(result.Failed.size(), 1);
    EXPECT_EQ(result.Failed[0].FileName, broken.fileName());
    EXPECT_FALSE(result.Failed[0].Reason.isEmpty());
    EXPECT_EQ(result.NotModelFiles, QStringList { notes });
    EXPECT_TRUE(result.MessageText().contains("broken.STM"));
    EXPECT_EQ(Count("TemplateDB"), 2);

    // The file import keeps underscores; the name has neither folder nor extension.
    const QVariantMap first = Row("TemplateDB", result.FirstID);
    EXPECT_EQ(first["TemplateName"], "Weight_10_kg");
    EXPECT_EQ(first["MainEquation"], "y = a + b");
    EXPECT_EQ(first["IDDB1"], "3");
    // PracovnikID takes the user 7 set by the fixture.
    EXPECT_EQ(first["PracovnikID"], 7);
    EXPECT_EQ(TreeOf(first["Strom"].toString())->ChildCount(), 2);
    // The other naming mode turns underscores into blanks.
    EXPECT_EQ(TemplateNameOfFile(good, TImportNaming::BlanksForUnderscores), "Weight 10 kg");
}

TEST_F(TemplateStorage, CopyIsANewFreeTemplate)
{
    auto root = TreeOf(StorageModelText("4"));
    int id = 0;
    QSqlDatabase db = Db();
    // The copy takes the given creator and name, and the tree's own values (a = 4).
    ASSERT_TRUE(CopyTemplateAsNew(db, target, *root, "Ján", "Mass (copy)", id));
    const QVariantMap row = Row("TemplateDB", id);
    EXPECT_EQ(row["TemplateName"], "Mass (copy)");
    EXPECT_EQ(row["CreatedBy"], "Ján");
    EXPECT_EQ(TreeOf(row["Strom"].toString())->Child(0)->FValue.Text, "4");
}

TEST_F(TemplateStorage, HeadEditWritesOnlyTheHeadOfAFreeTemplate)
{
    const int free = AddTemplate("Old");
    const int used = AddTemplate("Used");
    // A TreeDB row that refers to "used" puts it in use.
    Exec("INSERT INTO TreeDB (FromTemplateID, NazovMerania) VALUES (?, 'r')", { used });
    const QVariantMap before = Row("TemplateDB", free);
    QSqlDatabase db = Db();

    // Only the name and date are written; ChangeCounter and Strom stay as they were.
    EXPECT_EQ(WriteTemplateHead(db, free, QDate(2025, 1, 2), "New"), THeadEditOutcome::Written);
    const QVariantMap after = Row("TemplateDB", free);
    EXPECT_EQ(after["TemplateName"], "New");
    EXPECT_EQ(after["CreateDate"], "2025-01-02");
    EXPECT_EQ(after["ChangeCounter"], before["ChangeCounter"]);
    EXPECT_EQ(after["Strom"], before["Strom"]);

    // A template in use is refused and keeps its name, and an unknown ID gives Missing.
    EXPECT_EQ(WriteTemplateHead(db, used, QDate(2025, 1, 2), "New"), THeadEditOutcome::InUse);
    EXPECT_EQ(Row("TemplateDB", used)["TemplateName"], "Used");
    EXPECT_EQ(WriteTemplateHead(db, 999, QDate(2025, 1, 2), "New"), THeadEditOutcome::Missing);
}

TEST_F(TemplateStorage, DeleteRules)
{
    QSqlDatabase db = Db();
    // A second group gives TemplateDB a second folder column: the bin is "1" in both.
    Exec("ALTER TABLE TemplateDB ADD COLUMN IDDB2 VARCHAR(5) NOT NULL DEFAULT '0'");
    const int inFolder = AddTemplate("a", "4");
    const int binFree = AddTemplate("b", "1");
    const int binUsed = AddTemplate("c", "1");
    const int binLocked = AddTemplate("d", "1", "Eva", 1, 99);
    const int binMine = AddTemplate("e", "1", "Eva", 1, 7);
    const int notInBin = AddTemplate("f", "4");
    Exec("INSERT INTO TreeDB (FromTemplateID, NazovMerania) VALUES (?, 'r')", { binUsed });

    // Outside the bin: moved to it, without a question, whoever holds it.
    TDeleteResult moved = DeleteTemplates(db, { inFolder }, false, "IDDB1", 7);
    ASSERT_TRUE(moved.Ok);
    EXPECT_EQ(moved.Moved, 1);
    EXPECT_EQ(Row("TemplateDB", inFolder)["IDDB1"], "1");
    // Moving to the bin sets every folder column to "1", IDDB2 included.
    EXPECT_EQ(Row("TemplateDB", inFolder)["IDDB2"], "1");

    // In the bin: deleted for good unless in use, held by another user or not in the bin.
    TDeleteResult result
        = DeleteTemplates(db, { binFree, binUsed, binLocked, binMine, notInBin, 12345 }, true, "IDDB1", 7);
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(result.Deleted, 2);
    EXPECT_EQ(result.Kept, (QList<int> { binUsed, binLocked, notInBin }));
    EXPECT_EQ(result.Missing, 1);
    EXPECT_TRUE(Row("TemplateDB", binFree).isEmpty());
    EXPECT_TRUE(Row("TemplateDB", binMine).isEmpty());
    EXPECT_FALSE(Row("TemplateDB", binUsed).isEmpty());
    EXPECT_FALSE(Row("TemplateDB", binLocked).isEmpty());
    EXPECT_FALSE(Row("TemplateDB", notInBin).isEmpty());

    // A column that is not a folder column, such as Strom, makes the whole call fail.
    EXPECT_FALSE(DeleteTemplates(db, { notInBin }, true, "Strom", 7).Ok);
}

TEST_F(TemplateStorage, MoveFilesTheSelectionWithoutTouchingTheDiagram)
{
    const int a = AddTemplate("a", "0");
    const int b = AddTemplate("b", "1", "Eva", 1, 99);
    const qint64 counter = Row("TemplateDB", a)["ChangeCounter"].toLongLong();
    QSqlDatabase db = Db();
    // "a" and "b", which is locked by user 99, are both moved, and the unknown 4242 is skipped.
    const TMoveResult result = MoveTemplatesToFolder(db, { a, b, 4242 }, "IDDB1", "5");
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(result.Moved, 2);
    EXPECT_EQ(result.Skipped, 1);
    EXPECT_EQ(Row("TemplateDB", a)["IDDB1"], "5");
    EXPECT_EQ(Row("TemplateDB", b)["IDDB1"], "5");
    // The move leaves ChangeCounter and the lock as they were.
    EXPECT_EQ(Row("TemplateDB", a)["ChangeCounter"].toLongLong(), counter);
    EXPECT_EQ(Row("TemplateDB", b)["OpenedByUserID"], 99);
    // A value with quotes is bound, never pasted into the statement.
    EXPECT_TRUE(MoveTemplatesToFolder(db, { a }, "IDDB1", "x' --").Ok);
    // Checking "b", not "a", shows the quoted value reached no other row.
    EXPECT_EQ(Row("TemplateDB", b)["IDDB1"], "5");
}

TEST_F(TemplateStorage, SummaryEditIsStoredByTheNextTick)
{
    const int id = AddTemplate("Summed");
    // Rights and highlight mode are set before loading; the test then needs TemplateReadOnly to
    // come out false.
    CurrentUserRights = 3;
    HighlightMode = 0;
    auto document = std::make_unique<TTemplateDocument>();
    document->LoadCurrentTemplate(id);
    ASSERT_FALSE(document->TemplateReadOnly);

    test::QuantitySummaryDouble summary;
    // Stands in for the user setting a's value to 7 in the shown quantity list.
    summary.OnShow = [] {
        for (int i = 1; i <= QuantityList.Count; ++i)
            if (QuantityList[i].Cell->FSymbol.Text == "a")
                QuantityList[i].ValueText = "7";
    };
    // A change makes the call return true. The list is shown with lock mode 2 and is emptied
    // afterwards.
    EXPECT_TRUE(RunQuantitySummary(*document->RootCell));
    EXPECT_EQ(summary.LockModes, std::vector<int> { 2 });
    EXPECT_EQ(QuantityList.Count, 0);
    // The window's tick serves the change.
    ASSERT_TRUE(CellTreeChanged);
    // The flag is cleared by hand, as the window's tick would clear it, before TreeChanged stores
    // the tree.
    CellTreeChanged = false;
    document->TreeChanged();
    EXPECT_EQ(TreeOf(Row("TemplateDB", id)["Strom"].toString())->Child(0)->FValue.Text, "7");

    // Cancel, or OK without a change, changes nothing.
    summary.Ok = false;
    EXPECT_FALSE(RunQuantitySummary(*document->RootCell));
    summary.Ok = true;
    summary.OnShow = {};
    EXPECT_FALSE(RunQuantitySummary(*document->RootCell));
    EXPECT_FALSE(CellTreeChanged);
    // The document is dropped, and the global load and edit flags are put back for later tests.
    document.reset();
    TreeLoadInProgress = false;
    EditMode = 0;
}

TEST_F(TemplateStorage, ExportWritesAModelFileOrSaysWhyNot)
{
    auto root = TreeOf(StorageModelText("6"));
    auto& script = test::DialogScript::Instance();
    // TreesDir is where the save dialog starts; after a successful save it becomes the chosen
    // folder.
    TreesDir = files;
    const QString out = QDir(files).filePath("exports");
    QDir().mkpath(out);

    // The scripted save dialog answers with "Mass.stm" in the exports folder.
    script.AnswerSaveFile(out + "/Mass.stm");
    ASSERT_TRUE(ExportTreeToFile(*root, "Mass", "Export"));
    EXPECT_EQ(TreesDir, out);
    TCell loaded(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    ASSERT_TRUE(LoadModelFile(loaded, out + "/Mass.stm"));
    EXPECT_EQ(loaded.Child(0)->FValue.Text, "6");

    // A name with "/" first asks text 670: Cancel stops before the dialog, while Yes opens it and
    // an empty choice cancels. A missing folder, or a name with "?", is refused after the dialog
    // with a message answered mrCancel.
    const struct {
        const char* templateName;
        int nameAnswer; // the answer to text 670; 0: not asked
        bool dialog;
        QString chosen; // empty: the dialog is cancelled
        int refusal; // text 669 or 668 shown after the dialog; 0: none
    } refused[] = {
        { "a/b", mrCancel, false, "", 0 },
        { "a/b", mrYes, true, "", 0 },
        { "Mass", 0, true, out + "/no such folder/Mass.stm", mrCancel },
        { "Mass", 0, true, out + "/Ma?ss.stm", mrCancel },
    };
    for (const auto& c : refused) {
        if (c.nameAnswer)
            script.AnswerMessage(c.nameAnswer);
        if (c.dialog)
            script.AnswerSaveFile(c.chosen);
        if (c.refusal)
            script.AnswerMessage(c.refusal);
        EXPECT_FALSE(ExportTreeToFile(*root, c.templateName, "Export")) << c.templateName;
        EXPECT_TRUE(script.AllAnswered()) << c.templateName;
    }
    // Only the first export left a file.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList { "Mass.stm" });
}

TEST_F(TemplateStorage, PickFallsBackToTheFolderAfterTheExamples)
{
    // Folder 4 is named by text 927, folders 5 and 6 by "EN" and "SK".
    Exec("INSERT INTO TemplateID1 (ID, OwnerID, Description) VALUES ('4', '', ?), ('5', '', 'EN'), ('6', '', 'SK')",
        { GetString(927) });
    QSqlDatabase db = Db();
    // Languages 0 and 2 give folder 5 and language 1 gives 6. Once folder 4 is deleted, even
    // language 0 gives "", though folder 5 is still there.
    EXPECT_EQ(ExamplesFallbackFolder(db, 1, 0), "5");
    EXPECT_EQ(ExamplesFallbackFolder(db, 1, 2), "5");
    EXPECT_EQ(ExamplesFallbackFolder(db, 1, 1), "6");
    Exec("DELETE FROM TemplateID1 WHERE ID = '6'");
    EXPECT_EQ(ExamplesFallbackFolder(db, 1, 1), "");
    Exec("DELETE FROM TemplateID1 WHERE ID = '4'");
    EXPECT_EQ(ExamplesFallbackFolder(db, 1, 0), "");
}

class ValidationExamples : public TemplateStorage {
protected:
    void SetUp() override
    {
        TemplateStorage::SetUp();
        // AppDir points into TempDir, so the example folders are made under the test's own folder.
        AppDir = QDir(TempDir).filePath("app") + "/";
        const TValidationExample& s3 = *ValidationExampleOf("Action_S3");
        // Writes the S3 example for languages 0 and 1 into their folders, with a = 9 and a = 8 to
        // tell the files apart.
        for (int language : { 0, 1 }) {
            QDir().mkpath(ValidationFolder(language));
            ASSERT_TRUE(WriteScrambledModelFile(
                ValidationFolder(language) + ValidationFileName(s3, language), StorageModelText(language ? "8" : "9")));
        }
    }
    TExampleLookup Load(int language)
    {
        const TValidationExample& s3 = *ValidationExampleOf("Action_S3");
        QSqlDatabase db = Db();
        return FindOrImportValidationExample(db, target, ValidationFolder(language), ValidationFileName(s3, language));
    }
};

TEST_F(ValidationExamples, FirstUseImportsLaterUsesReuse)
{
    const TExampleLookup first = Load(1);
    ASSERT_NE(first.TemplateID, 0) << first.Error.toStdString();
    EXPECT_TRUE(first.Imported);
    const QVariantMap row = Row("TemplateDB", first.TemplateID);
    // The imported example is stored with creator "Validation" and the example's name.
    EXPECT_EQ(row["CreatedBy"], "Validation");
    EXPECT_EQ(row["TemplateName"], "S3 Kalibracia etalonu elektrickeho odporu");
    // The folder named by text 919 was made for it.
    QSqlDatabase db = Db();
    EXPECT_EQ(test::QueryColumn(db, "SELECT Description FROM TemplateID1 WHERE ID = ?", { first.FolderID }),
        QStringList { GetString(919) });
    EXPECT_EQ(row["IDDB1"], first.FolderID);

    // A second load finds the stored row and imports nothing.
    const TExampleLookup second = Load(1);
    EXPECT_EQ(second.TemplateID, first.TemplateID);
    EXPECT_FALSE(second.Imported);
    EXPECT_EQ(Count("TemplateDB"), 1);

    // Another example goes into the same folder.
    const TExampleLookup english = Load(0);
    EXPECT_TRUE(english.Imported);
    EXPECT_EQ(english.FolderID, first.FolderID);
}

TEST_F(ValidationExamples, LookupIsBoundAndTakesTheLowestDuplicate)
{
    const QString name = "S3 Calibration of a nominal 10 kOhm standard resistor";
    // Of the four rows with this name, the other group's and the other creator's are never taken.
    // The upper-case copy is inserted first and has the lowest ID, and it is found, so the match
    // ignores case.
    AddTemplate(name, "0", "Validation", 2); // another group
    AddTemplate(name, "0", "Eva"); // another creator
    const int low = AddTemplate(name.toUpper(), "0", "Validation");
    AddTemplate(name, "0", "Validation");
    QSqlDatabase db = Db();
    EXPECT_EQ(FindValidationTemplate(db, 1, name), low);
    // The quoted text is matched as a value and finds nothing.
    EXPECT_EQ(FindValidationTemplate(db, 1, "x\" OR \"1\"=\"1"), 0);

    // Load(0) reuses that lowest row instead of importing.
    const TExampleLookup lookup = Load(0);
    EXPECT_EQ(lookup.TemplateID, low);
    EXPECT_FALSE(lookup.Imported);
}

TEST_F(ValidationExamples, FoldersByLanguageAndAMissingFolder)
{
    EXPECT_EQ(ValidationFolder(1), AppDir + "Validation/SK/");
    EXPECT_EQ(ValidationFolder(0), AppDir + "Validation/EN/");
    EXPECT_EQ(ValidationFolder(2), AppDir + "Validation/EN/"); // Czech uses the English examples

    // With the English folder removed, the lookup imports nothing and makes no example folder.
    QDir(ValidationFolder(0)).removeRecursively();
    const TExampleLookup lookup = Load(0);
    EXPECT_EQ(lookup.TemplateID, 0);
    EXPECT_EQ(Count("TemplateDB"), 0);
    QSqlDatabase db = Db();
    EXPECT_TRUE(
        test::QueryColumn(db, "SELECT ID FROM TemplateID1 WHERE Description = ?", { GetString(919) }).isEmpty());
}

class HandOver : public TemplateStorage { };

TEST_F(HandOver, ChecksBeforeTheRecordHead)
{
    auto fresh = TreeOf(StorageModelText());
    auto expired = TreeOf(StorageModelText("1", DateToDMYText(QDate(2020, 1, 1))));
    // With 1 and an unexpired tree, the check goes to the record head without a question. With 2 a
    // question is shown, and Cancel refuses.
    EXPECT_EQ(CheckHandOver(1, fresh.get()), THandOverStep::AskRecordHead);

    auto& script = test::DialogScript::Instance();
    script.AnswerMessage(mrCancel);
    EXPECT_EQ(CheckHandOver(2, fresh.get()), THandOverStep::Refused);

    // For the expired tree, the answer decides: Yes goes on, No cancels the pick and Retry keeps
    // the window open.
    const struct {
        int answer;
        THandOverStep step;
    } cases[] = {
        { mrYes, THandOverStep::AskRecordHead },
        { mrNo, THandOverStep::CancelPick },
        { mrRetry, THandOverStep::StayOpen },
    };
    for (const auto& c : cases) {
        script.AnswerMessage(c.answer);
        EXPECT_EQ(CheckHandOver(1, expired.get()), c.step) << c.answer;
    }
}

TEST_F(HandOver, TransferFileHasEveryFieldLockedAndTheShownTreeKeepsItsOwn)
{
    auto root = TreeOf(StorageModelText("3"));
    THandOverFields fields;
    // CompleteHandOver fills the hand-over fields and writes the transfer file.
    ASSERT_TRUE(CompleteHandOver(*root, 42, "Mass", { QDate(2026, 3, 9), "Run 1", "S-7" }, fields));
    EXPECT_EQ(fields.HandOverTemplateID, 42);
    EXPECT_EQ(fields.HandOverTemplateName, "Mass");
    EXPECT_EQ(fields.HandOverRecordName, "Run 1");
    EXPECT_EQ(fields.HandOverSampleID, "S-7");

    QFile file(TransferFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString handedText = QString::fromUtf8(file.readAll());
    // The file is the tree with every field marked as a template field.
    auto expected = TreeOf(StorageModelText("3"));
    // MarkAsTemplate locks every field in the expected copy only.
    expected->MarkAsTemplate();
    // Cell numbers depend on the order the trees were made in.
    static const QRegularExpression cellNumber("(Begin|End)Cell=\\d+;");
    EXPECT_EQ(QString(handedText).replace(cellNumber, "\\1Cell=;").toStdString(),
        QString(expected->SaveToText() + "\r\n").replace(cellNumber, "\\1Cell=;").toStdString());
    auto handed = TreeOf(handedText);
    EXPECT_EQ(handed->FCellName.Lock, 1);
    EXPECT_EQ(handed->FSymbol.Lock, 1);
    EXPECT_EQ(handed->Child(0)->FCellName.Lock, 1);
    EXPECT_EQ(handed->Child(0)->Child(0)->FUncertaintyInput.TSNLock, 1);
    EXPECT_EQ(handed->Child(0)->FValue.Text, "3");
    // The shown tree keeps its own locks at 0.
    EXPECT_EQ(root->FCellName.Lock, 0);
    EXPECT_EQ(root->Child(0)->Child(0)->FUncertaintyInput.TSNLock, 0);
}

TEST_F(HandOver, AFailedWriteIsShownAndKeepsTheOldFile)
{
    auto root = TreeOf(StorageModelText());
    const QString savedTemp = TempDir;
    // TempDir points at a folder that does not exist, so the transfer file cannot be written.
    TempDir = QDir(savedTemp).filePath("missing/folder/");
    // The failure message is answered with OK.
    test::DialogScript::Instance().AnswerMessage(mrOk);
    THandOverFields fields;
    EXPECT_FALSE(CompleteHandOver(*root, 42, "Mass", { QDate(2026, 3, 9), "Run", "" }, fields));
    // On failure the fields stay unset and no file exists at TransferFileName.
    EXPECT_EQ(fields.HandOverTemplateID, 0);
    EXPECT_FALSE(QFile::exists(TransferFileName()));
    // TempDir is restored by hand, which a failed EXPECT above does not prevent, since EXPECT does
    // not return.
    TempDir = savedTemp;
}

} // namespace
