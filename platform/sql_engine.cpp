#include "platform/sql_engine.h"

#include "platform/error_text.h"
#include "platform/server_statement.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace orvek {

namespace {

// One piece of a statement: a word, a quoted name, a string literal, a blank run or
// one other character.
struct Token {
    enum Kind { Word, QuotedName, Literal, Blank, Other } kind;
    QString text;
    // Only a bare word matches, compared without regard to case; a quoted name such as "SELECT"
    // never does.
    bool Is(const char* word) const
    {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// Every character of the statement lands in exactly one token, so joining the tokens' texts gives
// the statement back unchanged, which PostgresSql relies on to rewrite token by token. A digit or
// punctuation mark is a one-character Other token, so 5432 becomes four tokens. A quote or "$$"
// that is never closed runs to the end of the text.
QList<Token> Tokenize(const QString& sql)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype j = i + 1;
        Token::Kind kind = Token::Other;
        if (c == u'\'' || c == u'"') {
            kind = c == u'\'' ? Token::Literal : Token::QuotedName;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote character inside the quotes is an escaped one and does not
                    // end the token: 'it''s' is one Literal.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // A "--" comment counts as a blank run up to, not including, its newline, so it is
            // skipped wherever blanks are and no word inside it is ever rewritten.
            kind = Token::Blank;
            while (j < n && sql.at(j) != u'\n')
                ++j;
        } else if (c.isSpace()) {
            kind = Token::Blank;
            while (j < n && sql.at(j).isSpace())
                ++j;
        } else if (c.isLetter() || c == u'_') {
            kind = Token::Word;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
        } else if (c == u'$') {
            // A dollar-quoted body ($$ ... $$) stays as it is.
            const qsizetype close = sql.indexOf(QLatin1String("$$"), i + 2);
            // Only "$$" opens a body; a lone "$" (as in $1) stays a one-character Other token. The
            // closing "$$" is searched from two characters on, so the opening pair cannot close
            // itself.
            if (i + 1 < n && sql.at(i + 1) == u'$') {
                kind = Token::Literal;
                j = close < 0 ? n : close + 2;
            }
        }
        tokens.append({ kind, sql.mid(i, j - i) });
        i = j;
    }
    return tokens;
}

// The index of the next token after At that is not blank, or -1.
qsizetype NextSolid(const QList<Token>& tokens, qsizetype at)
{
    for (qsizetype k = at + 1; k < tokens.size(); ++k)
        if (tokens.at(k).kind != Token::Blank)
            return k;
    return -1;
}

// Matches Words in order starting at At, skipping blanks between them, and sets Last to the index
// of the final word matched. For "INSERT OR IGNORE" at index 0 the tokens are INSERT, blank, OR,
// blank, IGNORE, so Last becomes 4. Fails at the first word that differs or when tokens run out.
bool WordsAt(const QList<Token>& tokens, qsizetype at, std::initializer_list<const char*> words, qsizetype* last)
{
    qsizetype k = at;
    bool first = true;
    for (const char* word : words) {
        if (!first)
            k = NextSolid(tokens, k);
        first = false;
        if (k < 0 || !tokens.at(k).Is(word))
            return false;
    }
    if (last)
        *last = k;
    return true;
}

} // namespace

namespace {

bool HasServerScheme(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The server's name between the scheme and the database: what follows "//" up to the
// first "/", "?" or "#", less a role ("role@") and a port (":5432").
QString AddressServerName(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1String("//")) + 2;
    qsizetype end = start;
    while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('?')
        && text.at(end) != QLatin1Char('#'))
        ++end;
    QString host = text.mid(start, end - start);
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 address such as [::1]:5432 keeps its colons and its port, since only
    // unbracketed text is cut.
    if (!host.startsWith(QLatin1Char('[')) && host.contains(QLatin1Char(':')))
        host = host.left(host.lastIndexOf(QLatin1Char(':')));
    return host;
}

} // namespace

bool IsServerLocation(const QString& location)
{
    // A folder's path, the common case, begins with "/", and no location (the setting's
    // default) is blank: neither is any of those below, and both are answered without
    // the expression, which the first match would compile.
    const auto first = std::find_if_not(location.begin(), location.end(), [](QChar c) { return c.isSpace(); });
    // The search skips leading blanks; an empty or all-blank location ends there.
    if (first == location.end() || *first == QLatin1Char('/'))
        return false;
    // A scheme, of any name, followed by "//"; PostgreSQL's scheme with anything but
    // "//" after it; a server's name and a port before the first "/".
    static const QRegularExpression address(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*://|postgres(ql)?:|[^/\\s:]+:\\d+(/|$))"),
        QRegularExpression::CaseInsensitiveOption);
    // The expression allows leading blanks itself, so the location needs no trimming before
    // matching.
    return address.match(location).hasMatch();
}

