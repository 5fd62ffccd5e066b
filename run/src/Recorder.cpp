/*
 * Records each message a process looks up once: Open makes the append descriptor and a zeroed
 * table of seen hashes; Record hashes domain, key and plural, asks FirstTime whether the hash is
 * new, and only then writes the record in one writev.
 */
#include "Recorder.h"

#include "Allocate.h"
#include "Hash.h"
#include "Report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace pmlrun {

TRecorder* TRecorder::Open(const char* Path)
{
    const int fd = ::open(Path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Report(Path, ": cannot record the messages looked up: ", std::strerror(errno));
        return nullptr;
    }
    auto* recorder = Allocate<TRecorder>();
    if (recorder == nullptr) {
        ::close(fd);
        return nullptr;
    }
    recorder->FDescriptor = fd;
    // Without the table every lookup is written; the tool merges repeats.
    recorder->FSeen = static_cast<std::atomic<std::uint64_t>*>(std::calloc(Slots, sizeof(std::uint64_t)));
    return recorder;
}

bool TRecorder::FirstTime(std::uint64_t Hash)
{
    if (FSeen == nullptr)
        return true;
    // Zero marks an empty slot, so a hash of 0 is stored as 1.
    if (Hash == 0)
        Hash = 1;
    // A bounded probe: when the table is crowded a message may be written
    // again, which costs a line, never a message.
    for (std::uint32_t probe = 0, position = static_cast<std::uint32_t>(Hash) & (Slots - 1); probe < 64;
         ++probe, position = (position + 1) & (Slots - 1)) {
        std::uint64_t seen = FSeen[position].load(std::memory_order_relaxed);
        if (seen == Hash)
            return false;
        if (seen == 0) {
            // On failure the slot's current value is loaded into seen: if another thread has just
            // stored this same hash, that thread was first; otherwise probing moves on.
            if (FSeen[position].compare_exchange_strong(seen, Hash, std::memory_order_relaxed))
                return true;
            if (seen == Hash)
                return false;
        }
    }
    return true;
}

void TRecorder::Record(const char* Domain, const char* Key, const char* Plural)
{
    if (Domain == nullptr)
        Domain = "";
    const std::size_t domainLength = std::strlen(Domain);
    const std::size_t keyLength = std::strlen(Key);
    const std::size_t pluralLength = Plural != nullptr ? std::strlen(Plural) : 0;
    std::uint64_t hash = HashText(Domain, domainLength);
    hash = hash * 31 + HashText(Key, keyLength);
    // The +1 keeps a plural lookup from adding the same zero that a singular one adds.
    hash = hash * 31 + (Plural != nullptr ? HashText(Plural, pluralLength) + 1 : 0);
    if (!FirstTime(hash))
        return;
    char kind = Plural != nullptr ? 'p' : 's';
    char zero = '\0';
    iovec parts[] = {
        {&kind, 1}, {const_cast<char*>(Domain), domainLength},
        {&zero, 1}, {const_cast<char*>(Key), keyLength},
        {&zero, 1}, {const_cast<char*>(Plural != nullptr ? Plural : ""), pluralLength},
        {&zero, 1},
    };
    // The kind byte and three zero bytes make the 4: domain "app", key "Open" and no plural expect
    // 4 + 3 + 4 + 0 = 11 bytes.
    const ssize_t expected = static_cast<ssize_t>(4 + domainLength + keyLength + pluralLength);
    const ssize_t written = ::writev(FDescriptor, parts, 7);
    // exchange returns the old flag, so only the first failed write is reported.
    if (written != expected && !FFailed.exchange(true))
        Report("cannot record the messages looked up: ", written < 0 ? std::strerror(errno) : "a short write");
}

} // namespace pmlrun
