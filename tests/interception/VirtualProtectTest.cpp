// VirtualProtect over mprotect: the protection it sets, the protection of
// the first page it reports, and the ranges it refuses without touching a
// page.
#include "SlotTestSupport.h"

#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using rtl::DWORD;

// Owns a run of anonymous private pages that start with PROT_NONE. Copying is deleted so that only
// one destructor unmaps them. If mmap fails, FData holds MAP_FAILED and Mapped() is false, so each
// test asserts Mapped() before it touches a page.
class TPages {
public:
    // FSize is declared before FData, so it is set before FData's initializer reads it. Swapping
    // the two fields would map a size that has not been set yet.
    explicit TPages(std::size_t Count)
        : FSize(Count * PageSize()),
          FData(static_cast<char*>(::mmap(nullptr, FSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~TPages()
    {
        // A failed mapping has nothing to unmap, so the destructor only unmaps a mapping that
        // succeeded.
        if (FData != MAP_FAILED)
            ::munmap(FData, FSize);
    }
    TPages(const TPages&) = delete;
    TPages& operator=(const TPages&) = delete;

    static std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
    bool Mapped() const { return FData != MAP_FAILED; }
    // There is no bounds check. With 4096-byte pages, Page(2) is the base plus 8192.
    char* Page(std::size_t Index) const { return FData + Index * PageSize(); }

private:
    std::size_t FSize;
    char* FData;
};

TEST(VirtualProtect, SetsEachProtectionAndReportsThePreviousOne)
{
    struct TCase {
        DWORD Protection;
        const char* Permissions;
    };
    // Each row starts from the protection the row before set.
    const TCase cases[] = {
        {PAGE_READWRITE, "rw-"},         {PAGE_READONLY, "r--"}, {PAGE_EXECUTE_READ, "r-x"},
        {PAGE_EXECUTE_READWRITE, "rwx"}, {PAGE_EXECUTE, "--x"},  {PAGE_NOACCESS, "---"},
    };
    TPages pages(1);
    ASSERT_TRUE(pages.Mapped());
    // A fresh mapping is PROT_NONE, so the first old protection the test expects is PAGE_NOACCESS.
    DWORD previous = PAGE_NOACCESS;
    for (const TCase& c : cases) {
        // The preset means a call that never writes old fails the comparison below.
        DWORD old = 0xffff;
        // A size of 1 byte still changes the protection of the whole page, as the permissions
        // check on Page(0) shows.
        ASSERT_EQ(VirtualProtect(pages.Page(0), 1, c.Protection, &old), rtl::TRUE) << c.Permissions;
        EXPECT_EQ(old, previous) << c.Permissions;
        EXPECT_EQ(SlotTest::PagePermissions(pages.Page(0)), c.Permissions);
        previous = c.Protection;
    }
}

TEST(VirtualProtect, CoversEveryPageOfTheRangeAndReportsTheFirst)
{
    TPages pages(3);
    ASSERT_TRUE(pages.Mapped());
    DWORD old = 0;
    // Page 0 becomes read-only while page 1 stays PROT_NONE. That makes the reported old
    // protection show whose protection it is.
    ASSERT_EQ(VirtualProtect(pages.Page(0), 1, PAGE_READONLY, &old), rtl::TRUE);

    // Two bytes across the border of pages 0 and 1.
    ASSERT_EQ(VirtualProtect(pages.Page(1) - 1, 2, PAGE_READWRITE, &old), rtl::TRUE);
    // The reported value is the first page's protection, not page 1's PAGE_NOACCESS.
    EXPECT_EQ(old, PAGE_READONLY);
    EXPECT_EQ(SlotTest::PagePermissions(pages.Page(0)), "rw-");
    EXPECT_EQ(SlotTest::PagePermissions(pages.Page(1)), "rw-");
    // The two-byte range ends inside page 1, so page 2 is untouched.
    EXPECT_EQ(SlotTest::PagePermissions(pages.Page(2)), "---");
}

TEST(VirtualProtect, RefusesBadRangesAndArgumentsAndChangesNothing)
{
    TPages pages(3);
    ASSERT_TRUE(pages.Mapped());
    ASSERT_EQ(::munmap(pages.Page(1), TPages::PageSize()), 0); // a hole; the destructor's munmap covers it
    DWORD old = 0;
    struct TCase {
        const char* Name;
        void* Address;
        unsigned long Size;
        DWORD Protection;
        DWORD* OldProtect;
        int Errno;
    };
    // Rows with a mapping problem expect ENOMEM, and rows with a bad argument expect EINVAL. With
    // ~0UL, Page(0) plus the size wraps past the end of the address space.
    const TCase cases[] = {
        {"a range across a hole", pages.Page(0), 3 * TPages::PageSize(), PAGE_READWRITE, &old, ENOMEM},
        {"an unmapped page", pages.Page(1), 1, PAGE_READWRITE, &old, ENOMEM},
        {"an unknown protection", pages.Page(0), 1, 0x1234, &old, EINVAL},
        {"two protections at once", pages.Page(0), 1, PAGE_READONLY | PAGE_READWRITE, &old, EINVAL},
        {"no place for the old protection", pages.Page(0), 1, PAGE_READWRITE, nullptr, EINVAL},
        {"an empty range", pages.Page(0), 0, PAGE_READWRITE, &old, EINVAL},
        {"a range past the end of the address space", pages.Page(0), ~0UL, PAGE_READWRITE, &old, EINVAL},
    };
    for (const TCase& c : cases) {
        // Clearing errno first means a value left by an earlier call cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(VirtualProtect(c.Address, c.Size, c.Protection, c.OldProtect), rtl::FALSE) << c.Name;
        EXPECT_EQ(errno, c.Errno) << c.Name;
        // Page 0 lies inside the range of several rows. It must still be "---", which shows that a
        // refused call changed no page, not even partly.
        EXPECT_EQ(SlotTest::PagePermissions(pages.Page(0)), "---") << c.Name;
        EXPECT_EQ(SlotTest::PagePermissions(pages.Page(2)), "---") << c.Name;
    }
}

} // namespace
