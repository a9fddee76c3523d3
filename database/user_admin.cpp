// The users administration on the users table.

#include "database/user_admin.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/identifier_text.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/password_hash.h"
#include "platform/sql_database.h"
#include "richtext/report_table.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orvek {

// Rights 0 to 3 map to four consecutive texts from 25160, so rights 2 reads text 25162; any other
// value gives an empty string.
QString UserRightName(int rights)
{
    constexpr int kFirstRightsText = 25160;
    return rights >= 0 && rights <= 3 ? GetString(kFirstRightsText + rights) : QString();
}

QString ShownLastName(const TUserRow& user)
{
    constexpr int kMainAdministratorText = 439;
    // Names made only of spaces count as missing, so user 1 with a first name of a single space
    // still gets text 439.
    if (user.ID == 1 && user.FirstName.trimmed().isEmpty() && user.LastName.trimmed().isEmpty())
        return GetString(kMainAdministratorText);
    return user.LastName;
}

QString NamedUser(const TUserRow& user)
{
    // Each name is trimmed before joining and the result trimmed again, so a row with only a last
    // name gives it without a leading space, and two blank names give an empty string that falls
    // back to the login name.
    const QString full = (user.FirstName.trimmed() + QLatin1Char(' ') + user.LastName.trimmed()).trimmed();
    return full.isEmpty() ? user.UserName : full;
}

QString ActiveStateName(int active)
{
    // Only 0 gives the first text; every other value, 99 included, gives the second.
    return active == 0 ? QStringLiteral("Nie") : QStringLiteral("Áno");
}

TUserCheck CheckUserDialog(const TUserDialogInput& input, bool newUser)
{
    // The table pairs each dialog text, held by reference, with its label text and field, so the
    // NUL check runs in this order and reports the first offending field with its labelled
    // message.
    const struct {
        const QString& text;
        int label;
        TUserField field;
    } texts[] = { { input.FirstName, 427, TUserField::FirstName }, { input.LastName, 428, TUserField::LastName },
        { input.NumberID, 562, TUserField::NumberID }, { input.UserName, 565, TUserField::UserName },
        { input.Password, 566, TUserField::Password } };
    for (const auto& text : texts)
        if (const QString nul = NulTextProblem(text.text, FieldLabelName(GetString(text.label))); !nul.isEmpty())
            return { 0, 0, text.field, nul };
    // A size of 0 or less means an unknown limit and accepts any length; with a size of 10, 11
    // characters are refused and 10 pass.
    auto tooLong = [](const QString& text, int size) { return size > 0 && text.size() > size; };
    if (tooLong(input.FirstName, FirstNameSize))
        return { 623, FirstNameSize, TUserField::FirstName, {} };
    if (tooLong(input.LastName, LastNameSize))
        return { 624, LastNameSize, TUserField::LastName, {} };
    // Records, templates and histories keep the author's whole name.
    if (const int size = AuthorNameSize(); tooLong(input.FirstName + QLatin1Char(' ') + input.LastName, size))
        return { 24702, size, TUserField::LastName, {} };
    // Letters and digits are checked before the length, so an over-long login name that holds a
    // space reports 625, not 626.
    if (!IsAlphanumeric(input.UserName))
        return { 625, 0, TUserField::UserName, {} };
    if (tooLong(input.UserName, UserNameSize))
        return { 626, UserNameSize, TUserField::UserName, {} };
    // A login name of "ab" is refused with 627 and argument 3.
    if (input.UserName.size() < kMinUserNameLength)
        return { 627, kMinUserNameLength, TUserField::UserName, {} };
    // An empty password returns here: a pass for an existing user, whose stored hash stays, and
    // 22002 for a new one.
    if (input.Password.isEmpty())
        return newUser ? TUserCheck { 22002, 0, TUserField::Password, {} } : TUserCheck {};
    if (!IsAlphanumeric(input.Password))
        return { 628, 0, TUserField::Password, {} };
    if (tooLong(input.Password, UserPasswordSize))
        return { 629, UserPasswordSize, TUserField::Password, {} };
    // The password's shortest length reuses kMinUserNameLength, so "ab" gives 630 with argument 3.
    if (input.Password.size() < kMinUserNameLength)
        return { 630, kMinUserNameLength, TUserField::Password, {} };
    // The personal number is checked by table and column name; any text returned becomes Message,
    // with TextID and Argument 0.
    if (const QString number = FieldTextProblem(QStringLiteral("Administration"), QStringLiteral("NumberID"),
            input.NumberID, FieldLabelName(GetString(562)));
        !number.isEmpty())
        return { 0, 0, TUserField::NumberID, number };
    return {};
}

