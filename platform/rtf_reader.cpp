#include "platform/rtf_reader.h"

#include "platform/code_pages.h"

#include <QBuffer>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace orvek {

namespace {

// Limits that keep malformed input harmless. Groups deeper than the nesting limit keep
// the state of the deepest tracked group; a keyword longer than its limit is ignored.
constexpr int kMaxKeywordLength = 32;
// Digits past the tenth are consumed but not counted. Ten digits fit in a qint64 before Parse
// clamps the value to the int range.
constexpr int kMaxParameterDigits = 10;
// A group opened at this depth saves no state and is only counted in excessDepth_.
constexpr int kMaxNesting = 512;
// This caps the bytes taken from \bin; the hex buffer may hold twice as many characters, two hex
// digits making one byte.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// Where the characters and control words of the current group go. Under Skip, HandleControlWord
// returns at once and AppendByte and AppendChar drop everything until the group closes.
enum class Dest {
    Text,
    Skip,
    FontTable,
    FontEntry,
    ColorTable,
    Picture,
    FieldInstruction,
};

// Copied onto the stack at each opening brace and restored at the closing one, so a property set
// inside a group ends with it. A halfPoints of 24 is 12 points.
struct CharState {
    int font = -1; // font number (\fN), -1 = the default font
    int halfPoints = 24; // \fsN
    bool bold = false, italic = false, strike = false, hidden = false;
    bool underline = false;
    int script = 0; // 0 normal, 1 subscript, 2 superscript
    int color = 0; // \cfN, 0 = automatic
    int back = 0; // \cbN or \highlightN, 0 = none
    QString href; // the hyperlink the text belongs to
};

// Lives in the group state like CharState, but \pard resets it to these defaults.
struct ParaState {
    int align = 0; // 0 left, 1 right, 2 centre, 3 justified
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool inTable = false;
    bool keepNext = false; // \keepn
};

struct GroupState {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
};

// charset stays -1 when the entry states none; CodePageOfFont then uses the document's code page.
struct FontEntry {
    QString name;
    int charset = -1;
};

// A stretch of text in one format, or a single picture. AppendChar starts a new run whenever the
// format changes or the previous run is a picture, so text never joins an image run.
struct Run {
    QString text;
    QTextCharFormat format;
    bool isImage = false;
    QImage image;
    QSizeF imageSize; // pixels of the layout
};

// Both formats are filled in when the paragraph ends (EndParagraph or EndCell), from the state at
// that moment, so properties set anywhere before the mark apply to the whole paragraph.
struct Para {
    QTextBlockFormat format;
    QTextCharFormat markFormat; // the format of the paragraph mark
    std::vector<Run> runs;
};

struct Cell {
    std::vector<Para> paras;
};

// rightEdges come from \cellx and left from \trleft, both in twips. The gap of 108 twips is also
// what \trowd restores.
struct Row {
    QList<int> rightEdges;
    int left = 0;
    int gap = 108;
    bool header = false;
    bool keep = false;
    std::vector<Cell> cells;
};

// Only the field chosen by isRow carries data; the other stays default.
struct Item {
    bool isRow = false;
    Para para;
    Row row;
};

// hex gathers the digits of the picture's text; binary gathers bytes from \bin and is preferred
// when not empty. supported is set by the last format word met.
struct Picture {
    QByteArray hex;
    QByteArray binary;
    bool supported = false;
    int widthGoal = 0, heightGoal = 0, width = 0, height = 0; // twips, pixels
    int scaleX = 100, scaleY = 100;
};

// Parses once over a byte array it only refers to, so the array must outlive the reader; ReadRtf
// and ReadRtfDocument both keep it within one call.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : data_(data)
    {
    }

    // Fails only when the text does not open with "{\rtf" after white space. Input cut short, or
    // with unknown words, still succeeds with what was read.
    bool Parse(QString* error);

    // The top-level paragraphs and rows in document order, consumed by Emit.
    std::vector<Item> items;
    // True when the last item was closed by a paragraph mark or a row. False when trailing text
    // had no mark, which makes Emit leave that text in the paragraph it lands in.
    bool lastParagraphTerminated = false;
    // The page the document states (\paperw \paperh \margl \margr \margt \margb),
    // in that order; -1 where it states nothing.
    std::array<int, 6> page { -1, -1, -1, -1, -1, -1 };

    // These are public so that the free helpers IsSortedTable and FindKeyword can name them.
    struct WordParameter;
    struct Keyword;

private:
    // Looked up before the current destination's own table, for every control word that is not
    // skipped.
    static std::span<const Keyword> DestinationWords();
    static std::span<const Keyword> FontTableWords();
    static std::span<const Keyword> ColorTableWords();
    static std::span<const Keyword> PictureWords();
    static std::span<const Keyword> TextWords();
    void HandleControlWord(const QByteArray& word, bool hasParam, int param);
    void HandleControlSymbol(char c);
    void PushGroup();
    void PopGroup();
    void AppendByte(uchar byte);
    void AppendChar(QChar ch);
    void EndParagraph();
    void EndCell();
    void EndRow();
    void FinishPicture();
    QTextCharFormat CurrentCharFormat() const;
    QTextBlockFormat CurrentBlockFormat() const;
    int CodePageOfFont(int font) const;
    bool IsSymbolFont(int font) const;
    Para& CurrentPara();
    bool Skipping() const { return state_.dest == Dest::Skip; }

    const QByteArray& data_;
    qsizetype pos_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    // Each closing brace first pays off this count, so the untracked groups close without touching
    // the stack.
    int excessDepth_ = 0; // groups opened beyond kMaxNesting
    int pendingSkip_ = 0; // characters still to skip after \uN
    // Set by \* and consumed by the next control word. An opening brace or any other control
    // symbol clears it.
    bool ignorableNext_ = false;
    // Only \ansicpg1250 changes this; any other code page reads as 1252.
    int documentCodePage_ = CodePage1252;
    // The font used when the character state has no \f of its own (font -1).
    int defaultFont_ = 0;

    // Ordered by font number; a later entry with the same number replaces an earlier one.
    std::map<int, FontEntry> fonts_;
    // The entry being gathered. It is stored when the next \f in the table starts another entry,
    // or when its group or the table closes.
    int fontEntryNumber_ = 0;
    QString fontEntryName_;
    int fontEntryCharset_ = -1;
    // One entry per ';' in the colour table, in order. An entry that stated no component is an
    // invalid QColor, so \cf or \cb pointing at it sets no colour.
    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSeen_ = false;

    Picture picture_;
    // The text of a \fldinst group, examined when that group closes.
    QString fieldInstruction_;
    // The target of the last HYPERLINK instruction. \fldrslt copies it into the character state of
    // its own group.
    QString pendingHref_;

