#pragma once
// Actions known by their object names: menus, tool bars, texts and tests find an action
// by its name.

#include <QAction>

namespace orvek {

// A new action of Owner named Name, checkable when Checkable.
inline QAction* NamedAction(QObject* owner, const char* name, bool checkable = false)
{
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

// The same, running Handler of Owner when it is triggered.
template <class Owner>
QAction* NamedAction(Owner* owner, const char* name, void (Owner::*handler)(), bool checkable = false)
{
    QAction* action = NamedAction(static_cast<QObject*>(owner), name, checkable);
    if (handler)
        QObject::connect(action, &QAction::triggered, owner, [owner, handler] { (owner->*handler)(); });
    return action;
}

} // namespace orvek
