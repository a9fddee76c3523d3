#pragma once
// Numbered UI texts in the current language (LanguageID: 0 English, 1 Slovak,
// 2 Czech), formatted with their arguments. Code below the data module calls these;
// TDataModule1::GetString forwards here.
//
// The texts live in the table Strings of the database in AppDir + "Strings/". Its
// source is the tab-separated file data/strings.tsv (ID, StringID, English, Slovak,
// Czech; "\t", "\r", "\n" and "\\" escaped; one header line), which ImportStringTable
// brings in. The texts are read into memory at the first lookup and kept; they are read
// again when the database file changed on disk, so a text edited by another running
// instance shows at the next lookup (or at the next turn of the event loop, see
// CheckStringTableOncePerTurn).

#include <QString>
#include <QVector>
#include <initializer_list>
#include <variant>

class QIODevice;

namespace orvek {

// One argument of a formatted text: a whole number, a floating-point number or a text.
struct FormatArg {
    FormatArg(int v)
        : value(qint64(v))
    {
    }
    FormatArg(qint64 v)
        : value(v)
    {
    }
    FormatArg(double v)
        : value(static_cast<long double>(v))
    {
    }
    FormatArg(long double v)
        : value(v)
    {
    }
    FormatArg(const QString& v)
        : value(v)
    {
    }
    FormatArg(const char* v)
        : value(QString::fromUtf8(v))
    {
    }
    std::variant<qint64, long double, QString> value;
};

// The text number ID, formatted with Args; empty when the table has no such text, the
// table cannot be read or LanguageID is not 0, 1 or 2. Never throws.
QString GetString(int id, std::initializer_list<FormatArg> args = {});

// While one lives on a thread, the texts GetString gives without arguments on that
// thread are kept in it by number and language and given again from it, without the
// lock and the check of the table: for a loop that asks for the same few texts
// thousands of times (the distribution of every row of a source listing). Make it
// only where no event runs while it lives, so that the table cannot change under it.
// Memos nest: the innermost one keeps.
class StringLookupMemo {
public:
    StringLookupMemo();
    ~StringLookupMemo();
    StringLookupMemo(const StringLookupMemo&) = delete;
    StringLookupMemo& operator=(const StringLookupMemo&) = delete;

    // The memo of this thread, null when none lives.
    static StringLookupMemo* Current();

private:
    friend QString GetString(int id, std::initializer_list<FormatArg> args);
    // The text kept for ID in Language, null when none is.
    const QString* Find(int id, int language) const;
    // Keeps Text for ID in Language while there is room (a few texts).
    void Keep(int id, int language, const QString& text);
    struct Entry {
        int id = 0;
        int language = 0;
        QString text;
    };
    static constexpr int kCapacity = 16;
    Entry entries_[kCapacity];
    int count_ = 0;
    StringLookupMemo* outer_ = nullptr;
};

// The text number ID in Language (0 English, 1 Slovak, 2 Czech) as the table holds it,
// unformatted; empty when the table has no such text. For texts the program stored in
// the language of the moment, to recognise them in any language.
QString GetStringIn(int id, int language);

// Formats Pattern with %s, %d, %u, %x, %f, %g, %e, %n (as %f with the thousands
// grouped, whole numbers taken too), an optional argument index
// ("%1:s"), "-" for left alignment, widths and precisions ("%8.3f", "%.4d", "*" taken
// from the arguments); "%%" is a percent sign. A pattern that does not match its
// arguments (missing argument, wrong type, unknown placeholder) is returned unformatted.
QString Format(const QString& pattern, std::initializer_list<FormatArg> args);
QString Format(const QString& pattern, const QVector<FormatArg>& args);

// With On, a lookup checks the table's file on disk only at the first lookup of each
// turn of the calling thread's event loop, so that the hundreds of lookups of a window
// being built cost one check: a table changed or replaced on disk then shows from the
// next turn, and the writes of this process (import, UpdateStringTexts) at once. Without
// it (the default, and after Off) every lookup checks the file. False when On was asked
// and the thread has no event dispatcher; the lookups then go on checking every time.
bool CheckStringTableOncePerTurn(bool on);

// The connection name and folder of the string table.
inline constexpr const char* kStringsConnection = "OrvekStrings";
QString StringTableFolder(); // AppDir + "Strings/"

// The language columns, indexed by LanguageID.
inline constexpr const char* kLanguageColumns[3] = { "English", "Slovak", "Czech" };

// One row of the source file.
struct StringTableRow {
    int id = 0;
    QString stringId, english, slovak, czech;
};

// Reads the source file; on a malformed line (wrong number of fields, a bad ID, a
// repeated ID, an unknown escape) returns False with the line named in Error.
bool ReadStringTableSource(QIODevice& device, QVector<StringTableRow>& rows, QString* error = nullptr);
// Escapes a text for one field of the source file, and back.
QString EscapeStringTableField(const QString& text);

// Brings the source file into the database of Folder, creating the database and its
// table when missing. A text is written only when its source text differs from the
// one imported last time, so texts edited in the program keep their edit until their
// source changes. Everything is one post: on an error nothing changes. A file whose
// content is the one imported last time is not imported again and nothing is written;
// Imported says whether the table was written.
bool ImportStringTable(
    const QString& sourcePath, const QString& folder, QString* error = nullptr, bool* imported = nullptr);

// The two texts of row ID edited in the string browser, posted at once. False with
// Error when the row is missing or the post fails.
bool UpdateStringTexts(int id, const QString& english, const QString& slovak, QString* error = nullptr);

// Writes AppDir + "StringID.txt" (per row, by symbolic name: eight blanks, the name,
// " = ", the ID and ";") and opens it in the desktop's text viewer. False with Error
// when the table cannot be read or the file cannot be written.
bool ExportStringIDs(QString* error = nullptr);

} // namespace orvek
