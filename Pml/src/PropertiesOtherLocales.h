// What a save shares with the placing of other locales' lines: the save's
// new lines, the owner's lines it found, and where the lines of the
// translations of other locales go. Private to the properties file's
// sources.
#pragma once

#include <Pml/SortList.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace Pml {

// The new lines of a save, in blocks that never move, so that the views
// handed out stay valid while more lines come in.
class TLineStore {
public:
    std::string_view Add(std::string_view Line)
    {
        if (Line.size() > FFree) {
            // Blocks grow from small to MaxBlockSize, so a small save
            // allocates little and a large one few blocks.
            FBlockSize = std::min(FBlockSize * 2, MaxBlockSize);
            const std::size_t size = std::max(Line.size(), FBlockSize);
            FBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            FNext = FBlocks.back().get();
            FFree = size;
        }
        if (!Line.empty())
            std::memcpy(FNext, Line.data(), Line.size());
        const std::string_view stored(FNext, Line.size());
        FNext += Line.size();
        FFree -= Line.size();
        return stored;
    }

private:
    static constexpr std::size_t MaxBlockSize = 1 << 20;
    std::size_t FBlockSize = 1 << 11;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FFree = 0;
};

// A line of the saving owner. Key is the text between the owner's "." and
// the head's first "%" ("Res5").
struct TOwnerLine {
    std::size_t Index;
    int Locale;
    std::string_view Key;
    std::size_t KeyEnd; // position of the "%" that ends the key
};

// Marks the other locales' lines of the saving owner that move or go in
// Removed, and appends the lines of further entries' originals, then the
// moved lines, to Added (see TOtherLocales in PropertiesOtherLocales.cpp).
// Lines are the file's lines, Owned the owner's among them, Prefix "#1" and
// the owner's name; OriginalLiterals[i] is the literal the save writes for
// Originals' entry i.
void PlaceOtherLocales(const std::vector<std::string_view>& Lines, std::string_view Prefix, const TSortList& Originals,
                       const std::vector<std::string_view>& OriginalLiterals, const std::vector<TOwnerLine>& Owned,
                       int Locale, std::vector<bool>& Removed, TLineStore& Store, std::vector<std::string_view>& Added);

} // namespace Pml
