#include <rtl/WinApi.h>

#include <rtl/Ascii.h>
#include "system/FileDescriptorPosix.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using rtl::DWORD;
using rtl::TFileDescriptor;

// One line of /proc/self/maps as far as it matters here:
// "start-end perms ..." with both addresses in hex.
struct TMapping {
    std::uintptr_t Start;
    std::uintptr_t End;
    int Prot;
};

int ProtFromPageProtection(DWORD Protection)
{
    switch (Protection) {
    case PAGE_NOACCESS:
        return PROT_NONE;
    case PAGE_READONLY:
        return PROT_READ;
    case PAGE_READWRITE:
        return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE:
        return PROT_EXEC;
    case PAGE_EXECUTE_READ:
        return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
        return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
        return -1;
    }
}

// A write-only page cannot be expressed as a PAGE_ constant; it is reported
// as readable and writable, which is what the hardware grants anyway.
DWORD PageProtectionFromProt(int Prot)
{
    const bool write = (Prot & PROT_WRITE) != 0;
    const bool read = (Prot & PROT_READ) != 0 || write;
    if (Prot & PROT_EXEC)
        return write ? PAGE_EXECUTE_READWRITE : read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
    return write ? PAGE_READWRITE : read ? PAGE_READONLY : PAGE_NOACCESS;
}

bool ParseHex(const char*& P, std::uintptr_t& Value)
{
    const char* start = P;
    Value = 0;
    for (int digit; (digit = rtl::HexDigitValue(*P)) >= 0; ++P)
        Value = Value * 16 + static_cast<unsigned>(digit);
    return P != start;
}

bool ParseMapping(const char* Line, TMapping& Out)
{
    const char* p = Line;
    if (!ParseHex(p, Out.Start) || *p++ != '-' || !ParseHex(p, Out.End) || *p++ != ' ')
        return false;
    if (p[0] == '\0' || p[1] == '\0' || p[2] == '\0')
        return false;
    Out.Prot = (p[0] == 'r' ? PROT_READ : 0) | (p[1] == 'w' ? PROT_WRITE : 0) | (p[2] == 'x' ? PROT_EXEC : 0);
    return true;
}

// Walks /proc/self/maps, which lists the mappings in ascending address
// order, and checks that [Start, End) is mapped without a hole. Stores the
// protection of the mapping that holds Start. Reads through a fixed stack
// buffer and keeps only the head of each line (a path may be long), so it
// allocates nothing and can run in any state of the heap.
bool ReadRangeProtection(std::uintptr_t Start, std::uintptr_t End, int& FirstProt)
{
    TFileDescriptor maps(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC));
    if (maps.Get() < 0)
        return false;

    char chunk[4096];
    char head[64]; // "start-end perms" fits with room to spare
    std::size_t headLength = 0;
    std::uintptr_t covered = Start; // everything below is known to be mapped
    bool haveFirst = false;

    for (;;) {
        const ssize_t count = ::read(maps.Get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = chunk[i];
            if (c != '\n') {
                if (headLength + 1 < sizeof head)
                    head[headLength++] = c;
                continue;
            }
            head[headLength] = '\0';
            headLength = 0;
            TMapping mapping;
            if (!ParseMapping(head, mapping) || mapping.End <= covered || mapping.Start > covered)
                continue;
            if (!haveFirst) {
                FirstProt = mapping.Prot;
                haveFirst = true;
            }
            covered = mapping.End;
            if (covered >= End)
                return true;
        }
    }
    errno = ENOMEM;
    return false;
}

} // namespace

extern "C" rtl::BOOL VirtualProtect(void* Address, unsigned long Size, DWORD NewProtect, DWORD* OldProtect)
{
    const int prot = ProtFromPageProtection(NewProtect);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(Address);
    if (prot < 0 || OldProtect == nullptr || Size == 0 || address + Size < address) {
        errno = EINVAL;
        return rtl::FALSE;
    }
    const std::uintptr_t pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = address & ~(pageSize - 1);
    const std::uintptr_t end = (address + Size + pageSize - 1) & ~(pageSize - 1);
    if (end <= start) { // rounding up wrapped around
        errno = EINVAL;
        return rtl::FALSE;
    }

    // mprotect changes the mappings before a hole and then fails with ENOMEM;
    // checking the whole range first leaves every page as it was on failure.
    int oldProt = 0;
    if (!ReadRangeProtection(start, end, oldProt))
        return rtl::FALSE;
    if (::mprotect(reinterpret_cast<void*>(start), end - start, prot) != 0)
        return rtl::FALSE;
    *OldProtect = PageProtectionFromProt(oldProt);
    return rtl::TRUE;
}
