#pragma once
// The navigator of a grid of stored rows, one widget in every window that browses them:
// four buttons that make the first, the previous, the next and the last row the grid's
// current row, and beside them the record-number panel ("row/count"). It stands above
// the left edge of its grid.

#include <QWidget>
#include <initializer_list>

class QAbstractItemView;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace orvek {

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);

    // The grid whose rows the buttons move through; set it again after the grid gets
    // another model.
    void SetView(QAbstractItemView* view);
    QAbstractItemView* View() const { return view_; }
    // The hints, texts 336 to 339.
    void ApplyHints();
    // Makes row Row (0-based, clamped) the grid's current row.
    void MoveTo(int row);

    // The panel shows Number (1-based) "/" Count. Windows whose panel follows their own
    // clock write it through this; with CountRows set the navigator writes it itself
    // whenever the grid's current row or its rows change.
    void ShowRecordNumber(int number, int count);
    void SetCountRows(bool count);

    QToolButton* ButtonFirst = nullptr;
    QToolButton* ButtonPrior = nullptr;
    QToolButton* ButtonNext = nullptr;
    QToolButton* ButtonLast = nullptr;
    QLabel* Panel_RecNo = nullptr;

private:
    void Update();
    QAbstractItemView* view_ = nullptr;
    QList<QMetaObject::Connection> watched_;
    bool countRows_ = false;
};

// The row that stands directly above a navigator's grid: the navigator at its left, then
// the window's own buttons for the grid's rows (Besides), then free room.
QHBoxLayout* NavigatorRow(TDBNavigator* navigator, std::initializer_list<QWidget*> besides = {});

} // namespace orvek
