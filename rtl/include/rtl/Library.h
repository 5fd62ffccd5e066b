// Modules loaded while the program runs (component packages, plug-ins): the
// system's loader behind one interface, dlopen on POSIX systems and
// LoadLibrary on Windows.
#pragma once

#include <rtl/SysUtils.h>

#include <string>

namespace rtl {

// Raised when a module cannot be loaded.
class ELibraryError : public Exception {
public:
    using Exception::Exception;
};

// A loaded module, unloaded when the object goes. The module's own
// initialization runs when it loads, its finalization when the last
// reference to it goes.
class TLibrary {
public:
    // Loads FileName with every symbol bound at once and none of them
    // offered to other modules. Throws ELibraryError "Cannot load FileName:
    // reason".
    explicit TLibrary(const std::string& FileName);
    ~TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // The function or variable the module exports under Name (a C++ name
    // mangled); null when it exports none.
    void* Symbol(const char* Name) const;

private:
    void* FHandle = nullptr;
};

} // namespace rtl
