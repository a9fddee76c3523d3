#include "platform/libpq_library.h"

#include <QByteArray>
#include <QtGlobal>
#include <dlfcn.h>
#include <type_traits>

namespace orvek {

namespace {

TLibpq BindLibpq()
{
    // The soname QtSql's driver links; loading it again only counts a reference.
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        qFatal("The PostgreSQL client library cannot be loaded: %s", dlerror());
    TLibpq calls;
    const auto bind = [library](auto& slot, const char* name) {
        void* function = dlsym(RTLD_DEFAULT, name);
        if (!function)
            function = dlsym(library, name);
        if (!function)
            qFatal("The PostgreSQL client library lacks %s", name);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(function);
    };
#define ORVEK_LIBPQ_BIND(name) bind(calls.name, #name);
    ORVEK_LIBPQ_CALLS(ORVEK_LIBPQ_BIND)
#undef ORVEK_LIBPQ_BIND
    return calls;
}

} // namespace

const TLibpq& Pq()
{
    static const TLibpq calls = BindLibpq();
    return calls;
}

} // namespace orvek
