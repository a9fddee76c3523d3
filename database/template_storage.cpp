/*
 * Creates, imports, exports, edits, moves and deletes TemplateDB rows, each holding a serialised
 * cell tree (Strom) with its name, main equation and creator. AddTemplateRow checks the folder
 * column and the texts, then inserts inside Post; AddTreeAsTemplate, CopyTemplateAsNew and
 * ImportModelFile feed it from a live tree or from a model file. Serialisation shares global
 * switches, set by SetSerialisationSwitches, and globals such as CellIdCounter and
 * SourceKeysLoaded, which the import restores after its scratch load. The functions that write run
 * their SQL in Post callbacks and copy counts or IDs out only when Post succeeds.
 */
#include "database/template_storage.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/file_utils.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/text_pieces.h"
#include "database/data_module.h"
#include "database/diagram_row_counters.h"
#include "database/diagram_store.h"
#include "database/field_limits.h"
#include "database/folder_groups.h"
#include "database/item_tables.h"
#include "database/template_document.h"
#include "database/template_query.h"
#include "database/tv_record_list.h"
#include "engine/cell.h"
#include "engine/cell_records.h"
#include "engine/equation_info.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "engine/model_file.h"
#include "platform/dialogs.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace orvek {

namespace {

constexpr int kModelFileFilterText = 263;
constexpr int kTextCannotReadFile = 25173;

// The labels that name a template's fields in messages.
constexpr int kTemplateNameLabelText = 383;
constexpr int kMainEquationLabelText = 382;
constexpr int kCreatedByLabelText = 381;

// The list's main equation: symbol " = " expression. A cell's equation already holds its
// left side ("l = ls + d"), and is then shown as it stands rather than as "l = l = ...".
QString JoinMainEquation(const QString& symbol, const QString& equation)
{
    // With symbol "l" and equation "l = ls + d", the text before '=' trims to "l", so the trimmed
    // equation is returned. With "ls + d" there is no '=' (index -1), and the result is "l = ls +
    // d". equals > 0 also rejects an equation that starts with '='.
    const int equals = equation.indexOf(QLatin1Char('='));
    if (equals > 0 && !symbol.isEmpty() && equation.left(equals).trimmed() == symbol.trimmed())
        return equation.trimmed();
    return symbol + QStringLiteral(" = ") + equation;
}

QString MainEquationOf(const TCell& root)
{
    return JoinMainEquation(root.FSymbol.Text, root.FEquation);
}

// The value of a "Key=value;" line: the key and the final character removed, the lock
// suffix stripped, trimmed.
QString KeyLineValue(const QString& line, qsizetype keyLength)
{
    // The line arrives already trimmed. chop(1) drops its last character, normally the ';', so
    // "Equation=a+b;" with key length 9 gives "a+b".
    QString value = line.mid(keyLength);
    value.chop(1);
    StripLockSuffix(value);
    return value.trimmed();
}

bool IsModelFileName(const QString& fileName)
{
    // The extension check ignores case, so "a.stm" and "A.STM" both pass.
    return fileName.toUpper().endsWith(QLatin1String(".STM"));
}

} // namespace

// Called before each save or load in this file, so the text does not depend on switch values left
// behind by other code.
void SetSerialisationSwitches()
{
    StoreCellComments = true;
    LoadValuesOnPaste = true;
    AskOnPaste = false;
}

QString StoredText(TCell& root)
{
    SetSerialisationSwitches();
    // A CRLF is appended, so every stored Strom ends with a line break.
    return root.SaveToText() + QStringLiteral("\r\n");
}

QString TemplateTextsProblem(QSqlDatabase& db, const TNewTemplate& item)
{
    const struct {
        const char* column;
        const QString& text;
        int label;
    } fields[] = {
        { "TemplateName", item.TemplateName, kTemplateNameLabelText },
        { "MainEquation", item.MainEquation, kMainEquationLabelText },
        { "CreatedBy", item.CreatedBy, kCreatedByLabelText },
    };
    // The three texts are checked in order against their TemplateDB columns, and the first
    // non-empty problem is returned. A name problem therefore hides any problem with the equation
    // or the creator.
    for (const auto& field : fields)
        if (const QString problem = FieldTextProblem(db, kTemplateTable, QString::fromLatin1(field.column), field.text,
                FieldLabelName(GetString(field.label)));
            !problem.isEmpty())
            return problem;
    return QString();
}

