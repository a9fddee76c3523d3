#pragma once
// The lengths the records database declares for its text columns (VARCHAR(n) of the
// schema). SQLite keeps a longer text where a server refuses the row, so the program
// checks every text against the declared length itself: the fields that feed a limited
// column are limited where they are typed, and a text that would not fit, or that holds
// the character NUL (which a server cannot keep), is said in the user's language before
// anything is sent, the same on both engines.

#include <QString>

class QSqlDatabase;

namespace orvek {

// The declared size of Table.Column in the records database Db; 0 when the column has
// none. The folder tables of every group (MeasureID<g>, TemplateID<g>) have the sizes of
// group 1's. The sizes of a table are read from the schema once per database.
int FieldSize(QSqlDatabase& db, const QString& table, const QString& column);
// The same in the data module's records database.
int FieldSize(const QString& table, const QString& column);
// Forgets the sizes read (the data module opened a database).
void ForgetFieldSizes();

// Why Text cannot be stored in Table.Column of Db, as the user reads it: it is longer
// than the column's size (text 24700) or holds NUL (text 24701), Label naming the field;
// empty when it fits.
QString FieldTextProblem(
    QSqlDatabase& db, const QString& table, const QString& column, const QString& text, const QString& label);
// The same in the data module's records database.
QString FieldTextProblem(const QString& table, const QString& column, const QString& text, const QString& label);
// Why Text cannot be stored in a column without a declared size: only NUL is refused.
QString NulTextProblem(const QString& text, const QString& label);

// A field's label as a message names it: the label's text without its access key and a
// closing colon.
QString FieldLabelName(const QString& labelText);

// The longest name of a user that every column keeping an author's name can hold (the
// records' MenoPracovnika, the templates' CreatedBy, the histories' PracovnikMeno); 0
// when none has a size.
int AuthorNameSize();
// Why records cannot name Name as their author (text 24703); empty when it fits.
QString AuthorNameProblem(const QString& name);

} // namespace orvek
