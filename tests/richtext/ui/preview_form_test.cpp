/*
 * Drives the print preview form, the window-settings store and the page-setup form through a
 * TPreviewPrinter that has already paginated a rich edit. Each preview test fills the printer with
 * PrintRichEdit and makes the form with CreatePreviewForm. It then clicks buttons, sets the zoom
 * box or clicks the page box, and checks enabled states, CurrentPage, Zoom, labels or grabbed
 * pixels. The settings tests write and read values through TRegistry under the key a TFormSettings
 * names, so they share one store; the page-setup tests clear that store first. EnglishTexts pins
 * the language so labels compare with English strings.
 */
#include "../report_fixtures.h"
#include "core/common_vars.h"
#include "engine/cell.h"
#include "platform/registry.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/markup_render.h"
#include "richtext/report_texts.h"
#include "richtext/ui/form_settings.h"
#include "richtext/ui/page_setup_form.h"
#include "richtext/ui/preview_form.h"
#include "richtext/ui/preview_printer.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace orvek;

namespace {

void Paginate(TPreviewPrinter& printer, int lines)
{
    TRichEdit98 edit;
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QString("Line %1").arg(i);
    edit.setPlainText(text.join('\n'));
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
}

// The built string table's English texts while it lives, whatever language and program
// folder a test run before it in the same process left; both are given back afterwards.
struct EnglishTexts {
    // AppDir and LanguageID are changed only here, after the default member initializers below
    // have already copied their earlier values, which the destructor writes back.
    EnglishTexts()
    {
        AppDir = test::TestProgramFolder();
        LanguageID = 0;
    }
    ~EnglishTexts()
    {
        AppDir = appDir;
        LanguageID = languageID;
    }
    const QString appDir = AppDir;
    const quint8 languageID = LanguageID;
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

// Enabled flags of the seven navigation controls, filled by Nav in this order.
struct NavState {
    bool next, nextSpeed, last, prev, prevSpeed, first, pageNum;
};

NavState Nav(const TPreviewForm& f)
{
    return { f.NextPageBut->isEnabled(), f.NextPageSpeed->isEnabled(), f.LastPageSpeed->isEnabled(),
        f.PrevPageBut->isEnabled(), f.PrevPageSpeed->isEnabled(), f.FirstPageSpeed->isEnabled(),
        f.PageNumSpeed->isEnabled() };
}

} // namespace

// CurrentPage counts from 0 while the label counts from 1: after the last-page button CurrentPage
// is 2 and the label reads "Page 3 of 3". On the first page only the forward controls and the
// page-number button are enabled; on the last, only the backward ones and the page-number button.
TEST(PreviewForm, NavigationAtFirstAndLastPage)
{
    const EnglishTexts english;
    TPreviewPrinter printer;
    Paginate(printer, 150);
    ASSERT_EQ(printer.PageCount(), 3);
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->show();
    EXPECT_EQ(form->CurPageLabel->text(), "Page 1 of 3");
    NavState s = Nav(*form);
    EXPECT_TRUE(s.next && s.nextSpeed && s.last && s.pageNum);
    EXPECT_FALSE(s.prev || s.prevSpeed || s.first);

    form->LastPageSpeed->click();
    EXPECT_EQ(form->CurrentPage, 2);
    EXPECT_EQ(form->CurPageLabel->text(), "Page 3 of 3");
    s = Nav(*form);
    EXPECT_FALSE(s.next || s.nextSpeed || s.last);
    EXPECT_TRUE(s.prev && s.prevSpeed && s.first && s.pageNum);

    form->PrevPageBut->click();
    EXPECT_EQ(form->CurrentPage, 1);

    // The go-to-page dialog takes the page number.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TGoPageForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PageNum->value(), 2);
        EXPECT_EQ(dialog->PageNum->maximum(), 3);
        dialog->PageNum->setValue(1);
        dialog->accept();
    });
    // The click opens a modal dialog and returns only once the lambda queued above has run inside
    // that dialog's event loop, set page 1 and accepted. The dialog offered 2, the one-based
    // number of CurrentPage 1, with a maximum of 3, and CurrentPage becomes 0.
    form->PageNumSpeed->click();
    EXPECT_EQ(form->CurrentPage, 0);
}

