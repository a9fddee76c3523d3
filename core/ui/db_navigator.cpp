/*
 * Implements the grid navigator. Each button's click handler works out a target row from the
 * view's current row or row count and passes it to MoveTo, which clamps it and sets the view's
 * current index. SetView connects the model's row signals and the selection's current-row signal
 * to Update. Update enables the buttons by position and, when row counting is on, writes the
 * record-number panel. NavigatorRow places the navigator at the left of a layout row, followed by
 * other widgets.
 */
#include "core/ui/db_navigator.h"

#include "core/string_table.h"
#include "core/ui/tool_icons.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace orvek {

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Step 0 to 3 picks the button's icon. Buttons join the layout in creation order, so they
    // appear as First, Prior, Next, Last.
    const auto make = [&](const char* name, int step, auto move) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(NavigatorIcon(step));
        connect(button, &QToolButton::clicked, this, move);
        layout->addWidget(button);
        return button;
    };
    ButtonFirst = make("ButtonFirst", 0, [this] { MoveTo(0); });
    // With no current row (-1), Prior asks for row -2 and Next for row 0; MoveTo clamps both into
    // the valid range.
    ButtonPrior = make("ButtonPrior", 1, [this] {
        if (view_)
            MoveTo(view_->currentIndex().row() - 1);
    });
    ButtonNext = make("ButtonNext", 2, [this] {
        if (view_)
            MoveTo(view_->currentIndex().row() + 1);
    });
    ButtonLast = make("ButtonLast", 3, [this] {
        if (view_ && view_->model())
            MoveTo(view_->model()->rowCount() - 1);
    });
    Panel_RecNo = new QLabel(this);
    Panel_RecNo->setObjectName(QStringLiteral("Panel_RecNo"));
    Panel_RecNo->setFrameShape(QFrame::StyledPanel);
    Panel_RecNo->setAlignment(Qt::AlignCenter);
    // Room for five-digit row numbers and counts, so that the panel keeps its width
    // while the user moves through the rows.
    Panel_RecNo->setMinimumWidth(Panel_RecNo->fontMetrics().horizontalAdvance(QStringLiteral("00000/00000")) + 12);
    layout->addSpacing(3);
    layout->addWidget(Panel_RecNo);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Update();
}

void TDBNavigator::SetView(QAbstractItemView* view)
{
    // Drops the connections to the previous model and selection first, so their signals stop
    // calling Update once another view or model is set.
    for (const QMetaObject::Connection& connection : std::as_const(watched_))
        disconnect(connection);
    watched_.clear();
    view_ = view;
    if (view_ && view_->model()) {
        // Rows read, added or taken away change which steps are possible.
        QAbstractItemModel* model = view_->model();
        const auto update = [this] { Update(); };
        watched_ = { connect(model, &QAbstractItemModel::modelReset, this, update),
            connect(model, &QAbstractItemModel::layoutChanged, this, update),
            connect(model, &QAbstractItemModel::rowsInserted, this, update),
            connect(model, &QAbstractItemModel::rowsRemoved, this, update),
            connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, update) };
    }
    Update();
}

void TDBNavigator::ApplyHints()
{
    ButtonFirst->setToolTip(GetString(336));
    ButtonPrior->setToolTip(GetString(337));
    ButtonNext->setToolTip(GetString(338));
    ButtonLast->setToolTip(GetString(339));
}

void TDBNavigator::MoveTo(int row)
{
    if (!view_ || !view_->model() || view_->model()->rowCount() == 0)
        return;
    // Example: with 5 rows, a request for row 7 becomes 4 and a request for -1 becomes 0.
    row = qBound(0, row, view_->model()->rowCount() - 1);
    // Keeps the current column. Without a current index the column is -1 and becomes 0.
    const int column = qMax(0, view_->currentIndex().column());
    view_->setCurrentIndex(view_->model()->index(row, column));
    view_->scrollTo(view_->currentIndex());
}

void TDBNavigator::ShowRecordNumber(int number, int count)
{
    Panel_RecNo->setText(QStringLiteral("%1/%2").arg(number).arg(count));
}

void TDBNavigator::SetCountRows(bool count)
{
    countRows_ = count;
    Update();
}

void TDBNavigator::Update()
{
    // Without a view or model the count is 0, which disables all four buttons. With rows but no
    // current row (-1), only Prior stays disabled.
    const int count = view_ && view_->model() ? view_->model()->rowCount() : 0;
    const int row = view_ ? view_->currentIndex().row() : -1;
    ButtonFirst->setEnabled(count > 0 && row != 0);
    ButtonPrior->setEnabled(count > 0 && row > 0);
    ButtonNext->setEnabled(count > 0 && row < count - 1);
    ButtonLast->setEnabled(count > 0 && row != count - 1);
    if (countRows_)
        ShowRecordNumber(count > 0 ? row + 1 : 0, count);
}

QHBoxLayout* NavigatorRow(TDBNavigator* navigator, std::initializer_list<QWidget*> besides)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(navigator);
    // The gap is added only when other widgets follow the navigator.
    if (besides.size() > 0)
        row->addSpacing(8);
    for (QWidget* widget : besides)
        row->addWidget(widget);
    // The stretch takes up the free room, keeping the navigator and its buttons at the left.
    row->addStretch(1);
    return row;
}

} // namespace orvek
