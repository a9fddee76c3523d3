// ".xls" workbooks: the BIFF8 ("Workbook") or BIFF5 ("Book") stream taken out of the
// compound file and its records read. The globals give the sheets' offsets, the date
// system, the code page of 8-bit texts, the shared strings and the number formats of
// the cell styles; each sheet's records give its cells: numbers (NUMBER, RK, MULRK; a
// date when the cell's format is one), texts (LABELSST, LABEL, RSTRING), Booleans and
// error values (BOOLERR), and the stored results of formulas (FORMULA, with a text
// result in the STRING record after it). Every read is bounded by the record it
// belongs to, and the records walked in all sheets together never exceed the stream.
//
// A writer may store a formula's text result as the number 0 with no STRING record
// (Calc does so for a cell with a number or date format whose formula gives a text:
// =FIXED(H6+0.4;1), a date put together by "&"). Such a 0 is not the cell's value: a
// stored 0 whose formula can give a text (its outermost operation is a text function,
// "&", a text constant, a reference or a choice such as IF or VLOOKUP) makes the cell
// Unknown.

#include "platform/code_pages.h"
#include "platform/workbook_parts.h"
#include "platform/workbook_reader.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace orvek {

namespace {

enum RecordType : quint16 {
    kFormula = 0x0006,
    kArray = 0x0221,
    kSharedFormula = 0x04BC,
    kEof = 0x000A,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kDateMode = 0x0022,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// Little-endian integers; 0 beyond the data.
quint64 Bytes(const QByteArray& d, qint64 at, int count)
{
    if (at < 0 || at + count > d.size())
        return 0;
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(d.at(at + i));
    return value;
}
quint16 U16(const QByteArray& d, qint64 at)
{
    return quint16(Bytes(d, at, 2));
}
quint32 U32(const QByteArray& d, qint64 at)
{
    return quint32(Bytes(d, at, 4));
}
double Float64(const QByteArray& d, qint64 at)
{
    const quint64 raw = Bytes(d, at, 8);
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// A number in RK form: bit 1 marks a 30-bit integer, else the top 30 bits of a double;
// bit 0 marks a value a hundred times too large.
double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2)
        value = double(qint32(rk) >> 2);
    else {
        const quint64 raw = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &raw, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

struct Record {
    quint16 type;
    qint64 data, end; // offsets of the record's data and of the next record
};

bool NextRecord(const QByteArray& s, qint64& at, Record& r)
{
    if (at < 0 || at + 4 > s.size())
        return false;
    r.type = U16(s, at);
    r.data = at + 4;
    r.end = r.data + U16(s, at + 2);
    at = r.end;
    return r.end <= s.size();
}

// The data of a record and of the CONTINUE records after it, read as one: a text whose
// characters run into the next piece finds there a new flags byte saying whether they
// go on in one or two bytes.
class RecordReader {
public:
    RecordReader(const QByteArray& s, const Record& first, qint64& next)
        : s_(s)
    {
        pieces_.push_back({ first.data, first.end });
        Record r;
        for (qint64 at = next; NextRecord(s, at, r) && r.type == kContinue; next = at)
            pieces_.push_back({ r.data, r.end });
        at_ = first.data;
    }
    explicit RecordReader(const QByteArray& s, const Record& only)
        : s_(s)
    {
        pieces_.push_back({ only.data, only.end });
        at_ = only.data;
    }

    bool Skip(qint64 n)
    {
        while (n > 0) {
            if (!Available())
                return false;
            const qint64 step = std::min(n, pieces_[piece_].second - at_);
            at_ += step;
            n -= step;
        }
        return true;
    }
    bool Read(int count, quint32& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (!Available())
                return false;
            value |= quint32(quint8(s_[at_++])) << (8 * i);
        }
        return true;
    }
    // A BIFF8 text of Chars characters: a flags byte (bit 0: two bytes per character,
    // bit 2: phonetic data, bit 3: formatting runs), the counts those bits announce,
    // the characters, then the runs and the phonetic data, which are skipped.
    bool Biff8Text(quint32 chars, QString& text)
    {
        quint32 flags = 0, runs = 0, phonetic = 0;
        if (!Read(1, flags) || ((flags & 8) && !Read(2, runs)) || ((flags & 4) && !Read(4, phonetic)))
            return false;
        text.clear();
        bool wide = flags & 1;
        while (chars > 0) {
            if (at_ == pieces_[piece_].second) {
                // The characters go on in the next piece, after a flags byte of their own.
                if (piece_ + 1 == pieces_.size())
                    return false;
                at_ = pieces_[++piece_].first;
                quint32 more = 0;
                if (!Read(1, more))
                    return false;
                wide = more & 1;
            }
            const qint64 width = wide ? 2 : 1;
            const qint64 n = std::min<qint64>(chars, (pieces_[piece_].second - at_) / width);
            if (n == 0)
                return false;
            const char* p = s_.constData() + at_;
            if (wide)
                for (qint64 i = 0; i < n; ++i)
                    text += QChar(char16_t(quint8(p[2 * i]) | quint8(p[2 * i + 1]) << 8));
            else
                text += QString::fromLatin1(p, n);
            at_ += n * width;
            chars -= quint32(n);
        }
        return Skip(qint64(runs) * 4) && Skip(phonetic);
    }

private:
    // True when a byte is left; moves into the next piece when this one is used up.
    bool Available()
    {
        while (at_ >= pieces_[piece_].second) {
            if (piece_ + 1 == pieces_.size())
                return false;
            at_ = pieces_[++piece_].first;
        }
        return true;
    }

    const QByteArray& s_;
    std::vector<std::pair<qint64, qint64>> pieces_;
    size_t piece_ = 0;
    qint64 at_ = 0;
};

// What the outermost operation of a formula gives.
enum class FormulaResult { Number, Text, Either };

// Functions (by their BIFF number) whose result is a text.
bool IsTextFunction(quint16 function)
{
    switch (function) {
    case 13: // DOLLAR
    case 14: // FIXED
    case 30: // REPT
    case 31: // MID
    case 48: // TEXT
    case 111: // CHAR
    case 112: // LOWER
    case 113: // UPPER
    case 114: // PROPER
    case 115: // LEFT
    case 116: // RIGHT
    case 118: // TRIM
    case 119: // REPLACE
    case 120: // SUBSTITUTE
    case 130: // T
    case 162: // CLEAN
    case 204: // USDOLLAR
    case 207: // REPLACEB
    case 208: // LEFTB
    case 209: // RIGHTB
    case 210: // MIDB
    case 214: // ASC
    case 215: // DBCS
    case 219: // ADDRESS
    case 244: // INFO
    case 336: // CONCATENATE
    case 352: // DATESTRING
    case 353: // NUMBERSTRING
    case 354: // ROMAN
    case 360: // PHONETIC
    case 368: // BAHTTEXT
        return true;
    default:
        return false;
    }
}

// Functions whose result is whatever a cell or an argument holds, and add-in functions.
bool IsEitherFunction(quint16 function)
{
    switch (function) {
    case 1: // IF
    case 28: // LOOKUP
    case 29: // INDEX
    case 78: // OFFSET
    case 100: // CHOOSE
    case 101: // HLOOKUP
    case 102: // VLOOKUP
    case 125: // CELL
    case 148: // INDIRECT
    case 255: // an add-in or newer function, named by the token before
    case 358: // GETPIVOTDATA
    case 359: // HYPERLINK
        return true;
    default:
        return false;
    }
}

// The result of the formula whose tokens (in reverse Polish order) are Tokens: the
// operation of the last token that is not a parenthesis, a unary plus or a space.
// Either when the tokens cannot be walked.
FormulaResult ResultOfFormula(const QByteArray& tokens, bool biff8)
{
    qint64 at = 0, root = -1;
    while (at < tokens.size()) {
        const quint8 ptg = quint8(tokens[at]);
        const quint8 base = ptg < 0x20 ? ptg : quint8(0x20 | (ptg & 0x1F));
        qint64 size = -1; // bytes after the token's own
        switch (base) {
        case 0x01: // a shared or array formula, kept in another record
        case 0x02:
            size = 4;
            break;
        case 0x17: // a text constant
            if (at + 1 >= tokens.size())
                return FormulaResult::Either;
            if (biff8) {
                if (at + 2 >= tokens.size())
                    return FormulaResult::Either;
                size = 2 + qint64(quint8(tokens[at + 1])) * ((tokens[at + 2] & 1) ? 2 : 1);
            } else
                size = 1 + qint64(quint8(tokens[at + 1]));
            break;
        case 0x19: // an attribute; CHOOSE's carries a jump table
            if (at + 3 >= tokens.size())
                return FormulaResult::Either;
            size = 3;
            if (tokens[at + 1] & 0x04)
                size += 2 * (qint64(U16(tokens, at + 2)) + 1);
            break;
        case 0x1C:
        case 0x1D:
            size = 1;
            break;
        case 0x1E:
            size = 2;
            break;
        case 0x1F:
            size = 8;
            break;
        case 0x20:
            size = 7;
            break;
        case 0x21:
        case 0x29:
        case 0x2E:
        case 0x2F:
            size = 2;
            break;
        case 0x22:
            size = 3;
            break;
        case 0x23:
            size = biff8 ? 4 : 14;
            break;
        case 0x24:
        case 0x2A:
        case 0x2C:
            size = biff8 ? 4 : 3;
            break;
        case 0x25:
        case 0x2B:
        case 0x2D:
            size = biff8 ? 8 : 6;
            break;
        case 0x26:
        case 0x27:
        case 0x28:
            size = 6;
            break;
        case 0x39:
            size = biff8 ? 6 : 24;
            break;
        case 0x3A:
        case 0x3C:
            size = biff8 ? 6 : 17;
            break;
        case 0x3B:
        case 0x3D:
            size = biff8 ? 10 : 20;
            break;
        default:
            if (base >= 0x03 && base <= 0x16)
                size = 0; // operators
            break;
        }
        if (size < 0)
            return FormulaResult::Either;
        const bool transparent = base == 0x12 || base == 0x15 || (base == 0x19 && !(tokens[at + 1] & 0x10));
        if (!transparent)
            root = at;
        at += 1 + size;
    }
    if (root < 0 || at != tokens.size())
        return FormulaResult::Either;
    const quint8 ptg = quint8(tokens[root]);
    const quint8 base = ptg < 0x20 ? ptg : quint8(0x20 | (ptg & 0x1F));
    if (base == 0x21 || base == 0x22) {
        const quint16 function = U16(tokens, root + (base == 0x21 ? 1 : 2)) & 0x7FFF;
        return IsTextFunction(function)  ? FormulaResult::Text
            : IsEitherFunction(function) ? FormulaResult::Either
                                         : FormulaResult::Number;
    }
    if (base == 0x08 || base == 0x17)
        return FormulaResult::Text;
    // Arithmetic and comparisons, minus, percent, errors, Booleans, numbers, SUM.
    if ((base >= 0x03 && base <= 0x07) || (base >= 0x09 && base <= 0x0E) || base == 0x13 || base == 0x14
        || (base >= 0x1C && base <= 0x1F) || base == 0x19)
        return FormulaResult::Number;
    return FormulaResult::Either;
}

QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    default:
        return "#N/A";
    }
}

