#include "storage.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <limits>

#include "fatal.hpp"

namespace storage {

namespace {
std::int64_t requests_until_failure = 0;  // 0: no injected failure

bool injected_failure() noexcept { return requests_until_failure > 0 && --requests_until_failure == 0; }

// Large arrays. The first touch of a fresh block costs more than the
// arithmetic done on it: every 4 KiB page faults and is cleared on its own.
// A block of several MiB is therefore placed on 2 MiB boundaries, rounded up
// to whole 2 MiB pages, and advised for transparent huge pages, so that it
// faults in 2 MiB at a time. Past the request the slack is less than one
// large page, touched only where it shares a large page with the array's
// end; the gap that the alignment leaves in front is address space only.
// Both kinds of block go back with free().
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeRequest = std::size_t{4} << 20;

void* acquire_large(std::size_t bytes) noexcept {
    if (bytes > std::numeric_limits<std::size_t>::max() - (kLargePage - 1)) return nullptr;
    const std::size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* p = nullptr;
    if (posix_memalign(&p, kLargePage, rounded) != 0) return nullptr;
    // Only advice: where the system has no transparent huge pages, or refuses
    // them, the block works as it is.
    (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}
}  // namespace

void fail_request(std::int64_t n) noexcept { requests_until_failure = n < 0 ? 0 : n; }

void* acquire(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    void* p = nullptr;
    if (!injected_failure())
        p = bytes >= kLargeRequest ? acquire_large(bytes) : std::malloc(bytes);
    if (p == nullptr) fatal::out_of_memory();
    return p;
}

double* acquire_doubles(std::int64_t count) {
    if (count <= 0) return nullptr;
    if (static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / sizeof(double))
        fatal::out_of_memory();
    return static_cast<double*>(acquire(static_cast<std::size_t>(count) * sizeof(double)));
}

void release(void* p) noexcept { std::free(p); }

}  // namespace storage
