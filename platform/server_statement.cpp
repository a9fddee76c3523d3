#include "platform/server_statement.h"

#include "platform/error_text.h"
#include "platform/libpq_library.h"
#include "platform/server_faults.h"

#include <poll.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <vector>

namespace orvek {

namespace {

// Type numbers of the server's types that an answer's values are read as.
constexpr Oid kBoolType = 16, kByteaType = 17, kInt8Type = 20, kInt2Type = 21, kInt4Type = 23, kOidType = 26,
              kFloat4Type = 700, kFloat8Type = 701, kNumericType = 1700, kDateType = 1082, kTimeType = 1083,
              kTimestampType = 1114, kTimestampTzType = 1184, kTimeTzType = 1266;

PGconn* ConnectionOf(const QSqlDriver* driver)
{
    // The driver names the handle's type by libpq's struct (pg_conn*) or its typedef.
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Sql with each "?" placeholder outside quoted texts, quoted names, comments and
// dollar-quoted bodies numbered as the server numbers parameters ($1, $2 ...); Count
// receives how many there are.
QString NumberedPlaceholders(const QString& sql, int& count)
{
    QString text;
    text.reserve(sql.size() + 16);
    count = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        qsizetype end = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name; a doubled quote stays inside it.
            end = i + 1;
            while (end < size && (sql.at(end) != c || (end + 1 < size && sql.at(end + 1) == c && ++end)))
                ++end;
        } else if (c == QLatin1Char('-') && i + 1 < size && sql.at(i + 1) == QLatin1Char('-')) {
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? size - 1 : end;
        } else if (c == QLatin1Char('/') && i + 1 < size && sql.at(i + 1) == QLatin1Char('*')) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? size - 1 : end + 1;
        } else if (c == QLatin1Char('$')) {
            // A dollar-quoted body ($$...$$ or $tag$...$tag$, the tag a name).
            qsizetype close = i + 1;
            while (close < size
                && (sql.at(close).isLetter() || sql.at(close) == QLatin1Char('_')
                    || (close > i + 1 && sql.at(close).isDigit())))
                ++close;
            if (close < size && sql.at(close) == QLatin1Char('$')) {
                const QString tag = sql.mid(i, close - i + 1);
                const qsizetype body = sql.indexOf(tag, close + 1);
                end = body < 0 ? size - 1 : body + tag.size() - 1;
            }
        } else if (c == QLatin1Char('?')) {
            text += QLatin1Char('$') + QString::number(++count);
            continue;
        }
        text += QStringView(sql).mid(i, std::min(end, size - 1) - i + 1);
        i = std::min(end, size - 1);
    }
    return text;
}

// The values of one statement in the form the server takes parameters: each a text the
// server reads as a value of the type its place asks for (a number compared with a text
// column, a text put into a number column), as it reads a quoted literal; a byte array
// as its bytes.
struct Parameters {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    explicit Parameters(const QVariantList& list)
    {
        data.reserve(size_t(list.size()));
        for (const QVariant& value : list)
            Add(value);
        for (size_t i = 0; i < data.size(); ++i) {
            values.push_back(data[i].isNull() ? nullptr : data[i].constData());
            lengths.push_back(int(data[i].size()));
        }
    }
    int Count() const { return int(data.size()); }

private:
    void Add(const QVariant& value)
    {
        Oid type = 0;
        int format = 0;
        QByteArray bytes;
        if (!IsNull(value)) {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
                bytes = value.toBool() ? "1" : "0";
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double number = value.toDouble();
                if (std::isnan(number))
                    bytes = "NaN";
                else if (std::isinf(number))
                    bytes = number < 0 ? "-Infinity" : "Infinity";
                else
                    bytes = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QMetaType::QByteArray:
                bytes = value.toByteArray();
                // Bytes go as they are; an empty array is still a value.
                if (bytes.isNull())
                    bytes = QByteArray("", 0);
                type = kByteaType;
                format = 1;
                break;
            case QMetaType::QDate:
                bytes = value.toDate().toString(Qt::ISODate).toLatin1();
                break;
            case QMetaType::QTime:
                bytes = value.toTime().toString(Qt::ISODateWithMs).toLatin1();
                break;
            case QMetaType::QDateTime:
                bytes = value.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
                break;
            default:
                bytes = value.toString().toUtf8();
                // An empty text is a value, not a null.
                if (bytes.isNull())
                    bytes = QByteArray("", 0);
                break;
            }
        }
        data.push_back(bytes);
        types.push_back(type);
        formats.push_back(format);
    }

    static bool IsNull(const QVariant& value)
    {
        if (value.isNull())
            return true;
        switch (value.metaType().id()) {
        case QMetaType::QString:
            return static_cast<const QString*>(value.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(value.constData())->isNull();
        case QMetaType::QDate:
            return !value.toDate().isValid();
        case QMetaType::QTime:
            return !value.toTime().isValid();
        case QMetaType::QDateTime:
            return !value.toDateTime().isValid();
        default:
            return false;
        }
    }
};

