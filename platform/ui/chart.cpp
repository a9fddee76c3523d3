/*
 * Draws control-chart lines on one QChart: eight line series share two category axes whose labels
 * this code sets itself rather than leaving to Qt's ticks. SetValueAxis labels the left axis at
 * round steps written by FormatValue. SetBottomLabels labels the bottom axis with the caller's
 * texts, thinned to fit the current width, and keeps them so that resizeEvent can thin them again.
 * Each line's own label is a separate text item that PlaceLineLabels moves after every change of
 * plot area, visibility, axes or size.
 */
#include "platform/ui/chart.h"
#include "platform/regional_locale.h"

#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLineSeries>
#include <QLocale>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orvek {

namespace {

// The look of each series: colour, width and dash.
struct SeriesLook {
    Qt::GlobalColor color;
    int width;
    Qt::PenStyle style;
};
// Indexed by series number; entry 0 is the widest line, and the constructor also gives it visible
// point markers.
constexpr SeriesLook kLooks[TChart::kSeriesCount] = {
    { Qt::darkGreen, 3, Qt::SolidLine },
    { Qt::black, 2, Qt::SolidLine },
    { Qt::red, 2, Qt::SolidLine },
    { Qt::blue, 2, Qt::DashLine },
    { Qt::red, 1, Qt::DotLine },
    { Qt::red, 1, Qt::DotLine },
    { Qt::red, 1, Qt::DotLine },
    { Qt::red, 1, Qt::DotLine },
};

// The index of a line's labelled point.
constexpr int kLabelPoint = 2;

// The step of the value axis's labels: the smallest of 1, 2 or 5 times a power of ten
// that is at least the desired increment, so that the labels read as round numbers.
double RoundLabelStep(double increment)
{
    // Example: increment 0.3 gives floor(log10 0.3) = -1 and power 0.1; 0.1 and 0.2 fall short and
    // 0.5 is returned. Increment 7 fails 1, 2 and 5 and returns 10. The 1e-9 tolerance lets an
    // increment such as 0.2000000001 still take 2 × 0.1. The increment must be positive and
    // finite, which SetValueAxis checks before calling.
    const double power = std::pow(10.0, std::floor(std::log10(increment)));
    for (const double factor : { 1.0, 2.0, 5.0 })
        if (factor * power >= increment * (1 - 1e-9))
            return factor * power;
    return 10 * power;
}

void ClearCategories(QCategoryAxis* axis)
{
    // Removes each category by its label, leaving the axis with none.
    const QStringList labels = axis->categoriesLabels();
    for (const QString& label : labels)
        axis->remove(label);
}

} // namespace

TChart::TChart(QWidget* parent)
    : QChartView(parent)
{
    // Both axes are category axes so that their labels can stand exactly on the given values
    // (AxisLabelsPositionOnValue) instead of at evenly spaced ticks.
    auto* chart = new QChart();
    chart->legend()->hide();
    leftAxis_ = new QCategoryAxis(chart);
    bottomAxis_ = new QCategoryAxis(chart);
    for (QCategoryAxis* axis : { leftAxis_, bottomAxis_ }) {
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setTruncateLabels(false);
    }
    chart->addAxis(leftAxis_, Qt::AlignLeft);
    chart->addAxis(bottomAxis_, Qt::AlignBottom);
    for (int i = 0; i < kSeriesCount; ++i) {
        // Every series is attached to both axes. Its label item is a graphics child of the chart
        // and stays hidden until PlaceLineLabels finds a label and enough points to show it.
        auto* series = new QLineSeries(chart);
        QPen pen(kLooks[i].color);
        pen.setWidth(kLooks[i].width);
        pen.setStyle(kLooks[i].style);
        series->setPen(pen);
        // Only series 0 shows point markers: size 7 and filled white, so that SetPointColour has
        // markers to colour.
        if (i == 0) {
            series->setPointsVisible(true);
            series->setMarkerSize(7);
            series->setBrush(Qt::white);
        }
        chart->addSeries(series);
        series->attachAxis(leftAxis_);
        series->attachAxis(bottomAxis_);
        series_[i] = series;
        labelItems_[i] = new QGraphicsSimpleTextItem(chart);
        labelItems_[i]->hide();
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    // A change of plot area (from a resize, new axis labels or titles) moves the labelled points,
    // so the labels are placed again.
    connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceLineLabels(); });
}

