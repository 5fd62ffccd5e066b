// Ownership of one POSIX file descriptor.
#pragma once

#include <unistd.h>

#include <utility>

namespace rtl {

// Closes the descriptor it holds when it goes, so that no way out of a
// function leaks one. Moves, never copies. Allocates nothing, so code that
// must not touch the heap (the page-protection reader) can use it too.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd = -1) noexcept : FFd(Fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(TFileDescriptor&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept
    {
        if (this != &Other) {
            if (FFd >= 0)
                ::close(FFd);
            FFd = std::exchange(Other.FFd, -1);
        }
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const noexcept { return FFd; }
    bool IsOpen() const noexcept { return FFd >= 0; }
    // Closes now and gives close's result, so that the caller sees its
    // error (a full disk on some file systems reports only there).
    int Close() noexcept { return ::close(std::exchange(FFd, -1)); }

private:
    int FFd;
};

} // namespace rtl
