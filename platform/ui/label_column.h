#pragma once
// Field labels that stand one above another in several layouts of one dialog (a grid,
// then a panel that shows or hides with a choice, then a row): their fields start at
// one line when every label of the column is as wide as the widest.

#include <QList>

class QLabel;

namespace orvek {

// Gives each of Labels the width of the widest text among them; call it again once
// their texts change (another language).
void AlignLabelColumn(const QList<QLabel*>& labels);

} // namespace orvek