    Para para_; // the paragraph being read
    Row row_; // the row being read (its cells so far)
    Cell cell_; // the cell being read
    // True once text or a picture is in para_. It decides whether \page, \sect and the end of
    // input emit the paragraph.
    bool paraHasContent_ = false;
};

bool Reader::Parse(QString* error)
{
    // White space before the signature is allowed; the document's first brace is then read by the
    // main loop.
    qsizetype start = 0;
    while (start < data_.size() && std::isspace(uchar(data_[start])))
        ++start;
    if (data_.mid(start, 5) != "{\\rtf") {
        if (error)
            *error = QStringLiteral("The text is not RTF: it does not begin with \"{\\rtf\".");
        return false;
    }
    pos_ = start;
    // Counts braces so that the closing brace of the document group stops the scan.
    int depth = 0;
    bool started = false;
    const qsizetype n = data_.size();
    while (pos_ < n) {
        const char c = data_[pos_];
        if (c == '{') {
            ++pos_;
            pendingSkip_ = 0;
            PushGroup();
            ++depth;
            started = true;
            continue;
        }
        if (c == '}') {
            ++pos_;
            pendingSkip_ = 0;
            PopGroup();
            // The check on started keeps a stray closing brace before any group from ending the
            // scan; here one was always read first.
            if (--depth <= 0 && started)
                break; // the document group is closed; anything after it is not RTF
            continue;
        }
        if (c == '\\') {
            ++pos_;
            // A backslash as the very last byte is dropped.
            if (pos_ >= n)
                break;
            const char d = data_[pos_];
            if (std::isalpha(uchar(d))) {
                QByteArray word;
                while (pos_ < n && std::isalpha(uchar(data_[pos_]))) {
                    // At most 33 letters are kept. A word that reaches that length is ignored
                    // below, but its letters and parameter are still consumed.
                    if (word.size() <= kMaxKeywordLength)
                        word.append(data_[pos_]);
                    ++pos_;
                }
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                // A minus sign counts only before a digit; otherwise it stays in the input and is
                // read as text.
                if (pos_ < n && data_[pos_] == '-' && pos_ + 1 < n && std::isdigit(uchar(data_[pos_ + 1]))) {
                    negative = true;
                    ++pos_;
                }
                int digits = 0;
                // For example \fs12345678901 keeps the value 1234567890 from its first ten digits.
                while (pos_ < n && std::isdigit(uchar(data_[pos_]))) {
                    if (digits < kMaxParameterDigits)
                        value = value * 10 + (data_[pos_] - '0');
                    ++digits;
                    ++pos_;
                    hasParam = true;
                }
                // One space after a control word is its delimiter and is never text.
                if (pos_ < n && data_[pos_] == ' ')
                    ++pos_;
                // The clamp keeps the value within int, so the int cast in the call below cannot
                // overflow.
                value = std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL);
                if (word.size() > kMaxKeywordLength)
                    continue;
                // \bin is handled before the skip count and before HandleControlWord's Skipping
                // check, so its raw bytes are never read as RTF, even inside skipped groups. The
                // count is clamped to the bytes that remain.
                if (word == "bin" && hasParam) {
                    // Raw bytes follow; they belong to a picture or are skipped.
                    const qint64 count = std::clamp<qint64>(value, 0, n - pos_);
                    // Outside a picture, or past the size cap, the bytes are passed over without
                    // being kept.
                    if (state_.dest == Dest::Picture && picture_.binary.size() + count <= kMaxPictureBytes)
                        picture_.binary.append(data_.mid(pos_, count));
                    pos_ += count;
                    continue;
                }
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                    continue;
                }
                HandleControlWord(word, hasParam, int(value));
                continue;
            }
            ++pos_;
            // One or two hex digits form the byte; a \' with no hex digit after it is dropped.
            if (d == '\'') {
                // \'xx: a byte in the code page of the current font
                int byte = 0, got = 0;
                while (got < 2 && pos_ < n && std::isxdigit(uchar(data_[pos_]))) {
                    const char h = data_[pos_++];
                    byte = byte * 16 + (std::isdigit(uchar(h)) ? h - '0' : (std::tolower(uchar(h)) - 'a' + 10));
                    ++got;
                }
                if (got == 0)
                    continue;
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                    continue;
                }
                AppendByte(uchar(byte));
                continue;
            }
            // \* does not count as a fallback character; it still marks the next word.
            if (pendingSkip_ > 0 && d != '*') {
                --pendingSkip_;
                continue;
            }
            HandleControlSymbol(d);
            continue;
        }
        ++pos_;
        // Raw line breaks and NUL bytes carry no meaning. A paragraph ends only at \par or at a
        // backslash followed by a line break.
        if (c == '\r' || c == '\n' || c == '\0')
            continue;
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            continue;
        }
        // Only hex digits are collected, so the spaces and line breaks inside picture data are
        // ignored.
        if (state_.dest == Dest::Picture) {
            if (std::isxdigit(uchar(c)) && picture_.hex.size() < 2 * kMaxPictureBytes)
                picture_.hex.append(c);
            continue;
        }
        // Control characters other than tab are dropped.
        if (uchar(c) < 0x20 && c != '\t')
            continue; // binary junk
        AppendByte(uchar(c));
    }
    // A document cut short: what was read still counts.
    while (!stack_.empty() || excessDepth_ > 0)
        PopGroup();
    // A row whose last \row never came is still emitted with the cells read so far.
    if (!cell_.paras.empty() || !row_.cells.empty())
        EndRow();
    // Text after the last paragraph mark becomes the final item, with lastParagraphTerminated
    // false.
    if (paraHasContent_ || !para_.runs.empty()) {
        Item item;
        item.para = std::move(para_);
        items.push_back(std::move(item));
        lastParagraphTerminated = false;
    }
    return true;
}

void Reader::PushGroup()
{
    // Past the limit the group saves nothing; PopGroup later spends this count before touching the
    // stack.
    if (int(stack_.size()) >= kMaxNesting) {
        ++excessDepth_;
        return;
    }
    stack_.push_back(state_);
    // \* applies only to a word in its own group; an opening brace cancels it.
    ignorableNext_ = false;
}

