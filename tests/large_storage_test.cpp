// Storage for large arrays: blocks of several MiB lie on 2 MiB boundaries and
// are advised for transparent huge pages where the system offers them; every
// block, large or small, is usable end to end and goes back through
// storage::release; failures end the run as for any request.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "storage.hpp"
#include "test_support.hpp"

using namespace test_support;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The kernel puts the chosen mode in brackets, as in "always [madvise] never". A file that cannot
// be read leaves the text empty, which counts as not offered.
bool huge_pages_offered() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(f, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// The VmFlags line of the mapping of /proc/self/smaps that holds `p`.
std::string mapping_flags(const void* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long low = 0, high = 0;
        // Tells the header of a mapping from its detail lines. A header starts with two
        // hexadecimal addresses, and its first colon, in the device number, comes after the first
        // blank; in a line such as "Rss: 4 kB" the colon comes first.
        if (std::sscanf(line.c_str(), "%llx-%llx ", &low, &high) == 2 && line.find(':') > line.find(' ')) {
            // The end address of a mapping is exclusive. Each header sets the flag anew, so the
            // VmFlags line returned belongs to the mapping that holds the address.
            inside = low <= address && address < high;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    // Without a match the result holds no " hg", so a caller looking for it fails.
    return "";
}

}  // namespace

TEST(LargeStorage, BlocksOnBothSidesOfTheThresholdAreWholeAndReleased) {
    const bool huge = huge_pages_offered();
    struct Case {
        std::size_t bytes;
        bool large;
    };
    // The sizes lie just below, at and just above 4 MiB. Those with 8 or 24 bytes extra are no
    // multiple of 2 MiB, so their ends fall inside a further large page.
    const Case cases[] = {
        {4 * kMiB - 8, false}, {4 * kMiB, true}, {4 * kMiB + 8, true}, {2 * kMiB * 40 + 24, true}, {80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto* p = static_cast<unsigned char*>(storage::acquire(c.bytes));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xA5, c.bytes);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[c.bytes - 1], 0xA5);
        // Only large blocks are held to the 2 MiB boundary and the advice, and only where the
        // system offers huge pages; the other checks apply to all sizes.
        if (c.large && huge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2 * kMiB), 0u);
            // "hg": the mapping carries the advice for huge pages.
            EXPECT_NE(mapping_flags(p).find(" hg"), std::string::npos) << mapping_flags(p);
            // The last byte is looked up separately because advice covering only part of the block
            // would leave its end in a mapping without the flag.
            EXPECT_NE(mapping_flags(p + c.bytes - 1).find(" hg"), std::string::npos);
        }
        storage::release(p);
    }
}

TEST(LargeStorage, ArraysOfDoublesInterleaveWithSmallBlocks) {
    // 1 << 19 doubles of 8 bytes are exactly 4 MiB, and the next count is one double more; 3
    // doubles take only 24 bytes.
    const std::int64_t counts[] = {3, 1 << 19, (1 << 19) + 1, 10'000'000};
    double* arrays[4];
    void* small[4];
    for (int i = 0; i < 4; ++i) {
        arrays[i] = storage::acquire_doubles(counts[i]);
        small[i] = storage::acquire(24);
        // One write every 32 KiB touches the whole length without filling it. The last element is
        // set after the loop, which for (1 << 19) + 1 doubles has already written that very
        // element.
        for (std::int64_t k = 0; k < counts[i]; k += 4096) arrays[i][k] = static_cast<double>(k);
        arrays[i][counts[i] - 1] = -1.0;
    }
    // Small blocks go back last to first and the arrays first to last, so releases do not follow
    // the order of the requests. Each array's last element must have survived the releases before
    // it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arrays[i][counts[i] - 1], -1.0);
        storage::release(small[3 - i]);
        storage::release(arrays[i]);
    }
}

// The line on standard output shows that the first request was met, so the failure belongs to the
// second.
TEST(LargeStorage, InjectedFailureCountsLargeRequests) {
    const ChildResult r = run_scenario("large_storage_second_request_fails");
    EXPECT_EQ(r.out, "first met\n");
    EXPECT_EQ(r.err, "insufficient virtual memory\n");
    EXPECT_EQ(r.status, fatal::kDiagnosticStatus);
}

TEST(LargeStorage, RequestBeyondTheAddressSpaceEndsTheRun) {
    if (built_with_address_sanitizer()) GTEST_SKIP() << "the sanitizer reserves address space of its own";
    ChildOptions limited;
    limited.address_space_limit = 256ull << 20;
    expect_run_end(run_scenario("large_storage_beyond_the_address_space", limited), Stream::err,
                   "insufficient virtual memory\n", fatal::kDiagnosticStatus);
}

// Rounding a size close to the 64-bit maximum up to a multiple of 2 MiB would wrap to a small
// number; the run has to end as for any refused request.
TEST(LargeStorage, SizeThatCannotBeRoundedToLargePagesEndsTheRun) {
    expect_run_end(run_scenario("large_storage_just_below_the_largest_size"), Stream::err,
                   "insufficient virtual memory\n", fatal::kDiagnosticStatus);
}
