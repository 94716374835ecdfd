// Element-wise sum, difference and product, scaling and the dot product.
#include <algorithm>

#include "contiguous_input.hpp"
#include "vector_mod.hpp"
#include "vml.hpp"

namespace VECTORCLASS_MOD {

namespace {

using BinaryLayerFunction = void (*)(std::int32_t, const double*, const double*, double*);

// result(i) := op(a(i), b(i)) for i = 1..n by one call of the layer. The
// result's array is acquired first, uninitialised; then the inputs are made
// contiguous, first a, then b.
VECTORCLASS elementwise(const VECTORCLASS& a, const VECTORCLASS& b, std::int32_t n, BinaryLayerFunction op) {
    VECTORCLASS result;
    result.M_RAW = acquire_vector_array(n);
    const ContiguousInput x(a.M_RAW, n);
    const ContiguousInput y(b.M_RAW, n);
    op(n, x.get(), y.get(), result.M_RAW.data());
    return result;
}

}  // namespace

void VECTORDIMENSIONCHECK(const VECTORCLASS& THIS, const VECTORCLASS& OTHER) {
    const std::int32_t a = THIS.LENGTH();
    const std::int32_t b = OTHER.LENGTH();
    if (a != b) fatal::vector_code(fatal::kLengthMismatch);
}

VECTORCLASS VECTORCLASS::VECTORPLUSVECTOR(const VECTORCLASS& OTHER) const {
    VECTORDIMENSIONCHECK(*this, OTHER);
    return elementwise(*this, OTHER, LENGTH(), vml::vdAdd);
}

VECTORCLASS VECTORCLASS::VECTORMINUSVECTOR(const VECTORCLASS& OTHER) const {
    VECTORDIMENSIONCHECK(*this, OTHER);
    return elementwise(*this, OTHER, LENGTH(), vml::vdSub);
}

VECTORCLASS VECTORCLASS::VECTORXVECTORVECTOR(const VECTORCLASS& OTHER) const {
    VECTORDIMENSIONCHECK(*this, OTHER);
    return elementwise(*this, OTHER, OTHER.LENGTH(), vml::vdMul);
}

// The scalar is applied as an element-wise product with a vector B that holds
// it in every position.
VECTORCLASS VECTORCLASS::SCALARXVECTOR(double FACTOR) const {
    const std::int32_t n = LENGTH();
    VectorObject filled(VECTORCONSTRUCTOR(n, FACTOR));
    VECTORCLASS B;
    B.VECTORCLASS::VECTORASSIGNVECTOR(*filled);
    filled.reset();
    return elementwise(*this, B, n, vml::vdMul);
}

// A plain left-to-right sum of the rounded products, from +0.0.
double VECTORCLASS::VECTORXVECTORSCALAR(const VECTORCLASS& OTHER) const {
    const VECTORCLASS product = OTHER.VECTORXVECTORVECTOR(*this);
    VECTORCLASS B;
    B.VECTORCLASS::VECTORASSIGNVECTOR(product);
    const std::int64_t n = B.M_RAW.size();
    const double* e = B.M_RAW.data();
    double s = +0.0;
    for (std::int64_t i = 0; i < n; ++i) s = s + e[i];
    return s;
}

}  // namespace VECTORCLASS_MOD
