// Scenarios for storage failures and for the table of run-ending misuse.
//
// A storage scenario prepares its operands, then arms the failure of the
// k-th storage request from there on, k taken from the environment variable
// TOOLKIT_FAIL_REQUEST (none: nothing fails), and runs one operation. When
// the operation makes fewer than k requests it completes: the scenario then
// releases everything and returns, which the helper reports with "scenario
// returned". A test thus counts an operation's requests and sees each of
// them fail in turn.
#include <cstdint>
#include <cstdlib>

#include "matrix_mod.hpp"
#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

// Counting starts at this call, so requests made while preparing operands are not included. With
// TOOLKIT_FAIL_REQUEST=2 the next request succeeds and the one after it fails. Text that is not a
// number makes atoll return 0, which arms nothing.
void arm_requested_failure() {
    const char* k = std::getenv("TOOLKIT_FAIL_REQUEST");
    storage::fail_request(k == nullptr ? 0 : std::atoll(k));
}
// A count that the operation did not reach would stay armed and could strike a later request, so
// it is cleared as soon as the operation is done.
void disarm() { storage::fail_request(0); }

// A vector of its own holding 1, 2, ..., n.
VECTORCLASS* counting(std::int32_t n) {
    // This requests storage itself, so call it before arming; otherwise its requests would use up
    // the count. The caller gives the vector back with DESTROY_VECTOR.
    VECTORCLASS* v = VECTORCONSTRUCTOR(n, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) v->M_RAW(i) = i;
    return v;
}

// A vector linked over every second double of a caller's array: an operand
// that the vector-math layer gets as a scratch copy.
struct Strided {
    // Sixteen doubles at stride 2 allow n up to 8. With n = 4 the vector sees 3, -1, 0.5 and 2,
    // and the zeros in between are skipped.
    double caller[16] = {3.0, 0.0, -1.0, 0.0, 0.5, 0.0, 2.0, 0.0, 4.0, 0.0, -2.0, 0.0, 1.5, 0.0, 8.0, 0.0};
    VECTORCLASS v;
    // v refers to the array inside this same object, so the Strided must stay alive, and in place,
    // for as long as v is used.
    explicit Strided(std::int32_t n) { v.LINK(Array1D<double>(caller, n, 2)); }
};

// Has the signature of a function to differentiate; the data pointer is not used. At (1, 2) the
// value is 5 and the exact gradient is (2, 4). An empty point gives 0.
double sum_of_squares(const VECTORCLASS& X, void*) {
    double s = 0.0;
    for (std::int32_t i = 1; i <= X.LENGTH(); ++i) s = s + X.M_RAW(i) * X.M_RAW(i);
    return s;
}

// One double seen `count` times: a huge operand that costs no storage.
double lone = 1.0;
// Stride 0 puts all indices on the same double, so length checks see `count` while only eight
// bytes exist. Use it for reading: a write through one index would change the value at all of
// them.
Array1D<double> repeated(std::int64_t count) { return Array1D<double>(&lone, count, 0); }

}  // namespace

// --- Vector storage and assignments ---

SCENARIO(faults_vectorconstructor) {
    // Construction is itself the operation under test, so here arming comes first.
    arm_requested_failure();
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    disarm();
    DESTROY_VECTOR(v);
}

// The edge case of no elements: there is still a vector object to create and destroy, even though
// it holds nothing.
SCENARIO(faults_vectorconstructor_zero_length) {
    arm_requested_failure();
    VECTORCLASS* v = VECTORCONSTRUCTOR(0, 1.0);
    disarm();
    DESTROY_VECTOR(v);
}

SCENARIO(faults_link) {
    Strided s(4);
    VECTORCLASS v;
    arm_requested_failure();
    // s is declared before v and so destroyed after it, which keeps the linked array alive for v's
    // whole lifetime.
    v.LINK(Array1D<double>(s.caller, 8));
    disarm();
}

SCENARIO(faults_assign_vector_into_empty) {
    VECTORCLASS* source = counting(3);
    VECTORCLASS target;
    arm_requested_failure();
    target.VECTORASSIGNVECTOR(*source);
    disarm();
    DESTROY_VECTOR(source);
}

