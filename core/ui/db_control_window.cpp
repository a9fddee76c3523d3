/*
 * Builds the table-check status dialog: one group box whose form layout holds four labelled
 * progress bars, for headers, indexes, data and repair. Each bar runs from 0 to 100 and starts at
 * 0. The bars are public fields so the check's progress code can move them directly.
 */
#include "core/ui/db_control_window.h"

#include "core/ui/ui_text.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvek {

TfDBControlWindowStatus::TfDBControlWindowStatus(QWidget* parent)
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("fDBControlWindowStatus"));
    setWindowTitle(UiText(22189, QStringLiteral("Table control...")));
    auto* box = new QGroupBox(UiText(23855, QStringLiteral("Control status:")), this);
    auto* form = new QFormLayout(box);
    // Creates one bar, names it, sets its range and width, adds it to the form under its label,
    // and returns it for the field.
    auto bar = [&](const char* name, const QString& label) {
        auto* b = new QProgressBar(box);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(0, 100);
        b->setValue(0);
        b->setMinimumWidth(220);
        form->addRow(label, b);
        return b;
    };
    PBHeader = bar("PBHeader", UiText(23856, QStringLiteral("Headers:")));
    PBIndexes = bar("PBIndexes", UiText(23857, QStringLiteral("Indexes:")));
    PBData = bar("PBData", UiText(23858, QStringLiteral("Data:")));
    PBRebuild = bar("PBRebuild", UiText(23859, QStringLiteral("Repair:")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

} // namespace orvek
