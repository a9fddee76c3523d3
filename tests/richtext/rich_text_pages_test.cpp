#include "platform/rtf_reader.h"
#include "richtext/markup_render.h"
#include "richtext/page_picture.h"
#include "richtext/rich_text_pages.h"
#include "tests/richtext/letter_page.h"
#include "tests/richtext/report_fixtures.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace orvek;

namespace {

// Runs the page loop over Doc and answers the first character of every page.
std::vector<int> PageStarts(const QTextDocument& doc, const QRect& body)
{
    TRichTextPages pages(doc, test::kLetter96, body.width());
    std::vector<int> starts;
    int first = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        starts.push_back(first);
        TPagePicture page(test::kLetter96);
        QPainter painter(&page);
        const int next = pages.RenderPage(painter, body, first);
        if (next < 0 || next <= first || next >= pages.TextLength())
            break;
        first = next;
    }
    return starts;
}

} // namespace

TEST(RichTextPages, EveryLineOnExactlyOnePage)
{
    QTextDocument doc;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString("line %1").arg(i);
    doc.setPlainText(lines.join('\n'));
    const QRect body(50, 60, 700, 900);
    const auto starts = PageStarts(doc, body);
    ASSERT_GT(starts.size(), 2u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i], starts[i - 1]);
        // Pages start at the start of a line.
        EXPECT_EQ(doc.findBlock(starts[i]).position(), starts[i]);
    }
}

TEST(RichTextPages, EmptyAndTooSmallBodies)
{
    QTextDocument empty;
    TRichTextPages pages(empty, test::kLetter96, 500);
    TPagePicture page(test::kLetter96);
    QPainter painter(&page);
    EXPECT_EQ(pages.RenderPage(painter, QRect(0, 0, 500, 500), 0), 0);

    QTextDocument doc;
    doc.setPlainText("some text");
    TRichTextPages more(doc, test::kLetter96, 500);
    EXPECT_EQ(more.RenderPage(painter, QRect(0, 0, 500, 0), 0), -1);
    EXPECT_EQ(more.RenderPage(painter, QRect(0, 0, 0, 100), 0), -1);
    EXPECT_EQ(more.RenderPage(painter, QRect(0, 0, 500, 100), 0), more.TextLength());
}

TEST(RichTextPages, TableRowsStayWholeAndTheHeaderRepeats)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("Before");
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    QTextTable* table = cursor.insertTable(80, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText("Head");
    QTextCharFormat red;
    red.setBackground(Qt::red);
    table->cellAt(0, 0).setFormat(red); // the header row shows where it is drawn
    for (int r = 1; r < 80; ++r) {
        table->cellAt(r, 0).firstCursorPosition().insertText(QString("r%1").arg(r));
        table->cellAt(r, 1).firstCursorPosition().insertText("two\nlines");
    }
    const QRect body(0, 0, 600, 500);
    const auto starts = PageStarts(doc, body);
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) {
        // Each later page starts with the first cell of a row.
        const QTextTableCell cell = table->cellAt(starts[i]);
        ASSERT_TRUE(cell.isValid()) << starts[i];
        EXPECT_EQ(cell.column(), 0);
        EXPECT_EQ(cell.firstPosition(), starts[i]);
    }

    // A continued page shows the header row at its top.
    TRichTextPages pages(doc, test::kLetter96, body.width());
    TPagePicture picture(test::kLetter96);
    {
        QPainter painter(&picture);
        pages.RenderPage(painter, body, starts[1]);
    }
    QImage image(600, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        picture.DrawScaled(p, QRectF(0, 0, 816, 1056));
    }
    int firstRed = -1, lastRed = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60) {
                if (firstRed < 0)
                    firstRed = y;
                lastRed = y;
                break;
            }
        }
    }
    EXPECT_GE(firstRed, 0);
    EXPECT_LT(firstRed, 10);
    EXPECT_LT(lastRed, 40); // the header once, at the top
}

