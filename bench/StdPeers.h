// The standard library's containers as peers on the same strings: a sorted
// vector searched with std::lower_bound, and a hash map. A hit copies the
// translation into the caller's buffer, as a translated string load does.
#pragma once

#include "Corpus.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace PmlBench {

namespace Detail {

inline int CopyInto(std::string_view Text, char* Buffer, int Capacity)
{
    const std::size_t length = std::min(Text.size(), static_cast<std::size_t>(Capacity) - 1);
    std::memcpy(Buffer, Text.data(), length);
    Buffer[length] = '\0';
    return static_cast<int>(length);
}

} // namespace Detail

class TSortedVectorPeer {
public:
    explicit TSortedVectorPeer(const TCorpus& Corpus);
    static const TSortedVectorPeer& For(const TCorpus& Corpus);

    // Length of the copied translation, or -1 (and no copy) when Original
    // has none.
    int Translate(std::string_view Original, char* Buffer, int Capacity) const
    {
        const auto found = std::lower_bound(FOriginals.begin(), FOriginals.end(), Original);
        if (found == FOriginals.end() || *found != Original)
            return -1;
        return Detail::CopyInto(FTranslations[static_cast<std::size_t>(found - FOriginals.begin())], Buffer, Capacity);
    }

private:
    std::vector<std::string> FOriginals; // sorted
    std::vector<std::string> FTranslations;
};

class THashMapPeer {
public:
    explicit THashMapPeer(const TCorpus& Corpus);
    static const THashMapPeer& For(const TCorpus& Corpus);

    // Length of the copied translation, or -1 (and no copy) when Original
    // has none.
    int Translate(std::string_view Original, char* Buffer, int Capacity) const
    {
        const auto found = FTable.find(Original);
        if (found == FTable.end())
            return -1;
        return Detail::CopyInto(found->second, Buffer, Capacity);
    }

private:
    // Transparent, so a lookup by view makes no std::string.
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>{}(Text); }
    };
    std::unordered_map<std::string, std::string, THash, std::equal_to<>> FTable;
};

} // namespace PmlBench
