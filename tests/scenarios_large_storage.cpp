// Scenarios for large_storage_test: each ends the run through a large
// storage request that fails.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "scenario.hpp"
#include "storage.hpp"

namespace {
constexpr std::int64_t kLargeDoubles = std::int64_t{1} << 20;  // 8 MiB
}  // namespace

// The second of two large requests fails; the first is met and used.
SCENARIO(large_storage_second_request_fails) {
    storage::fail_request(2);
    double* first = storage::acquire_doubles(kLargeDoubles);
    std::memset(first, 0, sizeof(double) * kLargeDoubles);
    std::fputs("first met\n", stdout);
    std::fflush(stdout);
    (void)storage::acquire_doubles(kLargeDoubles);
}

// More than the address space allows (the test sets the limit).
SCENARIO(large_storage_beyond_the_address_space) { (void)storage::acquire_doubles(std::int64_t{64} << 20); }

// Rounding up to whole large pages would overflow the byte count.
SCENARIO(large_storage_just_below_the_largest_size) {
    (void)storage::acquire(std::numeric_limits<std::size_t>::max() - 100);
}
