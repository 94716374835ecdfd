// Differential fuzzer for the vector type and the central differences.
//
// The input is read as a program: a sequence of operations on a few vector
// slots and two caller's buffers. Every operation is run on the toolkit and
// on a plain model kept here (std::vector<double> arrays and strided
// sections of them), and after every operation the two are compared: each
// slot's object, emptiness, length, numbering, ownership and elements, and
// every double of the caller's buffers, so that a buffer written where it
// should be left alone shows at once. Arrays that a vector owns must never
// share storage with anything else.
//
// Results are compared bit for bit, with two exceptions. Arithmetic may hand
// on either operand's NaN, so a NaN result only has to be a NaN (copies, by
// contrast, keep every bit of a NaN). Sine, cosine, general powers and the
// reciprocal square root only have to lie within one unit in the last place
// of the model (std::sin, std::cos, std::pow; 1/sqrt in long double), with
// zeros, infinities and NaN exactly as the model has them (a signalling NaN
// counts as a quiet one for the power). After such a comparison the model
// takes over the toolkit's values, so that later operations compare bit for
// bit again.
//
// Operations that would end the run (operands of different lengths, a
// scalar into an empty vector, an element outside its array) are skipped
// before the call. Should the run end anyway, the run-ending routines below
// (which stand in for the toolkit's own in this executable) report it and
// abort, so that the fuzzer keeps the input.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "fatal.hpp"
#include "newton_raphson_function.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

const char* current_operation = "(start)";
int current_step = 0;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vector_fuzzer: step %d, %s: %s\n", current_step, current_operation, what);
    std::abort();
}

[[noreturn]] void run_ended(const char* how) {
    std::fprintf(stderr, "vector_fuzzer: step %d, %s: the run ended: %s\n", current_step, current_operation, how);
    std::abort();
}

}  // namespace

// Every operation that would end the run is skipped, so reaching one of
// these is a finding.
namespace fatal {
void vector_code(const char* code) { run_ended(code); }
void out_of_memory() { run_ended("insufficient virtual memory"); }
void bounds(std::int64_t index, int dimension, std::int64_t lower, std::int64_t upper) {
    char text[160];
    std::snprintf(text, sizeof text, "index %" PRId64 " of dimension %d outside %" PRId64 ":%" PRId64, index,
                  dimension, lower, upper);
    run_ended(text);
}
void diagnostic(const char* message) { run_ended(message); }
}  // namespace fatal

namespace {

constexpr int kSlots = 4;
constexpr int kBuffers = 2;
constexpr long kBufferSize = 40;
constexpr int kMaxOperations = 128;
constexpr int kMaxLength = 24;
constexpr long kMaxRepeat = 30;  // the most elements a section of distance 0 repeats one double
constexpr int kMaxHessianDimension = 5;
constexpr long kMaxAppended = 96;       // APPEND beyond this many elements is skipped, to keep inputs fast
constexpr long kMaxGradientDimension = 32;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// --- Reading the input ---

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool exhausted() const { return at_ >= size_; }
    // 0 once the input is used up.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int below(int n) {
        const std::uint8_t b = byte();
        return n <= 0 ? 0 : b % n;
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

