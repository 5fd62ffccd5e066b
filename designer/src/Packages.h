// The packages the host has loaded, and the palette bitmaps they carry.
#pragma once

#include <PmlDesign/Package.h>

#include <QPixmap>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Designer {

class TPackages {
public:
    TPackages() = default;
    // Frees the packages, the last loaded first.
    ~TPackages();
    TPackages(const TPackages&) = delete;
    TPackages& operator=(const TPackages&) = delete;

    // Loads the package (dlopen, then each unit's Register). Throws
    // PmlDesign::EPackageError.
    PmlDesign::TPackage& Load(const std::string& FileName);
    const std::vector<std::unique_ptr<PmlDesign::TPackage>>& Items() const { return FItems; }

    // The palette bitmap of a class: the BITMAP resource named after the
    // class in capitals in some loaded package; a null pixmap when none has
    // one. The bitmap's lower-left pixel is the transparent colour.
    QPixmap ComponentBitmap(const std::string& ClassName) const;

private:
    std::vector<std::unique_ptr<PmlDesign::TPackage>> FItems;
    // Decoded bitmaps by class name, null ones included; emptied when a
    // package comes or goes.
    mutable std::map<std::string, QPixmap> FBitmaps;
};

// A device-independent bitmap (header, colour table, pixels; no file
// header) as an image; null when the bytes are no such bitmap.
QImage ImageFromDib(const unsigned char* Data, std::size_t Size);

} // namespace Designer
