/*
 * Drives the report output object through its save, print, copy and separate-window paths against
 * a scripted dialog layer, then checks the files, PDF text, clipboard and printed pages it leaves
 * behind. The ReportOutputWindow fixture builds the object once per test over a calculated model.
 * Its hooks count history writes and supply fixed report heads. The Root hook reads the fixture's
 * model pointer at call time, so tests may replace or drop the model after SetUp. Every dialog a
 * test expects is queued on DialogScript before the call that opens it, and TearDown fails if any
 * queued answer went unused. A second fixture runs the report selection dialog's modal loop and
 * acts on it from a zero-delay timer.
 */
#include "richtext/ui/report_output.h"

#include "../report_fixtures.h"
#include "core/string_table.h"
#include "platform/rtf_reader.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_table.h"
#include "richtext/report_texts.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_selection.h"
#include "richtext/ui/rich_edit98_editor.h"
#include "tests/support/dialog_script.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <utility>
#include <vector>

using namespace orvek;
using namespace orvek::test;

namespace {

// A file that cannot be opened yields an empty array, so the caller's content checks fail instead
// of the test aborting.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The paragraphs of an RTF file as our reader reads it, empty ones left out.
QStringList RtfLines(const QByteArray& rtf)
{
    QTextDocument doc;
    EXPECT_TRUE(ReadRtfDocument(rtf, &doc));
    QStringList lines;
    // The plain text may separate blocks with the Unicode paragraph separator; both it and newline
    // are turned into newline before splitting, so each paragraph becomes one entry and
    // whitespace-only ones are dropped.
    for (const QString& line : doc.toPlainText().split(QChar::ParagraphSeparator).join('\n').split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

// Needs the external pdftotext tool on the PATH; the "-" argument sends the text to standard
// output. If the process fails or runs past 30 seconds, the expectation fails and whatever output
// exists, possibly none, is returned.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", { pdf, "-" });
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportOutputWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetReportSettings();
        // Fixed footer strings let the tests compare the last lines of saved and copied output to
        // exact values.
        PreviewFooterVersion = "Orvek2010 (version 5.32)";
        PreviewFooterNotice = "Orvek - notice";
        ASSERT_TRUE(folder.isValid());
        model = LoadReportModel("gum_h1_end_gauge.txt");
        model->Calculate();
        TReportOutput::Hooks hooks;
        // Read lazily, so a test that assigns a new model reports that one, and after
        // model.reset() the hook returns null.
        hooks.Root = [this] { return model.get(); };
        hooks.ShortHead = [] { return TemplateShortReportHead("Gauge block", "Eva", "9.3.2026"); };
        hooks.FullHead = [] { return TemplateFullReportHead("Eva", "9.3.2026", "Gauge block"); };
        hooks.PreviewHeader = [] { return QString("Gauge block"); };
        // Counts completed outputs; tests use it to tell a finished output from a cancelled,
        // refused or failed one.
        hooks.WriteHistory = [this] { ++histories; };
        hooks.FirstEquationLine = [] { return QString("l = first"); };
        QFont footer("Arial", 8);
        footer.setItalic(true);
        // Italic 8-point Arial; the copy test reads exactly these two attributes back from the
        // clipboard RTF.
        hooks.CopiedFullReportFooterFont = footer;
        output = std::make_unique<TReportOutput>(&owner, &shortPage, &formulaPage, &printer, hooks);
        // A known clipboard text lets ClipboardUntouched prove that save and print leave the
        // user's clipboard alone.
        QGuiApplication::clipboard()->setText("the user's own clipboard");
    }
    // An unused answer means an expected dialog never appeared, so it fails the test here.
    void TearDown() override { EXPECT_TRUE(DialogScript::Instance().AllAnswered()); }
    QString Path(const QString& name) const { return folder.path() + "/" + name; }
    bool ClipboardUntouched() const { return QGuiApplication::clipboard()->text() == "the user's own clipboard"; }

    QTemporaryDir folder;
    QWidget owner;
    // Declared after owner, these are destroyed before it and detach from their parent, so the
    // parent never deletes them a second time.
    TRichEdit98 shortPage { &owner }, formulaPage { &owner };
    TPreviewPrinter printer { &owner };
    std::unique_ptr<TCell> model;
    // Declared last so it is destroyed first, before the model, pages and printer it refers to.
    std::unique_ptr<TReportOutput> output;
    int histories = 0;
};

// A model whose report would need a larger table than a report holds: the window says
// so in the program's language, in words of its own, and stays usable.
TEST_F(ReportOutputWindow, ModelTooLargeForAReportTableIsSaidClearly)
{
    // 1,000 inputs with two sources each: 2,000 rows in the budget, one more than a
    // report table holds.
    model = GeneratedModel(1000, 2);
    model->Calculate();
    // Guards that the generated model really produced a result, so the refusal below is about
    // table size and not an empty model.
    ASSERT_FALSE(model->FCombinedUncertainty.isEmpty());
    auto& script = DialogScript::Instance();
    // Saved, and printed (whose pages are cut from a document of their own).
    for (const auto& [language, mode] : { std::pair { 0, kReportSave }, { 1, kReportSave }, { 0, kReportPrint } }) {
        LanguageID = language;
        if (mode == kReportSave)
            script.AnswerSaveFile(Path("large.rtf"));
        else
            script.AnswerPrint(0, 0, 1, Path("large.pdf"));
        // The refusal message needs a queued answer, or the scripted dialog would have none and
        // TearDown would fail.
        script.AnswerMessage(mrOk);
        EXPECT_FALSE(output->OutputFullReport(mode, "Output"));
        // Neither target file may exist after the refusal: nothing partial is written.
        EXPECT_FALSE(QFile::exists(Path("large.rtf")));
        EXPECT_FALSE(QFile::exists(Path("large.pdf")));
        ASSERT_FALSE(script.Shown().isEmpty());
        const QString shown = script.Shown().last();
        // The message must equal string 23900 formatted with the table's row and column limits, so
        // the row limit appears as a number.
        EXPECT_EQ(shown, GetString(23900, { TStringTable::MaxRows, TStringTable::MaxColumns }));
        EXPECT_TRUE(shown.contains(QString::number(TStringTable::MaxRows))) << shown.toStdString();
        // Guards against a generic range error reaching the user in place of the table's own
        // message.
        EXPECT_FALSE(shown.contains("out of range")) << shown.toStdString();
    }
    // Restores the language so later tests read their default strings.
    LanguageID = 0;
    EXPECT_EQ(histories, 0);
    // The scratch control and the global ReportTable are both left cleared after a refusal, so the
    // next output starts fresh.
    EXPECT_TRUE(output->TempRichEdit->document()->isEmpty());
    EXPECT_EQ(ReportTable, nullptr);

    // The same window reports a model that fits afterwards.
    model = LoadReportModel("gum_h1_end_gauge.txt");
    model->Calculate();
    DialogScript::Instance().AnswerPrint(0, 0, 1, Path("after.pdf"));
    EXPECT_TRUE(output->OutputFullReport(kReportPrint, "Print"));
    EXPECT_EQ(histories, 1);
}

TEST_F(ReportOutputWindow, SavedFullReportEndsWithTheFooterAndHoldsThePicture)
{
    // Requests sections 27 and 32 together; with them the saved file must embed a PNG picture and
    // contain no diagram placeholder text.
    ReportSections = 27 | 32;
    EditMode = 0; // an in-use template stays view-only after an output
    DialogScript::Instance().AnswerSaveFile(Path("full.rtf"));
    ASSERT_TRUE(output->OutputFullReport(kReportSave, "Save"));
    EXPECT_EQ(EditMode, 0);
    EXPECT_EQ(histories, 1);
    EXPECT_TRUE(ClipboardUntouched());
    EXPECT_TRUE(output->TempRichEdit->document()->isEmpty());
    // The output remembers the folder of the last saved file.
    EXPECT_EQ(output->SaveFolder, folder.path());

    const QByteArray rtf = ReadBytes(Path("full.rtf"));
    // \pngblip marks a PNG picture embedded in RTF.
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    const QStringList lines = RtfLines(rtf);
    ASSERT_GE(lines.size(), 3);
    // The first paragraph comes from the full report head supplied by the FullHead hook.
    EXPECT_TRUE(lines.first().contains("Eva"));
    // The footer fills the last two non-empty paragraphs: the version line, then the notice.
    EXPECT_EQ(lines.last(), PreviewFooterNotice);
    EXPECT_EQ(lines[lines.size() - 2], PreviewFooterVersion);
    EXPECT_FALSE(lines.join('\n').contains(DiagramPlaceholder));
}

TEST_F(ReportOutputWindow, PrintedFullReportHasNoFooterLines)
{
    DialogScript::Instance().AnswerPrint(0, 0, 1, Path("full.pdf"));
    ASSERT_TRUE(output->OutputFullReport(kReportPrint, "Print"));
    EXPECT_EQ(histories, 1);
    const QString text = PdfText(Path("full.pdf"));
    // The PDF must show the report header but not the footer notice.
    EXPECT_TRUE(text.contains("Gauge block")) << text.left(300).toStdString();
    EXPECT_FALSE(text.contains(PreviewFooterNotice));
    EXPECT_TRUE(ClipboardUntouched());
}

// The printed full report is cut from a document of its own: its pages are the pages
// the report control's content gives, command for command.
TEST_F(ReportOutputWindow, PrintedPagesAreThePagesOfTheReportControl)
{
    // Zero inputs keeps the fixture's loaded model; 30 generated inputs give a report of at least
    // eight pages.
    for (const int inputs : { 0, 30 }) {
        SCOPED_TRACE(inputs);
        if (inputs > 0) {
            model = GeneratedModel(inputs, 2);
            model->Calculate();
        }
        DialogScript::Instance().AnswerPrint(0, 0, 1, Path("pages.pdf"));
        ASSERT_TRUE(output->OutputFullReport(kReportPrint, "Print"));
        std::vector<QByteArray> printed;
        // Page bytes are copied now because the second print below refills the same printer.
        for (int i = 0; i < printer.PageCount(); ++i)
            printed.emplace_back(printer.GetPage(i)->data(), qsizetype(printer.GetPage(i)->size()));

        // Rebuilds the full report into the scratch control and prints it directly; byte-identical
        // pages show that the output path prints exactly that control's content.
        output->BuildFullReport(kReportPrint);
        ASSERT_TRUE(printer.PrintRichEdit(true, *output->TempRichEdit));
        ASSERT_EQ(printer.PageCount(), int(printed.size()));
        EXPECT_GE(printed.size(), inputs > 0 ? 8u : 3u);
        for (int i = 0; i < printer.PageCount(); ++i)
            EXPECT_TRUE(
                QByteArray(printer.GetPage(i)->data(), qsizetype(printer.GetPage(i)->size())) == printed[size_t(i)])
                << "page " << i + 1;
        // Empties the scratch control, as OutputFullReport leaves it, before the next pass.
        output->TempRichEdit->Clear();
    }
}

TEST_F(ReportOutputWindow, CancelledOrFailedOutputsWriteNoHistory)
{
    auto& script = DialogScript::Instance();
    // The false flag makes the print dialog cancel.
    script.AnswerPrint(0, 0, 1, QString(), false);
    EXPECT_FALSE(output->OutputFullReport(kReportPrint, "Print"));
    // An empty file name cancels the save dialog.
    script.AnswerSaveFile(QString());
    EXPECT_FALSE(output->OutputShortReport("Save", kReportSave));
    // A save that fails says so.
    script.AnswerSaveFile(Path("missing/folder/report.rtf"));
    script.AnswerMessage(mrOk);
    EXPECT_FALSE(output->OutputFullReport(kReportSave, "Save"));
    EXPECT_EQ(histories, 0);
    EXPECT_FALSE(QFile::exists(Path("missing/folder/report.rtf")));
}

TEST_F(ReportOutputWindow, CopiedFullReportCarriesItsFooterInTheSmallFont)
{
    // Copy opens no dialog; the report goes straight to the clipboard.
    ASSERT_TRUE(output->OutputFullReport(kReportCopy, "Copy"));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat("text/rtf"));
    // The plain-text flavour also ends with the footer notice.
    EXPECT_TRUE(mime->text().trimmed().endsWith(PreviewFooterNotice));
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfDocument(mime->data("text/rtf"), &doc));
    QTextBlock last = doc.lastBlock();
    // Skips any trailing empty blocks the RTF reader adds after the last paragraph.
    while (last.isValid() && last.text().isEmpty())
        last = last.previous();
    ASSERT_TRUE(last.isValid());
    QTextCursor end(last);
    // The format at the end of the block is that of the footer's last character, which must carry
    // the hook's italic 8-point font.
    end.movePosition(QTextCursor::EndOfBlock);
    const QTextCharFormat format = end.charFormat();
    EXPECT_EQ(last.text(), PreviewFooterNotice);
    EXPECT_TRUE(format.fontItalic());
    EXPECT_EQ(format.fontPointSize(), 8);
}

