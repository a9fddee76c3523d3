/*
 * Tests TF1Book and TChart. TF1Book is a table that counts rows and columns from 1. It applies
 * number formats, patterns and protection to the current selection, copies and pastes
 * tab-separated text, and reports edits through handlers. A static refusal handler receives
 * whatever it turns down. TChart holds eight series and a value axis whose labels follow a number
 * format. It thins bottom labels that would overlap and renders itself to a picture and to the
 * clipboard.
 */
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(F1Book, CellsCountFromOneAndShowTheirNumberFormat)
{
    TF1Book book;
    book.SetMaxRow(10);
    book.SetMaxCol(3);
    book.SetColText(3, "Value 1");
    EXPECT_EQ(book.ColText(3), "Value 1");
    // Row and column 1 map to the widget's item (0,0), as the check after these writes shows.
    book.SetTextRC(1, 1, "first");
    book.SetTextRC(10, 3, "1.5");
    // Writes past the last row or column are ignored, and the table keeps its 10 by 3 size.
    book.SetTextRC(11, 1, "outside");
    book.SetTextRC(1, 4, "outside");
    EXPECT_EQ(book.item(0, 0)->text(), "first");
    EXPECT_EQ(book.TextRC(10, 3), "1.5");
    EXPECT_EQ(book.rowCount(), 10);
    EXPECT_EQ(book.columnCount(), 3);

    // A format goes to the selection only; the text shown follows the formatter.
    book.SetSelection(5, 3, 10, 3);
    // The format reaches only rows 5 to 10 of column 3, so row 4 stays without one.
    book.SetNumberFormat("0.00");
    EXPECT_EQ(book.NumberFormatRC(10, 3), "0.00");
    EXPECT_TRUE(book.NumberFormatRC(4, 3).isEmpty());
    // Row and Col report the top-left cell of the selection.
    EXPECT_EQ(book.Row(), 5);
    EXPECT_EQ(book.Col(), 3);
    EXPECT_EQ(book.NumberFormat(), "0.00");
    // With no formatter set, the raw text is shown unchanged.
    EXPECT_EQ(book.FormattedTextRC(10, 3), "1.5");
    // The formatter is static and shared by every book, so it is reset at the end of this test for
    // the tests after it.
    TF1Book::SetFormatter([](const QString& text, const QString& format) { return text + "|" + format; });
    EXPECT_EQ(book.FormattedTextRC(10, 3), "1.5|0.00");
    // A cell without a number format is shown as its raw text, even when a formatter is set.
    EXPECT_EQ(book.FormattedTextRC(1, 1), "first");
    TF1Book::SetFormatter({});

    // Widths in 1/256 of a digit's width come back as set, within a pixel's rounding.
    book.SetColWidth(2, 4000);
    EXPECT_NEAR(book.ColWidth(2), 4000, 256);
    book.SetColHidden(1, true);
    EXPECT_TRUE(book.ColHidden(1));
    // Column 1 of the book is the widget's column 0.
    EXPECT_TRUE(book.isColumnHidden(0));
}

// A 5 x 3 book with texts "r,c" in every cell and the refusals it reports.
struct BookFixture {
    BookFixture()
    {
        book.SetMaxRow(5);
        book.SetMaxCol(3);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
                book.SetTextRC(r, c, QString("%1,%2").arg(r).arg(c));
        // The refusal handler is static and captures this fixture, so the destructor clears it
        // before the fixture is gone. Each refusal is recorded as "kind:row:col".
        TF1Book::SetRefusalHandler([this](TF1Book::TRefusal refusal, int row, int col) {
            refusals << QString("%1:%2:%3").arg(int(refusal)).arg(row).arg(col);
        });
        book.OnModified = [this] { ++modified; };
    }
    ~BookFixture() { TF1Book::SetRefusalHandler({}); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers the key at once, so its effect is visible on the next line.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&book, &press);
    }
    TF1Book book;
    QStringList refusals;
    int modified = 0;
};

