// The package's info table: its description and file version, the units it
// contains (the translator unit, whose Register the host calls, and the
// editor unit, which has none) and its resources.
#include <PmlDesign/PackageInfo.h>

#include "PaletteBitmap.h"

namespace {

const TPackageUnit Units[] = {{"Pml"}, {"PmlEdit"}};

const TPackageResource Resources[] = {
    {"BITMAP", "TPHRASEMILL", PmlPackage::PaletteBitmap, PmlPackage::PaletteBitmapSize},
};

const TPackageInfoTable Info = {
    PmlDesign::PackageInfoVersion,
    "Corvane Phrasemill",
    "1.0.0.1",
    Units,
    sizeof Units / sizeof Units[0],
    Resources,
    sizeof Resources / sizeof Resources[0],
};

} // namespace

extern "C" __attribute__((visibility("default"))) const TPackageInfoTable* GetPackageInfoTable()
{
    return &Info;
}
