/*
 * Builds the window's reports from the model that the hooks supply, then copies, prints, previews
 * or saves them. Each output first checks the model and that the mode lies between kReportCopy and
 * kReportSave, keeps EditMode with a scope, and asks for the printer or the save file before
 * building anything, so a cancel costs nothing. The report is rendered into the hidden
 * TempRichEdit, or into a document of its own for full-report pages. Deliver or DeliverPages then
 * sends it out under a BusyScope that ends before any preview or print dialog. The scratch control
 * is cleared around each output, and Finish writes history only when the output happened.
 */
#include "richtext/ui/report_output.h"

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/error_text.h"
#include "platform/dialogs.h"
#include "platform/rtf_writer.h"
#include "platform/ui/printer.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "richtext/markup_render.h"
#include "richtext/report_table.h"
#include "richtext/report_texts.h"
#include "richtext/ui/diagram_picture.h"
#include "richtext/ui/markup_rich_edit.h"
#include "richtext/ui/preview_printer.h"
#include "richtext/ui/report_selection.h"
#include "richtext/ui/rich_edit98_editor.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

#include <exception>
#include <memory>
#include <type_traits>

namespace orvek {

namespace {

// EditMode as the output found it, whatever happens meanwhile.
class EditModeScope {
public:
    EditModeScope()
        : saved_(EditMode)
    {
    }
    // The destructor restores the saved value on every exit, including the early returns after a
    // cancelled dialog and any exception leaving the output.
    ~EditModeScope() { EditMode = saved_; }
    EditModeScope(const EditModeScope&) = delete;
    EditModeScope& operator=(const EditModeScope&) = delete;

private:
    quint8 saved_;
};

// Renders Markup into Target (a control or a document) with every line aligned.
template <typename Target> void RenderInto(Target& target, const QString& markup)
{
    // ReportFontOption is 0 only while the markup renders, so the renderer always gets false;
    // afterwards it is 1 whether the render returned or threw.
    ReportFontOption = 0;
    try {
        // A document is handed to the renderer by address; any other target is passed as it is.
        if constexpr (std::is_same_v<Target, QTextDocument>)
            RenderMarkupToRichEdit(ReportFontSize, ReportFontName, ReportFontOption != 0, &target, markup);
        else
            RenderMarkupToRichEdit(ReportFontSize, ReportFontName, ReportFontOption != 0, target, markup);
    } catch (...) {
        ReportFontOption = 1;
        throw;
    }
    ReportFontOption = 1;
}

// Called by the catch block that caught E.
void ShowFailure(const std::exception& e)
{
    // A model too large for a report table gets its own words; any other failure is
    // named by its reason, in the program's language.
    const QString text = dynamic_cast<const EReportTableFull*>(&e)
        ? GetString(23900, { TStringTable::MaxRows, TStringTable::MaxColumns })
        : GetString(21804, { CaughtErrorText() });
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// A cursor spanning the whole document becomes the control's cursor, so the copy() that follows
// takes everything.
void SelectAll(TRichEdit98& edit)
{
    QTextCursor cursor(edit.document());
    cursor.select(QTextCursor::Document);
    edit.setTextCursor(cursor);
}

} // namespace

// The hourglass and the wait window while a report is being built; Done ends them
// early, when the report is ready.
class TReportOutput::BusyScope {
public:
    // Pushes the wait cursor and shows the wait window when that service exists; Done undoes both.
    explicit BusyScope(const QString& message)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (WaitWindowService* wait = WaitWindow())
            wait->Show(message);
    }
    ~BusyScope() { Done(); }
    // The done_ flag makes the restore happen once, whether DeliverPages ends the scope early or
    // only the destructor does; a second restoreOverrideCursor would pop a cursor this scope never
    // pushed.
    void Done()
    {
        if (done_)
            return;
        done_ = true;
        if (WaitWindowService* wait = WaitWindow())
            wait->Hide();
        QGuiApplication::restoreOverrideCursor();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool done_ = false;
};

TReportOutput::TReportOutput(
    QWidget* owner, TRichEdit98* shortReport, TRichEdit98* formulaPage, TPreviewPrinter* printer, Hooks hooks)
    : QObject(owner)
    , owner_(owner)
    , shortReport_(shortReport)
    , formulaPage_(formulaPage)
    , printer_(printer)
    , hooks_(std::move(hooks))
{
    // The scratch control is parented to Owner and hidden, so Owner's destruction frees it; the
    // defaulted destructor does not delete it.
    TempRichEdit = new TRichEdit98(owner);
    TempRichEdit->setObjectName(QStringLiteral("TempRichEdit"));
    TempRichEdit->hide();
    // ChooseSaveFile moves SaveFolder to the folder of each file chosen.
    SaveFolder = ReportsDir;
}

TReportOutput::~TReportOutput() = default;

TPreviewPrinter* TReportOutput::Printer() const
{
    // May still be null when no main printer is set; DeliverPages then returns false.
    return printer_ ? printer_ : MainPreviewPrinter;
}

void TReportOutput::BuildShortReport(const QString& caption)
{
    TCell* root = hooks_.Root ? hooks_.Root() : nullptr;
    if (!root || !shortReport_)
        return;
    BusyScope busy(caption);
    // Repaints stay off while the markup renders; on a failure the page is left empty and the
    // reason is shown.
    shortReport_->setUpdatesEnabled(false);
    try {
        RenderInto(
            *shortReport_, ShortReportMarkup(hooks_.ShortHead ? hooks_.ShortHead() : QList<TReportHeadLine>(), *root));
    } catch (const std::exception& e) {
        shortReport_->Clear();
        ShowFailure(e);
    }
    shortReport_->setUpdatesEnabled(true);
}

void TReportOutput::BuildFullReport(int mode)
{
    TCell* root = hooks_.Root ? hooks_.Root() : nullptr;
    if (!root)
        return;
    // Nothing is caught here: a failure reaches the caller, and OutputFullReport shows it.
    RenderInto(*TempRichEdit, FullReportMarkup(hooks_.FullHead ? hooks_.FullHead() : QList<TReportHeadLine>(), *root));
    // Bit 5 of ReportSections asks for the diagram; the picture replaces its placeholder only for
    // a mode from copy to save.
    if ((ReportSections & (1u << 5)) && mode >= kReportCopy && mode <= kReportSave)
        ReplaceDiagramPlaceholder(*TempRichEdit->document(), RenderPicture(*root, 0, 1.0));
    // The cursor returns to the start of the document.
    TempRichEdit->setTextCursor(QTextCursor(TempRichEdit->document()));
}

std::unique_ptr<QTextDocument> TReportOutput::FullReportDocument(int mode)
{
    auto document = std::make_unique<QTextDocument>();
    TCell* root = hooks_.Root ? hooks_.Root() : nullptr;
    // With no model the document is empty but never null, so callers need no check.
    if (!root)
        return document;
    RenderInto(*document, FullReportMarkup(hooks_.FullHead ? hooks_.FullHead() : QList<TReportHeadLine>(), *root));
    if ((ReportSections & (1u << 5)) && mode >= kReportCopy && mode <= kReportSave)
        ReplaceDiagramPlaceholder(*document, RenderPicture(*root, 0, 1.0));
    return document;
}

void TReportOutput::BuildFormulaPage()
{
    TCell* root = hooks_.Root ? hooks_.Root() : nullptr;
    if (!root || !formulaPage_)
        return;
    try {
        SetFormulaPage(*formulaPage_->document(),
            FormulaPageLines(*root, hooks_.FirstEquationLine ? hooks_.FirstEquationLine() : QString()));
    } catch (const std::exception& e) {
        formulaPage_->Clear();
        ShowFailure(e);
    }
    // The cursor reset and the focus happen even after a failure has cleared the page.
    formulaPage_->setTextCursor(QTextCursor(formulaPage_->document()));
    formulaPage_->setFocus();
}

bool TReportOutput::AskPrinter(int mode)
{
    // Cleared on each call, so an output file chosen for an earlier print is never reused.
    printFile_.clear();
    if (mode != kReportPrint)
        return true;
    PrintDialogRequest request;
    request.documentName = FileNameFromText(hooks_.PreviewHeader ? hooks_.PreviewHeader() : QString());
    if (!PrintDialog(request))
        return false;
    printFile_ = request.outputFile;
    return true;
}

bool TReportOutput::ChooseSaveFile(const QString& caption, QString& fileName)
{
    FileDialogRequest request;
    request.caption = caption;
    request.filter = SaveFilter;
    request.initialDir = SaveFolder;
    request.defaultExt = QStringLiteral("rtf");
    // The file is proposed under the name of the record (or template) shown.
    const QString name = FileNameFromText(hooks_.PreviewHeader ? hooks_.PreviewHeader() : QString());
    // With an empty name the dialog proposes none; a cancelled or empty choice returns false and
    // leaves FileName as it was.
    if (!name.isEmpty())
        request.fileName = name + QStringLiteral(".rtf");
    if (!SaveFileDialog(request) || request.fileName.isEmpty())
        return false;
    fileName = request.fileName;
    SaveFolder = QFileInfo(fileName).absolutePath();
    return true;
}

bool TReportOutput::SaveRtf(TRichEdit98& edit, const QString& fileName)
{
    // The control is switched to whole-content RTF just for the save; its own settings come back
    // even when the save threw, and only then is the failure shown.
    const TOutputFormat format = edit.OutputFormat;
    const bool selected = edit.SelectedInOut;
    edit.OutputFormat = ofRTF;
    edit.SelectedInOut = false;
    bool ok = true;
    try {
        edit.Lines().SaveToFile(fileName);
    } catch (const std::exception&) {
        ok = false;
    }
    edit.OutputFormat = format;
    edit.SelectedInOut = selected;
    if (!ok)
        MessageDlg(GetString(21805, { fileName }), TMsgDlgType::mtError, mbOK);
    return ok;
}

bool TReportOutput::Deliver(
    TRichEdit98& edit, int mode, const QString& fileName, bool footers, const QFont* footerFont, BusyScope* busy)
{
    switch (mode) {
    case kReportCopy: {
        // Footer lines go into the document before Select All, so the copied text carries them;
        // only a copy may use a footer font of its own, and a save always uses the report font.
        if (footers)
            AppendFooterLines(*edit.document(), footerFont);
        SelectAll(edit);
        edit.copy();
        return true;
    }
    case kReportPrint:
    case kReportPreview:
        return DeliverPages(
            mode, [&](TPreviewPrinter& printer) { printer.PrintRichEdit(true, edit); }, busy);
    case kReportSave:
        if (footers)
            AppendFooterLines(*edit.document(), nullptr);
        return SaveRtf(edit, fileName);
    default:
        return false;
    }
}

bool TReportOutput::DeliverPages(int mode, const std::function<void(TPreviewPrinter&)>& paginate, BusyScope* busy)
{
    {
        TPreviewPrinter* printer = Printer();
        if (!printer)
            return false;
        const QString header = hooks_.PreviewHeader ? hooks_.PreviewHeader() : QString();
        // These settings stay on the printer after the output, and it may be the main window's
        // shared one.
        printer->Title = header;
        printer->TextOptions.Header = header;
        printer->ShowGrid = false;
        printer->ZoomOption = zoTwoPages;
        printer->TextOptions.DrawStyle = dsStandard;
        paginate(*printer);
        // The wait window covers the pagination but is gone before the preview or the print dialog
        // opens.
        if (busy)
            busy->Done();
        if (mode == kReportPreview) {
            printer->Preview();
            return true;
        }
        // printFile_ is what AskPrinter stored; it is empty unless the print dialog chose an
        // output file.
        PrintIntoFile(printFile_);
        const bool printed = printer->Print();
        if (!printed)
            MessageDlg(GetString(21806), TMsgDlgType::mtError, mbOK);
        return printed;
    }
}

bool TReportOutput::OutputFullReport(int mode, const QString& caption)
{
    if (!hooks_.Root || !hooks_.Root() || mode < kReportCopy || mode > kReportSave)
        return false;
    EditModeScope editMode;
    QString fileName;
    if (!AskPrinter(mode) || (mode == kReportSave && !ChooseSaveFile(caption, fileName)))
        return false;
    bool happened = false;
    {
        BusyScope busy(caption + QStringLiteral("\n") + GetString(607));
        // The scratch control is cleared before and after the work, inside the busy scope, so it
        // is empty between outputs even after a failure.
        TempRichEdit->Clear();
        try {
            if (mode == kReportPrint || mode == kReportPreview) {
                // The pages are cut from a document of their own, which the pagination
                // takes as it is: a long report is not copied once more.
                std::unique_ptr<QTextDocument> document = FullReportDocument(mode);
                happened = DeliverPages(
                    mode, [&](TPreviewPrinter& printer) { printer.PrintDocument(true, std::move(document)); }, &busy);
            } else {
                BuildFullReport(mode);
                // Only a copy takes the hook's footer font; null leaves the footer lines in the
                // report font.
                const QFont* font = mode == kReportCopy && hooks_.CopiedFullReportFooterFont
                    ? &*hooks_.CopiedFullReportFooterFont
                    : nullptr;
                happened
                    = Deliver(*TempRichEdit, mode, fileName, mode == kReportCopy || mode == kReportSave, font, &busy);
            }
        } catch (const std::exception& e) {
            ShowFailure(e);
        }
        TempRichEdit->Clear();
    }
    Finish(happened);
    return happened;
}

bool TReportOutput::OutputShortReport(const QString& caption, int mode)
{
    if (!hooks_.Root || !hooks_.Root() || !shortReport_ || mode < kReportCopy || mode > kReportSave)
        return false;
    EditModeScope editMode;
    QString fileName;
    if (!AskPrinter(mode) || (mode == kReportSave && !ChooseSaveFile(caption, fileName)))
        return false;
    // The page is rebuilt first, under its own busy scope, which closes before the next one opens.
    BuildShortReport(caption);
    bool happened = false;
    {
        BusyScope busy(caption);
        try {
            if (mode == kReportPrint || mode == kReportPreview) {
                // Print and preview take the visible page as it is, without footer lines.
                happened = Deliver(*shortReport_, mode, fileName, false, nullptr, &busy);
            } else {
                // The short report is carried over inside the program, not through the
                // clipboard.
                TempRichEdit->Clear();
                QTextCursor cursor(TempRichEdit->document());
                cursor.insertFragment(QTextDocumentFragment(shortReport_->document()));
                // The footers are appended to the scratch copy, so the visible page is never
                // changed.
                happened = Deliver(*TempRichEdit, mode, fileName, true, nullptr);
            }
        } catch (const std::exception& e) {
            ShowFailure(e);
        }
        TempRichEdit->Clear();
    }
    Finish(happened);
    return happened;
}

bool TReportOutput::OutputDiagram(const QString& caption, int mode)
{
    TCell* root = hooks_.Root ? hooks_.Root() : nullptr;
    if (!root || mode < kReportCopy || mode > kReportSave)
        return false;
    EditModeScope editMode;
    QString fileName;
    if (!AskPrinter(mode) || (mode == kReportSave && !ChooseSaveFile(caption, fileName)))
        return false;
    bool happened = false;
    {
        BusyScope busy(caption);
        try {
            if (mode == kReportCopy) {
                ReportFontOption = 1;
                // A copy goes through ExportPicture; it counts as done when the exported image is
                // not null.
                happened = !ExportPicture(*root, 1, 1).isNull();
            } else {
                TempRichEdit->Clear();
                const QImage picture = RenderPicture(*root, mode == kReportSave ? 1 : 0, 1);
                TempRichEdit->document()->setPlainText(DiagramPlaceholder);
                // The short-circuit skips Deliver when the placeholder could not be replaced, and
                // the output then counts as not done.
                happened = ReplaceDiagramPlaceholder(*TempRichEdit->document(), picture)
                    && Deliver(*TempRichEdit, mode, fileName, true, nullptr, &busy);
            }
        } catch (const std::exception& e) {
            ShowFailure(e);
        }
        TempRichEdit->Clear();
    }
    Finish(happened);
    return happened;
}

void TReportOutput::Finish(bool happened)
{
    // The history hook is optional, and it runs only after an output that happened.
    if (happened && hooks_.WriteHistory)
        hooks_.WriteHistory();
}

bool TReportOutput::ReportSelection(const QString& caption)
{
    if (!fOrvekReportSelection)
        return false;
    {
        // The program keeps one dialog for both diagram windows: it opens over the one
        // that asked.
        const OpenedFrom opened(fOrvekReportSelection, shortReport_);
        // An apply-only choice keeps the sections but outputs nothing, and returns false.
        if (fOrvekReportSelection->exec() != QDialog::Accepted || ReportAction == kReportApplyOnly)
            return false;
    }
    return OutputFullReport(ReportAction, caption);
}

void TReportOutput::CopyPage(TRichEdit98& page)
{
    if (!page.textCursor().hasSelection())
        SelectAll(page);
    page.copy();
}

void TReportOutput::ShowInSeparateWindow(TRichEdit98& page, const QString& caption)
{
    TfRichEdit98Editor* editor = fRichEdit98Editor;
    if (!editor)
        return;
    // The page reaches the editor as RTF text; nothing here writes the editor's content back to
    // Page.
    const QByteArray rtf = WriteRtf(page.document());
    editor->Editor->Clear();
    // Read-only is lifted before SetRTFText so the loaded text can go in; the short report's page
    // is then made read-only again.
    editor->SetReadOnly(false);
    editor->Editor->SetRTFText(rtf);
    editor->SetReadOnly(&page == shortReport_);
    editor->setWindowTitle(caption);
    editor->Editor->setTextCursor(QTextCursor(editor->Editor->document()));
    // Clearing the undo stacks, the modified flag and UndoCount means the loaded text is neither
    // undoable nor counted as an edit.
    editor->Editor->document()->clearUndoRedoStacks();
    editor->Editor->SetModified(false);
    editor->UndoCount = 0;
    editor->setWindowState(editor->windowState() | Qt::WindowMaximized);
    const OpenedFrom opened(editor, &page);
    // exec() blocks until the editor closes; the OpenedFrom scope lasts exactly that long.
    editor->exec();
}

} // namespace orvek
