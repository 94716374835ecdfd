// Maxima, the Euclidean norm and normalisation.
//
// Maximum searches start at minus infinity and let only a strictly greater
// element replace the running maximum, so a NaN never wins and the first of
// equal maxima stays. A vector without elements gives the most negative
// finite double.
#include <cmath>
#include <limits>

#include "vector_mod.hpp"

namespace VECTORCLASS_MOD {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr double kNoElements = std::numeric_limits<double>::lowest();

struct Maximum {
    double value;
    std::int32_t position;  // 1 when no element beat the start value
};

// One in-order pass over the elements of `a`.
Maximum maximum_of(const Array1D<double>& a) {
    if (a.size() == 0) return {kNoElements, 1};
    const double* e = a.data();
    const std::ptrdiff_t s = a.stride();
    Maximum m{kMinusInfinity, 1};
    for (std::int64_t i = 0; i < a.size(); ++i) {
        if (e[i * s] > m.value) m = {e[i * s], static_cast<std::int32_t>(i + 1)};
    }
    return m;
}

}  // namespace

// An empty vector counts as one without elements.
double VECTORCLASS::VMAX() const { return maximum_of(M_RAW).value; }

double VECTORCLASS::VMAXABS(std::int32_t& POSITION) const {
    const VECTORCLASS magnitudes = VABS();
    VECTORCLASS B;
    B.VECTORCLASS::VECTORASSIGNVECTOR(magnitudes);
    const Maximum m = maximum_of(B.M_RAW);
    POSITION = m.position;
    return m.value;
}

// A plain in-order sum of the squares from +0.0, then one correctly rounded
// square root: no scaling, no compensation.
double VECTORCLASS::VNORM() const {
    VECTORCLASS A;
    A.VECTORCLASS::VECTORASSIGNVECTOR(*this);
    const VECTORCLASS squares = A.VECTORCLASS::VPOWX(2.0);
    A.VECTORCLASS::VECTORASSIGNVECTOR(squares);
    const double* e = A.M_RAW.data();
    double sum = +0.0;
    for (std::int64_t i = 0; i < A.M_RAW.size(); ++i) sum = sum + e[i];
    const double norm = std::sqrt(sum);
    A.VECTORCLASS::DISPOSEVECTOR();
    return norm;
}

// Both normalisations multiply by the rounded reciprocal of the norm; the
// norm is not examined first.
void VECTORCLASS::VUNITVECTOR() {
    const double norm = VNORM();
    const double factor = 1.0 / norm;
    const VECTORCLASS scaled = SCALARXVECTOR(factor);
    VECTORASSIGNVECTOR(scaled);
}

void NORMALIZE(VECTORCLASS& THIS) {
    double S = THIS.VECTORCLASS::VNORM();
    S = 1.0 / S;
    const VECTORCLASS scaled = THIS.SCALARXVECTOR(S);
    THIS.VECTORASSIGNVECTOR(scaled);
}

}  // namespace VECTORCLASS_MOD