// One page: nothing to move to, and no second page beside it, also where the report
// asks for the two-page view.
TEST(PreviewForm, OnePageDisablesEveryNavigationControlAndTheTwoPageView)
{
    // Two-page zoom is asked for, yet with only one page the two-page button is disabled, the
    // one-page button checked and the second page panel hidden; processEvents lets queued events
    // run before the states are read.
    TPreviewPrinter printer;
    printer.ZoomOption = zoTwoPages;
    Paginate(printer, 3);
    ASSERT_EQ(printer.PageCount(), 1);
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->show();
    QApplication::processEvents();
    const NavState s = Nav(*form);
    EXPECT_FALSE(s.next || s.nextSpeed || s.last || s.prev || s.prevSpeed || s.first || s.pageNum);
    EXPECT_FALSE(form->TwoPageBut->isEnabled());
    EXPECT_TRUE(form->OnePageBut->isChecked());
    EXPECT_FALSE(form->PagePanel2->isVisible());
}

TEST(PreviewForm, ZoomChoicesAndTheZoomTool)
{
    const EnglishTexts english;
    TPreviewPrinter printer;
    printer.ZoomOption = zoTwoPages;
    Paginate(printer, 150);
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->showNormal();
    form->resize(800, 600);
    QApplication::processEvents();
    EXPECT_TRUE(form->TwoPageBut->isChecked());
    EXPECT_TRUE(form->PagePanel2->isVisible());

    // Choosing a fixed zoom of 400 % from the box leaves the two-page view and unchecks fit-page.
    form->ZoomBox->setCurrentText("400%");
    EXPECT_FALSE(form->TwoPageBut->isChecked());
    EXPECT_TRUE(form->OnePageBut->isChecked());
    EXPECT_FALSE(form->PagePanel2->isVisible());
    EXPECT_FALSE(form->FitPageBut->isChecked());

    form->ZoomBox->setCurrentText("100%");
    EXPECT_EQ(form->ZoomLabel->text(), "100%");
    const QPoint centre(form->PB1->width() / 2, form->PB1->height() / 2);
    // At 100 % a left click in the middle of the first page box takes the zoom to 1.5, and the box
    // then shows Custom; the right click below takes it back to 1.0.
    QTest::mouseClick(form->PB1, Qt::LeftButton, {}, centre);
    EXPECT_DOUBLE_EQ(form->Zoom, 1.5);
    EXPECT_EQ(form->ZoomLabel->text(), "150%");
    EXPECT_EQ(form->ZoomBox->currentText(), "Custom");
    // The clicked point stays near the middle of the view.
    const QPoint shown
        = form->PB1->mapTo(form->ScrollBox1->viewport(), QPoint(form->PB1->width() / 2, form->PB1->height() / 2));
    EXPECT_NEAR(shown.x(), form->ScrollBox1->viewport()->width() / 2, 30);
    EXPECT_NEAR(shown.y(), form->ScrollBox1->viewport()->height() / 2, 30);

    QTest::mouseClick(form->PB1, Qt::RightButton, {}, centre);
    EXPECT_DOUBLE_EQ(form->Zoom, 1.0);

    // Zoom is held within bounds however often the tool is used.
    for (int i = 0; i < 30; ++i)
        form->ZoomAt(form->PB1, centre, true, false);
    // However many further ZoomAt calls come after the step from 1.0 to 1.5, Zoom must stay at
    // most 10.
    EXPECT_LE(form->Zoom, 10.0);
}