void Reader::PopGroup()
{
    // A closing brace for an untracked group restores nothing, since nothing was saved for it.
    if (excessDepth_ > 0) {
        --excessDepth_;
        return;
    }
    if (stack_.empty())
        return;
    const Dest ending = state_.dest;
    // An entry in its own braces is stored when its group closes. Entries written without braces
    // are stored when the font table closes, if a name is pending.
    if (ending == Dest::FontEntry || (ending == Dest::FontTable && !fontEntryName_.isEmpty())) {
        QString name = fontEntryName_.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        // A trailing ';' ends the name. An entry with neither a name nor a charset is not stored.
        if (!name.isEmpty() || fontEntryCharset_ >= 0)
            fonts_[fontEntryNumber_] = FontEntry { name.trimmed(), fontEntryCharset_ };
        fontEntryName_.clear();
        fontEntryCharset_ = -1;
    }
    // The picture is finished only when leaving the outermost picture group, so nested groups
    // inside \pict do not end it early.
    if (ending == Dest::Picture && (stack_.back().dest != Dest::Picture))
        FinishPicture();
    // The instruction is examined once the outermost instruction group closes. Any field that is
    // not a hyperlink clears the pending target, so its result is not linked.
    if (ending == Dest::FieldInstruction && stack_.back().dest != Dest::FieldInstruction) {
        const QString inst = fieldInstruction_.trimmed();
        pendingHref_.clear();
        if (inst.startsWith(QLatin1String("HYPERLINK"))) {
            // Drops the nine letters of HYPERLINK. In HYPERLINK "target" \o "tip" only the first
            // quoted text is kept; with no quotes, the whole rest of the instruction is the
            // target.
            QString target = inst.mid(9).trimmed();
            const qsizetype q1 = target.indexOf(QLatin1Char('"'));
            const qsizetype q2 = q1 >= 0 ? target.indexOf(QLatin1Char('"'), q1 + 1) : -1;
            if (q1 >= 0 && q2 > q1)
                target = target.mid(q1 + 1, q2 - q1 - 1);
            pendingHref_ = target;
        }
        fieldInstruction_.clear();
    }
    // Restoring the state after the checks above lets them see the destination of the group being
    // closed.
    state_ = stack_.back();
    stack_.pop_back();
}

