/*
 * Records text and drawings as page pictures that can be previewed and then replayed onto a
 * printer or a PDF file. Pages are filled in one of two ways. In the first, callers run BeginDoc,
 * then draw through GetCanvas, calling NewPage between pages, and finish with EndDoc; each page is
 * recorded as it is drawn. In the second, PrintRichEdit or PrintDocument goes through Paginate,
 * which lays out the text once and stores a cut for each page. GetPage then records those pages
 * only when they are first asked for, using the options, metrics and offsets saved at pagination
 * time. PrintRange scales the recorded pictures onto the shared printer's paper.
 */
#include "richtext/ui/preview_printer.h"

#include "core/file_utils.h"
#include "core/hourglass.h"
#include "platform/dialogs.h"
#include "platform/paper.h"
#include "platform/rounding.h"
#include "platform/ui/printer.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "richtext/ui/page_setup_form.h"
#include "richtext/ui/preview_form.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <cmath>

namespace orvek {

namespace {

// The lowest byte is red, the next is green and the third is blue, so 0x0000FF gives pure red and
// 0xFF0000 gives pure blue.
QColor ColorOf(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Converts a height in 96-dpi pixels to points, so 13 pixels becomes 9.75 points.
QFont FontOfPixels(const QString& family, int pixels, bool bold, bool italic)
{
    QFont f(family);
    // Character heights were designed at 96 pixels per inch.
    f.setPointSizeF(pixels * 72.0 / 96.0);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

TTextOptions::TTextOptions()
    : BodyFont("Arial", 10)
    , HeaderFont("Times New Roman", 18)
    , FooterFont("Times New Roman", 10)
{
    HeaderFont.setBold(true);
    FooterFont.setItalic(true);
    // Copied after the italic flag is set, so the page number font is italic as well.
    PageNumFont = FooterFont;
}

TPreviewPrinter::TPreviewPrinter(QObject* owner)
    : QObject(owner)
{
}

TPreviewPrinter::~TPreviewPrinter()
{
    // Ends an active recording before the painter and its page picture are destroyed.
    if (canvas_)
        canvas_->end();
}

void TPreviewPrinter::SetStoredDefaults()
{
    TTextOptions& o = TextOptions;
    o.MarginLeft = o.MarginTop = o.MarginRight = o.MarginBottom = 1.0;
    o.BodyFont = FontOfPixels("Arial", 13, false, false);
    o.HeaderFont = FontOfPixels("Arial", 19, true, false);
    o.FooterFont = FontOfPixels("Times New Roman", 13, false, true);
    o.PageNumFont = o.FooterFont;
    o.HeaderMargin = 0.55;
    o.FooterMargin = 0.4;
    o.HeaderAlign = o.FooterAlign = taCenter;
    o.PrintPageNumber = pnBottom;
    o.PageNumAlign = taCenter;
    o.PageNumText = "Page %d";
    SetUnits(unCentimeters);
    ShowGrid = false;
    ZoomOption = zoFitToPage;
    ZoomVal = 100;
    Orientation = poPortrait;
    // Loaded runs last, after every stored default has been assigned.
    Loaded();
}

void TPreviewPrinter::Loaded()
{
    TPageSetupForm form(this);
    form.LoadDefaults();
}

void TPreviewPrinter::SetUnits(TUnits units)
{
    units_ = units;
    // Lengths are divided by this factor to get inches, so in centimetres XToDevice(2.54) at 96
    // dpi gives 96 pixels.
    unitFactor_ = units == unCentimeters ? 2.54 : 1.0;
}

void TPreviewPrinter::Status(const QString& msg, int page, TStatusType type)
{
    // Does nothing when no OnStatus handler is set.
    if (OnStatus)
        OnStatus(this, msg, page, type);
}

void TPreviewPrinter::ReadDeviceMetrics()
{
    if (printerKnown_) {
        QPrinter& printer = SharedPrinter();
        // The orientation is set before the rectangles are read, so landscape returns the paper
        // with its sides swapped.
        printer.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        PixelsPerInchX = printer.logicalDpiX();
        PixelsPerInchY = printer.logicalDpiY();
        PageWidth = int(paper.width());
        PageHeight = int(paper.height());
        OffsetX = int(page.left() - paper.left());
        OffsetY = int(page.top() - paper.top());
        // The printer's values are kept only when the width and both resolutions are positive;
        // otherwise the screen fallback below replaces all of them.
        if (PageWidth > 0 && PixelsPerInchX > 0 && PixelsPerInchY > 0)
            return;
    }
    // The screen with US Letter paper.
    int dpi = 96;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen())
            dpi = qMax(1, RoundHalfEven(screen->logicalDotsPerInchY()));
    PixelsPerInchX = PixelsPerInchY = dpi;
    // At 96 dpi this gives an 816 by 1056 page.
    PageWidth = RoundHalfEven(8.5 * dpi);
    PageHeight = 11 * dpi;
    OffsetX = OffsetY = 0;
}

void TPreviewPrinter::BeginDoc()
{
    printing_ = true;
    // The shared printer is always there: an installed one, or PDF on the locale's paper.
    // Only where it gives no page (the metrics fail) do the pages fall back to the screen.
    printerKnown_ = true;
    if (canvas_)
        canvas_->end();
    canvas_.reset();
    pages_.clear();
    // Dropping the pagination stops GetPage from recording lazily; every page from here on is
    // drawn directly.
    pagination_.reset();
    NewPage();
}

void TPreviewPrinter::NewPage()
{
    ReadDeviceMetrics();
    TPageMetrics metrics { PixelsPerInchX, PixelsPerInchY, PageWidth, PageHeight };
    pages_.push_back(std::make_unique<TPagePicture>(metrics));
    auto canvas = std::make_unique<QPainter>();
    canvas->begin(pages_.back().get());
    // The new page carries on the font, brush and pen of the previous one. Only the very first
    // page starts with Arial 10 and no brush.
    if (canvas_) {
        canvas->setFont(canvas_->font());
        canvas->setBrush(canvas_->brush());
        canvas->setPen(canvas_->pen());
        canvas_->end();
    } else {
        canvas->setFont(QFont("Arial", 10));
        canvas->setBrush(Qt::NoBrush);
    }
    canvas_ = std::move(canvas);
    // Reset so that EndDoc can drop a trailing page that nobody drew on.
    PageUsed = false;
    Status(QString("Paginating page %1").arg(PageCount()), PageCount(), stPaginating);
}

void TPreviewPrinter::EndDoc()
{
    printing_ = false;
    if (canvas_)
        canvas_->end();
    canvas_.reset();
    // Drawing always goes through GetCanvas, which sets PageUsed, so this removes only a page that
    // was opened but never drawn on.
    if (!PageUsed && !pages_.empty())
        pages_.pop_back();
    Status("Pagination Complete", -1, stPaginationFinished);
}

QPainter* TPreviewPrinter::GetCanvas()
{
    // Any request for the canvas counts as using the page. The result is null when no document is
    // open.
    PageUsed = true;
    return canvas_.get();
}

const TPagePicture* TPreviewPrinter::GetPage(int index) const
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    // A page of the pagination is recorded the first time it is asked for; the pages
    // stay the same whenever that happens.
    if (!pages_[size_t(index)] && pagination_)
        const_cast<TPreviewPrinter*>(this)->RecordPage(size_t(index));
    return pages_[size_t(index)].get();
}

int TPreviewPrinter::XToDevice(double length) const
{
    return RoundHalfEven(PixelsPerInchX * length / unitFactor_);
}
int TPreviewPrinter::YToDevice(double length) const
{
    return RoundHalfEven(PixelsPerInchY * length / unitFactor_);
}
double TPreviewPrinter::DeviceToUnits(int pixels) const
{
    // Horizontal resolution only; BodyRect converts the height itself with the vertical
    // resolution.
    return double(pixels) / PixelsPerInchX * unitFactor_;
}

QRect TPreviewPrinter::BodyRect() const
{
    // The body's corners in twips: the margins weighted as the reports were always laid out.
    const TTextOptions& o = TextOptions;
    const QRect twips = PageBodyTwips(DeviceToUnits(PageWidth), double(PageHeight) / PixelsPerInchY * unitFactor_,
        o.MarginLeft, o.MarginTop, o.MarginRight, o.MarginBottom);
    // 1440 twips make an inch. The right and bottom edges are converted as exclusive edges and
    // then stepped back one pixel: a twip right of 11519 becomes 11520, which is 768 at 96 dpi, so
    // the pixel right is 767.
    auto px = [](int length, int dpi) { return RoundHalfEven(double(length) * dpi / 1440.0); };
    return QRect(QPoint(px(twips.left(), PixelsPerInchX), px(twips.top(), PixelsPerInchY)),
        QPoint(px(twips.right() + 1, PixelsPerInchX) - 1, px(twips.bottom() + 1, PixelsPerInchY) - 1));
}

bool TPreviewPrinter::PrintRichEdit(bool WithFrame, TRichEdit98& Edit)
{
    const QTextDocument& document = *Edit.document();
    return Paginate(WithFrame, [&](const TPageMetrics& metrics, int width) {
        return std::make_unique<TRichTextPages>(document, metrics, width);
    });
}

bool TPreviewPrinter::PrintDocument(bool WithFrame, std::unique_ptr<QTextDocument> Document)
{
    // Paginate calls its factory exactly once, so Document is moved into the paginator only once.
    return Paginate(WithFrame, [&](const TPageMetrics& metrics, int width) {
        return std::make_unique<TRichTextPages>(std::move(Document), metrics, width);
    });
}

bool TPreviewPrinter::Paginate(
    bool WithFrame, const std::function<std::unique_ptr<TRichTextPages>(const TPageMetrics&, int)>& Paginator)
{
    THourglass wait;
    struct UnitsBack {
        TPreviewPrinter* p;
        TUnits saved;
        // Restores the caller's units on every exit from Paginate, including an exception.
        ~UnitsBack() { p->SetUnits(saved); }
    } unitsBack { this, units_ };
    // Margins and other lengths are converted as inches while paginating.
    SetUnits(unInches);

    // As BeginDoc: the pages of before and any open canvas go.
    printing_ = true;
    printerKnown_ = true;
    if (canvas_)
        canvas_->end();
    canvas_.reset();
    pages_.clear();
    pagination_.reset();
    ReadDeviceMetrics();

    // One layout of the text, cut into pages at once; the pages are recorded when asked for.
    auto pagination = std::make_unique<Pagination>();
    pagination->body = BodyRect();
    pagination->withFrame = WithFrame;
    // These values are snapshots, so later changes to the options or the printer do not alter
    // pages that are recorded afterwards.
    pagination->options = TextOptions;
    pagination->metrics = { PixelsPerInchX, PixelsPerInchY, PageWidth, PageHeight };
    pagination->offsetX = OffsetX;
    pagination->offsetY = OffsetY;
    pagination->paginator = Paginator(pagination->metrics, pagination->body.width());
    const TRichTextPages& paginator = *pagination->paginator;
    int firstChar = 0;
    bool fits = true;
    // A document that fits one page down to what the foot of the page draws prints on
    // that one page; a longer one is cut at the body's bottom on every page.
    {
        const TPagePicture device(pagination->metrics);
        const QRect whole = OnePageBody(pagination->body, WithFrame, device);
        // The first page is given the taller body only when that body really is taller and the
        // whole text fits in it. In that case firstChar reaches the text's length and the loop
        // below does not run.
        if (whole != pagination->body && paginator.FitsOnePage(whole)) {
            pages_.push_back(nullptr);
            Status(QString("Paginating page %1").arg(PageCount()), PageCount(), stPaginating);
            pagination->pending.push_back({ paginator.CutPage(whole, 0), PageCount() });
            firstChar = paginator.TextLength();
        }
    }
    // pages_.empty() makes sure at least one page exists, even for empty text. With a length of
    // 1000 and cuts ending at 400, 800 and 1000, three pages result; the cut ending at 1000 stops
    // the loop.
    for (bool more = firstChar < paginator.TextLength() || pages_.empty(); more;) {
        pages_.push_back(nullptr);
        Status(QString("Paginating page %1").arg(PageCount()), PageCount(), stPaginating);
        const TRichTextPages::TPageCut cut = paginator.CutPage(pagination->body, firstChar);
        pagination->pending.push_back({ cut, PageCount() });
        const int next = cut.NextChar;
        if (next < 0)
            fits = false;
        // Stops also where no progress was made, so a body that holds nothing cannot loop.
        more = next > firstChar && next < paginator.TextLength();
        firstChar = qMax(next, 0);
    }
    pagination_ = std::move(pagination);
    // Marked as used so that a later EndDoc does not drop the last page.
    PageUsed = true;
    printing_ = false;
    Status("Pagination Complete", -1, stPaginationFinished);
    return fits;
}

void TPreviewPrinter::RecordPage(size_t index)
{
    Pagination& p = *pagination_;
    const PendingPage& pending = p.pending[index];
    auto picture = std::make_unique<TPagePicture>(p.metrics);
    // The page is framed with the layout, options and units of its pagination; whatever
    // the printer holds now comes back afterwards.
    struct Restore {
        TPreviewPrinter& printer;
        TTextOptions options;
        int ppiX, ppiY, width, height, offsetX, offsetY;
        bool used;
        TUnits units;
        std::unique_ptr<QPainter> canvas;
        ~Restore()
        {
            printer.TextOptions = options;
            printer.PixelsPerInchX = ppiX;
            printer.PixelsPerInchY = ppiY;
            printer.PageWidth = width;
            printer.PageHeight = height;
            printer.OffsetX = offsetX;
            printer.OffsetY = offsetY;
            printer.PageUsed = used;
            printer.SetUnits(units);
            if (printer.canvas_ && printer.canvas_->isActive())
                printer.canvas_->end();
            printer.canvas_ = std::move(canvas);
        }
    } restore { *this, TextOptions, PixelsPerInchX, PixelsPerInchY, PageWidth, PageHeight, OffsetX, OffsetY, PageUsed,
        units_, std::move(canvas_) };
    TextOptions = p.options;
    PixelsPerInchX = p.metrics.PixelsPerInchX;
    PixelsPerInchY = p.metrics.PixelsPerInchY;
    PageWidth = p.metrics.PageWidth;
    PageHeight = p.metrics.PageHeight;
    OffsetX = p.offsetX;
    OffsetY = p.offsetY;
    SetUnits(unInches);
    canvas_ = std::make_unique<QPainter>();
    canvas_->begin(picture.get());
    // Matches the starting state that NewPage gives a first page.
    canvas_->setFont(QFont("Arial", 10));
    canvas_->setBrush(Qt::NoBrush);

    p.paginator->DrawPage(*canvas_, p.body, pending.cut);
    DrawPageFrame(pending.number);
    if (p.withFrame) {
        QPainter* c = GetCanvas();
        // On an 816-pixel page the frame runs from x 24 to x 792.
        const int x1 = RoundHalfEven(PageWidth * 0.03), y1 = RoundHalfEven(PageHeight * 0.02);
        const int x2 = RoundHalfEven(PageWidth * 0.97);
        // With a height of 1056 and a footer margin of 0.4 inches at 96 dpi, this gives (1056 -
        // 38) / 1.038, about 980.7, rounded to 981. OnePageBody uses the same bottom.
        const int y2 = RoundHalfEven((PageHeight - YToDevice(TextOptions.FooterMargin)) / 1.038);
        const QPoint corners[] = { { x1, y1 }, { x2, y1 }, { x2, y2 }, { x1, y2 }, { x1, y1 } };
        c->drawPolyline(corners, 5);
    }
    canvas_->end();
    pages_[index] = std::move(picture);
}

void TPreviewPrinter::DrawPageFrame(int Page)
{
    const TTextOptions& o = TextOptions;
    const int headerY = YToDevice(o.HeaderMargin);
    const int footerY = PageHeight - YToDevice(o.FooterMargin);
    // The header is drawn on the first page only. The footer and the page number appear on every
    // page.
    if (Page == 1)
        DrawLineText(headerY, o.HeaderAlign, &o.HeaderFont, o.Header, o.HeaderColor);
    DrawLineText(footerY, o.FooterAlign, &o.FooterFont, o.Footer, o.FooterColor);
    if (o.PrintPageNumber == pnNone)
        return;
    // Only "%d" is replaced; any other "%" of the text stays as it stands.
    QString text = o.PageNumText;
    // With the default text, page 3 becomes "Page 3".
    text.replace("%d", QString::number(Page));
    DrawLineText(PageNumberLine(Page), o.PageNumAlign, &o.PageNumFont, text, o.PageNumColor);
}

int TPreviewPrinter::PageNumberLine(int Page, const QPaintDevice* Device) const
{
    const TTextOptions& o = TextOptions;
    const int headerY = YToDevice(o.HeaderMargin);
    const int footerY = PageHeight - YToDevice(o.FooterMargin);
    const bool bottom = o.PrintPageNumber == pnBottom;
    int y = bottom ? footerY : headerY;
    // The page number never shares a line with the footer (or the first page's header)
    // drawn on the same base line: it takes the line beyond them, towards the paper's
    // edge, or the line on their other side where the paper ends first.
    const QString& neighbour = bottom ? o.Footer : (Page == 1 ? o.Header : QString());
    // Text made only of row markers and spaces counts as empty.
    if (!QString(neighbour).remove(".new_row.").trimmed().isEmpty()) {
        const QPair<int, int> lines = LineTextSpan(y, bottom ? &o.FooterFont : &o.HeaderFont, neighbour, Device);
        const int height = LineHeightOf(&o.PageNumFont, Device);
        // Y is the bottom of a line. With a one-line footer at 1018 and a line height of 19, the
        // footer spans 999 to 1018; below is 1037, which fits on a 1056-high page, so the number
        // takes 1018 to 1037.
        const int below = lines.second + height, above = lines.first;
        if (bottom)
            y = below <= PageHeight ? below : above;
        else
            y = above - height >= 0 ? above : below;
    }
    return y;
}

QRect TPreviewPrinter::OnePageBody(const QRect& Body, bool WithFrame, const QPaintDevice& Device) const
{
    const TTextOptions& o = TextOptions;
    const int footerY = PageHeight - YToDevice(o.FooterMargin);
    // foot ends up as the highest of three tops: the footer text, the bottom page number and the
    // frame's bottom.
    int foot = footerY;
    if (!QString(o.Footer).remove(".new_row.").trimmed().isEmpty())
        foot = std::min(foot, LineTextSpan(footerY, &o.FooterFont, o.Footer, &Device).first);
    if (o.PrintPageNumber == pnBottom)
        foot = std::min(foot, PageNumberLine(1, &Device) - LineHeightOf(&o.PageNumFont, &Device));
    if (WithFrame)
        foot = std::min(foot, RoundHalfEven((PageHeight - YToDevice(o.FooterMargin)) / 1.038));
    // A line of air above the foot.
    const int bottom = foot - LineHeightOf(&o.FooterFont, &Device);
    // Returns Body unchanged when the foot would not give any extra room; Paginate treats an
    // unchanged body as "no one-page layout".
    if (bottom <= Body.bottom())
        return Body;
    return QRect(Body.topLeft(), QPoint(Body.right(), bottom));
}

int TPreviewPrinter::LineHeightOf(const QFont* Font, const QPaintDevice* Device) const
{
    // Falls back to the canvas font and then to a default font. The device falls back to the
    // canvas device and then to none.
    QFont font = Font ? *Font : (canvas_ ? canvas_->font() : QFont());
    const QFontMetricsF fm(font, Device ? Device : canvas_ ? canvas_->device() : nullptr);
    return RoundHalfEven(1.2 * fm.height());
}

QPair<int, int> TPreviewPrinter::LineTextSpan(
    int Y, const QFont* Font, const QString& Text, const QPaintDevice* Device) const
{
    const int lineHeight = LineHeightOf(Font, Device);
    const QString marker = ".new_row.";
    if (!Text.contains(marker))
        return { Y - lineHeight, Y };
    // Rows split by the marker start one and a half lines above Y. For example, with a line height
    // of 20 and two markers, the span runs from Y - 30 to Y + 30. DrawLineText places the rows the
    // same way.
    const int top = Y - RoundHalfEven(1.5 * lineHeight);
    return { top, top + int(Text.count(marker) + 1) * lineHeight };
}

void TPreviewPrinter::DrawLineText(int Y, TAlignment Align, const QFont* Font, const QString& Text, quint32 Color)
{
    QPainter* c = GetCanvas();
    if (!c)
        return;
    // Saving and restoring keeps this font and pen from leaking into later drawing and into the
    // state NewPage copies to the next page.
    c->save();
    if (Font)
        c->setFont(*Font);
    c->setPen(ColorOf(Color));
    const QFontMetricsF fm(c->font(), c->device());
    const int lineHeight = RoundHalfEven(1.2 * fm.height());
    auto xOf = [&](const QString& piece) {
        const int w = int(std::ceil(fm.horizontalAdvance(piece)));
        switch (Align) {
        case taLeftJustify:
            return XToDevice(TextOptions.MarginLeft);
        case taRightJustify:
            return PageWidth - XToDevice(TextOptions.MarginRight) - w;
        default:
            // Any alignment other than left or right is centred on the whole page width, not on
            // the body.
            return PageWidth / 2 - w / 2;
        }
    };
    // Text is placed by the top of its line.
    auto draw = [&](int top, const QString& piece) {
        // An empty piece draws nothing but still takes up its row.
        if (!piece.isEmpty())
            c->drawText(QPointF(xOf(piece), top + fm.ascent()), piece);
    };
    const QString marker = ".new_row.";
    if (!Text.contains(marker)) {
        draw(Y - lineHeight, Text);
    } else {
        const QStringList pieces = Text.split(marker);
        int top = Y - RoundHalfEven(1.5 * lineHeight);
        for (int i = 0; i < pieces.size(); ++i) {
            draw(top, pieces[i]);
            top += lineHeight;
        }
    }
    c->restore();
}

bool TPreviewPrinter::PrintRange(int From, int To)
{
    // Page indexes are zero-based. An empty document (To = -1) is rejected because From > To.
    if (From < 0 || To >= PageCount() || From > To)
        return false;
    THourglass wait;
    QPrinter& printer = SharedPrinter();
    PreparePrinterOutput();
    printer.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A file takes the paper the pages were recorded on.
        const TPageMetrics& m = GetPage(From)->Metrics();
        // The size set below already has the recorded width and height, so portrait keeps them as
        // given. An 816 by 1056 page at 96 dpi becomes 8.5 by 11 inches, with zero margins so each
        // picture fills the sheet.
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(QPageSize(
            QSizeF(double(m.PageWidth) / m.PixelsPerInchX, double(m.PageHeight) / m.PixelsPerInchY), QPageSize::Inch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    printer.setDocName(Title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    for (int i = From; i <= To; ++i) {
        Status(QString("Printing page %1").arg(i), i, stPrinting);
        // Each picture is scaled to the whole paper rectangle, not to the printable page.
        GetPage(i)->DrawScaled(painter, QRectF(0, 0, paper.width(), paper.height()));
        if (i < To)
            printer.newPage();
    }
    painter.end();
    Status("Print Job Complete", -1, stPrintFinished);
    return true;
}

bool TPreviewPrinter::Print()
{
    // Returns false for a document with no pages.
    return PrintRange(0, PageCount() - 1);
}

bool TPreviewPrinter::PrintWithDialog()
{
    PrintDialogRequest request;
    request.minPage = 1;
    // The dialog numbers pages from 1 and offers at least one page even when none exist.
    request.maxPage = qMax(1, PageCount());
    request.fromPage = 1;
    request.toPage = request.maxPage;
    request.documentName = FileNameFromText(Title);
    if (!orvek::PrintDialog(request))
        return false;
    if (!request.outputFile.isEmpty()) {
        SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        SharedPrinter().setOutputFileName(request.outputFile);
    }
    int from = 0, to = PageCount() - 1;
    if (request.pageRange) {
        // Converts the dialog's one-based numbers into PrintRange's zero-based indexes.
        from = request.fromPage - 1;
        to = request.toPage - 1;
    }
    bool ok = true;
    for (int copy = 0; copy < qMax(1, request.copies); ++copy)
        ok = PrintRange(from, to) && ok;
    return ok;
}

TPreviewForm* TPreviewPrinter::CreatePreviewForm()
{
    // The caller owns the returned form; Preview deletes it when the dialog closes.
    auto* form = new TPreviewForm(AskingWindow());
    form->PreviewPrinter = this;
    form->SetUp(ShowGrid, ZoomOption, ZoomVal);
    return form;
}

void TPreviewPrinter::Preview()
{
    std::unique_ptr<TPreviewForm> form(CreatePreviewForm());
    form->exec();
}

} // namespace orvek
