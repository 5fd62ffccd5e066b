// The PE reader on files that MinGW-w64 built for 32-bit (PE32) and 64-bit
// (PE32+) Windows, read as data: each file is laid out as the loader maps
// it, and what the reader finds in its import tables is compared with what
// the toolchain's objdump -p prints of the same file. Then the same images
// spoiled one field at a time, which the reader must refuse by name.
#include "PeImage.h"
#include "PeSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One sample file and the objdump program to run on it. PE_SAMPLES supplies the initializers.
struct TSample {
    const char* Path;
    const char* Objdump;
};
const TSample Samples[] = {PE_SAMPLES};

// Little-endian: builds the value from the highest byte down. For example, bytes 78 56 34 12 give
// 0x12345678. at() throws out_of_range on a read past the end.
std::uint32_t Read32(const std::vector<unsigned char>& Bytes, std::size_t Offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | Bytes.at(Offset + static_cast<std::size_t>(i));
    return value;
}

// Little-endian, low byte first.
std::uint16_t Read16(const std::vector<unsigned char>& Bytes, std::size_t Offset)
{
    return static_cast<std::uint16_t>(Bytes.at(Offset) | Bytes.at(Offset + 1) << 8);
}

// Stores the value low byte first, the same order Read32 reads.
void Write32(std::vector<unsigned char>& Bytes, std::size_t Offset, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes.at(Offset + static_cast<std::size_t>(i)) = static_cast<unsigned char>(Value >> (8 * i));
}