SCENARIO(faults_assign_vector_other_length) {
    VECTORCLASS* source = counting(3);
    VECTORCLASS* target = counting(5);
    arm_requested_failure();
    // Five elements are replaced by three, so the target's length has to change, unlike in the
    // equal-length scenario that follows.
    target->VECTORASSIGNVECTOR(*source);
    disarm();
    DESTROY_VECTOR(source);
    DESTROY_VECTOR(target);
}

SCENARIO(faults_assign_vector_equal_length) {
    VECTORCLASS* source = counting(3);
    VECTORCLASS* target = counting(3);
    arm_requested_failure();
    target->VECTORASSIGNVECTOR(*source);
    disarm();
    DESTROY_VECTOR(source);
    DESTROY_VECTOR(target);
}

// The source lies in the target's own array, which the assignment gives up:
// it is copied aside first.
SCENARIO(faults_assign_vector_from_own_array) {
    VECTORCLASS* target = counting(6);
    VECTORCLASS source;
    // The target holds 1 to 6. Starting one element in, with stride 2 and count 2, the source sees
    // 2 and 4. Once the assignment has given up that array, source must not be read again.
    source.LINK(Array1D<double>(target->M_RAW.data() + 1, 2, 2));
    arm_requested_failure();
    target->VECTORASSIGNVECTOR(source);
    disarm();
    DESTROY_VECTOR(target);
}

SCENARIO(faults_assign_array_into_empty) {
    Strided s(4);
    VECTORCLASS target;
    arm_requested_failure();
    target.VECTORASSIGNARRAY(Array1D<const double>(s.caller, 4, 2));
    disarm();
}

// --- Arithmetic: the result, B, and the scratch copies ---

SCENARIO(faults_plus) {
    VECTORCLASS* a = counting(4);
    VECTORCLASS* b = counting(4);
    arm_requested_failure();
    // Both operands are contiguous and are handed over in place, so no scratch copies add to the
    // requests counted here.
    VECTORCLASS r = a->VECTORPLUSVECTOR(*b);
    disarm();
    DESTROY_VECTOR(a);
    DESTROY_VECTOR(b);
}

SCENARIO(faults_plus_strided) {
    Strided a(4), b(4);
    arm_requested_failure();
    // Request 1 is the result's array; the scratch copies of the two strided operands come after
    // it, so larger values of k reach them.
    VECTORCLASS r = a.v.VECTORPLUSVECTOR(b.v);
    disarm();
}

SCENARIO(faults_minus_strided) {
    Strided a(4);
    VECTORCLASS* b = counting(4);
    arm_requested_failure();
    // Here just the right-hand operand is strided, so the scratch copy is needed for the argument
    // and not for the object called on.
    VECTORCLASS r = b->VECTORMINUSVECTOR(a.v);
    disarm();
    DESTROY_VECTOR(b);
}

SCENARIO(faults_times_strided) {
    Strided a(4), b(4);
    arm_requested_failure();
    VECTORCLASS r = a.v.VECTORXVECTORVECTOR(b.v);
    disarm();
}

SCENARIO(faults_scalar_times) {
    VECTORCLASS* a = counting(4);
    arm_requested_failure();
    VECTORCLASS r = a->SCALARXVECTOR(0.5);
    disarm();
    DESTROY_VECTOR(a);
}

SCENARIO(faults_scalar_times_strided) {
    Strided a(4);
    arm_requested_failure();
    VECTORCLASS r = a.v.SCALARXVECTOR(0.5);
    disarm();
}

// A dot product returns a double, so there is no result array to request, and contiguous operands
// need no scratch copy.
SCENARIO(faults_dot) {
    VECTORCLASS* a = counting(4);
    VECTORCLASS* b = counting(4);
    arm_requested_failure();
    (void)a->VECTORXVECTORSCALAR(*b);
    disarm();
    DESTROY_VECTOR(a);
    DESTROY_VECTOR(b);
}

// With no result array in play, the strided operands' scratch copies are what this scenario can
// make fail.
SCENARIO(faults_dot_strided) {
    Strided a(4), b(4);
    arm_requested_failure();
    (void)a.v.VECTORXVECTORSCALAR(b.v);
    disarm();
}

