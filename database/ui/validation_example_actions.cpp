/*
 * Builds one action per validation example and later sets their captions from the string table.
 * The action's object name is the only link between the two steps: ApplyValidationExampleTexts
 * finds each example again by that name.
 */
#include "database/ui/validation_example_actions.h"

#include "core/string_table.h"
#include "database/validation_examples.h"

#include <QAction>

namespace orvek {

QList<QAction*> MakeValidationExampleActions(QObject* owner, const std::function<void(const QString& action)>& open)
{
    QList<QAction*> actions;
    for (const TValidationExample& example : ValidationExamples()) {
        const QString name = QString::fromLatin1(example.Action);
        auto* action = new QAction(owner);
        action->setObjectName(name);
        // The name and the callback are captured by value, so each action opens its own example.
        QObject::connect(action, &QAction::triggered, owner, [open, name] { open(name); });
        actions << action;
    }
    return actions;
}

void ApplyValidationExampleTexts(const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        if (const TValidationExample* example = ValidationExampleOf(action->objectName())) {
            action->setText(GetString(example->Text));
            action->setToolTip(GetString(example->Text));
        }
}

} // namespace orvek
