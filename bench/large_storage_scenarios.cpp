// Small programs for large_storage_test, run as child processes:
//   large_storage_scenarios NAME
// Each ends the run through a storage request that fails; one that returns
// writes "scenario returned" to standard error and ends with status 0.
#include <cstdio>
#include <cstring>
#include <limits>

#include "storage.hpp"

namespace {

constexpr std::int64_t kLargeDoubles = std::int64_t{1} << 20;  // 8 MiB

// The second of two large requests fails; the first is met and used.
void second_large_request_fails() {
    storage::fail_request(2);
    double* first = storage::acquire_doubles(kLargeDoubles);
    std::memset(first, 0, sizeof(double) * kLargeDoubles);
    std::fputs("first met\n", stdout);
    std::fflush(stdout);
    (void)storage::acquire_doubles(kLargeDoubles);
}

// More than the address space allows (the test sets the limit).
void large_request_beyond_the_address_space() { (void)storage::acquire_doubles(std::int64_t{64} << 20); }

// Rounding up to whole large pages would overflow the byte count.
void request_just_below_the_largest_size() { (void)storage::acquire(std::numeric_limits<std::size_t>::max() - 100); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    const struct {
        const char* name;
        void (*body)();
    } scenarios[] = {
        {"second_large_request_fails", second_large_request_fails},
        {"large_request_beyond_the_address_space", large_request_beyond_the_address_space},
        {"request_just_below_the_largest_size", request_just_below_the_largest_size},
    };
    for (const auto& s : scenarios) {
        if (std::strcmp(argv[1], s.name) == 0) {
            s.body();
            std::fputs("scenario returned\n", stderr);
            return 0;
        }
    }
    return 64;
}
