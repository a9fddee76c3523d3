/*
 * A print preview dialog that shows a TPreviewPrinter's pages at a chosen zoom, one page or two
 * side by side. LayoutPages does the central work: from the zoom box entry it finds the zoom,
 * sizes the page panels and the panel that contains them, centres them in the scroll area and
 * updates the zoom label. It runs on show, resize, viewport resize and each zoom or page-mode
 * change. Each page panel holds a TPageBox that paints page CurrentPage plus its offset on demand.
 * Go sets CurrentPage and the navigation buttons, and presses on a page box zoom or pan depending
 * on the chosen tool. With a null PreviewPrinter, nothing is laid out or drawn.
 */
#include "richtext/ui/preview_form.h"

#include "core/ui/tool_icons.h"
#include "core/ui/ui_text.h"
#include "platform/regional_locale.h"
#include "richtext/page_picture.h"
#include "richtext/ui/preview_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvek {

namespace {

// Every zoom is clamped to 5% to 1000%.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 10.0;
// These are the fixed percentages in ZoomBox order; LayoutPages reads entry zi25 as index 0, so
// this list and the "25%"…"400%" items must match one for one.
const double kZoomPercent[] = { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0 };

// A page box: draws its page scaled to the box, with the one-inch grid when asked.
class TPageBox : public QWidget {
public:
    // Offset 0 is the first page box and 1 the box beside it.
    TPageBox(TPreviewForm* form, int offset, QWidget* parent)
        : QWidget(parent)
        , form_(form)
        , offset_(offset)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The box is filled white first, so a missing printer or page shows a blank sheet. The
        // second box stays blank unless two-page mode is on.
        p.fillRect(rect(), Qt::white);
        TPreviewPrinter* printer = form_->PreviewPrinter;
        if (!printer)
            return;
        if (offset_ == 1 && !form_->TwoPageBut->isChecked())
            return;
        const TPagePicture* page = printer->GetPage(form_->CurrentPage + offset_);
        if (!page)
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A picture shown smaller than it prints (the diagram at the whole page) is
        // filtered, not sampled: sampling drops whole rows, the lower stroke of an "="
        // among them.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        page->DrawScaled(p, QRectF(rect()));
        if (form_->GridBut->isChecked()) {
            // Grid lines fall on each whole page inch, turned from printer pixels into box pixels.
            // For example, an 850-pixel-wide page at 100 pixels per inch in a 425-pixel box gives
            // sx 0.5 and lines at x 50, 100, … 400; 850/100 gives 8 lines.
            const double sx = double(width()) / printer->PageWidth, sy = double(height()) / printer->PageHeight;
            p.setPen(QColor(192, 192, 192));
            for (int i = 1; i <= printer->PageWidth / printer->PixelsPerInchX; ++i) {
                const double x = i * printer->PixelsPerInchX * sx;
                p.drawLine(QPointF(x, 0), QPointF(x, height()));
            }
            for (int j = 1; j <= printer->PageHeight / printer->PixelsPerInchY; ++j) {
                const double y = j * printer->PixelsPerInchY * sy;
                p.drawLine(QPointF(0, y), QPointF(width(), y));
            }
        }
    }

private:
    TPreviewForm* form_;
    int offset_;
};

QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    // Auto-raise gives flat buttons that show a frame only under the mouse.
    b->setAutoRaise(true);
    return b;
}