struct Globals {
    bool biff8 = false;
    bool date1904 = false;
    int codePage = CodePage1252;
    std::vector<quint32> sheetOffsets;
    QStringList sharedStrings;
    std::vector<int> styleFormats; // number format of each cell style (XF)
    QSet<int> dateFormats;

    // A text whose character count takes CountBytes bytes: BIFF8 texts carry their own
    // flags, BIFF5 texts are bytes of the workbook's code page.
    QString Text(RecordReader& reader, int countBytes) const
    {
        quint32 chars = 0, byte = 0;
        QString text;
        if (!reader.Read(countBytes, chars))
            return text;
        if (biff8)
            reader.Biff8Text(chars, text);
        else
            for (quint32 i = 0; i < chars && reader.Read(1, byte); ++i)
                text += CodePageToUnicode(codePage, uchar(byte));
        return text;
    }

    // A number, shown as a date when the cell style's format is a date format.
    WorkbookCell Number(double value, int style) const
    {
        if (style >= 0 && size_t(style) < styleFormats.size() && dateFormats.contains(styleFormats[size_t(style)])) {
            const QDate date = SpreadsheetSerialToDate(value, date1904);
            if (date.isValid())
                return WorkbookCell::FromDate(date);
        }
        return WorkbookCell::FromNumber(value);
    }
};

