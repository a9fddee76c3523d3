/*
 * Installs a handler that removes line breaks from text entering a line edit. It keeps only the
 * first line of the inserted part, plus the unchanged text before and after it.
 */
#include "database/ui/one_line_edit.h"

#include <QLineEdit>
#include <memory>

namespace orvek {

void KeepOneLine(QLineEdit* edit)
{
    auto last = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, last](const QString& text) {
        if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
            *last = text;
            return;
        }
        // The inserted part lies between what the old and the new text share at their
        // start and at their end.
        const QString& old = *last;
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < text.size() && old.at(prefix) == text.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < text.size() - prefix
            && old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        const QString inserted = FirstLineOf(text.mid(prefix, text.size() - prefix - suffix));
        // Example: the text "ab" becomes "ax\nyb" after a paste, giving prefix 1 and suffix 1. The
        // inserted part "x\ny" is cut to "x", so the result is "axb" with the cursor at 2.
        const QString fixed = FirstLineOf(text.left(prefix)) + inserted + text.right(suffix);
        edit->setText(fixed);
        edit->setCursorPosition(int(qMin(fixed.size(), prefix + inserted.size())));
    });
}

} // namespace orvek