QLineSeries* TChart::Series(int index) const
{
    // Any index outside 0..7 gives null; the other per-series methods rely on this to ignore bad
    // indexes.
    return index >= 0 && index < kSeriesCount ? series_[index] : nullptr;
}

QValueAxis* TChart::LeftAxis() const
{
    return leftAxis_;
}

QValueAxis* TChart::BottomAxis() const
{
    return bottomAxis_;
}

void TChart::ClearAllSeries()
{
    for (int i = 0; i < kSeriesCount; ++i) {
        // The per-point colours are cleared as well as the points, so colours from earlier data do
        // not carry over to new points at the same indexes.
        series_[i]->clearPointsConfiguration();
        series_[i]->clear();
        lineLabels_[i].clear();
        labelItems_[i]->hide();
    }
}

QString TChart::LeftAxisTitle() const
{
    return leftAxis_->titleText();
}

void TChart::SetLeftAxisTitle(const QString& title)
{
    leftAxis_->setTitleText(title);
}

QString TChart::BottomAxisTitle() const
{
    return bottomAxis_->titleText();
}

void TChart::SetBottomAxisTitle(const QString& title)
{
    bottomAxis_->setTitleText(title);
}

void TChart::SetValueFormat(const QString& format)
{
    valueFormat_ = format;
}

