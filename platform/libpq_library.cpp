/*
 * Binds libpq's calls once, on the first call of Pq, and ends the process with the library's
 * reason when any call cannot be bound.
 */
#include "platform/libpq_library.h"

#include "platform/shared_library.h"

namespace orvek {

namespace {

TLibpq BindLibpq()
{
    // The soname QtSql's driver links.
    TLibpq calls;
    QString error;
#define ORVEK_LIBPQ_BIND(name)                                                                                         \
    if (!BindLibraryFunction(calls.name, "libpq.so.5", #name, true, &error))                                           \
        qFatal("The PostgreSQL client library cannot be used: %s", qUtf8Printable(error));
    ORVEK_LIBPQ_CALLS(ORVEK_LIBPQ_BIND)
#undef ORVEK_LIBPQ_BIND
    return calls;
}

} // namespace

const TLibpq& Pq()
{
    // A function-local static, so binding happens once and concurrent first calls wait for it.
    static const TLibpq calls = BindLibpq();
    return calls;
}

} // namespace orvek
