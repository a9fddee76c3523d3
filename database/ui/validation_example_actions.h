#pragma once
// The actions of the validation examples (Action_S2 ... Action_PSV) that both database
// windows offer in their examples menu: the main window's record side makes a new
// record of the example, the template window shows the example's template.

#include <QList>
#include <functional>

class QAction;
class QObject;
class QString;

namespace orvek {

// One action per validation example (ValidationExamples(), in menu order), owned by
// Owner and named as the example names it; triggering one runs Open with that name.
QList<QAction*> MakeValidationExampleActions(QObject* owner, const std::function<void(const QString& action)>& open);

// Each example's text as caption and hint of its action, in the current language.
void ApplyValidationExampleTexts(const QList<QAction*>& actions);

} // namespace orvek
