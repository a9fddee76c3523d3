/*
 * Builds a name-to-object map of everything under the window once, then walks the text table and
 * sets the caption and hint each entry gives a number for, choosing by the object's kind. A last
 * pass empties the text of the named tool buttons that show only a picture.
 */
#include "database/ui/window_texts.h"

#include "database/template_window_texts.h"
#include "platform/ui/children_by_name.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace orvek {

void ApplyWindowTexts(
    QWidget& window, const QVector<TWindowText>& texts, QTabWidget* pages, const QStringList& pictureButtons)
{
    const QHash<QString, QObject*> children = ChildrenByName(window);
    for (const TWindowText& entry : texts) {
        // A name that matches no child gives a null object, which no cast below accepts, so that
        // entry is passed over.
        QObject* object = children.value(QString::fromLatin1(entry.ObjectName));
        const QString caption = WindowTextCaption(entry);
        const QString hint = WindowTextHint(entry);
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            if (entry.Caption)
                menu->setTitle(caption);
            if (entry.Hint)
                menu->menuAction()->setToolTip(hint);
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            if (entry.Caption)
                action->setText(caption);
            if (entry.Hint)
                action->setToolTip(hint);
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            if (entry.Caption) {
                // A page of Pages takes the caption as its tab text first, so a page that is also
                // a label or a button does not get it as its own text.
                if (const int page = pages ? pages->indexOf(widget) : -1; page >= 0)
                    pages->setTabText(page, caption);
                else if (auto* label = qobject_cast<QLabel*>(widget))
                    label->setText(caption);
                else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    button->setText(caption);
            }
            if (entry.Hint)
                widget->setToolTip(hint);
        }
    }
    for (const QString& name : pictureButtons)
        if (auto* button = window.findChild<QToolButton*>(name))
            button->setText(QString());
}

} // namespace orvek