// The file laid out as the loader maps it: the headers, then each section's
// bytes at its relative address.
std::vector<unsigned char> LayOut(const char* Path)
{
    std::ifstream in(Path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The DWORD at 0x3C is the NT header's offset. The section count is at +6 and the optional
    // header's size at +20. The optional header starts after the 4-byte signature and 20-byte file
    // header.
    const std::size_t nt = Read32(file, 0x3C);
    const std::size_t sectionCount = Read16(file, nt + 6);
    const std::size_t optionalSize = Read16(file, nt + 20);
    const std::size_t optional = nt + 24;
    // SizeOfImage (+56) and SizeOfHeaders (+60) sit at the same offsets in PE32 and PE32+.
    const std::uint32_t imageSize = Read32(file, optional + 56);
    const std::uint32_t headersSize = Read32(file, optional + 60);
    std::vector<unsigned char> image(imageSize, 0);
    std::copy(file.begin(), file.begin() + headersSize, image.begin());
    for (std::size_t i = 0; i < sectionCount; ++i) {
        // Section headers are 40 bytes each and follow the optional header: virtual size at +8,
        // address +12, raw size +16, raw offset +20.
        const std::size_t header = optional + optionalSize + i * 40;
        const std::uint32_t address = Read32(file, header + 12);
        // Copies the smaller of raw and virtual size, so file padding past the section is dropped.
        // For example, raw 0x200 and virtual 0x1C4 copy 0x1C4 bytes. Bytes with no file data stay
        // zero.
        const std::uint32_t rawSize = std::min(Read32(file, header + 16), Read32(file, header + 8));
        const std::uint32_t rawOffset = Read32(file, header + 20);
        std::copy(file.begin() + rawOffset, file.begin() + rawOffset + rawSize, image.begin() + address);
    }
    return image;
}

// One import as both sides name it: "LIBRARY name" or "LIBRARY #ordinal",
// and the relative address of its slot.
struct TEntry {
    std::string Import;
    std::uint32_t SlotRva;
    // Defaulted equality lets EXPECT_EQ compare whole vectors in order.
    bool operator==(const TEntry&) const = default;
};
// Lets gtest print a differing entry with its slot in hex.
std::ostream& operator<<(std::ostream& Out, const TEntry& Entry)
{
    return Out << Entry.Import << " at 0x" << std::hex << Entry.SlotRva << std::dec;
}

// What objdump -p says: the descriptor lines give each library's address
// table (First Thunk), the member lists what each slot imports, in order.
std::vector<TEntry> ObjdumpImports(const TSample& Sample, unsigned SlotSize)
{
    // The path is single-quoted so the shell passes it as one word.
    const std::string command = std::string(Sample.Objdump) + " -p '" + Sample.Path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::string output;
    char chunk[4096];
    // Reads until fread returns 0. A null pipe, already reported, yields empty output.
    for (std::size_t read; pipe != nullptr && (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, read);
    if (pipe != nullptr) {
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }

    std::vector<std::uint32_t> firstThunks;
    std::vector<TEntry> entries;
    std::istringstream lines(output.substr(output.find("The Import Tables")));
    std::string line, library;
    std::size_t libraryIndex = 0;
    std::uint32_t slot = 0;
    std::getline(lines, line); // the heading; the table ends at the next one
    // The table runs while lines are blank or indented; the first line starting in column one is
    // the next heading.
    while (std::getline(lines, line) && (line.empty() || line[0] == ' ' || line[0] == '\t')) {
        unsigned descriptor = 0, names = 0, stamp = 0, chain = 0, name = 0, thunk = 0, address = 0, hint = 0;
        char member[256] = "";
        // A descriptor row has six hex columns, the sixth being First Thunk; these are kept in the
        // order the rows appear.
        if (std::sscanf(line.c_str(), " %x %x %x %x %x %x", &descriptor, &names, &stamp, &chain, &name, &thunk) == 6) {
            firstThunks.push_back(thunk);
        } else if (const std::size_t at = line.find("DLL Name: "); at != std::string::npos) {
            library = line.substr(at + 10);
            slot = firstThunks.at(libraryIndex++);
        } else if (!library.empty() && std::sscanf(line.c_str(), " %x %u %255s", &address, &hint, member) == 3) {
            const std::string import =
                std::string(member) == "<none>" ? library + " #" + std::to_string(hint) : library + " " + member;
            entries.push_back({import, slot});
            // Slots are consecutive: for example, First Thunk 0x8130 on PE32 puts the third member
            // at 0x8138.
            slot += SlotSize;
        }
    }
    return entries;
}

// Renders each import as ObjdumpImports does, by name or "#ordinal", and passes the reader's
// bitness back through Is64Bit. Delayed imports are not expected in these samples.
std::vector<TEntry> ReaderImports(const std::vector<unsigned char>& Image, bool& Is64Bit)
{
    Pml::TPeImage reader(Image.data(), Image.size());
    std::vector<Pml::TPeImport> imports;
    const Pml::TSlotError error = reader.ReadImports("the sample", imports);
    EXPECT_FALSE(error) << error.Text;
    Is64Bit = reader.Is64Bit();
    std::vector<TEntry> entries;
    for (const Pml::TPeImport& import : imports) {
        EXPECT_FALSE(import.Delayed);
        entries.push_back(
            {std::string(import.Library) + " " +
                 (import.Name != nullptr ? std::string(import.Name) : "#" + std::to_string(import.Ordinal)),
             import.SlotRva});
    }
    return entries;
}

// The bitness must match the path (only x86_64 samples are PE32+), and the lists must match entry
// for entry. Executables must also import both LoadString calls and one library function by name
// and one by ordinal 7.
TEST(PeImage, ImportsAgreeWithObjdump)
{
    for (const TSample& sample : Samples) {
        SCOPED_TRACE(sample.Path);
        const std::vector<unsigned char> image = LayOut(sample.Path);
        bool is64Bit = false;
        const std::vector<TEntry> read = ReaderImports(image, is64Bit);
        EXPECT_EQ(is64Bit, std::string(sample.Path).find("x86_64") != std::string::npos);
        EXPECT_EQ(read, ObjdumpImports(sample, is64Bit ? 8 : 4));
        if (std::string(sample.Path).find(".exe") != std::string::npos) {
            for (const char* expected : {"USER32.dll LoadStringA", "USER32.dll LoadStringW",
                                         "pe_sample_library.dll SampleByName", "pe_sample_library.dll #7"})
                EXPECT_NE(std::find_if(read.begin(), read.end(),
                                       [&](const TEntry& Entry) { return Entry.Import == expected; }),
                          read.end())
                    << expected;
        }
    }
}

// Offsets into a laid-out image, as the format places its fields.
std::size_t NtHeader(const std::vector<unsigned char>& Image)
{
    // e_lfanew: the NT header's offset.
    return Read32(Image, 0x3C);
}
std::size_t ImportDirectory(const std::vector<unsigned char>& Image)
{
    const std::size_t optional = NtHeader(Image) + 24;
    // Magic 0x20B marks PE32+. Data directories start 96 bytes (PE32) or 112 bytes (PE32+) into
    // the optional header, and +8 skips the export entry to reach the import table's RVA. In a
    // laid-out image that RVA is also an offset.
    const bool is64Bit = Read16(Image, optional) == 0x20B;
    return optional + (is64Bit ? 112 : 96) + 8; // the second data directory
}

TEST(PeImage, SpoiledImagesAreRefusedByName)
{
    // Each row spoils one field of a fresh image. Text is a fragment the error must contain.
    const struct {
        const char* Case;
        void (*Spoil)(std::vector<unsigned char>&);
        std::string Text;
    } rows[] = {
        {"no DOS header", [](std::vector<unsigned char>& Image) { Image[0] = 'X'; }, "it has no DOS header"},
        {"no PE signature", [](std::vector<unsigned char>& Image) { Image[NtHeader(Image)] = 'X'; },
         "it is no PE image"},
        {"the signature beyond the headers", [](std::vector<unsigned char>& Image) { Write32(Image, 0x3C, 1u << 30); },
         "it is no PE image"},
        {"neither PE32 nor PE32+", [](std::vector<unsigned char>& Image) { Image[NtHeader(Image) + 24] = 0x07; },
         "its optional header is neither PE32 nor PE32+"},
        {"an import table outside the image",
         [](std::vector<unsigned char>& Image) { Write32(Image, ImportDirectory(Image), 0x7FFFFFF0); },
         "its import table runs out of the image"},
        {"a library name outside the image",
         [](std::vector<unsigned char>& Image) {
             // +12 in the first import descriptor is its Name RVA; Image.size() is the first
             // address past the end.
             Write32(Image, Read32(Image, ImportDirectory(Image)) + 12, static_cast<std::uint32_t>(Image.size()));
         },
         "a library name lies outside the image"},
        {"an address table outside the image",
         [](std::vector<unsigned char>& Image) {
             // +16 is the descriptor's FirstThunk. Two bytes before the end leave too little room
             // for even one slot.
             const std::uint32_t descriptor = Read32(Image, ImportDirectory(Image));
             Write32(Image, descriptor + 16, static_cast<std::uint32_t>(Image.size()) - 2);
         },
         "the import table of "},
    };
    for (const TSample& sample : Samples) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(sample.Path) + ": " + row.Case);
            // Laid out afresh for every row, so each spoil is tested on its own.
            std::vector<unsigned char> image = LayOut(sample.Path);
            row.Spoil(image);
            Pml::TPeImage reader(image.data(), image.size());
            std::vector<Pml::TPeImport> imports;
            const Pml::TSlotError error = reader.ReadImports("the sample", imports);
            EXPECT_EQ(error.Code, Pml::TSlotErrorCode::UnreadableModule);
            // rfind at position 0 succeeds only when the text starts with this prefix.
            EXPECT_EQ(error.Text.rfind("cannot read the imports of the sample: ", 0), 0u) << error.Text;
            EXPECT_NE(error.Text.find(row.Text), std::string::npos) << error.Text;
        }
    }
}

} // namespace
