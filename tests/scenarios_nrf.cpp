// Scenarios that end a run through the function object.
#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "scenario.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;

SCENARIO(parabola_of_empty_vector) {
    VECTORCLASS v;
    (void)PARABFX(v, nullptr);
}
