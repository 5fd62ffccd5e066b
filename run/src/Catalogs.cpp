/*
 * Loads the compiled catalogs named by a colon-separated spec whose entries are a path or
 * domain=path. Map checks that each file is a .mo catalog and reads its Plural-Forms header.
 * TIndexBuilder then merges the usable files into open-addressing hash indexes: one per named
 * domain and one over the catalogs that serve every domain. A key keeps the first translation it
 * receives, and files are added last to first, so later spec entries win. PluralForm picks a form
 * from an entry's zero-separated plural translations. Every allocation is on the C heap and is
 * kept for good.
 */
#include "Catalogs.h"

#include "Allocate.h"
#include "Hash.h"
#include "Report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pmlrun {

// One compiled catalog, mapped. The layout is GNU gettext's .mo: a header
// of 32-bit words (magic, revision, count, offset of the originals' table,
// offset of the translations' table, hash table size and offset), then the
// two tables of (length, offset) pairs; each string is zero-terminated
// after its length. Files of the other byte order have the magic swapped.
struct TCatalogFile {
    char* Domain = nullptr; // null: serves every domain
    const char* Path = nullptr;
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
    // Set when the file's magic reads byte-swapped; Word then undoes the swap for every word it
    // reads.
    bool Swapped = false;
    std::uint32_t Count = 0;
    // Byte offsets of the originals' and translations' (length, offset) tables, read from header
    // words 12 and 16.
    std::uint32_t Originals = 0;
    std::uint32_t Translations = 0;
    // Parsed from the catalog's header entry when the catalog has one; it is used for every plural
    // entry this file contributes.
    TPluralForms Rule;
    // True only once Map has succeeded; Serves ignores files where it is false.
    bool Usable = false;

    // Reads through memcpy because Offset need not be 4-aligned within the mapping. The caller
    // must keep Offset + 4 within Size.
    std::uint32_t Word(std::size_t Offset) const
    {
        std::uint32_t word;
        std::memcpy(&word, Data + Offset, sizeof word);
        return Swapped ? __builtin_bswap32(word) : word;
    }
    // The string at Table's pair I: its text and length.
    const char* String(std::uint32_t Table, std::uint32_t I, std::uint32_t* Length) const
    {
        *Length = Word(Table + 8 * std::size_t{I});
        // Each pair takes 8 bytes, length first and offset second; CheckTable has already verified
        // that both lie inside the file.
        return reinterpret_cast<const char*>(Data) + Word(Table + 8 * std::size_t{I} + 4);
    }
};

namespace {

// A file written in the other byte order shows this value byte-swapped.
constexpr std::uint32_t MoMagic = 0x950412de;

// Returns a zero-terminated heap copy of Length bytes, or null when malloc fails.
char* Copy(const char* Text, std::size_t Length)
{
    char* copy = static_cast<char*>(std::malloc(Length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, Text, Length);
        copy[Length] = '\0';
    }
    return copy;
}

// Checks that a string table lies in the file and each of its strings ends
// with a zero inside it. Returns null or what is wrong.
const char* CheckTable(const TCatalogFile& File, std::uint32_t Table, char* Detail, std::size_t DetailSize)
{
    // The division avoids the wrap that Table + 8 * Count could cause. With Size 100 and Table 28,
    // there is room for 72 / 8 = 9 pairs.
    if (Table % 4 != 0 || Table > File.Size || (File.Size - Table) / 8 < File.Count)
        return "a table of strings lies outside the file";
    for (std::uint32_t i = 0; i < File.Count; ++i) {
        const std::uint32_t length = File.Word(Table + 8 * std::size_t{i});
        const std::uint32_t offset = File.Word(Table + 8 * std::size_t{i} + 4);
        // Written as a subtraction so nothing overflows: it rejects any string where offset +
        // length reaches Size, so the zero byte that must end the string lies inside the file.
        if (offset > File.Size || File.Size - offset <= length || File.Data[std::size_t{offset} + length] != 0) {
            std::snprintf(Detail, DetailSize, "string %u lies outside the file or is not terminated", i);
            return Detail;
        }
    }
    return nullptr;
}

// Maps File.Path and checks it; false after reporting why it is left out.
bool Map(TCatalogFile& File)
{
    const int fd = ::open(File.Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Report(File.Path, ": cannot open: ", std::strerror(errno), "; the table is left out");
        return false;
    }
    struct stat status;
    const bool sized = ::fstat(fd, &status) == 0;
    void* data = MAP_FAILED;
    // 28 bytes hold the seven header words; anything shorter is not mapped at all.
    if (sized && status.st_size >= 28)
        data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // errno is saved before close can change it, so a failed mmap is reported with its own cause.
    const int error = errno;
    ::close(fd);
    if (!sized || status.st_size < 28) {
        Report(File.Path, ": not a compiled catalog (too short); the table is left out");
        return false;
    }
    if (data == MAP_FAILED) {
        Report(File.Path, ": cannot map: ", std::strerror(error), "; the table is left out");
        return false;
    }
    File.Data = static_cast<const unsigned char*>(data);
    File.Size = static_cast<std::size_t>(status.st_size);
    std::uint32_t magic;
    std::memcpy(&magic, File.Data, sizeof magic);
    File.Swapped = magic == __builtin_bswap32(MoMagic);
    char detail[128];
    const char* problem = nullptr;
    if (magic != MoMagic && !File.Swapped) {
        problem = "not a compiled catalog (no .mo magic number)";
    } else if ((File.Word(4) >> 16) > 1) {
        problem = "a compiled catalog of an unknown major revision";
    } else {
        File.Count = File.Word(8);
        File.Originals = File.Word(12);
        File.Translations = File.Word(16);
        problem = CheckTable(File, File.Originals, detail, sizeof detail);
        if (problem == nullptr)
            problem = CheckTable(File, File.Translations, detail, sizeof detail);
    }
    if (problem != nullptr) {
        Report(File.Path, ": ", problem, "; the table is left out");
        ::munmap(data, File.Size);
        // Clearing Data keeps the unmapped range from being read; Usable stays false.
        File.Data = nullptr;
        return false;
    }
    // The header is the translation of the empty original, which sorts
    // first; a catalog may lack it.
    for (std::uint32_t i = 0; i < File.Count; ++i) {
        std::uint32_t keyLength, headerLength;
        File.String(File.Originals, i, &keyLength);
        // Only the entry with an empty original, the header, carries Plural-Forms. The loop stops
        // at the first one found.
        if (keyLength != 0)
            continue;
        const char* header = File.String(File.Translations, i, &headerLength);
        const char* error = nullptr;
        // A header that does not parse is reported, but the catalog stays usable.
        if (!File.Rule.ParseHeader(header, headerLength, &error))
            Report(File.Path, ": its Plural-Forms do not read (", error, "); plurals take n != 1 with two forms");
        break;
    }
    return true;
}

} // namespace

