// Vector storage, lifecycle and assignments.
#include "vector_mod.hpp"

#include <algorithm>
#include <limits>

#include "storage.hpp"

namespace VECTORCLASS_MOD {

namespace {

// Gives up the array `a` refers to: released when it is the vector's own,
// only dropped when it is a caller's. Leaves `a` unset.
void give_up(Array1D<double>& a) noexcept {
    if (a.owned()) storage::release(a.data());
    a.reset();
}

// A vector's element count is a 32-bit signed integer.
std::int32_t vector_count(const Array1D<const double>& a) {
    if (a.size() > std::numeric_limits<std::int32_t>::max())
        fatal::diagnostic("array too long for a vector: more than 2147483647 elements");
    return static_cast<std::int32_t>(a.size());
}

// target(i) := source(i) for i = 1..n, each side with its own distance
// between elements. The two are the very same elements or share no storage.
void copy_elements(const Array1D<double>& target, const Array1D<const double>& source, std::int64_t n) {
    target.check_range(1, n);
    source.check_range(1, n);
    double* t = target.data();
    const double* s = source.data();
    const std::ptrdiff_t ts = target.stride(), ss = source.stride();
    if (t == s && ts == ss) return;
    if (ts == 1 && ss == 1) {
        std::copy_n(s, n, t);
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) t[i * ts] = s[i * ss];
}

// Where the copy into `target` reads `source` from: in place, unless the two
// share storage without being the very same elements (a view or section of
// the target's own array, which the assignment may give up, or an
// overlapping section of one caller's array). Then the source is copied
// aside first, into `aside`, which the caller releases; the assignment then
// gives the target the source's values as they were before it began.
Array1D<const double> readable_source(const Array1D<double>& target, const Array1D<const double>& source,
                                      double*& aside) {
    aside = nullptr;
    const bool same_elements = target.data() == source.data() && target.stride() == source.stride() &&
                               target.size() == source.size();
    if (same_elements || !target.overlaps(source)) return source;
    const std::int64_t n = source.size();
    aside = storage::acquire_doubles(n);
    const Array1D<double> copy(aside, n);
    copy_elements(copy, source, n);
    return copy;
}

}  // namespace

Array1D<double> acquire_vector_array(std::int32_t count) {
    const std::int32_t n = std::max(count, 0);
    return Array1D<double>::owning(storage::acquire_doubles(n), n);
}

void* VECTORCLASS::operator new(std::size_t bytes) { return storage::acquire(bytes); }
void VECTORCLASS::operator delete(void* p) noexcept { storage::release(p); }

VECTORCLASS::VECTORCLASS(VECTORCLASS&& other) noexcept : M_RAW(std::move(other.M_RAW)) {}

VECTORCLASS& VECTORCLASS::operator=(VECTORCLASS&& other) noexcept {
    if (this != &other) {
        give_up(M_RAW);
        M_RAW = std::move(other.M_RAW);
    }
    return *this;
}

VECTORCLASS::~VECTORCLASS() { give_up(M_RAW); }

VECTORCLASS* VECTORCONSTRUCTOR(std::int32_t NELEM, double VALUE) {
    auto* v = new VECTORCLASS;
    v->M_RAW = acquire_vector_array(NELEM);
    std::fill_n(v->M_RAW.data(), v->M_RAW.size(), VALUE);
    return v;
}

void DESTROY_VECTOR(VECTORCLASS*& V) {
    if (V == nullptr) return;
    V->DISPOSEVECTOR();
    delete V;
    V = nullptr;
}

void VECTORCLASS::DISPOSEVECTOR() { give_up(M_RAW); }

void VECTORCLASS::DISPOSEVECTOR_AGAIN() { VECTORCLASS::DISPOSEVECTOR(); }

// An array of the vector's own that is replaced is released, unless the new
// array lies in it (LINK over the vector's own view): that storage then stays
// alive for the link, and becomes the caller's.
void VECTORCLASS::LINK(Array1D<double> ARRAY) {
    const std::int32_t n = vector_count(ARRAY);
    if (M_RAW.overlaps(ARRAY)) M_RAW.reset();
    give_up(M_RAW);
    M_RAW = Array1D<double>(ARRAY.data(), n, ARRAY.stride(), 1);
}

std::int32_t VECTORCLASS::LENGTH() const { return static_cast<std::int32_t>(M_RAW.size()); }

bool VECTORCLASS::ISEMPTY() const { return !M_RAW.is_set(); }

Array1D<double> VECTORCLASS::RAW() const { return M_RAW; }

// --- Assignments ---

void VECTORASSIGNMENTLHSPREPROCESSING(VECTORCLASS& THIS, const VECTORCLASS& OTHER) {
    const std::int32_t n = OTHER.LENGTH();
    if (THIS.ISEMPTY()) {
        THIS.M_RAW = acquire_vector_array(n);
        return;
    }
    if (THIS.LENGTH() == n) return;
    THIS.DISPOSEVECTOR();
    THIS.M_RAW = acquire_vector_array(n);
}

void VECTORCLASS::VECTORASSIGNVECTOR(const VECTORCLASS& OTHER) {
    double* aside = nullptr;
    const Array1D<const double> source = readable_source(M_RAW, OTHER.M_RAW, aside);
    VECTORASSIGNMENTLHSPREPROCESSING(*this, OTHER);
    copy_elements(M_RAW, source, M_RAW.size());
    storage::release(aside);
}

void VECTORCLASS::VECTORASSIGNARRAY(Array1D<const double> ARRAY) {
    const std::int32_t n = vector_count(ARRAY);
    const Array1D<const double> array = ARRAY.renumbered(1);
    double* aside = nullptr;
    const Array1D<const double> source = readable_source(M_RAW, array, aside);
    if (M_RAW.is_set()) {
        if (LENGTH() != n) {
            give_up(M_RAW);
            M_RAW = acquire_vector_array(n);
        }
    } else {
        M_RAW = acquire_vector_array(n);
    }
    copy_elements(M_RAW, source, LENGTH());
    storage::release(aside);
}

void VECTORCLASS::VECTORASSIGNSCALAR(double VALUE) {
    if (!M_RAW.is_set()) fatal::vector_code(fatal::kScalarToEmptyVector);
    const double value = VALUE;
    double* e = M_RAW.data();
    const std::ptrdiff_t s = M_RAW.stride();
    for (std::int64_t k = 0; k < M_RAW.size(); ++k) e[k * s] = value;
}

void VECTORCLASS::ARRAYASSIGNVECTOR(Array1D<double> ARRAY) const {
    const Array1D<double> array = ARRAY.renumbered(1);
    double* aside = nullptr;
    const Array1D<const double> source = readable_source(array, M_RAW, aside);
    // A vector shorter than the array ends the run at its element LENGTH + 1.
    copy_elements(array, source, array.size());
    storage::release(aside);
}

}  // namespace VECTORCLASS_MOD