QMetaType TypeOfColumn(Oid type)
{
    switch (type) {
    case kBoolType:
        return QMetaType::fromType<bool>();
    case kInt8Type:
        return QMetaType::fromType<qlonglong>();
    case kInt2Type:
    case kInt4Type:
    case kOidType:
        return QMetaType::fromType<int>();
    case kNumericType:
    case kFloat4Type:
    case kFloat8Type:
        return QMetaType::fromType<double>();
    case kDateType:
        return QMetaType::fromType<QDate>();
    case kTimeType:
    case kTimeTzType:
        return QMetaType::fromType<QTime>();
    case kTimestampType:
    case kTimestampTzType:
        return QMetaType::fromType<QDateTime>();
    case kByteaType:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// A connection's wait for the server: each wait ends when the server sends something or
// when it has sent nothing for ServerSilenceMs.
class TServerWait {
public:
    explicit TServerWait(PGconn* connection)
        : connection_(connection)
    {
    }
    // Waits until the socket can be read (and, with Writing, written); False when the
    // server stayed silent or the socket failed.
    bool Wait(bool writing)
    {
        const int bound = ServerSilenceMs();
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            pollfd socket { Pq().PQsocket(connection_), short(POLLIN | (writing ? POLLOUT : 0)), 0 };
            if (socket.fd < 0)
                return false;
            const qint64 left = bound - clock.elapsed();
            if (left <= 0) {
                silent_ = true;
                return false;
            }
            const int ready = ::poll(&socket, 1, int(left));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }
    // The next result of the connection (null when its results are read), read within
    // the bound.
    bool NextResult(PGresult*& result)
    {
        result = nullptr;
        while (Pq().PQisBusy(connection_)) {
            if (!Wait(false))
                return false;
            if (!Pq().PQconsumeInput(connection_)) {
                // The connection ended: what the server sent before it (why it ended
                // the connection) is still to be read.
                result = Pq().PQgetResult(connection_);
                return result != nullptr;
            }
        }
        result = Pq().PQgetResult(connection_);
        return true;
    }
    // Sends what the connection holds to send, within the bound.
    bool Flush()
    {
        for (;;) {
            const int left = Pq().PQflush(connection_);
            if (left == 0)
                return true;
            if (left < 0 || !Wait(true))
                return false;
            // The server may answer before it read everything: its answer is taken in,
            // so that neither side waits for the other.
            if (!Pq().PQconsumeInput(connection_))
                return false;
        }
    }
    bool Silent() const { return silent_; }

private:
    PGconn* connection_;
    bool silent_ = false;
};

// What the server said on its own while the program waited: a message it sends when it
// ends the connection (FATAL, "terminating connection due to administrator command")
// arrives outside any statement's answer, and the client library hands it to the
// connection's notice receiver. Kept here, it names the cause of the loss that follows;
// every other notice goes on to the receiver the connection had.
struct TServerNotices {
    PQnoticeReceiver previous = nullptr;
    QString fatal;

    static void Receive(void* arg, const PGresult* notice)
    {
        auto* notices = static_cast<TServerNotices*>(arg);
        const char* severity = Pq().PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
        if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
            notices->fatal = QString::fromUtf8(Pq().PQresultErrorMessage(notice)).trimmed();
        else if (notices->previous)
            notices->previous(nullptr, notice);
    }
};

class TServerResult final : public QSqlResult {
public:
    explicit TServerResult(const QSqlDriver* driver)
        : QSqlResult(driver)
    {
    }
    ~TServerResult() override { ClearAnswer(); }
    TServerResult(const TServerResult&) = delete;
    TServerResult& operator=(const TServerResult&) = delete;

    bool RunStatement(const QStringList& before, const QString& sql, const QVariantList& values);

protected:
    QVariant data(int field) override;
    bool isNull(int field) override { return !answer_ || at() < 0 || Pq().PQgetisnull(answer_, at(), field) != 0; }
    bool reset(const QString& sql) override { return RunStatement({}, sql, {}); }
    bool savePrepare(const QString& sql) override
    {
        clear();
        prepared_ = sql;
        setQuery(sql);
        return true;
    }
    bool prepare(const QString& sql) override { return savePrepare(sql); }
    bool exec() override { return RunStatement({}, prepared_, boundValues()); }
    bool fetch(int row) override
    {
        if (!answer_ || row < 0 || row >= Pq().PQntuples(answer_))
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return answer_ && fetch(Pq().PQntuples(answer_) - 1); }
    int size() override { return answer_ && isSelect() ? Pq().PQntuples(answer_) : -1; }
    int numRowsAffected() override
    {
        if (!answer_)
            return -1;
        const char* count = Pq().PQcmdTuples(answer_);
        return count && *count ? QByteArray(count).toInt() : -1;
    }
    QSqlRecord record() const override;
    // The key the last INSERT gave its row: the value the session's sequence gave last.
    QVariant lastInsertId() const override
    {
        if (!answer_ || qstrncmp(Pq().PQcmdStatus(answer_), "INSERT", 6) != 0)
            return QVariant();
        TServerResult last(driver());
        if (!last.RunStatement({}, QStringLiteral("SELECT lastval()"), {}) || !last.fetch(0))
            return QVariant();
        return last.data(0);
    }
    void detachFromResultSet() override { ClearAnswer(); }
    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(answer_)); }

private:
    void ClearAnswer()
    {
        if (answer_)
            Pq().PQclear(answer_);
        answer_ = nullptr;
    }
    void Fail(const QString& message, const QString& code = QString())
    {
        setLastError(QSqlError(QStringLiteral("QPSQL: Unable to create query"),
            code.isEmpty() ? message : message + QStringLiteral("(%1)").arg(code), QSqlError::StatementError, code));
    }
    // The connection given up: the server stayed silent or its socket failed mid-answer.
    // Closed, the driver counts it lost, and the next use of the database connects anew.
    void Abandon(const QString& message)
    {
        if (QSqlDriver* owner = const_cast<QSqlDriver*>(driver()))
            owner->close();
        Fail(message);
    }

    PGresult* answer_ = nullptr;
    QString prepared_;
};

