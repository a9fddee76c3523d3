/*
 * Serves the program's dialog requests with Qt's standard widget dialogs: message boxes, file,
 * colour, font, text, folder, print and page-setup dialogs. Each dialog is shown modally over
 * DialogParent. A handler returns false when the user cancels, and writes into its reference
 * arguments or request only when the user accepts. File dialogs go through ChooseFile, which takes
 * the filter as rewritten by QtFileFilter and shows dates of change through LanguageDates. The
 * print and page-setup dialogs work on SharedPrinter, so what they set stays on that one printer
 * for later jobs.
 */
#include "platform/ui/widget_dialogs.h"

#include "platform/regional_locale.h"
#include "platform/ui/printer.h"
#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>

namespace orvek {

namespace {

// One chooser for the whole run, empty until SetFolderChooser installs one; SelectFolderDialog
// asks it before falling back to Qt's folder dialog.
FolderChooser& InstalledFolderChooser()
{
    static FolderChooser chooser;
    return chooser;
}

QWidget* DialogParent()
{
    return AskingWindow();
}

// The dialog's own title when it has one, otherwise the application's display name.
QString Title(const QString& own)
{
    return own.isEmpty() ? QApplication::applicationDisplayName() : own;
}

// One row ties a caller's button flag to Qt's standard button and to the result MessageDlg returns
// when that button is pressed.
struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int result;
};

// mbAll and mbYesToAll both show as YesToAll; on a press MessageDlg takes the first row whose flag
// was asked for, so with both asked the result is mrAll. Help returns mrNone.
constexpr ButtonMap kButtons[] = {
    { mbYes, QMessageBox::Yes, mrYes },
    { mbNo, QMessageBox::No, mrNo },
    { mbOK, QMessageBox::Ok, mrOk },
    { mbCancel, QMessageBox::Cancel, mrCancel },
    { mbAbort, QMessageBox::Abort, mrAbort },
    { mbRetry, QMessageBox::Retry, mrRetry },
    { mbIgnore, QMessageBox::Ignore, mrIgnore },
    { mbAll, QMessageBox::YesToAll, mrAll },
    { mbYesToAll, QMessageBox::YesToAll, mrYesToAll },
    { mbNoToAll, QMessageBox::NoToAll, mrNoToAll },
    { mbHelp, QMessageBox::Help, mrNone },
};

// Adds the default extension only to a non-empty name without a suffix, with exactly one dot:
// "report" with "pdf" or ".pdf" gives "report.pdf", while "report.txt" stays as it is.
QString ApplyDefaultExt(const QString& name, const QString& ext)
{
    if (name.isEmpty() || ext.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + (ext.startsWith('.') ? ext : "." + ext);
}

// Where the file dialog opens: the initial folder when no file is named, the file name alone when
// it is absolute or there is no folder, otherwise the name joined to the folder, so "/data" and
// "run.csv" give "/data/run.csv".
QString StartPath(const FileDialogRequest& request)
{
    if (request.fileName.isEmpty())
        return request.initialDir;
    if (request.initialDir.isEmpty() || QFileInfo(request.fileName).isAbsolute())
        return request.fileName;
    return QDir(request.initialDir).filePath(request.fileName);
}

// The column of the file list that shows when a file was changed.
constexpr int kFileChangedColumn = 3;

// The file list of Qt's file dialog with the dates of change in the program's language:
// its own list writes them in the system's locale, whatever language the program speaks.
// They keep the regional settings' form, with the month names of the language.
class LanguageDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the display text of the date column is replaced, written by the default locale in
    // RegionalLocale's short date-time pattern; other columns and roles, and files without a valid
    // time of change, keep the file model's own value.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kFileChangedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime changed = files->lastModified(mapToSource(index));
                if (changed.isValid())
                    return QLocale().toString(changed, RegionalLocale().dateTimeFormat(QLocale::ShortFormat));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// The chosen file of a file dialog for Mode, or empty when cancelled.
QString ChooseFile(QFileDialog::AcceptMode mode, const QString& caption, const QString& path, const QString& filter)
{
    // A local dialog rather than a static helper, so the proxy and the header can be set before it
    // runs; the proxy is the dialog's child and goes with it.
    QFileDialog dialog(DialogParent(), caption, path, filter);
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file; saving accepts any name, so a new file can be given.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setProxyModel(new LanguageDates(&dialog));
    // The dates are longer than the ones the list sized its column for: the column
    // takes their width, so that none of them is cut short.
    if (auto* list = dialog.findChild<QTreeView*>())
        list->header()->setSectionResizeMode(kFileChangedColumn, QHeaderView::ResizeToContents);
    // Cancel yields an empty string, which the callers take as no choice.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

// Turns label|patterns pairs into Qt's name filters joined by ";;": "Text
// files|*.txt;*.csv|All|*.*" gives "Text files (*.txt *.csv);;All (*.*)". A label that already
// holds a parenthesis is kept as it is, and a trailing label without patterns is dropped.
QString QtFileFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << (label.contains('(') ? label : label + " (" + patterns + ")");
    }
    return filters.join(";;");
}

// The last argument is ignored. The box shows the standard button of each requested flag that has
// a row in kButtons.
int WidgetDialogHandler::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(Title(WindowTitle));
    box.setText(text);
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    QMessageBox::StandardButtons standard;
    for (const auto& b : kButtons)
        if (buttons & b.button)
            standard |= b.standard;
    // When no requested flag maps to a button, OK is shown alone.
    if (!standard)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without a button being clicked counts as NoButton.
    const auto pressed = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    for (const auto& b : kButtons)
        if (b.standard == pressed && (buttons & b.button))
            return b.result;
    // A press that matches no requested row: the fallback OK gives mrOk; anything else, a closed
    // box included, is mrCancel when Cancel was offered and mrNone otherwise.
    if (pressed == QMessageBox::Ok)
        return mrOk;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

bool WidgetDialogHandler::OpenFileDialog(FileDialogRequest& request)
{
    QString chosen
        = ChooseFile(QFileDialog::AcceptOpen, request.caption, StartPath(request), QtFileFilter(request.filter));
    // The request's file name is replaced only on acceptance.
    if (chosen.isEmpty())
        return false;
    request.fileName = chosen;
    return true;
}

bool WidgetDialogHandler::SaveFileDialog(FileDialogRequest& request)
{
    QString chosen
        = ChooseFile(QFileDialog::AcceptSave, request.caption, StartPath(request), QtFileFilter(request.filter));
    if (chosen.isEmpty())
        return false;
    // The default extension is added after the choice, so a name typed without a suffix gets it.
    request.fileName = ApplyDefaultExt(chosen, request.defaultExt);
    return true;
}

bool WidgetDialogHandler::ColorDialog(std::uint32_t& color)
{
    // The colour packs red in the low byte, green in the next and blue in the third, so 0x0000FF
    // is pure red; higher bits are ignored here and come back as zero.
    QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    // The dialog keeps Qt's own title, which says what it asks for in the language.
    QColor chosen = QColorDialog::getColor(start, DialogParent());
    if (!chosen.isValid())
        return false;
    color = std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8) | (std::uint32_t(chosen.blue()) << 16);
    return true;
}