TEST(RichTextPages, TallPictureIsScaledOntoAPageOfItsOwn)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("text");
    cursor.insertBlock();
    QImage tall(50, 3000, QImage::Format_RGB32);
    tall.fill(Qt::black);
    doc.addResource(QTextDocument::ImageResource, QUrl("tall"), tall);
    QTextImageFormat image;
    image.setName("tall");
    image.setWidth(50);
    image.setHeight(3000);
    cursor.insertImage(image);
    cursor.insertBlock();
    cursor.insertText("after");
    const auto starts = PageStarts(doc, QRect(0, 0, 600, 800));
    EXPECT_EQ(starts.size(), 3u);
}

TEST(RichTextPages, TallRowAfterAnEmptyParagraphStillLetsThePagesGoOn)
{
    // An empty paragraph and the table after it share one character position (the
    // document's start, or a blank line before a table). A first row taller than the
    // body used to end the page loop there: everything after it was never printed.
    QImage tall(50, 3000, QImage::Format_RGB32);
    tall.fill(Qt::black);
    for (const bool textBefore : { false, true }) {
        QTextDocument doc;
        doc.addResource(QTextDocument::ImageResource, QUrl("tall"), tall);
        QTextCursor cursor(&doc);
        if (textBefore) {
            cursor.insertText("before");
            cursor.insertBlock();
        }
        QTextTable* table = cursor.insertTable(3, 1);
        QTextImageFormat image;
        image.setName("tall");
        image.setWidth(50);
        image.setHeight(3000);
        table->cellAt(0, 0).firstCursorPosition().insertImage(image);
        table->cellAt(1, 0).firstCursorPosition().insertText("row two");
        table->cellAt(2, 0).firstCursorPosition().insertText("row three");
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("after");

        TRichTextPages pages(doc, test::kLetter96, 600);
        int first = 0, count = 0;
        int next = 0;
        for (; count < 100; ++count) {
            TPagePicture page(test::kLetter96);
            QPainter painter(&page);
            next = pages.RenderPage(painter, QRect(0, 0, 600, 800), first);
            ASSERT_GT(next, first) << "page " << count + 1 << (textBefore ? " with text before" : "");
            if (next >= pages.TextLength())
                break;
            first = next;
        }
        EXPECT_EQ(next, pages.TextLength());
    }
}

// Rendered report pieces: a heading keeps with its table, and a short table stays on
// one page, wherever the page would have ended.
TEST(RichTextPages, HeadingsAndShortTablesStayWithWhatFollows)
{
    QString table = ":TABLE_BEGIN[2,6]10,50,1250,3050,";
    for (int r = 1; r <= 6; ++r)
        table += QString("[cf3]Label %1[cf1]\t%1,5 g\r").arg(r);
    table += ":TABLE_END";
    const QRect body(50, 60, 700, 900);
    int splitBefore = 0;
    for (int lines = 30; lines < 70; ++lines) {
        QString markup;
        for (int i = 0; i < lines; ++i)
            markup += QString("line %1\r").arg(i);
        markup += "[cf3]Heading:[cf1]\r" + table + "after";
        QTextDocument doc;
        RenderMarkupToRichEdit(10, "Arial", true, &doc, markup);
        const int heading = doc.find("Heading:").selectionStart();
        const int lastRow = doc.find("6,5 g").selectionStart();
        const auto starts = PageStarts(doc, body);
        const auto pageOf
            = [&](int pos) { return std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin(); };
        EXPECT_EQ(pageOf(heading), pageOf(lastRow)) << lines << " lines before";
        if (pageOf(heading) > 1)
            ++splitBefore;
    }
    EXPECT_GT(splitBefore, 0) << "some cases must reach the next page";
}