// --- Element-wise functions of a strided operand: the result and the scratch copy ---

#define FUNCTION_FAULT_SCENARIO(name, call)  \
    SCENARIO(name) {                         \
        Strided a(4);                        \
        arm_requested_failure();             \
        VECTORCLASS r = a.v.call;            \
        disarm();                            \
    }

// `call` is pasted after `a.v.` together with its arguments, so the VPOWX line below runs
// a.v.VPOWX(1.5).
FUNCTION_FAULT_SCENARIO(faults_vinvsqrt_strided, VINVSQRT())
FUNCTION_FAULT_SCENARIO(faults_vsqrt_strided, VSQRT())
FUNCTION_FAULT_SCENARIO(faults_vpowx_strided, VPOWX(1.5))
FUNCTION_FAULT_SCENARIO(faults_vcos_strided, VCOS())
FUNCTION_FAULT_SCENARIO(faults_vsin_strided, VSIN())
FUNCTION_FAULT_SCENARIO(faults_vinv_strided, VINV())
FUNCTION_FAULT_SCENARIO(faults_vabs_strided, VABS())

#undef FUNCTION_FAULT_SCENARIO

SCENARIO(faults_vabs) {
    VECTORCLASS* a = counting(4);
    arm_requested_failure();
    VECTORCLASS r = a->VABS();
    disarm();
    DESTROY_VECTOR(a);
}

// --- Maxima, norm, normalisation ---

SCENARIO(faults_vmaxabs) {
    VECTORCLASS* a = counting(4);
    std::int32_t position = 0;
    arm_requested_failure();
    (void)a->VMAXABS(position);
    disarm();
    DESTROY_VECTOR(a);
}

SCENARIO(faults_vnorm_strided) {
    Strided a(4);
    arm_requested_failure();
    (void)a.v.VNORM();
    disarm();
}

SCENARIO(faults_vunitvector) {
    VECTORCLASS* a = counting(4);
    arm_requested_failure();
    a->VUNITVECTOR();
    disarm();
    DESTROY_VECTOR(a);
}

SCENARIO(faults_normalize_strided) {
    Strided a(4);
    arm_requested_failure();
    // The free function on a linked, strided vector, where the scenario above uses the member on a
    // vector with its own contiguous array.
    VECTORCLASS_MOD::NORMALIZE(a.v);
    disarm();
}

// --- Concatenation and element removal ---

SCENARIO(faults_append) {
    Strided a(3);
    VECTORCLASS* b = counting(2);
    arm_requested_failure();
    // Three strided elements and two contiguous ones give a result of five. It is a new vector
    // that the caller must destroy.
    VECTORCLASS* r = a.v.APPEND(*b);
    disarm();
    DESTROY_VECTOR(r);
    DESTROY_VECTOR(b);
}

SCENARIO(faults_append_empty_other) {
    VECTORCLASS* a = counting(2);
    VECTORCLASS empty;
    arm_requested_failure();
    // Even with nothing to append, r is a vector separate from a, which is why both are destroyed
    // below.
    VECTORCLASS* r = a->APPEND(empty);
    disarm();
    DESTROY_VECTOR(r);
    DESTROY_VECTOR(a);
}

SCENARIO(faults_suppressrow) {
    VECTORCLASS* a = counting(4);
    const bool flags[4] = {false, true, false, false};
    arm_requested_failure();
    VECTORCLASS* r = a->SUPPRESSROW(Array1D<const bool>(flags, 4));
    disarm();
    DESTROY_VECTOR(r);
    DESTROY_VECTOR(a);
}

// --- Matrix, central differences and the function object ---

SCENARIO(faults_matrixby2ddoublearray) {
    double a[6] = {};
    arm_requested_failure();
    MATRIXCLASS* m = MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY(Array2D<double>::column_major(a, 3, 2));
    disarm();
    // Only the wrapper is deleted, because its elements are the local array a. The Hessian matrix
    // in faults_h_ needs its elements released as well.
    delete m;
}