// Answers None for anything that is not a server location, such as a folder's path, so callers can
// ask about any setting. Otherwise the checks run from the scheme to the database name, and the
// first that fails is returned, with the offending part in Detail when Detail is given.
TLocationProblem LocationProblem(const QString& location, QString* detail)
{
    const QString text = location.trimmed();
    if (!IsServerLocation(text))
        return TLocationProblem::None;
    const auto with = [&](TLocationProblem problem, const QString& part) {
        if (detail)
            *detail = part;
        return problem;
    };
    if (!HasServerScheme(text)) {
        const QString scheme = text.left(text.indexOf(QLatin1Char(':')));
        if (scheme.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0
            || scheme.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
            return with(TLocationProblem::OneSlash, scheme + QLatin1Char(':'));
        if (text.indexOf(QLatin1String("://")) == scheme.size())
            return with(TLocationProblem::OtherScheme, scheme + QStringLiteral("://"));
        return with(TLocationProblem::NoScheme, scheme);
    }
    const QString host = AddressServerName(text);
    if (host.isEmpty())
        return TLocationProblem::NoServer;
    if (std::any_of(host.begin(), host.end(), [](QChar c) { return c.isSpace(); }))
        return with(TLocationProblem::ServerWithBlank, host);
    // ParseServerLocation parses in the same strict mode, so an address that passes here reads
    // there with the same host and path.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return TLocationProblem::Unreadable;
    if (!url.password().isEmpty())
        return TLocationProblem::Password;
    // The path holds "/" and the database's name; "/" alone, or no path, means no database was
    // named.
    if (url.path().size() < 2)
        return TLocationProblem::NoDatabase;
    return TLocationProblem::None;
}

// The location goes through IsServerLocation and LocationProblem before it is read, so Server is
// written only for an address that passed both. On failure Server is left as it was and Error says
// why. A password in the address gets its own message.
bool ParseServerLocation(const QString& location, TServerDatabase& server, QString* error)
{
    if (!IsServerLocation(location)) {
        SetError(
            error, QStringLiteral("%1 names no PostgreSQL database (postgresql://host[:port]/database)").arg(location));
        return false;
    }
    switch (LocationProblem(location)) {
    case TLocationProblem::None:
        break;
    case TLocationProblem::Password:
        SetError(error,
            QStringLiteral("The address holds a password; the program takes passwords only from ~/.pgpass or the "
                           "service file"));
        return false;
    default:
        SetError(error,
            QStringLiteral("%1 is not a database address of the form postgresql://host[:port]/database").arg(location));
        return false;
    }
    const QUrl url(location.trimmed(), QUrl::StrictMode);
    server = TServerDatabase {};
    server.Host = url.host();
    // A missing port means PostgreSQL's usual 5432; ServerLocation leaves that port out again.
    server.Port = url.port(5432);
    // The path's leading "/" is dropped and percent-escapes are turned back into characters, so
    // /a%20b names the database "a b".
    server.Database = url.path(QUrl::FullyDecoded).mid(1);
    server.User = url.userName(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("user")))
        server.User = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("service")))
        server.Service = query.queryItemValue(QStringLiteral("service"), QUrl::FullyDecoded);
    return true;
}

namespace {

// A name as a part of a location: every ASCII character but letters, digits and
// "-._~" percent-encoded, so that blanks and the location's own delimiters ("%", "?",
// "&", "=", "@", ":", "/", "#", "+") stay inside the name; other letters stay as typed.
QString EncodedName(const QString& name)
{
    // Example: "my db/2" becomes my%20db%2F2. Each escape has two upper-case hexadecimal digits,
    // and characters from U+0080 up are kept unencoded.
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '-' || u == '.' || u == '_' || u == '~';
        if (plain)
            out += c;
        else
            out += QStringLiteral("%%1").arg(unsigned(u), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

QString ServerLocation(const TServerDatabase& server)
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(server.Host);
    if (server.Port != 5432)
        url.setPort(server.Port);
    QString location = url.toString() + QLatin1Char('/') + EncodedName(server.Database);
    QStringList items;
    if (!server.User.isEmpty())
        items << QStringLiteral("user=") + EncodedName(server.User);
    if (!server.Service.isEmpty())
        items << QStringLiteral("service=") + EncodedName(server.Service);
    if (!items.isEmpty())
        location += QLatin1Char('?') + items.join(QLatin1Char('&'));
    return location;
}

// Used in messages. Unlike ServerLocation it always shows the port and encodes nothing:
// u@h:5432/db.
QString ServerDisplayName(const TServerDatabase& server)
{
    return (server.User.isEmpty() ? QString() : server.User + QLatin1Char('@')) + server.Host + QLatin1Char(':')
        + QString::number(server.Port) + QLatin1Char('/') + server.Database;
}

// Any driver but QPSQL counts as SQLite, including an invalid connection's empty driver name.
TSqlEngine EngineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? TSqlEngine::Postgres : TSqlEngine::Sqlite;
}

namespace {

// Words that are never names of the database, even where a table or column is spelled
// the same: the statement's own words and the types of a column.
bool IsSqlWord(const Token& t)
{
    // Built once on first use; C++ initialises a function-local static only once, even when two
    // threads reach it together.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word : { "ADD", "AFTER", "ALL", "ALTER", "AND", "AS", "ASC", "BEFORE", "BEGIN", "BETWEEN",
                 "BIGINT", "BLOB", "BOOLEAN", "BY", "BYTEA", "CASE", "CAST", "CHAR", "CHECK", "COLLATE", "COLUMN",
                 "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DO",
                 "DOUBLE", "DROP", "EACH", "ELSE", "END", "ESCAPE", "EXCLUDED", "EXECUTE", "EXISTS", "FALSE", "FOR",
                 "FOREIGN", "FROM", "FUNCTION", "GROUP", "HAVING", "IF", "IN", "INDEX", "INNER", "INSERT", "INTEGER",
                 "INTO", "IS", "JOIN", "KEY", "LEFT", "LIKE", "LIMIT", "NEW", "NOT", "NOTHING", "NULL", "NUMERIC",
                 "OFFSET", "OLD", "ON", "OR", "ORDER", "OUTER", "PRECISION", "PRIMARY", "REAL", "REFERENCES", "RENAME",
                 "REPLACE", "RETURNING", "ROLLBACK", "ROW", "SELECT", "SET", "TABLE", "TEXT", "THEN", "TO", "TRIGGER",
                 "TRUE", "UNION", "UNIQUE", "UPDATE", "VALUES", "VARCHAR", "WHEN", "WHERE", "WITH" })
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    // The word is compared in upper case, so select and SELECT are both statement words. A quoted
    // name is never one.
    return t.kind == Token::Word && words.contains(t.text.toUpper());
}

