// Every statement of the program goes through the engine seam of platform/ (ExecBound,
// PrepareQuery, the posts, ExecScript), which gives a server the form of a statement it
// understands. A statement run past it works on SQLite and fails on a server, so the
// sources above platform/ are searched for one: a query or database object of QtSql
// that runs or prepares a text itself, a query made with its text, or a model given a
// text to run.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString SourceRoot()
{
    return QDir(QStringLiteral(ORVEK_TEST_DATA_DIR) + "/../..").absolutePath();
}

// "file:line: the call" for each statement Text runs past the seam.
QStringList StatementsPastTheSeam(const QString& fileName, const QString& text)
{
    QStringList found;
    const auto lineOf = [&](qsizetype at) { return text.left(at).count(QLatin1Char('\n')) + 1; };
    const auto report = [&](const QRegularExpressionMatch& match) {
        found << QString("%1:%2: %3")
                     .arg(fileName)
                     .arg(lineOf(match.capturedStart()))
                     .arg(match.captured(0).simplified());
    };
    // The names of the QSqlQuery and QSqlDatabase objects of the file: declared alone,
    // in a list after a first one, or as an array.
    QSet<QString> names;
    static const QRegularExpression declaration(
        R"(\bQSql(?:Query|Database)\b\s*[&*]?\s*(\w+)(\s*\[[^\]]*\])?\s*[({;=,)\[])");
    static const QRegularExpression more(R"(^\s*\([^()]*\)\s*,\s*(\w+)\s*[({])");
    for (auto it = declaration.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        names << match.captured(1);
        // "QSqlQuery a(db), b(db)": the names after the first.
        qsizetype at = match.capturedEnd(1);
        for (;;) {
            const QRegularExpressionMatch next = more.match(text.mid(at, 200));
            if (!next.hasMatch())
                break;
            names << next.captured(1);
            at += next.capturedEnd(1);
        }
    }
    for (const QString& name : std::as_const(names)) {
        // Run or prepared with a text; a bare exec() runs what PrepareQuery prepared.
        const QRegularExpression call(
            QString(R"(\b%1\s*(\[[^\]]*\])?\s*(\.|->)\s*(exec|prepare|execBatch)\s*\(\s*[^\s)])")
                .arg(QRegularExpression::escape(name)));
        for (auto it = call.globalMatch(text); it.hasNext();)
            report(it.next());
    }
    static const QRegularExpression others[] = {
        // A query object made for one statement and run at once.
        QRegularExpression(R"(\bQSqlQuery\s*\([^;]*?\)\s*\.\s*(exec|prepare)\s*\(\s*[^\s)])"),
        // A query made with its text runs it in the constructor.
        QRegularExpression(R"(\bQSqlQuery\s+\w+\s*[({]\s*(QStringLiteral|QLatin1String|QString|u?")[^;]*;)"),
        // A model that runs a text itself.
        QRegularExpression(R"(\bsetQuery\s*\(\s*(QStringLiteral|QLatin1String|QString|u?")[^;]*;)"),
    };
    for (const QRegularExpression& pattern : others)
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            report(it.next());
    return found;
}

TEST(StatementSeam, TheSearchFindsEachWayPastTheSeam)
{
    const struct {
        const char* source;
        int found;
    } cases[] = {
        { "QSqlQuery query(db);\nquery.exec(QStringLiteral(\"SELECT 1\"));", 1 },
        { "QSqlQuery query(db);\nquery.prepare(\n    sql);\nquery.exec();", 1 },
        { "QSqlQuery first(db), second(db);\nsecond.exec(\"SELECT 1\");", 1 },
        { "QSqlQuery statements[2] = { QSqlQuery(db), QSqlQuery(db) };\nstatements[1].prepare(sql);", 1 },
        { "void Run(QSqlQuery& query) { query.exec(text); }", 1 },
        { "QSqlDatabase db = Open();\ndb.exec(QStringLiteral(\"VACUUM\"));", 1 },
        { "QSqlQuery(db).exec(QStringLiteral(\"SELECT 1\"));", 1 },
        { "QSqlQuery query(QStringLiteral(\"SELECT 1\"), db);", 1 },
        { "model->setQuery(QStringLiteral(\"SELECT 1\"), db);", 1 },
        // Through the seam, and exec of other objects.
        { "QSqlQuery query(db);\nExecBound(query, QStringLiteral(\"SELECT 1\"));\nPrepareQuery(query, sql);\n"
          "query.bindValue(0, 1);\nquery.exec();\nmodel->setQuery(std::move(query));",
            0 },
        { "QDialog dialog;\ndialog.exec();\ndrag.exec(Qt::MoveAction);\nmenu->exec(QCursor::pos());", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(StatementsPastTheSeam("x.cpp", QString::fromUtf8(c.source)).size(), c.found)
            << StatementsPastTheSeam("x.cpp", QString::fromUtf8(c.source)).join("\n").toStdString();
    }
}

TEST(StatementSeam, NoSourceAbovePlatformRunsAStatementPastTheSeam)
{
    QStringList found;
    int files = 0;
    for (const char* folder : { "app", "core", "engine", "richtext", "database", "sources", "mainwindow" }) {
        QDirIterator it(SourceRoot() + "/" + folder, { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            found << StatementsPastTheSeam(
                QDir(SourceRoot()).relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
    }
    ASSERT_GT(files, 100) << "the sources were not found under " << SourceRoot().toStdString();
    EXPECT_EQ(found, QStringList()) << found.join("\n").toStdString();
}

} // namespace