TEST_F(ReportOutputWindow, ShortReportSavedWithFooterPageLeftAlone)
{
    DialogScript::Instance().AnswerSaveFile(Path("short.rtf"));
    ASSERT_TRUE(output->OutputShortReport("Save", kReportSave));
    // The short page shows the head without the footer; only the saved file has the footer
    // appended.
    EXPECT_TRUE(shortPage.toPlainText().startsWith(GetString(333) + ": Gauge block"));
    EXPECT_FALSE(shortPage.toPlainText().contains(PreviewFooterNotice));
    const QStringList lines = RtfLines(ReadBytes(Path("short.rtf")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), PreviewFooterNotice);
    EXPECT_TRUE(ClipboardUntouched());
}

TEST_F(ReportOutputWindow, DiagramCopyIsTheOnlyPictureOnTheClipboard)
{
    DialogScript::Instance().AnswerSaveFile(Path("diagram.rtf"));
    // Saving the diagram writes RTF with an embedded PNG and leaves the clipboard alone.
    ASSERT_TRUE(output->OutputDiagram("Save", kReportSave));
    EXPECT_TRUE(ClipboardUntouched());
    EXPECT_TRUE(ReadBytes(Path("diagram.rtf")).contains("\\pngblip"));
    // Copying the diagram replaces the clipboard content with an image.
    ASSERT_TRUE(output->OutputDiagram("Copy", kReportCopy));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    // The save and the copy each count as one history entry.
    EXPECT_EQ(histories, 2);
}