QString NewTemplateTextsProblem(QSqlDatabase& db, const TNewEquationDialogData& typed)
{
    TNewTemplate item;
    item.CreatedBy = CurrentUserName;
    item.TemplateName = typed.CellName;
    // The main equation is joined the same way it is joined for a stored tree, so the dialog's
    // texts are checked as they will be stored.
    item.MainEquation = JoinMainEquation(typed.Symbol, typed.Equation);
    return TemplateTextsProblem(db, item);
}

bool AddTemplateRow(
    QSqlDatabase& db, const TTemplateTarget& target, const TNewTemplate& item, int& newId, QString* error)
{
    // newId is zeroed first, so every failing path leaves it at 0.
    newId = 0;
    // The folder column is spliced into the SQL as a name rather than bound, so it has to pass
    // IsFolderColumn first.
    if (!IsFolderColumn(target.FolderColumn)) {
        SetError(error, QStringLiteral("%1 is not a folder column").arg(target.FolderColumn));
        return false;
    }
    if (const QString problem = TemplateTextsProblem(db, item); !problem.isEmpty()) {
        SetError(error, problem);
        return false;
    }
    int id = 0;
    // The insert runs in Post's callback. id is captured by reference and copied to newId only
    // when Post returns true.
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            // OpenedByUserID is fixed at 0 and Poznamky at an empty string. An empty FolderID is
            // stored as the unassigned folder "0".
            if (!ExecBound(query,
                    QStringLiteral("INSERT INTO TemplateDB (GroupID, PracovnikID, CreatedBy, CreateDate, "
                                   "MainEquation, TemplateName, OpenedByUserID, Poznamky, Strom, ")
                        + QuoteName(target.FolderColumn) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, 0, '', ?, ?)"),
                    { target.GroupID, target.UserID, item.CreatedBy, Today().toString(QStringLiteral("yyyy-MM-dd")),
                        item.MainEquation, item.TemplateName, item.Strom,
                        target.FolderID.isEmpty() ? QStringLiteral("0") : target.FolderID },
                    workError))
                return false;
            // An id of 0 or less from LastInsertId makes the callback fail, even though the insert
            // ran.
            id = LastInsertId(db, query).toInt();
            return id > 0;
        },
        error);
    if (ok)
        newId = id;
    return ok;
}

QString ReadMainEquation(QIODevice& device)
{
    static const QString equationKey = QStringLiteral("Equation=");
    static const QString symbolKey = QStringLiteral("VarSumbol=");
    QString equation, symbol;
    bool haveEquation = false, haveSymbol = false;
    // Lines are read until both keys are found or the device ends; only the first line with each
    // key counts.
    while (!(haveEquation && haveSymbol) && !device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (!haveEquation && line.startsWith(equationKey)) {
            equation = KeyLineValue(line, equationKey.size());
            haveEquation = true;
        } else if (!haveSymbol && line.startsWith(symbolKey)) {
            symbol = KeyLineValue(line, symbolKey.size());
            haveSymbol = true;
        }
    }
    // A missing key leaves an empty string. With no symbol, JoinMainEquation returns " = "
    // followed by the equation.
    return JoinMainEquation(symbol, equation);
}

bool ReadMainEquation(const QString& fileName, QString& text)
{
    QFile file(fileName);
    // False only when the file cannot be opened; a file without the keys still succeeds, with
    // partial text.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = ReadMainEquation(file);
    return true;
}

