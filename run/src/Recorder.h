// Recording the messages a program looks up (`phrasemill collect`): every
// lookup's domain, key (msgctxt "\004" msgid) and msgid_plural, appended to
// one file that every process of the run shares.
//
// A record is written with one writev() to a descriptor opened with
// O_APPEND, which the system appends whole, so records of threads and of
// processes (forked or started later, which open the file again from the
// environment) never mix and no lock is needed, before or after a fork.
// Each process writes a message once: a fixed table of hashes, filled with
// compare-and-swap, remembers what it wrote (a forked child inherits it).
//
// Record: a kind byte ('s' singular, 'p' plural), the domain (empty for
// none), a zero byte, the key, a zero byte, msgid_plural (empty for a
// singular lookup), a zero byte. No text holds a zero byte, so records
// follow one another without any other framing.
#pragma once

#include <atomic>
#include <cstdint>

namespace pmlrun {

class TRecorder {
public:
    // Opens Path for appending; null, after reporting why, when it cannot.
    static TRecorder* Open(const char* Path);

    // Any thread; allocates nothing. Plural null for a singular lookup.
    void Record(const char* Domain, const char* Key, const char* Plural);

private:
    bool FirstTime(std::uint64_t Hash);

    static constexpr std::uint32_t Slots = 1u << 16;
    int FDescriptor = -1;
    std::atomic<std::uint64_t>* FSeen = nullptr;
    std::atomic<bool> FFailed{false};
};

} // namespace pmlrun
