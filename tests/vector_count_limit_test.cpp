// A vector's element count is a 32-bit signed integer: whatever refers to
// more than 2,147,483,647 elements, a caller's array given to LINK or
// VECTORASSIGNARRAY or an M_RAW set directly, ends the run before any
// operation works with a wrapped count; exactly 2,147,483,647 is a vector.
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

const char* const kTooLong = "array too long for a vector: more than 2147483647 elements\n";

class BeyondTheCountLimit : public testing::TestWithParam<const char*> {};

TEST_P(BeyondTheCountLimit, EndsTheRunWithTheDiagnostic) {
    expect_run_end(run_scenario(GetParam()), Stream::err, kTooLong, fatal::kDiagnosticStatus);
}

INSTANTIATE_TEST_SUITE_P(Operations, BeyondTheCountLimit,
                         testing::Values("length_of_2147483648", "length_of_4294967297", "append_to_2147483648",
                                         "append_2147483648", "assign_from_2147483648",
                                         // scenarios_faults.cpp: LINK of 2,147,483,648
                                         "misuse_link_too_long"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

double lone = 3.5;
constexpr std::int64_t kLimit = 2'147'483'647;

TEST(AtTheCountLimit, RawOfExactlyTheLimitIsAVectorOfThatLength) {
    VECTORCLASS v;
    v.M_RAW = Array1D<double>(&lone, kLimit, 0);
    EXPECT_EQ(v.LENGTH(), 2147483647);
}

TEST(AtTheCountLimit, LinkOfExactlyTheLimitIsAccepted) {
    VECTORCLASS v;
    without_storage_requests([&] { v.LINK(Array1D<double>(&lone, kLimit, 0)); });
    EXPECT_EQ(v.LENGTH(), 2147483647);
    EXPECT_EQ(v.M_RAW.upper(), kLimit);
    EXPECT_EQ(&v.M_RAW(kLimit), &lone);
}

TEST(AtTheCountLimit, AssignmentOfExactlyTheLimitAsksForTheStorage) {
    expect_run_end(run_scenario("assign_array_of_2147483647"), Stream::err, "insufficient virtual memory\n",
                   fatal::kDiagnosticStatus);
}

}  // namespace