QString TChart::FormatValue(double value) const
{
    // Qt's label formats have no thousands grouping: the format's decimals are counted
    // here and the locale groups the digits.
    int decimals = 0;
    // Counts the zeros that end the format. For "#,##0.0000" that gives 4 decimals, and because it
    // starts with "#," the digits are grouped. A format made only of zeros, such as "000", counts
    // as 0 decimals. "#,##0." ends in '.', so it also gives 0 decimals.
    for (int i = int(valueFormat_.size()) - 1; i >= 0 && valueFormat_[i] == QLatin1Char('0'); --i)
        ++decimals;
    if (decimals == valueFormat_.size())
        decimals = 0;
    const bool grouped = valueFormat_.startsWith(QStringLiteral("#,"));
    QLocale locale = RegionalLocale();
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

void TChart::SetSeriesActive(int series, bool active)
{
    if (QLineSeries* s = Series(series)) {
        s->setVisible(active);
        PlaceLineLabels();
    }
}

bool TChart::SeriesActive(int series) const
{
    const QLineSeries* s = Series(series);
    return s && s->isVisible();
}

void TChart::SetSeriesTitle(int series, const QString& title)
{
    if (QLineSeries* s = Series(series))
        s->setName(title);
}

QString TChart::SeriesTitle(int series) const
{
    const QLineSeries* s = Series(series);
    return s ? s->name() : QString();
}

void TChart::SetPointColour(int series, int index, const QColor& colour)
{
    QLineSeries* s = Series(series);
    if (!s || index < 0 || index >= s->count())
        return;
    s->setPointConfiguration(index, QXYSeries::PointConfiguration::Color, colour);
}

QColor TChart::PointColour(int series, int index) const
{
    const QLineSeries* s = Series(series);
    if (!s || index < 0 || index >= s->count())
        return {};
    const auto config = s->pointConfiguration(index);
    const auto it = config.find(QXYSeries::PointConfiguration::Color);
    // A point with no colour of its own reports the series colour.
    return it == config.end() ? s->color() : it->value<QColor>();
}

void TChart::SetLineLabel(int series, const QString& label)
{
    if (series < 0 || series >= kSeriesCount)
        return;
    lineLabels_[series] = label;
    labelItems_[series]->setText(label);
    PlaceLineLabels();
}

void TChart::PlaceLineLabels()
{
    // The label stands right above the line's labelled point; Qt's point labels cannot
    // carry a text of their own per point, so a text item is placed there.
    for (int i = 0; i < kSeriesCount; ++i) {
        QGraphicsSimpleTextItem* item = labelItems_[i];
        const QLineSeries* s = series_[i];
        // A label needs a text, a visible series and at least three points (indexes 0..2).
        // Otherwise it is hidden.
        if (lineLabels_[i].isEmpty() || !s->isVisible() || s->count() <= kLabelPoint) {
            item->hide();
            continue;
        }
        const QPointF at = chart()->mapToPosition(s->at(kLabelPoint), series_[i]);
        item->setBrush(s->pen().color());
        const QRectF box = item->boundingRect();
        // The text's right edge stands 2 pixels left of the point and its bottom on the point's
        // height. It takes the line's pen colour.
        item->setPos(at.x() - box.width() - 2, at.y() - box.height());
        item->show();
    }
}

void TChart::SetValueAxis(double minimum, double maximum, double increment)
{
    ClearCategories(leftAxis_);
    leftAxis_->setRange(minimum, maximum);
    // A category must end above the axis's start value, so the start lies below the range.
    leftAxis_->setStartValue(minimum - std::max(1.0, std::fabs(maximum - minimum)));
    // At most 1000 steps of the increment fit the range; a wider range, or an increment that is
    // zero, negative or not finite, leaves the axis without labels.
    if (increment > 0 && std::isfinite(increment) && (maximum - minimum) / increment <= 1000) {
        // The labels stand at the multiples of a round step within the range.
        const double step = RoundLabelStep(increment);
        QStringList used;
        // Example: range 0.13 to 1 with step 0.5 starts at k = ceil(0.26) = 1 and labels 0.5 and
        // 1.0; the tolerance keeps 1.0 although it sits on the upper edge.
        for (double k = std::ceil(minimum / step - 1e-9); k * step <= maximum + step * 1e-9; ++k) {
            const double v = k * step;
            // A label text may stand once on an axis; equal texts of close ticks are skipped.
            const QString text = FormatValue(std::fabs(v) < step * 1e-9 ? 0.0 : v);
            if (used.contains(text))
                continue;
            used << text;
            leftAxis_->append(text, v);
        }
    }
    PlaceLineLabels();
}

void TChart::SetBottomLabels(const std::vector<std::pair<double, QString>>& labels, int separation)
{
    bottomLabels_ = labels;
    bottomSeparation_ = std::max(1, separation);
    ClearCategories(bottomAxis_);
    if (labels.empty()) {
        bottomAxis_->setRange(0, 1);
        return;
    }
    double first = labels.front().first, last = labels.front().first;
    int widest = 1;
    for (const auto& [x, text] : labels) {
        first = std::min(first, x);
        last = std::max(last, x);
        widest = std::max(widest, int(fontMetrics().horizontalAdvance(text)));
    }
    // Each x is padded by half a unit on both sides, so the first and last labels are not cut off
    // at the plot's edges.
    bottomAxis_->setStartValue(first - 1);
    bottomAxis_->setRange(first - 0.5, last + 0.5);
    // Every label needs its own width and the separation as room.
    const double room = widest * (1 + bottomSeparation_ / 100.0) + 4;
    const double plotWidth = std::max(100.0, double(width()) - 120);
    const double perUnit = plotWidth / std::max(1.0, last - first + 1);
    // Far below any x, so the first label is always shown.
    double lastShown = -1e300;
    QStringList used;
    for (const auto& [x, text] : labels) {
        // A text already shown is not repeated, even when there is room for it.
        if ((x - lastShown) * perUnit < room || used.contains(text))
            continue;
        bottomAxis_->append(text, x);
        used << text;
        lastShown = x;
    }
    PlaceLineLabels();
}

QStringList TChart::BottomLabels() const
{
    return bottomAxis_->categoriesLabels();
}

QStringList TChart::ValueLabels() const
{
    return leftAxis_->categoriesLabels();
}

void TChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    // The thinning depends on the widget's width, so the kept labels are laid out again. A copy is
    // passed because the call first overwrites bottomLabels_ from its argument.
    if (!bottomLabels_.empty())
        SetBottomLabels(std::vector<std::pair<double, QString>>(bottomLabels_), bottomSeparation_);
    PlaceLineLabels();
}

QImage TChart::Picture()
{
    // The view is rendered as it stands on screen now, including the label items.
    return grab().toImage();
}

void TChart::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(Picture());
}

} // namespace orvek
