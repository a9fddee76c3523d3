// The pagination of the program held to the reference pagination (reference_pages.h):
// on the end-gauge example's full report and on a report of about 200 pages, every page
// starts and ends at the same character and looks the same, pixel for pixel, whether the
// pagination copies the document or takes it whole.

#include "platform/rtf_reader.h"
#include "reference_pages.h"
#include "report_fixtures.h"
#include "richtext/markup_render.h"
#include "richtext/page_picture.h"
#include "richtext/report_texts.h"
#include "richtext/rich_text_pages.h"
#include "tests/richtext/letter_page.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>
#include <memory>

using namespace orvek;
using namespace orvek::test;

namespace {

// The body of a Letter page at 96 pixels per inch with the reports' margins.
const QRect kBody(40, 63, 700, 830);

QImage Blank()
{
    QImage image(kLetter96.PageWidth, kLetter96.PageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// How the program's pagination gets its document: a copy of it, or the document itself
// (made for the pages and not laid out before).
enum class Taken { Copy, Whole };

// Paginates Doc with both paginations and compares every page; answers the pages. The
// whole-document pagination takes Fresh, a second rendering of Doc's mark-up.
int ComparePages(const QTextDocument& doc, Taken taken, std::unique_ptr<QTextDocument> fresh, const QRect& body = kBody)
{
    const auto made = taken == Taken::Copy
        ? std::make_unique<TRichTextPages>(doc, kLetter96, body.width())
        : std::make_unique<TRichTextPages>(std::move(fresh), kLetter96, body.width());
    const TRichTextPages& pages = *made;
    // The reference lays out the document with its grids separated, as the program's
    // pagination does; SeparateGridLines is held to the collapsed grid on its own.
    std::unique_ptr<QTextDocument> separated(doc.clone());
    const TPagePicture device(kLetter96);
    SeparateGridLines(*separated, device);
    TReferencePages reference(*separated, kLetter96, body.width());
    EXPECT_EQ(pages.TextLength(), reference.TextLength());
    int first = 0, count = 0;
    for (;;) {
        ++count;
        QImage drawn = Blank(), expected = Blank();
        int next = 0, expectedNext = 0;
        {
            QPainter painter(&drawn);
            next = pages.RenderPage(painter, body, first);
        }
        {
            QPainter painter(&expected);
            expectedNext = reference.RenderPage(painter, body, first);
        }
        EXPECT_EQ(next, expectedNext) << "page " << count;
        EXPECT_TRUE(drawn == expected) << "page " << count << " from character " << first;
        if (next != expectedNext || drawn != expected || next <= first || next >= reference.TextLength())
            break;
        first = next;
    }
    return count;
}

// Renders the full report of Model into Doc and compares its pages by Taken.
int CompareFullReportPages(TCell& model, Taken taken)
{
    const QString markup = FullReportText(model);
    QTextDocument doc;
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, true, &doc, markup);
    auto fresh = std::make_unique<QTextDocument>();
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, true, fresh.get(), markup);
    return ComparePages(doc, taken, std::move(fresh));
}

} // namespace

TEST(PaginationReference, EndGaugeFullReportPagesAreTheReferencePages)
{
    ResetReportSettings();
    ReportSections = 31;
    auto model = LoadReportModel("gum_h1_end_gauge.txt");
    model->Calculate();
    for (const Taken taken : { Taken::Copy, Taken::Whole }) {
        SCOPED_TRACE(taken == Taken::Copy ? "copied" : "taken whole");
        EXPECT_GE(CompareFullReportPages(*model, taken), 3);
    }
}

TEST(PaginationReference, LongReportPagesAreTheReferencePages)
{
    ResetReportSettings();
    ReportSections = 31; // with a description of every cell
#ifdef __SANITIZE_ADDRESS__
    // The reference draws the whole document for every page: under the sanitizer a
    // report of a few dozen pages checks the same paths in a bearable time; the normal
    // build compares the long one.
    constexpr int kInputs = 40, kMinimumPages = 36;
#else
    constexpr int kInputs = 200, kMinimumPages = 180;
#endif
    auto model = GeneratedModel(kInputs, 2);
    model->Calculate();
    ASSERT_FALSE(model->FCombinedUncertainty.isEmpty());
    for (const Taken taken : { Taken::Copy, Taken::Whole }) {
        SCOPED_TRACE(taken == Taken::Copy ? "copied" : "taken whole");
        EXPECT_GE(CompareFullReportPages(*model, taken), kMinimumPages);
    }
}

// Cells that span rows and columns: the rows a cell spans go to a page together, a page
// that starts inside the table repeats its header row, and a row whose spanning cell
// holds a paragraph that keeps with the next goes to the page of the row after it. The
// table stands below a line, and at the very top of the document, where the layout
// keeps the rows below the header row's height.
TEST(PaginationReference, TableWithMergedCellsPagesAreTheReferencePages)
{
    for (const bool lineBefore : { true, false }) {
        SCOPED_TRACE(lineBefore ? "below a line" : "at the top");
        QTextDocument doc;
        QTextCursor cursor(&doc);
        if (lineBefore) {
            cursor.insertText("Before the table");
            cursor.insertBlock();
        }
        constexpr int kRows = 150;
        QTextTable* table = cursor.insertTable(kRows, 3, RtfTableFormat({ 2000, 4000, 6000 }, 0, 70, 1, true, 3));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 3; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QString("r%1 c%2").arg(r).arg(c));
        for (int r = 5; r + 3 < kRows; r += 9) {
            table->mergeCells(r, 0, 3, 1); // three rows
            table->mergeCells(r + 1, 1, 1, 2); // two columns
            // Several lines in the cell that spans rows, the last of them keeping with the next.
            QTextCursor in = table->cellAt(r, 0).lastCursorPosition();
            in.insertBlock();
            in.insertText("second line");
            QTextBlockFormat keep = in.blockFormat();
            keep.setProperty(rtfprop::KeepWithNext, r % 2 == 1);
            in.setBlockFormat(keep);
        }
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("After the table");
        EXPECT_GE(ComparePages(doc, Taken::Copy, nullptr), 4);
    }
}

// Pages that end with a table, or with a line just before or after it: the page ends at
// the table's bottom edge and the line after it goes whole to the next page.
TEST(PaginationReference, PagesEndingAtATableAreTheReferencePages)
{
    QTextDocument doc;
    RenderMarkupToRichEdit(10, "Arial", true, &doc, TableAmidLinesMarkup(20, 40));
    for (int height = 360; height < 430; ++height)
        EXPECT_GE(ComparePages(doc, Taken::Copy, nullptr, QRect(kBody.topLeft(), QSize(kBody.width(), height))), 2)
            << "body " << height << " high";
}
