// Concatenation and element removal. Both build a new plain vector object
// that holds its own array and shares no storage with the arguments.
#include <algorithm>
#include <limits>
#include <memory>

#include "storage.hpp"
#include "vector_mod.hpp"

namespace VECTORCLASS_MOD {

VECTORCLASS* VECTORCLASS::APPEND(const VECTORCLASS& OTHER) const {
    const std::int32_t m = LENGTH();
    const std::int32_t k = OTHER.LENGTH();
    const std::int64_t total = std::int64_t{m} + k;
    if (total > std::numeric_limits<std::int32_t>::max())
        fatal::diagnostic("APPEND: the joined vector would hold more than 2147483647 elements");
    const auto n = static_cast<std::int32_t>(total);

    std::unique_ptr<VECTORCLASS> result(new VECTORCLASS);
    result->M_RAW = acquire_vector_array(n);
    double* r = result->M_RAW.data();
    copy_elements(Array1D<double>(r, m), M_RAW, m);
    // Every element of OTHER is read before the first of them is written.
    const storage::Block scratch = storage::Block::doubles(k);
    const Array1D<double> other(scratch.as_doubles(), k);
    copy_elements(other, OTHER.M_RAW, k);
    copy_elements(Array1D<double>(r + m, k), other, k);
    return result.release();
}

// Only the flags 1 to LENGTH count: the result holds exactly the elements
// whose flag is false, and flags beyond the length are ignored. Fewer flags
// than elements end the run at the first flag that is missing.
VECTORCLASS* VECTORCLASS::SUPPRESSROW(Array1D<const bool> SUPPRESS) const {
    const Array1D<const bool> flags = SUPPRESS.renumbered(1);
    const std::int32_t length = LENGTH();
    const std::int64_t present = std::min<std::int64_t>(length, flags.size());
    std::int32_t NO = length;
    for (std::int64_t i = 1; i <= present; ++i)
        if (flags.unchecked(i)) --NO;

    std::unique_ptr<VECTORCLASS> result(new VECTORCLASS);
    const VectorObject zeros(VECTORCONSTRUCTOR(NO, 0.0));
    result->VECTORASSIGNVECTOR(*zeros);
    const Array1D<double> A = result->RAW();
    const Array1D<double> B = RAW();

    const std::int32_t n = LENGTH();
    const std::int64_t readable = std::min<std::int64_t>(n, flags.size());
    B.check_range(1, readable);
    std::int64_t j = 1;
    for (std::int64_t i = 1; i <= readable; ++i) {
        if (!flags.unchecked(i)) A(j++) = B.unchecked(i);
    }
    if (n > readable) fail_at(flags, readable + 1);
    return result.release();
}

}  // namespace VECTORCLASS_MOD
