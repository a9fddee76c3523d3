/*
 * Tests TPreviewPrinter's pagination, page geometry and printing by printing into PDF files and
 * reading them back. PrintRichEdit lays a rich edit out into page pictures and sets PageCount, and
 * PrintInto points the shared printer at a PDF file. Print, PrintRange or PrintWithDialog then
 * renders the pages into that file. PdfWords runs poppler's pdftotext with -bbox and returns each
 * word with its page and its box in points from the page's top left. The tests compare these boxes
 * with margins, header and footer positions and the order of numbered lines, so pdftotext and
 * pdfinfo must be found on the path.
 */
#include "platform/ui/printer.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/widget_dialogs.h"
#include "richtext/report_table.h"
#include "richtext/ui/markup_rich_edit.h"
#include "richtext/ui/preview_printer.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// A word as pdftotext reports it: page counts from 1, and the box is in points with y growing
// downwards.
struct PdfWord {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

// The words of a PDF with their boxes in points, through poppler's pdftotext.
std::vector<PdfWord> PdfWords(const QString& pdf, int* pages = nullptr)
{
    // The pattern matches either the start of a page or one word element. Each page start raises
    // the counter, so words carry one-based page numbers and *pages ends as the page total. Word
    // text is taken as written between the tags. If the program does not finish within 30 s, the
    // EXPECT fails and the list may be empty.
    QProcess p;
    p.start("pdftotext", { "-bbox", pdf, "-" });
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression token(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        words.push_back({ page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5) });
    }
    if (pages)
        *pages = page;
    return words;
}

// Joins one page's words with single spaces in pdftotext's order, so phrases such as "Page 2" or a
// whole table row can be searched across word boundaries.
QString PageText(const std::vector<PdfWord>& words, int page)
{
    QStringList list;
    for (const PdfWord& w : words)
        if (w.page == page)
            list << w.text;
    return list.join(' ');
}

QString PdfPath(const QString& name)
{
    return test::TestRoot() + "/" + name;
}

// Pages are printed into Path.
void PrintInto(const QString& path)
{
    // SharedPrinter is one printer for the whole process; each test points it at its own file
    // before printing.
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(path);
}

QString Lines(int count, const QString& prefix = "Line")
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("%1 %2 of the measurement report").arg(prefix).arg(i, 4, 10, QChar('0'));
    return lines.join('\n');
}

} // namespace

