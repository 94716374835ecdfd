// Exact heap accounting for the tests that compare test_support::heap_in_use()
// before and after an operation.
//
// glibc keeps recently freed small blocks in a per-thread cache, and
// mallinfo2 counts the blocks in that cache as in use: a block freed into it
// would look leaked, and a leaked block taken from it would look like
// nothing. An executable linked with this file therefore starts itself
// again, once, before main, with that cache switched off
// (glibc.malloc.tcache_count=0); every block then counts from the moment it
// is acquired until it is released. Under AddressSanitizer (whose allocator
// glibc does not see) and under valgrind (whose allocator keeps no such
// cache, and which would not follow the restart) it runs as it is.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace {

constexpr const char* kNoCache = "glibc.malloc.tcache_count=0";

bool under_valgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

bool restart_without_cache() {
    if (built_with_address_sanitizer() || under_valgrind()) return false;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, kNoCache) != nullptr) return false;
    const std::string setting =
        tunables != nullptr && *tunables != '\0' ? std::string(tunables) + ":" + kNoCache : kNoCache;

    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string arguments{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    std::vector<char*> argv;
    for (std::size_t at = 0; at < arguments.size(); at += std::strlen(&arguments[at]) + 1)
        argv.push_back(&arguments[at]);
    argv.push_back(nullptr);
    setenv("GLIBC_TUNABLES", setting.c_str(), 1);
    execv("/proc/self/exe", argv.data());
    return false;  // not restarted: the counts of small blocks may be off
}

[[maybe_unused]] const bool restarted = restart_without_cache();

}  // namespace