    double value() {
        static const double table[] = {
            0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.0, -2.5, 0.1, 4.0, 16.0, 1.0e-3,
            1.0e16, -1.0e16, 1.0e200, -1.0e200, 1.0e-200, 1.0e-310, -1.0e-310,
            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
            -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
            std::bit_cast<double>(std::uint64_t{0x7FF800000000BEEF}), 3.141592653589793, 0.3, 0.7,
            1.0e22, 1.0e300, 6.5e8, -7.0, 1.0 / 3.0, 0.0625, 1.999, 2.001, 1.0e-16};
        constexpr int kTable = sizeof table / sizeof table[0];
        const std::uint8_t b = byte();
        if (b < kTable) return table[b];
        if (b >= 0xF8) {
            std::uint64_t raw = 0;
            for (int k = 0; k < 8; ++k) raw |= std::uint64_t{byte()} << (8 * k);
            return std::bit_cast<double>(raw);
        }
        return (static_cast<int>(b) - 128) * 0.125;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// --- Comparing doubles ---

enum class Match {
    exact,     // every bit
    any_nan,   // every bit, except that any NaN matches any NaN
    one_ulp,   // within one unit in the last place; zeros, infinities and NaN as they are
};

std::int64_t ordered(double x) {
    const auto b = static_cast<std::int64_t>(bits(x));
    return b < 0 ? std::numeric_limits<std::int64_t>::min() - b : b;
}

bool matches(double actual, double expected, Match how) {
    if (bits(actual) == bits(expected)) return true;
    if (how == Match::exact) return false;
    if (std::isnan(actual) || std::isnan(expected)) return std::isnan(actual) && std::isnan(expected);
    if (how == Match::any_nan) return false;
    if (std::isinf(actual) || std::isinf(expected)) return false;
    if (actual == 0.0 && expected == 0.0) return false;  // zeros of opposite signs
    const std::int64_t d = ordered(actual) - ordered(expected);
    return d >= -1 && d <= 1;
}

void expect_match(double actual, double expected, Match how, const char* what) {
    if (matches(actual, expected, how)) return;
    char text[256];
    std::snprintf(text, sizeof text, "%s: got %.17g (0x%016" PRIx64 "), model %.17g (0x%016" PRIx64 ")", what,
                  actual, bits(actual), expected, bits(expected));
    fail(text);
}

void expect(bool condition, const char* what) {
    if (!condition) fail(what);
}

// --- The model ---

// A vector in the model: empty, or a strided section of one of the model's
// arrays (a caller's buffer, or an array of the vector's own).
struct ModelVector {
    bool exists = false;
    bool empty = true;
    bool own = false;
    int array = -1;
    long first = 0;
    long count = 0;
    long stride = 1;
};

// A strided section of an array that an operation reads or writes: of a
// caller's buffer, or a view of a slot's elements.
struct Section {
    int array = -1;
    long first = 0;
    long count = 0;
    long stride = 1;
    long lower = 1;
    double* address = nullptr;  // of its first element, in the toolkit's world
};

class Fuzzer {
public:
    Fuzzer() {
        for (int b = 0; b < kBuffers; ++b) {
            model_arrays_[b].resize(kBufferSize);
            for (long i = 0; i < kBufferSize; ++i) {
                const double v = (b * 100 + i + 1) * 0.25;
                buffers_[b][i] = v;
                model_arrays_[b][static_cast<std::size_t>(i)] = v;
            }
        }
    }

    ~Fuzzer() {
        for (VECTORCLASS*& v : slots_) DESTROY_VECTOR(v);
    }

    void run(Input& in);

private:
    // Model cells and sections.
    double& cell(int array, long index) {
        auto it = model_arrays_.find(array);
        if (it == model_arrays_.end() || index < 0 || index >= static_cast<long>(it->second.size()))
            fail("model: cell outside its array");
        return it->second[static_cast<std::size_t>(index)];
    }
    double& element(const ModelVector& m, long i) { return cell(m.array, m.first + (i - 1) * m.stride); }
    long length(int s) const { return model_[s].empty ? 0 : model_[s].count; }

    std::vector<double> values(int s) {
        std::vector<double> v;
        for (long i = 1; i <= length(s); ++i) v.push_back(element(model_[s], i));
        return v;
    }
    std::vector<double> values(const Section& x) {
        std::vector<double> v;
        for (long k = 0; k < x.count; ++k) v.push_back(cell(x.array, x.first + k * x.stride));
        return v;
    }

    // Gives up a slot's array in the model: released when it is its own.
    void model_give_up(int s) {
        ModelVector& m = model_[s];
        if (!m.empty && m.own) model_arrays_.erase(m.array);
        m.empty = true;
        m.own = false;
        m.array = -1;
        m.count = 0;
    }
    void model_own(int s, const std::vector<double>& v) {
        ModelVector& m = model_[s];
        m.exists = true;
        m.empty = false;
        m.own = true;
        m.array = next_array_++;
        m.first = 0;
        m.stride = 1;
        m.count = static_cast<long>(v.size());
        model_arrays_[m.array] = v;
    }
    // The model of an assignment from a source of the values v: the target
    // keeps its array when the lengths agree, else gets a new one of its own.
    void model_assign(int t, const std::vector<double>& v) {
        const auto n = static_cast<long>(v.size());
        if (!model_[t].empty && model_[t].count == n) {
            for (long i = 1; i <= n; ++i) element(model_[t], i) = v[static_cast<std::size_t>(i - 1)];
        } else {
            model_give_up(t);
            model_own(t, v);
        }
    }

    // Checks a slot's elements against the model with `how`, then lets the
    // model take over the toolkit's values.
    void compare_and_adopt(int s, Match how, const char* what) {
        const Array1D<double>& a = slots_[s]->M_RAW;
        for (long i = 1; i <= length(s); ++i) {
            const double actual = a.unchecked(i);
            expect_match(actual, element(model_[s], i), how, what);
        }
        for (long i = 1; i <= length(s); ++i) element(model_[s], i) = a.unchecked(i);
    }

    // A new array that an operation returns: its own, consecutive, numbered
    // from 1, of n elements, sharing storage with nothing that exists.
    void check_new_array(const Array1D<double>& a, long n) {
        expect(a.is_set(), "result: unset array");
        expect(a.owned(), "result: the array is not the vector's own");
        expect(a.size() == n, "result: wrong length");
        expect(a.stride() == 1 && a.lower() == 1, "result: not consecutive from 1");
        expect(n == 0 || a.data() != nullptr, "result: no storage");
        for (int b = 0; b < kBuffers; ++b)
            expect(!a.overlaps(buffer_array(b)), "result: shares storage with a caller's buffer");
        for (VECTORCLASS* v : slots_)
            if (v != nullptr) expect(!a.overlaps(v->M_RAW), "result: shares storage with another vector");
    }

    // Puts a new vector object into slot d, in place of whatever was there.
    void place(int d, VECTORCLASS* v) {
        DESTROY_VECTOR(slots_[d]);
        model_give_up(d);
        slots_[d] = v;
        std::vector<double> copy;
        for (long i = 1; i <= v->M_RAW.size(); ++i) copy.push_back(v->M_RAW.unchecked(i));
        model_own(d, copy);
    }
    // Takes over a new vector value r into slot d, after comparing it with
    // the model's `expected` under `how`.
    void place_result(int d, VECTORCLASS&& r, const std::vector<double>& expected, Match how) {
        check_new_array(r.M_RAW, static_cast<long>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            expect_match(r.M_RAW.unchecked(static_cast<long>(i + 1)), expected[i], how, "result element");
        auto* v = new VECTORCLASS;
        *v = std::move(r);
        place(d, v);
    }
    void place_object(int d, VECTORCLASS* v, const std::vector<double>& expected, Match how) {
        check_new_array(v->M_RAW, static_cast<long>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            expect_match(v->M_RAW.unchecked(static_cast<long>(i + 1)), expected[i], how, "result element");
        place(d, v);
    }

    // Sections, read from the input.
    static long max_count(long space, long start, long stride) {
        if (space == 0) return 0;
        if (stride > 0) return (space - 1 - start) / stride + 1;
        if (stride < 0) return start / (-stride) + 1;
        return kMaxRepeat;
    }
    Section buffer_section(Input& in, int b) {
        Section x;
        x.array = b;
        x.first = in.below(kBufferSize);
        x.stride = in.between(-3, 3);
        x.count = in.below(static_cast<int>(max_count(kBufferSize, x.first, x.stride)) + 1);
        x.lower = in.between(-3, 3);
        x.address = &buffers_[b][x.first];
        return x;
    }
    // A section of the elements of slot s, as they are now; false when the
    // slot has no object or is empty.
    bool view_section(Input& in, int s, Section& x) {
        if (slots_[s] == nullptr || model_[s].empty) return false;
        const ModelVector& m = model_[s];
        const long start = in.below(static_cast<int>(m.count));
        const long step = in.between(-2, 2);
        const long count = in.below(static_cast<int>(max_count(m.count, start, step)) + 1);
        x.array = m.array;
        x.first = m.first + start * m.stride;
        x.stride = m.stride * step;
        x.count = count;
        x.lower = in.between(-3, 3);
        x.address = m.count == 0 ? slots_[s]->M_RAW.data() : slots_[s]->M_RAW.data() + start * m.stride;
        return true;
    }
    // A caller's buffer or a view of a slot.
    bool any_section(Input& in, Section& x) {
        const int kind = in.byte();
        if (kind % 3 < 2) {
            x = buffer_section(in, kind % 3);
            return true;
        }
        return view_section(in, (kind / 3) % kSlots, x);
    }
    Array1D<const double> buffer_array(int b) const { return Array1D<const double>(buffers_[b], kBufferSize); }
    static Array1D<double> array_of(const Section& x) { return Array1D<double>(x.address, x.count, x.stride, x.lower); }

    bool exists(int s) const { return slots_[s] != nullptr; }

    void check_state();
    // Each returns whether the operation ran (false: skipped).
    bool step(Input& in);
    bool gradient(Input& in);
    bool hessian(Input& in);
    bool function_object(Input& in);

    VECTORCLASS* slots_[kSlots] = {};
    ModelVector model_[kSlots];
    double buffers_[kBuffers][kBufferSize];
    std::map<int, std::vector<double>> model_arrays_;
    int next_array_ = kBuffers;
};

void Fuzzer::check_state() {
    for (int s = 0; s < kSlots; ++s) {
        const ModelVector& m = model_[s];
        expect(exists(s) == m.exists, "a slot's object is there or not against the model");
        if (!exists(s)) continue;
        const VECTORCLASS& v = *slots_[s];
        expect(v.ISEMPTY() == m.empty, "ISEMPTY against the model");
        expect(v.LENGTH() == length(s), "LENGTH against the model");
        const Array1D<double> view = v.RAW();
        if (m.empty) {
            expect(!v.M_RAW.is_set() && !view.is_set(), "an empty vector refers to an array");
            continue;
        }
        const Array1D<double>& a = v.M_RAW;
        expect(a.is_set() && a.lower() == 1 && a.size() == m.count, "M_RAW's numbering or count");
        expect(view.data() == a.data() && view.size() == a.size() && view.stride() == a.stride() &&
                   view.lower() == 1 && !view.owned(),
               "RAW is not a plain view of M_RAW");
        if (m.own) {
            expect(a.owned() && a.stride() == 1, "an array of the vector's own is not marked so, or not consecutive");
            expect(m.count == 0 || a.data() != nullptr, "an array of the vector's own without storage");
        } else {
            expect(!a.owned(), "a linked array is marked as the vector's own");
            expect(a.data() == &buffers_[m.array][m.first] && a.stride() == m.stride, "a link lies elsewhere");
        }
        for (long i = 1; i <= m.count; ++i) expect_match(a.unchecked(i), element(m, i), Match::exact, "element");
        if (m.own && m.count > 0) {
            for (int b = 0; b < kBuffers; ++b)
                expect(!a.overlaps(buffer_array(b)), "an array of the vector's own lies in a caller's buffer");
            for (int o = 0; o < kSlots; ++o)
                if (o != s && exists(o))
                    expect(!a.overlaps(slots_[o]->M_RAW), "an array of the vector's own is shared");
        }
    }
    for (int b = 0; b < kBuffers; ++b)
        for (long i = 0; i < kBufferSize; ++i)
            expect_match(buffers_[b][i], model_arrays_[b][static_cast<std::size_t>(i)], Match::exact,
                         "a caller's buffer");
}

// --- Value functions for the central differences ---

// What a value function saw, for comparison with the model.
struct Calls {
    int kind = 0;
    void* expected_data = nullptr;
    bool data_passed_on = true;
    std::vector<std::vector<double>> points;
};
Calls calls;

// The value functions themselves, on plain doubles.
double formula(int kind, const std::vector<double>& x) {
    switch (kind) {
        case 0:  // the driver's parabola
            return ((1.0 * (x[0] * x[0])) + (2.0 * x[0])) + 3.0;
        case 1: {  // a weighted sum of squares, in index order
            double s = +0.0;
            for (std::size_t i = 0; i < x.size(); ++i) s = s + (x[i] * x[i]) * static_cast<double>(i + 1);
            return s;
        }
        default:  // couples the first and last coordinates; NaN beyond 10
            return x[0] > 10.0 ? std::numeric_limits<double>::quiet_NaN() : (x[0] * x[0]) * x.back();
    }
}

double recorded_function(const VECTORCLASS& X, void* DATA) {
    if (DATA != calls.expected_data) calls.data_passed_on = false;
    std::vector<double> x;
    const std::int32_t n = X.LENGTH();
    for (std::int32_t i = 1; i <= n; ++i) x.push_back(X.M_RAW(i));
    calls.points.push_back(x);
    return formula(calls.kind, x);
}

// The model of the central-difference gradient; appends the points it
// evaluates to `points`.
std::vector<double> model_gradient(int kind, const std::vector<double>& x, const std::vector<double>& h,
                                   std::vector<std::vector<double>>& points) {
    std::vector<double> g(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::vector<double> minus = x, plus = x;
        minus[i] = x[i] - h[i];
        plus[i] = x[i] + h[i];
        points.push_back(minus);
        points.push_back(plus);
        const double f_minus = formula(kind, minus);
        const double f_plus = formula(kind, plus);
        g[i] = (f_plus - f_minus) / (2.0 * h[i]);
    }
    return g;
}

// The model of the central-difference Hessian, column by column.
std::vector<double> model_hessian(int kind, const std::vector<double>& x, const std::vector<double>& h,
                                  std::vector<std::vector<double>>& points) {
    const std::size_t n = x.size();
    std::vector<double> hess(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> minus = x, plus = x;
        minus[i] = x[i] - h[i];
        plus[i] = x[i] + h[i];
        const std::vector<double> g_minus = model_gradient(kind, minus, h, points);
        const std::vector<double> g_plus = model_gradient(kind, plus, h, points);
        for (std::size_t k = 0; k < n; ++k) hess[i * n + k] = (g_plus[k] - g_minus[k]) / (h[i] + h[i]);
    }
    return hess;
}

void start_calls(Input& in) {
    calls.kind = in.below(3);
    calls.expected_data = in.below(2) == 0 ? nullptr : &calls;
    calls.data_passed_on = true;
    calls.points.clear();
}

void check_calls(const std::vector<std::vector<double>>& expected) {
    expect(calls.data_passed_on, "DATA did not reach the value function unchanged");
    expect(calls.points.size() == expected.size(), "number of value-function calls");
    for (std::size_t c = 0; c < expected.size(); ++c) {
        expect(calls.points[c].size() == expected[c].size(), "length of an evaluated point");
        for (std::size_t i = 0; i < expected[c].size(); ++i)
            expect_match(calls.points[c][i], expected[c][i], Match::any_nan, "coordinate of an evaluated point");
    }
}

// A kind-0 or kind-2 value function reads coordinate 1 (the central
// differences call none at a point without coordinates).
bool callable_at(int kind, long n) { return kind == 1 || n >= 1; }

void check_hessian(const Array2D<double>& hess, long n, const std::vector<double>& expected) {
    expect(hess.extent(1) == n && hess.extent(2) == n, "Hessian extents");
    expect(hess.lower(1) == 1 && hess.lower(2) == 1, "Hessian lower bounds");
    expect(n == 0 || (hess.stride(1) == 1 && hess.stride(2) == n), "Hessian not stored column by column");
    for (long i = 1; i <= n; ++i)
        for (long k = 1; k <= n; ++k)
            expect_match(hess.unchecked(k, i), expected[static_cast<std::size_t>((i - 1) * n + (k - 1))],
                         Match::any_nan, "Hessian element");
}

bool Fuzzer::gradient(Input& in) {
    const int d = in.below(kSlots), x = in.below(kSlots), h = in.below(kSlots);
    start_calls(in);
    if (!exists(x) || !exists(h)) return false;
    const long n = length(x);
    if (n > kMaxGradientDimension || length(h) < n) return false;
    const std::vector<double> xv = values(x), hv = values(h);
    std::vector<std::vector<double>> points;
    const std::vector<double> expected = model_gradient(calls.kind, xv, hv, points);
    VECTORCLASS g = NRF_GN(*slots_[x], calls.expected_data, recorded_function, *slots_[h]);
    check_calls(points);
    place_result(d, std::move(g), expected, Match::any_nan);
    return true;
}

bool Fuzzer::hessian(Input& in) {
    const int x = in.below(kSlots), h = in.below(kSlots);
    start_calls(in);
    if (!exists(x) || !exists(h)) return false;
    const long n = length(x);
    if (n > kMaxHessianDimension || length(h) < n) return false;
    std::vector<std::vector<double>> points;
    const std::vector<double> expected = model_hessian(calls.kind, values(x), values(h), points);
    const Array2D<double> hess = NRF_HN(*slots_[x], calls.expected_data, recorded_function, NRF_GN, *slots_[h]);
    check_calls(points);
    check_hessian(hess, n, expected);
    storage::release(hess.data());
    return true;
}

// A function object, with the default steps or a slot's vector as its
// steps: its value, gradient (into a slot) and Hessian, then disposal.
bool Fuzzer::function_object(Input& in) {
    const int d = in.below(kSlots), x = in.below(kSlots), h = in.below(kSlots);
    const bool default_steps = in.below(2) == 0;
    const int dimension = in.between(-2, 6);
    start_calls(in);
    if (!exists(x) || (!default_steps && !exists(h))) return false;
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(recorded_function, dimension, default_steps ? nullptr : slots_[h]);
    expect(nrf->F == recorded_function && nrf->G == NRF_GN && nrf->H == NRF_HN, "NEWNRF_F's functions");
    std::vector<double> steps;
    if (default_steps) {
        expect(nrf->STEP != nullptr && !nrf->STEP->ISEMPTY(), "default steps missing");
        check_new_array(nrf->STEP->M_RAW, std::max(dimension, 0));
        for (long i = 1; i <= nrf->STEP->M_RAW.size(); ++i)
            expect_match(nrf->STEP->M_RAW(i), 1.0e-3, Match::exact, "a default step");
        steps.assign(static_cast<std::size_t>(std::max(dimension, 0)), 1.0e-3);
    } else {
        expect(nrf->STEP == slots_[h], "the caller's step vector is not shared");
        steps = values(h);
    }
    const long n = length(x);
    const std::vector<double> xv = values(x);
    if (callable_at(calls.kind, n)) {
        calls.points.clear();
        const double f = nrf->F_(*slots_[x], calls.expected_data);
        check_calls({xv});
        expect_match(f, formula(calls.kind, xv), Match::any_nan, "F_");
    }
    VECTORCLASS* g = nullptr;
    std::vector<double> g_expected;
    if (static_cast<long>(steps.size()) >= n && n <= kMaxGradientDimension) {
        calls.points.clear();
        std::vector<std::vector<double>> points;
        g_expected = model_gradient(calls.kind, xv, steps, points);
        g = nrf->G_(*slots_[x], calls.expected_data);
        check_calls(points);
        if (n <= kMaxHessianDimension) {
            calls.points.clear();
            points.clear();
            const std::vector<double> hess_expected = model_hessian(calls.kind, xv, steps, points);
            MATRIXCLASS* m = nrf->H_(*slots_[x], calls.expected_data);
            check_calls(points);
            check_hessian(m->M_RAW2D, n, hess_expected);
            storage::release(m->M_RAW2D.data());
            delete m;
        }
    }
    VECTORCLASS* step_vector = nrf->STEP;
    nrf->DISPOSENEWTONRAPHSONFUNCTION();
    expect(nrf->F == nullptr && nrf->G == nullptr && nrf->H == nullptr && nrf->STEP == step_vector,
           "disposal of the function object");
    if (default_steps) DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    if (g != nullptr) place_object(d, g, g_expected, Match::any_nan);
    return true;
}

enum Operation : std::uint8_t {
    kConstruct, kNewEmpty, kLink, kAssignArray, kAssignVector, kAssignVectorFromView, kAssignScalar,
    kArrayAssign, kDispose, kDisposeAgain, kDestroy, kPlus, kMinus, kScalarTimes, kTimes, kDot, kInvSqrt,
    kSqrt, kPowx, kCos, kSin, kInv, kAbs, kMax, kMaxAbs, kNorm, kUnitVector, kNormalize, kAppend,
    kSuppressRow, kGradient, kHessian, kFunctionObject, kRawWrite, kBufferWrite, kOperationCount
};

const char* const kNames[kOperationCount] = {
    "VECTORCONSTRUCTOR", "new empty vector", "LINK", "VECTORASSIGNARRAY", "VECTORASSIGNVECTOR",
    "VECTORASSIGNVECTOR from a linked view", "VECTORASSIGNSCALAR", "ARRAYASSIGNVECTOR", "DISPOSEVECTOR",
    "DISPOSEVECTOR (second entry)", "DESTROY_VECTOR", "VECTORPLUSVECTOR", "VECTORMINUSVECTOR", "SCALARXVECTOR",
    "VECTORXVECTORVECTOR", "VECTORXVECTORSCALAR", "VINVSQRT", "VSQRT", "VPOWX", "VCOS", "VSIN", "VINV", "VABS",
    "VMAX", "VMAXABS", "VNORM", "VUNITVECTOR", "NORMALIZE", "APPEND", "SUPPRESSROW", "NRF_GN", "NRF_HN",
    "function object", "write through RAW", "write into a caller's buffer"};

// A signalling NaN taken as the quiet one: what a function gives for a
// signalling NaN (pow(sNaN, 0.0) is 1.0 or NaN) is the implementation's.
double quieted(double x) { return std::isnan(x) ? std::bit_cast<double>(bits(x) | (std::uint64_t{1} << 51)) : x; }

// The reciprocal square root to within half an ulp, near enough.
double reference_inv_sqrt(double x) { return static_cast<double>(1.0L / std::sqrt(static_cast<long double>(x))); }

bool Fuzzer::step(Input& in) {
    const int op = in.below(kOperationCount);
    current_operation = kNames[op];
    switch (op) {
        case kConstruct: {
            const int s = in.below(kSlots);
            const int n = in.between(-4, kMaxLength);
            const double value = in.value();
            VECTORCLASS* v = VECTORCONSTRUCTOR(n, value);
            place_object(s, v, std::vector<double>(static_cast<std::size_t>(std::max(n, 0)), value), Match::exact);
            break;
        }
        case kNewEmpty: {
            const int s = in.below(kSlots);
            DESTROY_VECTOR(slots_[s]);
            model_give_up(s);
            slots_[s] = new VECTORCLASS;
            model_[s].exists = true;
            break;
        }
        case kLink: {
            // A slot without an object gets a new empty one first.
            const int s = in.below(kSlots);
            const Section x = buffer_section(in, in.below(kBuffers));
            if (!exists(s)) {
                slots_[s] = new VECTORCLASS;
                model_[s].exists = true;
            }
            slots_[s]->LINK(array_of(x));
            model_give_up(s);
            ModelVector& m = model_[s];
            m.empty = false;
            m.own = false;
            m.array = x.array;
            m.first = x.first;
            m.count = x.count;
            m.stride = x.stride;
            break;
        }
        case kAssignArray: {
            const int t = in.below(kSlots);
            Section x;
            if (!any_section(in, x) || !exists(t)) return false;
            const std::vector<double> v = values(x);
            slots_[t]->VECTORASSIGNARRAY(array_of(x));
            model_assign(t, v);
            break;
        }
        case kAssignVector: {
            const int t = in.below(kSlots), s = in.below(kSlots);
            if (!exists(t) || !exists(s)) return false;
            const std::vector<double> v = values(s);
            slots_[t]->VECTORASSIGNVECTOR(*slots_[s]);
            model_assign(t, v);
            break;
        }
        case kAssignVectorFromView: {
            // The source is a vector laid over a section of a slot's elements,
            // possibly the target's own array, for this one assignment.
            const int t = in.below(kSlots);
            Section x;
            if (!view_section(in, in.below(kSlots), x) || !exists(t)) return false;
            const std::vector<double> v = values(x);
            VECTORCLASS source;
            source.LINK(array_of(x));
            slots_[t]->VECTORASSIGNVECTOR(source);
            model_assign(t, v);
            break;
        }
        case kAssignScalar: {
            const int s = in.below(kSlots);
            const double value = in.value();
            if (!exists(s) || model_[s].empty) return false;
            slots_[s]->VECTORASSIGNSCALAR(value);
            for (long i = 1; i <= length(s); ++i) element(model_[s], i) = value;
            break;
        }
        case kArrayAssign: {
            const int s = in.below(kSlots);
            Section x;
            if (!any_section(in, x) || !exists(s) || x.count > length(s)) return false;
            const std::vector<double> v = values(s);
            slots_[s]->ARRAYASSIGNVECTOR(array_of(x));
            for (long k = 0; k < x.count; ++k) cell(x.array, x.first + k * x.stride) = v[static_cast<std::size_t>(k)];
            break;
        }
        case kDispose:
        case kDisposeAgain: {
            const int s = in.below(kSlots);
            if (!exists(s)) return false;
            if (op == kDispose)
                slots_[s]->DISPOSEVECTOR();
            else
                slots_[s]->DISPOSEVECTOR_AGAIN();
            model_give_up(s);
            break;
        }
        case kDestroy: {
            const int s = in.below(kSlots);
            DESTROY_VECTOR(slots_[s]);
            expect(slots_[s] == nullptr, "DESTROY_VECTOR left the reference set");
            model_give_up(s);
            model_[s].exists = false;
            break;
        }
        case kPlus:
        case kMinus:
        case kTimes: {
            const int d = in.below(kSlots), a = in.below(kSlots), b = in.below(kSlots);
            if (!exists(a) || !exists(b) || length(a) != length(b)) return false;
            const std::vector<double> x = values(a), y = values(b);
            std::vector<double> expected(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                expected[i] = op == kPlus ? x[i] + y[i] : op == kMinus ? x[i] - y[i] : x[i] * y[i];
            VECTORCLASS r = op == kPlus    ? slots_[a]->VECTORPLUSVECTOR(*slots_[b])
                            : op == kMinus ? slots_[a]->VECTORMINUSVECTOR(*slots_[b])
                                           : slots_[a]->VECTORXVECTORVECTOR(*slots_[b]);
            place_result(d, std::move(r), expected, Match::any_nan);
            break;
        }
        case kScalarTimes: {
            const int d = in.below(kSlots), s = in.below(kSlots);
            const double factor = in.value();
            if (!exists(s)) return false;
            std::vector<double> expected = values(s);
            for (double& e : expected) e = e * factor;
            place_result(d, slots_[s]->SCALARXVECTOR(factor), expected, Match::any_nan);
            break;
        }
        case kDot: {
            const int a = in.below(kSlots), b = in.below(kSlots);
            if (!exists(a) || !exists(b) || length(a) != length(b)) return false;
            const std::vector<double> x = values(a), y = values(b);
            double sum = +0.0;
            for (std::size_t i = 0; i < x.size(); ++i) sum = sum + y[i] * x[i];
            expect_match(slots_[a]->VECTORXVECTORSCALAR(*slots_[b]), sum, Match::any_nan, "dot product");
            break;
        }
        case kInvSqrt:
        case kSqrt:
        case kPowx:
        case kCos:
        case kSin:
        case kInv:
        case kAbs: {
            const int d = in.below(kSlots), s = in.below(kSlots);
            double exponent = 2.0;
            if (op == kPowx && in.below(3) != 0) exponent = in.value();
            if (!exists(s)) return false;
            std::vector<double> expected = values(s);
            Match how = Match::one_ulp;
            for (double& e : expected) {
                switch (op) {
                    case kInvSqrt: e = reference_inv_sqrt(e); break;
                    case kSqrt: e = std::sqrt(e); break;
                    case kPowx: e = exponent == 2.0 ? e * e : std::pow(quieted(e), quieted(exponent)); break;
                    case kCos: e = std::cos(e); break;
                    case kSin: e = std::sin(e); break;
                    case kInv: e = 1.0 / e; break;
                    default: e = std::bit_cast<double>(bits(e) & ~(std::uint64_t{1} << 63)); break;
                }
            }
            if (op == kSqrt || op == kInv || (op == kPowx && exponent == 2.0)) how = Match::any_nan;
            if (op == kAbs) how = Match::exact;
            const std::vector<double> arguments = values(s);
            const VECTORCLASS& v = *slots_[s];
            VECTORCLASS r = op == kInvSqrt ? v.VINVSQRT()
                            : op == kSqrt  ? v.VSQRT()
                            : op == kPowx  ? v.VPOWX(exponent)
                            : op == kCos   ? v.VCOS()
                            : op == kSin   ? v.VSIN()
                            : op == kInv   ? v.VINV()
                                           : v.VABS();
            for (std::size_t i = 0; i < expected.size() && i < static_cast<std::size_t>(r.M_RAW.size()); ++i) {
                char what[128];
                std::snprintf(what, sizeof what, "element %zu, of %.17g (0x%016" PRIx64 ") with exponent %.17g", i + 1,
                              arguments[i], bits(arguments[i]), exponent);
                expect_match(r.M_RAW.unchecked(static_cast<long>(i + 1)), expected[i], how, what);
            }
            place_result(d, std::move(r), expected, how);
            break;
        }
        case kMax: {
            const int s = in.below(kSlots);
            if (!exists(s)) return false;
            double m = -std::numeric_limits<double>::infinity();
            for (const double e : values(s))
                if (e > m) m = e;
            if (length(s) == 0) m = std::numeric_limits<double>::lowest();
            expect_match(slots_[s]->VMAX(), m, Match::exact, "VMAX");
            break;
        }
        case kMaxAbs: {
            const int s = in.below(kSlots);
            if (!exists(s)) return false;
            double m = -std::numeric_limits<double>::infinity();
            std::int32_t position = 1;
            const std::vector<double> v = values(s);
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double a = std::fabs(v[i]);
                if (a > m) {
                    m = a;
                    position = static_cast<std::int32_t>(i + 1);
                }
            }
            if (v.empty()) m = std::numeric_limits<double>::lowest();
            std::int32_t got = -7;
            expect_match(slots_[s]->VMAXABS(got), m, Match::exact, "VMAXABS");
            expect(got == position, "VMAXABS position");
            break;
        }
        case kNorm:
        case kUnitVector:
        case kNormalize: {
            const int s = in.below(kSlots);
            if (!exists(s)) return false;
            double sum = +0.0;
            for (const double e : values(s)) sum = sum + e * e;
            const double norm = std::sqrt(sum);
            if (op == kNorm) {
                expect_match(slots_[s]->VNORM(), norm, Match::any_nan, "VNORM");
                break;
            }
            const double factor = 1.0 / norm;
            std::vector<double> scaled = values(s);
            for (double& e : scaled) e = e * factor;
            if (op == kUnitVector)
                slots_[s]->VUNITVECTOR();
            else
                VECTORCLASS_MOD::NORMALIZE(*slots_[s]);
            model_assign(s, scaled);
            compare_and_adopt(s, Match::any_nan, "normalised element");
            break;
        }
        case kAppend: {
            const int d = in.below(kSlots), a = in.below(kSlots), b = in.below(kSlots);
            if (!exists(a) || !exists(b) || length(a) + length(b) > kMaxAppended) return false;
            std::vector<double> expected = values(a);
            const std::vector<double> tail = values(b);
            expected.insert(expected.end(), tail.begin(), tail.end());
            place_object(d, slots_[a]->APPEND(*slots_[b]), expected, Match::exact);
            break;
        }
        case kSuppressRow: {
            const int d = in.below(kSlots), s = in.below(kSlots);
            bool flags[kBufferSize];
            for (long i = 0; i < kBufferSize; i += 8) {
                const std::uint8_t pattern = in.byte();
                for (long k = 0; k < 8 && i + k < kBufferSize; ++k) flags[i + k] = ((pattern >> k) & 1) != 0;
            }
            const long first = in.below(kBufferSize);
            const long stride = in.between(-3, 3);
            const long count = in.below(static_cast<int>(max_count(kBufferSize, first, stride)) + 1);
            const long lower = in.between(-3, 3);
            if (!exists(s) || count < length(s)) return false;
            std::vector<double> expected;
            const std::vector<double> v = values(s);
            for (std::size_t i = 0; i < v.size(); ++i)
                if (!flags[first + static_cast<long>(i) * stride]) expected.push_back(v[i]);
            VECTORCLASS* r = slots_[s]->SUPPRESSROW(Array1D<const bool>(&flags[first], count, stride, lower));
            place_object(d, r, expected, Match::exact);
            break;
        }
        case kGradient: return gradient(in);
        case kHessian: return hessian(in);
        case kFunctionObject: return function_object(in);
        case kRawWrite: {
            const int s = in.below(kSlots);
            const long k = in.between(1, kMaxLength);
            const double value = in.value();
            if (!exists(s) || k > length(s)) return false;
            slots_[s]->RAW()(k) = value;
            element(model_[s], k) = value;
            break;
        }
        case kBufferWrite: {
            const int b = in.below(kBuffers);
            const long i = in.below(kBufferSize);
            const double value = in.value();
            buffers_[b][i] = value;
            cell(b, i) = value;
            break;
        }
        default: break;
    }
    return true;
}

// With VECTOR_FUZZER_TRACE set, each operation is listed on standard error
// as it runs or is skipped (for writing seed inputs).
const bool tracing = std::getenv("VECTOR_FUZZER_TRACE") != nullptr;

void Fuzzer::run(Input& in) {
    for (current_step = 1; current_step <= kMaxOperations && !in.exhausted(); ++current_step) {
        const bool ran = step(in);
        if (tracing) std::fprintf(stderr, "  %3d %s%s\n", current_step, current_operation, ran ? "" : " (skipped)");
        check_state();
    }
    current_operation = "(end)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Fuzzer fuzzer;
    fuzzer.run(in);
    return 0;
}
