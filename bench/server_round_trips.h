#pragma once
// Counts the statements the process sends to a PostgreSQL server. Qt's driver sends
// every statement (a PREPARE, an EXECUTE, a BEGIN) through libpq's PQexec or
// PQsendQuery, one round trip each: the benchmark program exports both in libpq's place
// and passes each call on (PQexec sends through PQsendQuery, which then counts nothing).
// While RecordStatements is set, the statements' texts are kept too.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <dlfcn.h>

namespace bench {

inline std::atomic<int> ServerRoundTrips { 0 };
inline thread_local bool InsideExec = false;
inline bool RecordStatements = false;
inline QList<QByteArray> RecordedStatements;

// Libpq's own Name: libpq is loaded with the driver plugin, outside the program's
// global symbols.
inline void* LibpqFunction(const char* name)
{
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    void* function = library ? dlsym(library, name) : nullptr;
    return function ? function : dlsym(RTLD_NEXT, name);
}

inline void CountStatement(const char* query)
{
    ++ServerRoundTrips;
    if (RecordStatements)
        RecordedStatements << QByteArray(query).simplified();
}

} // namespace bench

extern "C" void* PQexec(void* connection, const char* query)
{
    using Exec = void* (*)(void*, const char*);
    static const Exec real = reinterpret_cast<Exec>(bench::LibpqFunction("PQexec"));
    bench::CountStatement(query);
    bench::InsideExec = true;
    void* result = real(connection, query);
    bench::InsideExec = false;
    return result;
}

extern "C" int PQsendQuery(void* connection, const char* query)
{
    using Send = int (*)(void*, const char*);
    static const Send real = reinterpret_cast<Send>(bench::LibpqFunction("PQsendQuery"));
    if (!bench::InsideExec)
        bench::CountStatement(query);
    return real(connection, query);
}