void ReadXlsSharedStrings(const QByteArray& s, const Record& r, qint64& next, Globals& g)
{
    RecordReader reader(s, r, next);
    quint32 total = 0, unique = 0;
    if (!reader.Read(4, total) || !reader.Read(4, unique))
        return;
    for (quint32 i = 0; i < unique; ++i) {
        quint32 chars = 0;
        QString text;
        if (!reader.Read(2, chars) || !reader.Biff8Text(chars, text))
            return;
        g.sharedStrings << text;
    }
}

Globals ReadGlobals(const QByteArray& s)
{
    Globals g;
    for (int id = 0; id < 164; ++id)
        if (IsBuiltInDateFormat(id))
            g.dateFormats.insert(id);
    Record r;
    for (qint64 at = 0; NextRecord(s, at, r) && r.type != kEof;) {
        switch (r.type) {
        case kBof:
            g.biff8 = U16(s, r.data) == 0x0600;
            break;
        case kCodePage:
            g.codePage = U16(s, r.data);
            break;
        case kBoundSheet:
            g.sheetOffsets.push_back(U32(s, r.data));
            break;
        case kDateMode:
            g.date1904 = U16(s, r.data) == 1;
            break;
        case kXf:
            g.styleFormats.push_back(U16(s, r.data + 2));
            break;
        case kSst:
            if (g.biff8)
                ReadXlsSharedStrings(s, r, at, g);
            break;
        case kFormat: {
            const int id = U16(s, r.data);
            RecordReader reader(s, r);
            if (reader.Skip(2) && IsDateFormatCode(g.Text(reader, g.biff8 ? 2 : 1)))
                g.dateFormats.insert(id);
            else
                g.dateFormats.remove(id);
            break;
        }
        default:
            break;
        }
    }
    return g;
}