TEST(F1Book, CopyCutPasteAndDeleteWorkOnTheSelectionAsTabSeparatedText)
{
    BookFixture f;
    TF1Book& book = f.book;
    book.SetSelection(1, 2, 2, 3);
    EXPECT_EQ(book.SelStartRow(), 1);
    EXPECT_EQ(book.SelEndCol(), 3);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    // Rows end in "\n" and cells within a row are separated by "\t". The last row ends in "\n"
    // too.
    EXPECT_EQ(QApplication::clipboard()->text(), "1,2\t1,3\n2,2\t2,3\n");
    // Copying changes no cell, so the modified count stays at 0.
    EXPECT_EQ(f.modified, 0);

    book.SetSelection(4, 1, 4, 1);
    // The 2 by 2 block lands with its corner at (4,1) and fills rows 4–5 and columns 1–2. Column 3
    // keeps its text.
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book.TextRC(4, 1), "1,2");
    EXPECT_EQ(book.TextRC(5, 2), "2,3");
    EXPECT_EQ(book.TextRC(4, 3), "4,3");
    EXPECT_EQ(f.modified, 1);

    // A paste that would pass the last row or column is refused whole.
    book.SetSelection(5, 1, 5, 1);
    // The block's far corner is reported with refusal kind 1. Two rows pasted from (5,1) end at
    // (6,2), and "a\tb" pasted at (1,3) ends at (1,4). A "\r\n" line end counts like "\n".
    EXPECT_FALSE(book.PasteText("a\tb\nc\td\r\n"));
    EXPECT_EQ(f.refusals.value(0), "1:6:2");
    // A refused paste writes no cell at all, not even the ones that fit.
    EXPECT_EQ(book.TextRC(5, 1), "2,2");
    book.SetSelection(1, 3, 1, 3);
    EXPECT_FALSE(book.PasteText("a\tb"));
    EXPECT_EQ(f.refusals.value(1), "1:1:4");
    EXPECT_EQ(book.TextRC(1, 3), "1,3");

    book.SetSelection(1, 1, 2, 1);
    // Cutting copies the selection to the clipboard and then empties it.
    f.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1,1\n2,1\n");
    EXPECT_TRUE(book.TextRC(2, 1).isEmpty());
    book.SetSelection(3, 1, 3, 3);
    f.Key(Qt::Key_Delete);
    EXPECT_TRUE(book.TextRC(3, 2).isEmpty());
    EXPECT_EQ(book.TextRC(2, 2), "2,2");
    // The count of 3 comes from the paste, the cut and the delete. The refused pastes add nothing.
    EXPECT_EQ(f.modified, 3);
}

TEST(F1Book, ProtectionRefusesEveryChangeOfLockedCells)
{
    BookFixture f;
    TF1Book& book = f.book;
    book.SetSelection(1, 3, 5, 3);
    // Unlocks the selected column 3. The check below shows that other cells, such as (1,1), are
    // locked.
    book.SetProtection(false, false);
    book.SetEnableProtection(true);
    EXPECT_TRUE(book.LockedRC(1, 1));
    EXPECT_FALSE(book.LockedRC(1, 3));

    int starts = 0;
    book.OnStartEdit = [&](bool&) { ++starts; };
    book.SetSelection(1, 1, 1, 1);
    EXPECT_FALSE(book.edit(book.model()->index(0, 0), QAbstractItemView::EditKeyPressed, nullptr));
    f.Key(Qt::Key_Delete);
    f.Key(Qt::Key_X, Qt::ControlModifier);
    book.SetSelection(1, 2, 1, 2);
    EXPECT_FALSE(book.PasteText("x\ty"));
    // Editing, Delete, Cut and Paste on a locked cell each raise one refusal of kind 0, with row
    // and column 0.
    EXPECT_EQ(f.refusals, QStringList({ "0:0:0", "0:0:0", "0:0:0", "0:0:0" }));
    EXPECT_EQ(book.TextRC(1, 1), "1,1");
    EXPECT_EQ(book.TextRC(1, 3), "1,3");
    EXPECT_EQ(f.modified, 0);
    // A refused edit never reaches OnStartEdit.
    EXPECT_EQ(starts, 0);

    // Unlocked cells stay editable under protection.
    book.SetSelection(2, 3, 2, 3);
    f.Key(Qt::Key_Delete);
    EXPECT_TRUE(book.TextRC(2, 3).isEmpty());
    // Model index (2,2) is cell (3,3) in the unlocked column.
    EXPECT_TRUE(book.edit(book.model()->index(2, 2), QAbstractItemView::EditKeyPressed, nullptr));
    EXPECT_EQ(starts, 1);
    book.EndEdit();
    // Without protection, even the locked cell (1,1) takes a paste.
    book.SetEnableProtection(false);
    book.SetSelection(1, 1, 1, 1);
    EXPECT_TRUE(book.PasteText("free"));
    EXPECT_EQ(book.TextRC(1, 1), "free");
}

