/*
 * Builds the panels, formatted boxes and background colours the cell dialogs share, and guards
 * their OK against text holding NUL. ExecRefusingNul runs the dialog and, on each accept, asks
 * FieldHoldingNul for the first editable line, text box, plain text box or editable item view
 * holding NUL. When one is found, it names the field through NameOfField, warns, focuses the field
 * and runs the dialog again.
 */
#include "mainwindow/ui/cell_dialog_widgets.h"

#include "core/drawing.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

namespace orvek {

namespace {

// Message text that receives the field's name.
constexpr int kTextFieldHoldsNul = 24701;

bool HoldsNul(const QString& text)
{
    return text.contains(QChar(0));
}

// Walks every row and column under Parent and recurses into each cell's children, so a tree model
// is searched at every level.
bool ModelHoldsNul(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            if (HoldsNul(model.data(index, Qt::EditRole).toString()) || ModelHoldsNul(model, index))
                return true;
        }
    return false;
}

// What the dialog calls Field: the text of the label that names it (without its access
// key and colon), else the dialog's title.
QString NameOfField(QDialog& dialog, QWidget* field)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy && (buddy == field || buddy->isAncestorOf(field))) {
            QString text = label->text();
            // Removes each & that is not followed by another &, so "&Name" becomes "Name" and
            // "A&&B" becomes "A&B".
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            // Trailing colons and blanks go, so "Name: " becomes "Name".
            while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            if (!text.isEmpty())
                return text;
        }
    }
    return dialog.windowTitle();
}

} // namespace

QWidget* FormattedPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setMinimumWidth(160);
    return panel;
}

TEditText98* FormattedBox(QWidget* owner, QWidget* panel, const char* name, int height)
{
    auto* box
        = new TEditText98(owner, QString(), 0, 0, 0, 0, true, false, true, 8, QStringLiteral("MS Sans Serif"), panel);
    box->Edit->setObjectName(QString::fromLatin1(name));
    box->Edit->setFixedHeight(height);
    return box;
}

void ColourByReadOnly(QWidget* edit, bool readOnly)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, ReadOnlyColor(readOnly));
    edit->setPalette(p);
}

void ColourByEnabled(QWidget* widget, bool enabled)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, EnabledColor(enabled));
    widget->setPalette(p);
}

QWidget* FieldHoldingNul(QDialog& dialog)
{
    // Read-only fields are skipped because the user could not correct them; the first match in
    // findChildren order is returned.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            if (!line->isReadOnly() && HoldsNul(line->text()))
                return line;
        } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            if (!text->isReadOnly() && HoldsNul(text->toPlainText()))
                return text;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            if (!plain->isReadOnly() && HoldsNul(plain->toPlainText()))
                return plain;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // A view the user cannot edit is skipped, as is one with no model.
            if (view->editTriggers() != QAbstractItemView::NoEditTriggers && view->model()
                && ModelHoldsNul(*view->model()))
                return view;
        }
    }
    return nullptr;
}

int ExecRefusingNul(QDialog& dialog)
{
    for (;;) {
        // The same dialog object is run again, so what was typed is still there.
        const int result = dialog.exec();
        if (result != QDialog::Accepted)
            return result;
        QWidget* field = FieldHoldingNul(dialog);
        if (!field)
            return result;
        MessageDlg(GetString(kTextFieldHoldsNul, { NameOfField(dialog, field) }), TMsgDlgType::mtWarning, mbOK);
        // Focus is set before exec shows the dialog again, so the keyboard lands in the offending
        // field.
        field->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace orvek
