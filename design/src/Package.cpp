#include <PmlDesign/Package.h>

#include <PmlDesign/DesignIntf.h>

#include <rtl/Ascii.h>

#include <dlfcn.h>

namespace PmlDesign {

namespace {

std::string DlError()
{
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

TPackage::TPackage(const std::string& FileName) : FFileName(FileName)
{
    FHandle = ::dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr)
        throw EPackageError("Cannot load package " + FileName + ": " + DlError());
    try {
        auto getInfo = reinterpret_cast<TGetPackageInfoTable>(::dlsym(FHandle, PackageInfoSymbol));
        if (getInfo == nullptr)
            throw EPackageError(FileName + " is no component package: it exports no " + PackageInfoSymbol);
        FInfo = getInfo();
        if (FInfo == nullptr || FInfo->Version != PackageInfoVersion)
            throw EPackageError(FileName + " is a component package of another version");
        SetRegisteringPackage(FileName);
        for (const std::string& unit : Units()) {
            auto registerProc = reinterpret_cast<void (*)()>(::dlsym(FHandle, PackageRegisterSymbol(unit).c_str()));
            if (registerProc == nullptr)
                continue; // a unit without Register
            try {
                registerProc();
            } catch (const std::exception& error) {
                throw EPackageError("Register of unit " + unit + " in " + FileName + " failed: " + error.what());
            }
            FRegisteredUnits.push_back(unit);
        }
        SetRegisteringPackage({});
    } catch (...) {
        SetRegisteringPackage({});
        UnregisterPackage(FileName);
        ::dlclose(FHandle);
        throw;
    }
}

TPackage::~TPackage()
{
    UnregisterPackage(FFileName);
    ::dlclose(FHandle);
}

std::vector<std::string> TPackage::Units() const
{
    std::vector<std::string> units;
    for (std::size_t i = 0; i < FInfo->UnitCount; ++i)
        units.emplace_back(FInfo->Units[i].Name);
    return units;
}

const TPackageResource* TPackage::FindResource(std::string_view Type, std::string_view Name) const
{
    for (std::size_t i = 0; i < FInfo->ResourceCount; ++i) {
        const TPackageResource& resource = FInfo->Resources[i];
        if (rtl::SameText(resource.Type, Type) && rtl::SameText(resource.Name, Name))
            return &resource;
    }
    return nullptr;
}

} // namespace PmlDesign
