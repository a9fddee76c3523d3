#include "richtext/rich_text_pages.h"

#include "platform/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace orvek {

namespace {

// Layout rounding may put a line a fraction of a pixel past the body; that still fits.
constexpr double kFitTolerance = 0.5;

bool KeepsWithNext(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(rtfprop::KeepWithNext);
}

// True when a block from First to Last (blocks of one cell) keeps with what follows.
bool BlocksKeepWithNext(const QTextBlock& first, const QTextBlock& last)
{
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (KeepsWithNext(b))
            return true;
        if (b == last)
            break;
    }
    return false;
}

// A cell of a table's grid where it starts (its top left slot), with its first position.
struct CellStart {
    QTextTableCell cell;
    int row = 0, column = 0, first = 0;
};

// The cells of Table in document order. The grid is read slot by slot: a cell's row,
// column and last position asked of the table each search its cells by position,
// which costs more the longer the document and the table are.
std::vector<CellStart> CellStarts(QTextTable* table)
{
    std::vector<CellStart> starts;
    const int rows = table->rows(), columns = table->columns();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A slot that a cell above or to the left spans is not where it starts.
            if (!cell.isValid() || (r > 0 && table->cellAt(r - 1, c) == cell)
                || (c > 0 && table->cellAt(r, c - 1) == cell))
                continue;
            starts.push_back({ cell, r, c, cell.firstPosition() });
        }
    return starts;
}

// The bottom edge of Table, a table of the root frame whose last row's text ends at
// ContentBottom. The frame rectangle the layout answers for a table (FrameBottom) lies
// lower than the table by the offset of its first cell, so the edge is read from the
// paragraph after the table: the layout places it right below the table, or tucks it
// into the table's bottom edge, its first line ending there, when it is empty or starts
// with a line break.
double TableBottom(
    const QAbstractTextDocumentLayout& layout, const QTextTable& table, double contentBottom, double frameBottom)
{
    const QTextBlock after = table.document()->findBlock(table.lastPosition() + 1);
    const QTextLayout* text = after.isValid() ? after.layout() : nullptr;
    if (!text || text->lineCount() == 0)
        return frameBottom;
    const QTextLine first = text->lineAt(0);
    const double top = layout.blockBoundingRect(after).top() - text->boundingRect().top() + first.y();
    const bool tucked = after.length() == 1 || after.text().startsWith(QChar::LineSeparator);
    return std::min(frameBottom, std::max(contentBottom, tucked ? top + first.height() : top));
}

// The strip above a table's frame in which its outer border is drawn.
double BorderStrip(const QTextTable* table)
{
    return 4.0 * (table->format().border() + 1);
}

// The layout scales lengths of formats by the device's resolution over Qt's default one.
double LayoutScale(const QPaintDevice& device)
{
    const int defaultDpi = QImage(1, 1, QImage::Format_Mono).logicalDpiY();
    return defaultDpi > 0 ? double(device.logicalDpiY()) / defaultDpi : 1.0;
}

} // namespace

