/*
 * Chooses the report paper from the locale's paper size, Letter or A4, and turns it into a page in
 * twips. The paper's size is rounded to whole twips, and each margin is whatever lies outside the
 * body rectangle that PageBodyTwips returns for margin arguments of 1.
 */
#include "platform/paper.h"

#include "platform/rounding.h"

#include <cmath>
#include <cstdint>
#include <langinfo.h>

namespace orvek {

QPageSize::PageSizeId PaperSizeOfMillimetres(int width, int height)
{
    // US Letter is 216 x 279 mm (8.5 x 11 inches); every other paper reads as A4.
    return (width == 216 && height == 279) ? QPageSize::Letter : QPageSize::A4;
}

// Both values come from the same locale. Any size other than exactly 216 by 279 millimetres falls
// to A4 in PaperSizeOfMillimetres.
QPageSize::PageSizeId LocalePaperSize()
{
    // glibc answers the locale's paper in millimetres, as integers in the pointer.
    const int width = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const int height = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    return PaperSizeOfMillimetres(width, height);
}

QRect PageBodyTwips(double widthInches, double heightInches, double left, double top, double right, double bottom)
{
    return QRect(QPoint(RoundHalfEven(left * 600), RoundHalfEven(top * 950)),
        QPoint(RoundHalfEven((widthInches - right) * 1500) - 1, RoundHalfEven((heightInches - bottom) * 1300) - 1));
}

TPageTwips DefaultReportPage()
{
    // Qt gives the paper in millimetres; dividing by 25.4 gives inches, the unit PageBodyTwips and
    // the twip conversion below expect.
    const QSizeF inches = QPageSize(LocalePaperSize()).size(QPageSize::Millimeter) / 25.4;
    const QRect body = PageBodyTwips(inches.width(), inches.height(), 1, 1, 1, 1);
    TPageTwips page;
    // 1440 twips make an inch, so A4's 210 mm (about 8.27 inches) becomes 11906 twips.
    page.paperWidth = RoundHalfEven(inches.width() * 1440);
    page.paperHeight = RoundHalfEven(inches.height() * 1440);
    page.left = body.left();
    page.top = body.top();
    // A QRect's right() and bottom() are the last pixel inside, so one is added before subtracting
    // to get the width left outside the body.
    page.right = page.paperWidth - (body.right() + 1);
    page.bottom = page.paperHeight - (body.bottom() + 1);
    return page;
}

} // namespace orvek