std::unique_ptr<TCell> PrazdnyStrom(
    const TPrenosInfoDoNovejBunky& equationCellInfo, const TInfo_o_bunkach_typu_velicina& quantities)
{
    ++CellIdCounter;
    TPrenosInfoDoNovejBunky rootInfo;
    rootInfo.CellType = kEquationCell;
    rootInfo.CellName = equationCellInfo.CellName;
    rootInfo.CellComment = equationCellInfo.CellComment;
    rootInfo.Symbol = equationCellInfo.Symbol;
    rootInfo.QuantityName = equationCellInfo.QuantityName;
    rootInfo.UnitText = equationCellInfo.UnitText;
    rootInfo.Equation = equationCellInfo.Equation;
    rootInfo.NormalizedEquation = equationCellInfo.NormalizedEquation;
    rootInfo.CorrelationMatrix = equationCellInfo.CorrelationMatrix;
    rootInfo.Coverage = equationCellInfo.Coverage;
    rootInfo.CoverageFactor = equationCellInfo.CoverageFactor;
    rootInfo.Active = 1;
    // The root is an equation cell at the diagram origin. Its fields are copied from
    // equationCellInfo, while CellType and Active are forced.
    auto root = std::make_unique<TCell>(nullptr, rootInfo, DiagramOriginY, DiagramOriginX, nullptr);

    // quantities is indexed from 1, and a Count above Capacity is clipped to Capacity.
    const int count = std::min(quantities.Count, TInfo_o_bunkach_typu_velicina::Capacity);
    for (int i = 1; i <= count; ++i) {
        const TInfo_o_bunke_typu_velicina& entry = quantities[i];
        TPrenosInfoDoNovejBunky info;
        info.CellType = kQuantityCell;
        info.CellName = entry.CellName;
        info.CellComment = entry.CellComment;
        info.Symbol = entry.Symbol;
        info.QuantityName = entry.QuantityName;
        info.UnitText = entry.UnitText;
        info.ValueType = entry.ValueType;
        info.Active = 1;
        TCell* quantity = root->AddChild(info);
        // Only quantities with ValueType 0 get an uncertainty child; the others stay leaves.
        if (entry.ValueType != 0)
            continue;
        TPrenosInfoDoNovejBunky source;
        source.CellType = kUncertaintyCell;
        source.CellName = GetString(112) + QStringLiteral(" ") + GetString(303) + QStringLiteral(" ") + entry.Symbol;
        source.Active = 1;
        ClearUncertaintyInput(source.UncertaintyInput);
        quantity->AddChild(source);
    }
    return root;
}

bool NewTemplateRecords(const TNewEquationDialogData& data, TPrenosInfoDoNovejBunky& equationCellInfo,
    TInfo_o_bunkach_typu_velicina& quantities)
{
    // Blank symbols are skipped and filling stops at Capacity. Entries are written from index 1 by
    // pre-incrementing Count.
    quantities.Count = 0;
    for (const TNewEquationDialogData::QuantityRow& row : data.Rows) {
        if (row.Symbol.trimmed().isEmpty())
            continue;
        if (quantities.Count == TInfo_o_bunkach_typu_velicina::Capacity)
            break;
        TInfo_o_bunke_typu_velicina& entry = quantities[++quantities.Count];
        entry = TInfo_o_bunke_typu_velicina();
        entry.Symbol = row.Symbol;
        entry.UnitText = row.Unit;
        entry.QuantityName = row.QuantityName;
        // The cell name falls back to the symbol when the row has no quantity name.
        entry.CellName = row.QuantityName.isEmpty() ? row.Symbol : row.QuantityName;
        entry.ValueType = row.ValueType;
    }
    // With no usable row, equationCellInfo is left untouched and false is returned.
    if (quantities.Count == 0)
        return false;
    equationCellInfo = TPrenosInfoDoNovejBunky();
    equationCellInfo.CellType = kEquationCell;
    equationCellInfo.CellName = data.CellName;
    equationCellInfo.CellComment = data.CellComment;
    equationCellInfo.Symbol = data.Symbol;
    equationCellInfo.QuantityName = data.QuantityName;
    equationCellInfo.UnitText = data.UnitText;
    equationCellInfo.Coverage = data.Coverage;
    equationCellInfo.CoverageFactor = data.CoverageFactor;
    equationCellInfo.Equation = data.Equation;
    // NormalizedEquation is the equation with blanks removed by RemoveBlanks.
    RemoveBlanks(data.Equation, equationCellInfo.NormalizedEquation);
    equationCellInfo.CorrelationMatrix = data.CorrelationMatrix;
    equationCellInfo.Active = 1;
    return true;
}

bool AddTreeAsTemplate(QSqlDatabase& db, const TTemplateTarget& target, TCell& root, int& newId, QString* error)
{
    TNewTemplate item;
    item.CreatedBy = CurrentUserName;
    item.TemplateName = root.FCellName.Text;
    item.MainEquation = MainEquationOf(root);
    item.Strom = StoredText(root);
    return AddTemplateRow(db, target, item, newId, error);
}

