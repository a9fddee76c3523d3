#pragma once
// The pictures of the tool bars' and menu bars' extension buttons (the ">>" button shown
// when not all items fit). The style draws them from files whose first read loads every
// image-format plugin, which each new tool bar or menu bar would do as it is made. The
// program's style gives these buttons their pictures only once the program's first
// window has painted, so that the start reads no picture file before the log-in shows.

#include <QProxyStyle>

namespace orvek {

// The application's style (the style Qt chose, unchanged) that leaves the extension
// buttons' pictures empty until LoadExtensionPictures.
class TDeferredExtensionStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TDeferredExtensionStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    bool Deferring() const { return deferring_; }
    void EndDeferring() { deferring_ = false; }

private:
    bool deferring_ = true;
};

// Makes the application's style a TDeferredExtensionStyle over the style Qt chose (once;
// later calls change nothing).
void DeferExtensionPictures();

// Ends the deferral and gives every extension button made meanwhile its picture, as
// the style gives it to a new one. Without a deferral it does nothing.
void LoadExtensionPictures();

} // namespace orvek
