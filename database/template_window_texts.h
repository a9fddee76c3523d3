#pragma once
// The texts of the database windows, as data: which control or action gets which text
// of the string table, the entries both the main window and the template window use
// once, and the template window's own, in the order the window's texts routine
// (ApplyTextsOrvekDB) puts them on. The window looks each object up by name; these
// tables are the one place that names the numbers.

#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>

namespace orvek {

struct TWindowText {
    enum Compose { Plain, ProgramNameBefore, ProgramNameAfter };
    const char* ObjectName;
    int Caption; // text number of the caption; 0 leaves the caption
    int Hint; // text number of the hint; 0 leaves the hint
    Compose Composition = Plain;
};

// Caption and hint in the current language; empty when the entry leaves it. Composed
// captions are ProgramName + " " + text (web page and support) or text + " " +
// ProgramName (about).
QString WindowTextCaption(const TWindowText& entry);
QString WindowTextHint(const TWindowText& entry);

// The entries both database windows (the main window and the template window) give
// their controls of the same names: the shared menus, the diagram pane's pages, hints
// and view actions, the folder-list panel's group hint, selection and folder actions,
// the report outputs, the cell and record commands, undo and the help. Each window's
// table is these followed by its own (WithSharedWindowTexts).
const QVector<TWindowText>& SharedWindowTexts();
QVector<TWindowText> WithSharedWindowTexts(std::initializer_list<TWindowText> own);

// The shared texts, then the template window's own menus, pop-up items, labels and
// actions, in order.
const QVector<TWindowText>& TemplateWindowTexts();

// Speed buttons that show only their action's picture: their captions are emptied.
const QStringList& TemplateWindowPictureButtons();

// The window's caption.
inline constexpr int kTemplateWindowCaptionText = 372;

// The product's web page in Language: Slovak for 1, English for every other language
// (there is no page of its own for Czech).
QString ProductWebPage(int languageId);

} // namespace orvek