QString TemplateNameOfFile(const QString& fileName, TImportNaming naming)
{
    QString name = QFileInfo(fileName).fileName();
    // "C:/x/my_model.v2.stm" gives "my_model.v2", or "my model.v2" with BlanksForUnderscores.
    // Because dot must be > 0, a name such as ".stm" stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    if (naming == TImportNaming::BlanksForUnderscores)
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

bool ImportModelFile(QSqlDatabase& db, const TTemplateTarget& target, const QString& createdBy, const QString& fileName,
    const QString& templateName, TImportNaming naming, int& newId, QString* error)
{
    newId = 0;
    QString plainName;
    // The model file is unscrambled to a temporary plain file. Past this point, that file is
    // removed on every path.
    if (!UnscrambleModelFileToTemp(fileName, plainName, error))
        return false;

    TNewTemplate item;
    item.CreatedBy = createdBy;
    // An empty templateName means the name is taken from the file name.
    item.TemplateName = templateName.isEmpty() ? TemplateNameOfFile(fileName, naming) : templateName;
    bool ok = false;
    {
        QFile plain(plainName);
        if (plain.open(QIODevice::ReadOnly)) {
            item.Strom = QString::fromUtf8(plain.readAll());
            // Whether the read succeeded is judged from the file's error state after readAll.
            ok = plain.error() == QFileDevice::NoError;
        }
        if (!ok)
            SetError(error, plain.errorString());
    }
    // The file is read into a scratch tree first: a file that is not a whole diagram is
    // refused before anything is written. The load must not leave its marks on the
    // program's state.
    if (ok) {
        SetSerialisationSwitches();
        // Saved here and restored below on both outcomes of the load.
        const bool sourceKeys = SourceKeysLoaded;
        const int cellIds = CellIdCounter;
        TCell scratch(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QString loadError;
        // A text without "BeginCell=" is refused with a fixed message, and no load is tried.
        if (!item.Strom.contains(QLatin1String("BeginCell="))) {
            ok = false;
            loadError = GetString(21802);
        } else {
            ok = scratch.LoadFromFile(plainName, &loadError);
        }
        if (!ok)
            SetError(error, loadError);
        SourceKeysLoaded = sourceKeys;
        CellIdCounter = cellIds;
    }
    // The main equation comes from the plain file's Equation= and VarSumbol= lines.
    if (ok && !ReadMainEquation(plainName, item.MainEquation)) {
        ok = false;
        SetError(error, GetString(kTextCannotReadFile, { plainName }));
    }
    QFile::remove(plainName);
    // The row is inserted only after every check has passed; the temporary file is already gone at
    // that point.
    return ok && AddTemplateRow(db, target, item, newId, error);
}

QString TImportResult::MessageText() const
{
    // Empty text when nothing was added and nothing failed. NotModelFiles are not part of this
    // text.
    if (Added == 0 && Failed.isEmpty())
        return QString();
    QString text = GetString(21800, { Added });
    for (const TImportFailure& failure : Failed)
        text += QStringLiteral("\n") + GetString(21801, { QFileInfo(failure.FileName).fileName(), failure.Reason });
    return text;
}

TImportResult ImportModelFiles(QSqlDatabase& db, const TTemplateTarget& target, const QString& createdBy,
    const QStringList& fileNames, const QString& caption)
{
    TImportResult result;
    // The progress window is shown only for batches of more than two files.
    MessageWindowService* progress = fileNames.size() > 2 ? MessageWindow() : nullptr;
    if (progress) {
        progress->ShowBatch(caption, false);
        progress->SetupProgress(true, 1, int(fileNames.size()));
    }
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString& fileName = fileNames[i];
        // Steps are 1-based, matching the range 1 to count set above.
        if (progress)
            progress->StepProgress(int(i) + 1);
        // Files without the .stm extension are listed apart and never imported.
        if (!IsModelFileName(fileName)) {
            result.NotModelFiles << fileName;
            continue;
        }
        int id = 0;
        QString reason;
        // Each name comes from its file name with underscores kept. A failure is recorded with its
        // reason, and the batch goes on.
        if (ImportModelFile(db, target, createdBy, fileName, QString(), TImportNaming::KeepUnderscores, id, &reason)) {
            ++result.Added;
            // FirstID keeps the ID of the first template added.
            if (result.FirstID == 0)
                result.FirstID = id;
        } else {
            result.Failed << TImportFailure { fileName, reason };
        }
    }
    if (progress)
        progress->HideBatch();
    return result;
}

QString CopyNameProposal(const QString& templateName)
{
    return templateName + QStringLiteral(" (") + GetString(880) + QStringLiteral(")");
}

bool CopyTemplateAsNew(QSqlDatabase& db, const TTemplateTarget& target, TCell& root, const QString& createdBy,
    const QString& name, int& newId, QString* error)
{
    TNewTemplate item;
    item.CreatedBy = createdBy;
    // The copy takes the live tree's text and main equation, not those stored in the source row.
    item.Strom = StoredText(root);
    item.TemplateName = name;
    item.MainEquation = MainEquationOf(root);
    return AddTemplateRow(db, target, item, newId, error);
}

THeadEditOutcome WriteTemplateHead(
    QSqlDatabase& db, int templateId, const QDate& createDate, const QString& templateName, QString* error)
{
    // outcome starts as Failed and stays so if SQL fails. Missing and InUse are set in the
    // callback before it returns false.
    THeadEditOutcome outcome = THeadEditOutcome::Failed;
    if (const QString problem = FieldTextProblem(db, kTemplateTable, QStringLiteral("TemplateName"), templateName,
            FieldLabelName(GetString(kTemplateNameLabelText)));
        !problem.isEmpty()) {
        SetError(error, problem);
        return outcome;
    }
    Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query, QStringLiteral("SELECT 1 FROM TemplateDB WHERE ID = ?"), { templateId }, workError))
                return false;
            if (!query.next()) {
                outcome = THeadEditOutcome::Missing;
                return false;
            }
            // A template already used by records keeps its head unchanged.
            if (IsTemplateUsedByRecords(db, templateId)) {
                outcome = THeadEditOutcome::InUse;
                return false;
            }
            if (!ExecBound(query, QStringLiteral("UPDATE TemplateDB SET CreateDate = ?, TemplateName = ? WHERE ID = ?"),
                    { createDate.toString(QStringLiteral("yyyy-MM-dd")), templateName, templateId }, workError))
                return false;
            outcome = THeadEditOutcome::Written;
            return true;
        },
        error);
    // The outcome, not Post's result, tells the caller what happened; error carries any SQL
    // message.
    return outcome;
}

