// MATRIXCLASS: a matrix laid over a caller's two-dimensional array of doubles.
//
// M_RAW2D refers to the array with its own extents, distances between
// elements and lower bounds; nothing is copied and the matrix never releases
// the array. Element (i, j) of the matrix is element (i, j) of the array.
#pragma once

#include <cstddef>

#include "checked_array.hpp"

namespace MATRIXCLASS_MOD {

class MATRIXCLASS {
public:
    Array2D<double> M_RAW2D;

    static void* operator new(std::size_t bytes);
    static void operator delete(void* p) noexcept;
};

// A new matrix object, owned by the caller, over ARRAY (unset when ARRAY is).
MATRIXCLASS* MATRIXBY2DDOUBLEARRAY(Array2D<double> ARRAY);

}  // namespace MATRIXCLASS_MOD