// Steps past zero-terminated forms until it reaches the one the rule picks. For the forms
// "file\0files" and FormFor(5) = 1, it skips "file" and returns "files". A form index past the
// end, or an empty form, gives null.
const char* PluralForm(const TEntry& Entry, unsigned long N)
{
    if (Entry.Plural == nullptr)
        return nullptr;
    unsigned long form = Entry.Rule->FormFor(N);
    const char* at = Entry.Plural;
    const char* end = Entry.Plural + Entry.PluralLength;
    for (; form > 0 && at < end; --form)
        at += __builtin_strlen(at) + 1;
    return at < end && *at != '\0' ? at : nullptr;
}

// Builds one index over the catalogs that serve a domain, newest first.
class TIndexBuilder {
public:
    // The slot count is the smallest power of two, at least 16, that reaches total + total / 4 +
    // 1, which keeps a free slot for probing. For 100 entries that threshold is 126, so 16, 32 and
    // 64 are doubled until 128.
    static bool Build(TIndex& Index, TCatalogFile* Files, std::uint32_t FileCount, const char* Domain)
    {
        std::size_t total = 0;
        for (std::uint32_t f = 0; f < FileCount; ++f)
            if (Serves(Files[f], Domain))
                total += Files[f].Count;
        std::uint32_t slots = 16;
        while (slots < total + total / 4 + 1)
            slots *= 2;
        Index.FSlots = static_cast<std::uint64_t*>(std::calloc(slots, sizeof(std::uint64_t)));
        // Requests total + 1 entries, so the request is not for zero bytes when no file has
        // entries.
        Index.FEntries = static_cast<TEntry*>(std::calloc(total + 1, sizeof(TEntry)));
        if (Index.FSlots == nullptr || Index.FEntries == nullptr) {
            std::free(Index.FSlots);
            std::free(Index.FEntries);
            Index.FSlots = nullptr;
            Index.FEntries = nullptr;
            return false;
        }
        Index.FMask = slots - 1;
        // Files go in last to first, and Add fills each part of an entry only once, so a later
        // spec entry overrides an earlier one for the same key.
        for (std::uint32_t f = FileCount; f-- > 0;)
            if (Serves(Files[f], Domain))
                Add(Index, Files[f]);
        return true;
    }

private:
    static bool Serves(const TCatalogFile& File, const char* Domain)
    {
        // A catalog without a domain serves every index, including the all-domains one (Domain
        // null); a named catalog serves only its own domain's index.
        return File.Usable && (File.Domain == nullptr || (Domain != nullptr && std::strcmp(File.Domain, Domain) == 0));
    }

