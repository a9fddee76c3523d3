/*
 * Gives actions and navigator buttons their pictures. A static table maps each action's object
 * name to an icon name, and ToolIcon turns an icon name into a QIcon: names with the orvek- prefix
 * come from the program's own SVG resources, all others from the desktop icon theme. The first
 * ToolIcon call sets up the theme search paths and the theme name once, so every later lookup sees
 * the same theme. SetToolIcons runs a window's actions through the table. NavigatorIcon wraps its
 * four step pictures in an engine that waits to read the theme until the picture is first used.
 */
#include "core/ui/tool_icons.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QStandardPaths>
#include <QWidget>
#include <utility>

namespace orvek {

namespace {

// Names with this prefix are looked up in the resources, not the theme. For example,
// "orvek-edit-cell" becomes ":/orvek-icons/orvek-edit-cell.svg".
const QString kOwnPrefix = QStringLiteral("orvek-");

// The action (by object name) and its picture. Actions that do one thing in several
// windows or report modes share their picture.
const QHash<QString, QString>& IconTable()
{
    // Built once, on the first call, as a function-local static. Keys must match the action's
    // object name exactly, spelling included, because lookup is a plain QHash match.
    static const QHash<QString, QString> table = {
        // Records and templates.
        { QStringLiteral("ActionNewRecFromTemplateTree"), QStringLiteral("document-new-from-template") },
        { QStringLiteral("ActionNewRecFromNewTree"), QStringLiteral("document-new") },
        { QStringLiteral("ActionNewRecFromFileTree"), QStringLiteral("document-open") },
        { QStringLiteral("ActionUrobitKopiuZaznamu"), QStringLiteral("edit-clone") },
        { QStringLiteral("ActionEditRecord"), QStringLiteral("document-edit") },
        { QStringLiteral("ActionDeleteRecord"), QStringLiteral("edit-delete") },
        { QStringLiteral("ActionMoveSelectedRecordTo"), QStringLiteral("go-next") },
        { QStringLiteral("ActionSearchMeasurement"), QStringLiteral("edit-find") },
        { QStringLiteral("ActionSearchTemplates"), QStringLiteral("edit-find") },
        { QStringLiteral("ActionZobrazitVsetkyMerania"), QStringLiteral("view-list-details") },
        { QStringLiteral("ActionShowAllTemplates"), QStringLiteral("view-list-details") },
        { QStringLiteral("ActionCloseWindowandAddTemplateToDB"), QStringLiteral("dialog-ok-apply") },
        // Folders and groups of folders.
        { QStringLiteral("ActionInsertNewFolder"), QStringLiteral("folder-new") },
        { QStringLiteral("ActionInsertNewSub_folder"), QStringLiteral("folder-add") },
        { QStringLiteral("ActionRenameFolder"), QStringLiteral("edit-rename") },
        { QStringLiteral("ActionDeleteFolder"), QStringLiteral("edit-delete") },
        { QStringLiteral("ActionNewGroupOfFolders"), QStringLiteral("list-add") },
        { QStringLiteral("ActionRenameGroupOfFolders"), QStringLiteral("edit-rename") },
        { QStringLiteral("ActionDeleteGroupOfFolders"), QStringLiteral("list-remove") },
        // Report outputs: each mode's copy, file, preview and print.
        { QStringLiteral("ActionCopyShortReport"), QStringLiteral("edit-copy") },
        { QStringLiteral("ActionCopyFullReport"), QStringLiteral("edit-copy") },
        { QStringLiteral("ActionCopyTemplate"), QStringLiteral("edit-copy") },
        { QStringLiteral("ActionCopyDiagram"), QStringLiteral("edit-copy") },
        { QStringLiteral("ActionShortReportSaveToFile"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionFullReportSaveToFile"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionTemplateSaveAs"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionDiagramSaveToFile"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionExportTreeToFileAs"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionShortReportPrintPreview"), QStringLiteral("document-print-preview") },
        { QStringLiteral("ActionReportPrintPreview"), QStringLiteral("document-print-preview") },
        { QStringLiteral("ActionTemplatePrintPreview"), QStringLiteral("document-print-preview") },
        { QStringLiteral("ActionDiagramPrintPreview"), QStringLiteral("document-print-preview") },
        { QStringLiteral("ActionShortReportPrint"), QStringLiteral("document-print") },
        { QStringLiteral("ActionReportPrint"), QStringLiteral("document-print") },
        { QStringLiteral("ActionTemplatePrint"), QStringLiteral("document-print") },
        { QStringLiteral("ActionDiagramPrint"), QStringLiteral("document-print") },
        // The diagram.
        { QStringLiteral("ActionUndo"), QStringLiteral("edit-undo") },
        { QStringLiteral("ActionRedo"), QStringLiteral("edit-redo") },
        { QStringLiteral("ActionStromRozbalit"), QStringLiteral("expand-all") },
        { QStringLiteral("ActionStromZvacsit"), QStringLiteral("zoom-in") },
        { QStringLiteral("ActionStromZmensit"), QStringLiteral("zoom-out") },
        { QStringLiteral("ActionZobrazitVlastnostiBuniek"), QStringLiteral("document-properties") },
        { QStringLiteral("ActionHelpContents"), QStringLiteral("help-contents") },
        { QStringLiteral("ActionShowHideSummaryWindow"), QStringLiteral("view-split-left-right") },
        // The rich-text editor.
        { QStringLiteral("ActionApply"), QStringLiteral("dialog-ok") },
        { QStringLiteral("ActionCancel"), QStringLiteral("dialog-cancel") },
        { QStringLiteral("ActionCopy"), QStringLiteral("edit-copy") },
        { QStringLiteral("ActionPaste"), QStringLiteral("edit-paste") },
        { QStringLiteral("ActionLoadFromFile"), QStringLiteral("document-open") },
        { QStringLiteral("ActionSaveToFile"), QStringLiteral("document-save-as") },
        { QStringLiteral("ActionPrinPreview"), QStringLiteral("document-print-preview") },
        { QStringLiteral("ActionPrint"), QStringLiteral("document-print") },
        { QStringLiteral("ActionFindText"), QStringLiteral("edit-find") },
        { QStringLiteral("ActionFindReplaceText"), QStringLiteral("edit-find-replace") },
        { QStringLiteral("ActionBold"), QStringLiteral("format-text-bold") },
        { QStringLiteral("ActionItalic"), QStringLiteral("format-text-italic") },
        { QStringLiteral("ActionUnderline"), QStringLiteral("format-text-underline") },
        { QStringLiteral("ActionSuperscript"), QStringLiteral("format-text-superscript") },
        { QStringLiteral("ActionSubscript"), QStringLiteral("format-text-subscript") },
        { QStringLiteral("ActionLeft"), QStringLiteral("format-justify-left") },
        { QStringLiteral("ActionCenter"), QStringLiteral("format-justify-center") },
        { QStringLiteral("ActionRight"), QStringLiteral("format-justify-right") },
        // The program's own actions.
        { QStringLiteral("ActionEditovatObsahBunky"), QStringLiteral("orvek-edit-cell") },
        { QStringLiteral("ActionZvyraznitLenNenaplnene"), QStringLiteral("orvek-highlight-unfilled") },
        { QStringLiteral("ActionZvyraznitLenExpirovane"), QStringLiteral("orvek-highlight-expired") },
        { QStringLiteral("ActionShowMaxUncertainty"), QStringLiteral("orvek-max-uncertainty") },
        { QStringLiteral("ActionNeistotaNova"), QStringLiteral("orvek-source-new") },
        { QStringLiteral("ActionNeistotaVymazat"), QStringLiteral("orvek-source-delete") },
        { QStringLiteral("ActionNeistotaAnoNie"), QStringLiteral("orvek-source-toggle") },
        { QStringLiteral("ActionSuhrnVelicin"), QStringLiteral("orvek-summary-quantities") },
        { QStringLiteral("ActionVyberPreReport"), QStringLiteral("orvek-report-selection") },
    };
    return table;
}

// Reached only through the static in ToolIcon, so it runs once per process, before the first
// lookup.
void InstallIconTheme()
{
    // Some platforms (the offscreen one among them) search no system folder for themes.
    QStringList paths = QIcon::themeSearchPaths();
    // locateAll may return folders the platform already lists. The contains check keeps each
    // folder only once, and the existing paths keep their priority because new ones are appended.
    const QStringList system = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& path : system)
        if (!paths.contains(path))
            paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    // Without a desktop the theme is empty or the bare fallback theme, which holds no
    // action pictures; the program's own pictures are drawn to match this theme.
    const QString theme = QIcon::themeName();
    // A theme chosen by the desktop, other than hicolor, is kept. Only the empty or hicolor case
    // is replaced by breeze.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    // Set in every case, so a picture missing from a chosen desktop theme is still looked up in
    // breeze.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

// A theme picture read from the theme when it is first drawn or measured. The record navigators are built with the main
// window before the log-in, and the first picture read from the theme reads the theme's index; this way that happens
// when the window first paints, behind the log-in.
class TDeferredThemeIcon : public QIconEngine {
public:
    // Holds only the name; nothing is read from the theme here.
    explicit TDeferredThemeIcon(QString name)
        : name_(std::move(name))
    {
    }
    // Each override goes through Icon(), so whichever of paint, size or pixmap comes first
    // triggers the single read.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale is passed through unchanged to the QIcon::pixmap overload that takes a device
        // pixel ratio.
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Answers with the stored name without reading the theme.
    QString iconName() override { return name_; }
    // Before it is read, the picture counts as present, so that a button laid out
    // before its first paint keeps room for it without reading the theme.
    bool isNull() override { return read_ && icon_.isNull(); }
    QString key() const override { return QStringLiteral("TDeferredThemeIcon"); }
    // The clone starts unread and reads the theme on its own first use; an icon already read is
    // not shared with it.
    QIconEngine* clone() const override { return new TDeferredThemeIcon(name_); }

private:
    // Reads at most once. After the first call read_ stays true even if the theme had no such
    // picture, so a missing picture is not looked up again.
    const QIcon& Icon()
    {
        if (!read_) {
            icon_ = ToolIcon(name_);
            read_ = true;
        }
        return icon_;
    }
    QString name_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

// Returns an empty QIcon for an orvek- name with no resource file, and for a theme name that
// QIcon::fromTheme cannot find.
QIcon ToolIcon(const QString& name)
{
    // The comma expression runs InstallIconTheme once, inside the thread-safe initialization of
    // the static. The bool exists only to carry that call.
    static const bool themeInstalled = (InstallIconTheme(), true);
    Q_UNUSED(themeInstalled);
    // Own pictures never go through the theme, so they appear whichever theme is set.
    if (name.startsWith(kOwnPrefix)) {
        const QString file = QStringLiteral(":/orvek-icons/%1.svg").arg(name);
        return QFile::exists(file) ? QIcon(file) : QIcon();
    }
    // Uses the theme and the fallback theme set by InstallIconTheme.
    return QIcon::fromTheme(name);
}

QString ToolIconName(const QString& actionName)
{
    // Gives an empty string for an action not in the table, which SetToolIcons treats as having no
    // picture.
    return IconTable().value(actionName);
}

// Steps 0 to 3 select first, previous, next and last. qBound clamps other values, so -1 gives
// go-first and 7 gives go-last.
QIcon NavigatorIcon(int step)
{
    static const char* const names[] = { "go-first", "go-previous", "go-next", "go-last" };
    // The QIcon takes ownership of the engine, and the theme is read only when a button first
    // paints or measures it.
    return QIcon(new TDeferredThemeIcon(QString::fromLatin1(names[qBound(0, step, 3)])));
}

void SetToolIcons(QWidget* window)
{
    // findChildren searches recursively by default, so actions in nested menus and toolbars are
    // included, not only direct children.
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        const QString name = ToolIconName(action->objectName());
        // Actions with no table entry keep whatever icon they already had.
        if (name.isEmpty())
            continue;
        action->setIcon(ToolIcon(name));
        // The icon name is stored on the action as a dynamic property, readable later with
        // property("toolIcon").
        action->setProperty("toolIcon", name);
    }
}

} // namespace orvek
