/*
 * Widens every label of the list to the largest size-hint width among them, so their fields start
 * at one line.
 */
#include "platform/ui/label_column.h"

#include <QLabel>

#include <algorithm>

namespace orvek {

void AlignLabelColumn(const QList<QLabel*>& labels)
{
    int widest = 0;
    for (QLabel* label : labels)
        widest = std::max(widest, label->sizeHint().width());
    for (QLabel* label : labels)
        label->setMinimumWidth(widest);
}

} // namespace orvek
