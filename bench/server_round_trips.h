#pragma once
// Counts the round trips the process makes to a PostgreSQL server. The program sends its
// statements through libpq's PQsendQueryParams, one round trip each, or several of them
// in one pipeline that PQpipelineSync ends (one round trip for all); Qt's driver sends its
// own (the connection's set-up) through PQexec or PQsendQuery. The benchmark program
// exports these in libpq's place and passes each call on (PQexec sends through
// PQsendQuery, which then counts nothing). While RecordStatements is set, the statements'
// texts are kept too.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <dlfcn.h>

namespace bench {

inline std::atomic<int> ServerRoundTrips { 0 };
inline thread_local bool InsideExec = false;
inline bool RecordStatements = false;
inline QList<QByteArray> RecordedStatements;

// Libpq's own Name, found past this program's own definition.
inline void* LibpqFunction(const char* name)
{
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    void* function = library ? dlsym(library, name) : nullptr;
    return function ? function : dlsym(RTLD_NEXT, name);
}

inline void KeepStatement(const char* query)
{
    if (RecordStatements)
        RecordedStatements << QByteArray(query).simplified();
}

} // namespace bench

extern "C" void* PQexec(void* connection, const char* query)
{
    using Exec = void* (*)(void*, const char*);
    static const Exec real = reinterpret_cast<Exec>(bench::LibpqFunction("PQexec"));
    ++bench::ServerRoundTrips;
    bench::KeepStatement(query);
    bench::InsideExec = true;
    void* result = real(connection, query);
    bench::InsideExec = false;
    return result;
}

extern "C" int PQsendQuery(void* connection, const char* query)
{
    using Send = int (*)(void*, const char*);
    static const Send real = reinterpret_cast<Send>(bench::LibpqFunction("PQsendQuery"));
    if (!bench::InsideExec) {
        ++bench::ServerRoundTrips;
        bench::KeepStatement(query);
    }
    return real(connection, query);
}

extern "C" int PQsendQueryParams(void* connection, const char* command, int nParams, const unsigned* paramTypes,
    const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat)
{
    using Send = int (*)(void*, const char*, int, const unsigned*, const char* const*, const int*, const int*, int);
    using Status = int (*)(const void*);
    static const Send real = reinterpret_cast<Send>(bench::LibpqFunction("PQsendQueryParams"));
    static const Status pipeline = reinterpret_cast<Status>(bench::LibpqFunction("PQpipelineStatus"));
    // Outside a pipeline each statement is a round trip; inside one, its sync is.
    if (pipeline(connection) == 0)
        ++bench::ServerRoundTrips;
    bench::KeepStatement(command);
    return real(connection, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" int PQpipelineSync(void* connection)
{
    using Sync = int (*)(void*);
    static const Sync real = reinterpret_cast<Sync>(bench::LibpqFunction("PQpipelineSync"));
    ++bench::ServerRoundTrips;
    return real(connection);
}