// A collapsed line lies half a line, rounded up, before the edge of its cell, while a
// cell draws its own lines inside its edges: every cell moves up and left by that much,
// and its paddings, the last column's width and the table's margins make up for it.
void SeparateGridLines(QTextDocument& doc, const QPaintDevice& device)
{
    const double scale = LayoutScale(device);
    // In device pixels: the table's border and half a grid line, each rounded as the
    // layout rounds them; how far a collapsed line reaches before the edge of its cell,
    // and how far the last row's and column's closing line reaches past it.
    const double border = std::round(scale), halfLine = std::round(scale / 2);
    const double before = std::ceil(scale / 2), after = std::floor(scale / 2);
    // The layout keeps the first row of a table at the very top of the document (and
    // the first below its header) a little lower when the grid is collapsed; such a
    // table keeps its grid, and so do tables inside tables.
    int emptyBefore = 0;
    bool atTop = true;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (!it.currentFrame()) {
            if (it.currentBlock().length() > 1 || ++emptyBefore > 1)
                atTop = false;
            continue;
        }
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        const bool first = std::exchange(atTop, false);
        if (!table || first)
            continue;
        QTextTableFormat format = table->format();
        const double padding = format.cellPadding();
        QList<QTextLength> widths = format.columnWidthConstraints();
        const int rows = table->rows(), columns = table->columns();
        if (!format.borderCollapse() || format.border() != 1 || padding < 1 || widths.size() != columns
            || std::any_of(widths.begin(), widths.end(),
                [](const QTextLength& w) { return w.type() != QTextLength::FixedLength; }))
            continue;
        // A cell with borders of its own keeps the table as it is.
        std::vector<signed char> plain;
        auto isPlain = [&](const QTextTableCell& cell) {
            const size_t index = size_t(std::max(0, cell.tableCellFormatIndex()));
            if (index >= plain.size())
                plain.resize(index + 1, -1);
            if (plain[index] < 0) {
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                plain[index] = !f.hasProperty(QTextFormat::TableCellTopBorderStyle)
                    && !f.hasProperty(QTextFormat::TableCellBottomBorderStyle)
                    && !f.hasProperty(QTextFormat::TableCellLeftBorderStyle)
                    && !f.hasProperty(QTextFormat::TableCellRightBorderStyle);
            }
            return plain[index] == 1;
        };
        const std::vector<CellStart> starts = CellStarts(table);
        if (!std::all_of(starts.begin(), starts.end(), [&](const CellStart& start) { return isPlain(start.cell); }))
            continue;
        // A cell's line without a brush of its own is black, as the grid's is by default;
        // every property a cell has is copied each time the layout reads its format.
        const QBrush brush = format.borderBrush();
        const bool black = brush.style() == Qt::NoBrush || brush == QBrush(Qt::black);
        // Paddings in the format's units, a grid line being 1: the collapsed grid pads each
        // side by half a line; a cell's own line takes a whole one of its padding.
        const double shift = before / scale, reach = after / scale;
        const double leading = padding + 0.5 + shift - 1, trailing = padding + 0.5 - shift;
        const double closing = padding + 0.5 + reach - 1;
        using Format = QTextTableCellFormat;
        auto drawLine
            = [&](Format& f, void (Format::*width)(qreal), void (Format::*style)(QTextFrameFormat::BorderStyle),
                  void (Format::*brushOf)(const QBrush&)) {
                  (f.*width)(1);
                  (f.*style)(QTextFrameFormat::BorderStyle_Solid);
                  if (!black)
                      (f.*brushOf)(brush);
              };
        // The formats given, by the cell's format and whether it closes the last row and column.
        std::unordered_map<qint64, QTextCharFormat> given;
        for (const CellStart& start : starts) {
            // Asked of the table again: giving a cell its format may renumber the pieces of text.
            const int r = start.row, c = start.column;
            QTextTableCell cell = table->cellAt(r, c);
            const QTextCharFormat old = cell.format();
            const bool lastRow = r + old.tableCellRowSpan() >= rows,
                       lastColumn = c + old.tableCellColumnSpan() >= columns;
            const qint64 key = qint64(cell.tableCellFormatIndex()) * 4 + (lastRow ? 2 : 0) + (lastColumn ? 1 : 0);
            auto [found, added] = given.try_emplace(key);
            if (added) {
                Format f = old.toTableCellFormat();
                drawLine(f, &Format::setTopBorder, &Format::setTopBorderStyle, &Format::setTopBorderBrush);
                drawLine(f, &Format::setLeftBorder, &Format::setLeftBorderStyle, &Format::setLeftBorderBrush);
                if (lastRow)
                    drawLine(f, &Format::setBottomBorder, &Format::setBottomBorderStyle, &Format::setBottomBorderBrush);
                if (lastColumn)
                    drawLine(f, &Format::setRightBorder, &Format::setRightBorderStyle, &Format::setRightBorderBrush);
                f.setTopPadding(leading);
                f.setLeftPadding(leading);
                f.setBottomPadding(lastRow ? closing : trailing);
                f.setRightPadding(lastColumn ? closing : trailing);
                found->second = f;
            }
            cell.setFormat(found->second);
        }
        // The cells start a shift earlier; the last column and row end as far past their
        // edge as the collapsed grid's closing line reaches.
        widths.last() = QTextLength(QTextLength::FixedLength, widths.last().rawValue() + shift + reach);
        format.setColumnWidthConstraints(widths);
        format.setBorderCollapse(false);
        format.setBorder(0);
        format.setCellSpacing(0);
        // The table keeps its height; on the right, the layout's test of whether the table
        // is wider than the page gives the answer it gave.
        const double frame = (border + halfLine) / scale;
        format.setTopMargin(format.topMargin() + frame - shift);
        format.setLeftMargin(format.leftMargin() + frame - shift);
        format.setBottomMargin(format.bottomMargin() + frame - reach);
        format.setRightMargin(format.rightMargin() + (3 * border - halfLine) / scale - reach);
        table->setFormat(format);
    }
}