// A page that starts with a table row shows the table's top border above it.
TEST(RichTextPages, ATableStartingAPageKeepsItsTopBorder)
{
    QTextDocument doc;
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QString("line %1").arg(i);
    QString markup = lines.join('\r') + "\r:TABLE_BEGIN[2,30]10,50,1250,3050,";
    for (int r = 1; r <= 30; ++r)
        markup += QString("[cf3]Label %1[cf1]\t%1,5 g\r").arg(r);
    markup += ":TABLE_END";
    RenderMarkupToRichEdit(10, "Arial", true, &doc, markup);
    const QRect body(0, 0, 600, 700);
    const auto starts = PageStarts(doc, body);
    ASSERT_GE(starts.size(), 2u);
    TRichTextPages pages(doc, test::kLetter96, body.width());
    TPagePicture picture(test::kLetter96);
    {
        QPainter painter(&picture);
        pages.RenderPage(painter, body, starts[1]);
    }
    QImage image(600, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        picture.DrawScaled(p, QRectF(0, 0, 816, 1056));
    }
    // The first ink from the top is a line across the first column, above its text.
    int firstInk = -1;
    for (int y = 0; y < image.height() && firstInk < 0; ++y)
        for (int x = 0; x < 300; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                firstInk = y;
                break;
            }
    ASSERT_GE(firstInk, 0);
    int dark = 0;
    for (int x = 10; x < 70; ++x)
        dark += qGray(image.pixel(x, firstInk)) < 100 || qGray(image.pixel(x, firstInk + 1)) < 100;
    EXPECT_GT(dark, 50) << "a border line at y " << firstInk;
}

// Where a table ends a page, the page ends at the table's bottom edge: the line after the
// table is drawn on the next page only, whole, and no line anywhere is drawn cut off at a
// page's bottom. Body heights around the table's end, at the screen's and the printer's
// resolution, make the table end a page in some of the cases.
TEST(RichTextPages, NoLineIsCutAtThePageBottomAfterATable)
{
    const QString markup = test::TableAmidLinesMarkup(20, 10);
    for (const int dpi : { 96, 1200 }) {
        SCOPED_TRACE(dpi);
        const TPageMetrics metrics { dpi, dpi, 816 * dpi / 96, 1056 * dpi / 96 };
        const int width = 700 * dpi / 96;
        auto owned = std::make_unique<QTextDocument>();
        RenderMarkupToRichEdit(10, "Arial", true, owned.get(), markup);
        // The pages take the document as it is: its layout is the one they cut.
        const QTextDocument* doc = owned.get();
        const TRichTextPages pages(std::move(owned), metrics, width);
        struct Line {
            double top, bottom;
            std::string text;
        };
        std::vector<Line> lines;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            if (b.text().trimmed().isEmpty() || QTextCursor(b).currentTable())
                continue;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const double top = layout->position().y() + line.y();
                lines.push_back({ top, top + line.height(), b.text().toStdString() });
            }
        }
        const int note = doc->find("Note: none").selectionStart();
        const auto noteLine
            = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.text == "Note: none"; });
        ASSERT_NE(noteLine, lines.end());
        const double lineHeight = noteLine->bottom - noteLine->top;
        int tableEndsPage = 0;
        for (double height = noteLine->top - 3 * lineHeight; height < noteLine->top + lineHeight;
             height += lineHeight / 16) {
            const QRect body(0, 0, width, int(height));
            std::vector<TRichTextPages::TPageCut> cuts;
            for (int first = 0; first < pages.TextLength() && cuts.size() < 20;) {
                cuts.push_back(pages.CutPage(body, first));
                ASSERT_GT(cuts.back().NextChar, first);
                tableEndsPage += cuts.back().NextChar == note;
                first = cuts.back().NextChar;
            }
            for (const Line& line : lines) {
                int drawn = 0;
                for (const auto& cut : cuts) {
                    // A page draws the lines that reach into its body below ContentTop.
                    if (line.bottom <= std::max(cut.Top, cut.ContentTop) + 1 || line.top >= cut.Bottom - 1)
                        continue;
                    ++drawn;
                    EXPECT_LE(line.bottom, cut.Bottom + 0.5)
                        << '"' << line.text << "\" cut off at the bottom of a page " << int(height) << " high";
                    EXPECT_GE(line.top, cut.Top - 0.5) << '"' << line.text << "\" cut off at the top";
                }
                EXPECT_EQ(drawn, 1) << '"' << line.text << "\" on pages " << int(height) << " high";
            }
        }
        EXPECT_GT(tableEndsPage, 0) << "some pages must end with the table";
    }
}

