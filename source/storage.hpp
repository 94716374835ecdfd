// Every storage request of the toolkit goes through here. A request that
// cannot be met ends the run with "insufficient virtual memory".
#pragma once

#include <cstddef>
#include <cstdint>

namespace storage {

// `bytes` of storage suitably aligned for any object; never null for bytes > 0.
void* acquire(std::size_t bytes);
// `count` uninitialised doubles; null for count 0.
double* acquire_doubles(std::int64_t count);
// Gives back storage from acquire() or acquire_doubles(); null is ignored.
void release(void* p) noexcept;

// Fault injection for tests: from now on, the `n`-th storage request (1 is
// the next one) fails as if the system had refused it; 0 switches it off.
void fail_request(std::int64_t n) noexcept;

}  // namespace storage
