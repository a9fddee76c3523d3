// The index of a window's children by name gives for every name the object that the
// window's findChild gives, on a tree where names repeat at several depths.

#include "platform/ui/children_by_name.h"

#include <gtest/gtest.h>

namespace {

QObject* Named(QObject* parent, const char* name)
{
    auto* object = new QObject(parent);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

TEST(ChildrenByName, EachNameFindsWhatFindChildFinds)
{
    // root
    //   a ( deep ( twin , lone ) , b )
    //   twin                         <- a direct child beats the deeper twin
    //   c ( b , unique , "" ( hidden ) )
    //   b                            <- a direct child beats both deeper b's
    //   d ( e ( f ) ) , e            <- direct e beats d's e
    QObject root;
    QObject* a = Named(&root, "a");
    QObject* deep = Named(a, "deep");
    Named(deep, "twin");
    Named(deep, "lone");
    Named(a, "b");
    QObject* directTwin = Named(&root, "twin");
    QObject* c = Named(&root, "c");
    Named(c, "b");
    QObject* unique = Named(c, "unique");
    QObject* unnamed = Named(c, "");
    Named(unnamed, "hidden");
    QObject* directB = Named(&root, "b");
    QObject* d = Named(&root, "d");
    QObject* dE = Named(d, "e");
    Named(dE, "f");
    QObject* directE = Named(&root, "e");

    const QHash<QString, QObject*> index = orvek::ChildrenByName(root);
    const QStringList names { "a", "deep", "twin", "lone", "b", "c", "unique", "hidden", "d", "e", "f" };
    for (const QString& name : names)
        EXPECT_EQ(index.value(name), root.findChild<QObject*>(name)) << name.toStdString();
    EXPECT_EQ(index.size(), names.size()); // the unnamed object is left out
    EXPECT_EQ(index.value("twin"), directTwin);
    EXPECT_EQ(index.value("b"), directB);
    EXPECT_EQ(index.value("e"), directE);
    EXPECT_EQ(index.value("unique"), unique);
    EXPECT_FALSE(index.contains(QString()));
}

TEST(ChildrenByName, ASubtreeEarlierInOrderBeatsALaterSiblingsChild)
{
    // root ( x ( y ( z ) ) , w ( z ) ): findChild walks x's whole subtree before w's.
    QObject root;
    QObject* x = Named(&root, "x");
    QObject* y = Named(x, "y");
    QObject* deepZ = Named(y, "z");
    QObject* w = Named(&root, "w");
    Named(w, "z");
    const QHash<QString, QObject*> index = orvek::ChildrenByName(root);
    EXPECT_EQ(index.value("z"), deepZ);
    EXPECT_EQ(index.value("z"), root.findChild<QObject*>("z"));
}

} // namespace
