/*
 * Finds a function by name in a shared library, optionally first among the symbols the process
 * already has, and on failure writes the loader's reason or the missing name to Error.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace orvek {

void* SharedLibraryFunction(const char* soname, const char* name, bool programFirst, QString* error)
{
    // With ProgramFirst, a function the process already exports wins and the library is never
    // opened.
    if (programFirst)
        if (void* own = dlsym(RTLD_DEFAULT, name))
            return own;
    // A library loaded before only counts one more reference.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    // The library is not closed here, so the address returned stays valid.
    void* function = dlsym(library, name);
    if (!function && error)
        *error = QStringLiteral("%1 lacks %2").arg(QString::fromLatin1(soname), QString::fromLatin1(name));
    return function;
}

} // namespace orvek