int Reader::CodePageOfFont(int font) const
{
    // Font -1 means the \deff font. An unknown font number uses the document's code page.
    const auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    if (it == fonts_.end())
        return documentCodePage_;
    if (it->second.name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return SymbolCodePage;
    // Charset 1, like a missing one, uses the document's code page; every other charset goes
    // through CodePageOfCharset.
    if (it->second.charset < 0 || it->second.charset == 1)
        return documentCodePage_;
    return CodePageOfCharset(it->second.charset);
}

bool Reader::IsSymbolFont(int font) const
{
    return CodePageOfFont(font) == SymbolCodePage;
}

void Reader::AppendByte(uchar byte)
{
    // The same byte goes to the text, the font name, the field instruction or the colour table, by
    // destination; in every other destination it is dropped.
    switch (state_.dest) {
    case Dest::Text: {
        const int cp = CodePageOfFont(state_.ch.font);
        if (cp == SymbolCodePage)
            AppendChar(SymbolByteFromRtf(byte));
        else
            AppendChar(CodePageToUnicode(cp, byte));
        break;
    }
    case Dest::FontTable:
    case Dest::FontEntry:
        fontEntryName_.append(CodePageToUnicode(documentCodePage_, byte));
        break;
    case Dest::FieldInstruction:
        fieldInstruction_.append(CodePageToUnicode(documentCodePage_, byte));
        break;
    case Dest::ColorTable:
        // In the colour table only ';' matters: the components arrive as \red, \green and \blue
        // parameters. A leading ';' gives the usual invalid "automatic" entry at index 0.
        if (byte == ';') {
            colors_.append(colorSeen_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorSeen_ = false;
        }
        break;
    default:
        break;
    }
}

void Reader::AppendChar(QChar ch)
{
    if (state_.dest == Dest::FieldInstruction) {
        fieldInstruction_.append(ch);
        return;
    }
    if (state_.dest == Dest::FontTable || state_.dest == Dest::FontEntry) {
        fontEntryName_.append(ch);
        return;
    }
    // Hidden text (\v) and characters in any other destination are dropped here.
    if (state_.dest != Dest::Text || state_.ch.hidden)
        return;
    Para& para = CurrentPara();
    const QTextCharFormat format = CurrentCharFormat();
    // Consecutive characters with an equal format grow one run, so a document with no format
    // changes yields one run per paragraph.
    if (para.runs.empty() || para.runs.back().isImage || para.runs.back().format != format) {
        Run run;
        run.format = format;
        para.runs.push_back(std::move(run));
    }
    para.runs.back().text.append(ch);
    paraHasContent_ = true;
}

// Paragraphs in cells are gathered in para_ too; EndParagraph or EndCell decides where they go.
Para& Reader::CurrentPara()
{
    return para_;
}

QTextCharFormat Reader::CurrentCharFormat() const
{
    QTextCharFormat f;
    // A font whose entry has no name leaves the family unset, so the document's default font
    // applies.
    const auto it = fonts_.find(state_.ch.font < 0 ? defaultFont_ : state_.ch.font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        f.setFontFamilies(QStringList { it->second.name });
    // Half-points are clamped to 1 through 3276, giving 0.5 to 1638 points.
    f.setFontPointSize(std::clamp(state_.ch.halfPoints, 1, 3276) / 2.0);
    if (state_.ch.bold)
        f.setFontWeight(QFont::Bold);
    if (state_.ch.italic)
        f.setFontItalic(true);
    if (state_.ch.underline)
        f.setFontUnderline(true);
    if (state_.ch.strike)
        f.setFontStrikeOut(true);
    if (state_.ch.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (state_.ch.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // Index 0, an index beyond the table or an invalid entry leaves the colour unset; the same
    // holds for the background below.
    if (state_.ch.color > 0 && state_.ch.color < colors_.size() && colors_[state_.ch.color].isValid())
        f.setForeground(colors_[state_.ch.color]);
    if (state_.ch.back > 0 && state_.ch.back < colors_.size() && colors_[state_.ch.back].isValid())
        f.setBackground(colors_[state_.ch.back]);
    // Every run under a \fldrslt of a hyperlink carries the link.
    if (!state_.ch.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(state_.ch.href);
    }
    return f;
}

QTextBlockFormat Reader::CurrentBlockFormat() const
{
    QTextBlockFormat f;
    switch (state_.para.align) {
    case 1:
        f.setAlignment(Qt::AlignRight);
        break;
    case 2:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        f.setAlignment(Qt::AlignJustify);
        break;
    default:
        f.setAlignment(Qt::AlignLeft);
        break;
    }
    // Lengths in twips become layout pixels through PixelsPerTwip. A zero leaves the property
    // unset rather than setting it to 0.
    if (state_.para.left)
        f.setLeftMargin(state_.para.left * PixelsPerTwip);
    if (state_.para.right)
        f.setRightMargin(state_.para.right * PixelsPerTwip);
    if (state_.para.first)
        f.setTextIndent(state_.para.first * PixelsPerTwip);
    if (state_.para.before)
        f.setTopMargin(state_.para.before * PixelsPerTwip);
    if (state_.para.after)
        f.setBottomMargin(state_.para.after * PixelsPerTwip);
    // A custom property, since QTextBlockFormat has no keep-with-next of its own.
    if (state_.para.keepNext)
        f.setProperty(rtfprop::KeepWithNext, true);
    return f;
}

void Reader::EndParagraph()
{
    // The formats come from the state when the mark is read, so \pard or \f at the end of a
    // paragraph still apply to it.
    para_.format = CurrentBlockFormat();
    para_.markFormat = CurrentCharFormat();
    // A paragraph in a table waits in the current cell until \cell or \row closes it.
    if (state_.para.inTable) {
        cell_.paras.push_back(std::move(para_));
    } else {
        Item item;
        item.para = std::move(para_);
        items.push_back(std::move(item));
        lastParagraphTerminated = true;
    }
    para_ = Para();
    paraHasContent_ = false;
}

void Reader::EndCell()
{
    // The text since the last paragraph mark becomes the cell's last paragraph, even when empty,
    // so every cell holds at least one paragraph.
    para_.format = CurrentBlockFormat();
    para_.markFormat = CurrentCharFormat();
    cell_.paras.push_back(std::move(para_));
    para_ = Para();
    paraHasContent_ = false;
    row_.cells.push_back(std::move(cell_));
    cell_ = Cell();
}

void Reader::EndRow()
{
    // Pending content is closed into a final cell. With nothing pending, the row ends with the
    // cells it already has.
    if (paraHasContent_ || !para_.runs.empty() || !cell_.paras.empty())
        EndCell();
    Item item;
    item.isRow = true;
    item.row = std::move(row_);
    // Each row keeps its geometry; the next \trowd starts a new one, a row without
    // \trowd repeats the previous geometry.
    row_.cells.clear();
    // Only the cells are cleared; the geometry copied back serves the next row unless \trowd
    // resets it.
    row_.rightEdges = item.row.rightEdges;
    row_.left = item.row.left;
    row_.gap = item.row.gap;
    row_.header = item.row.header;
    row_.keep = item.row.keep;
    // A row without cells is dropped, yet still counts as terminating the text before it.
    if (!item.row.cells.empty())
        items.push_back(std::move(item));
    lastParagraphTerminated = true;
}

void Reader::FinishPicture()
{
    // Pictures in other formats, such as metafiles, are discarded with all their data.
    if (!picture_.supported) {
        picture_ = Picture();
        return;
    }
    QByteArray bytes = picture_.binary;
    // Hex digits are decoded only when no \bin data came.
    if (bytes.isEmpty())
        bytes = QByteArray::fromHex(picture_.hex);
    QImage image;
    // loadFromData guesses the format from the bytes. Data that does not decode leaves a null
    // image, and nothing is added.
    image.loadFromData(bytes);
    if (!image.isNull()) {
        // The goal sizes in twips win over the image's own pixel size. For example, \picwgoal1440
        // with \picscalex50 gives 720 twips' worth of pixels. Scales are clamped to 1 through
        // 10000 percent.
        double w = picture_.widthGoal > 0 ? picture_.widthGoal * PixelsPerTwip : image.width();
        double h = picture_.heightGoal > 0 ? picture_.heightGoal * PixelsPerTwip : image.height();
        w = w * std::clamp(picture_.scaleX, 1, 10000) / 100.0;
        h = h * std::clamp(picture_.scaleY, 1, 10000) / 100.0;
        Run run;
        run.isImage = true;
        run.image = image;
        run.imageSize = QSizeF(w, h);
        // This is called before PopGroup restores the enclosing state, so the format is the one
        // inside the \pict group.
        run.format = CurrentCharFormat();
        // The picture belongs to the text group around the \pict group.
        CurrentPara().runs.push_back(std::move(run));
        paraHasContent_ = true;
    }
    picture_ = Picture();
}

void Reader::HandleControlSymbol(char c)
{
    // \* only marks the next control word, so it returns without clearing the flag at the end.
    switch (c) {
    case '*':
        ignorableNext_ = true;
        return;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are text.
        AppendChar(QLatin1Char(c));
        break;
    // \~ is a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
    case '~':
        AppendChar(QChar(0x00A0));
        break;
    case '-':
        AppendChar(QChar(0x00AD));
        break;
    case '_':
        AppendChar(QChar(0x2011));
        break;
    // A backslash before a raw line break is a paragraph mark in text.
    case '\r':
    case '\n':
        if (state_.dest == Dest::Text)
            EndParagraph();
        break;
    case '\t':
        AppendChar(QLatin1Char('\t'));
        break;
    default:
        break;
    }
    // Any other symbol cancels a pending \*, so \* must stand directly before its word.
    ignorableNext_ = false;
}

// The control words the reader acts on. The words that open or mark a destination act
// wherever they stand; the others belong to the destination being read: the font
// table, the colour table, a picture, or the text (which includes a field's
// instruction). A word of none of them is ignored. Each table is sorted by word, for the
// binary search in HandleControlWord; Arg is what an action shared by several words
// needs (a character, an alignment, a page side).
struct Reader::WordParameter {
    bool present = false;
    // Present tells "\b" (on) from "\b0" (off), which the value alone cannot.
    int value = 0; // 0 when the word has none
    // A toggle without a parameter turns its property on, with 0 off.
    bool On() const { return !present || value != 0; }
};

struct Reader::Keyword {
    std::string_view word;
    // The action gets the reader, the word's parameter and the table's arg, so one lambda can
    // serve several words.
    void (*act)(Reader&, WordParameter, int);
    int arg = 0;
};

namespace {

// Strict ordering also rejects duplicate words. The static_asserts make a table edited out of
// order fail to compile, since an unsorted table would break FindKeyword's binary search.
constexpr bool IsSortedTable(std::span<const Reader::Keyword> table)
{
    for (size_t i = 1; i < table.size(); ++i)
        if (!(table[i - 1].word < table[i].word))
            return false;
    return true;
}

// Words match exactly and case-sensitively, comparing bytes, so uppercase sorts before lowercase.
const Reader::Keyword* FindKeyword(std::span<const Reader::Keyword> table, std::string_view word)
{
    const auto it = std::lower_bound(table.begin(), table.end(), word,
        [](const Reader::Keyword& keyword, std::string_view w) { return keyword.word < w; });
    return it != table.end() && it->word == word ? &*it : nullptr;
}

} // namespace

std::span<const Reader::Keyword> Reader::DestinationWords()
{
    // Skipping lasts until the word's group closes, because the destination lives in the group
    // state.
    constexpr auto skip = [](Reader& r, WordParameter, int) { r.state_.dest = Dest::Skip; };
    // Words that only group what follows: their text is read, even when marked \*.
    constexpr auto none = [](Reader&, WordParameter, int) {};
    static constexpr Keyword table[] = {
        { "annotation", skip },
        { "atnauthor", skip },
        { "atnid", skip },
        { "bkmkend", skip },
        { "bkmkstart", skip },
        { "colorschememapping", skip },
        { "colortbl",
            [](Reader& r, WordParameter, int) {
                // A second colour table replaces the first instead of adding to it.
                r.state_.dest = Dest::ColorTable;
                r.colors_.clear();
            } },
        { "comment", skip },
        { "datastore", skip },
        { "docvar", skip },
        { "fchars", skip },
        { "field", none },
        { "filetbl", skip },
        { "fldinst",
            [](Reader& r, WordParameter, int) {
                // The instruction's text is gathered from here; the group's close in PopGroup
                // turns it into pendingHref_.
                r.state_.dest = Dest::FieldInstruction;
                r.fieldInstruction_.clear();
            } },
        { "fldrslt", [](Reader& r, WordParameter, int) { r.state_.ch.href = r.pendingHref_; } },
        { "fldtype", skip },
        { "fonttbl", [](Reader& r, WordParameter, int) { r.state_.dest = Dest::FontTable; } },
        { "footer", skip },
        { "footerf", skip },
        { "footerl", skip },
        { "footerr", skip },
        { "footnote", skip },
        { "generator", skip },
        { "header", skip },
        { "headerf", skip },
        { "headerl", skip },
        { "headerr", skip },
        { "info", skip },
        { "latentstyles", skip },
        { "lchars", skip },
        { "listoverridetable", skip },
        { "listtable", skip },
        { "listtext", skip },
        { "mmathPr", skip },
        { "nonshppict", skip },
        { "object", skip },
        { "pgdsctbl", skip },
        { "pict",
            [](Reader& r, WordParameter, int) {
                // A new \pict drops any data left from an earlier unfinished picture.
                r.state_.dest = Dest::Picture;
                r.picture_ = Picture();
            } },
        { "pn", skip },
        { "pntext", skip },
        { "pntxta", skip },
        { "pntxtb", skip },
        { "revtbl", skip },
        { "rsidtbl", skip },
        { "shp", none },
        { "shpinst", skip },
        { "shppict", none },
        { "shprslt", none },
        { "sp", skip },
        { "stylesheet", skip },
        { "template", skip },
        { "themedata", skip },
        { "ud", none },
        { "upr", none },
        { "userprops", skip },
        { "xmlnstbl", skip },
    };
    // Any out-of-order edit to the table fails here at compile time.
    static_assert(IsSortedTable(table));
    return table;
}

std::span<const Reader::Keyword> Reader::FontTableWords()
{
    static constexpr Keyword table[] = {
        { "f",
            [](Reader& r, WordParameter p, int) {
                // In a table without a group per entry, each \f stores the entry before it,
                // trimmed and without its ';'.
                if (!r.fontEntryName_.trimmed().isEmpty() || r.fontEntryCharset_ >= 0) {
                    QString name = r.fontEntryName_.trimmed();
                    if (name.endsWith(QLatin1Char(';')))
                        name.chop(1);
                    r.fonts_[r.fontEntryNumber_] = FontEntry { name.trimmed(), r.fontEntryCharset_ };
                }
                r.fontEntryName_.clear();
                r.fontEntryCharset_ = -1;
                r.fontEntryNumber_ = p.value;
                // When the entry has its own group directly inside the table, that group becomes
                // FontEntry, so PopGroup stores it when it closes.
                if (!r.stack_.empty() && r.stack_.back().dest == Dest::FontTable)
                    r.state_.dest = Dest::FontEntry;
            } },
        { "fcharset", [](Reader& r, WordParameter p, int) { r.fontEntryCharset_ = p.value; } },
        { "u",
            [](Reader& r, WordParameter p, int) {
                if (!p.present)
                    return;
                r.fontEntryName_.append(QChar(char16_t(p.value < 0 ? p.value + 65536 : p.value)));
                r.pendingSkip_ = r.state_.uc;
            } },
    };
    static_assert(IsSortedTable(table));
    return table;
}

std::span<const Reader::Keyword> Reader::ColorTableWords()
{
    // Arg: 0 red, 1 green, 2 blue.
    constexpr auto component = [](Reader& r, WordParameter p, int which) {
        // Each component is clamped to 0 through 255, and colorSeen_ makes the entry a real colour
        // instead of "automatic".
        int* const components[] = { &r.red_, &r.green_, &r.blue_ };
        *components[which] = std::clamp(p.value, 0, 255);
        r.colorSeen_ = true;
    };
    static constexpr Keyword table[] = {
        { "blue", component, 2 },
        { "green", component, 1 },
        { "red", component, 0 },
    };
    static_assert(IsSortedTable(table));
    return table;
}

std::span<const Reader::Keyword> Reader::PictureWords()
{
    // Arg: 1 for the formats the reader reads (PNG and JPEG), 0 for the others.
    constexpr auto format = [](Reader& r, WordParameter, int supported) { r.picture_.supported = supported != 0; };
    // The last format word decides whether the picture is kept. Sizes and goals are floored at 0;
    // the scales are clamped only in FinishPicture.
    static constexpr Keyword table[] = {
        { "dibitmap", format, 0 },
        { "emfblip", format, 0 },
        { "jpegblip", format, 1 },
        { "macpict", format, 0 },
        { "pich", [](Reader& r, WordParameter p, int) { r.picture_.height = std::max(0, p.value); } },
        { "pichgoal", [](Reader& r, WordParameter p, int) { r.picture_.heightGoal = std::max(0, p.value); } },
        { "picscalex", [](Reader& r, WordParameter p, int) { r.picture_.scaleX = p.value; } },
        { "picscaley", [](Reader& r, WordParameter p, int) { r.picture_.scaleY = p.value; } },
        { "picw", [](Reader& r, WordParameter p, int) { r.picture_.width = std::max(0, p.value); } },
        { "picwgoal", [](Reader& r, WordParameter p, int) { r.picture_.widthGoal = std::max(0, p.value); } },
        { "pngblip", format, 1 },
        { "wbitmap", format, 0 },
        { "wmetafile", format, 0 },
    };
    static_assert(IsSortedTable(table));
    return table;
}

std::span<const Reader::Keyword> Reader::TextWords()
{
    // Arg: the character.
    constexpr auto character = [](Reader& r, WordParameter, int ch) { r.AppendChar(QChar(char16_t(ch))); };
    // Every underline style reads as a plain single underline.
    constexpr auto underline = [](Reader& r, WordParameter p, int) { r.state_.ch.underline = p.On(); };
    // Arg: 0 normal, 1 subscript, 2 superscript.
    constexpr auto script = [](Reader& r, WordParameter, int s) { r.state_.ch.script = s; };
    constexpr auto shift = [](Reader& r, WordParameter p, int s) { r.state_.ch.script = p.On() ? s : 0; };
    // \cb and \highlight both index the colour table, and the later one wins.
    constexpr auto background = [](Reader& r, WordParameter p, int) { r.state_.ch.back = std::max(0, p.value); };
    // Arg: 0 left, 1 right, 2 centre, 3 justified.
    constexpr auto align = [](Reader& r, WordParameter, int a) { r.state_.para.align = a; };
    // Arg: the side's place in Reader::page.
    constexpr auto pageSide = [](Reader& r, WordParameter p, int side) {
        // Only values from 1 to 999999 are recorded; the others leave -1.
        if (p.present && p.value > 0 && p.value < 1000000)
            r.page[size_t(side)] = p.value;
    };
    constexpr auto sectionBreak = [](Reader& r, WordParameter, int) {
        // \page and \sect only close a paragraph that has content; no page break is kept.
        if (r.state_.dest == Dest::Text && r.paraHasContent_)
            r.EndParagraph();
    };
    static constexpr Keyword table[] = {
        { "ansicpg",
            [](Reader& r, WordParameter p, int) {
                // Only 1250 is recognised; any other code page reads as 1252.
                r.documentCodePage_ = p.value == 1250 ? CodePage1250 : CodePage1252;
            } },
        { "b", [](Reader& r, WordParameter p, int) { r.state_.ch.bold = p.On(); } },
        { "bullet", character, 0x2022 },
        { "cb", background },
        { "cell",
            [](Reader& r, WordParameter, int) {
                // Past 1000 cells in a row, \cell only ends the paragraph, which stays in the
                // current cell when the paragraph is in a table.
                if (r.row_.cells.size() < 1000)
                    r.EndCell();
                else
                    r.EndParagraph();
            } },
        { "cellx",
            [](Reader& r, WordParameter p, int) {
                // Edges past the thousandth are ignored.
                if (r.row_.rightEdges.size() < 1000)
                    r.row_.rightEdges.append(p.value);
            } },
        { "cf", [](Reader& r, WordParameter p, int) { r.state_.ch.color = std::max(0, p.value); } },
        { "deff", [](Reader& r, WordParameter p, int) { r.defaultFont_ = p.value; } },
        { "dn", shift, 1 },
        { "emdash", character, 0x2014 },
        { "emspace", character, 0x2003 },
        { "endash", character, 0x2013 },
        { "enspace", character, 0x2002 },
        { "f", [](Reader& r, WordParameter p, int) { r.state_.ch.font = p.value; } },
        { "fi", [](Reader& r, WordParameter p, int) { r.state_.para.first = p.value; } },
        { "fs",
            [](Reader& r, WordParameter p, int) {
                // \fs with no parameter returns to 24 half-points, which is 12 points.
                r.state_.ch.halfPoints = p.present ? std::clamp(p.value, 1, 3276) : 24;
            } },
        { "highlight", background },
        { "i", [](Reader& r, WordParameter p, int) { r.state_.ch.italic = p.On(); } },
        { "intbl", [](Reader& r, WordParameter, int) { r.state_.para.inTable = true; } },
        { "keepn", [](Reader& r, WordParameter p, int) { r.state_.para.keepNext = p.On(); } },
        { "ldblquote", character, 0x201C },
        { "li", [](Reader& r, WordParameter p, int) { r.state_.para.left = p.value; } },
        { "line", character, QChar::LineSeparator },
        { "lquote", character, 0x2018 },
        { "margb", pageSide, 5 },
        { "margl", pageSide, 2 },
        { "margr", pageSide, 3 },
        { "margt", pageSide, 4 },
        { "nestcell", [](Reader& r, WordParameter, int) { r.EndParagraph(); } },
        { "nosupersub", script, 0 },
        { "page", sectionBreak },
        { "paperh", pageSide, 1 },
        { "paperw", pageSide, 0 },
        { "par",
            [](Reader& r, WordParameter, int) {
                // \par inside a field instruction or a table of fonts or colours is ignored.
                if (r.state_.dest == Dest::Text)
                    r.EndParagraph();
            } },
        { "pard", [](Reader& r, WordParameter, int) { r.state_.para = ParaState(); } },
        { "plain",
            [](Reader& r, WordParameter, int) {
                // The link survives \plain, so formatting reset inside a hyperlink's result keeps
                // the text linked.
                const QString href = r.state_.ch.href;
                r.state_.ch = CharState();
                r.state_.ch.href = href;
            } },
        { "qc", align, 2 },
        { "qj", align, 3 },
        { "ql", align, 0 },
        { "qr", align, 1 },
        { "rdblquote", character, 0x201D },
        { "ri", [](Reader& r, WordParameter p, int) { r.state_.para.right = p.value; } },
        { "row", [](Reader& r, WordParameter, int) { r.EndRow(); } },
        { "rquote", character, 0x2019 },
        { "sa", [](Reader& r, WordParameter p, int) { r.state_.para.after = std::max(0, p.value); } },
        { "sb", [](Reader& r, WordParameter p, int) { r.state_.para.before = std::max(0, p.value); } },
        { "sect", sectionBreak },
        { "strike", [](Reader& r, WordParameter p, int) { r.state_.ch.strike = p.On(); } },
        { "striked", [](Reader& r, WordParameter p, int) { r.state_.ch.strike = p.On(); } },
        { "sub", script, 1 },
        { "super", script, 2 },
        { "tab", character, '\t' },
        { "trgaph", [](Reader& r, WordParameter p, int) { r.row_.gap = std::max(0, p.value); } },
        { "trhdr", [](Reader& r, WordParameter, int) { r.row_.header = true; } },
        { "trkeep", [](Reader& r, WordParameter, int) { r.row_.keep = true; } },
        { "trleft", [](Reader& r, WordParameter p, int) { r.row_.left = p.value; } },
        { "trowd",
            [](Reader& r, WordParameter, int) {
                // A fresh list rather than clear(): a cleared list keeps its buffer, and Qt
                // compares an empty list with a buffer to one without through memcmp on a
                // null pointer.
                r.row_.rightEdges = QList<int>();
                // These defaults match those of Row.
                r.row_.left = 0;
                r.row_.gap = 108;
                r.row_.header = false;
                r.row_.keep = false;
            } },
        { "u",
            [](Reader& r, WordParameter p, int) {
                if (!p.present)
                    return;
                // Negative values wrap as in the font table; the clamp keeps the code within 16
                // bits.
                const int code = std::clamp(p.value < 0 ? p.value + 65536 : p.value, 0, 0xFFFF);
                // In a Symbol font, private-use codes F020 to F0FF go back to their Symbol byte:
                // F061 becomes byte 61, then goes through SymbolByteFromRtf. A code of 0 adds
                // nothing but still starts the skip.
                if (code >= 0xF020 && code <= 0xF0FF && r.IsSymbolFont(r.state_.ch.font))
                    r.AppendChar(SymbolByteFromRtf(uchar(code - 0xF000)));
                else if (code != 0)
                    r.AppendChar(QChar(char16_t(code)));
                r.pendingSkip_ = r.state_.uc;
            } },
        { "uc", [](Reader& r, WordParameter p, int) { r.state_.uc = std::clamp(p.value, 0, 10); } },
        { "ul", underline },
        { "uld", underline },
        { "uldash", underline },
        { "uldb", underline },
        { "ulhwave", underline },
        { "ulldash", underline },
        { "ulnone", [](Reader& r, WordParameter, int) { r.state_.ch.underline = false; } },
        { "ulth", underline },
        { "ulthd", underline },
        { "ulthdash", underline },
        { "ulw", underline },
        { "ulwave", underline },
        { "up", shift, 2 },
        { "v", [](Reader& r, WordParameter p, int) { r.state_.ch.hidden = p.On(); } },
    };
    static_assert(IsSortedTable(table));
    return table;
}

void Reader::HandleControlWord(const QByteArray& word, bool hasParam, int param)
{
    // The \* flag is read and cleared first, so it applies to this word alone whatever happens
    // next.
    const bool ignorable = ignorableNext_;
    ignorableNext_ = false;
    // Inside a skipped group no word acts, not even a destination word.
    if (Skipping())
        return;
    const std::string_view name(word.constData(), size_t(word.size()));
    const WordParameter parameter { hasParam, param };
    // Destination words act in every destination, so a \pict inside a shape result or a field
    // result is still found.
    if (const Keyword* keyword = FindKeyword(DestinationWords(), name)) {
        keyword->act(*this, parameter, keyword->arg);
        return;
    }
    // A known destination marked \* was handled above; only unknown ones are skipped.
    if (ignorable) {
        // An unknown destination marked \* is skipped with everything in it.
        state_.dest = Dest::Skip;
        return;
    }
    std::span<const Keyword> words;
    switch (state_.dest) {
    case Dest::FontTable:
    case Dest::FontEntry:
        words = FontTableWords();
        break;
    case Dest::ColorTable:
        words = ColorTableWords();
        break;
    case Dest::Picture:
        words = PictureWords();
        break;
    default:
        words = TextWords();
        break;
    }
    // A word not in the chosen table is ignored without effect.
    if (const Keyword* keyword = FindKeyword(words, name))
        keyword->act(*this, parameter, keyword->arg);
}

// Puts the paragraph's runs at the cursor.
void InsertRuns(QTextCursor& cursor, const Para& para, QTextDocument* document, int& imageCounter)
{
    // The name is advanced until the document has no resource under it, so inserting into a
    // document that holds pictures never replaces one of them.
    for (const Run& run : para.runs) {
        if (run.isImage) {
            QString name;
            do {
                name = QStringLiteral("orvek-picture:%1").arg(++imageCounter);
            } while (document->resource(QTextDocument::ImageResource, QUrl(name)).isValid());
            document->addResource(QTextDocument::ImageResource, QUrl(name), run.image);
            QTextImageFormat image;
            // The image keeps the run's character format, such as a hyperlink, with its own name
            // and size on top.
            image.merge(run.format);
            image.setName(name);
            image.setWidth(run.imageSize.width());
            image.setHeight(run.imageSize.height());
            cursor.insertImage(image);
        } else {
            cursor.insertText(run.text, run.format);
        }
    }
}

void InsertCellParas(QTextCursor& cursor, const Cell& cell, QTextDocument* document, int& imageCounter)
{
    // The first paragraph fills the cell's existing empty block; the others open new blocks.
    for (size_t p = 0; p < cell.paras.size(); ++p) {
        const Para& para = cell.paras[p];
        if (p > 0)
            cursor.insertBlock(para.format, para.markFormat);
        else {
            cursor.setBlockFormat(para.format);
            cursor.setBlockCharFormat(para.markFormat);
        }
        InsertRuns(cursor, para, document, imageCounter);
    }
}

// Inserts consecutive rows of the same geometry as one table at the cursor; the cursor
// then stands after the table.
void InsertRows(QTextCursor& cursor, const std::vector<const Row*>& rows, QTextDocument* document, int& imageCounter)
{
    // The column count is the largest count of cells or edges in any row, and at least 1.
    int columns = 0;
    for (const Row* row : rows)
        columns = std::max<int>(columns, int(std::max<qsizetype>(row->cells.size(), row->rightEdges.size())));
    columns = std::max(columns, 1);
    // Only header rows at the top of the group count; SameGeometry keeps a header row from
    // following a body row.
    int headerRows = 0;
    while (headerRows < int(rows.size()) && rows[headerRows]->header)
        ++headerRows;
    // Widths, margin and padding all come from the first row, so the other rows must share its
    // geometry.
    const Row& first = *rows.front();
    const QTextTableFormat format
        = RtfTableFormat(first.rightEdges, first.left, first.gap, headerRows, first.keep, columns);
    QTextTable* table = cursor.insertTable(int(rows.size()), columns, format);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r]->cells.size()) && c < columns; ++c) {
            QTextCursor cellCursor = table->cellAt(r, c).firstCursorPosition();
            InsertCellParas(cellCursor, rows[r]->cells[c], document, imageCounter);
        }
    }
    // The last cursor position lies inside the last cell; one character on is the block after the
    // table.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
}

// Compares two lists of edges without handing a null buffer to the library's compare.
bool SameEdges(const QList<int>& a, const QList<int>& b)
{
    return a.size() == b.size() && (a.isEmpty() || std::equal(a.cbegin(), a.cend(), b.cbegin()));
}

// A header row may be followed by a body row but not the reverse. Header, header, body form one
// table; body then header start a new one.
bool SameGeometry(const Row& a, const Row& b)
{
    return SameEdges(a.rightEdges, b.rightEdges) && a.left == b.left && a.keep == b.keep && a.gap == b.gap
        && (a.header || !b.header);
}

void Emit(Reader& reader, QTextCursor& cursor)
{
    // wasEmpty holds when the document has no text and no frame such as a table.
    QTextDocument* document = cursor.document();
    const bool wasEmpty = document->isEmpty() && document->rootFrame()->childFrames().isEmpty();
    int imageCounter = 0;
    // The whole insertion is one undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    auto& items = reader.items;
    // The paragraph mark that closes a whole document adds no empty paragraph.
    bool terminatedTail = reader.lastParagraphTerminated;
    // Into an empty document, a final paragraph mark adds no empty last paragraph.
    if (wasEmpty && terminatedTail && !items.empty() && !items.back().isRow)
        terminatedTail = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        if (items[i].isRow) {
            // Consecutive rows join the table as long as each matches the row before it.
            std::vector<const Row*> rows { &items[i].row };
            while (i + 1 < items.size() && items[i + 1].isRow && SameGeometry(*rows.back(), items[i + 1].row)) {
                ++i;
                rows.push_back(&items[i].row);
            }
            // The table goes in at the cursor: the text before it stays in the paragraph
            // before the table, the text after it moves to the paragraph after.
            InsertRows(cursor, rows, document, imageCounter);
            continue;
        }
        const Para& para = items[i].para;
        // Every paragraph but the last one ends with a new block; the last one does only when its
        // mark was read.
        const bool terminated = !last || terminatedTail;
        // An unterminated last paragraph pasted into existing text takes the format of the
        // paragraph it joins, unless the document was empty.
        if (terminated || wasEmpty) {
            cursor.setBlockFormat(para.format);
            // A length of 1 means the block holds only its separator, so the mark format is set
            // only for an empty block.
            if (cursor.block().length() <= 1)
                cursor.setBlockCharFormat(para.markFormat);
        }
        InsertRuns(cursor, para, document, imageCounter);
        // A table that follows starts at the end of this paragraph.
        const bool tableFollows = !last && items[i + 1].isRow;
        // The new block takes the paragraph's own formats, so the following text starts from them.
        if (terminated && !tableFollows)
            cursor.insertBlock(items[i].para.format, para.markFormat);
    }
    cursor.endEditBlock();
}

} // namespace

