// The tables a process's lookups are offered to: compiled catalogs (.mo,
// as msgfmt writes them and `phrasemill run` compiles every table into),
// mapped into memory once and never unmapped, so every text handed out
// stays valid for the life of the process, as gettext's do.
//
// Each text domain that a table names gets one index that merges the
// tables serving it, newest first: the tables named for it and the tables
// that serve every domain. A lookup hashes its key once and probes one
// index, however many tables there are. An entry holds the newest
// non-empty translation of its key and, apart, the newest plural entry of
// the key with the plural rule of the catalog that holds it.
//
// Threads: Load belongs to one thread; what it returns is immutable, and
// every other call may come from any thread at any time, takes no lock,
// writes nothing and allocates nothing.
#pragma once

#include "PluralForms.h"

#include <cstddef>
#include <cstdint>

namespace pmlrun {

struct TEntry {
    const char* Key; // msgctxt "\004" msgid, zero-terminated
    std::uint32_t KeyLength;
    std::uint32_t PluralLength; // bytes of Plural, the last form's zero included
    const char* Single;         // the translation for a singular lookup; null when none
    const char* Plural;         // the forms, each zero-terminated; null when no plural entry
    const TPluralForms* Rule;   // the rule of the catalog that holds Plural
};

// The form of Entry's plural entry for N; null when it has none, or the
// form is missing or empty.
const char* PluralForm(const TEntry& Entry, unsigned long N);

class TIndex {
public:
    const TEntry* Find(const char* Key, std::size_t Length, std::uint64_t Hash) const
    {
        if (FSlots == nullptr)
            return nullptr;
        const std::uint32_t tag = static_cast<std::uint32_t>(Hash >> 32);
        for (std::uint32_t position = static_cast<std::uint32_t>(Hash) & FMask;; position = (position + 1) & FMask) {
            const std::uint64_t slot = FSlots[position];
            if (slot == 0)
                return nullptr;
            if (static_cast<std::uint32_t>(slot >> 32) != tag)
                continue;
            const TEntry& entry = FEntries[static_cast<std::uint32_t>(slot) - 1];
            if (entry.KeyLength == Length && __builtin_memcmp(entry.Key, Key, Length) == 0)
                return &entry;
        }
    }
    std::uint32_t Count() const { return FCount; }

private:
    friend class TIndexBuilder;
    std::uint64_t* FSlots = nullptr; // tag << 32 | entry number + 1; 0 is empty
    std::uint32_t FMask = 0;
    TEntry* FEntries = nullptr;
    std::uint32_t FCount = 0;
};

// One table as the environment names it: "[DOMAIN=]FILE".
struct TCatalogFile;

class TCatalogs {
public:
    // Maps the catalogs that Spec names, entries "[DOMAIN=]FILE" separated
    // by ':' (a later entry is offered before an earlier one), and builds
    // the indexes. A catalog that cannot be read or is malformed is
    // reported once on standard error, naming the file and what is wrong,
    // and left out. Null only when memory runs out.
    static const TCatalogs* Load(const char* Spec);

    // The index the lookups of Domain search: the domain's own, else the
    // one of the tables serving every domain; null when no table serves
    // Domain. A null Domain (a lookup in no text domain, such as Qt's) is
    // served by the tables serving every domain.
    const TIndex* ForDomain(const char* Domain) const
    {
        if (Domain != nullptr)
            for (std::uint32_t i = 0; i < FDomainCount; ++i)
                if (__builtin_strcmp(FDomains[i].Name, Domain) == 0)
                    return &FDomains[i].Index;
        return FHasAll ? &FAll : nullptr;
    }
    // True when some table names a domain: only then does a lookup need
    // the name of its domain.
    bool NamesDomains() const { return FDomainCount != 0; }
    // True when no table serves anything.
    bool Empty() const { return FDomainCount == 0 && !FHasAll; }

private:
    struct TDomain {
        char* Name;
        TIndex Index;
    };
    TDomain* FDomains = nullptr;
    std::uint32_t FDomainCount = 0;
    TIndex FAll;
    bool FHasAll = false;
};

} // namespace pmlrun
