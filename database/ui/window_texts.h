#pragma once
// Puts a window's texts in the current language on its controls: each entry of the
// window's table (which control gets which text number) on the object of that name
// under the window, and no caption on the buttons that show only their picture.

#include <QStringList>
#include <QVector>

class QTabWidget;
class QWidget;

namespace orvek {

struct TWindowText;

// A menu takes the caption as title and the hint on its menu item; an action its text
// and hint; a page of Pages its tab's text; a label or a button its text; any control
// the hint as tool tip. An entry leaves what it gives no number for.
void ApplyWindowTexts(
    QWidget& window, const QVector<TWindowText>& texts, QTabWidget* pages, const QStringList& pictureButtons);

} // namespace orvek
