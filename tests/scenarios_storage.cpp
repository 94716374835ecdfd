// Scenarios that end a run through the vector type.
#include "scenario.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

SCENARIO(scalar_into_empty_vector) {
    VECTORCLASS v;
    v.VECTORASSIGNSCALAR(2.5);
}
