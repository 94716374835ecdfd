/*
 * Matrix objects come from storage::acquire, so a failed new ends the run instead of throwing.
 */
#include "matrix_mod.hpp"

#include "storage.hpp"

namespace MATRIXCLASS_MOD {

void* MATRIXCLASS::operator new(std::size_t bytes) { return storage::acquire(bytes); }
void MATRIXCLASS::operator delete(void* p) noexcept { storage::release(p); }

MATRIXCLASS* MATRIXBY2DDOUBLEARRAY(Array2D<double> ARRAY) {
    auto* m = new MATRIXCLASS;
    // Only the view is copied, so the array must outlive m.
    m->M_RAW2D = ARRAY;
    return m;
}

}  // namespace MATRIXCLASS_MOD