struct PlacedCell {
    int row, column;
    WorkbookCell cell;
};

// The cells of the sheet whose substream starts at At; WalkLeft is what is left of the
// bytes the sheets may walk together. False when it runs out, or when Budget, charged
// with the cells, stops the reading.
bool ReadSheetCells(const QByteArray& s, qint64 at, const Globals& g, qint64& walkLeft, WorkbookBudget& budget,
    std::vector<PlacedCell>& cells)
{
    auto place = [&cells](const Record& r, const QByteArray& d, const WorkbookCell& cell) {
        cells.push_back({ U16(d, r.data) + 1, U16(d, r.data + 2) + 1, cell });
    };
    int depth = 0; // charts embedded in the sheet bring substreams of their own
    int pendingRow = -1, pendingColumn = -1; // a formula whose text result follows
    // A stored 0 of a shared or array formula is judged by the formula of its range,
    // whose record (SHRFMLA, ARRAY) follows the range's first cell: by the end of the
    // sheet. Ranges are keyed by their first cell (row << 16 | column).
    struct ZeroOfRange {
        size_t cell;
        quint32 range;
        int style;
    };
    std::vector<ZeroOfRange> rangeZeros;
    QHash<quint32, QByteArray> rangeFormulas;
    qint64 charged = 0; // the cells charged to Budget
    Record r;
    while (NextRecord(s, at, r)) {
        walkLeft -= r.end - r.data + 4;
        if (walkLeft < 0 || !budget.Cells(qint64(cells.size()) - charged))
            return false;
        charged = qint64(cells.size());
        if (r.type == kBof)
            ++depth;
        else if (r.type == kEof && --depth <= 0)
            break;
        if (depth > 1)
            continue;
        const qint64 size = r.end - r.data;
        const int style = U16(s, r.data + 4);
        switch (r.type) {
        case kNumber:
            if (size >= 14)
                place(r, s, g.Number(Float64(s, r.data + 6), style));
            break;
        case kRk:
            if (size >= 10)
                place(r, s, g.Number(RkValue(U32(s, r.data + 6)), style));
            break;
        case kMulRk: {
            const int row = U16(s, r.data) + 1, first = U16(s, r.data + 2) + 1;
            for (qint64 i = 0; r.data + 4 + 6 * i + 6 <= r.end - 2; ++i)
                cells.push_back(
                    { row, first + int(i), g.Number(RkValue(U32(s, r.data + 6 + 6 * i)), U16(s, r.data + 4 + 6 * i)) });
            break;
        }
        case kLabelSst:
            if (size >= 10 && g.biff8) {
                const quint32 index = U32(s, r.data + 6);
                place(r, s,
                    index < quint32(g.sharedStrings.size()) ? WorkbookCell::FromText(g.sharedStrings[index])
                                                            : WorkbookCell::FromError("#REF!"));
            }
            break;
        case kLabel:
        case kRString:
            if (size >= 8) {
                RecordReader reader(s, r);
                reader.Skip(6);
                place(r, s, WorkbookCell::FromText(g.Text(reader, 2)));
            }
            break;
        case kBoolErr:
            if (size >= 8) {
                const quint8 value = quint8(s[r.data + 6]);
                place(r, s,
                    s[r.data + 7] ? WorkbookCell::FromError(ErrorText(value))
                                  : WorkbookCell::FromText(value ? "TRUE" : "FALSE"));
            }
            break;
        case kFormula:
            // The result: a number, or, marked by 0xFFFF in its last two bytes, a text
            // (in the STRING record after it), a Boolean, an error code or an empty text.
            pendingRow = -1;
            if (size < 20)
                break;
            if (U16(s, r.data + 12) != 0xFFFF) {
                const double value = Float64(s, r.data + 6);
                const QByteArray tokens
                    = s.mid(r.data + 22, std::clamp<qint64>(r.end - r.data - 22, 0, U16(s, r.data + 20)));
                if (value != 0)
                    place(r, s, g.Number(value, style));
                else if (tokens.size() == 5 && tokens[0] == 0x01) {
                    rangeZeros.push_back({ cells.size(), quint32(U16(tokens, 1)) << 16 | U16(tokens, 3), style });
                    place(r, s, WorkbookCell::FromUnknown());
                } else
                    place(r, s,
                        ResultOfFormula(tokens, g.biff8) == FormulaResult::Number ? g.Number(value, style)
                                                                                  : WorkbookCell::FromUnknown());
            } else if (s[r.data + 6] == 0) {
                pendingRow = U16(s, r.data) + 1;
                pendingColumn = U16(s, r.data + 2) + 1;
            } else if (s[r.data + 6] == 1)
                place(r, s, WorkbookCell::FromText(s[r.data + 8] ? "TRUE" : "FALSE"));
            else if (s[r.data + 6] == 2)
                place(r, s, WorkbookCell::FromError(ErrorText(quint8(s[r.data + 8]))));
            break;
        case kSharedFormula:
        case kArray: {
            // The range's first row and column, then the formula's size and tokens.
            const qint64 head = r.type == kSharedFormula ? 8 : 12;
            if (size >= head + 2)
                rangeFormulas.insert(quint32(U16(s, r.data)) << 16 | quint8(s[r.data + 4]),
                    s.mid(r.data + head + 2, std::clamp<qint64>(size - head - 2, 0, U16(s, r.data + head))));
            break;
        }
        case kString:
            if (pendingRow >= 0) {
                qint64 next = at;
                RecordReader reader(s, r, next);
                cells.push_back({ pendingRow, pendingColumn, WorkbookCell::FromText(g.Text(reader, 2)) });
            }
            pendingRow = -1;
            break;
        default:
            break;
        }
    }
    if (!budget.Cells(qint64(cells.size()) - charged))
        return false;
    for (const ZeroOfRange& zero : rangeZeros) {
        const auto formula = rangeFormulas.constFind(zero.range);
        if (formula != rangeFormulas.cend() && ResultOfFormula(*formula, g.biff8) == FormulaResult::Number)
            cells[zero.cell].cell = g.Number(0, zero.style);
    }
    return true;
}

} // namespace

