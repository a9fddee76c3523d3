// The extension buttons of tool bars and menu bars made while the program's style defers
// their pictures get none, and get the very picture the style gives a new button once
// the pictures are loaded; bars made afterwards get theirs as they are made.

#include "platform/ui/extension_pictures.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

QToolButton* ExtensionButton(QWidget* bar, const char* name)
{
    return bar->findChild<QToolButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

class ExtensionPictures : public ::testing::Test {
protected:
    ExtensionPictures()
        : styleName_(QApplication::style()->name())
    {
    }
    ~ExtensionPictures() override { QApplication::setStyle(QStyleFactory::create(styleName_)); }

private:
    QString styleName_;
};

TEST_F(ExtensionPictures, BarsMadeWhileDeferringGetTheStylesPicturesWhenLoaded)
{
    const QString baseName = QApplication::style()->name();
    orvek::DeferExtensionPictures();
    QStyle* style = QApplication::style();
    ASSERT_TRUE(qobject_cast<orvek::TDeferredExtensionStyle*>(style));
    // A second call keeps the style in place.
    orvek::DeferExtensionPictures();
    EXPECT_EQ(QApplication::style(), style);

    QMainWindow window;
    QMenuBar* menuBar = window.menuBar();
    QToolBar* horizontal = window.addToolBar(QStringLiteral("h"));
    auto* vertical = new QToolBar(&window);
    window.addToolBar(Qt::LeftToolBarArea, vertical);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(vertical->orientation(), Qt::Vertical);
    const struct {
        QToolButton* button;
        QStyle::StandardPixmap picture;
    } cases[] = {
        { ExtensionButton(menuBar, "qt_menubar_ext_button"), QStyle::SP_ToolBarHorizontalExtensionButton },
        { ExtensionButton(horizontal, "qt_toolbar_ext_button"), QStyle::SP_ToolBarHorizontalExtensionButton },
        { ExtensionButton(vertical, "qt_toolbar_ext_button"), QStyle::SP_ToolBarVerticalExtensionButton },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button);
        EXPECT_TRUE(c.button->icon().isNull());
    }

    orvek::LoadExtensionPictures();
    std::unique_ptr<QStyle> base(QStyleFactory::create(baseName));
    for (const auto& c : cases) {
        const QImage expected = Picture(base->standardIcon(c.picture));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(Picture(c.button->icon()), expected) << int(c.picture);
    }

    // Bars made now get their pictures at once; another load changes nothing.
    QToolBar later;
    EXPECT_EQ(Picture(ExtensionButton(&later, "qt_toolbar_ext_button")->icon()),
        Picture(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
    orvek::LoadExtensionPictures();
    EXPECT_EQ(QApplication::style(), style);
}

} // namespace
