// Every storage request of an operation made to fail in turn.
//
// Each row names a scenario (tests/scenarios_faults.cpp) that runs one
// operation with the k-th storage request failing, and the number of
// requests that the operation makes. For k = 1, 2, ... the child must end
// with "insufficient virtual memory" on standard error, nothing on standard
// output and status 2, until k exceeds the requests and the operation
// completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "test_support.hpp"

using namespace test_support;

namespace {

struct Requests {
    const char* scenario;
    int count;  // storage requests the operation makes, in the order they fail
    const char* what;
};

// The counts follow the operations' algorithms: a vector object and its
// array are two requests (an array of zero elements is none); an operand
// that is not contiguous costs a scratch copy; SCALARXVECTOR builds its
// work vector B from a new filled vector (object, array) and copies it
// (array); a gradient at a point of N coordinates takes its array and two
// work vectors; a Hessian its array, two work vectors, the column and two
// gradients per coordinate.
const Requests kRequests[] = {
    {"faults_vectorconstructor", 2, "object, array"},
    {"faults_vectorconstructor_zero_length", 1, "object; no array storage for zero elements"},
    {"faults_link", 0, "LINK acquires nothing"},
    {"faults_assign_vector_into_empty", 1, "the target's array"},
    {"faults_assign_vector_other_length", 1, "the target's new array"},
    {"faults_assign_vector_equal_length", 0, "the target keeps its array"},
    {"faults_assign_vector_from_own_array", 2, "the source copied aside, the target's new array"},
    {"faults_assign_array_into_empty", 1, "the target's array"},
    {"faults_plus", 1, "result"},
    {"faults_plus_strided", 3, "result, scratch of THIS, scratch of OTHER"},
    {"faults_minus_strided", 2, "result, scratch of OTHER"},
    {"faults_times_strided", 3, "result, two scratch copies"},
    {"faults_scalar_times", 4, "filled vector (object, array), B's array, result"},
    {"faults_scalar_times_strided", 5, "filled vector, B, result, scratch"},
    {"faults_dot", 2, "product, B's array"},
    {"faults_dot_strided", 4, "product, two scratch copies, B's array"},
    {"faults_vinvsqrt_strided", 2, "result, scratch"},
    {"faults_vsqrt_strided", 2, "result, scratch"},
    {"faults_vpowx_strided", 2, "result, scratch"},
    {"faults_vcos_strided", 2, "result, scratch"},
    {"faults_vsin_strided", 2, "result, scratch"},
    {"faults_vinv_strided", 2, "result, scratch"},
    {"faults_vabs_strided", 2, "result, scratch"},
    {"faults_vabs", 1, "result"},
    {"faults_vmaxabs", 2, "absolute values, B's array"},
    {"faults_vnorm_strided", 2, "A's array, the squares (A is contiguous)"},
    {"faults_vunitvector", 6, "VNORM (2), SCALARXVECTOR (4)"},
    {"faults_normalize_strided", 7, "VNORM (2), SCALARXVECTOR of a strided vector (5)"},
    {"faults_append", 3, "object, array, scratch of OTHER"},
    {"faults_append_empty_other", 2, "object, array; no scratch for no elements"},
    {"faults_suppressrow", 4, "result object, working vector (object, array), the result's array"},
    {"faults_matrixby2ddoublearray", 1, "matrix object"},
    {"faults_nrf_gn", 5, "gradient array, two work vectors"},
    {"faults_nrf_hn", 26, "Hessian array, two work vectors, column, four gradients of 5"},
    {"faults_newnrf_f_default_steps", 3, "function object, STEP (object, array)"},
    {"faults_newnrf_f_given_steps", 1, "function object"},
    {"faults_f_", 0, "F_ acquires nothing"},
    {"faults_g_", 6, "result object, gradient (5)"},
    {"faults_h_", 17, "Hessian (16), matrix object"},
    {"faults_driver_run", 28, "X (2), NEWNRF_F (3), G_ (6), H_ (17)"},
};

void PrintTo(const Requests& row, std::ostream* os) { *os << row.scenario; }

ChildResult run_failing(const char* scenario, int k) {
    setenv("TOOLKIT_FAIL_REQUEST", std::to_string(k).c_str(), 1);
    ChildResult r = run_scenario(scenario);
    unsetenv("TOOLKIT_FAIL_REQUEST");
    return r;
}

class StorageFaults : public testing::TestWithParam<Requests> {};

TEST_P(StorageFaults, EveryRequestFailsInTurnThenTheOperationCompletes) {
    const Requests& row = GetParam();
    constexpr int kLimit = 64;
    int k = 1;
    for (; k <= kLimit; ++k) {
        const ChildResult r = run_failing(row.scenario, k);
        if (r.status == 0 && r.err == "scenario returned\n" && r.out.empty()) break;
        SCOPED_TRACE(testing::Message() << "request " << k);
        expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
        if (testing::Test::HasFailure()) return;
    }
    ASSERT_LE(k, kLimit) << "never completed";
    EXPECT_EQ(k - 1, row.count) << "storage requests of " << row.scenario << " (" << row.what << ")";
}

INSTANTIATE_TEST_SUITE_P(Operations, StorageFaults, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<Requests>& info) {
                             return std::string(info.param.scenario).substr(std::string("faults_").size());
                         });

// A request that the system itself refuses ends the run in the same way.
class RefusedStorage : public testing::TestWithParam<const char*> {};

TEST_P(RefusedStorage, UnderALimitedAddressSpace) {
    if (built_with_address_sanitizer()) GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
    const ChildResult r = run_scenario(GetParam(), ChildOptions{.address_space_limit = 1ull << 30});
    expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusedStorage, testing::Values("faults_refused_sum", "faults_refused_gradient"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(std::string("faults_refused_").size());
                         });

}  // namespace