int UserActionRefusal(const TUserRow& target, TUserAction action, int actingUserID, int actingRights, int actingGroup)
{
    // The user 1 and own-row refusals apply only to deactivating and deleting and come before the
    // rights test, so even a main administrator gets 22004 for deleting user 1.
    if (action != TUserAction::Change) {
        if (target.ID == 1)
            return 22004;
        if (target.ID == actingUserID)
            return 22005;
    }
    // Rights 1 passes; rights 2 passes only for a rights-3 target of the same group, e.g. a group
    // 4 administrator may change a group 4 user but not a group 5 user or another group 4
    // administrator; every other case, rights 3 included, gets 22003.
    if (actingRights == 1)
        return 0;
    if (actingRights == 2 && target.Rights == 3 && target.Group == actingGroup)
        return 0;
    return 22003;
}

QString UserListStatement(int rights, int groupID, QVariantList& values)
{
    values.clear();
    // For rights 1 Values stays empty and the list is ordered by group first; any other rights
    // value, not only 2, gets the group filter with one bound value.
    if (rights == 1)
        return QStringLiteral("SELECT * FROM Administration ORDER BY UserGroup, UserRights, LastName, FirstName");
    values << groupID;
    return QStringLiteral("SELECT * FROM Administration WHERE UserGroup = ? ORDER BY UserRights, LastName, FirstName");
}

QVector<TUserRow> ReadUsers(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error)
{
    QVector<TUserRow> rows;
    QSqlQuery query(db);
    // A failed statement gives an empty list, the same as a statement that finds no rows.
    if (!ExecBound(query, sql, values, error))
        return rows;
    // Column positions are looked up once by name, so the statement may select its columns in any
    // order; a column it lacks reads as 0 or an empty text in every row.
    const QSqlRecord record = query.record();
    const int id = record.indexOf(QStringLiteral("ID")), rights = record.indexOf(QStringLiteral("UserRights")),
              group = record.indexOf(QStringLiteral("UserGroup")), active = record.indexOf(QStringLiteral("Aktivny")),
              name = record.indexOf(QStringLiteral("UserName")), first = record.indexOf(QStringLiteral("FirstName")),
              last = record.indexOf(QStringLiteral("LastName")), number = record.indexOf(QStringLiteral("NumberID"));
    while (query.next()) {
        TUserRow row;
        row.ID = query.value(id).toInt();
        row.Rights = query.value(rights).toInt();
        row.Group = query.value(group).toInt();
        row.Active = query.value(active).toInt();
        row.UserName = query.value(name).toString();
        row.FirstName = query.value(first).toString();
        row.LastName = query.value(last).toString();
        row.NumberID = query.value(number).toString();
        rows << row;
    }
    return rows;
}

int AddUser(QSqlDatabase& db, const TUserDialogInput& input, int group, bool deactivated, QString* error)
{
    qint64 id = 0;
    const QString hash = HashPassword(input.Password);
    // Every new row gets rights 3, an empty plain password column and MustChangePassword 1; the
    // new ID is read inside the same post, right after the insert.
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query,
                    QStringLiteral(
                        "INSERT INTO Administration (UserRights, UserGroup, Aktivny, UserName, UserPassword, "
                        "FirstName, LastName, NumberID, PasswordHash, MustChangePassword) "
                        "VALUES (3, ?, ?, ?, '', ?, ?, ?, ?, 1)"),
                    { group, deactivated ? 0 : 1, input.UserName, input.FirstName, input.LastName, input.NumberID,
                        hash },
                    workError))
                return false;
            id = LastInsertId(db, query).toLongLong();
            return true;
        },
        error);
    // A failed post gives 0; the 64-bit ID is narrowed to int.
    return ok ? int(id) : 0;
}

bool UpdateUser(
    QSqlDatabase& db, int id, const TUserDialogInput& input, int group, bool deactivated, bool ownRow, QString* error)
{
    QString sql = QStringLiteral("UPDATE Administration SET UserName = ?, FirstName = ?, LastName = ?, NumberID = ?, "
                                 "Aktivny = ?");
    QVariantList values { input.UserName, input.FirstName, input.LastName, input.NumberID, deactivated ? 0 : 1 };
    if (!input.Password.isEmpty()) {
        // A password an administrator sets for somebody else is a first password.
        sql += QStringLiteral(", PasswordHash = ?, MustChangePassword = ?");
        values << HashPassword(input.Password) << (ownRow ? 0 : 1);
    }
    if (group >= 0) {
        sql += QStringLiteral(", UserGroup = ?");
        values << group;
    }
    // Values follow the placeholders' order with the ID last for the WHERE clause: with a password
    // and a group there are nine, the five fields, hash, flag, group, then ID.
    sql += QStringLiteral(" WHERE ID = ?");
    values << id;
    int rows = 0;
    if (!PostStatement(db, sql, values, error, &rows))
        return false;
    // No affected row means no row has that ID, which fails with its own error text rather than
    // passing silently.
    if (rows != 1) {
        if (error)
            *error = QStringLiteral("the user no longer exists");
        return false;
    }
    return true;
}