TRichTextPages::TRichTextPages(const QTextDocument& source, const TPageMetrics& metrics, int width)
    : TRichTextPages(std::unique_ptr<QTextDocument>(source.clone()), metrics, width)
{
}

TRichTextPages::TRichTextPages(std::unique_ptr<QTextDocument> document, const TPageMetrics& metrics, int width)
    : TRichTextPages(std::move(document), metrics, width, TPieceLimits())
{
}

TRichTextPages::TRichTextPages(
    std::unique_ptr<QTextDocument> document, const TPageMetrics& metrics, int width, const TPieceLimits& limits)
    : layoutDevice_(metrics)
    , doc_(std::move(document))
    , width_(width)
    , metrics_(metrics)
    , limits_(limits)
{
    doc_->setParent(nullptr); // owned here alone
    SeparateGridLines(*doc_, layoutDevice_);
    if (TextLength() > limits_.Chars) {
        StartPieces();
        return;
    }
    SetAsideHeaderRows();
    // Making the layout, the margin and the page size each have the layout start over
    // from the top, where it takes a leading table whole at every start; with an empty
    // page size it only drops what it had. So the page size is emptied first and set
    // last: the document is laid out once, for the device and at the width of the pages.
    doc_->setPageSize(QSizeF(0, 0));
    doc_->documentLayout()->setPaintDevice(&layoutDevice_);
    doc_->setDocumentMargin(0);
    doc_->setPageSize(QSizeF(qMax(width, 1), -1)); // the text width; starts the layout
    const double height = doc_->documentLayout()->documentSize().height(); // completes the layout
    if (height <= limits_.Height) {
        BuildUnits();
        return;
    }
    // Too tall for one layout: the document becomes the text of the pieces again.
    UndoLayout();
    limits_.Chars = std::max(1, int(TextLength() * (limits_.Height / 2 / height)));
    StartPieces();
}

void TRichTextPages::UndoLayout()
{
    doc_->setPageSize(QSizeF(0, 0));
    for (const auto& [table, count] : headerRowCounts_) {
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(count);
        const_cast<QTextTable*>(table)->setFormat(format);
    }
    headerRowCounts_.clear();
}

void TRichTextPages::StartPieces()
{
    pieced_ = true;
    length_ = doc_->characterCount() - 1;
    FindBreaks();
}

void TRichTextPages::FindBreaks()
{
    int lastBlock = 0;
    for (QTextFrame::iterator it = doc_->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table)
                continue;
            // The widths of columns sized by their contents would change with rows
            // left out: such a table is not split.
            const QList<QTextLength> widths = table->format().columnWidthConstraints();
            if (widths.size() < table->columns() || std::any_of(widths.begin(), widths.end(), [](const QTextLength& w) {
                    return w.type() == QTextLength::VariableLength;
                }))
                continue;
            const int first = std::max(1, table->format().headerRowCount());
            const int columns = table->columns();
            for (int r = first; r < table->rows(); ++r) {
                bool starts = true;
                for (int c = 0; c < columns && starts; ++c)
                    starts = table->cellAt(r, c) != table->cellAt(r - 1, c);
                if (starts)
                    breaks_.push_back({ table->cellAt(r, 0).firstPosition(), table, r, lastBlock });
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        lastBlock = block.position();
        breaks_.push_back({ lastBlock, nullptr, -1, 0 });
    }
}

namespace {

// The table of the root frame of Doc that is its first (or last) frame.
QTextTable* EdgeTable(QTextDocument& doc, bool last)
{
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    if (frames.isEmpty())
        return nullptr;
    return qobject_cast<QTextTable*>(last ? frames.last() : frames.first());
}

// Removes Count rows of Table from row From on, rows no cell spans into from outside.
// The layout does not get over the removal of a cell spanning rows, so such cells are
// split first.
void RemoveWholeRows(QTextTable& table, int from, int count)
{
    for (int r = from; r < from + count; ++r)
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                table.splitCell(cell.row(), cell.column(), 1, 1);
        }
    table.removeRows(from, count);
}

} // namespace

