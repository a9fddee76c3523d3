#pragma once
// Cuts a rich-text document into pages. The document is laid out once at the width of
// the target rectangle, on the device the pages are recorded for; each page then draws
// what fits from a given character on and answers the character the next page starts
// with. Lines are never cut; a table row is kept whole, and a table continued on a new
// page repeats its header rows first. A paragraph or row that keeps with the next one
// (rtfprop::KeepWithNext: headings, the rows of short tables) does not end a page unless
// a whole page is one such chain. A page that starts inside a table shows the table's
// border above its first row. Anything taller than a whole page body (a picture, a row)
// gets a page of its own, scaled down to fit.
//
// The text layout misplaces what lies about 2^23 device pixels below the top of a
// document (rows pushed 2^15 pixels apart). A long document is therefore laid out in
// pieces, each a copy of a stretch of it well below that height: a piece starts one
// paragraph or table row before the first page cut from it (so that the page is laid
// out as in the whole document), a table split between pieces brings its header rows
// along, and a page is cut and drawn from a piece that holds it whole. A table whose
// columns are sized by their contents is not split, since its widths depend on all
// its rows.

#include "richtext/page_picture.h"

#include <QList>
#include <QRect>
#include <QTextFormat>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextDocument;
class QTextTable;

namespace orvek {

// Gives every table of Doc that is drawn with a collapsed grid of one-pixel lines (as
// the RTF reader makes its tables) that grid as borders of its cells instead: each cell
// draws its top and left line, the cells of the last row and column their bottom and
// right one too, and the borders are not collapsed. For a collapsed grid the layout
// looks up the neighbours of every cell it places, on each of its four edges and
// several times over, each a search of the table's cells by position: on a report of a
// thousand pages that was most of the time of its layout. A cell's own borders need no
// neighbour. Laid out for Device, the rows, the text and the lines stand where the
// collapsed grid puts them, to the device pixel; a line where two collapsed lines meet
// is painted once instead of twice, and the bottom right corner of a table is closed.
// A table whose columns are not all of fixed width, whose cells have borders of their
// own, that stands inside another or at the very top of the document stays as it is.
// TRichTextPages does this to the document it lays out.
void SeparateGridLines(QTextDocument& doc, const QPaintDevice& device);

class TRichTextPages {
public:
    // How long a document is laid out in one piece: a document of more characters than
    // Chars is laid out in pieces of about that many, and a piece (or a document)
    // taller than Height device pixels is cut into shorter ones.
    struct TPieceLimits {
        int Chars = 400000;
        double Height = 6291456; // 3/4 of 2^23
    };

    // Lays Source out Width device pixels wide for the device Metrics describes (its
    // resolution resolves the fonts). Source is copied; it may change or go away afterwards.
    TRichTextPages(const QTextDocument& source, const TPageMetrics& metrics, int width);
    // The same for a document made to be cut into pages and never laid out before (a
    // layout keeps what it worked out for another device): it is taken as it is, which
    // spares the copy.
    TRichTextPages(std::unique_ptr<QTextDocument> document, const TPageMetrics& metrics, int width);
    // The same with other limits for the pieces.
    TRichTextPages(
        std::unique_ptr<QTextDocument> document, const TPageMetrics& metrics, int width, const TPieceLimits& limits);
    ~TRichTextPages();

    // What one page body holds: found from the layout alone, drawn later (or never).
    struct TPageCut {
        // The character the next page starts with: TextLength() after the last page, -1
        // when the body is too small for any text.
        int NextChar = 0;
        bool Empty = true; // nothing to draw
        double Top = 0, Bottom = 0, ContentTop = -1e9, Scale = 1.0, Offset = 0;
        double HeaderTop = 0, HeaderBottom = 0, HeaderContentTop = 0; // a repeated table header
        int Piece = 0; // the piece of a long document the page is drawn from
    };

    // Cuts the page body of Target (device pixels) that starts at FirstChar. The pages
    // of a document are cut in order, each from the character the one before answered.
    // A document laid out in pieces gives the rest of its text to its last piece: pages
    // cut again before that piece, for another body, end where the piece they are cut
    // from ends.
    TPageCut CutPage(const QRect& target, int firstChar) const;
    // True when the whole document fits one page body of Target.
    bool FitsOnePage(const QRect& target) const;
    // Draws a page body cut for Target; only what lies on that page is drawn, so the
    // cost of a page does not grow with the document.
    void DrawPage(QPainter& painter, const QRect& target, const TPageCut& cut) const;

