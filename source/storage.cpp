#include "storage.hpp"

#include <cstdlib>
#include <limits>

#include "fatal.hpp"

namespace storage {

namespace {
std::int64_t requests_until_failure = 0;  // 0: no injected failure

bool injected_failure() noexcept { return requests_until_failure > 0 && --requests_until_failure == 0; }
}  // namespace

void fail_request(std::int64_t n) noexcept { requests_until_failure = n < 0 ? 0 : n; }

void* acquire(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    void* p = injected_failure() ? nullptr : std::malloc(bytes);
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
