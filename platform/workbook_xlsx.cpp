// ".xlsx" workbooks: the XML members of the zip read with QXmlStreamReader. A number
// is a date when its cell style's number format is a date format: one of the built-in
// formats 14 to 22, or a format code with d, m or y outside quotes and brackets.

#include "platform/workbook_parts.h"
#include "platform/workbook_reader.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

namespace orvek {

namespace {

// Reads an .xlsx workbook into WorkbookSheets in four passes over its zip members. The workbook
// part gives the 1904 flag and each sheet's member through its relationship id. The shared strings
// and the styles follow, and only then is each sheet read, since its cells look up strings by
// index and dates by style. XlsxBook carries what the first three passes gather to CellOf, which
// turns one cell's type, style and text into a WorkbookCell. Each pass charges the shared
// WorkbookBudget and returns false when the budget refuses.
struct XlsxBook {
    // Set from workbookPr's date1904 attribute and passed to SpreadsheetSerialToDate to choose the
    // epoch that serial numbers count from.
    bool date1904 = false;
    QStringList sheetTargets; // members of the sheets in workbook order; empty for a chart sheet
    QStringList sharedStrings;
    // One entry per <xf> inside <cellXfs>, in order, so a cell's s attribute indexes it directly;
    // an entry is true when that xf's numFmtId is a date format.
    std::vector<bool> dateStyles; // by cell style index
};

bool IsTrue(QStringView value)
{
    // A missing attribute gives an empty value, which reads as false like any text other than 1 or
    // true.
    return value == u"1" || value == u"true";
}

// "worksheets/sheet1.xml" relative to "xl/", or an absolute "/xl/..." member name.
QString MemberOfTarget(const QString& target)
{
    // A leading slash names a member from the zip root, so only the slash is dropped.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // A relative target is resolved against xl/: for example ../media/a.xml starts as xl, ..
    // removes xl, leaving media/a.xml; empty and . segments are skipped and a .. with nothing left
    // to remove is ignored.
    QStringList parts = QStringList { "xl" } + target.split(u'/');
    QStringList out;
    for (const QString& part : parts) {
        if (part == "..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!part.isEmpty() && part != ".")
            out << part;
    }
    return out.join(u'/');
}

// Collects the sheets in workbook order with their relationship ids, then maps each id to a
// worksheet member through the workbook's relationships part.
bool ReadWorkbookPart(const ZipArchive& zip, XlsxBook& book, WorkbookBudget& budget)
{
    QByteArray data;
    // Without the workbook part there is no sheet list, so the whole file fails.
    if (!zip.Read("xl/workbook.xml", data, budget))
        return false;
    QStringList ids;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookPr")
            book.date1904 = IsTrue(xml.attributes().value("date1904"));
        else if (xml.name() == u"sheet") {
            // Each sheet entry is charged as one cell, so the length of the sheet list is bounded
            // by the same budget as the cells.
            if (!budget.Cells(1))
                return false;
            QString id;
            // The id is matched by local name only, since it sits in a namespace whose prefix the
            // file chooses; a sheet without one gets an empty id.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
            ids << id;
        }
    }
    if (xml.hasError())
        return false;

    QHash<QString, QString> targets;
    // A missing relationships part is tolerated unless the budget stopped the read; then no id
    // finds a target and every sheet is read as having no cells.
    if (zip.Read("xl/_rels/workbook.xml.rels", data, budget)) {
        QXmlStreamReader rels(data);
        while (!rels.atEnd()) {
            rels.readNext();
            if (rels.isStartElement() && rels.name() == u"Relationship") {
                const QXmlStreamAttributes a = rels.attributes();
                // Only worksheet relationships are kept, so a chart sheet's id maps to nothing and
                // its target stays empty, which ReadSheet takes as a sheet without cells.
                if (a.value("Type").endsWith(u"/worksheet"))
                    targets.insert(a.value("Id").toString(), MemberOfTarget(a.value("Target").toString()));
            }
        }
        if (rels.hasError())
            return false;
    } else if (budget.Stopped())
        return false;
    // QHash::value gives an empty string for an unknown id, keeping sheetTargets the same length
    // and order as the sheet list.
    for (const QString& id : ids)
        book.sheetTargets << targets.value(id);
    return true;
}

// A shared string is the text of its <t> elements outside phonetic runs (<rPh>), text
// nested inside a <t> included. Nesting is counted rather than followed by recursion,
// and a string nested deeper than any spreadsheet program writes makes the part
// damaged: False, as when Budget stops the reading.
constexpr int kMaxStringDepth = 64;

bool ReadXlsxSharedStrings(const ZipArchive& zip, XlsxBook& book, WorkbookBudget& budget)
{
    QByteArray data;
    // The shared strings part is optional; its absence fails the book only when it was the budget
    // that stopped the read.
    if (!zip.Read("xl/sharedStrings.xml", data, budget))
        return !budget.Stopped();
    QXmlStreamReader xml(data);
    QString current;
    // Inside an <si>: the elements open in it, and the levels at which the <t> being
    // read and the phonetic run being skipped opened (0: none).
    bool inString = false;
    int depth = 0, textAt = 0, phoneticAt = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (!inString) {
                // Outside a string, only an <si> starts one; other elements such as the enclosing
                // <sst> are passed over, and each new string starts with cleared counters and
                // text.
                inString = xml.name() == u"si";
                depth = textAt = phoneticAt = 0;
                current.clear();
                continue;
            }
            // depth counts the elements open inside the current <si>, with the <si> itself at 0.
            if (++depth > kMaxStringDepth)
                return false;
            // Only the first <t> or <rPh> to open is marked, and nothing inside a marked element
            // marks again, so text inside an <rPh> is never kept while text anywhere below a <t>
            // is.
            if (xml.name() == u"rPh" && phoneticAt == 0 && textAt == 0)
                phoneticAt = depth;
            else if (xml.name() == u"t" && phoneticAt == 0 && textAt == 0)
                textAt = depth;
        } else if (xml.isEndElement() && inString) {
            // An end element at depth 0 is the </si> itself, so the gathered text is stored; an
            // empty <si> stores an empty string, keeping later indexes aligned.
            if (depth == 0) {
                book.sharedStrings << current;
                inString = false;
                continue;
            }
            // Clearing the mark when its element closes lets a later sibling <t> or <rPh>, as in
            // rich-text runs, mark again.
            if (depth == textAt)
                textAt = 0;
            if (depth == phoneticAt)
                phoneticAt = 0;
            --depth;
        } else if (xml.isCharacters() && textAt > 0) {
            // The text is charged before it is appended, so a refusing budget stops current from
            // growing.
            if (!budget.Characters(xml.text().size()))
                return false;
            current += xml.text();
        }
    }
    return true;
}