bool TServerResult::RunStatement(const QStringList& before, const QString& sql, const QVariantList& values)
{
    ClearAnswer();
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);
    setLastError(QSqlError());
    setQuery(sql);
    PGconn* connection = ConnectionOf(driver());
    if (!connection || Pq().PQstatus(connection) != CONNECTION_OK) {
        Fail(QString::fromLatin1(kNoConnectionText));
        return false;
    }
    TServerWait wait(connection);
    TServerNotices notices;
    notices.previous = Pq().PQsetNoticeReceiver(connection, &TServerNotices::Receive, &notices);
    const auto restoreNotices = [&] { Pq().PQsetNoticeReceiver(connection, notices.previous, nullptr); };
    // The connection given up, with every word there is of why: the server's own (an
    // answer or a notice it sent before it ended the connection) and the client's.
    const auto lost = [&](const QString& answer = QString()) {
        QString cause = wait.Silent() ? QStringLiteral("%1 %2 s; the connection was closed")
                                            .arg(QLatin1String(kServerSilentText))
                                            .arg((ServerSilenceMs() + 999) / 1000)
                                      : QString::fromUtf8(Pq().PQerrorMessage(connection)).trimmed();
        for (const QString& words : { answer, notices.fatal })
            if (!words.isEmpty() && !cause.contains(words))
                cause = words + QLatin1Char('\n') + cause;
        restoreNotices();
        Abandon(cause);
        return false;
    };
    // Whatever another user of the connection left unread goes first, and so does what
    // the server sent meanwhile on its own (that it ends the connection).
    for (PGresult* left = nullptr; wait.NextResult(left) && left;)
        Pq().PQclear(left);
    if (!wait.Silent() && Pq().PQstatus(connection) == CONNECTION_OK && !Pq().PQconsumeInput(connection))
        while (PGresult* left = Pq().PQgetResult(connection))
            Pq().PQclear(left);
    if (wait.Silent() || Pq().PQstatus(connection) != CONNECTION_OK)
        return lost();

    int count = 0;
    const QByteArray text = NumberedPlaceholders(sql, count).toUtf8();
    if (count != values.size()) {
        restoreNotices();
        Fail(QStringLiteral("The statement's placeholders and values do not pair up; it was not sent"));
        return false;
    }
    const Parameters parameters(values);
    const bool pipeline = !before.isEmpty();
    // The statements are sent without waiting on a full socket, so that the wait for a
    // server that reads nothing is bounded too.
    Pq().PQsetnonblocking(connection, 1);
    bool sent = !pipeline || Pq().PQenterPipelineMode(connection);
    for (const QString& statement : before) {
        const QByteArray one = statement.toUtf8();
        sent = sent && Pq().PQsendQueryParams(connection, one.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    sent = sent
        && Pq().PQsendQueryParams(connection, text.constData(), parameters.Count(), parameters.types.data(),
            parameters.values.data(), parameters.lengths.data(), parameters.formats.data(), 0);
    sent = sent && (!pipeline || Pq().PQpipelineSync(connection)) && wait.Flush();
    // One result per statement, then (in a pipeline) the end of the round trip.
    std::vector<PGresult*> results;
    bool read = sent;
    for (PGresult* result = nullptr; read;) {
        read = wait.NextResult(result);
        if (!read)
            break;
        if (!result) {
            if (!pipeline)
                break;
            continue;
        }
        if (Pq().PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            Pq().PQclear(result);
            break;
        }
        results.push_back(result);
        if (Pq().PQstatus(connection) != CONNECTION_OK)
            break;
    }
    const bool whole = read && Pq().PQstatus(connection) == CONNECTION_OK;
    if (whole) {
        if (pipeline)
            Pq().PQexitPipelineMode(connection);
        Pq().PQsetnonblocking(connection, 0);
        restoreNotices();
    }
    // The first statement that failed tells why; Sql's answer is the last.
    bool ok = whole && results.size() == size_t(before.size() + 1);
    for (PGresult* result : results) {
        const ExecStatusType status = Pq().PQresultStatus(result);
        if (ok && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            ok = false;
            Fail(QString::fromUtf8(Pq().PQresultErrorMessage(result)).trimmed(),
                QString::fromLatin1(Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE)));
        }
    }
    if (!results.empty() && ok) {
        answer_ = results.back();
        results.pop_back();
    }
    QString answer;
    for (PGresult* result : results) {
        if (answer.isEmpty())
            answer = QString::fromUtf8(Pq().PQresultErrorMessage(result)).trimmed();
        Pq().PQclear(result);
    }
    if (!whole)
        return lost(answer);
    if (!ok) {
        if (!lastError().isValid())
            Fail(QStringLiteral("The server gave no answer to the statement"));
        return false;
    }
    setSelect(Pq().PQresultStatus(answer_) == PGRES_TUPLES_OK);
    setActive(true);
    return true;
}