// A picture shown smaller than it prints (the whole page in the window) keeps its thin
// strokes: each of a column of one-pixel lines still shows.
TEST(PreviewForm, AWholePageViewKeepsEveryThinLineOfAPicture)
{
    // Twenty black rows one pixel high, 7 rows apart starting at row 3, in a 120-pixel-wide
    // picture. At the asserted zoom between 0.35 and 0.9 they come about 2.5 to 6.3 screen rows
    // apart, so each line is drawn less than one row high and must still remain visible.
    constexpr int kLines = 20, kSpacing = 7;
    QImage lines(120, kLines * kSpacing, QImage::Format_RGB32);
    lines.fill(Qt::white);
    for (int i = 0; i < kLines; ++i)
        QPainter(&lines).fillRect(0, i * kSpacing + 3, 120, 1, Qt::black);
    TRichEdit98 edit;
    QTextCursor cursor(edit.document());
    edit.document()->addResource(QTextDocument::ImageResource, QUrl("lines.png"), lines);
    QTextImageFormat image;
    image.setName("lines.png");
    image.setWidth(lines.width());
    image.setHeight(lines.height());
    cursor.insertImage(image);
    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->showNormal();
    form->resize(800, 700);
    QApplication::processEvents();
    ASSERT_LT(form->Zoom, 0.9);
    ASSERT_GT(form->Zoom, 0.35);

    // Down the middle of the picture, the runs of rows that show ink.
    const QImage shown = form->PB1->grab().toImage();
    int column = -1;
    for (int x = 0; x < shown.width() && column < 0; ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (qGray(shown.pixel(x, y)) < 128) {
                // The first column holding dark ink is the picture's left edge; half the picture's
                // shown width is added to land in its middle, e.g. 120 × 0.5 / 2 = 30 pixels at
                // zoom 0.5.
                column = x + int(lines.width() * form->Zoom / 2);
                break;
            }
    ASSERT_GE(column, 0);
    int bands = 0;
    bool inInk = false;
    for (int y = 0; y < shown.height(); ++y) {
        // A threshold of 245 counts even faint grey as ink, so a thinned line still counts. Each
        // change from paper to ink starts a band, so two merged lines count as one and a vanished
        // line not at all; exactly 20 bands are required.
        const bool ink = qGray(shown.pixel(column, y)) < 245;
        if (ink && !inInk)
            ++bands;
        inInk = ink;
    }
    EXPECT_EQ(bands, kLines);
}

// 100 lines make two pages. On the last page in two-page view the second box has no page to show,
// so every third pixel of it in each direction must be white.
TEST(PreviewForm, TwoPageViewOnTheLastPageLeavesTheSecondBoxEmpty)
{
    TPreviewPrinter printer;
    Paginate(printer, 100);
    ASSERT_EQ(printer.PageCount(), 2);
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->show();
    form->TwoPageBut->click();
    form->LastPageSpeed->click();
    const QImage box = form->PB2->grab().toImage();
    bool allWhite = true;
    for (int y = 0; y < box.height() && allWhite; y += 3)
        for (int x = 0; x < box.width(); x += 3)
            if (box.pixelColor(x, y) != Qt::white) {
                allWhite = false;
                break;
            }
    EXPECT_TRUE(allWhite);
}

// TFormSettings keys its values on the window's object name, so the second and third dialogs named
// KeptWindow read what the first one saved.
TEST(FormSettings, PositionAndStateAreKept)
{
    QDialog window;
    window.setObjectName("KeptWindow");
    TFormSettings settings(&window);
    window.setGeometry(100, 120, 300, 200);
    settings.SaveSettings();
    window.setGeometry(10, 10, 100, 100);
    window.showMaximized();
    settings.SaveSettings(); // a maximised window keeps the bounds it had while normal

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(settings.KeyName() + "\\Position", false));
    EXPECT_EQ(reg.ReadString("WindowState"), QString("MAXIMIZED"));
    EXPECT_EQ(reg.ReadString("Width"), QString("300"));
    // Stored in lower case, the state still loads as maximised, so the stored value is compared
    // without regard to case.
    reg.WriteString("WindowState", "maximized");
    reg.CloseKey();

    QDialog other;
    other.setObjectName("KeptWindow");
    TFormSettings loader(&other);
    loader.LoadSettings();
    EXPECT_TRUE(other.windowState() & Qt::WindowMaximized);

    // An unreadable state and width leave the window as it was: not maximised, and 222 wide, the
    // size it had before loading.
    reg.OpenKey(settings.KeyName() + "\\Position", false);
    reg.WriteString("WindowState", "sideways");
    reg.WriteString("Width", "wide");
    reg.CloseKey();
    QDialog third;
    third.setObjectName("KeptWindow");
    third.resize(222, 111);
    TFormSettings(&third).LoadSettings();
    EXPECT_FALSE(third.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(third.width(), 222);
}

TEST(PageSetupForm, LoadsSavedDefaultsIntoThePrinter)
{
    // Saved defaults of another test would be loaded as this one's.
    test::ClearSettingsStore();
    TPreviewPrinter printer;
    printer.TextOptions.MarginLeft = 1.23456;
    {
        // No saved values: the printer keeps its options, margins rounded to 3 decimals.
        TPageSetupForm form(&printer);
        form.LoadDefaults();
    }
    // With no saved values LoadDefaults keeps the printer's options: 1.23456 became 1.235, and the
    // page-number text and the units are the defaults.
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginLeft, 1.235);
    EXPECT_EQ(printer.TextOptions.PageNumText, "Page %d");
    EXPECT_EQ(printer.Units(), unInches);

    TPageSetupForm saver(&printer);
    const QString values = saver.FormSettings1->KeyName() + "\\Values";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(values, true));
    reg.WriteString("CentBut", "1");
    reg.WriteString("LeftEdit", "2.5");
    reg.WriteString("TopEdit", "not a number");
    // Two buttons of a group stored as checked: the later one wins.
    reg.WriteString("PageBotBut", "1");
    reg.WriteString("PageTopBut", "1");
    reg.WriteString("PageNumEdit", "- %d -");
    reg.WriteString("HeaderFontDialog_Size", "12");
    reg.WriteString("HeaderFontDialog_Bold", "0");
    reg.CloseKey();

    const double top = printer.TextOptions.MarginTop;
    // Loaded reads the stored values into the printer. CentBut switches the units to centimetres,
    // the unreadable top margin leaves the old one in place, and the header font takes size 12
    // without bold.
    printer.Loaded();
    EXPECT_EQ(printer.Units(), unCentimeters);
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginLeft, 2.5);
    EXPECT_DOUBLE_EQ(printer.TextOptions.MarginTop, top);
    EXPECT_EQ(printer.TextOptions.PrintPageNumber, pnTop);
    EXPECT_EQ(printer.TextOptions.PageNumText, "- %d -");
    EXPECT_EQ(printer.TextOptions.HeaderFont.pointSize(), 12);
    EXPECT_FALSE(printer.TextOptions.HeaderFont.bold());
}

