// Reading a loaded ELF module: where its segments lie, what its dynamic
// section says about its symbols, relocations and symbol versions, and what
// its file on disk defines. Nothing here writes.
#pragma once

#include <Pml/Visibility.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <elf.h>
#include <link.h>

namespace Pml {

static_assert(sizeof(void*) == 8, "the supported architectures use ELF64 with RELA relocations");

using TDyn = ElfW(Dyn);
using TPhdr = ElfW(Phdr);
using TRela = ElfW(Rela);
using TSym = ElfW(Sym);
using TVerneed = ElfW(Verneed);
using TVernaux = ElfW(Vernaux);
using TVerdef = ElfW(Verdef);
using TVerdaux = ElfW(Verdaux);

// A loaded ELF object as dl_iterate_phdr reports it. The program headers
// and the name belong to the loader and stay valid while the object is
// loaded.
struct PML_HIDDEN TLoadedModule {
    std::uintptr_t Bias = 0; // load address minus link-time address
    const TPhdr* Phdrs = nullptr;
    std::size_t PhdrCount = 0;
    const char* Name = ""; // the loader's name for it; empty for the main program
    bool IsMainProgram = false;

    // True when [Address, Address + Size) lies inside one PT_LOAD segment.
    bool Contains(const void* Address, std::size_t Size = 1) const
    {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(Address);
        for (std::size_t i = 0; i < PhdrCount; ++i) {
            const TPhdr& phdr = Phdrs[i];
            if (phdr.p_type != PT_LOAD)
                continue;
            const std::uintptr_t segment = Bias + phdr.p_vaddr;
            if (start >= segment && start - segment < phdr.p_memsz && phdr.p_memsz - (start - segment) >= Size)
                return true;
        }
        return false;
    }

    const TDyn* Dynamic() const
    {
        for (std::size_t i = 0; i < PhdrCount; ++i)
            if (Phdrs[i].p_type == PT_DYNAMIC)
                return reinterpret_cast<const TDyn*>(Bias + Phdrs[i].p_vaddr);
        return nullptr;
    }

    bool operator==(const TLoadedModule& Other) const { return Phdrs == Other.Phdrs; }
};

// The loaded module whose segments hold Address; false when none does.
PML_HIDDEN bool FindLoadedModule(const void* Address, TLoadedModule& Out);

// The module's file: the loader's name for a library, the kernel's for the
// main program.
PML_HIDDEN std::string ModulePath(const TLoadedModule& Module);

// What the dynamic section of a module says about its imports.
struct PML_HIDDEN TDynamicInfo {
    const TSym* Symbols = nullptr;
    const char* Strings = nullptr;
    std::size_t StringsSize = 0;
    const TRela* PltRelocations = nullptr;
    std::size_t PltRelocationCount = 0;
    const TRela* Relocations = nullptr;
    std::size_t RelocationCount = 0;
    const ElfW(Half) * SymbolVersions = nullptr;
    const TVerneed* VersionNeeds = nullptr;
    std::size_t VersionNeedCount = 0;
    const TVerdef* VersionDefinitions = nullptr;
    std::size_t VersionDefinitionCount = 0;
    std::vector<ElfW(Word)> NeededNames; // DT_NEEDED string offsets, in load order

    // The string at Offset, or null when the offset is outside the table.
    const char* String(std::size_t Offset) const { return Offset < StringsSize ? Strings + Offset : nullptr; }
};

// Reads the module's dynamic section into Out. Returns an empty string, or
// a message naming Path and what it lacks.
PML_HIDDEN std::string ReadDynamicInfo(const TLoadedModule& Module, const std::string& Path, TDynamicInfo& Out);

// The version name that symbol SymbolIndex is bound to or defined with, or
// null when it has none. For an import, File receives the name of the
// library the module expects to define that version.
PML_HIDDEN const char* SymbolVersion(const TDynamicInfo& Dyn, std::size_t SymbolIndex, const char*& File);

// True when the module's file defines Symbol in its full or dynamic symbol
// table: the module carries its own copy of the function, typically because
// it links a static copy of the library. A stripped file says nothing.
PML_HIDDEN bool FileDefinesSymbol(const std::string& Path, const char* Symbol);

} // namespace Pml