QTextTableFormat RtfTableFormat(const QList<int>& rightEdges, int left, int gap, int headerRows, bool keep, int columns)
{
    QTextTableFormat format;
    // Single black lines around every cell, as the rows' \brdrs borders say.
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QBrush(Qt::black));
    // With no spacing and collapsed borders, neighbouring cells share one line.
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    // The \trgaph gap becomes cell padding on every side of each cell.
    format.setCellPadding(gap * PixelsPerTwip);
    // A negative \trleft gives no margin, though the property below keeps the stated value.
    format.setLeftMargin(std::max(0, left) * PixelsPerTwip);
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    // Each width is the distance from the previous edge, at least one twip. With left 0 and edges
    // 2000 and 5000, the columns are 2000 and 3000 twips. Columns beyond the edges get a variable
    // width.
    int previous = left;
    for (int c = 0; c < columns; ++c) {
        if (c < rightEdges.size()) {
            const int edge = rightEdges[c];
            widths.append(QTextLength(QTextLength::FixedLength, std::max(1, edge - previous) * PixelsPerTwip));
            previous = edge;
        } else {
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        }
    }
    format.setColumnWidthConstraints(widths);
    // Qt repeats these rows at the top of each page the table crosses.
    format.setHeaderRowCount(headerRows);
    // An empty list goes in without a buffer, so that formats compared by the document
    // never compare an emptied buffer with a null one.
    format.setProperty(rtfprop::CellRightEdges, QVariant::fromValue(rightEdges.isEmpty() ? QList<int>() : rightEdges));
    // The twip values are stored beside the pixel layout, so they can be read from the table as
    // the RTF stated them.
    format.setProperty(rtfprop::RowLeft, left);
    format.setProperty(rtfprop::RowKeep, keep);
    format.setProperty(rtfprop::CellGap, gap);
    return format;
}