QVariant TServerResult::data(int field)
{
    if (!answer_ || at() < 0 || field < 0 || field >= Pq().PQnfields(answer_))
        return QVariant();
    const QMetaType type = TypeOfColumn(Pq().PQftype(answer_, field));
    if (Pq().PQgetisnull(answer_, at(), field))
        return QVariant(type);
    const char* text = Pq().PQgetvalue(answer_, at(), field);
    const QByteArray bytes(text, Pq().PQgetlength(answer_, at(), field));
    switch (type.id()) {
    case QMetaType::Bool:
        return bytes == "t";
    case QMetaType::LongLong:
        return bytes.toLongLong();
    case QMetaType::Int:
        return bytes.toInt();
    case QMetaType::Double:
        if (bytes == "NaN")
            return std::nan("");
        if (bytes == "Infinity" || bytes == "-Infinity")
            return bytes.startsWith('-') ? -INFINITY : INFINITY;
        return bytes.toDouble();
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(bytes).section(QLatin1Char('+'), 0, 0), Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return QDateTime::fromString(
            QString::fromLatin1(bytes).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char* raw = Pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray value(reinterpret_cast<const char*>(raw), qsizetype(length));
        Pq().PQfreemem(raw);
        return value;
    }
    default:
        return QString::fromUtf8(bytes);
    }
}

QSqlRecord TServerResult::record() const
{
    QSqlRecord columns;
    if (!answer_ || !isActive() || !isSelect())
        return columns;
    for (int c = 0; c < Pq().PQnfields(answer_); ++c)
        columns.append(QSqlField(QString::fromUtf8(Pq().PQfname(answer_, c)), TypeOfColumn(Pq().PQftype(answer_, c))));
    return columns;
}

bool IsPostgresQuery(const QSqlQuery& query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

} // namespace

void UseServerStatements(QSqlQuery& query)
{
    if (!IsPostgresQuery(query) || dynamic_cast<const TServerResult*>(query.result()))
        return;
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(new TServerResult(query.driver()));
    query.setForwardOnly(forwardOnly);
}

bool RunOnServer(
    QSqlQuery& query, const QString& sql, const QVariantList& values, const QStringList& before, QString* error)
{
    UseServerStatements(query);
    auto* result = const_cast<TServerResult*>(dynamic_cast<const TServerResult*>(query.result()));
    if (!result) {
        SetError(error, QStringLiteral("The statement was not sent: its connection is no server's"));
        return false;
    }
    const bool ok = result->RunStatement(before, sql, values);
    if (!ok)
        SetError(error, query.lastError().text());
    return ok;
}

QStringList ServerConnectionOptions()
{
    // The system gives up a connection whose server stops acknowledging what is sent,
    // or stops answering its keepalive probes, after about the client's own bound.
    const int silence = ServerSilenceMs();
    const int idle = std::max(1, silence / 3000);
    return { QStringLiteral("connect_timeout=10"), QStringLiteral("keepalives=1"),
        QStringLiteral("keepalives_idle=%1").arg(idle), QStringLiteral("keepalives_interval=%1").arg(idle),
        QStringLiteral("keepalives_count=2"), QStringLiteral("tcp_user_timeout=%1").arg(silence) };
}

} // namespace orvek
