// Vector storage, lifecycle and assignments.
#include "vector_mod.hpp"

#include <algorithm>
#include <limits>

#include "storage.hpp"

namespace VECTORCLASS_MOD {

namespace {

// A vector's element count is a 32-bit signed integer.
std::int32_t vector_count(std::int64_t count) {
    if (count > std::numeric_limits<std::int32_t>::max())
        fatal::diagnostic("array too long for a vector: more than 2147483647 elements");
    return static_cast<std::int32_t>(count);
}

// The source of a copy into `target`, readable for the whole copy.
// Where the source shares storage with the target without being the very
// same elements (a view, a section or a prefix of storage that the target
// sees or keeps alive, which the assignment may give up, or an overlapping
// section of one caller's array), it is copied aside first: the target then
// receives the source's values as they were before the assignment began.
struct ReadableSource {
    storage::Block aside;
    Array1D<const double> elements;

    ReadableSource(const Array1D<double>& target, const Array1D<const double>& source) : elements(source) {
        const bool same_elements = target.data() == source.data() && target.stride() == source.stride() &&
                                   target.size() == source.size();
        if (same_elements || !target.shares_storage_with(source)) return;
        const std::int64_t n = source.size();
        aside = storage::Block::doubles(n);
        const Array1D<double> copy(aside.as_doubles(), n);
        copy_elements(copy, source, n);
        elements = copy;
    }
};

}  // namespace

Array1D<double> acquire_vector_array(std::int32_t count) {
    const std::int32_t n = std::max(count, 0);
    return Array1D<double>::holding(storage::Block::doubles(n), n);
}

void* VECTORCLASS::operator new(std::size_t bytes) { return storage::acquire(bytes); }
void VECTORCLASS::operator delete(void* p) noexcept { storage::release(p); }

// The elements move over; storage that the target held is kept only while
// the new elements lie in it (a vector moved from a view of the target's
// own array reads that array, so it must stay alive).
VECTORCLASS::VECTORCLASS(VECTORCLASS&& other) noexcept : M_RAW(std::move(other.M_RAW)) {}

VECTORCLASS& VECTORCLASS::operator=(VECTORCLASS&& other) noexcept {
    M_RAW = std::move(other.M_RAW);
    return *this;
}

VECTORCLASS::~VECTORCLASS() = default;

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

// Releases an array of the vector's own (a linked one is only dropped).
void VECTORCLASS::DISPOSEVECTOR() { M_RAW.reset(); }

void VECTORCLASS::DISPOSEVECTOR_AGAIN() { VECTORCLASS::DISPOSEVECTOR(); }

// A link over elements of the vector's own array (a view or a section of it)
// keeps that array alive until the vector next gives up its array; an array
// of its own that the link does not lie in is released.
void VECTORCLASS::LINK(Array1D<double> ARRAY) {
    (void)vector_count(ARRAY.size());
    M_RAW = ARRAY.renumbered(1);
}

std::int32_t VECTORCLASS::LENGTH() const { return vector_count(M_RAW.size()); }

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
    const ReadableSource source(M_RAW, OTHER.M_RAW);
    VECTORASSIGNMENTLHSPREPROCESSING(*this, OTHER);
    copy_elements(M_RAW, source.elements, M_RAW.size());
}

void VECTORCLASS::VECTORASSIGNARRAY(Array1D<const double> ARRAY) {
    const std::int32_t n = vector_count(ARRAY.size());
    const ReadableSource source(M_RAW, ARRAY.renumbered(1));
    if (M_RAW.is_set()) {
        if (LENGTH() != n) {
            M_RAW.reset();
            M_RAW = acquire_vector_array(n);
        }
    } else {
        M_RAW = acquire_vector_array(n);
    }
    copy_elements(M_RAW, source.elements, LENGTH());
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
    const ReadableSource source(array, M_RAW);
    // A vector shorter than the array ends the run at its element LENGTH + 1.
    copy_elements(array, source.elements, array.size());
}

}  // namespace VECTORCLASS_MOD
