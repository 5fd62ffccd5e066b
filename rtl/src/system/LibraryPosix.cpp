/*
 * Holds a library loaded by dlopen until the TLibrary is destroyed; a failed load throws with the
 * loader's own message.
 */
#include <rtl/Library.h>

#include <dlfcn.h>

namespace rtl {

namespace {

std::string LoaderError()
{
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

TLibrary::TLibrary(const std::string& FileName)
{
    // RTLD_NOW makes unresolved symbols fail the load here rather than at their first call.
    FHandle = ::dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr)
        throw ELibraryError("Cannot load " + FileName + ": " + LoaderError());
}

TLibrary::~TLibrary()
{
    if (FHandle != nullptr)
        ::dlclose(FHandle);
}

void* TLibrary::Symbol(const char* Name) const
{
    return ::dlsym(FHandle, Name);
}

} // namespace rtl