// Works out for each cell style whether its number format is a date format, starting from the
// built-in date formats and letting the workbook's own <numFmt> entries add or override ids.
bool ReadStyles(const ZipArchive& zip, XlsxBook& book, WorkbookBudget& budget)
{
    QByteArray data;
    if (!zip.Read("xl/styles.xml", data, budget))
        return !budget.Stopped();
    QSet<int> dateFormats;
    // Each id from 0 to 163 that IsBuiltInDateFormat accepts starts as a date format.
    for (int id = 0; id < 164; ++id)
        if (IsBuiltInDateFormat(id))
            dateFormats.insert(id);
    // Formats of the styles are collected first and resolved after the loop, so the <numFmt> list
    // counts wherever it stands in the part.
    std::vector<int> styleFormats;
    // <xf> also appears outside cellXfs, for example under cellStyleXfs; only those inside it are
    // the styles that a cell's s attribute indexes.
    bool inCellXfs = false;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt") {
                // A missing or unparsable numFmtId reads as 0, and a custom code without a date
                // part removes even a built-in id from the date set.
                const int id = a.value("numFmtId").toInt();
                if (IsDateFormatCode(a.value("formatCode").toString()))
                    dateFormats.insert(id);
                else
                    dateFormats.remove(id);
            } else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs)
                styleFormats.push_back(a.value("numFmtId").toInt());
        } else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
    }
    for (int format : styleFormats)
        book.dateStyles.push_back(dateFormats.contains(format));
    return true;
}

// Turns a cell's t attribute, style index, <v> text and inline text into a WorkbookCell; an absent
// or unknown type falls through to the number case.
WorkbookCell CellOf(const XlsxBook& book, QStringView type, int style, const QString& value, const QString& inlineText)
{
    if (type == u"inlineStr")
        return WorkbookCell::FromText(inlineText);
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        // A shared string index that is not a number or lies outside the table yields a #REF!
        // error cell rather than failing the sheet.
        return ok && index >= 0 && index < book.sharedStrings.size() ? WorkbookCell::FromText(book.sharedStrings[index])
                                                                     : WorkbookCell::FromError("#REF!");
    }
    if (type == u"str")
        return WorkbookCell::FromText(value);
    if (type == u"e")
        return WorkbookCell::FromError(value);
    // Past the text types, an empty value leaves the cell empty, which ReadSheet then drops.
    if (value.isEmpty())
        return {};
    if (type == u"b")
        return WorkbookCell::FromText(value.trimmed() == "1" ? "TRUE" : "FALSE");
    if (type == u"d") {
        // Only the leading ten characters, the date part of an ISO timestamp, are parsed; if they
        // are not a valid date the raw text is kept.
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        return date.isValid() ? WorkbookCell::FromDate(date) : WorkbookCell::FromText(value);
    }
    double number = 0;
    // Text that does not parse as a number gives a #VALUE! error cell.
    if (!ParseXmlNumber(value, number))
        return WorkbookCell::FromError("#VALUE!");
    // A style index outside dateStyles, as when styles.xml is missing, counts as not a date, and a
    // serial that gives no valid date stays a number.
    if (style >= 0 && size_t(style) < book.dateStyles.size() && book.dateStyles[size_t(style)]) {
        const QDate date = SpreadsheetSerialToDate(number, book.date1904);
        if (date.isValid())
            return WorkbookCell::FromDate(date);
    }
    return WorkbookCell::FromNumber(number);
}