QString Unquoted(const Token& t)
{
    if (t.kind != Token::QuotedName)
        return t.text;
    // Strips the outer quotes and undoubles inner ones: "a""b" gives a"b. A word comes back as
    // written.
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

QString Quoted(const QString& name)
{
    // The inverse of Unquoted: a"b becomes "a""b". Quoting keeps PostgreSQL from folding the name
    // to lower case.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A bare word is a name unless it is in the statement-word list, so words such as AUTOINCREMENT,
// NOCASE or upper count as names wherever PostgresSql does not rewrite them first.
bool IsName(const Token& t)
{
    return t.kind == Token::QuotedName || (t.kind == Token::Word && !IsSqlWord(t));
}

bool IsText(const QList<Token>& tokens, qsizetype at, const char* text)
{
    return at >= 0 && at < tokens.size() && tokens.at(at).text == QLatin1String(text);
}

// The tokens of a statement that name something it makes (a table, a column, an index),
// and the column aliases it gives (AS Name), with the spelling each is given.
struct StatementNames {
    QSet<qsizetype> made; // tokens that make a name
    QSet<qsizetype> typeWords; // the type of a CAST, never a name
    QHash<QString, QString> aliases; // lower case -> spelling
};

// Walks the statement from First, its first solid token. Only CREATE TABLE, ALTER TABLE and CREATE
// [UNIQUE] INDEX make names, while the alias scan runs for every statement. A negative First, from
// an empty or blank statement, finds nothing.
StatementNames FindStatementNames(const QList<Token>& tokens, qsizetype first)
{
    StatementNames found;
    if (first < 0)
        return found;
    qsizetype last = -1;
    // Returns the token after IF NOT EXISTS when those words start at At, otherwise At itself, so
    // the made name is found either way.
    const auto skipIfNotExists = [&](qsizetype at) {
        qsizetype end = -1;
        return WordsAt(tokens, at, { "IF", "NOT", "EXISTS" }, &end) ? NextSolid(tokens, end) : at;
    };
    // In CREATE TABLE IF NOT EXISTS T (A INTEGER, B TEXT CHECK (B <> '')) the table T and the
    // columns A and B are made. The CHECK parentheses raise the depth to 2, so nothing inside them
    // counts as a column.
    if (WordsAt(tokens, first, { "CREATE", "TABLE" }, &last)) {
        const qsizetype name = skipIfNotExists(NextSolid(tokens, last));
        if (name >= 0 && IsName(tokens.at(name))) {
            found.made << name;
            // Each column definition starts after the opening parenthesis or a comma of
            // the column list (CREATE TABLE ... AS SELECT has none).
            int depth = 0;
            bool expectColumn = false;
            const qsizetype list = NextSolid(tokens, name);
            // The walk starts at the column list's "(" or not at all. It stops at the ")" that
            // brings the depth back to 0.
            for (qsizetype k = IsText(tokens, list, "(") ? list : -1; k >= 0; k = NextSolid(tokens, k)) {
                const QString& text = tokens.at(k).text;
                // The token right after "(" or "," at depth 1 is checked before its own text is
                // handled. A table constraint such as PRIMARY KEY (A) begins with a statement
                // word, so it makes no name.
                if (expectColumn) {
                    expectColumn = false;
                    if (IsName(tokens.at(k)))
                        found.made << k;
                }
                if (text == QLatin1String("(")) {
                    expectColumn = ++depth == 1;
                } else if (text == QLatin1String(")")) {
                    if (--depth == 0)
                        break;
                } else if (text == QLatin1String(",") && depth == 1) {
                    expectColumn = true;
                }
            }
        }
    } else if (WordsAt(tokens, first, { "ALTER", "TABLE" }, &last)) {
        // Only the first ADD or TO is used: ADD [COLUMN] [IF NOT EXISTS] X and RENAME [COLUMN A]
        // TO X both make X. The table named after ALTER TABLE is not made; it is spelled like any
        // other reference.
        for (qsizetype k = NextSolid(tokens, last); k >= 0; k = NextSolid(tokens, k)) {
            if (tokens.at(k).Is("ADD") || tokens.at(k).Is("TO")) {
                qsizetype name = NextSolid(tokens, k);
                if (name >= 0 && tokens.at(name).Is("COLUMN"))
                    name = skipIfNotExists(NextSolid(tokens, name));
                if (name >= 0 && IsName(tokens.at(name)))
                    found.made << name;
                break;
            }
        }
    } else if (WordsAt(tokens, first, { "CREATE", "INDEX" }, &last)
        || WordsAt(tokens, first, { "CREATE", "UNIQUE", "INDEX" }, &last)) {
        // The index's name after INDEX [IF NOT EXISTS] is made; the table it indexes is spelled as
        // a reference.
        const qsizetype name = skipIfNotExists(NextSolid(tokens, last));
        if (name >= 0 && IsName(tokens.at(name)))
            found.made << name;
    }
    // Column aliases; AS inside CAST( ... ) is followed by a type.
    QList<bool> castLevels;
    // A stack holds one entry per open parenthesis, saying whether that parenthesis follows CAST.
    // Only the innermost entry decides, so in CAST(X AS VARCHAR(20)) the word after AS is a type.
    for (qsizetype k = first; k >= 0; k = NextSolid(tokens, k)) {
        const Token& t = tokens.at(k);
        if (t.text == QLatin1String("(")) {
            qsizetype before = k - 1;
            while (before >= 0 && tokens.at(before).kind == Token::Blank)
                --before;
            castLevels << (before >= 0 && tokens.at(before).Is("CAST"));
        } else if (t.text == QLatin1String(")")) {
            if (!castLevels.isEmpty())
                castLevels.removeLast();
        } else if (t.Is("AS")) {
            const qsizetype name = NextSolid(tokens, k);
            if (name < 0)
                break;
            if (!castLevels.isEmpty() && castLevels.last()) {
                found.typeWords << name;
            } else if (IsName(tokens.at(name)) && !IsText(tokens, NextSolid(tokens, name), "(")) {
                const QString alias = Unquoted(tokens.at(name));
                found.aliases.insert(alias.toLower(), alias);
            }
        }
    }
    return found;
}

} // namespace

// The first spelling given for a name, in any case, is kept and returned: after Add("Folder"),
// Add("FOLDER") returns Folder and changes nothing.
QString TNameSpelling::Add(const QString& name)
{
    const QString key = name.toLower();
    const auto known = names_.constFind(key);
    if (known != names_.constEnd())
        return *known;
    names_.insert(key, name);
    return name;
}

// Rewrites one SQLite statement for PostgreSQL token by token, keeping blanks and comments in
// place. Names are quoted in the spelling Names holds, and the names the statement makes are added
// to Names, so a table created here is spelled the same way by the statements after it. Clauses
// that PostgreSQL needs at the end (ON CONFLICT) are gathered in Tail and appended once the tokens
// are joined.
QString PostgresSql(const QString& sql, TNameSpelling& names)
{
    QList<Token> tokens = Tokenize(sql);
    // First is the index of the first solid token, or -1 for an empty or all-blank statement.
    const qsizetype first = tokens.isEmpty() ? -1 : (tokens.first().kind == Token::Blank ? NextSolid(tokens, 0) : 0);
    // Column types are rewritten only in table definitions, so REAL or BLOB elsewhere stays as
    // written.
    const bool ddl = first >= 0
        && ((WordsAt(tokens, first, { "CREATE", "TABLE" }, nullptr))
            || WordsAt(tokens, first, { "ALTER", "TABLE" }, nullptr));
    const StatementNames statement = FindStatementNames(tokens, first);
    // A name in the spelling of the statement's aliases, of the database, or as made
    // here; any other word stays as written.
    const auto spelled = [&](qsizetype k) -> QString {
        const Token& t = tokens.at(k);
        // Statement words, CAST types and anything else that is not a name come back as written.
        if (!IsName(t) || statement.typeWords.contains(k))
            return t.text;
        const QString name = Unquoted(t);
        // An alias outranks every other spelling, even for a table or column with the same name.
        const QString alias = statement.aliases.value(name.toLower());
        if (!alias.isEmpty())
            return Quoted(alias);
        // A name the statement makes takes the spelling Add finds for it, or else the one written
        // here, which Add then remembers.
        if (statement.made.contains(k))
            return Quoted(names.Add(name));
        // Any other name is quoted only when Names knows it. An unknown one keeps its text as
        // written, quotes and all, so PostgreSQL folds it to lower case if it is unquoted.
        const QString known = names.Of(name);
        if (!known.isEmpty())
            return Quoted(known);
        return t.text;
    };
    // The clause an INSERT OR form needs after the statement's last token.
    QString tail;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        // A quoted name is never a keyword or function to rewrite; it is only respelled.
        if (t.kind == Token::QuotedName) {
            t.text = spelled(k);
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        qsizetype last = -1;
        const qsizetype next = NextSolid(tokens, k);
        if (WordsAt(tokens, k, { "INTEGER", "PRIMARY", "KEY", "AUTOINCREMENT" }, &last)
            || (ddl && WordsAt(tokens, k, { "INTEGER", "PRIMARY", "KEY" }, &last))) {
            // SQLite gives an INTEGER PRIMARY KEY the next number when none is named.
            t.text = QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
            // Every token after INTEGER up to KEY or AUTOINCREMENT, blanks included, is emptied so
            // that the replacement stands alone. INTEGER PRIMARY KEY AUTOINCREMENT becomes INTEGER
            // GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY. With AUTOINCREMENT this happens in any
            // statement; without it, only in CREATE or ALTER TABLE.
            for (qsizetype d = k + 1; d <= last; ++d)
                tokens[d].text.clear();
            k = last;
        } else if (ddl && t.Is("REAL")) {
            t.text = QStringLiteral("DOUBLE PRECISION");
        } else if (ddl && t.Is("BLOB")) {
            t.text = QStringLiteral("BYTEA");
        } else if (t.Is("COLLATE") && next >= 0 && tokens.at(next).Is("NOCASE")) {
            // COLLATE NOCASE is dropped by emptying both words; the blank between them stays.
            t.text.clear();
            tokens[next].text.clear();
            k = next;
        } else if (t.Is("COLLATE") && next >= 0 && tokens.at(next).Is("SKCZ")) {
            // SKCZ becomes the quoted name of the server collation kPostgresSlovakCollation, and
            // COLLATE stays.
            tokens[next].text = Quoted(QLatin1String(kPostgresSlovakCollation));
            k = next;
        } else if (t.Is("INSERT") && WordsAt(tokens, k, { "INSERT", "OR", "IGNORE" }, &last)) {
            // INSERT OR IGNORE becomes plain INSERT, with ON CONFLICT DO NOTHING at the end, which
            // skips a row that breaks any unique constraint.
            t.text = QStringLiteral("INSERT");
            for (qsizetype d = k + 1; d <= last; ++d)
                tokens[d].text.clear();
            tail = QStringLiteral(" ON CONFLICT DO NOTHING");
            k = last;
        } else if (t.Is("INSERT") && WordsAt(tokens, k, { "INSERT", "OR", "REPLACE" }, &last)) {
            t.text = QStringLiteral("INSERT");
            for (qsizetype d = k + 1; d <= last; ++d)
                tokens[d].text.clear();
            // The names of the column list, in their spelling.
            QStringList columns;
            // The column list is the first parenthesis after REPLACE. Each name in it up to ")" is
            // spelled as it will appear in the statement.
            qsizetype c = last;
            while (c < tokens.size() && tokens.at(c).text != QLatin1String("("))
                ++c;
            for (++c; c < tokens.size() && tokens.at(c).text != QLatin1String(")"); ++c)
                if (IsName(tokens.at(c)))
                    columns << spelled(c);
            if (!columns.isEmpty()) {
                QStringList sets;
                for (qsizetype n = 1; n < columns.size(); ++n)
                    sets << columns.at(n) + QStringLiteral(" = EXCLUDED.") + columns.at(n);
                // The first column is the conflict target, so it must carry a unique index or
                // constraint on the server, as PostgreSQL requires. INSERT OR REPLACE INTO T
                // (Name, Value) VALUES (?, ?), with both columns known, ends in ON CONFLICT
                // ("Name") DO UPDATE SET "Value" = EXCLUDED."Value". With one column it ends in DO
                // NOTHING, and with no column list nothing is added.
                tail = QStringLiteral(" ON CONFLICT (") + columns.first() + QLatin1Char(')')
                    + (sets.isEmpty() ? QStringLiteral(" DO NOTHING")
                                      : QStringLiteral(" DO UPDATE SET ") + sets.join(QStringLiteral(", ")));
            }
            k = last;
        } else if ((t.Is("upper") || t.Is("lower")) && IsText(tokens, next, "(")) {
            // upper( and lower( call the server functions that EnsurePostgresFunctions creates,
            // which change case under the collation kPostgresSlovakCollation.
            t.text = QStringLiteral("orvek_") + t.text.toLower();
        } else if (t.Is("ifnull") && IsText(tokens, next, "(")) {
            // coalesce takes ifnull's two arguments in the same order.
            t.text = QStringLiteral("coalesce");
        } else if (t.Is("LIKE")) {
            // ILIKE keeps SQLite's case-insensitive LIKE. When a placeholder or a string literal
            // follows LIKE and no ESCAPE follows it, an empty ESCAPE clause is added, which in
            // PostgreSQL turns escaping off, so a backslash in the pattern matches itself. A
            // pattern written any other way gets no clause.
            t.text = QStringLiteral("ILIKE");
            // SQLite's LIKE knows no escape character unless one is named; PostgreSQL's
            // takes the backslash.
            const qsizetype after = next >= 0 ? NextSolid(tokens, next) : -1;
            if (next >= 0 && (tokens.at(next).text == QLatin1String("?") || tokens.at(next).kind == Token::Literal)
                && (after < 0 || !tokens.at(after).Is("ESCAPE")))
                tokens[next].text += QStringLiteral(" ESCAPE ''");
        } else {
            t.text = spelled(k);
        }
    }
    QString out;
    for (const Token& t : std::as_const(tokens))
        out += t.text;
    if (!tail.isEmpty()) {
        // Trailing blanks and semicolons are removed before the tail, so INSERT OR IGNORE INTO T
        // VALUES (1); ends as VALUES (1) ON CONFLICT DO NOTHING rather than putting the clause
        // after the semicolon.
        while (out.endsWith(QLatin1Char(';')) || (!out.isEmpty() && out.back().isSpace()))
            out.chop(1);
        out += tail;
    }
    return out;
}

namespace {

// The program's schema: the file it is read from, and once read its table names and the
// stems of its numbered ones, as the file spells them.
struct ProgramSchema {
    // An empty path makes IsProgramTable accept every table.
    QString path;
    // Set before the file is read, so a file that cannot be opened is tried only once per path.
    bool read = false;
    QSet<QString> tables;
    // The stems of numbered tables, such as Data for Data3; see TrailingNumberStem.
    QSet<QString> stems;
};
// Guards g_schema. IsProgramTable holds it while reading the file.
QMutex g_schemaMutex;
ProgramSchema g_schema;

// The table of the groups of folders, whose IDs number the folder tables.
constexpr const char* kGroupTable = "MeasureNameList";

// The name less its trailing decimal number, and the number; an empty stem when the name
// ends in none, or in one written with a leading zero (which no group's table has).
QString TrailingNumberStem(const QString& name, int* number = nullptr)
{
    // Example: Data12 gives the stem Data and the number 12. Data012 and Data give an empty stem,
    // and so does 12, because nothing is left before the digits. A number too large for int also
    // gives no stem.
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    if (end == name.size() || name.at(end) == QLatin1Char('0'))
        return QString();
    bool ok = false;
    const int value = name.mid(end).toInt(&ok);
    if (!ok)
        return QString();
    if (number)
        *number = value;
    return name.left(end);
}

void ReadProgramSchema(ProgramSchema& schema)
{
    schema.read = true;
    // The file is read over a connection of its own, named after the schema's address in
    // hexadecimal.
    const QString connection = QStringLiteral("ProgramSchema@%1").arg(reinterpret_cast<quintptr>(&schema), 0, 16);
    {
        // The file is opened read-only. If it cannot be opened, the table set ends up holding only
        // the meta table.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(schema.path);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (source.open()) {
            QSqlQuery query(source);
            // sqlite_master lists SQLite's own tables under names that start with sqlite_. The '!'
            // escape makes '_' literal in the pattern, since '_' alone matches any character.
            if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite!_%' ESCAPE '!'")))
                while (query.next()) {
                    const QString name = query.value(0).toString();
                    schema.tables.insert(name);
                    if (const QString stem = TrailingNumberStem(name); !stem.isEmpty())
                        schema.stems.insert(stem);
                }
        }
        // The handles leave scope at the end of the block, before removeDatabase, because Qt
        // expects no handle of a connection to remain when it is removed.
        source.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // kPostgresMetaTable counts as the program's whether or not the file lists it.
    schema.tables.insert(QString::fromLatin1(kPostgresMetaTable));
}

// The IDs of the server's groups of folders, read through the connection of Driver.
bool ReadServerGroups(const QSqlDriver* driver, QSet<int>& groups)
{
    // Groups is cleared first, so a failure leaves it empty. A server without the group table
    // answers true with no groups; only a failing statement answers false.
    groups.clear();
    QSqlQuery query(driver->createResult());
    const QString table = Quoted(QString::fromLatin1(kGroupTable));
    // to_regclass gets the quoted name, so the table's mixed case is kept. It returns NULL rather
    // than raising an error for a missing table, and an error would end the caller's PostgreSQL
    // transaction.
    if (!RunOnServer(query, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), { table }) || !query.next())
        return false;
    if (!query.value(0).toBool())
        return true;
    if (!RunOnServer(query, QStringLiteral("SELECT \"ID\" FROM ") + table))
        return false;
    while (query.next())
        groups.insert(query.value(0).toInt());
    return true;
}

// The spelling of each server database this process talks to, by the database's
// address; a connection names its database in a property of its driver.
struct SharedSpelling {
    TNameSpelling names;
    // True once the server's names have been read into names since the last ForgetNameSpelling.
    // Names that statements made stay in names either way.
    bool loaded = false;
};
QMutex g_spellingMutex;
// Keyed by host:port/database as AttachNameSpelling writes it, so every connection to the same
// database shares one spelling.
QHash<QString, SharedSpelling> g_spellings;
constexpr const char* kSpellingProperty = "orvekNameSpelling";

// An empty key means the connection was never given a spelling.
QString SpellingKey(const QSqlDriver* driver)
{
    return driver ? driver->property(kSpellingProperty).toString() : QString();
}

// The names the server holds in the connection's schema for the program's tables (see
// IsProgramTable): the tables, their columns and their indexes. Another program's
// tables in the same database, whatever their names, spell nothing of the program's.
bool ReadServerNames(const QSqlDriver* driver, QStringList& names)
{
    QSet<int> groups;
    if (!ReadServerGroups(driver, groups))
        return false;
    QSqlQuery query(driver->createResult());
    // Each row pairs a name with the table it belongs to: a table with itself, a column with its
    // table, and an index with the table it indexes. relkind r and p are ordinary and partitioned
    // tables; attnum > 0 leaves out system columns, and attisdropped leaves out dropped ones. Only
    // the current schema is read.
    if (!RunOnServer(query,
            QStringLiteral(
                "SELECT c.relname, c.relname FROM pg_catalog.pg_class c WHERE c.relnamespace = "
                "current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                "UNION ALL SELECT a.attname, c.relname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON "
                "c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                "AND a.attnum > 0 AND NOT a.attisdropped "
                "UNION ALL SELECT i.relname, c.relname FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class i ON i.oid "
                "= "
                "x.indexrelid JOIN pg_catalog.pg_class c ON c.oid = x.indrelid WHERE c.relnamespace = "
                "current_schema()::regnamespace")))
        return false;
    // A name is kept only when its table is the program's, so a column of another program's table
    // cannot set a spelling.
    while (query.next())
        if (IsProgramTable(query.value(1).toString(), groups))
            names << query.value(0).toString();
    return true;
}

} // namespace