SCENARIO(faults_nrf_gn) {
    VECTORCLASS* x = counting(2);
    VECTORCLASS* h = VECTORCONSTRUCTOR(2, 1.0e-3);
    arm_requested_failure();
    VECTORCLASS g = NRF_GN(*x, nullptr, sum_of_squares, *h);
    disarm();
    DESTROY_VECTOR(x);
    DESTROY_VECTOR(h);
}

SCENARIO(faults_nrf_hn) {
    VECTORCLASS* x = counting(2);
    VECTORCLASS* h = VECTORCONSTRUCTOR(2, 1.0e-3);
    arm_requested_failure();
    // The gradient function is passed in and called from inside, so the requests made by NRF_GN
    // count towards k too.
    const Array2D<double> hess = NRF_HN(*x, nullptr, sum_of_squares, NRF_GN, *h);
    disarm();
    // The returned array does not free its elements by itself; the caller releases them through
    // the data pointer.
    storage::release(hess.data());
    DESTROY_VECTOR(x);
    DESTROY_VECTOR(h);
}

SCENARIO(faults_newnrf_f_default_steps) {
    arm_requested_failure();
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    disarm();
    // Without given steps the object gets a STEP vector of its own. Deleting the object does not
    // free it, so it is destroyed first, while nrf can still be read.
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
}

SCENARIO(faults_newnrf_f_given_steps) {
    VECTORCLASS* h = VECTORCONSTRUCTOR(1, 1.0e-3);
    arm_requested_failure();
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, h);
    disarm();
    delete nrf;
    // The given steps still belong to the caller, so they are destroyed once, through h, and not
    // through nrf->STEP.
    DESTROY_VECTOR(h);
}

SCENARIO(faults_f_) {
    VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    arm_requested_failure();
    (void)nrf->F_(*x, nullptr);
    disarm();
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    DESTROY_VECTOR(x);
}

SCENARIO(faults_g_) {
    VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    arm_requested_failure();
    VECTORCLASS* g = nrf->G_(*x, nullptr);
    disarm();
    DESTROY_VECTOR(g);
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    DESTROY_VECTOR(x);
}

SCENARIO(faults_h_) {
    VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    arm_requested_failure();
    MATRIXCLASS* m = nrf->H_(*x, nullptr);
    disarm();
    // The elements go first: after `delete m` their address could no longer be read from it.
    storage::release(m->M_RAW2D.data());
    delete m;
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    DESTROY_VECTOR(x);
}

// The driver's whole run, from the evaluation point to the Hessian.
SCENARIO(faults_driver_run) {
    // Armed before anything is built, so k runs on through the constructor, the function object
    // and all three evaluations instead of covering a single operation.
    arm_requested_failure();
    VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    (void)nrf->F_(*x, nullptr);
    VECTORCLASS* g = nrf->G_(*x, nullptr);
    MATRIXCLASS* m = nrf->H_(*x, nullptr);
    disarm();
    storage::release(m->M_RAW2D.data());
    delete m;
    DESTROY_VECTOR(g);
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    DESTROY_VECTOR(x);
}

// --- Requests that the system itself refuses (run under a limited address space) ---

// The sum of two vectors of 200,000,000 elements needs 1.6 GB for its result.
SCENARIO(faults_refused_sum) {
    // Nothing is armed here; the refusal has to come from the system.
    VECTORCLASS a, b;
    a.LINK(repeated(200'000'000));
    b.LINK(repeated(200'000'000));
    VECTORCLASS r = a.VECTORPLUSVECTOR(b);
}

// So does the gradient at a point of 200,000,000 coordinates.
SCENARIO(faults_refused_gradient) {
    VECTORCLASS x;
    x.LINK(repeated(200'000'000));
    // x also serves as STEP, so the step vector is as long as the point and the length check does
    // not end the run first.
    VECTORCLASS g = NRF_GN(x, nullptr, sum_of_squares, x);
}

// --- The table of run-ending misuse (README, "What misuse does") ---

SCENARIO(misuse_scalar_into_empty) {
    // The misuse scenarios clean up nothing, since the call is meant to end the run. Coming back
    // from it shows up as "scenario returned".
    VECTORCLASS v;
    v.VECTORASSIGNSCALAR(1.0);
}

