// Scenarios that end a run through the vector arithmetic and the element-wise
// functions: operands of different lengths, storage that cannot be had.
#include <initializer_list>
#include <vector>

#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

namespace {

VECTORCLASS own(std::initializer_list<double> values) {
    const std::vector<double> v(values);
    VECTORCLASS x;
    x.VECTORASSIGNARRAY(Array1D<const double>(v.data(), static_cast<std::int64_t>(v.size())));
    return x;
}

enum class Op { plus, minus, times, dot };

// The length check comes before any storage request: with the very next
// request made to fail, a mismatch must still end with FATAL.VECT.2.
void mismatch(Op op, const VECTORCLASS& a, const VECTORCLASS& b) {
    storage::fail_request(1);
    switch (op) {
        case Op::plus: (void)a.VECTORPLUSVECTOR(b); break;
        case Op::minus: (void)a.VECTORMINUSVECTOR(b); break;
        case Op::times: (void)a.VECTORXVECTORVECTOR(b); break;
        case Op::dot: (void)a.VECTORXVECTORSCALAR(b); break;
    }
}

// Caller's arrays; every second element, and all three in reverse order.
double every_second[6] = {1.0, 9.0, 2.0, 9.0, 3.0, 9.0};
double reversed[3] = {3.0, 2.0, 1.0};
double consecutive[3] = {1.0, 2.0, 3.0};

VECTORCLASS linked(double* first, std::int64_t count, std::ptrdiff_t stride) {
    VECTORCLASS v;
    v.LINK(Array1D<double>(first, count, stride));
    return v;
}

}  // namespace

SCENARIO(arithmetic_plus_lengths_3_2) { mismatch(Op::plus, own({1.0, 2.0, 3.0}), own({1.0, 2.0})); }
SCENARIO(arithmetic_minus_lengths_3_2) { mismatch(Op::minus, own({1.0, 2.0, 3.0}), own({1.0, 2.0})); }
SCENARIO(arithmetic_times_lengths_3_2) { mismatch(Op::times, own({1.0, 2.0, 3.0}), own({1.0, 2.0})); }
SCENARIO(arithmetic_dot_lengths_3_2) { mismatch(Op::dot, own({1.0, 2.0, 3.0}), own({1.0, 2.0})); }
SCENARIO(arithmetic_dot_lengths_2_3) { mismatch(Op::dot, own({1.0, 2.0}), own({1.0, 2.0, 3.0})); }
SCENARIO(arithmetic_plus_empty_1) { mismatch(Op::plus, VECTORCLASS(), own({1.0})); }
SCENARIO(arithmetic_minus_empty_1) { mismatch(Op::minus, VECTORCLASS(), own({1.0})); }
SCENARIO(arithmetic_times_empty_1) { mismatch(Op::times, VECTORCLASS(), own({1.0})); }
SCENARIO(arithmetic_dot_empty_1) { mismatch(Op::dot, VECTORCLASS(), own({1.0})); }

// Storage failures: the result's array is the first request of a sum; the
// scratch copy of a non-contiguous operand comes after it.
SCENARIO(arithmetic_plus_result_storage_fails) {
    const VECTORCLASS a = own({1.0, 2.0, 3.0});
    const VECTORCLASS b = own({1.0, 2.0, 3.0});
    storage::fail_request(1);
    (void)a.VECTORPLUSVECTOR(b);
}

SCENARIO(arithmetic_plus_scratch_of_this_fails) {
    const VECTORCLASS a = linked(every_second, 3, 2);
    const VECTORCLASS b = own({1.0, 2.0, 3.0});
    storage::fail_request(2);
    (void)a.VECTORPLUSVECTOR(b);
}

SCENARIO(arithmetic_times_scratch_of_other_fails) {
    const VECTORCLASS a = own({1.0, 2.0, 3.0});
    const VECTORCLASS b = linked(reversed + 2, 3, -1);
    storage::fail_request(2);
    (void)a.VECTORXVECTORVECTOR(b);
}

SCENARIO(arithmetic_scale_work_vector_storage_fails) {
    const VECTORCLASS a = own({1.0, 2.0, 3.0});
    storage::fail_request(1);
    (void)a.SCALARXVECTOR(2.0);
}

SCENARIO(functions_sin_result_storage_fails) {
    const VECTORCLASS a = own({1.0, 2.0, 3.0});
    storage::fail_request(1);
    (void)a.VSIN();
}

SCENARIO(functions_sin_scratch_fails) {
    const VECTORCLASS a = linked(every_second, 3, 2);
    storage::fail_request(2);
    (void)a.VSIN();
}

// Contiguous operands are handed over in place: with the request after the
// result's array made to fail, the operations still complete and the
// scenario returns.
SCENARIO(arithmetic_contiguous_operands_take_no_scratch) {
    const VECTORCLASS a = own({1.0, 2.0, 3.0});
    const VECTORCLASS b = linked(consecutive, 3, 1);
    storage::fail_request(2);
    (void)a.VECTORPLUSVECTOR(b);
    storage::fail_request(2);
    (void)b.VECTORXVECTORVECTOR(a);
    storage::fail_request(2);
    (void)b.VPOWX(2.0);
    storage::fail_request(0);
}