size_t TRichTextPages::MakePiece(size_t first, int chars, size_t minEnd) const
{
    // A piece holds the break it starts at, the one a page starts at and one more.
    minEnd = std::max(minEnd, first + 3);
    for (;;) {
        size_t end = first + 1;
        while (end < breaks_.size() && (end < minEnd || breaks_[end].pos - breaks_[first].pos < chars))
            ++end;
        const Break& from = breaks_[first];
        const int start = from.table ? from.lead : from.pos;
        int stop = TextLength();
        if (end < breaks_.size())
            stop = breaks_[end].table ? ToDocument(source_, breaks_[end].table->lastPosition() + 1) : breaks_[end].pos;
        // The last piece takes the rest of the text itself: what comes before is taken
        // out, which costs a fraction of a copy.
        const bool takesRest = end >= breaks_.size();
        const QTextBlock opening = doc_->findBlock(ToLocal(source_, start));
        const QTextBlockFormat openingFormat = opening.blockFormat();
        const QTextCharFormat openingCharFormat = opening.charFormat();
        std::unique_ptr<QTextDocument> text;
        if (takesRest) {
            text = std::move(doc_);
            text->setUndoRedoEnabled(false);
            QTextCursor before(text.get());
            before.setPosition(ToLocal(source_, start), QTextCursor::KeepAnchor);
            before.removeSelectedText();
        } else {
            QTextCursor range(doc_.get());
            range.setPosition(ToLocal(source_, start));
            range.setPosition(ToLocal(source_, stop), QTextCursor::KeepAnchor);
            text = std::make_unique<QTextDocument>();
            text->setUndoRedoEnabled(false);
            text->setDefaultFont(doc_->defaultFont());
            text->setDefaultTextOption(doc_->defaultTextOption());
            text->setIndentWidth(doc_->indentWidth());
            text->setUseDesignMetrics(doc_->useDesignMetrics());
            text->setDocumentMargin(doc_->documentMargin());
            text->rootFrame()->setFrameFormat(doc_->rootFrame()->frameFormat());
            text->setBaseUrl(doc_->baseUrl());
            QTextCursor(text.get()).insertFragment(QTextDocumentFragment(range));
            // The pictures the piece shows come along.
            for (const QTextFormat& format : text->allFormats())
                if (format.isImageFormat()) {
                    const QUrl name(format.toImageFormat().name());
                    text->addResource(
                        QTextDocument::ImageResource, name, doc_->resource(QTextDocument::ImageResource, name));
                }
        }
        // The first paragraph keeps its own formats, not those of the empty one it went
        // into, or of the first paragraph of the text taken out before it.
        QTextCursor cursor(text.get());
        cursor.setBlockFormat(openingFormat);
        cursor.setBlockCharFormat(openingCharFormat);

        Piece piece;
        piece.first = first;
        piece.end = end;
        piece.shift = start;
        // A row's index in the text the piece is made from, whose first table may lack
        // rows already (see skipRows_).
        auto sourceRow = [&](const Break& b) { return b.row - (b.table == skipTable_ ? skipRows_ : 0); };
        int removedRows = 0;
        if (from.table) {
            // A table continued from the piece before: its header rows, then the row
            // the piece starts at.
            const int header = from.table->format().headerRowCount();
            QTextTable* table = EdgeTable(*text, false);
            const int row = sourceRow(from);
            const bool skippedBefore = from.table == skipTable_;
            if (table && (row > header || skippedBefore)) {
                removedRows = row - header;
                piece.skipAt = table->cellAt(header, 0).firstPosition();
                const int before = text->characterCount();
                if (removedRows > 0)
                    RemoveWholeRows(*table, header, removedRows);
                piece.skipped = before - text->characterCount() + (skippedBefore ? source_.skipped : 0);
            }
        }
        if (end < breaks_.size() && breaks_[end].table) {
            const Break& to = breaks_[end];
            QTextTable* table = EdgeTable(*text, true);
            const int row = sourceRow(to) - (to.table == from.table ? removedRows : 0);
            if (table && row > 0 && row < table->rows())
                RemoveWholeRows(*table, row, table->rows() - row);
        }
        piece.validBegin = first == 0 ? 0 : breaks_[first + 1].pos;
        piece.validEnd = end < breaks_.size() ? breaks_[end - 1].pos : std::numeric_limits<int>::max();
        TPieceLimits whole;
        whole.Chars = std::numeric_limits<int>::max();
        whole.Height = std::numeric_limits<double>::infinity();
        piece.pages = std::make_unique<TRichTextPages>(std::move(text), metrics_, width_, whole);
        const double height = piece.pages->doc_->documentLayout()->documentSize().height();
        if (height > limits_.Height && end > minEnd && chars > 1) {
            if (takesRest) {
                // The rest is the text of the shorter pieces now.
                TRichTextPages& rest = *piece.pages;
                rest.UndoLayout();
                rest.doc_->documentLayout()->setPaintDevice(nullptr);
                doc_ = std::move(rest.doc_);
                source_.shift = piece.shift;
                source_.skipAt = piece.skipAt;
                source_.skipped = piece.skipped;
                sourceFirst_ = first;
                skipTable_ = from.table;
                skipRows_ = from.table ? from.row - from.table->format().headerRowCount() : 0;
            }
            chars /= 2;
            continue;
        }
        pieces_.push_back(std::move(piece));
        return pieces_.size() - 1;
    }
}