void ShowEmptyLinesAfterTables(QTextDocument* document)
{
    // Only tables directly in the root frame are checked; tables nested in frames or cells are
    // not.
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        // The position after the table's last one is the block that follows the table.
        const QTextBlock after = document->findBlock(table->lastPosition() + 1);
        // The margin is set only when that block is empty, is not the document's last block and is
        // not inside another table.
        if (!after.isValid() || after.length() != 1 || !after.next().isValid() || QTextCursor(after).currentTable())
            continue;
        // The empty line's own font sets the margin. If its line spacing is not positive, points
        // at 96 pixels per inch with 1.15 spacing are used: 12 points give 18.4 pixels.
        const QFont font = after.charFormat().font();
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : document->defaultFont().pointSizeF();
        QTextTableFormat format = table->format();
        format.setBottomMargin(
            QFontMetricsF(font).lineSpacing() > 0 ? QFontMetricsF(font).lineSpacing() : points * 96.0 / 72.0 * 1.15);
        table->setFormat(format);
    }
}

// Inserts at the cursor and leaves the document's stored page as it was.
bool ReadRtf(const QByteArray& rtf, QTextCursor& cursor, QString* error)
{
    Reader reader(rtf);
    if (!reader.Parse(error))
        return false;
    // Emit runs only after a successful parse, so text that is not RTF changes nothing.
    Emit(reader, cursor);
    ShowEmptyLinesAfterTables(cursor.document());
    return true;
}