TDeleteResult DeleteTemplates(
    QSqlDatabase& db, const QList<int>& ids, bool inBin, const QString& folderColumn, int userId)
{
    TDeleteResult result;
    if (!IsFolderColumn(folderColumn)) {
        result.Error = QStringLiteral("%1 is not a folder column").arg(folderColumn);
        return result;
    }
    // Builds one "<column> = '1'" assignment for each folder column of TemplateDB, so a move puts
    // the template in the deleted folder of every column at once.
    QStringList folderColumns;
    for (const QString& column : ColumnNames(db, kTemplateTable))
        if (IsFolderColumn(column))
            folderColumns << QuoteName(column) + QStringLiteral(" = '1'");
    TDeleteResult work;
    result.Ok = Post(
        db,
        [&](QString* workError) {
            // Counts are reset each time the callback runs.
            work = TDeleteResult();
            QSqlQuery query(db);
            for (const int id : ids) {
                if (!ExecBound(query,
                        QStringLiteral("SELECT OpenedByUserID, ") + QuoteName(folderColumn)
                            + QStringLiteral(" FROM TemplateDB WHERE ID = ?"),
                        { id }, workError))
                    return false;
                if (!query.next()) {
                    ++work.Missing;
                    continue;
                }
                const int owner = query.value(0).toInt();
                const QString folder = query.value(1).toString();
                // Outside the bin, a template is moved whatever its owner or use.
                if (!inBin) {
                    if (!ExecBound(query,
                            QStringLiteral("UPDATE TemplateDB SET ") + folderColumns.join(QStringLiteral(", "))
                                + QStringLiteral(" WHERE ID = ?"),
                            { id }, workError))
                        return false;
                    ++work.Moved;
                    continue;
                }
                // In the bin, a template is deleted only when it lies in folder "1" of
                // folderColumn, its OpenedByUserID is 0 or userId, and it is not used by records.
                // Otherwise its ID goes to Kept.
                if (folder != QLatin1String(kDeletedFolder) || (owner != 0 && owner != userId)
                    || IsTemplateUsedByRecords(db, id)) {
                    work.Kept << id;
                    continue;
                }
                if (!ExecBound(query, QStringLiteral("DELETE FROM TemplateDB WHERE ID = ?"), { id }, workError))
                    return false;
                ++work.Deleted;
            }
            return true;
        },
        &result.Error);
    // Counts are copied out only on success. On failure, result keeps Ok false and the Error that
    // Post wrote.
    if (result.Ok) {
        work.Ok = true;
        result = work;
    }
    return result;
}

