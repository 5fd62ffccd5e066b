// What a component package tells the host that loads it: a table, returned
// by the exported C function GetPackageInfoTable, with the package's
// description, its file version, the units it contains and its resources.
// The host calls the Register of each contained unit that has one, found by
// the unit's name (PackageRegisterSymbol).
#pragma once

#include <cstddef>
#include <string>

extern "C" {

struct TPackageUnit {
    const char* Name; // "Pml"
};

struct TPackageResource {
    const char* Type; // "BITMAP"
    const char* Name; // "TPHRASEMILL"
    const unsigned char* Data;
    std::size_t Size;
};

struct TPackageInfoTable {
    unsigned Version; // PackageInfoVersion
    const char* Description;
    const char* FileVersion; // "1.0.0.1"
    const TPackageUnit* Units;
    std::size_t UnitCount;
    const TPackageResource* Resources;
    std::size_t ResourceCount;
};

// Exported by every package under this name.
typedef const TPackageInfoTable* (*TGetPackageInfoTable)();
}

namespace PmlDesign {

inline constexpr unsigned PackageInfoVersion = 1;
inline constexpr const char* PackageInfoSymbol = "GetPackageInfoTable";

// The exported symbol of unit Unit's Register: the C++ name of
// Unit::Register(), "_ZN3Pml8RegisterEv" for unit Pml.
inline std::string PackageRegisterSymbol(const std::string& Unit)
{
    return "_ZN" + std::to_string(Unit.size()) + Unit + "8RegisterEv";
}

} // namespace PmlDesign
