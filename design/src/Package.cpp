/*
 * Loads a component package. The constructor opens the library, checks its info table and runs
 * each unit's Register while the registry's current package is set to the file name; on any
 * failure it removes those registrations before the library closes. The destructor removes them
 * again by the same file name. FLibrary, as a member, is destroyed only after the destructor body,
 * so the library closes after its registrations are gone.
 */
#include <PmlDesign/Package.h>

#include <PmlDesign/DesignIntf.h>

#include <rtl/Ascii.h>

#include <memory>

namespace PmlDesign {

namespace {

std::unique_ptr<rtl::TLibrary> LoadPackageLibrary(const std::string& FileName)
{
    try {
        return std::make_unique<rtl::TLibrary>(FileName);
    } catch (const rtl::ELibraryError& error) {
        // Open errors are rethrown as EPackageError with the same message, the only exception type
        // the header names for the constructor.
        throw EPackageError(error.what());
    }
}

} // namespace

TPackage::TPackage(const std::string& FileName) : FFileName(FileName), FLibrary(LoadPackageLibrary(FileName))
{
    try {
        auto getInfo = reinterpret_cast<TGetPackageInfoTable>(FLibrary->Symbol(PackageInfoSymbol));
        if (getInfo == nullptr)
            throw EPackageError(FileName + " is no component package: it exports no " + PackageInfoSymbol);
        FInfo = getInfo();
        // A null table or one with a different Version is rejected before any Register runs.
        if (FInfo == nullptr || FInfo->Version != PackageInfoVersion)
            throw EPackageError(FileName + " is a component package of another version");
        SetRegisteringPackage(FileName);
        for (const std::string& unit : Units()) {
            auto registerProc = reinterpret_cast<void (*)()>(FLibrary->Symbol(PackageRegisterSymbol(unit).c_str()));
            if (registerProc == nullptr)
                continue; // a unit without Register
            try {
                registerProc();
            } catch (const std::exception& error) {
                // Only std::exception is wrapped with the unit and file names; other throws reach
                // the outer catch unchanged.
                throw EPackageError("Register of unit " + unit + " in " + FileName + " failed: " + error.what());
            }
            FRegisteredUnits.push_back(unit);
        }
        SetRegisteringPackage({});
    } catch (...) {
        SetRegisteringPackage({});
        // Registrations from units that already ran are removed before FLibrary is destroyed
        // during unwinding.
        UnregisterPackage(FileName);
        throw;
    }
}

TPackage::~TPackage()
{
    UnregisterPackage(FFileName);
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
        // Returns the first resource whose type and name both match without case.
        if (rtl::SameText(resource.Type, Type) && rtl::SameText(resource.Name, Name))
            return &resource;
    }
    return nullptr;
}

} // namespace PmlDesign
