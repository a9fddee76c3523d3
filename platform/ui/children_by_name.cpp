#include "platform/ui/children_by_name.h"

namespace orvek {

namespace {

// findChild's order: the direct children of Parent first, then each child's subtree in
// turn; the first object of a name stays.
void AddChildrenByName(const QObject& parent, QHash<QString, QObject*>& index)
{
    const QObjectList& children = parent.children();
    for (QObject* child : children)
        if (const QString name = child->objectName(); !name.isEmpty() && !index.contains(name))
            index.insert(name, child);
    for (QObject* child : children)
        AddChildrenByName(*child, index);
}

} // namespace

QHash<QString, QObject*> ChildrenByName(const QObject& parent)
{
    QHash<QString, QObject*> index;
    AddChildrenByName(parent, index);
    return index;
}

} // namespace orvek
