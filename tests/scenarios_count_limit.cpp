// Scenarios at the limit of a vector's element count (2,147,483,647, a
// 32-bit signed count): vectors whose M_RAW was set directly to a reference
// of more elements, and an assignment from an array of exactly the limit.
// The references repeat one double (distance 0), so they cost no storage.
#include <cstdint>

#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

namespace {

double lone = 1.0;

// A vector whose M_RAW refers to `count` elements, all of them `lone`.
VECTORCLASS& referring_to(std::int64_t count) {
    auto* v = new VECTORCLASS;
    v->M_RAW = Array1D<double>(&lone, count, 0);
    return *v;
}

VECTORCLASS& one_element() { return *VECTORCONSTRUCTOR(1, 2.0); }

}  // namespace

SCENARIO(length_of_2147483648) { (void)referring_to(2'147'483'648LL).LENGTH(); }
// Today's 32-bit count of this one would be 1.
SCENARIO(length_of_4294967297) { (void)referring_to(4'294'967'297LL).LENGTH(); }
SCENARIO(append_to_2147483648) { (void)referring_to(2'147'483'648LL).APPEND(one_element()); }
SCENARIO(append_2147483648) { (void)one_element().APPEND(referring_to(2'147'483'648LL)); }
SCENARIO(assign_from_2147483648) { one_element().VECTORASSIGNVECTOR(referring_to(2'147'483'648LL)); }

// Exactly the limit passes the count check and gets as far as asking for
// the 16 GiB, which is refused.
SCENARIO(assign_array_of_2147483647) {
    VECTORCLASS v;
    storage::fail_request(1);
    v.VECTORASSIGNARRAY(Array1D<const double>(&lone, 2'147'483'647LL, 0));
}
