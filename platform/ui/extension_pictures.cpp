#include "platform/ui/extension_pictures.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace orvek {

namespace {

bool IsExtensionPicture(QStyle::StandardPixmap icon)
{
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton || icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

} // namespace

TDeferredExtensionStyle::TDeferredExtensionStyle(QStyle* base)
    : QProxyStyle(base)
{
}

QIcon TDeferredExtensionStyle::standardIcon(
    StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (deferring_ && IsExtensionPicture(icon))
        return QIcon();
    return QProxyStyle::standardIcon(icon, option, widget);
}

void DeferExtensionPictures()
{
    if (qobject_cast<TDeferredExtensionStyle*>(QApplication::style()))
        return;
    // The style Qt chose for this run (the platform's, or the one the command line or
    // the environment asked for), made anew under the proxy, which owns it.
    QApplication::setStyle(new TDeferredExtensionStyle(QStyleFactory::create(QApplication::style()->name())));
}

void LoadExtensionPictures()
{
    auto* style = qobject_cast<TDeferredExtensionStyle*>(QApplication::style());
    if (!style || !style->Deferring())
        return;
    style->EndDeferring();
    // The buttons' own ways: a tool bar's button asks with its own option and the picture
    // of its bar's direction, a menu bar's without an option for the menu bar.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        auto* button = qobject_cast<QToolButton*>(widget);
        if (!button || !button->icon().isNull())
            continue;
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            const auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
            QStyleOption option;
            option.initFrom(button);
            button->setIcon(button->style()->standardIcon(bar && bar->orientation() == Qt::Vertical
                    ? QStyle::SP_ToolBarVerticalExtensionButton
                    : QStyle::SP_ToolBarHorizontalExtensionButton,
                &option));
        } else if (button->objectName() == QLatin1String("qt_menubar_ext_button")
            && qobject_cast<QMenuBar*>(button->parentWidget())) {
            button->setIcon(button->style()->standardIcon(
                QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, button->parentWidget()));
        }
    }
}

} // namespace orvek