void SetProgramSchema(const QString& sqlitePath)
{
    const QMutexLocker lock(&g_schemaMutex);
    // The same path keeps what was already read. A new path resets the schema to unread, and the
    // next IsProgramTable reads it.
    if (g_schema.path == sqlitePath)
        return;
    g_schema = ProgramSchema {};
    g_schema.path = sqlitePath;
}

// Accepts a table that the schema file lists, or a numbered one whose stem the file uses and whose
// number is an ID in Groups. With Data3 in the file, Data7 counts only when group 7 exists.
bool IsProgramTable(const QString& name, const QSet<int>& groups)
{
    const QMutexLocker lock(&g_schemaMutex);
    if (g_schema.path.isEmpty())
        return true;
    if (!g_schema.read)
        ReadProgramSchema(g_schema);
    if (g_schema.tables.contains(name))
        return true;
    int number = 0;
    const QString stem = TrailingNumberStem(name, &number);
    return !stem.isEmpty() && g_schema.stems.contains(stem) && groups.contains(number);
}

// The set is empty when the group table is missing or cannot be read, on either engine.
QSet<int> ProgramGroups(QSqlDatabase& db)
{
    QSet<int> groups;
    if (IsPostgres(db)) {
        if (db.driver())
            ReadServerGroups(db.driver(), groups);
        return groups;
    }
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT ID FROM ") + Quoted(QString::fromLatin1(kGroupTable))))
        while (query.next())
            groups.insert(query.value(0).toInt());
    return groups;
}