// Every time the layout starts over from the top it reports the area to repaint, and a
// table at the top is laid out whole at each start. A document that opens with a table
// and has a layout already (as a rendered report has) is laid out once for the pages,
// at their width, and is cut into the pages its rows need.
TEST(RichTextPages, ADocumentOpeningWithATableIsLaidOutOnce)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    QTextTable* table = cursor.insertTable(120, 2);
    for (int r = 0; r < table->rows(); ++r)
        table->cellAt(r, 0).firstCursorPosition().insertText(QString("row %1").arg(r));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("After the table");
    int starts = 0;
    QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::update, [&starts] { ++starts; });
    const QTextDocument* raw = doc.get();
    TRichTextPages pages(std::move(doc), test::kLetter96, 600);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(raw->documentLayout()->documentSize().width(), 600);
    const QRect body(0, 0, 600, 300);
    int count = 0;
    for (int first = 0; first < pages.TextLength() && count < 100; ++count)
        first = pages.CutPage(body, first).NextChar;
    EXPECT_GT(count, 3);
}

namespace {

// A document of what reports hold: headings kept with what follows, paragraphs of
// several lines, a long bordered table with a header row (some rows of two lines, one
// row spanning into the next), an empty paragraph before a table, a table without
// header rows.
std::unique_ptr<QTextDocument> MixedDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    QTextBlockFormat heading;
    heading.setProperty(rtfprop::KeepWithNext, true);
    heading.setTopMargin(6);
    const QTextBlockFormat plain;
    QTextTableFormat bordered;
    bordered.setBorder(1);
    bordered.setCellPadding(2);
    bordered.setHeaderRowCount(1);
    bordered.setColumnWidthConstraints({ QTextLength(QTextLength::FixedLength, 90),
        QTextLength(QTextLength::PercentageLength, 30), QTextLength(QTextLength::FixedLength, 120) });
    for (int part = 0; part < 3; ++part) {
        cursor.insertBlock(heading);
        cursor.insertText(QString("Heading %1").arg(part));
        cursor.insertBlock(plain);
        for (int i = 0; i < 14; ++i)
            cursor.insertText(QString("word%1 ").arg(i));
        // A picture in every part, so that later pieces show one too.
        QImage picture(120, 40, QImage::Format_RGB32);
        picture.fill(QColor(40 * part, 90, 200));
        const QString name = QString("picture%1").arg(part);
        doc->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        cursor.insertImage(name);
        cursor.insertBlock(plain);
        QTextTable* table = cursor.insertTable(70, 3, bordered);
        table->cellAt(0, 0).firstCursorPosition().insertText("Symbol");
        table->cellAt(0, 1).firstCursorPosition().insertText("Value");
        table->cellAt(0, 2).firstCursorPosition().insertText("Note");
        for (int r = 1; r < 70; ++r) {
            table->cellAt(r, 0).firstCursorPosition().insertText(QString("x%1").arg(r));
            table->cellAt(r, 1).firstCursorPosition().insertText(QString::number(r * 1.25));
            table->cellAt(r, 2).firstCursorPosition().insertText(r % 7 == 0 ? "two\nlines" : "one");
        }
        table->mergeCells(20, 2, 2, 1);
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.insertText("After the table.");
        cursor.insertBlock(plain);
        cursor.insertBlock(plain);
        QTextTableFormat simple;
        simple.setBorder(1);
        QTextTable* second = cursor.insertTable(12, 2, simple);
        for (int r = 0; r < 12; ++r)
            second->cellAt(r, 0).firstCursorPosition().insertText(QString("row %1").arg(r));
        cursor = second->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.insertText("Closing line.");
    }
    return doc;
}