SCENARIO(misuse_lengths_differ) {
    VECTORCLASS* a = counting(3);
    VECTORCLASS* b = counting(2);
    VECTORCLASS r = a->VECTORPLUSVECTOR(*b);
}

SCENARIO(misuse_dot_lengths_differ) {
    VECTORCLASS* a = counting(3);
    VECTORCLASS empty;
    (void)a->VECTORXVECTORSCALAR(empty);
}

SCENARIO(misuse_index_outside) {
    VECTORCLASS* v = counting(3);
    double a[4] = {};
    // Four places are to be filled from a vector of three elements, so index 4 lies outside it.
    v->ARRAYASSIGNVECTOR(Array1D<double>(a, 4));
}

SCENARIO(misuse_too_few_flags) {
    VECTORCLASS* v = counting(3);
    // The third element has no flag.
    const bool flags[2] = {false, true};
    (void)v->SUPPRESSROW(Array1D<const bool>(flags, 2));
}

SCENARIO(misuse_short_step) {
    VECTORCLASS* x = counting(3);
    VECTORCLASS* h = VECTORCONSTRUCTOR(2, 1.0e-3);
    (void)NRF_GN(*x, nullptr, sum_of_squares, *h);
}

SCENARIO(misuse_matrix_column_outside) {
    double a[6] = {};
    // The matrix has three rows and two columns: row 1 exists, column 3 does not.
    MATRIXCLASS* m = MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY(Array2D<double>::column_major(a, 3, 2));
    (void)m->M_RAW2D(1, 3);
}

SCENARIO(misuse_storage_refused) {
    // The count is fixed at 1, so this scenario does not depend on the environment variable.
    storage::fail_request(1);
    (void)VECTORCONSTRUCTOR(3, 1.0);
}

// Caught before any storage is requested.
SCENARIO(misuse_hessian_overflow) {
    VECTORCLASS x;
    // The square of 1,518,500,250 is just above 2^61, so at 8 bytes an element the Hessian's size
    // passes 2^64. One coordinate fewer would still fit.
    x.LINK(repeated(1'518'500'250));
    // Makes the order visible: a request made before the size check would end the run as refused
    // storage instead.
    storage::fail_request(1);
    (void)NRF_HN(x, nullptr, PARABFX, NRF_GN, x);
}

SCENARIO(misuse_link_too_long) {
    VECTORCLASS v;
    // 2,147,483,648 is 2^31, one more than the largest std::int32_t, the type that LENGTH returns.
    v.LINK(repeated(2'147'483'648LL));
}

SCENARIO(misuse_assign_array_too_long) {
    VECTORCLASS v;
    v.VECTORASSIGNARRAY(repeated(2'147'483'648LL));
}

SCENARIO(misuse_append_too_long) {
    VECTORCLASS a, b;
    // Each length fits in 32 bits by itself, but 2,000,000,000 + 147,483,648 is exactly 2^31, so
    // it is the sum that has to be checked.
    a.LINK(repeated(2'000'000'000));
    b.LINK(repeated(147'483'648));
    storage::fail_request(1);
    (void)a.APPEND(b);
}

// Disposing clears the function object without deleting it, so nrf still points to a live object.
// x is a valid point, which leaves the cleared state as the reason for the run to end.
#define DISPOSED_FUNCTION_OBJECT_SCENARIO(name, call)                        \
    SCENARIO(name) {                                                          \
        VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);                           \
        NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);      \
        nrf->DISPOSENEWTONRAPHSONFUNCTION();                                  \
        (void)nrf->call(*x, nullptr);                                         \
    }

// Here `call` is a bare member name; the macro supplies the arguments itself.
DISPOSED_FUNCTION_OBJECT_SCENARIO(misuse_disposed_f, F_)
DISPOSED_FUNCTION_OBJECT_SCENARIO(misuse_disposed_g, G_)
DISPOSED_FUNCTION_OBJECT_SCENARIO(misuse_disposed_h, H_)

#undef DISPOSED_FUNCTION_OBJECT_SCENARIO
