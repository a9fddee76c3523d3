#pragma once
// The style's own pictures on buttons made at the start: the extension buttons of tool
// bars and menu bars (the ">>" button shown when not all items fit) and the standard
// buttons of dialog button boxes (OK, Cancel and the like, the log-in's among them). The
// style reads them from the icon theme and from files whose first read loads every
// image-format plugin: together more than the rest of the log-in window costs. The
// program's style gives these buttons their pictures only once the program's first
// window has painted, so that the start reads no picture file before the log-in shows.

#include <QPointer>
#include <QProxyStyle>

#include <vector>

class QPushButton;

namespace orvek {

// The application's style (the style Qt chose, unchanged) that leaves the pictures of
// the extension buttons and of the dialog boxes' standard buttons empty until
// LoadStylePictures.
class TDeferredPictureStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TDeferredPictureStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    bool Deferring() const { return deferring_; }
    // Ends the deferral and gives every dialog box button made meanwhile the picture the
    // box asked for.
    void EndDeferring();

private:
    // A standard button of a dialog button box made while deferring, and its picture.
    struct TDeferredButton {
        QPointer<QPushButton> button;
        StandardPixmap picture;
    };
    bool deferring_ = true;
    mutable std::vector<TDeferredButton> buttons_;
};

// Makes the application's style a TDeferredPictureStyle over the style Qt chose (once;
// later calls change nothing).
void DeferStylePictures();

// Ends the deferral and gives every extension button and dialog box button made
// meanwhile its picture, as the style gives it to a new one. Without a deferral it does
// nothing.
void LoadStylePictures();

} // namespace orvek