struct DrawnPages {
    std::vector<TRichTextPages::TPageCut> cuts;
    std::vector<QImage> images;
    int pieces = 0;
};

DrawnPages DrawAll(const QTextDocument& doc, const QRect& body, const TRichTextPages::TPieceLimits& limits)
{
    DrawnPages drawn;
    TRichTextPages pages(std::unique_ptr<QTextDocument>(doc.clone()), test::kLetter96, body.width(), limits);
    for (int first = 0; first < pages.TextLength() && drawn.cuts.size() < 200;) {
        const TRichTextPages::TPageCut cut = pages.CutPage(body, first);
        if (cut.NextChar <= first)
            break;
        QImage image(body.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            pages.DrawPage(painter, QRect(QPoint(0, 0), body.size()), cut);
        }
        drawn.cuts.push_back(cut);
        drawn.images.push_back(image);
        first = cut.NextChar;
    }
    drawn.pieces = pages.PieceCount();
    return drawn;
}

// The pages drawn from pieces are those of the whole layout: the same cuts and pixels.
void ExpectSamePages(const DrawnPages& whole, const DrawnPages& pieced)
{
    ASSERT_EQ(pieced.cuts.size(), whole.cuts.size());
    for (size_t i = 0; i < whole.cuts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i);
        const auto& a = whole.cuts[i];
        const auto& b = pieced.cuts[i];
        EXPECT_EQ(b.NextChar, a.NextChar);
        EXPECT_EQ(b.Scale, a.Scale);
        EXPECT_NEAR(b.Bottom - b.Top, a.Bottom - a.Top, 1e-6);
        EXPECT_NEAR(b.HeaderBottom - b.HeaderTop, a.HeaderBottom - a.HeaderTop, 1e-6);
        EXPECT_EQ(b.Offset, a.Offset);
        EXPECT_TRUE(pieced.images[i] == whole.images[i]);
    }
}

} // namespace

// A long document is laid out in pieces; the pages cut and drawn from them are the
// pages of the document laid out whole: the same cuts and the same pixels, with pieces
// cut by length and by height, short and long.
TEST(RichTextPages, PiecesGiveThePagesOfTheWholeLayout)
{
    const auto doc = MixedDocument();
    for (const int bodyHeight : { 300, 520 }) {
        const QRect body(0, 0, 600, bodyHeight);
        const DrawnPages whole = DrawAll(*doc, body, {});
        ASSERT_EQ(whole.pieces, 1);
        ASSERT_GT(whole.cuts.size(), 10u);
        const TRichTextPages::TPieceLimits limits[] = { { 40, 1e9 }, { 900, 1e9 }, { 1 << 30, 2000 } };
        for (const auto& limit : limits) {
            SCOPED_TRACE(testing::Message()
                << "body " << bodyHeight << ", pieces of " << limit.Chars << " characters, " << limit.Height << " px");
            const DrawnPages pieced = DrawAll(*doc, body, limit);
            EXPECT_GT(pieced.pieces, 2);
            ExpectSamePages(whole, pieced);
        }
    }
}

