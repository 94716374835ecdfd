// Scenarios that end a run in concatenation or element removal.
#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

namespace {

// APPEND of two vectors linked over one double repeated `first` and `second`
// times (distance 0), so that no storage is needed to make them. From the
// call on, storage request number `failing_request` fails.
void append_linked_lengths(std::int64_t first, std::int64_t second, std::int64_t failing_request) {
    static double one = 1.0;
    VECTORCLASS a, b;
    a.LINK(Array1D<double>(&one, first, 0));
    b.LINK(Array1D<double>(&one, second, 0));
    storage::fail_request(failing_request);
    (void)a.APPEND(b);
}

}  // namespace

// Request 1 fails: a request made before the length check would end the run
// with a different diagnostic.
SCENARIO(append_longer_than_a_vector) { append_linked_lengths(2000000000, 2000000000, 1); }

// 2,147,483,646 + 1 elements: the count is allowed, so the result object is
// acquired (request 1) and its array (request 2) fails.
SCENARIO(append_of_the_largest_count) { append_linked_lengths(2147483646, 1, 2); }

SCENARIO(suppressrow_with_two_flags_for_three_elements) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 10.0);
    v->M_RAW(2) = 20.0;
    v->M_RAW(3) = 30.0;
    const bool flags[] = {false, true};
    (void)v->SUPPRESSROW(Array1D<const bool>(flags, 2));
}

SCENARIO(suppressrow_without_flags) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 10.0);
    const bool none[] = {true};
    (void)v->SUPPRESSROW(Array1D<const bool>(none, 0));
}
