#pragma once
// The children of a window by their object names, found in one walk: windows that look
// up many named children at once (texts, action states) read this index instead of
// searching the whole tree once a name.

#include <QHash>
#include <QObject>
#include <QString>

namespace orvek {

// For each object name under Parent (at any depth), the object that
// Parent.findChild<QObject*>(name) returns: a direct child before any deeper one, then
// the children's subtrees in their order. Unnamed objects are left out.
QHash<QString, QObject*> ChildrenByName(const QObject& parent);

} // namespace orvek