// Keys the driver by host:port/database, the key that EngineSql looks up. Only a PostgreSQL
// connection with a driver gets a key.
void AttachNameSpelling(QSqlDatabase& db)
{
    if (!IsPostgres(db) || !db.driver())
        return;
    db.driver()->setProperty(kSpellingProperty,
        db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.databaseName());
}

// Keeps the names already learned and only marks them unread, so the next EngineSql on this
// database asks the server again. ExecServerStatement calls this after an unknown table or column.
void ForgetNameSpelling(const QSqlDriver* driver)
{
    const QString key = SpellingKey(driver);
    const QMutexLocker lock(&g_spellingMutex);
    const auto found = g_spellings.find(key);
    if (found != g_spellings.end())
        found->loaded = false;
}

QString EngineSql(const QSqlDriver* driver, const QString& sql)
{
    // A SQLite connection, or no driver, runs the statement as written.
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return sql;
    const QString key = SpellingKey(driver);
    // Without a key the statement gets a spelling of its own, used once, so only the names it
    // makes and its aliases are quoted.
    if (key.isEmpty()) {
        TNameSpelling none;
        return PostgresSql(sql, none);
    }
    // The loaded flag is read under the lock and the catalog outside it. Two threads may both read
    // the catalog, and each then adds the same names.
    bool loaded = false;
    {
        const QMutexLocker lock(&g_spellingMutex);
        loaded = g_spellings[key].loaded;
    }
    QStringList read;
    // Read without the lock: the server answers in its own time. A server that cannot
    // answer now (a transaction a failed statement ended) is asked again next time.
    const bool fresh = !loaded && ReadServerNames(driver, read);
    const QMutexLocker lock(&g_spellingMutex);
    SharedSpelling& shared = g_spellings[key];
    // Each name read is given to Set on the shared spelling under the lock, and the statement is
    // rewritten with that spelling.
    if (fresh) {
        for (const QString& name : std::as_const(read))
            shared.names.Set(name);
        shared.loaded = true;
    }
    return PostgresSql(sql, shared.names);
}