TEST(F1Book, EndingAnEditGoesThroughTheHandlers)
{
    BookFixture f;
    TF1Book& book = f.book;
    QStringList events;
    book.OnStartEdit = [&](bool&) { events << "start"; };
    // The handler can change the text before it is stored, or set cancel to keep the old text.
    book.OnEndEdit = [&](QString& text, bool& cancel) {
        events << "end " + text;
        if (text == "keep")
            cancel = true;
        else
            text = text.toUpper();
    };
    book.OnStartRecalc = [&] { events << "recalc"; };
    book.OnKeyDown = [&](int key, Qt::KeyboardModifiers) { events << QString::number(key); };
    const auto type = [&](const QString& text) {
        book.SetSelection(2, 2, 2, 2);
        // Model index (1,1) is cell (2,2), the cell just selected.
        ASSERT_TRUE(book.edit(book.model()->index(1, 1), QAbstractItemView::EditKeyPressed, nullptr));
        ASSERT_TRUE(book.IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(book.indexWidget(book.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        book.EndEdit();
        EXPECT_FALSE(book.IsEditing());
    };
    type("abc");
    EXPECT_EQ(book.TextRC(2, 2), "ABC");
    type("keep");
    EXPECT_EQ(book.TextRC(2, 2), "ABC");
    f.Key(Qt::Key_Delete);
    // A cancelled edit is followed by no recalc. Delete passes through OnKeyDown before its own
    // recalc.
    EXPECT_EQ(events,
        QStringList({ "start", "end abc", "recalc", "start", "end keep", QString::number(Qt::Key_Delete), "recalc" }));
    // The count of 2 comes from the accepted "abc" edit and the Delete. The cancelled edit adds
    // nothing.
    EXPECT_EQ(f.modified, 2);
}

TEST(F1Book, FillPatternsOfTheSelection)
{
    BookFixture f;
    f.book.SetSelection(2, 1, 3, 3);
    // Pattern 1 fills rows 2–3 of the selection with the colour, and row 1 stays without a fill.
    f.book.SetPattern(1, Qt::cyan);
    EXPECT_EQ(f.book.FillRC(3, 2), QColor(Qt::cyan));
    EXPECT_FALSE(f.book.FillRC(1, 2).isValid());
    f.book.SetSelection(1, 1, 5, 3);
    // Pattern 0 takes the fill off every selected cell.
    f.book.SetPattern(0);
    EXPECT_FALSE(f.book.FillRC(3, 2).isValid());
}

TEST(Chart, EightSeriesAndTitledAxes)
{
    TChart chart;
    ASSERT_EQ(chart.SeriesCount(), 8);
    chart.Series(0)->append(1, 10.2);
    chart.Series(1)->append(1, 10);
    chart.SetLeftAxisTitle("Value");
    chart.SetBottomAxisTitle("Point");
    chart.SetValueFormat("#,##0.0000");
    EXPECT_EQ(chart.LeftAxisTitle(), "Value");
    EXPECT_EQ(chart.BottomAxisTitle(), "Point");
    EXPECT_EQ(chart.ValueFormat(), "#,##0.0000");
    // Series are numbered 0 to 7, so index 8 gives nullptr.
    EXPECT_EQ(chart.Series(8), nullptr);
    chart.ClearAllSeries();
    EXPECT_EQ(chart.Series(0)->count(), 0);
    EXPECT_EQ(chart.Series(1)->count(), 0);
}

TEST(Chart, ValueLabelsAreGroupedInTheFormatAndPointsKeepTheirColours)
{
    TChart chart;
    chart.resize(600, 400);
    chart.SetValueFormat("#,##0.00");
    // The format groups thousands and rounds to two decimals.
    EXPECT_EQ(chart.FormatValue(12345.678), "12,345.68");
    chart.SetValueFormat("#,##0.0");
    chart.SetValueAxis(1000, 3000, 500);
    // From 1000 to 3000 in steps of 500 gives five labels, both ends included.
    EXPECT_EQ(chart.ValueLabels(), QStringList({ "1,000.0", "1,500.0", "2,000.0", "2,500.0", "3,000.0" }));
    // Labels stand at round values: a desired increment of 0.0015 gives a step of 0.002.
    chart.SetValueFormat("#,##0.0000");
    chart.SetValueAxis(99.9709, 99.9809, 0.0015);
    // The labels start at the first multiple of 0.002 at or above 99.9709, which is 99.9720. They
    // end at the last multiple at or below 99.9809, which is 99.9800.
    EXPECT_EQ(chart.ValueLabels(), QStringList({ "99.9720", "99.9740", "99.9760", "99.9780", "99.9800" }));
    chart.SetValueFormat("#,##0.0");

    for (int i = 1; i <= 4; ++i)
        chart.Series(0)->append(i, 1000 + i);
    chart.SetPointColour(0, 2, Qt::cyan);
    EXPECT_EQ(chart.PointColour(0, 2), QColor(Qt::cyan));
    // Points without a colour of their own show the series colour.
    EXPECT_EQ(chart.PointColour(0, 1), chart.Series(0)->color());
    chart.Series(2)->replace({ QPointF(1, 2000), QPointF(4, 2000), QPointF(4, 2000) });
    chart.SetLineLabel(2, "UCL");
    EXPECT_EQ(chart.LineLabel(2), "UCL");

    // Bottom labels that would overlap are thinned out; each text stands once.
    std::vector<std::pair<double, QString>> labels;
    for (int i = 1; i <= 400; ++i)
        labels.emplace_back(i, QString::number(i));
    chart.SetBottomLabels(labels, 10);
    const QStringList shown = chart.BottomLabels();
    // Thinning always keeps the first label, and fewer than 100 of the 400 labels remain.
    EXPECT_EQ(shown.value(0), "1");
    EXPECT_LT(shown.size(), 100);
    EXPECT_GT(shown.size(), 3);

    // The chart renders to a picture, and CopyToClipboard puts an image on the clipboard.
    EXPECT_FALSE(chart.Picture().isNull());
    chart.CopyToClipboard();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

} // namespace
} // namespace orvek