bool ReadRtfDocument(const QByteArray& rtf, QTextDocument* document, QString* error)
{
    Reader reader(rtf);
    if (!reader.Parse(error))
        return false;
    // The document is cleared only after the parse succeeds.
    document->clear();
    QTextCursor cursor(document);
    Emit(reader, cursor);
    ShowEmptyLinesAfterTables(document);
    // The page a document states goes with it, to be stated again when it is written.
    TPageTwips page;
    // The paper size stays -1 where the document stated none, while margins floor at 0; IsValid
    // decides whether the page is kept.
    page.paperWidth = reader.page[0];
    page.paperHeight = reader.page[1];
    page.left = std::max(0, reader.page[2]);
    page.right = std::max(0, reader.page[3]);
    page.top = std::max(0, reader.page[4]);
    page.bottom = std::max(0, reader.page[5]);
    // A rejected page gives a default-constructed page, which SetDocumentPage stores only if it
    // passes IsValid.
    SetDocumentPage(document, page.IsValid() ? page : TPageTwips());
    return true;
}

void SetDocumentPage(QTextDocument* document, const TPageTwips& page)
{
    // The stored order is paper width, paper height, left, top, right and bottom, which differs
    // from the order of Reader::page. An invalid page removes the property.
    document->setProperty(kDocumentPageProperty,
        page.IsValid() ? QVariant::fromValue(
            QList<int> { page.paperWidth, page.paperHeight, page.left, page.top, page.right, page.bottom })
                       : QVariant());
}

TPageTwips DocumentPage(const QTextDocument* document)
{
    // A missing or malformed property falls back to the locale's default report page, as does a
    // stored page that fails IsValid.
    const QList<int> v = document->property(kDocumentPageProperty).value<QList<int>>();
    if (v.size() != 6)
        return DefaultReportPage();
    TPageTwips page;
    page.paperWidth = v[0];
    page.paperHeight = v[1];
    page.left = v[2];
    page.top = v[3];
    page.right = v[4];
    page.bottom = v[5];
    return page.IsValid() ? page : DefaultReportPage();
}

} // namespace orvek