bool WidgetDialogHandler::FontDialog(QString& family, int& pointSize)
{
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, QFont(family, pointSize), DialogParent());
    if (!ok)
        return false;
    family = chosen.family();
    pointSize = chosen.pointSize();
    return true;
}

bool WidgetDialogHandler::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    QString text = QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Value fills the edit field at the start and is replaced only on OK, so an accepted empty
    // text does clear it.
    if (ok)
        value = text;
    return ok;
}

bool WidgetDialogHandler::PrintDialog(PrintDialogRequest& request)
{
    QPrinter& printer = SharedPrinter();
    // The output is settled first, so the PDF check below sees the format the dialog starts from.
    PreparePrinterOutput();
    if (!request.documentName.isEmpty()) {
        // Printed into a file, the file takes the document's name in the folder of the
        // last one. The dialog proposes a printer's file from the document name up to
        // its last dot, so the name is given with the extension.
        printer.setDocName(request.documentName + QStringLiteral(".pdf"));
        // Only PDF output gets a file name, in the folder of the last file or of the default PDF
        // name: document "Chart" with a last file "/out/old.pdf" gives "/out/Chart.pdf".
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            const QString last = printer.outputFileName();
            const QString folder = QFileInfo(last.isEmpty() ? DefaultPdfFileName() : last).absolutePath();
            printer.setOutputFileName(QDir(folder).filePath(request.documentName + QStringLiteral(".pdf")));
        }
    }
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setFromTo(request.fromPage, request.toPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // From and To are written back only for a chosen range; otherwise they keep the request's
    // values.
    request.pageRange = printer.printRange() == QPrinter::PageRange;
    if (request.pageRange) {
        request.fromPage = printer.fromPage();
        request.toPage = printer.toPage();
    }
    // Copies are printed as separate jobs by the caller.
    request.copies = qMax(1, printer.copyCount());
    // Copies and range are reset on the shared printer, so the next job and the next dialog start
    // from one copy of all pages.
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // An empty output file means the job goes to a printer; PrintIntoFile changes nothing for it.
    request.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    return true;
}

bool WidgetDialogHandler::PrinterSetupDialog()
{
    // The page settings are changed on the shared printer itself; the result says only whether the
    // user accepted.
    QPageSetupDialog dialog(&SharedPrinter(), DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

void SetFolderChooser(FolderChooser chooser)
{
    // An empty chooser uninstalls the current one, so SelectFolderDialog falls back to Qt's
    // dialog.
    InstalledFolderChooser() = std::move(chooser);
}

bool FolderChooserInstalled()
{
    return bool(InstalledFolderChooser());
}

bool WidgetDialogHandler::SelectFolderDialog(const QString& caption, QString& folder)
{
    // An installed chooser takes over entirely: the caption is not passed on and its result is
    // returned as it is.
    if (const FolderChooser& chooser = InstalledFolderChooser())
        return chooser(folder);
    const QString chosen = QFileDialog::getExistingDirectory(DialogParent(), caption, folder);
    if (chosen.isEmpty())
        return false;
    // The chosen folder is stored as an absolute path, written with Qt's forward slashes.
    folder = QDir(chosen).absolutePath();
    return true;
}

} // namespace orvek