bool TRichTextPages::HoldsTextFrom(size_t first) const
{
    return doc_ && first >= sourceFirst_;
}

int TRichTextPages::ToLocal(const Piece& piece, int pos) const
{
    const int local = pos - piece.shift;
    return local >= piece.skipAt + piece.skipped ? local - piece.skipped : local;
}

int TRichTextPages::ToDocument(const Piece& piece, int local) const
{
    return local >= piece.skipAt ? local + piece.skipped + piece.shift : local + piece.shift;
}

TRichTextPages::TPageCut TRichTextPages::CutPieces(const QRect& target, int firstChar) const
{
    TPageCut cut;
    // The break the page starts in, and the one before, where a piece made for it starts.
    const auto after = std::upper_bound(
        breaks_.begin(), breaks_.end(), firstChar, [](int pos, const Break& b) { return pos < b.pos; });
    const size_t in = after == breaks_.begin() ? 0 : size_t(after - breaks_.begin()) - 1;
    const size_t lead = in > 0 ? in - 1 : 0;
    int chars = limits_.Chars;
    size_t minEnd = 0;
    for (;;) {
        size_t found = pieces_.size();
        for (size_t i = pieces_.size(); i-- > 0;)
            if (pieces_[i].validBegin <= firstChar && firstChar < pieces_[i].validEnd) {
                found = i;
                break;
            }
        if (found < pieces_.size()) {
            const Piece& piece = pieces_[found];
            cut = piece.pages->CutPage(target, ToLocal(piece, firstChar));
            cut.Piece = int(found);
            if (cut.NextChar < 0)
                return cut;
            const bool last = piece.end >= breaks_.size();
            if (cut.NextChar >= piece.pages->TextLength()) {
                if (last) {
                    cut.NextChar = TextLength();
                    return cut;
                }
            } else {
                const int next = ToDocument(piece, cut.NextChar);
                if (last || next < piece.validEnd) {
                    cut.NextChar = next;
                    return cut;
                }
            }
            // The page reaches past what the piece holds whole: a longer one is made.
            if (piece.first == lead) {
                chars = chars < std::numeric_limits<int>::max() / 2 ? 2 * std::max(chars, 1) : chars;
                minEnd = piece.end + 1;
            }
            // Pages cut again before the last piece, for a taller body, stop where their
            // piece does: its text is no longer there to make a longer one.
            if (!HoldsTextFrom(lead)) {
                cut.NextChar = ToDocument(piece, std::min(cut.NextChar, piece.pages->TextLength()));
                return cut;
            }
        } else if (!HoldsTextFrom(lead)) {
            cut.NextChar = -1;
            return cut;
        }
        MakePiece(lead, chars, minEnd);
    }
}

TRichTextPages::~TRichTextPages() = default;

void TRichTextPages::SetAsideHeaderRows()
{
    // The layout of a table with header rows asks, for every cell it places, for the
    // bottom edge of the last header row: lookups of cells by position, which cost more
    // the longer the table and the document. Without a page height (the layout is one
    // endless page) the count changes nothing else that is placed or drawn, except for a
    // table at the very top of the document, whose rows the layout keeps below the
    // header's height. So every table with something above it is laid out without its
    // count, which is kept here for the header repeated on the pages a table continues on.
    int emptyBefore = 0;
    bool atTop = true;
    for (QTextFrame::iterator it = doc_->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            const int count = table ? table->format().headerRowCount() : 0;
            if (count > 0 && !atTop) {
                QTextTableFormat format = table->format();
                format.setHeaderRowCount(0);
                table->setFormat(format);
                headerRowCounts_[table] = count;
            }
            atTop = false;
            continue;
        }
        // An empty paragraph right before a table takes no height; anything else does.
        if (it.currentBlock().length() > 1 || ++emptyBefore > 1)
            atTop = false;
    }
}

int TRichTextPages::HeaderRowCount(const QTextTable* table) const
{
    const auto found = headerRowCounts_.find(table);
    return found != headerRowCounts_.end() ? found->second : table->format().headerRowCount();
}