QString DeleteForGoodQuestion(int count)
{
    // One string for a single template, another with the count for several.
    return count == 1 ? GetString(335) : GetString(869, { count });
}

QString KeptTemplatesText(int selected, int kept)
{
    return GetString(882, { selected, kept });
}

TMoveResult MoveTemplatesToFolder(
    QSqlDatabase& db, const QList<int>& ids, const QString& folderColumn, const QString& folderId)
{
    TMoveResult result;
    if (!IsFolderColumn(folderColumn)) {
        result.Error = QStringLiteral("%1 is not a folder column").arg(folderColumn);
        return result;
    }
    int moved = 0, skipped = 0;
    result.Ok = Post(
        db,
        [&](QString* workError) {
            moved = skipped = 0;
            QSqlQuery query(db);
            // The update is prepared once and rebound for each ID.
            if (!PrepareQuery(query,
                    QStringLiteral("UPDATE TemplateDB SET ") + QuoteName(folderColumn)
                        + QStringLiteral(" = ? WHERE ID = ?"))) {
                SetError(workError, query.lastError().text());
                return false;
            }
            for (const int id : ids) {
                query.bindValue(0, folderId);
                query.bindValue(1, id);
                if (!query.exec()) {
                    SetError(workError, query.lastError().text());
                    return false;
                }
                // Any affected-row count other than 1, such as an ID with no row, counts as
                // skipped.
                if (query.numRowsAffected() == 1)
                    ++moved;
                else
                    ++skipped;
            }
            return true;
        },
        &result.Error);
    if (result.Ok) {
        result.Moved = moved;
        result.Skipped = skipped;
    }
    return result;
}

int FindValidationTemplate(QSqlDatabase& db, int groupId, const QString& name)
{
    QSqlQuery query(db);
    // upper() on both sides makes the name match ignore case, and the lowest matching ID wins. 0
    // means no match or a failed query.
    if (!ExecBound(query,
            QStringLiteral("SELECT ID FROM TemplateDB WHERE CreatedBy = ? AND upper(TemplateName) = ? AND GroupID = ? "
                           "ORDER BY ID LIMIT 1"),
            { kValidationCreator, name.toUpper(), groupId })
        || !query.next())
        return 0;
    return query.value(0).toInt();
}

bool EnsureValidationFolder(QSqlDatabase& db, int groupId, QString& folderId, QString* error)
{
    const QString table = TemplateFolderTable(groupId);
    const QString description = GetString(919);
    QString found;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(
                    query, QStringLiteral("SELECT ID, OwnerID, Description FROM ") + QuoteName(table), {}, workError))
                return false;
            QStringList ids;
            QString firstId, firstOwner;
            while (query.next()) {
                const QString id = query.value(0).toString();
                // The first row whose Description equals the text is taken, in the order the
                // database returns rows.
                if (query.value(2).toString() == description && found.isEmpty())
                    found = id;
                // firstId is the smallest ID by string comparison, so "10" comes before "9". Its
                // OwnerID becomes the owner of a new folder.
                if (firstId.isEmpty() || id < firstId) {
                    firstId = id;
                    firstOwner = query.value(1).toString();
                }
                ids << id;
            }
            if (!found.isEmpty())
                return true;
            // A free ID is picked among the existing ones, within the declared size of the ID
            // column; empty means none is left.
            found = NextFreeID(ids, DeclaredFieldSize(db, table, QStringLiteral("ID")));
            if (found.isEmpty()) {
                SetError(workError, QStringLiteral("%1 has no free folder number").arg(table));
                return false;
            }
            return ExecBound(query,
                QStringLiteral("INSERT INTO ") + QuoteName(table)
                    + QStringLiteral(" (ID, OwnerID, Description) VALUES (?, ?, ?)"),
                { found, firstOwner, description }, workError);
        },
        error);
    // folderId changes only on success.
    if (ok)
        folderId = found;
    return ok;
}