// Reads one worksheet member into sheet, adding each non-empty cell in document order and adding a
// row just before its first kept cell.
bool ReadSheet(
    const ZipArchive& zip, const XlsxBook& book, const QString& member, WorkbookSheet& sheet, WorkbookBudget& budget)
{
    QByteArray data;
    if (member.isEmpty())
        return true; // a chart sheet holds no cells
    if (!zip.Read(member, data, budget))
        return false;
    QXmlStreamReader xml(data);
    // row and column hold the current 1-based position; lastRowAdded keeps several cells of one
    // row from adding that row again.
    int row = 0, column = 0, lastRowAdded = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            // Rows and columns past the sheet stay one past it, so counting on cannot
            // overflow; their cells are dropped.
            const int r = xml.attributes().value("r").toInt();
            // Without a positive r attribute the row follows the previous one.
            row = r > 0 ? std::min(r, WorkbookSheet::MaxRows + 1) : std::min(row + 1, WorkbookSheet::MaxRows + 1);
            column = 0;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes a = xml.attributes();
            int r = 0, c = 0;
            // A cell without a parsable reference takes the next column; only the column of the
            // reference is used, the row always comes from the enclosing <row>.
            if (ParseCellAddress(a.value("r").toString(), r, c))
                column = c;
            else
                column = std::min(column + 1, WorkbookSheet::MaxColumns + 1);
            const QString type = a.value("t").toString();
            const QString styleText = a.value("s").toString();
            // A missing s attribute means style 0.
            const int style = styleText.isEmpty() ? 0 : styleText.toInt();
            QString value, inlineText;
            // The children of <c> are consumed here, so the outer loop resumes after </c>;
            // children other than <v> and <is>, such as a formula, are skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.name() == u"is") {
                    // Inline text joins the direct <t> children with the <t> of each rich-text run
                    // <r>; every other child is skipped.
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"t")
                            inlineText += xml.readElementText();
                        else if (xml.name() == u"r") {
                            while (xml.readNextStartElement())
                                if (xml.name() == u"t")
                                    inlineText += xml.readElementText();
                                else
                                    xml.skipCurrentElement();
                        } else
                            xml.skipCurrentElement();
                    }
                } else
                    xml.skipCurrentElement();
            }
            // Inline text is charged once the whole cell has been read.
            if (!budget.Characters(inlineText.size()))
                return false;
            const WorkbookCell cell = CellOf(book, type, style, value, inlineText);
            // Empty cells and cells on a row before the first or beyond MaxRows are dropped
            // without being charged.
            if (cell.kind == WorkbookCell::Kind::Empty || row < 1 || row > WorkbookSheet::MaxRows)
                continue;
            if (!budget.Cells(1))
                return false;
            if (lastRowAdded != row) {
                sheet.AddRows(row, 1);
                lastRowAdded = row;
            }
            sheet.AddCells(column, 1, cell);
        }
    }
    return !xml.hasError();
}

} // namespace

// Fails if the zip cannot open or any of the three book-wide passes fails; sheets is filled only
// after they succeed, with one WorkbookSheet per entry in the sheet list, chart sheets included.
bool ReadXlsxWorkbook(const QString& fileName, std::vector<WorkbookSheet>& sheets, WorkbookBudget& budget)
{
    ZipArchive zip;
    XlsxBook book;
    if (!zip.Open(fileName) || !ReadWorkbookPart(zip, book, budget) || !ReadXlsxSharedStrings(zip, book, budget)
        || !ReadStyles(zip, book, budget))
        return false;
    sheets.assign(size_t(book.sheetTargets.size()), WorkbookSheet());
    // A member named by several sheets is read, and charged, once for each.
    for (qsizetype i = 0; i < book.sheetTargets.size(); ++i)
        if (!ReadSheet(zip, book, book.sheetTargets[i], sheets[size_t(i)], budget))
            return false;
    return true;
}

} // namespace orvek