QString EngineSql(const QSqlDatabase& db, const QString& sql)
{
    return EngineSql(db.driver(), sql);
}

// Gives a name's spelling on the server: with the table known as MeasureNameList, measurenamelist
// comes back as MeasureNameList. An unknown name comes back as given, and on SQLite every name
// does.
QString EngineName(const QSqlDatabase& db, const QString& name)
{
    if (!IsPostgres(db))
        return name;
    // The spelling is read (when not yet known) by putting the name through a statement.
    const QString quoted = EngineSql(db, Quoted(name));
    // The statement is the quoted name alone, so stripping its outer quotes and undoubling inner
    // ones gives the name.
    return quoted.size() >= 2 ? quoted.mid(1, quoted.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
                              : name;
}

namespace {

// Rows takes the advisory lock shared, so several row writers run together; any other kind takes
// it exclusively and waits for them all. Both are transaction-level locks, released by COMMIT or
// ROLLBACK.
QString WriteLockStatement(TWriteLock lock)
{
    return lock == TWriteLock::Rows ? QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1)").arg(kPostgresWriteLock)
                                    : QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPostgresWriteLock);
}

} // namespace

// SQLite's BEGIN IMMEDIATE takes the write lock at once. On PostgreSQL the transaction opens as
// read committed and takes the advisory lock as its first statement.
QStringList BeginWriteStatements(const QSqlDatabase& db, TWriteLock lock)
{
    if (!IsPostgres(db))
        return { QStringLiteral("BEGIN IMMEDIATE") };
    return { QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), WriteLockStatement(lock) };
}