// The last piece takes the rest of the text instead of a copy. Where the rest is too
// tall for one piece (dense text first, then a long run of one-line paragraphs or table
// rows) it becomes the text of shorter pieces, and the pages are still those of the
// whole layout. Pages cut again before the last piece, for a taller body, still go on.
TEST(RichTextPages, TheRestTooTallForTheLastPieceIsCutShorter)
{
    for (const bool table : { false, true }) {
        SCOPED_TRACE(table ? "a table at the end" : "short lines at the end");
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor cursor(doc.get());
        for (int i = 0; i < 20; ++i) {
            for (int w = 0; w < 40; ++w)
                cursor.insertText(QString("word%1 ").arg(w));
            cursor.insertBlock();
        }
        if (table) {
            QTextTableFormat format;
            format.setBorder(1);
            format.setHeaderRowCount(1);
            format.setColumnWidthConstraints(
                { QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::FixedLength, 200) });
            QTextTable* rows = cursor.insertTable(150, 2, format);
            for (int r = 0; r < 150; ++r)
                rows->cellAt(r, 0).firstCursorPosition().insertText(r == 0 ? QString("Symbol") : QString("x%1").arg(r));
            cursor = rows->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
        } else {
            for (int i = 0; i < 150; ++i) {
                cursor.insertText(QString(QChar(u'a' + i % 26)));
                cursor.insertBlock();
            }
        }
        cursor.insertText("Closing line.");
        const QRect body(0, 0, 600, 300);
        const TRichTextPages::TPieceLimits limits { 2000, 1500 };
        const DrawnPages whole = DrawAll(*doc, body, {});
        const DrawnPages pieced = DrawAll(*doc, body, limits);
        EXPECT_GT(pieced.pieces, 3);
        ExpectSamePages(whole, pieced);

        TRichTextPages pages(std::move(doc), test::kLetter96, body.width(), limits);
        for (const QRect& target : { body, QRect(0, 0, 600, 1400) })
            for (int first = 0; first < pages.TextLength();) {
                const int next = pages.CutPage(target, first).NextChar;
                ASSERT_GT(next, first);
                first = next;
            }
    }
}

// Past 2^23 device pixels from the top of one layout the text layout leaves rows out of
// place (a gap, rows drawn scaled down on pages of their own). A document that tall, at
// the printer's resolution, is cut into full pages of whole rows throughout.
TEST(RichTextPages, ADocumentTallerThanOneLayoutFillsItsPages)
{
    const TPageMetrics metrics { 1200, 1200, 10200, 13200 };
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(8);
    format.setHeaderRowCount(1);
    format.setColumnWidthConstraints(
        { QTextLength(QTextLength::FixedLength, 3000), QTextLength(QTextLength::FixedLength, 3000) });
    cursor.insertText("Sources");
    constexpr int kRows = 9000;
    QTextTable* table = cursor.insertTable(kRows, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText("Source");
    for (int r = 1; r < kRows; ++r) {
        table->cellAt(r, 0).firstCursorPosition().insertText(QString("x%1").arg(r));
        table->cellAt(r, 1).firstCursorPosition().insertText("0.010\nnormal\ndistribution\nt");
    }
    const QRect body(0, 0, 9600, 12000);
    TRichTextPages pages(std::move(doc), metrics, body.width());
    std::vector<double> heights;
    for (int first = 0; first < pages.TextLength();) {
        const TRichTextPages::TPageCut cut = pages.CutPage(body, first);
        ASSERT_GT(cut.NextChar, first);
        EXPECT_EQ(cut.Scale, 1.0) << "page " << heights.size() + 1 << " scaled down";
        heights.push_back(cut.Bottom - cut.Top + cut.Offset);
        first = cut.NextChar;
    }
    ASSERT_GT(heights.size(), 2u);
    EXPECT_GT(std::accumulate(heights.begin(), heights.end(), 0.0), 1.05 * (1 << 23));
    // A row is a tenth of a page: every page but the last holds more than nine tenths.
    for (size_t i = 0; i + 1 < heights.size(); ++i)
        EXPECT_GT(heights[i], 0.9 * body.height()) << "page " << i + 1 << " not full";
}

namespace {

// Doc laid out Width pixels wide for a device of Dpi, drawn whole onto a white image.
QImage DrawnWhole(QTextDocument& doc, int dpi, int width)
{
    const TPagePicture device({ dpi, dpi, width, 4 * width });
    doc.documentLayout()->setPaintDevice(const_cast<TPagePicture*>(&device));
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(width, -1));
    QImage image(width, int(std::ceil(doc.documentLayout()->documentSize().height())) + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.end();
    doc.documentLayout()->setPaintDevice(nullptr);
    return image;
}

// True when every pixel darker than mid-grey in A has one within a pixel of it in B.
bool DarkNearby(const QImage& a, const QImage& b)
{
    const int width = a.width(), height = a.height();
    auto darkMap = [&](const QImage& image) {
        std::vector<char> dark(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                dark[size_t(y) * size_t(width) + size_t(x)] = qGray(line[x]) < 128;
        }
        return dark;
    };
    const std::vector<char> inA = darkMap(a), inB = darkMap(b);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!inA[size_t(y) * size_t(width) + size_t(x)])
                continue;
            bool near = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1) && !near; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1) && !near; ++nx)
                    near = inB[size_t(ny) * size_t(width) + size_t(nx)];
            if (!near) {
                ADD_FAILURE() << "a dark pixel at " << x << "," << y << " has none near it in the other drawing";
                return false;
            }
        }
    return true;
}

} // namespace

