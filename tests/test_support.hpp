// What the tests share: bit-level comparison of doubles, special values, a
// guard against storage requests, the heap in use, and the check of how a
// child process ended its run.
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "checked_array.hpp"
#include "child_process.hpp"
#include "fatal.hpp"
#include "storage.hpp"

namespace test_support {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

inline std::vector<std::uint64_t> bits(const std::vector<double>& xs) {
    std::vector<std::uint64_t> b;
    b.reserve(xs.size());
    for (double x : xs) b.push_back(bits(x));
    return b;
}

inline std::vector<std::vector<std::uint64_t>> bits(const std::vector<std::vector<double>>& rows) {
    std::vector<std::vector<std::uint64_t>> b;
    b.reserve(rows.size());
    for (const std::vector<double>& row : rows) b.push_back(bits(row));
    return b;
}

// Elements lower() to upper() of an array reference (a vector's M_RAW, a
// caller's section).
inline std::vector<std::uint64_t> bits(const Array1D<double>& a) {
    std::vector<std::uint64_t> b;
    b.reserve(static_cast<std::size_t>(a.size()));
    for (std::int64_t i = a.lower(); i <= a.upper(); ++i) b.push_back(bits(a(i)));
    return b;
}

// A NaN expected matches any NaN; every other value must match to the bit.
inline bool same(double got, double expected) {
    return std::isnan(expected) ? std::isnan(got) : bits(got) == bits(expected);
}

// Runs f with the next storage request set to fail: f must make none (one
// that it makes ends the run with "insufficient virtual memory").
template <class F>
void without_storage_requests(F&& f) {
    storage::fail_request(1);
    f();
    storage::fail_request(0);
}

// Bytes of heap in use, small blocks and mapped ones alike. Under
// AddressSanitizer, whose allocator glibc does not see, it stays 0 (there
// LeakSanitizer watches for leaks instead).
inline std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

enum class Stream { out, err };

// The child ended its run with exactly `text` on `stream`, nothing on the
// other stream, and exit status `status` (fatal::kVectorCodeStatus,
// fatal::kDiagnosticStatus, or 0). A failure is reported at the caller's line.
// (The call site comes from __builtin_FILE and __builtin_LINE, which both
// GCC and clang provide; clang 14 has no std::source_location.)
inline void expect_run_end(const ChildResult& result, Stream stream, std::string_view text, int status,
                           const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const std::string& on = stream == Stream::out ? result.out : result.err;
    const std::string& off = stream == Stream::out ? result.err : result.out;
    const char* on_name = stream == Stream::out ? "standard output" : "standard error";
    const char* off_name = stream == Stream::out ? "standard error" : "standard output";
    if (on != text)
        ADD_FAILURE_AT(file, line)
            << on_name << " is \"" << on << "\", expected \"" << text << "\"";
    if (!off.empty())
        ADD_FAILURE_AT(file, line) << off_name << " is \"" << off << "\", expected nothing";
    if (result.signal != 0)
        ADD_FAILURE_AT(file, line) << "ended by signal " << result.signal;
    else if (result.status != status)
        ADD_FAILURE_AT(file, line) << "exit status " << result.status << ", expected " << status;
}

// One row of a table of runs that end: the scenario, and the line it ends
// with; a diagnostic (standard error, kDiagnosticStatus) unless the row
// says otherwise.
struct RunEnd {
    const char* scenario;
    const char* text;
    Stream stream = Stream::err;
    int status = fatal::kDiagnosticStatus;
};
inline void PrintTo(const RunEnd& row, std::ostream* os) { *os << row.scenario; }
// Names a parameterised test's case after its scenario.
inline std::string scenario_name(const ::testing::TestParamInfo<RunEnd>& info) { return info.param.scenario; }

// The row's scenario, run as a child, ends as the row says.
inline void expect_run_end(const RunEnd& row, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    expect_run_end(run_scenario(row.scenario), row.stream, row.text, row.status, file, line);
}

}  // namespace test_support