    static void Add(TIndex& Index, const TCatalogFile& File)
    {
        for (std::uint32_t i = 0; i < File.Count; ++i) {
            std::uint32_t length, valueLength;
            const char* key = File.String(File.Originals, i, &length);
            const char* value = File.String(File.Translations, i, &valueLength);
            // strlen stops at the zero that ends msgid, so a plural original, which goes on to
            // msgid_plural, has keyLength below length.
            const std::size_t keyLength = std::strlen(key); // up to msgid_plural
            // Skips the header (empty key) and entries with no translation.
            if (keyLength == 0 || valueLength == 0)
                continue;
            const bool plural = keyLength < length;
            const char* single = *value != '\0' ? value : nullptr;
            const std::uint64_t hash = HashText(key, keyLength);
            // The same key from several catalogs merges into one entry; Find returns const, so the
            // cast is needed to fill that entry.
            TEntry* entry = const_cast<TEntry*>(Index.Find(key, keyLength, hash));
            if (entry == nullptr) {
                entry = &Index.FEntries[Index.FCount++];
                entry->Key = key;
                entry->KeyLength = static_cast<std::uint32_t>(keyLength);
                // A slot packs the upper 32 hash bits as a tag above the 1-based entry number, so
                // 0 always means empty; probing is linear from the lower hash bits.
                const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
                std::uint32_t position = static_cast<std::uint32_t>(hash) & Index.FMask;
                while (Index.FSlots[position] != 0)
                    position = (position + 1) & Index.FMask;
                Index.FSlots[position] = std::uint64_t{tag} << 32 | Index.FCount;
            }
            // The singular and plural are filled independently, so a key may take each from a
            // different catalog.
            if (entry->Single == nullptr)
                entry->Single = single;
            if (plural && entry->Plural == nullptr) {
                entry->Plural = value;
                // The length counts the final terminator so that the last form's zero lies inside
                // the range PluralForm walks.
                entry->PluralLength = valueLength + 1;
                entry->Rule = &File.Rule;
            }
        }
    }
};

// Returns null only when the TCatalogs allocation itself fails. A later allocation failure returns
// catalogs with fewer indexes or none.
const TCatalogs* TCatalogs::Load(const char* Spec)
{
    auto* catalogs = Allocate<TCatalogs>();
    if (catalogs == nullptr)
        return nullptr;
    std::uint32_t fileCount = 0;
    // Colons plus one is an upper bound on the number of entries. Empty entries are skipped below,
    // so "a.mo::b.mo" reserves 3 files and uses 2.
    for (const char* at = Spec; *at != '\0'; ++at)
        fileCount += *at == ':';
    ++fileCount;
    auto* files = Allocate<TCatalogFile>(fileCount);
    if (files == nullptr)
        return catalogs;

    // The entries, split; each keeps its path (and domain) for good, as
    // the messages about it and the domain names refer to them.
    std::uint32_t used = 0;
    for (const char* at = Spec; *at != '\0';) {
        const char* end = std::strchr(at, ':');
        if (end == nullptr)
            end = at + std::strlen(at);
        if (end != at) {
            TCatalogFile& file = files[used];
            // '=' is looked for only within this entry. "de=/x.mo" gives domain "de" and path
            // "/x.mo"; "=/x.mo" gives a path that serves every domain.
            const char* equals = static_cast<const char*>(std::memchr(at, '=', static_cast<std::size_t>(end - at)));
            const char* path = equals != nullptr ? equals + 1 : at;
            file.Path = Copy(path, static_cast<std::size_t>(end - path));
            if (equals != nullptr && equals != at)
                file.Domain = Copy(at, static_cast<std::size_t>(equals - at));
            // An entry takes a file slot only if its copies succeeded. A file that fails to map
            // still takes a slot but stays unusable.
            if (file.Path != nullptr && (equals == nullptr || equals == at || file.Domain != nullptr)) {
                file.Usable = Map(file);
                ++used;
            }
        }
        at = *end == ':' ? end + 1 : end;
    }

    // One index per domain named, one for the tables of every domain.
    auto* domains = Allocate<TDomain>(used + 1);
    if (domains == nullptr)
        return catalogs;
    catalogs->FDomains = domains;
    for (std::uint32_t f = 0; f < used; ++f) {
        if (!files[f].Usable)
            continue;
        if (files[f].Domain == nullptr) {
            catalogs->FHasAll = true;
            continue;
        }
        bool known = false;
        // Each domain is indexed once, on its first usable file; Build itself gathers every file
        // that serves that domain.
        for (std::uint32_t d = 0; d < catalogs->FDomainCount && !known; ++d)
            known = std::strcmp(domains[d].Name, files[f].Domain) == 0;
        // When the index cannot be allocated, the domain is not counted and its slot is reused.
        if (!known && TIndexBuilder::Build(domains[catalogs->FDomainCount].Index, files, used, files[f].Domain))
            domains[catalogs->FDomainCount++].Name = files[f].Domain;
    }
    // If the all-domains index cannot be built, FHasAll is cleared and only the domain indexes
    // remain.
    if (catalogs->FHasAll && !TIndexBuilder::Build(catalogs->FAll, files, used, nullptr))
        catalogs->FHasAll = false;
    return catalogs;
}

} // namespace pmlrun
