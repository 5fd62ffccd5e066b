// TPackage: a component package loaded by a host. Loading opens the shared
// library, reads its info table and calls the Register of every contained
// unit that has one, in the order of the units; the registrations are made
// in the package's name. Unloading drops them, then closes the library.
#pragma once

#include <PmlDesign/PackageInfo.h>

#include <rtl/Library.h>
#include <rtl/SysUtils.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PmlDesign {

// A library that is no package, or one whose Register failed.
class EPackageError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class TPackage {
public:
    // Throws EPackageError naming the file: it cannot be opened, has no
    // info table, or a Register threw (the library is closed again then).
    explicit TPackage(const std::string& FileName);
    ~TPackage();
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    const std::string& FileName() const { return FFileName; }
    std::string Description() const { return FInfo->Description; }
    std::string FileVersion() const { return FInfo->FileVersion; }
    std::vector<std::string> Units() const;
    // The units whose Register was called, in call order.
    const std::vector<std::string>& RegisteredUnits() const { return FRegisteredUnits; }
    // A resource's bytes; null when the package has none of that type and
    // name (compared without case).
    const TPackageResource* FindResource(std::string_view Type, std::string_view Name) const;

private:
    std::string FFileName;
    std::unique_ptr<rtl::TLibrary> FLibrary;
    const TPackageInfoTable* FInfo = nullptr;
    std::vector<std::string> FRegisteredUnits;
};

} // namespace PmlDesign
