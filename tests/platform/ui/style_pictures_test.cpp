// The extension buttons of tool bars and menu bars made while the program's style defers
// their pictures get none, and get the very picture the style gives a new button once
// the pictures are loaded; bars made afterwards get theirs as they are made.

#include "platform/ui/style_pictures.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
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

class StylePictures : public ::testing::Test {
protected:
    StylePictures()
        : styleName_(QApplication::style()->name())
    {
    }
    ~StylePictures() override { QApplication::setStyle(QStyleFactory::create(styleName_)); }

private:
    QString styleName_;
};

TEST_F(StylePictures, BarsMadeWhileDeferringGetTheStylesPicturesWhenLoaded)
{
    const QString baseName = QApplication::style()->name();
    orvek::DeferStylePictures();
    QStyle* style = QApplication::style();
    ASSERT_TRUE(qobject_cast<orvek::TDeferredPictureStyle*>(style));
    // A second call keeps the style in place.
    orvek::DeferStylePictures();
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

    orvek::LoadStylePictures();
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
    orvek::LoadStylePictures();
    EXPECT_EQ(QApplication::style(), style);
}

// A style whose buttons of dialog boxes have pictures, as on the desktops the program
// runs on (the offscreen platform of the tests gives them none).
class TPicturedButtonsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST_F(StylePictures, DialogButtonsMadeWhileDeferringGetTheirBoxsPicturesWhenLoaded)
{
    // The pictures a box made under the plain style gives its buttons.
    const QString baseName = QApplication::style()->name();
    QApplication::setStyle(new TPicturedButtonsStyle(QStyleFactory::create(baseName)));
    const QDialogButtonBox::StandardButtons kinds
        = QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No;
    QDialogButtonBox plain(kinds);
    ASSERT_FALSE(plain.button(QDialogButtonBox::Ok)->icon().isNull());

    // The program's style over the same.
    auto* style = new orvek::TDeferredPictureStyle(new TPicturedButtonsStyle(QStyleFactory::create(baseName)));
    QApplication::setStyle(style);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box.addButton(QDialogButtonBox::Yes);
    box.addButton(QDialogButtonBox::Help);
    // A picture the program gives a button itself stays.
    QPushButton* help = box.button(QDialogButtonBox::Help);
    ASSERT_TRUE(help);
    const QIcon own = plain.style()->standardIcon(QStyle::SP_DirIcon);
    help->setIcon(own);
    // A button taken out of its box, and a box gone before the pictures are loaded.
    QDialogButtonBox other(QDialogButtonBox::Cancel);
    std::unique_ptr<QAbstractButton> taken(other.button(QDialogButtonBox::Cancel));
    other.removeButton(taken.get());
    auto* gone = new QDialogButtonBox(QDialogButtonBox::Ok);
    for (QAbstractButton* button : box.buttons()) {
        if (button != help) {
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        }
    }
    delete gone;

    orvek::LoadStylePictures();
    EXPECT_FALSE(style->Deferring());
    for (QDialogButtonBox::StandardButton kind :
        { QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes }) {
        EXPECT_EQ(Picture(box.button(kind)->icon()), Picture(plain.button(kind)->icon())) << int(kind);
    }
    EXPECT_EQ(Picture(help->icon()), Picture(own));
    EXPECT_EQ(Picture(taken->icon()), Picture(plain.button(QDialogButtonBox::Cancel)->icon()));
    // Boxes made now get their pictures at once.
    QDialogButtonBox later(QDialogButtonBox::No);
    EXPECT_EQ(Picture(later.button(QDialogButtonBox::No)->icon()), Picture(plain.button(QDialogButtonBox::No)->icon()));
}

} // namespace