// An empty edit still makes one page, carrying the header and the default page number "Page 1".
TEST(PreviewPrinter, EmptyTextGivesOnePageWithFrameTexts)
{
    TRichEdit98 edit;
    TPreviewPrinter printer;
    printer.TextOptions.Header = "Empty report";
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    EXPECT_EQ(printer.PageCount(), 1);

    const QString pdf = PdfPath("empty.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(printer.Print());
    int pages = 0;
    const auto words = PdfWords(pdf, &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(PageText(words, 1), "Empty report Page 1");
}

// The second page counts though nothing was drawn on it, since its canvas was fetched. The third,
// begun by the last NewPage and never given a canvas, is dropped by EndDoc, which also ends
// printing.
TEST(PreviewPrinter, UntouchedLastPageIsDropped)
{
    TPreviewPrinter printer;
    printer.BeginDoc();
    printer.GetCanvas()->drawText(10, 10, "x");
    printer.NewPage();
    printer.GetCanvas();
    printer.NewPage();
    printer.EndDoc();
    EXPECT_EQ(printer.PageCount(), 2);
    EXPECT_FALSE(printer.Printing());
}

// 1.5 in × 600 ppi = 900 and × 300 ppi = 450; in centimetres, 2.54 cm is one inch, 600 pixels at
// 600 ppi. At 1 ppi, 2.5 rounds to 2 and 3.5 to 4.
TEST(PreviewPrinter, UnitConversions)
{
    TPreviewPrinter printer;
    printer.PixelsPerInchX = 600;
    printer.PixelsPerInchY = 300;
    EXPECT_EQ(printer.XToDevice(1.5), 900);
    EXPECT_EQ(printer.YToDevice(1.5), 450);
    printer.SetUnits(unCentimeters);
    EXPECT_EQ(printer.XToDevice(2.54), 600);
    EXPECT_DOUBLE_EQ(printer.DeviceToUnits(600), 2.54);
    // Halves go to the even neighbour.
    printer.PixelsPerInchX = 1;
    printer.SetUnits(unInches);
    EXPECT_EQ(printer.XToDevice(2.5), 2);
    EXPECT_EQ(printer.XToDevice(3.5), 4);
}

// The body rectangle: the margins in inches weighted 600, 950, 1500 and 1300 twips,
// the paper's height measured with the vertical resolution.
TEST(PreviewPrinter, BodyRectangleOnADeviceWithUnequalResolutions)
{
    TPreviewPrinter printer;
    printer.PixelsPerInchX = 600;
    printer.PixelsPerInchY = 300;
    printer.PageWidth = 5100; // 8.5 in
    printer.PageHeight = 3300; // 11 in
    // At 600 × 300 ppi: left 600/1440 in × 600 = 250; top 950/1440 × 300 = 197.9 → 198; right 7.5
    // × 1500 = 11 250 twips → 4687.5 → 4688; bottom 10 × 1300 = 13 000 twips → 2708.3 → 2708.
    // QRect's right and bottom are one less than the edge, hence the + 1.
    const QRect body = printer.BodyRect();
    EXPECT_EQ(body.left(), 250); // 600 twips
    EXPECT_EQ(body.top(), 198); // 950 twips
    EXPECT_EQ(body.right() + 1, 4688); // (8.5 - 1) x 1500 twips
    EXPECT_EQ(body.bottom() + 1, 2708); // (11 - 1) x 1300 twips
}

// A long report printed to PDF: every line once, in order, the pages as the printer
// counted them, and the body, header and page number where the layout puts them.
TEST(PreviewPrinter, LongReportPrintsToPdfWithItsGeometry)
{
    TRichEdit98 edit;
    QString text = "Wide paragraph:";
    for (int i = 0; i < 40; ++i)
        text += " wrapping words";
    // Forty repetitions make one paragraph wider than the body, so it must wrap; 1560 numbered
    // lines follow it.
    text += "\n" + Lines(1560);
    edit.setPlainText(text);
    QFont f("Arial");
    f.setPointSize(10);
    edit.document()->setDefaultFont(f);

    TPreviewPrinter printer;
    printer.TextOptions.Header = "Report header";
    printer.TextOptions.HeaderFont = QFont("Arial", 12);
    printer.TextOptions.HeaderMargin = 0.5;
    printer.SetUnits(unCentimeters); // pagination counts the margins as inches regardless
    // With 10-point Arial this fills 29 A4 pages, and the units set to centimetres stay set
    // afterwards.
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    ASSERT_EQ(printer.PageCount(), 29); // A4, the paper of the tests' locale
    EXPECT_EQ(printer.Units(), unCentimeters);

    const QString pdf = PdfPath("long.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(printer.Print());
    int pages = 0;
    const auto words = PdfWords(pdf, &pages);
    ASSERT_EQ(pages, printer.PageCount());
    QProcess info;
    info.start("pdfinfo", { pdf });
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(info.readAllStandardOutput().contains("(A4)")) << "the paper of the locale, not US Letter";

    // Every line exactly once and in order.
    int expected = 1;
    for (const PdfWord& w : words) {
        // Only the zero-padded line numbers are four characters long and start with a digit; page
        // numbers here have at most two digits. The numbers must run 1, 2, 3 and on without a gap
        // or repeat across every page break.
        if (w.text.size() != 4 || !w.text.at(0).isDigit())
            continue;
        ASSERT_EQ(w.text.toInt(), expected) << "page " << w.page << " y " << w.yMin;
        ++expected;
    }
    EXPECT_EQ(expected, 1561);

    // Body rectangle in points on A4 paper: left 600 twips, top 950 twips, right
    // (210 / 25.4 - 1) x 1500 twips.
    const double left = 30, top = 47.5, right = (210 / 25.4 - 1) * 1500 / 20;
    // Extents of page 1's body words, leaving out the header's two words, compared at 20 twips per
    // point: 600 → 30 pt, 950 → 47.5 pt, right (8.268 − 1) × 1500 / 20 ≈ 545.1 pt.
    double firstTop = 1e9, maxRight = 0, minLeft = 1e9;
    for (const PdfWord& w : words) {
        if (w.page != 1 || w.text == "Report" || w.text == "header")
            continue;
        firstTop = std::min(firstTop, w.yMin);
        maxRight = std::max(maxRight, w.xMax);
        minLeft = std::min(minLeft, w.xMin);
    }
    // Text tops sit a little below the body top, hence 3 pt of slack; the widest line must end
    // within 1 pt of the right edge and less than 60 pt short of it.
    EXPECT_NEAR(firstTop, top, 3.0);
    EXPECT_NEAR(minLeft, left, 1.5);
    EXPECT_LE(maxRight, right + 1.0);
    EXPECT_GT(maxRight, right - 60); // the wide paragraph wraps at the right edge

    // The 12-point header is a sixth of an inch (12 pt) high, give or take the face's
    // ascent and descent, and its top lies 1.2 text heights above the header line (36 pt).
    for (const PdfWord& w : words) {
        if (w.page == 1 && w.text == "Report") {
            // For a 12 pt high box, the expected top is 36 − 14.4 = 21.6 pt.
            EXPECT_NEAR(w.yMax - w.yMin, 12.0, 2.5);
            EXPECT_NEAR(w.yMin, 36.0 - 1.2 * (w.yMax - w.yMin), 1.5);
        }
        if (w.text == "Report" || w.text == "header") {
            EXPECT_EQ(w.page, 1) << "the header belongs to the first page only";
        }
    }
    // The page number is printed on every page, the last one included.
    EXPECT_TRUE(PageText(words, 2).contains("Page 2"));
    EXPECT_TRUE(PageText(words, pages).endsWith(QString("Page %1").arg(pages)));
}

TEST(PreviewPrinter, FrameTextsAndPageNumberPlacement)
{
    TRichEdit98 edit;
    edit.setPlainText(Lines(120));
    TPreviewPrinter printer;
    // ".new_row." in the header text starts a new line. The header is drawn on page 1 only, while
    // the footer and, with pnTop, the page number appear on every page.
    printer.TextOptions.Header = "First line.new_row.Second line";
    printer.TextOptions.Footer = "Foot";
    printer.TextOptions.PrintPageNumber = pnTop;
    printer.TextOptions.PageNumText = "%d%% done, page %d";
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    ASSERT_GE(printer.PageCount(), 2);
    const QString pdf = PdfPath("frame.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(printer.Print());
    const auto words = PdfWords(pdf);
    double first = 0, second = 0, number2 = 0;
    for (const PdfWord& w : words) {
        if (w.page == 1 && w.text == "First")
            first = w.yMin;
        if (w.page == 1 && w.text == "Second")
            second = w.yMin;
        if (w.page == 2 && w.text == "2%%")
            number2 = w.yMax;
    }
    // The two lines' tops lie 1.5 and 0.5 line heights above the header line (36 pt).
    const double line = second - first;
    // The gap between the two header lines' tops is one line height, so it must exceed 10 pt; the
    // first top then lies about 1.5 such heights above 36 pt.
    EXPECT_GT(line, 10.0);
    EXPECT_NEAR(first, 36.0 - 1.5 * line, 2.0);
    EXPECT_FALSE(PageText(words, 2).contains("First"));
    EXPECT_TRUE(PageText(words, 2).contains("Foot"));
    // Only "%d" is replaced; the page number stands on the header line on every page.
    EXPECT_TRUE(PageText(words, 2).contains("2%% done, page 2"));
    // With "%d%% done, page %d" the first word on page 2 reads "2%%". Its bottom lies above 40 pt,
    // which puts the number at the top of the page.
    EXPECT_GT(number2, 0);
    EXPECT_LT(number2, 40);
}

TEST(PreviewPrinter, PrintDialogRangeAndCopiesPrintAsSeparateJobs)
{
    TRichEdit98 edit;
    edit.setPlainText(Lines(200));
    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    ASSERT_GE(printer.PageCount(), 3);
    QList<int> printed;
    int jobs = 0;
    printer.OnStatus = [&](QObject*, const QString&, int page, TStatusType type) {
        if (type == stPrinting)
            printed << page;
        if (type == stPrintFinished)
            ++jobs;
    };
    const QString pdf = PdfPath("range.pdf");
    // The scripted answer to the print dialog, with a PDF file, leads to two finished jobs. Each
    // job reports pages 1 and 2 through stPrinting, and the PDF has two pages.
    test::DialogScript::Instance().AnswerPrint(2, 3, 2, pdf);
    ASSERT_TRUE(printer.PrintWithDialog());
    EXPECT_EQ(jobs, 2);
    EXPECT_EQ(printed, (QList<int> { 1, 2, 1, 2 }));
    int pages = 0;
    PdfWords(pdf, &pages);
    EXPECT_EQ(pages, 2);

    // A scripted answer with false as its last argument makes PrintWithDialog return false without
    // a further job, and AllAnswered shows both answers were used.
    test::DialogScript::Instance().AnswerPrint(0, 0, 1, QString(), false);
    EXPECT_FALSE(printer.PrintWithDialog());
    EXPECT_EQ(jobs, 2);
    EXPECT_TRUE(test::DialogScript::Instance().AllAnswered());
}

TEST(PreviewPrinter, PrintRangeThatCannotStartReportsFalse)
{
    TRichEdit98 edit;
    edit.setPlainText("one page");
    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    PrintInto(PdfPath("bad.pdf"));
    // Page indices count from 0 and the range is inclusive: with one page only (0, 0) prints. A
    // last index past the end, a negative first index or a reversed range returns false.
    EXPECT_FALSE(printer.PrintRange(0, 1));
    EXPECT_FALSE(printer.PrintRange(-1, 0));
    EXPECT_FALSE(printer.PrintRange(1, 0));
    EXPECT_TRUE(printer.PrintRange(0, 0));
}

TEST(PreviewPrinter, BodyTooSmallForAnyTextEndsAndReports)
{
    TRichEdit98 edit;
    edit.setPlainText(Lines(10));
    TPreviewPrinter printer;
    // With a 20-inch top margin no line fits, so PrintRichEdit returns false yet leaves one page.
    printer.TextOptions.MarginTop = 20; // the top lies below the bottom
    EXPECT_FALSE(printer.PrintRichEdit(false, edit));
    EXPECT_EQ(printer.PageCount(), 1);
}

TEST(PreviewPrinter, PictureTallerThanTheBodyGetsAPageOfItsOwn)
{
    // A 4000-pixel picture, red in its top half and blue in its bottom half, is taller than the
    // body, so the pages run text, picture, text.
    QImage tall(120, 4000, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QPainter(&tall).fillRect(0, 2000, 120, 2000, Qt::blue);
    TRichEdit98 edit;
    QTextCursor cursor(edit.document());
    cursor.insertText("Before the picture");
    cursor.insertBlock();
    edit.document()->addResource(QTextDocument::ImageResource, QUrl("tall.png"), tall);
    QTextImageFormat image;
    image.setName("tall.png");
    image.setWidth(120);
    image.setHeight(4000);
    cursor.insertImage(image);
    cursor.insertBlock();
    cursor.insertText("After the picture");

    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    ASSERT_EQ(printer.PageCount(), 3);

    // The picture's page shows both its red top and its blue bottom inside the body.
    const TPagePicture* page = printer.GetPage(1);
    QImage out(printer.PageWidth, printer.PageHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        page->DrawScaled(p, QRectF(0, 0, out.width(), out.height()));
    }
    const QRect body = printer.BodyRect();
    int redTop = -1, blueBottom = -1;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = body.left(); x < body.left() + 20; ++x) {
            const QColor c = out.pixelColor(x, y);
            if (c.red() > 200 && c.blue() < 60 && redTop < 0)
                redTop = y;
            if (c.blue() > 200 && c.red() < 60)
                blueBottom = y;
        }
    }
    ASSERT_GE(redTop, 0);
    ASSERT_GE(blueBottom, 0);
    EXPECT_GE(redTop, body.top() - 1);
    EXPECT_LE(blueBottom, body.bottom() + 1);

    const QString pdf = PdfPath("picture.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(printer.Print());
    const auto words = PdfWords(pdf);
    EXPECT_TRUE(PageText(words, 1).startsWith("Before the picture"));
    EXPECT_TRUE(PageText(words, 3).startsWith("After the picture"));
}

TEST(PreviewPrinter, ReportTableRepeatsItsHeaderRowAndKeepsRowsWhole)
{
    // 130 rows under a header row whose cells carry [cf3]…[cf1] markup, placed between the lines
    // Budget and End of budget.
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    t.Clear();
    t.ColCount = 3;
    t.RowCount = 1;
    t.Cells(1, 1) = "[cf3]Quantity[cf1]";
    t.Cells(2, 1) = "[cf3]Estimate[cf1]";
    t.Cells(3, 1) = "[cf3]Uncertainty[cf1]";
    for (int r = 1; r <= 130; ++r) {
        ++t.RowCount;
        t.Cells(1, t.RowCount) = QString("Q%1").arg(r, 4, 10, QChar('0'));
        t.Cells(2, t.RowCount) = QString("%1,5 g").arg(r);
        t.Cells(3, t.RowCount) = "0,01 g";
    }
    QString table;
    BuildTableMarkup(true, 0, 10, table, 50);
    TRichEdit98 edit;
    RenderMarkupToRichEdit(10, "Arial", false, edit, "Budget\r" + table + "\rEnd of budget");

    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    ASSERT_GE(printer.PageCount(), 3);
    const QString pdf = PdfPath("table.pdf");
    PrintInto(pdf);
    ASSERT_TRUE(printer.Print());
    int pages = 0;
    const auto words = PdfWords(pdf, &pages);
    for (int p = 1; p <= pages; ++p) {
        const QString text = PageText(words, p);
        // Each page holding a row name (words starting with Q0) must also show the header row's
        // three words in sequence.
        if (text.contains("Q0")) {
            EXPECT_TRUE(text.contains("Quantity Estimate Uncertainty")) << "page " << p;
        }
    }
    // Each row once, whole: its three cells on one page.
    for (int r = 1; r <= 130; ++r) {
        const QString name = QString("Q%1").arg(r, 4, 10, QChar('0'));
        int count = 0, page = 0;
        for (const PdfWord& w : words) {
            if (w.text == name) {
                ++count;
                page = w.page;
            }
        }
        ASSERT_EQ(count, 1) << name.toStdString();
        // Each name appears once, and on its page the name is followed by its estimate and
        // uncertainty, e.g. "Q0007 7,5 g 0,01 g", so no row is split across pages.
        EXPECT_TRUE(PageText(words, page).contains(name + QString(" %1,5 g 0,01 g").arg(r)));
    }
    EXPECT_TRUE(PageText(words, pages).contains("End of budget"));
}

// The page number and the footer lines drawn on the same base line (or the first page's
// header, for a number at the top) each keep a line of their own, on the paper: the
// number goes beyond them towards the paper's edge, or to their other side where the
// paper ends first.
TEST(PreviewPrinter, PageNumberSharesNoLineWithTheFooterOrHeader)
{
    // footerMargin is in inches; numberBeyond tells whether the page number is expected on the
    // paper-edge side of the footer or header lines rather than on their inner side.
    struct Case {
        const char* name;
        TPrintPageNumber where;
        QString header, footer;
        double footerMargin; // inches
        bool numberBeyond; // towards the paper's edge
    };
    const Case cases[] = {
        { "two footer lines", pnBottom, "", "Orvek version line.new_row.Notice of the program", 0.4, true },
        { "one footer line", pnBottom, "", "Notice of the program", 0.5, true },
        { "footer at the paper's edge", pnBottom, "", "Orvek version line.new_row.Notice of the program", 0.15, false },
        { "two header lines", pnTop, "Orvek version line.new_row.Notice of the program", "", 0.4, true },
    };
    TRichEdit98 edit;
    edit.setPlainText(Lines(120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPreviewPrinter printer;
        TTextOptions& o = printer.TextOptions;
        QFont small("Times New Roman");
        small.setPointSizeF(9.75); // 13 pixels at 96 pixels per inch
        small.setItalic(true);
        o.FooterFont = o.PageNumFont = o.HeaderFont = small;
        o.Header = c.header;
        o.Footer = c.footer;
        o.HeaderMargin = 0.55;
        o.FooterMargin = c.footerMargin;
        o.HeaderAlign = o.FooterAlign = o.PageNumAlign = taCenter;
        o.PrintPageNumber = c.where;
        o.PageNumText = "Page %d";
        ASSERT_TRUE(printer.PrintRichEdit(false, edit));
        ASSERT_GE(printer.PageCount(), 2);
        const QString pdf = PdfPath("page-number.pdf");
        PrintInto(pdf);
        ASSERT_TRUE(printer.Print());
        const auto words = PdfWords(pdf);
        // A4 paper is 297 mm high, about 841.9 pt.
        const double paperHeight = 297 / 25.4 * 72;
        // Page 1: the header is drawn there too.
        double numberTop = -1, numberBottom = -1, linesTop = 1e9, linesBottom = -1;
        for (const PdfWord& w : words) {
            if (w.page != 1)
                continue;
            if (w.text == "Page") {
                numberTop = w.yMin;
                numberBottom = w.yMax;
            } else if (w.text == "version" || w.text == "Notice") {
                linesTop = std::min(linesTop, w.yMin);
                linesBottom = std::max(linesBottom, w.yMax);
            }
        }
        ASSERT_GE(numberTop, 0) << "the page number is on the page";
        ASSERT_GE(linesBottom, 0) << "the footer or header is on the page";
        // The number's box and the lines' box must not overlap vertically, and the number must lie
        // on the paper.
        EXPECT_TRUE(numberBottom <= linesTop || numberTop >= linesBottom)
            << "number " << numberTop << ".." << numberBottom << ", lines " << linesTop << ".." << linesBottom;
        EXPECT_LE(numberBottom, paperHeight);
        EXPECT_GE(numberTop, 0.0);
        // Beyond means below the footer lines for a number at the bottom, and above the header
        // lines for one at the top. In the case with a 0.15-inch footer margin the number is
        // expected on the inner side.
        const bool beyond = c.where == pnBottom ? numberTop >= linesBottom : numberBottom <= linesTop;
        EXPECT_EQ(beyond, c.numberBeyond);
        EXPECT_TRUE(PageText(words, 2).contains("Page 2"));
    }
}

// A report that fits one page down to the lines at the page's foot prints on that page,
// though it reaches below the body a longer report is cut at; one line more, and the
// result heading goes to the next page with its table, never alone.
TEST(PreviewPrinter, AReportThatFitsOnePageDownToTheFootPrintsOnOne)
{
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    // Builds N numbered lines, then a Result: heading and an 8-row, two-column table.
    auto markupOf = [&t](int lines) {
        t.Clear();
        t.ColCount = 2;
        t.RowCount = 0;
        for (int r = 1; r <= 8; ++r) {
            ++t.RowCount;
            t.Cells(1, t.RowCount) = QString("Row%1").arg(r);
            t.Cells(2, t.RowCount) = QString("%1,5 g").arg(r);
        }
        QString table;
        BuildTableMarkup(true, 0, 10, table, 50);
        QString markup;
        for (int i = 1; i <= lines; ++i)
            markup += QString("Line %1 of the report\r").arg(i, 4, 10, QChar('0'));
        return markup + "[cf3]Result:[cf1]\r" + table;
    };
    auto print = [&](int lines, TPreviewPrinter& printer) {
        TRichEdit98 edit;
        RenderMarkupToRichEdit(10, "Arial", false, edit, markupOf(lines));
        printer.TextOptions.Footer = "Program.new_row.Maker";
        EXPECT_TRUE(printer.PrintRichEdit(true, edit));
        return printer.PageCount();
    };
    // The most lines that still print on one page.
    int most = 0;
    // Finds the largest line count from 30 to 79 that still prints on one page; if even 79 fit,
    // most stays 79. The assertion below needs at least 31 lines to fit.
    for (int lines = 30; lines < 80; ++lines) {
        TPreviewPrinter printer;
        if (print(lines, printer) > 1)
            break;
        most = lines;
    }
    ASSERT_GT(most, 30);

    {
        TPreviewPrinter printer;
        ASSERT_EQ(print(most, printer), 1);
        const QString pdf = PdfPath("one_page.pdf");
        PrintInto(pdf);
        ASSERT_TRUE(printer.Print());
        const auto words = PdfWords(pdf);
        // The last row stands below the body's bottom and above the footer.
        const double pointsPerPixel = 72.0 / printer.PixelsPerInchY;
        double lastRow = 0, footer = 1e9;
        for (const PdfWord& w : words) {
            if (w.text == "Row8")
                lastRow = w.yMax;
            if (w.text == "Program")
                footer = w.yMin;
        }
        EXPECT_GT(lastRow, printer.BodyRect().bottom() * pointsPerPixel);
        EXPECT_LT(lastRow, footer);
    }
    {
        TPreviewPrinter printer;
        // One line more makes two pages. Page 2 begins with the Result heading followed by Row1
        // and holds Row8, and page 1 has no Result, so the heading moved with its table.
        ASSERT_EQ(print(most + 1, printer), 2);
        const QString pdf = PdfPath("two_pages.pdf");
        PrintInto(pdf);
        ASSERT_TRUE(printer.Print());
        const auto words = PdfWords(pdf);
        EXPECT_TRUE(PageText(words, 2).startsWith("Result: Row1")) << PageText(words, 2).toStdString();
        EXPECT_TRUE(PageText(words, 2).contains("Row8"));
        EXPECT_FALSE(PageText(words, 1).contains("Result"));
    }
}

// The print dialog proposes a file printed into under the document's name, in the
// folder of the last such file.
TEST(PreviewPrinter, ThePrintDialogProposesAFileUnderTheDocumentsName)
{
    // earlier.pdf becomes the last file printed into, in the test root, and the widget dialog
    // handler is installed. The WhenShown callback reads the dialog's filename field and rejects
    // it, so PrintDialog returns false. The proposed path is the test root plus the document name
    // and .pdf.
    PrintInto(PdfPath("earlier.pdf"));
    WidgetDialogHandler widgets;
    DialogHandler* previous = SetDialogHandler(&widgets);
    QString proposed;
    test::WhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        if (auto* file = dialog.findChild<QLineEdit*>("filename"))
            proposed = file->text();
        dialog.reject();
    });
    PrintDialogRequest request;
    request.documentName = "End gauge H.1";
    EXPECT_FALSE(orvek::PrintDialog(request));
    // The previous dialog handler is put back so later tests see the one they expect.
    SetDialogHandler(previous);
    EXPECT_EQ(proposed, PdfPath("End gauge H.1.pdf"));
}