bool ReadXlsWorkbook(const QString& fileName, std::vector<WorkbookSheet>& sheets, WorkbookBudget& budget)
{
    sheets.clear();
    QFile file(fileName);
    // The whole file is charged before it is read; the stream and the texts lie in it.
    if (!file.open(QIODevice::ReadOnly) || !budget.Characters(file.size()))
        return false;
    QByteArray s;
    if (!ReadCompoundStream(file.readAll(), { "Workbook", "Book" }, s))
        return false;
    Record bof;
    qint64 at = 0;
    if (!NextRecord(s, at, bof) || bof.type != kBof || (U16(s, bof.data) != 0x0600 && U16(s, bof.data) != 0x0500))
        return false;
    const Globals g = ReadGlobals(s);
    qint64 walkLeft = s.size();
    if (!budget.Cells(qint64(g.sheetOffsets.size())))
        return false;
    sheets.assign(g.sheetOffsets.size(), WorkbookSheet());
    for (size_t i = 0; i < g.sheetOffsets.size(); ++i) {
        std::vector<PlacedCell> cells;
        if (!ReadSheetCells(s, g.sheetOffsets[i], g, walkLeft, budget, cells)) {
            sheets.clear();
            return false;
        }
        // In row and column order; of two records for one cell the later wins.
        std::stable_sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (size_t k = 0; k < cells.size(); ++k) {
            const PlacedCell& c = cells[k];
            if (k + 1 < cells.size() && cells[k + 1].row == c.row && cells[k + 1].column == c.column)
                continue;
            if (k == 0 || cells[k - 1].row != c.row)
                sheets[i].AddRows(c.row, 1);
            sheets[i].AddCells(c.column, 1, c.cell);
        }
    }
    return true;
}

} // namespace orvek