int TRichTextPages::TextLength() const
{
    return pieced_ ? length_ : doc_->characterCount() - 1;
}

void TRichTextPages::BuildUnits()
{
    QAbstractTextDocumentLayout* layout = doc_->documentLayout();
    QTextFrame* root = doc_->rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            const QRectF fr = layout->frameBoundingRect(frame);
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table || table->rows() == 0) {
                units_.push_back({ fr.top(), fr.bottom(), frame->firstPosition() - 1, nullptr, -1 });
                continue;
            }
            const int rows = table->rows();
            // The layout is asked for one block's rectangle per row: the blocks of the
            // cells placed at the top of the row share its vertical offset and are placed
            // from their own layouts. A cell aligned otherwise, a hidden block and a frame
            // inside the table (a nested table, with offsets of its own) are asked for.
            const bool nestedFrames = !table->childFrames().isEmpty();
            std::vector<double> contentTop(rows, std::numeric_limits<double>::max());
            std::vector<double> contentBottom(rows, std::numeric_limits<double>::lowest());
            std::vector<int> firstPos(rows, std::numeric_limits<int>::max());
            std::vector<char> keepRow(rows, 0);
            // The cells lie in the document in the order their starts are met row by row,
            // so each one ends where the next one begins.
            const std::vector<CellStart> cells = CellStarts(table);
            bool rowOffsetKnown = false;
            double rowOffset = 0;
            for (size_t k = 0; k < cells.size(); ++k) {
                const CellStart& start = cells[k];
                const int r = start.row;
                if (k == 0 || cells[k - 1].row != r)
                    rowOffsetKnown = false;
                const QTextBlock firstBlock = doc_->findBlock(start.first);
                const int lastPosition = k + 1 < cells.size() ? cells[k + 1].first - 1 : table->lastPosition();
                const QTextBlock lastBlock = lastPosition >= firstBlock.position() + firstBlock.length()
                    ? doc_->findBlock(lastPosition)
                    : firstBlock;
                const bool placed = !nestedFrames && firstBlock.isVisible() && lastBlock.isVisible()
                    && firstBlock.layout() && lastBlock.layout() && AtRowTop(start.cell.tableCellFormatIndex());
                double top = 0, bottom = 0;
                if (placed && rowOffsetKnown) {
                    top = firstBlock.layout()->position().y() + rowOffset;
                } else {
                    top = layout->blockBoundingRect(firstBlock).top();
                    if (placed) {
                        rowOffset = top - firstBlock.layout()->position().y();
                        rowOffsetKnown = true;
                    }
                }
                if (placed) {
                    const QTextLayout* last = lastBlock.layout();
                    bottom = last->position().y() + rowOffset + last->boundingRect().height();
                } else {
                    bottom = layout->blockBoundingRect(lastBlock).bottom();
                }
                int lastRow = r;
                while (lastRow + 1 < rows && table->cellAt(lastRow + 1, start.column) == start.cell)
                    ++lastRow;
                contentTop[r] = std::min(contentTop[r], top);
                contentBottom[lastRow] = std::max(contentBottom[lastRow], bottom);
                firstPos[r] = std::min(firstPos[r], start.first);
                if (BlocksKeepWithNext(firstBlock, lastBlock))
                    std::fill(keepRow.begin() + r, keepRow.begin() + lastRow + 1, 1);
            }
            // Rows whose cells all start above them (row spans) travel with the row above.
            std::vector<int> starts;
            for (int r = 0; r < rows; ++r) {
                if (firstPos[r] != std::numeric_limits<int>::max() || starts.empty())
                    starts.push_back(r);
                if (contentTop[r] == std::numeric_limits<double>::max())
                    contentTop[r] = r > 0 ? contentBottom[r - 1] : fr.top();
                if (contentBottom[r] == std::numeric_limits<double>::lowest())
                    contentBottom[r] = contentTop[r];
            }
            const double tableBottom = TableBottom(*layout, *table, contentBottom[rows - 1], fr.bottom());
            for (size_t k = 0; k < starts.size(); ++k) {
                const int r = starts[k];
                const int end = k + 1 < starts.size() ? starts[k + 1] - 1 : rows - 1;
                const double top = r == 0 ? fr.top() : (contentBottom[r - 1] + contentTop[r]) / 2;
                const double bottom = end == rows - 1 ? tableBottom : (contentBottom[end] + contentTop[end + 1]) / 2;
                const int pos = r == 0 ? table->firstPosition() - 1 : firstPos[r];
                units_.push_back({ top, bottom, pos, table, r, keepRow[end] != 0 });
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QRectF br = layout->blockBoundingRect(block);
        QTextLayout* tl = block.layout();
        const bool keep = KeepsWithNext(block);
        const bool blank = block.text().trimmed().isEmpty();
        if (!tl || tl->lineCount() == 0) {
            units_.push_back({ br.top(), br.bottom(), block.position(), nullptr, -1, keep, blank });
            continue;
        }
        const double origin = br.top() - tl->boundingRect().top();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            double top = origin + line.y();
            double bottom = top + line.height();
            // The block's spacing above belongs to its first line, below to its last.
            if (i == 0)
                top = std::min(top, br.top());
            if (i == tl->lineCount() - 1)
                bottom = std::max(bottom, br.bottom());
            // Every line of a heading keeps with the next, so the heading stays whole too.
            units_.push_back({ top, bottom, block.position() + line.textStart(), nullptr, -1, keep, blank });
        }
    }
    // Positions must grow for the look-up by character.
    for (size_t i = 1; i < units_.size(); ++i)
        units_[i].pos = std::max(units_[i].pos, units_[i - 1].pos);
    // The empty line a table starts after (it shares the table's position) does not break
    // a heading's chain: the heading goes with the table.
    for (size_t i = 1; i + 1 < units_.size(); ++i) {
        Unit& line = units_[i];
        const Unit& before = units_[i - 1];
        const Unit& after = units_[i + 1];
        if (!line.table && line.blank && before.keepNext && !before.table && after.table && after.pos == line.pos)
            line.keepNext = true;
    }
    // Header rows, for the pages a table continues on.
    const QTextTable* current = nullptr;
    int headerRows = 0;
    for (const Unit& u : units_) {
        if (u.table && u.table != current) {
            current = u.table;
            headerRows = HeaderRowCount(current);
        }
        if (!u.table || u.row < 0 || u.row >= headerRows)
            continue;
        const auto [it, added] = headers_.try_emplace(u.table, HeaderRows { u.top, u.bottom });
        if (!added) {
            it->second.top = std::min(it->second.top, u.top);
            it->second.bottom = std::max(it->second.bottom, u.bottom);
        }
    }
}