bool LoginNameUsedByOther(QSqlDatabase& db, const QString& userName, int exceptID)
{
    QSqlQuery query(db);
    // The row's own ID is excluded so that saving a user under an unchanged login name does not
    // count as taken; a failed query reads as unused.
    return ExecBound(query, QStringLiteral("SELECT 1 FROM Administration WHERE UserName = ? AND ID <> ? LIMIT 1"),
               { userName, exceptID })
        && query.next();
}

int CountUserItems(QSqlDatabase& db, int id)
{
    int count = 0;
    // Counts from both tables are added; a table whose query fails adds 0 instead of stopping the
    // count.
    for (const char* table : { "TreeDB", "TemplateDB" }) {
        QSqlQuery query(db);
        if (ExecBound(query,
                QStringLiteral("SELECT count(*) FROM ") + QuoteName(QString::fromLatin1(table))
                    + QStringLiteral(" WHERE PracovnikID = ?"),
                { id })
            && query.next())
            count += query.value(0).toInt();
    }
    return count;
}

bool DeactivateUser(QSqlDatabase& db, int id, QString* error)
{
    return PostStatement(db, QStringLiteral("UPDATE Administration SET Aktivny = 0 WHERE ID = ?"), { id }, error);
}

bool DeleteUser(QSqlDatabase& db, int id, QString* error)
{
    return PostStatement(db, QStringLiteral("DELETE FROM Administration WHERE ID = ?"), { id }, error);
}

QString UserListMarkup(const QVector<TUserRow>& users, const QDate& today)
{
    ReportTableOwner owner;
    TStringTable& table = owner.Table();
    table.Clear();
    table.ColCount = 6;
    table.RowCount = int(users.size()) + 1;
    auto bold = [](const QString& text) { return QStringLiteral("[cf3]") + text + QStringLiteral("[cf1]"); };
    table.Cells(1, 1) = QStringLiteral("[cf3]Nr.[cf1]");
    // Columns 2 to 6 take titles[column - 2], so column 2 uses text 1120 and column 6 uses 1130.
    const int titles[5] = { 1120, 538, 537, 1129, 1130 };
    for (int column = 2; column <= 6; ++column)
        table.Cells(column, 1) = bold(GetString(titles[column - 2]));
    int previousGroup = -1;
    for (int i = 0; i < users.size(); ++i) {
        const TUserRow& user = users[i];
        // Row 1 holds the titles, so the i-th user (from 0) fills row i + 2 and is numbered i + 1.
        const int row = i + 2;
        table.Cells(1, row) = QString::number(i + 1) + QLatin1Char('.');
        // The group is named only when it differs from the row above, so the rows must arrive
        // sorted by group; starting at -1 names the first row's group unless it is -1.
        if (user.Group != previousGroup) {
            QString group;
            GetGroupName(user.Group, group);
            table.Cells(2, row) = group;
            previousGroup = user.Group;
        }
        table.Cells(3, row) = user.FirstName;
        table.Cells(4, row) = user.LastName;
        table.Cells(5, row) = UserRightName(user.Rights);
        table.Cells(6, row) = ActiveStateName(user.Active);
    }
    QString block;
    BuildTableMarkup(true, 1, ReportTableFontSize, block, 50);
    // The title and the table are joined by a CR LF.
    return bold(GetString(1131) + QLatin1Char(' ') + DateToShortText(today)) + QStringLiteral("\r\n") + block;
}

namespace {

// Selected rows are drawn on navy with their own text colour, unselected ones on white.
const QColor kNavy(0, 0, 128);

TUserRowStyle Style(bool bold, bool italic, bool selected, const QColor& selectedText, const QColor& text)
{
    TUserRowStyle style;
    style.Bold = bold;
    style.Italic = italic;
    style.Background = selected ? kNavy : QColor(Qt::white);
    style.Text = selected ? selectedText : text;
    return style;
}

TUserRowStyle ActiveStateStyle(int active, bool selected)
{
    // An inactive row is italic red, green when selected; an active one plain black, white when
    // selected.
    if (active == 0)
        return Style(false, true, selected, QColor(0, 128, 0), QColor(Qt::red));
    return Style(false, false, selected, QColor(Qt::white), QColor(Qt::black));
}

} // namespace

TUserRowStyle UserGridStyle(int rights, int active, bool selected)
{
    // Rights 1 and 2 are bold blue and bold red whatever their active state; only other rights
    // reach the active-state style, so an inactive administrator is not shown italic.
    if (rights == 1)
        return Style(true, false, selected, QColor(Qt::white), QColor(Qt::blue));
    if (rights == 2)
        return Style(true, false, selected, QColor(Qt::white), QColor(Qt::red));
    return ActiveStateStyle(active, selected);
}

TUserRowStyle LoginUserGridStyle(int active, bool selected)
{
    // Only 99 is drawn bold blue; every other value goes to the active-state style, where only 0
    // reads as inactive.
    if (active == 99)
        return Style(true, false, selected, QColor(Qt::white), QColor(Qt::blue));
    return ActiveStateStyle(active, selected);
}

} // namespace orvek