bool RunQuantitySummary(TCell& root, const std::function<void(TCell& cell)>& beforeChange)
{
    QuantitySummaryService* summary = QuantitySummary();
    // Without the summary service, false is returned and nothing changes.
    if (!summary)
        return false;
    // QuantityList is shared global state: it is filled from the tree for the dialog and cleared
    // afterwards.
    QuantityList.Clear();
    root.BuildQuantityList();
    summary->LoadQuantityTable(EditMode);
    bool changed = false;
    if (summary->ShowModal()) {
        for (int i = 1; i <= QuantityList.Count; ++i) {
            QuantityEntry& entry = QuantityList[i];
            // Only cells below the uncertainty type whose value text differs are changed, and
            // beforeChange runs before each change.
            if (entry.Cell && entry.Cell->FCellType < kUncertaintyCell && entry.Cell->FValue.Text != entry.ValueText) {
                if (beforeChange)
                    beforeChange(*entry.Cell);
                entry.Cell->SetValue(entry.ValueText);
                changed = true;
            }
        }
    }
    QuantityList.Clear();
    // Recalculation runs only after a change. An exception from it is swallowed, and
    // CellTreeChanged is still set.
    if (changed) {
        try {
            root.Calculate();
        } catch (const std::exception&) {
            // The evaluation reported its own errors; the new values are kept.
        }
        CellTreeChanged = true;
    }
    return changed;
}

QString DiagramFileFilter(const QString& extension)
{
    QString filter = GetString(kModelFileFilterText);
    // A fixed English filter is used when the string is empty.
    if (filter.isEmpty())
        filter = QStringLiteral("Model files (*.stm)|*.stm");
    // Extension "tpl" turns "(*.stm)|*.stm" into "(*.tpl)|*.tpl".
    return filter.replace(QStringLiteral("*.stm"), QStringLiteral("*.") + extension);
}

bool ExportTreeToFile(
    TCell& root, const QString& templateName, const QString& caption, QString* writtenFile, const QString& filter)
{
    // An invalid template name is only a warning: the user may go on, and the proposed file name
    // is sanitised.
    if (!IsValidFileName(templateName) && MessageDlg(GetString(670), TMsgDlgType::mtWarning, mbYes | mbCancel) != mrYes)
        return false;
    FileDialogRequest request;
    request.caption = caption;
    request.filter = filter.isEmpty() ? DiagramFileFilter(QStringLiteral("stm")) : filter;
    request.initialDir = TreesDir;
    request.defaultExt = QStringLiteral("stm");
    request.fileName = SanitizeFileName(templateName);
    // A cancelled dialog or an empty name returns false.
    if (!SaveFileDialog(request) || request.fileName.isEmpty())
        return false;
    const QFileInfo chosen(request.fileName);
    if (!chosen.absoluteDir().exists()) {
        MessageDlg(GetString(669, { chosen.absolutePath() }), TMsgDlgType::mtError, mbCancel);
        return false;
    }
    if (!IsValidFileName(chosen.fileName())) {
        MessageDlg(GetString(668, { chosen.fileName() }), TMsgDlgType::mtError, mbCancel);
        return false;
    }
    // TreesDir remembers the chosen folder once the checks pass, before the write.
    TreesDir = chosen.absolutePath();
    QString error;
    SetSerialisationSwitches();
    // The tree is written scrambled. Errors are shown to the user here, so callers see only false.
    if (!WriteScrambledModelFile(chosen.absoluteFilePath(), root.SaveToText(), &error)) {
        MessageDlg(GetString(21807, { chosen.absoluteFilePath(), error }), TMsgDlgType::mtError, mbOK);
        return false;
    }
    if (writtenFile)
        *writtenFile = chosen.absoluteFilePath();
    return true;
}

QString ExamplesFallbackFolder(QSqlDatabase& db, int groupId, int languageId)
{
    const QString table = TemplateFolderTable(groupId);
    QSqlQuery query(db);
    // The first folder in ID order whose Description equals the string is taken, and its ID has to
    // be numeric.
    if (!ExecBound(query,
            QStringLiteral("SELECT ID FROM ") + QuoteName(table) + QStringLiteral(" WHERE Description = ? ORDER BY ID"),
            { GetString(927) })
        || !query.next())
        return QString();
    bool number = false;
    const int examples = query.value(0).toString().toInt(&number);
    if (!number)
        return QString();
    // An examples folder "5" gives "7" for languageId 1 and "6" otherwise. That folder must exist,
    // or the result is empty.
    const QString target = QString::number(examples + (languageId == 1 ? 2 : 1));
    if (!ExecBound(
            query, QStringLiteral("SELECT 1 FROM ") + QuoteName(table) + QStringLiteral(" WHERE ID = ?"), { target })
        || !query.next())
        return QString();
    return target;
}

} // namespace orvek