bool TRichTextPages::AtRowTop(int cellFormat) const
{
    if (cellFormat < 0)
        return false;
    if (size_t(cellFormat) >= atRowTop_.size())
        atRowTop_.resize(size_t(cellFormat) + 1, -1);
    signed char& known = atRowTop_[size_t(cellFormat)];
    if (known < 0) {
        if (formats_.isEmpty())
            formats_ = doc_->allFormats();
        const QTextCharFormat format
            = cellFormat < formats_.size() ? formats_.at(cellFormat).toCharFormat() : QTextCharFormat();
        const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
        known = cellFormat < formats_.size()
            && (align == QTextCharFormat::AlignNormal || align == QTextCharFormat::AlignTop);
    }
    return known == 1;
}

int TRichTextPages::UnitAt(int firstChar) const
{
    int found = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        if (units_[i].pos > firstChar)
            break;
        if (i == 0 || units_[i].pos != units_[i - 1].pos)
            found = int(i);
    }
    return found;
}

void TRichTextPages::DrawSlice(
    QPainter& painter, double top, double bottom, double x, double y, double scale, double contentTop) const
{
    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.translate(0, -top);
    const QRectF clip(-width_, top, 3.0 * width_, bottom - top);
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    // Lines that only touch the slice belong to the neighbouring page: they are left out
    // of the drawing, not merely clipped, so a page holds no hidden text of another.
    context.clip
        = QRectF(clip.left(), std::max(top, contentTop) + 1, clip.width(), bottom - std::max(top, contentTop) - 2);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
}