TEST_F(ReportOutputWindow, NothingWithoutAModel)
{
    // With no model the Root hook returns null: the output fails and both builds leave their pages
    // empty.
    model.reset();
    EXPECT_FALSE(output->OutputFullReport(kReportCopy, "Copy"));
    output->BuildShortReport();
    output->BuildFormulaPage();
    EXPECT_TRUE(shortPage.document()->isEmpty());
    EXPECT_TRUE(formulaPage.document()->isEmpty());
}

TEST_F(ReportOutputWindow, SeparateWindowIsReadOnlyForTheShortReportOnly)
{
    TfRichEdit98Editor editor;
    // Routes ShowInSeparateWindow to this editor instance; it is set back to null at the end so
    // other tests see no editor.
    fRichEdit98Editor = &editor;
    output->BuildShortReport();
    output->BuildFormulaPage();
    for (TRichEdit98* page : { &shortPage, &formulaPage }) {
        bool readOnly = false, modified = true;
        QString text;
        // The editor runs modally, so its state is read from a zero-delay timer that fires inside
        // the modal loop and then closes it.
        QTimer::singleShot(0, [&] {
            readOnly = editor.Editor->isReadOnly();
            modified = editor.Editor->Modified();
            text = editor.Editor->toPlainText();
            editor.reject();
        });
        output->ShowInSeparateWindow(*page, "Page");
        // Only the short report page opens read-only; the formula page opens editable, and neither
        // starts modified.
        EXPECT_EQ(readOnly, page == &shortPage);
        EXPECT_FALSE(modified);
        EXPECT_EQ(text.left(20), page->toPlainText().left(20));
    }
    fRichEdit98Editor = nullptr;
}

class ReportSelectionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetReportSettings();
        // Starts from a non-zero colouring so the test can see index 0 being stored.
        DiagramPrintColors = 1;
    }
    void TearDown() override { EXPECT_TRUE(DialogScript::Instance().AllAnswered()); }
    // Shows the dialog, lets Act work on it, and returns the dialog's result.
    int Run(const std::function<void(TfOrvekReportSelection&)>& act)
    {
        int result = -1;
        // The timer fires once exec has entered its modal loop, so act works on the shown dialog;
        // act must end the dialog, or exec never returns.
        QTimer::singleShot(0, [&] { act(dialog); });
        result = dialog.exec();
        return result;
    }
    TfOrvekReportSelection dialog;
};

TEST_F(ReportSelectionDialog, ApplyStoresTheSectionsAndColouring)
{
    // Starts from a stored action that the Apply button must overwrite with kReportApplyOnly.
    ReportAction = 3;
    const int result = Run([](TfOrvekReportSelection& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>("CheckBox_UncertaintyBudget")->isChecked());
        // The colouring box is shown only while the diagram is ticked.
        EXPECT_FALSE(d.ComboBox_Coloring_of_Diagram->isVisible());
        d.findChild<QCheckBox*>("CheckBox_Diagram")->setChecked(true);
        EXPECT_TRUE(d.ComboBox_Coloring_of_Diagram->isVisible());
        d.ComboBox_Coloring_of_Diagram->setCurrentIndex(0);
        d.findChild<QCheckBox*>("CheckBox_ListOfEquations")->setChecked(false);
        d.findChild<QPushButton*>("Button6")->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(ReportAction, kReportApplyOnly);
    // Unticking the equations list clears bit 1 and ticking the diagram sets 32, so the reset
    // value 27 becomes 26 | 32 = 58.
    EXPECT_EQ(ReportSections, (27 & ~1) | 32);
    EXPECT_EQ(DiagramPrintColors, 0);
}

TEST_F(ReportSelectionDialog, AnEmptyChoiceKeepsTheDialogOpen)
{
    DialogScript::Instance().AnswerMessage(mrOk); // text 693
    bool stayedOpen = false, budgetTicked = false;
    const int result = Run([&](TfOrvekReportSelection& d) {
        // With every box unticked no section is chosen; Button5 must then warn and keep the dialog
        // open.
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            box->setChecked(false);
        d.findChild<QPushButton*>("Button5")->click();
        stayedOpen = d.isVisible();
        // After the warning the dialog ticks the uncertainty budget again.
        budgetTicked = d.CheckBox_UncertaintyBudget->isChecked();
        // Button2 closes the dialog as rejected, leaving the stored sections at their reset value
        // 27.
        d.findChild<QPushButton*>("Button2")->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(budgetTicked);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(ReportSections, 27);
}

} // namespace
