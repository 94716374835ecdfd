// Element-wise mathematical functions, each one call of the vector-math layer.
#include "contiguous_input.hpp"
#include "vector_mod.hpp"
#include "vml.hpp"

namespace VECTORCLASS_MOD {

namespace {

using UnaryLayerFunction = void (*)(std::int32_t, const double*, double*);

// result(i) := f(x(i)) for i = 1..LENGTH(x): the result's array is acquired
// uninitialised, then x is made contiguous, then `call` runs the layer once.
template <class Call>
VECTORCLASS elementwise(const VECTORCLASS& x, Call call) {
    const std::int32_t n = x.LENGTH();
    VECTORCLASS result;
    result.M_RAW = acquire_vector_array(n);
    const ContiguousInput input(x.M_RAW, n);
    call(n, input.get(), result.M_RAW.data());
    return result;
}

VECTORCLASS elementwise(const VECTORCLASS& x, UnaryLayerFunction f) {
    return elementwise(x, [f](std::int32_t n, const double* in, double* out) { f(n, in, out); });
}

}  // namespace

VECTORCLASS VECTORCLASS::VINVSQRT() const { return elementwise(*this, vml::vdInvSqrt); }

VECTORCLASS VECTORCLASS::VSQRT() const { return elementwise(*this, vml::vdSqrt); }

VECTORCLASS VECTORCLASS::VPOWX(double EXPONENT) const {
    return elementwise(*this, [EXPONENT](std::int32_t n, const double* in, double* out) {
        vml::vdPowx(n, in, EXPONENT, out);
    });
}

VECTORCLASS VECTORCLASS::VCOS() const { return elementwise(*this, vml::vdCos); }

VECTORCLASS VECTORCLASS::VSIN() const { return elementwise(*this, vml::vdSin); }

VECTORCLASS VECTORCLASS::VINV() const { return elementwise(*this, vml::vdInv); }

VECTORCLASS VECTORCLASS::VABS() const { return elementwise(*this, vml::vdAbs); }

}  // namespace VECTORCLASS_MOD