TRichTextPages::TPageCut TRichTextPages::CutPage(const QRect& target, int firstChar) const
{
    TPageCut cut;
    if (target.width() <= 0 || target.height() <= 0) {
        cut.NextChar = -1;
        return cut;
    }
    if ((pieced_ ? breaks_.empty() : units_.empty()) || firstChar >= TextLength()) {
        cut.NextChar = TextLength();
        return cut;
    }
    if (pieced_)
        return CutPieces(target, std::max(firstChar, 0));
    const double height = target.height();
    // The page after the one just cut starts at the unit that one stopped at, even
    // where two units share a character position.
    const size_t first = (resumeUnit_ < units_.size() && units_[resumeUnit_].pos == firstChar)
        ? resumeUnit_
        : size_t(UnitAt(firstChar));
    const Unit& start = units_[first];

    // A table continued from an earlier page shows its header rows again.
    double headerTop = 0, headerBottom = 0, headerContentTop = 0;
    const int startHeaderRows = start.table ? HeaderRowCount(start.table) : 0;
    if (startHeaderRows > 0 && start.row >= startHeaderRows) {
        const auto found = headers_.find(start.table);
        const bool any = found != headers_.end();
        if (any) {
            headerTop = found->second.top;
            headerBottom = found->second.bottom;
        }
        // The table's outer border is drawn a little above its frame; the header slice
        // takes that strip along, and nothing else of what stands above the table.
        headerContentTop = headerTop;
        headerTop -= std::max(BorderStrip(start.table), 0.5 * (headerBottom - headerTop));
        if (!any || (headerBottom - headerTop) + (start.bottom - start.top) > height + kFitTolerance)
            headerTop = headerBottom = 0;
    }
    const double header = headerBottom - headerTop;
    // A page that starts with a row of a table (without a repeated header) takes the
    // strip above the row along, where the table's top border is drawn.
    const double lead = (start.table && header == 0) ? BorderStrip(start.table) : 0.0;
    const double avail = height - header - lead;

    size_t next = first;
    while (next < units_.size() && units_[next].bottom - start.top <= avail + kFitTolerance)
        ++next;
    // A unit that keeps with the next one does not end the page; the chain goes to the
    // next page whole, unless it fills this page from its top.
    size_t kept = next;
    while (kept > first && kept < units_.size() && units_[kept - 1].keepNext)
        --kept;
    if (kept > first)
        next = kept;
    // Units that share a character position (an empty paragraph and the table after it)
    // stay on one page: a page ends only where the next one has a position of its own,
    // so the position it answers always moves on.
    while (next > first && next < units_.size() && units_[next].pos == units_[next - 1].pos)
        --next;

    cut.Empty = false;
    if (next == first) {
        // Taller than the whole body: a page of its own, scaled to fit.
        next = first + 1;
        while (next < units_.size() && units_[next].pos == start.pos)
            ++next;
        const double bottom = units_[next - 1].bottom;
        const double tall = std::max(bottom - start.top, 1.0);
        cut.Top = start.top;
        cut.Bottom = bottom;
        cut.Scale = std::min(1.0, height / tall);
    } else {
        cut.HeaderTop = headerTop;
        cut.HeaderBottom = headerBottom;
        cut.HeaderContentTop = headerContentTop;
        cut.Top = start.top - lead;
        cut.Bottom = units_[next - 1].bottom;
        cut.ContentTop = start.top;
        cut.Offset = header;
    }
    resumeUnit_ = next;
    cut.NextChar = next < units_.size() ? units_[next].pos : TextLength();
    return cut;
}

bool TRichTextPages::FitsOnePage(const QRect& target) const
{
    if (pieced_) {
        const TPageCut cut = CutPage(target, 0);
        return cut.NextChar >= TextLength() && cut.Scale == 1.0;
    }
    if (units_.empty())
        return true;
    const Unit& start = units_.front();
    const double lead = start.table ? BorderStrip(start.table) : 0.0;
    double bottom = start.bottom;
    for (const Unit& u : units_)
        bottom = std::max(bottom, u.bottom);
    return bottom - start.top <= target.height() - lead + kFitTolerance;
}

void TRichTextPages::DrawPage(QPainter& painter, const QRect& target, const TPageCut& cut) const
{
    if (cut.Empty)
        return;
    if (pieced_) {
        if (cut.Piece >= 0 && size_t(cut.Piece) < pieces_.size())
            pieces_[size_t(cut.Piece)].pages->DrawPage(painter, target, cut);
        return;
    }
    if (cut.HeaderBottom - cut.HeaderTop > 0)
        DrawSlice(painter, cut.HeaderTop, cut.HeaderBottom, target.left(), target.top(), 1.0, cut.HeaderContentTop);
    DrawSlice(painter, cut.Top, cut.Bottom, target.left(), target.top() + cut.Offset, cut.Scale, cut.ContentTop);
}

int TRichTextPages::RenderPage(QPainter& painter, const QRect& target, int firstChar) const
{
    const TPageCut cut = CutPage(target, firstChar);
    DrawPage(painter, target, cut);
    return cut.NextChar;
}

} // namespace orvek
