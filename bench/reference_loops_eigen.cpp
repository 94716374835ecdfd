// Eigen 3 references, built for the host processor so that Eigen uses the
// widest vectors it knows there. Only plain arrays cross this file's
// boundary.
#include <Eigen/Core>
#include <unsupported/Eigen/NumericalDiff>

#include "reference_loops.hpp"

namespace eigen {

namespace {

using Eigen::ArrayXd;
using ConstMap = Eigen::Map<const ArrayXd>;
using Map = Eigen::Map<ArrayXd>;

// Keeps the compiler from dropping a result it cannot see used.
template <class T>
inline void keep(T const& value) {
    // The "memory" clobber makes the compiler assume the statement reads whatever `value` points
    // to, so passing a pointer forces the elements behind it to be stored as well. No instruction
    // is emitted.
    asm volatile("" : : "r,m"(value) : "memory");
}

// Hands over the data pointer rather than the array object, since it is the heap elements that
// must count as used before `c` is freed.
inline void keep_array(const ArrayXd& c) { keep(c.data()); }

}  // namespace

// Settled at compile time, widest set first, because wider builds define the narrower macros too.
// AVX2 without FMA reports "AVX".
const char* instruction_sets() {
#if defined(__AVX512F__)
    return "AVX-512F, AVX2, FMA";
#elif defined(__AVX2__) && defined(__FMA__)
    return "AVX2, FMA";
#elif defined(__AVX__)
    return "AVX";
#else
    return Eigen::SimdInstructionSetsInUse();
#endif
}

// The maps wrap the caller's memory without copying, and the sum stays an unevaluated expression
// until it initialises `c`. Declaring `c` as `auto` would skip both the allocation and the
// arithmetic.
void add(std::int32_t n, const double* a, const double* b) {
    ArrayXd c = ConstMap(a, n) + ConstMap(b, n);
    keep_array(c);
}
void sub(std::int32_t n, const double* a, const double* b) {
    ArrayXd c = ConstMap(a, n) - ConstMap(b, n);
    keep_array(c);
}
void mul(std::int32_t n, const double* a, const double* b) {
    ArrayXd c = ConstMap(a, n) * ConstMap(b, n);
    keep_array(c);
}
void scale(std::int32_t n, double f, const double* a) {
    ArrayXd c = ConstMap(a, n) * f;
    keep_array(c);
}
void inv(std::int32_t n, const double* a) {
    // On an array expression this is the reciprocal of each element, not a matrix inverse.
    ArrayXd c = ConstMap(a, n).inverse();
    keep_array(c);
}
void sqrt(std::int32_t n, const double* a) {
    ArrayXd c = ConstMap(a, n).sqrt();
    keep_array(c);
}
void invsqrt(std::int32_t n, const double* a) {
    ArrayXd c = ConstMap(a, n).rsqrt();
    keep_array(c);
}
void abs(std::int32_t n, const double* a) {
    ArrayXd c = ConstMap(a, n).abs();
    keep_array(c);
}
void pow(std::int32_t n, const double* a, double e) {
    ArrayXd c = ConstMap(a, n).pow(e);
    keep_array(c);
}
void cos(std::int32_t n, const double* a) {
    ArrayXd c = ConstMap(a, n).cos();
    keep_array(c);
}
void sin(std::int32_t n, const double* a) {
    ArrayXd c = ConstMap(a, n).sin();
    keep_array(c);
}

void copy(std::int32_t n, const double* a, std::int64_t stride, double* r) {
    // Unit stride has its own branch because Eigen cannot use packet loads on a map whose inner
    // stride is known only at run time.
    if (stride == 1) {
        Map(r, n) = ConstMap(a, n);
    } else {
        using Strided = Eigen::Map<const ArrayXd, 0, Eigen::InnerStride<>>;
        // The stride counts doubles, not bytes: n = 3 with stride 2 reads a[0], a[2] and a[4].
        Map(r, n) = Strided(a, n, Eigen::InnerStride<>(stride));
    }
    keep(r);
}
double dot(std::int32_t n, const double* a, const double* b) {
    // `dot` exists only for matrix expressions, hence `matrix()`, which copies nothing. Vectorised
    // partial sums may round differently from `plain::dot`.
    return ConstMap(a, n).matrix().dot(ConstMap(b, n).matrix());
}
double norm(std::int32_t n, const double* a) { return ConstMap(a, n).matrix().norm(); }
// Needs n >= 1, as Eigen has no maximum for an empty array; `plain::max` accepts one.
double max(std::int32_t n, const double* a) { return ConstMap(a, n).maxCoeff(); }
void append(std::int32_t m, const double* a, std::int32_t k, const double* b) {
    // Widened first so that m + k cannot overflow 32 bits.
    ArrayXd c(std::int64_t{m} + k);
    c << ConstMap(a, m), ConstMap(b, k);
    keep_array(c);
}

namespace {

// NumericalDiff's functor: one value, n inputs.
struct Scalar_function {
    using Scalar = double;
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::Matrix<double, 1, 1>;
    using JacobianType = Eigen::Matrix<double, 1, Eigen::Dynamic>;
    // Tells NumericalDiff that the input count comes from `inputs()` at run time while the value
    // count is fixed at one.
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = 1 };

    // The aggregate initialiser `Scalar_function{f, n}` depends on this field order.
    ValueFunction f;
    std::int32_t n;

    int inputs() const { return n; }
    int values() const { return 1; }
    int operator()(const InputType& x, ValueType& value) const {
        value(0) = f(x.data(), n);
        return 0;
    }
};

}  // namespace

void numerical_diff_gradient(ValueFunction f, std::int32_t n, const double* x, double* g) {
    Eigen::NumericalDiff<Scalar_function, Eigen::Central> diff(Scalar_function{f, n});
    const Eigen::VectorXd point = Eigen::Map<const Eigen::VectorXd>(x, n);
    // One row by n columns, sized beforehand because `df` fills one column per coordinate.
    Scalar_function::JacobianType jacobian(1, n);
    diff.df(point, jacobian);
    Eigen::Map<Eigen::RowVectorXd>(g, n) = jacobian;
}

}  // namespace eigen
