#pragma once
// Shared libraries that the program loads when it first needs them instead of at its
// start: every library a program links is loaded, relocated and initialised, with all
// that it links in turn, before the program's first line runs, which a library that only
// a rare path uses (a lab's server) should not cost each start.

#include <QString>
#include <type_traits>

namespace orvek {

// The function Name of the shared library Soname, which is loaded now unless it is
// already; with ProgramFirst, a definition that the program itself exports comes first.
// Null when the library or the function is missing; Error (when given) then says which.
void* SharedLibraryFunction(const char* soname, const char* name, bool programFirst = false, QString* error = nullptr);

// Sets Slot to the function Name of Soname as SharedLibraryFunction finds it; False when
// it is missing.
template <typename Function>
bool BindLibraryFunction(Function*& slot, const char* soname, const char* name, bool programFirst, QString* error)
{
    static_assert(std::is_function_v<Function>);
    slot = reinterpret_cast<Function*>(SharedLibraryFunction(soname, name, programFirst, error));
    return slot != nullptr;
}

} // namespace orvek
