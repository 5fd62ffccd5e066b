/*
 * Keeps the loaded packages and finds a class's palette bitmap among their BITMAP resources. It
 * decodes the bitmap from bare device-independent bytes and caches it by class name. Load and the
 * destructor both empty the cache.
 */
#include "Packages.h"

#include <QBitmap>
#include <QImage>

#include <cstdint>
#include <cstring>

namespace Designer {

TPackages::~TPackages()
{
    FBitmaps.clear();
    while (!FItems.empty())
        FItems.pop_back();
}

PmlDesign::TPackage& TPackages::Load(const std::string& FileName)
{
    FBitmaps.clear();
    FItems.push_back(std::make_unique<PmlDesign::TPackage>(FileName));
    return *FItems.back();
}

QImage ImageFromDib(const unsigned char* Data, std::size_t Size)
{
    // 40 bytes is the smallest info header; the bit count lies at offset 14 of it and the colour
    // count at offset 32.
    if (Data == nullptr || Size < 40)
        return {};
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, Data, 4);
    std::uint16_t bits = 0;
    std::memcpy(&bits, Data + 14, 2);
    std::uint32_t colours = 0;
    std::memcpy(&colours, Data + 32, 4);
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    // Pixels follow file header, info header and four bytes a table entry: 8 bits, count zero
    // gives 14 + 40 + 256 * 4 = 1078.
    const std::uint32_t pixelOffset = 14 + headerSize + (bits <= 8 ? colours * 4 : 0);
    // A bitmap file is the bitmap behind a 14-byte file header.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const std::uint32_t fileSize = static_cast<std::uint32_t>(Size + 14);
    std::memcpy(file.data() + 2, &fileSize, 4);
    std::memcpy(file.data() + 10, &pixelOffset, 4);
    file.append(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    return QImage::fromData(file, "BMP");
}

QPixmap TPackages::ComponentBitmap(const std::string& ClassName) const
{
    // A class met before, with a bitmap or without, is not searched again.
    if (const auto known = FBitmaps.find(ClassName); known != FBitmaps.end())
        return known->second;
    QPixmap& pixmap = FBitmaps[ClassName];
    std::string name = ClassName;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first package in load order whose resource decodes wins; undecodable ones are passed
    // over.
    for (const auto& package : FItems) {
        const TPackageResource* resource = package->FindResource("BITMAP", name);
        if (resource == nullptr)
            continue;
        QImage image = ImageFromDib(resource->Data, resource->Size);
        if (image.isNull())
            continue;
        pixmap = QPixmap::fromImage(image);
        pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
        break;
    }
    return pixmap;
}

} // namespace Designer