// A table whose collapsed grid is given to its cells is laid out and drawn as before:
// the same height and the text to the pixel, each line within a pixel of where the
// collapsed grid draws it. The table has a header row and cells spanning rows and
// columns; it stands below a line of another size (off the pixel grid), on a screen
// and on a printer's resolution. A table at the very top of the document keeps its grid.
TEST(SeparateGridLines, TheCellsDrawTheCollapsedGrid)
{
    for (const int dpi : { 96, 300, 1200 }) {
        for (const bool lineBefore : { false, true }) {
            SCOPED_TRACE(QString("%1 dpi, %2").arg(dpi).arg(lineBefore ? "below a line" : "at the top").toStdString());
            for (const bool visibleLines : { false, true }) {
                QTextDocument collapsed;
                QTextCursor cursor(&collapsed);
                if (lineBefore) {
                    QTextCharFormat large;
                    large.setFontPointSize(13.3);
                    cursor.insertText("Before the table", large);
                    cursor.insertBlock();
                }
                QTextTableFormat format = RtfTableFormat({ 2000, 4000, 6500 }, 100, 70, 1, true, 3);
                if (!visibleLines)
                    format.setBorderBrush(Qt::white);
                QTextTable* table = cursor.insertTable(12, 3, format);
                for (int r = 0; r < 12; ++r)
                    for (int c = 0; c < 3; ++c)
                        table->cellAt(r, c).firstCursorPosition().insertText(QString("r%1 c%2").arg(r).arg(c));
                table->mergeCells(2, 0, 3, 1);
                table->mergeCells(6, 1, 1, 2);
                table->mergeCells(9, 2, 3, 1);
                table->cellAt(2, 0).lastCursorPosition().insertText("\nsecond line");
                cursor.movePosition(QTextCursor::End);
                cursor.insertText("After the table");

                std::unique_ptr<QTextDocument> separated(collapsed.clone());
                SeparateGridLines(*separated, TPagePicture({ dpi, dpi, 800, 1000 }));
                const QTextTable* converted = qobject_cast<QTextTable*>(separated->rootFrame()->childFrames().value(0));
                ASSERT_TRUE(converted);
                EXPECT_EQ(converted->format().borderCollapse(), !lineBefore);

                const int width = 460 * dpi / 96;
                const QImage before = DrawnWhole(collapsed, dpi, width), after = DrawnWhole(*separated, dpi, width);
                ASSERT_EQ(before.size(), after.size());
                if (!visibleLines) {
                    EXPECT_TRUE(before == after) << "the text moved";
                } else {
                    EXPECT_TRUE(DarkNearby(before, after));
                    EXPECT_TRUE(DarkNearby(after, before));
                }
            }
        }
    }
}