TEST(PageSetupForm, SetDefaultSavesOnlyAfterYes)
{
    // Saved defaults of another test would be loaded as this one's.
    test::ClearSettingsStore();
    TPreviewPrinter printer;
    TPageSetupForm form(&printer);
    form.OptionsToControls();
    form.HeaderEdit->setText("Saved header");
    // The scripted answer stands for the reply to the question SetDefaultClick asks; after No
    // nothing is stored and the Values key does not exist.
    test::DialogScript::Instance().AnswerMessage(mrNo);
    form.SetDefaultClick();
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(form.FormSettings1->KeyName() + "\\Values", false));
    test::DialogScript::Instance().AnswerMessage(mrYes);
    form.SetDefaultClick();
    // After Yes the header is stored, so Loaded gives it back to the printer, and the form's
    // SaveValues flag is off again.
    printer.Loaded();
    EXPECT_EQ(printer.TextOptions.Header, "Saved header");
    EXPECT_FALSE(form.FormSettings1->SaveValues);
}

// The full report of the end-gauge model in the preview: several A4 pages, the first one
// shown. With ORVEK_SHOTS set the window is saved as a picture to look at.
TEST(PreviewForm, FullReportOfAWorkedExample)
{
    test::ResetReportSettings();
    auto model = test::LoadReportModel("gum_h1_end_gauge.txt");
    model->Calculate();
    // ReportSections is set before FullReportText builds the markup that RenderMarkupToRichEdit
    // turns into the edit's document.
    ReportSections = 31;
    TRichEdit98 edit;
    RenderMarkupToRichEdit(ReportFontSize, ReportFontName, true, edit.document(), FullReportText(*model));
    TPreviewPrinter printer;
    ASSERT_TRUE(printer.PrintRichEdit(false, edit));
    EXPECT_GE(printer.PageCount(), 3);
    std::unique_ptr<TPreviewForm> form(printer.CreatePreviewForm());
    form->resize(900, 1000);
    form->show();
    EXPECT_TRUE(form->CurPageLabel->text().startsWith("Page 1 of"));
    const QString shots = qEnvironmentVariable("ORVEK_SHOTS");
    if (!shots.isEmpty())
        form->grab().save(shots + "/preview-full-report.png");
}
