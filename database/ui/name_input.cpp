/*
 * Asks for a name through repeated input boxes until the caller's check finds no problem with it
 * or the user cancels. The folder and group variants plug in checks against the records database,
 * run again on each attempt.
 */
#include "database/ui/name_input.h"

#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/folder_groups.h"
#include "database/ui/one_line_edit.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>

namespace orvek {

bool InputName(const QString& caption, const QString& prompt, QString& name,
    const std::function<QString(const QString& name)>& problem)
{
    QString typed = name;
    for (;;) {
        if (!InputQuery(caption, prompt, typed))
            return false;
        const QString candidate = FirstLineOf(typed).trimmed();
        // When no check is given, any candidate is accepted, even an empty one.
        const QString reason = problem ? problem(candidate) : QString();
        if (reason.isEmpty()) {
            name = candidate;
            return true;
        }
        // After the warning, the loop reopens the box with the text as it was typed, including any
        // further lines, not the trimmed candidate.
        MessageDlg(reason, TMsgDlgType::mtWarning, mbRetry);
    }
}

bool InputFolderName(
    const QString& caption, const QString& prompt, const QString& folderTable, bool nameRequired, QString& name)
{
    return InputName(caption, prompt, name, [&](const QString& candidate) {
        QSqlDatabase db = RecordsDatabase();
        return FolderNameProblem(db, folderTable, candidate, nameRequired, FieldLabelName(prompt));
    });
}

bool InputGroupName(const QString& caption, const QString& prompt, QString& name)
{
    return InputName(caption, prompt, name, [](const QString& candidate) {
        QSqlDatabase db = RecordsDatabase();
        return GroupNameProblem(db, candidate);
    });
}

} // namespace orvek