    // Cuts and draws one page body into Target from FirstChar on and returns the
    // character the next page starts with: TextLength() when everything has been drawn,
    // -1 when Target is too small for any text (nothing is drawn then).
    int RenderPage(QPainter& painter, const QRect& target, int firstChar) const;

    int TextLength() const;
    int Width() const { return width_; }
    // The pieces the document is laid out in so far (1 for a document laid out whole).
    int PieceCount() const { return pieces_.empty() ? 1 : int(pieces_.size()); }

private:
    // A place a piece may start or end at: a paragraph of the root frame, or a row of a
    // table of the root frame (Row > 0, not a header row) that no cell above spans into.
    struct Break {
        int pos = 0;
        QTextTable* table = nullptr;
        int row = -1;
        int lead = 0; // a row's: the paragraph the table comes after
    };
    struct Piece {
        std::unique_ptr<TRichTextPages> pages;
        size_t first = 0, end = 0; // the breaks it starts and ends at (end: breaks_.size())
        // Local positions from SkipAt on stand Skipped further on (none by default).
        int skipAt = std::numeric_limits<int>::max(), skipped = 0;
        int shift = 0; // the position of the piece's first character in the document
        int validBegin = 0, validEnd = 0; // the pages it can cut start between these
    };
    // Drops the layout of the document and gives the tables back their header rows.
    void UndoLayout();
    // Cuts a laid-out document that is too tall, or one too long, into pieces.
    void StartPieces();
    void FindBreaks();
    // Makes the piece that starts at break First and holds about Chars characters, at
    // least up to break MinEnd, and answers its index.
    size_t MakePiece(size_t first, int chars, size_t minEnd) const;
    // True while the text a piece that starts at break First needs is still there.
    bool HoldsTextFrom(size_t first) const;
    int ToLocal(const Piece& piece, int pos) const;
    int ToDocument(const Piece& piece, int local) const;
    // CutPage of a document laid out in pieces, for a valid Target and a FirstChar
    // within the text.
    TPageCut CutPieces(const QRect& target, int firstChar) const;

    struct Unit {
        double top = 0, bottom = 0;
        int pos = 0;
        QTextTable* table = nullptr; // a table row of this table
        int row = -1;
        bool keepNext = false; // stays on the page of the unit after it
        bool blank = false; // a line of an empty paragraph
    };
    struct HeaderRows {
        double top = 0, bottom = 0;
    };
    // Clears the header row count of the tables of the root frame that have something
    // above them, for the layout, and keeps it in headerRowCounts_.
    void SetAsideHeaderRows();
    // The header rows of Table, whether the document still holds their count or not.
    int HeaderRowCount(const QTextTable* table) const;
    void BuildUnits();
    // True when the cells of table cell format CellFormat (a format index of the
    // document) are placed at the top of their row.
    bool AtRowTop(int cellFormat) const;
    int UnitAt(int firstChar) const;
    // Draws the document from Top to Bottom at (X, Y), scaled; only lines below
    // ContentTop are drawn, what is above it only as far as a frame reaches into it.
    void DrawSlice(
        QPainter& painter, double top, double bottom, double x, double y, double scale, double contentTop = -1e9) const;

    TPagePicture layoutDevice_; // the layout keeps using it
    // The text; of a long document, the text the pieces are made from (see source_).
    mutable std::unique_ptr<QTextDocument> doc_;
    int width_;
    std::vector<Unit> units_;
    // The extent of the header rows of each table that has them.
    std::unordered_map<const QTextTable*, HeaderRows> headers_;
    // The header row counts of the tables whose count the document no longer holds.
    std::unordered_map<const QTextTable*, int> headerRowCounts_;
    mutable size_t resumeUnit_ = size_t(-1);
    mutable QList<QTextFormat> formats_; // the document's formats, read for AtRowTop
    mutable std::vector<signed char> atRowTop_; // by format index: 1 yes, 0 no, -1 not read yet
    // A long document: doc_ is the text the pieces are copied from and is not laid out.
    // The last piece takes the rest of it: then doc_ is null, or, when that piece had to
    // be made shorter, holds the text of that piece, from break sourceFirst_ on, placed
    // in the document as source_ tells: when it starts in a table (skipTable_), the
    // skipRows_ rows after that table's header rows are not in it.
    TPageMetrics metrics_;
    TPieceLimits limits_;
    bool pieced_ = false;
    int length_ = 0; // the length of a long document's text
    mutable Piece source_;
    mutable size_t sourceFirst_ = 0;
    mutable const QTextTable* skipTable_ = nullptr;
    mutable int skipRows_ = 0;
    std::vector<Break> breaks_;
    mutable std::vector<Piece> pieces_;
};

} // namespace orvek
