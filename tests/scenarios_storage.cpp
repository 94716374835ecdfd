// Scenarios that end a run through the vector type's storage, lifecycle and
// assignments. None of them frees anything: each run ends inside the toolkit.
#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

namespace {
// One double seen 3,000,000,000 times: an array whose count does not fit a
// vector's 32-bit count, without the storage such an array would take.
double lone_double = 1.0;
Array1D<double> too_long_array() { return Array1D<double>(&lone_double, 3'000'000'000LL, 0); }
}  // namespace

// --- A scalar assigned to an empty vector ---

SCENARIO(scalar_into_empty_vector) {
    VECTORCLASS v;
    v.VECTORASSIGNSCALAR(2.5);
}

SCENARIO(scalar_into_disposed_vector) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    v->DISPOSEVECTOR();
    v->VECTORASSIGNSCALAR(2.5);
}

// --- Elements outside the bounds ---

SCENARIO(element_beyond_length) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    v->RAW()(4) = 0.0;
}

SCENARIO(element_of_zero_length_view) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(0, 1.0);
    (void)v->RAW()(1);
}

SCENARIO(element_of_empty_vector_view) {
    VECTORCLASS v;
    (void)v.RAW()(1);
}

SCENARIO(array_from_shorter_vector) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    double a[4] = {};
    v->ARRAYASSIGNVECTOR(Array1D<double>(a, 4));
}

SCENARIO(array_from_empty_vector) {
    VECTORCLASS v;
    double a[1] = {};
    v.ARRAYASSIGNVECTOR(Array1D<double>(a, 1));
}

// --- Arrays too long for a vector ---

SCENARIO(link_too_long_array) {
    VECTORCLASS v;
    v.LINK(too_long_array());
}

SCENARIO(assign_too_long_array) {
    VECTORCLASS v;
    v.VECTORASSIGNARRAY(too_long_array());
}

// --- Storage requests that cannot be met ---

SCENARIO(constructor_object_refused) {
    storage::fail_request(1);
    (void)VECTORCONSTRUCTOR(3, 1.0);
}

SCENARIO(constructor_array_refused) {
    storage::fail_request(2);
    (void)VECTORCONSTRUCTOR(3, 1.0);
}

// Run under an address-space limit far below the 16 GiB this asks for.
SCENARIO(constructor_beyond_address_space) { (void)VECTORCONSTRUCTOR(2147483647, 0.0); }

SCENARIO(assign_vector_into_empty_refused) {
    VECTORCLASS* source = VECTORCONSTRUCTOR(3, 1.0);
    VECTORCLASS target;
    storage::fail_request(1);
    target.VECTORASSIGNVECTOR(*source);
}

SCENARIO(assign_vector_of_other_length_refused) {
    VECTORCLASS* source = VECTORCONSTRUCTOR(3, 1.0);
    VECTORCLASS* target = VECTORCONSTRUCTOR(5, 2.0);
    storage::fail_request(1);
    target->VECTORASSIGNVECTOR(*source);
}

SCENARIO(assign_array_into_linked_refused) {
    double caller[4] = {};
    double source[6] = {};
    VECTORCLASS target;
    target.LINK(Array1D<double>(caller, 4));
    storage::fail_request(1);
    target.VECTORASSIGNARRAY(Array1D<const double>(source, 6));
}
