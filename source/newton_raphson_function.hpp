// NEWTONRAPHSONFUNCTIONCLASS: the value, gradient and Hessian of a scalar
// function of a vector, the last two by central differences of the first.
//
// DATA is an opaque pointer handed on untouched; null when absent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checked_array.hpp"
#include "matrix_mod.hpp"
#include "vector_mod.hpp"

namespace NEWTONRAPHSONFUNCTIONCLASS_MOD {

using MATRIXCLASS_MOD::MATRIXCLASS;
using VECTORCLASS_MOD::VECTORCLASS;

// A value function: (point, DATA) -> value.
using nr_fdouble_interface = double (*)(const VECTORCLASS& X, void* DATA);
// A gradient function: (point, DATA, value function, steps) -> a new vector of
// one estimate per coordinate, numbered from 1.
using nr_gdouble_interface = VECTORCLASS (*)(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F,
                                             const VECTORCLASS& STEP);
// A Hessian function: (point, DATA, value function, gradient function, steps)
// -> a new N x N array, lower bounds 1, stored column by column, whose
// storage the caller takes over (release it with storage::release(data())).
using nr_hdouble_interface = Array2D<double> (*)(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F,
                                                 nr_gdouble_interface G, const VECTORCLASS& STEP);

// Central-difference gradient: element i is (f(x + h_i e_i) - f(x - h_i e_i)) / (2.0 * h_i).
VECTORCLASS NRF_GN(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP);
// Central-difference Hessian: column i is (G(x + h_i e_i) - G(x - h_i e_i)) / (h_i + h_i).
Array2D<double> NRF_HN(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, nr_gdouble_interface G,
                       const VECTORCLASS& STEP);

class NEWTONRAPHSONFUNCTIONCLASS {
public:
    nr_fdouble_interface F = nullptr;
    nr_gdouble_interface G = nullptr;
    nr_hdouble_interface H = nullptr;
    VECTORCLASS* STEP = nullptr;

    // --- The operation table, in its order. ---
    virtual double F_(const VECTORCLASS& X, void* DATA);
    // A new vector object holding the gradient at X.
    virtual VECTORCLASS* G_(const VECTORCLASS& X, void* DATA);
    // A new matrix object over a new Hessian array; the caller owns both.
    virtual MATRIXCLASS* H_(const VECTORCLASS& X, void* DATA);
    // Clears F, G and H; STEP is left as it is.
    virtual void DISPOSENEWTONRAPHSONFUNCTION();
    // The table holds the dispose routine a second time.
    virtual void DISPOSENEWTONRAPHSONFUNCTION_AGAIN();
    // --- End of the table. ---

    // Releases nothing: the step vector may be the caller's.
    virtual ~NEWTONRAPHSONFUNCTIONCLASS() = default;

    static void* operator new(std::size_t bytes);
    static void operator delete(void* p) noexcept;
};

// A new function object for F with NRF_GN and NRF_HN. With STEP given, the
// object refers to that vector itself; without, to a new vector of N
// elements, each 1.0e-3.
NEWTONRAPHSONFUNCTIONCLASS* NEWNRF_F(nr_fdouble_interface F, std::int32_t N, VECTORCLASS* STEP = nullptr);

}  // namespace NEWTONRAPHSONFUNCTIONCLASS_MOD
