#include <rtl/Library.h>

#include <dlfcn.h>

#include <utility>

namespace rtl {

namespace {

std::string LoaderError()
{
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

TLibrary::TLibrary(const std::string& FileName) : FFileName(FileName)
{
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

void TLibrary::Unload()
{
    if (::dlclose(std::exchange(FHandle, nullptr)) != 0)
        throw ELibraryError("Cannot unload " + FFileName + ": " + LoaderError());
}

bool IsLibraryLoaded(const std::string& FileName)
{
    void* handle = ::dlopen(FileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

} // namespace rtl
