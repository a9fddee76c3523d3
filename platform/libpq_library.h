#pragma once
// The calls the program makes into libpq, the PostgreSQL client library. The program
// does not link libpq: QtSql's PostgreSQL driver links it, and is loaded only when a lab
// works on a server, so that a start on the embedded database loads neither libpq nor
// what libpq links (TLS, Kerberos, LDAP and their relations), which would cost every
// start a good part of its time. The calls are bound on first use: the program's own
// definition of a call where it exports one (a benchmark counting statements), else
// libpq's.

#include <libpq-fe.h>

namespace orvek {

#define ORVEK_LIBPQ_CALLS(CALL)                                                                                        \
    CALL(PQclear)                                                                                                      \
    CALL(PQcmdStatus)                                                                                                  \
    CALL(PQcmdTuples)                                                                                                  \
    CALL(PQconsumeInput)                                                                                               \
    CALL(PQenterPipelineMode)                                                                                          \
    CALL(PQerrorMessage)                                                                                               \
    CALL(PQexitPipelineMode)                                                                                           \
    CALL(PQflush)                                                                                                      \
    CALL(PQfname)                                                                                                      \
    CALL(PQfreemem)                                                                                                    \
    CALL(PQftype)                                                                                                      \
    CALL(PQgetResult)                                                                                                  \
    CALL(PQgetisnull)                                                                                                  \
    CALL(PQgetlength)                                                                                                  \
    CALL(PQgetvalue)                                                                                                   \
    CALL(PQisBusy)                                                                                                     \
    CALL(PQnfields)                                                                                                    \
    CALL(PQntuples)                                                                                                    \
    CALL(PQpipelineSync)                                                                                               \
    CALL(PQresultErrorField)                                                                                           \
    CALL(PQresultErrorMessage)                                                                                         \
    CALL(PQresultStatus)                                                                                               \
    CALL(PQsendQueryParams)                                                                                            \
    CALL(PQsetNoticeReceiver)                                                                                          \
    CALL(PQsetnonblocking)                                                                                             \
    CALL(PQsocket)                                                                                                     \
    CALL(PQstatus)                                                                                                     \
    CALL(PQunescapeBytea)

struct TLibpq {
#define ORVEK_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    ORVEK_LIBPQ_CALLS(ORVEK_LIBPQ_MEMBER)
#undef ORVEK_LIBPQ_MEMBER
};

// libpq's calls, every one bound. Only called where a server connection exists, so
// libpq is loaded already (its driver made the connection); a libpq that cannot be
// loaded or lacks a call ends the process with a message naming it.
const TLibpq& Pq();

} // namespace orvek