// An image button: the picture shows, the text stays the button's name for the
// keyboard and the tool tip says what it does.
QToolButton* PictureButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
    bool checkable, const QIcon& picture)
{
    QToolButton* b = ToolButton(parent, name, text, hint, checkable);
    b->setIcon(picture);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // With autoDefault off, a focused button does not become the dialog's default for Enter.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TPreviewForm::TPreviewForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("PreviewForm");
    setWindowTitle(UiText(570, "Print preview"));
    resize(640, 504);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(4, 4, 4, 4);
    PrintBut = Button(bar, "PrintBut", UiText(22161, "Print..."), UiText(22171, "Print the current document"));
    PrevPageBut = Button(bar, "PrevPageBut", UiText(22162, "Previous"), UiText(22172, "Move to the previous page"));
    PrevPageBut->setEnabled(false);
    NextPageBut = Button(bar, "NextPageBut", UiText(22163, "Next"), UiText(22173, "Advance to the next page"));
    ZoomBox = new QComboBox(bar);
    ZoomBox->setObjectName("ZoomBox");
    // LayoutPages compares this index with ziFitToPage, ziFitToWidth, ziCustom and zi25, so the
    // item order has to match those constants and kZoomPercent.
    ZoomBox->addItems({ UiText(22164, "Fit to page"), UiText(22165, "Fit to width"), UiText(22166, "Custom"), "25%",
        "50%", "75%", "100%", "125%", "150%", "200%", "300%", "400%" });
    FitPageBut = PictureButton(bar, "FitPageBut", UiText(22164, "Fit to page"), UiText(22164, "Fit to page"), true,
        ToolIcon("zoom-fit-height"));
    FitWidthBut = PictureButton(bar, "FitWidthBut", UiText(22165, "Fit to width"), UiText(22165, "Fit to width"), true,
        ToolIcon("zoom-fit-width"));
    GridBut = ToolButton(bar, "GridBut", UiText(22167, "Grid"), UiText(22174, "Turns the grid on or off"), true);
    ZoomCursorBut = PictureButton(bar, "ZoomCursorBut", UiText(105, "Zoom"),
        UiText(22175, "Selects the zoom tool to zoom in or out"), true, ToolIcon("zoom-in"));
    HandCursorBut = PictureButton(bar, "HandCursorBut", UiText(22168, "Hand"),
        UiText(22176, "Selects the hand tool to pan across the page"), true, ToolIcon("transform-browse"));
    OnePageBut = ToolButton(bar, "OnePageBut", "&1", UiText(22169, "One page at a time"), true);
    TwoPageBut = ToolButton(bar, "TwoPageBut", "&2", UiText(22170, "Two pages side by side"), true);
    CloseBut = Button(bar, "CloseBut", UiText(551, "Close"), UiText(22177, "Close the print preview window"));
    for (QWidget* w : std::initializer_list<QWidget*> { PrintBut, PrevPageBut, NextPageBut, ZoomBox, FitPageBut,
             FitWidthBut, GridBut, ZoomCursorBut, HandCursorBut, OnePageBut, TwoPageBut, CloseBut })
        top->addWidget(w);
    top->addStretch(1);
    outer->addWidget(bar);

    // The zoom tool and one-page view are on at start. Auto-exclusive zoom and hand buttons act as
    // one tool choice.
    ZoomCursorBut->setChecked(true);
    OnePageBut->setChecked(true);
    ZoomCursorBut->setAutoExclusive(true);
    HandCursorBut->setAutoExclusive(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    // Not resizable, so ContainPanel keeps the size LayoutPages sets and the scroll bars follow
    // it.
    ScrollBox1->setWidgetResizable(false);
    ContainPanel = new QWidget;
    ContainPanel->setObjectName("ContainPanel");
    ContainPanel->setAutoFillBackground(true);
    QPalette pal = ContainPanel->palette();
    // The pages sit on the dialog's Mid colour.
    pal.setColor(QPalette::Window, palette().color(QPalette::Mid));
    ContainPanel->setPalette(pal);
    PagePanel = new QFrame(ContainPanel);
    PagePanel->setObjectName("PagePanel");
    PagePanel2 = new QFrame(ContainPanel);
    PagePanel2->setObjectName("PagePanel2");
    PagePanel2->hide();
    const QString boxHint = UiText(
        22178, "Page view. With the zoom tool, a left or right click zooms in or out. Drag with the hand tool to pan.");
    int offset = 0;
    // Both panels get a page box, with offsets 0 and 1, stored as PB1 and PB2. The event filter on
    // each box handles zoom and pan presses.
    for (QFrame* panel : { PagePanel, PagePanel2 }) {
        panel->setFrameShape(QFrame::Box);
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        auto* box = new TPageBox(this, offset, panel);
        box->setObjectName(offset == 0 ? "PB1" : "PB2");
        box->setToolTip(boxHint);
        box->setCursor(Qt::CrossCursor);
        box->installEventFilter(this);
        l->addWidget(box);
        (offset == 0 ? PB1 : PB2) = box;
        ++offset;
    }
    ScrollBox1->setWidget(ContainPanel);
    // Lets eventFilter relay out when the viewport size changes.
    ScrollBox1->viewport()->installEventFilter(this);
    outer->addWidget(ScrollBox1, 1);

    auto* status = new QWidget(this);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(4, 2, 4, 2);
    FirstPageSpeed
        = PictureButton(status, "FirstPageSpeed", "|<", UiText(22179, "Go to the first page"), false, NavigatorIcon(0));
    PrevPageSpeed = PictureButton(
        status, "PrevPageSpeed", "<", UiText(22172, "Move to the previous page"), false, NavigatorIcon(1));
    NextPageSpeed = PictureButton(
        status, "NextPageSpeed", ">", UiText(22173, "Advance to the next page"), false, NavigatorIcon(2));
    LastPageSpeed
        = PictureButton(status, "LastPageSpeed", ">|", UiText(22180, "Go to the last page"), false, NavigatorIcon(3));
    PageNumSpeed = PictureButton(
        status, "PageNumSpeed", "#", UiText(22181, "Go to a page by its number"), false, ToolIcon("go-jump"));
    CurPageLabel = new QLabel(status);
    CurPageLabel->setObjectName("CurPageLabel");
    CurPageLabel->setToolTip(UiText(22182, "Displays the current page of the document"));
    ZoomLabel = new QLabel(status);
    ZoomLabel->setObjectName("ZoomLabel");
    ZoomLabel->setToolTip(UiText(22183, "Displays the current zoom level (100% = normal)"));
    HintLabel = new QLabel(status);
    HintLabel->setObjectName("HintLabel");
    HintLabel->setToolTip(UiText(22184, "Displays help for the object beneath the mouse"));
    for (QWidget* w : std::initializer_list<QWidget*> {
             FirstPageSpeed, PrevPageSpeed, NextPageSpeed, LastPageSpeed, PageNumSpeed, CurPageLabel, ZoomLabel })
        sl->addWidget(w);
    sl->addWidget(HintLabel, 1);
    outer->addWidget(status);

    // The hint of the control under the mouse shows in the status bar.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->installEventFilter(this);

    connect(PrintBut, &QPushButton::clicked, this, [this] {
        if (PreviewPrinter)
            PreviewPrinter->PrintWithDialog();
    });
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    // Go takes the index as given; UpdateButtons disables these buttons at the ends of the
    // document.
    connect(NextPageBut, &QPushButton::clicked, this, [this] { Go(CurrentPage + 1); });
    connect(NextPageSpeed, &QToolButton::clicked, this, [this] { Go(CurrentPage + 1); });
    connect(PrevPageBut, &QPushButton::clicked, this, [this] { Go(CurrentPage - 1); });
    connect(PrevPageSpeed, &QToolButton::clicked, this, [this] { Go(CurrentPage - 1); });
    connect(FirstPageSpeed, &QToolButton::clicked, this, [this] { Go(0); });
    // With no printer, the last page is taken as 0.
    connect(LastPageSpeed, &QToolButton::clicked, this,
        [this] { Go(PreviewPrinter ? PreviewPrinter->PageCount() - 1 : 0); });
    connect(PageNumSpeed, &QToolButton::clicked, this, &TPreviewForm::PageNumSpeedClick);
    // Laid out twice, because the first pass can change the content size, and with it the scroll
    // bars and the viewport the second pass measures.
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, [this] {
        LayoutPages();
        LayoutPages();
    });
    connect(FitPageBut, &QToolButton::clicked, this, [this] {
        ZoomBox->setCurrentIndex(ziFitToPage);
        LayoutPages();
    });
    connect(FitWidthBut, &QToolButton::clicked, this, [this] {
        ZoomBox->setCurrentIndex(ziFitToWidth);
        LayoutPages();
    });
    // Both page-mode buttons switch to fit to page, since LayoutPages forces one page for any
    // other entry.
    connect(TwoPageBut, &QToolButton::clicked, this, [this] {
        TwoPageBut->setChecked(true);
        OnePageBut->setChecked(false);
        ZoomBox->setCurrentIndex(ziFitToPage);
        LayoutPages();
    });
    connect(OnePageBut, &QToolButton::clicked, this, [this] {
        OnePageBut->setChecked(true);
        TwoPageBut->setChecked(false);
        ZoomBox->setCurrentIndex(ziFitToPage);
        LayoutPages();
    });
    connect(GridBut, &QToolButton::clicked, this, [this] {
        PB1->update();
        PB2->update();
    });
    // The open-hand cursor marks the pan tool; otherwise the crosshair marks zoom.
    connect(HandCursorBut, &QToolButton::toggled, this, [this](bool on) {
        PB1->setCursor(on ? Qt::OpenHandCursor : Qt::CrossCursor);
        PB2->setCursor(on ? Qt::OpenHandCursor : Qt::CrossCursor);
    });

    ZoomBox->setCurrentIndex(ziFitToPage);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetUp(bool showGrid, int zoomOption, int zoomVal)
{
    GridBut->setChecked(showGrid);
    switch (zoomOption) {
    case zoFitToPage:
        ZoomBox->setCurrentIndex(ziFitToPage);
        break;
    case zoFitToWidth:
        ZoomBox->setCurrentIndex(ziFitToWidth);
        break;
    case zoTwoPages:
        TwoPageBut->setChecked(true);
        OnePageBut->setChecked(false);
        ZoomBox->setCurrentIndex(ziFitToPage);
        break;
    default:
        // A custom percentage becomes Zoom; for example, 150 gives 1.5 and 5000 is clamped to 10.
        // The box passes through its last entry first, so the change to ziCustom emits a signal
        // even when custom was already chosen.
        Zoom = std::clamp(zoomVal / 100.0, kMinZoom, kMaxZoom);
        ZoomBox->setCurrentIndex(ZoomBox->count() - 1);
        ZoomBox->setCurrentIndex(ziCustom);
        break;
    }
    LayoutPages();
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    // The first page is shown before the buttons and layout are updated, so both see the right
    // CurrentPage.
    QDialog::showEvent(event);
    ShowPage(0);
    UpdateButtons();
    LayoutPages();
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutPages();
}

void TPreviewForm::LayoutPages()
{
    if (!PreviewPrinter)
        return;
    // Zoom is in screen inches per page inch. For fit to page, for example, a 620-pixel viewport,
    // a 96 dpi screen and a 3300-pixel page at 300 pixels per inch (11 inches) give (620−20)/96/11
    // ≈ 0.568.
    const double ppi = logicalDpiX();
    const double pw = PreviewPrinter->PageWidth, ph = PreviewPrinter->PageHeight;
    const double ppx = PreviewPrinter->PixelsPerInchX, ppy = PreviewPrinter->PixelsPerInchY;
    // When no entry is selected, fit to page is used.
    if (ZoomBox->currentIndex() < 0)
        ZoomBox->setCurrentIndex(ziFitToPage);
    const int entry = ZoomBox->currentIndex();
    FitPageBut->setChecked(entry == ziFitToPage);
    FitWidthBut->setChecked(entry == ziFitToWidth);
    const QSize client = ScrollBox1->viewport()->size();
    double zoom = Zoom;
    if (entry == ziFitToPage)
        zoom = (client.height() - 20) / ppi / (ph / ppy);
    else if (entry == ziFitToWidth)
        zoom = (client.width() - 20) / ppi / (pw / ppx);
    else if (entry >= zi25)
        zoom = kZoomPercent[entry - zi25];
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // A document of one page has no second page to show beside it.
    if (entry != ziFitToPage || PreviewPrinter->PageCount() <= 1) {
        // Any entry other than fit to page also forces one page, so two-page view exists only at
        // fit to page.
        OnePageBut->setChecked(true);
        TwoPageBut->setChecked(false);
    }
    // Page inches × screen dpi × zoom gives the panel size, truncated; the 0.568 example gives a
    // height of about 600 pixels.
    const int pageH = int(ppi * zoom * ph / ppy);
    const int pageW = int(ppi * zoom * pw / ppx);
    PagePanel->resize(pageW, pageH);
    PagePanel2->setVisible(TwoPageBut->isChecked());
    PagePanel2->resize(pageW, pageH);
    int contentW = pageW + 20;
    if (PagePanel2->isVisible())
        contentW += pageW + 20;
    const int contentH = pageH + 20;
    // At least one pixel under the viewport size, so pages that fit need no scroll bars, and
    // larger when they do not fit.
    ContainPanel->resize(qMax(contentW, client.width() - 1), qMax(contentH, client.height() - 1));
    // Pages are centred when they fit and otherwise sit 10 pixels from the edge. contentW − 20 is
    // one page, or two pages with the 20-pixel gap.
    const int top = pageH + 20 < ContainPanel->height() ? ContainPanel->height() / 2 - pageH / 2 : 10;
    const int left = contentW < ContainPanel->width() ? ContainPanel->width() / 2 - (contentW - 20) / 2 : 10;
    PagePanel->move(left, top);
    PagePanel2->move(left + pageW + 20, top);
    // Keeps the zoom actually shown, so a later zoom click or custom entry starts from it.
    Zoom = zoom;
    QLocale locale = RegionalLocale();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // For example, 0.568 gives "57%".
    ZoomLabel->setText(locale.toString(zoom * 100, 'f', 0) + "%");
    PB1->update();
    PB2->update();
}

void TPreviewForm::ShowPage(int Index)
{
    // No range check is made here; the label counts pages from 1.
    CurrentPage = Index;
    const int count = PreviewPrinter ? PreviewPrinter->PageCount() : 0;
    CurPageLabel->setText(UiText(22185, "Page %1 of %2").arg(Index + 1).arg(count));
    PB1->update();
    PB2->update();
}

void TPreviewForm::Go(int index)
{
    ShowPage(index);
    UpdateButtons();
}

void TPreviewForm::UpdateButtons()
{
    const int count = PreviewPrinter ? PreviewPrinter->PageCount() : 0;
    // Next and last need a page after this one, and previous and first a page before it. Jumping
    // by number and two-page view need more than one page.
    const bool next = CurrentPage + 1 < count, prev = CurrentPage > 0;
    NextPageBut->setEnabled(next);
    NextPageSpeed->setEnabled(next);
    LastPageSpeed->setEnabled(next);
    PrevPageBut->setEnabled(prev);
    PrevPageSpeed->setEnabled(prev);
    FirstPageSpeed->setEnabled(prev);
    PageNumSpeed->setEnabled(count > 1);
    TwoPageBut->setEnabled(count > 1);
}

void TPreviewForm::PageNumSpeedClick()
{
    const int count = PreviewPrinter ? PreviewPrinter->PageCount() : 0;
    TGoPageForm dialog(this);
    // The spin box range is 1 to the page count, at least 1, and its 1-based value is turned back
    // into an index.
    dialog.PageNum->setRange(1, qMax(1, count));
    dialog.PageNum->setValue(CurrentPage + 1);
    if (dialog.exec() == QDialog::Accepted)
        Go(dialog.PageNum->value() - 1);
}

void TPreviewForm::ZoomAt(QWidget* box, QPoint at, bool left, bool right)
{
    const QSize old = box->size();
    double zoom = Zoom;
    // A left press zooms in by 1.5 and a right press out by 1.5; both at once cancel out.
    if (left)
        zoom *= 1.5;
    if (right)
        zoom /= 1.5;
    Zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    {
        // Signals are blocked, so the combo handler does not lay out as well; LayoutPages below
        // then uses Zoom under ziCustom.
        const QSignalBlocker block(ZoomBox);
        ZoomBox->setCurrentIndex(ziCustom);
    }
    LayoutPages();
    const QSize now = box->parentWidget()->size();
    if (old.width() > 0 && old.height() > 0) {
        // Keeps the clicked point in view: the page offset plus the scaled point, centred.
        const QPoint panel = box->parentWidget()->pos();
        // Centres the clicked point: panel offset plus the point scaled to the new size, minus
        // half the viewport. For example, panel x 10, a click at 100 in a box that grew from 400
        // to 600 and a 500-pixel viewport give −90, which the scroll bar clamps to 0.
        ScrollBox1->horizontalScrollBar()->setValue(
            panel.x() + int(double(now.width()) * at.x() / old.width()) - ScrollBox1->viewport()->width() / 2);
        ScrollBox1->verticalScrollBar()->setValue(
            panel.y() + int(double(now.height()) * at.y() / old.height()) - ScrollBox1->viewport()->height() / 2);
    }
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        // A tooltip shows in HintLabel with "&&" turned into a single "&".
        if (auto* w = qobject_cast<QWidget*>(watched); w && !w->toolTip().isEmpty())
            HintLabel->setText(QString(w->toolTip()).replace("&&", "&"));
    }
    if (watched == PB1 || watched == PB2) {
        auto* box = static_cast<QWidget*>(watched);
        // Presses, moves while dragging and releases on a page box are consumed and never reach
        // the box.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (ZoomCursorBut->isChecked()) {
                ZoomAt(box, me->position().toPoint(), me->buttons() & Qt::LeftButton, me->buttons() & Qt::RightButton);
            } else if (HandCursorBut->isChecked()) {
                dragStart_ = me->globalPosition().toPoint();
                Dragging = true;
            }
            return true;
        }
        if (event->type() == QEvent::MouseMove && Dragging) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint now = me->globalPosition().toPoint();
            // Scrolls against the mouse movement, so the page follows the hand; for example,
            // moving 30 pixels right lowers the horizontal value by 30.
            ScrollBox1->horizontalScrollBar()->setValue(
                ScrollBox1->horizontalScrollBar()->value() + dragStart_.x() - now.x());
            ScrollBox1->verticalScrollBar()->setValue(
                ScrollBox1->verticalScrollBar()->value() + dragStart_.y() - now.y());
            dragStart_ = now;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // A release ends any drag, whichever tool is chosen.
            Dragging = false;
            return true;
        }
    }
    // The event still passes on to the base filter after the relayout.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        LayoutPages();
    return QDialog::eventFilter(watched, event);
}

TGoPageForm::TGoPageForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("GoPageForm");
    setWindowTitle(UiText(22186, "Go to page number"));
    resize(231, 116);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    auto* l = new QVBoxLayout(this);
    PageNum = new QSpinBox(this);
    PageNum->setObjectName("PageNum");
    // The bottom limit is 1, and PageNumSpeedClick sets the upper limit to the page count.
    PageNum->setMinimum(1);
    l->addWidget(PageNum);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

} // namespace orvek
