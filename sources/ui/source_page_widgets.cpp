/*
 * Builds the widgets the source dialog's pages are assembled from. Each maker creates one widget,
 * gives it the object name passed in, so code can find it by that name, and applies the settings
 * every widget of its kind shares. Picture buttons are built on MakeButton, and the copy and paste
 * buttons on picture buttons. AddRow and AddDofRow append to a grid layout after the rows it
 * already holds, so rows appear in the order of the calls.
 */
#include "sources/ui/source_page_widgets.h"

#include "core/ui/tool_icons.h"
#include "database/ui/one_line_edit.h"
#include "sources/ui/reading_grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTableWidget>
#include <QToolButton>

namespace orvek {

QWidget* MakePage(const char* name)
{
    auto* page = new QWidget();
    page->setObjectName(QLatin1String(name));
    return page;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    // Each edit is at least 90 pixels wide, whatever its text.
    edit->setMinimumWidth(90);
    // A field of the model holds one line: a pasted break would end the field when the
    // model is written.
    KeepOneLine(edit);
    return edit;
}

QComboBox* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // A list is as wide as its longest entry, may grow wider, and keeps a fixed height.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return list;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& glyph, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(glyph);
    button->setCheckable(checkable);
    // With autoRaise off, the button's frame is always drawn and not only under the mouse.
    button->setAutoRaise(false);
    return button;
}

QToolButton* MakePictureButton(QWidget* parent, const char* name, const QString& picture, bool checkable)
{
    // The text is left empty, so only the icon from ToolIcon shows.
    QToolButton* button = MakeButton(parent, name, QString(), checkable);
    button->setIcon(ToolIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QToolButton* MakeCopyButton(QWidget* parent, const char* name)
{
    return MakePictureButton(parent, name, QStringLiteral("edit-copy"));
}

QToolButton* MakePasteButton(QWidget* parent, const char* name)
{
    return MakePictureButton(parent, name, QStringLiteral("edit-paste"));
}

QLabel* MakeInfinityPanel(QWidget* parent, const char* name)
{
    QLabel* panel = MakeLabel(parent, name);
    // The sign is drawn 1.6 times the label's font size and in bold. The panel starts hidden.
    panel->setText(QStringLiteral("\u221E"));
    QFont font = panel->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    panel->setFont(font);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->hide();
    return panel;
}

QTableWidget* MakeReadingGrid(QWidget* parent, const char* name, int dataColumns)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    SetupReadingGrid(*grid, dataColumns);
    return grid;
}

void AddRow(QGridLayout* grid, QLabel* label, QWidget* field, QWidget* extra)
{
    // Each call uses the row after the last row the grid already has.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
}

void AddDofRow(QGridLayout* grid, QComboBox* options, QLabel* label, QLineEdit* edit, QLabel* infinity)
{
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    // The infinity panel goes into the same cell as the edit and lies over it.
    if (infinity)
        grid->addWidget(infinity, row, 1);
    // The option list goes on the next row across columns 1 and 2, so one call uses two rows.
    grid->addWidget(options, row + 1, 1, 1, 2);
}

} // namespace orvek
