#include "platform/ui/style_pictures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace orvek {

namespace {

bool IsExtensionPicture(QStyle::StandardPixmap icon)
{
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton || icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

// The pictures a dialog button box gives its standard buttons.
bool IsDialogButtonPicture(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_DialogOkButton:
    case QStyle::SP_DialogCancelButton:
    case QStyle::SP_DialogHelpButton:
    case QStyle::SP_DialogOpenButton:
    case QStyle::SP_DialogSaveButton:
    case QStyle::SP_DialogCloseButton:
    case QStyle::SP_DialogApplyButton:
    case QStyle::SP_DialogResetButton:
    case QStyle::SP_DialogDiscardButton:
    case QStyle::SP_DialogYesButton:
    case QStyle::SP_DialogNoButton:
    case QStyle::SP_DialogYesToAllButton:
    case QStyle::SP_DialogNoToAllButton:
    case QStyle::SP_DialogSaveAllButton:
    case QStyle::SP_DialogAbortButton:
    case QStyle::SP_DialogRetryButton:
    case QStyle::SP_DialogIgnoreButton:
    case QStyle::SP_RestoreDefaultsButton:
        return true;
    default:
        return false;
    }
}

} // namespace

TDeferredPictureStyle::TDeferredPictureStyle(QStyle* base)
    : QProxyStyle(base)
{
}

QIcon TDeferredPictureStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (deferring_ && IsExtensionPicture(icon))
        return QIcon();
    // A box asks for a standard button's picture right after it has made the button,
    // its newest button.
    if (deferring_ && IsDialogButtonPicture(icon) && qobject_cast<const QDialogButtonBox*>(widget)) {
        const QObjectList& children = widget->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* button = qobject_cast<QPushButton*>(*it)) {
                buttons_.push_back({ button, icon });
                return QIcon();
            }
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void TDeferredPictureStyle::EndDeferring()
{
    deferring_ = false;
    // As the box gives it: asked of the box's style, for the box (of the button's own
    // style when it was taken out of its box meanwhile).
    for (const TDeferredButton& deferred : std::exchange(buttons_, {}))
        if (deferred.button && deferred.button->icon().isNull()) {
            QWidget* box = deferred.button->parentWidget();
            const QStyle* style = box ? box->style() : deferred.button->style();
            deferred.button->setIcon(style->standardIcon(deferred.picture, nullptr, box));
        }
}

void DeferStylePictures()
{
    if (qobject_cast<TDeferredPictureStyle*>(QApplication::style()))
        return;
    // The style Qt chose for this run (the platform's, or the one the command line or
    // the environment asked for), made anew under the proxy, which owns it.
    QApplication::setStyle(new TDeferredPictureStyle(QStyleFactory::create(QApplication::style()->name())));
}

void LoadStylePictures()
{
    auto* style = qobject_cast<TDeferredPictureStyle*>(QApplication::style());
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