// Only the lock statement, for a caller that opens the transaction itself.
QStringList PostgresOneTripPostStatements(TWriteLock lock)
{
    return { WriteLockStatement(lock) };
}

// Checks first and creates only when the functions are missing, so opening a connection normally
// costs one query. Creation runs in one transaction under the exclusive write lock, so
// workstations that open the database together do not create the functions at the same moment, and
// CREATE OR REPLACE lets a repeat replace rather than fail.
bool EnsurePostgresFunctions(QSqlDatabase& db, QString* error)
{
    QSqlQuery query(db);
    if (RunOnServer(query,
            QStringLiteral("SELECT to_regprocedure('orvek_upper(text)') IS NOT NULL AND "
                           "to_regprocedure('orvek_count_change()') IS NOT NULL"))
        && query.next() && query.value(0).toBool())
        return true;
    // The collation is quoted so that its name is taken exactly as written.
    const QString collation = QStringLiteral("\"%1\"").arg(QLatin1String(kPostgresSlovakCollation));
    const QStringList statements {
        QStringLiteral("BEGIN"),
        QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPostgresWriteLock),
        QStringLiteral("CREATE OR REPLACE FUNCTION orvek_upper(t text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "AS $$ SELECT upper(t COLLATE %1) $$")
            .arg(collation),
        QStringLiteral("CREATE OR REPLACE FUNCTION orvek_lower(t text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "AS $$ SELECT lower(t COLLATE %1) $$")
            .arg(collation),
        // The counter of the table named by the trigger's argument, one step per row.
        QStringLiteral("CREATE OR REPLACE FUNCTION orvek_count_change() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "BEGIN UPDATE \"TableChangeCounters\" SET \"Counter\" = \"Counter\" + 1 "
                       "WHERE \"TableName\" = TG_ARGV[0]; "
                       "RETURN NULL; END $$"),
        QStringLiteral("COMMIT"),
    };
    // The first failing statement stops the run, and ROLLBACK then ends the transaction and
    // releases the lock.
    for (const QString& statement : statements) {
        if (!RunOnServer(query, statement)) {
            SetError(error,
                QStringLiteral("Cannot create the functions of the program on the database server: %1")
                    .arg(query.lastError().text()));
            RunOnServer(query, QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return true;
}

} // namespace orvek
