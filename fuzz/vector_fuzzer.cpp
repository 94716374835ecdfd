// Differential fuzzer for the vector type, the matrix type and the central
// differences.
//
// The input is read as a program (fuzz_program.hpp): a sequence of
// operations on a few vector slots and two caller's buffers. Every operation
// is run on the toolkit and on a plain model kept here (std::vector<double>
// arrays and strided sections of them), and after every operation the two
// are compared: each slot's object, emptiness, length, numbering, ownership,
// place in storage and elements, and every double of the caller's buffers,
// so that a buffer written where it should be left alone shows at once.
// Storage that a vector keeps alive must never be shared with anything else
// (leaks, double and wrong releases are the sanitizers' and memcheck's to
// find: every input ends by destroying every slot).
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
// before the call. Should the run end anyway, the handler installed at the
// toolkit's run-ending seam reports it with the step and the line the run
// would have ended with, and aborts, so that the fuzzer keeps the input.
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
#include <string>
#include <vector>

#include "fatal_seam.hpp"
#include "fuzz_program.hpp"
#include "matrix_mod.hpp"
#include "newton_raphson_function.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace vector_fuzzer {

namespace {

const char* current_operation = "(start)";
int current_step = 0;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vector_fuzzer: step %d, %s: %s\n", current_step, current_operation, what);
    std::abort();
}

// Every operation that would end the run is skipped, so reaching the end of
// the run is a finding.
[[noreturn]] void run_ended(fatal::Ending ending, const char* line) {
    const std::size_t length = std::strcspn(line, "\r\n");
    std::fprintf(stderr, "vector_fuzzer: step %d, %s: the run ended (%s): %.*s\n", current_step, current_operation,
                 ending == fatal::Ending::vector_code ? "standard output" : "standard error",
                 static_cast<int>(length), line);
    std::abort();
}

constexpr int kMaxOperations = 128;
constexpr int kMaxHessianDimension = 5;
constexpr long kMaxAppended = 96;  // APPEND beyond this many elements is skipped, to keep inputs fast
constexpr long kMaxGradientDimension = 32;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// --- Comparing doubles ---

enum class Match {
    exact,    // every bit
    any_nan,  // every bit, except that any NaN matches any NaN
    one_ulp,  // within one unit in the last place; zeros, infinities and NaN as they are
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

// An array of the model: a caller's buffer, or storage that a vector keeps
// alive (an array of its own, or one that it is laid over after a LINK or a
// move into its own array). `address` is where cell 0 lies in the toolkit's
// world; a vector's storage learns it when the toolkit has acquired it.
struct ModelArray {
    std::vector<double> cells;
    double* address = nullptr;
    bool placed = false;
};

// A vector in the model: empty, or a strided section of one of the model's
// arrays. `keeps` says that the vector keeps that array alive and releases
// it when it gives it up.
struct ModelVector {
    bool exists = false;
    bool empty = true;
    bool keeps = false;
    int array = -1;
    long first = 0;
    long count = 0;
    long stride = 1;
};

// A strided section of an array that an operation reads or writes: of a
// caller's buffer, or of a slot's elements or storage.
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
            ModelArray& a = arrays_[b];
            a.cells.resize(kBufferSize);
            a.address = buffers_[b];
            a.placed = true;
            for (long i = 0; i < kBufferSize; ++i) {
                const double v = (b * 100 + i + 1) * 0.25;
                buffers_[b][i] = v;
                a.cells[static_cast<std::size_t>(i)] = v;
            }
        }
    }

    ~Fuzzer() {
        for (VECTORCLASS*& v : slots_) DESTROY_VECTOR(v);
    }
    Fuzzer(const Fuzzer&) = delete;
    Fuzzer& operator=(const Fuzzer&) = delete;

    void run(Input& in, std::vector<Step>* steps);

private:
    // Model cells and sections.
    double& cell(int array, long index) {
        auto it = arrays_.find(array);
        if (it == arrays_.end() || index < 0 || index >= static_cast<long>(it->second.cells.size()))
            fail("model: cell outside its array");
        return it->second.cells[static_cast<std::size_t>(index)];
    }
    double& element(const ModelVector& m, long i) { return cell(m.array, m.first + (i - 1) * m.stride); }
    long length(int s) const { return model_[s].empty ? 0 : model_[s].count; }
    bool exists(int s) const { return slots_[s] != nullptr; }
    // The storage slot s keeps alive, or null.
    const ModelArray* kept(int s) const {
        return exists(s) && !model_[s].empty && model_[s].keeps ? &arrays_.at(model_[s].array) : nullptr;
    }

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

    // Gives up a slot's array in the model: released when the slot keeps it.
    void model_give_up(int s) {
        ModelVector& m = model_[s];
        if (!m.empty && m.keeps) arrays_.erase(m.array);
        m.empty = true;
        m.keeps = false;
        m.array = -1;
        m.count = 0;
    }
    // Slot s gets a new array of its own holding v.
    void model_own(int s, const std::vector<double>& v) {
        ModelVector& m = model_[s];
        m.exists = true;
        m.empty = false;
        m.keeps = true;
        m.array = next_array_++;
        m.first = 0;
        m.stride = 1;
        m.count = static_cast<long>(v.size());
        arrays_[m.array].cells = v;
    }
    // Slot s is laid over section x: within the storage it keeps, it keeps
    // that storage; anywhere else, it gives its storage up.
    void model_lay_over(int s, const Section& x) {
        ModelVector& m = model_[s];
        const bool own_storage = kept(s) != nullptr && x.array == m.array;
        if (!own_storage) model_give_up(s);
        m.exists = true;
        m.empty = false;
        m.keeps = own_storage;
        m.array = x.array;
        m.first = x.first;
        m.count = x.count;
        m.stride = x.stride;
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
    // Storage that a slot acquired in this step learns where it lies.
    void place_new_storage() {
        for (int s = 0; s < kSlots; ++s) {
            const ModelVector& m = model_[s];
            if (!exists(s) || m.empty || !m.keeps) continue;
            ModelArray& a = arrays_[m.array];
            if (a.placed) continue;
            a.address = slots_[s]->M_RAW.data();
            a.placed = true;
        }
    }

    // Checks a slot's elements against the model with `how`, then lets the
    // model take over the toolkit's values.
    void compare_and_adopt(int s, Match how, const char* what) {
        const Array1D<double>& a = slots_[s]->M_RAW;
        for (long i = 1; i <= length(s); ++i) expect_match(a.unchecked(i), element(model_[s], i), how, what);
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
    void check_elements(const Array1D<double>& a, const std::vector<double>& expected, Match how) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            expect_match(a.unchecked(static_cast<long>(i + 1)), expected[i], how, "result element");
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
        check_elements(r.M_RAW, expected, how);
        auto* v = new VECTORCLASS;
        *v = std::move(r);
        place(d, v);
    }
    void place_object(int d, VECTORCLASS* v, const std::vector<double>& expected, Match how) {
        check_new_array(v->M_RAW, static_cast<long>(expected.size()));
        check_elements(v->M_RAW, expected, how);
        place(d, v);
    }
    void new_empty(int s) {
        DESTROY_VECTOR(slots_[s]);
        model_give_up(s);
        slots_[s] = new VECTORCLASS;
        model_[s].exists = true;
    }

    // Sections, read from the input.
    // A section of `space` cells of model array `array` (null: no array, no
    // cells), of at least min_count elements where there is room for them.
    static Section section_of(Input& in, int id, const ModelArray* array, long min_count) {
        const long space = array == nullptr ? 0 : static_cast<long>(array->cells.size());
        Section x;
        x.array = id;
        x.first = in.below(static_cast<int>(space));
        x.stride = in.between(-3, 3);
        const long most = max_count(space, x.first, x.stride);
        x.count = std::min(most, min_count + in.below(static_cast<int>(most - min_count) + 1));
        x.lower = in.between(-3, 3);
        if (array != nullptr) x.address = space == 0 ? array->address : array->address + x.first;
        return x;
    }
    Section buffer_section(Input& in, int b) { return section_of(in, b, &arrays_.at(b), 0); }
    // A section of the storage that slot s keeps alive, of at least
    // min_count elements; false when it keeps none, or none that holds
    // min_count elements.
    bool storage_section(Input& in, int s, long min_count, Section& x) {
        const ModelArray* a = kept(s);
        x = section_of(in, model_[s].array, a, min_count);
        return a != nullptr && x.count >= min_count;
    }
    // A section of the elements of slot s, as they are now; false when the
    // slot has no object or is empty.
    bool view_section(Input& in, int s, Section& x) {
        if (!exists(s) || model_[s].empty) return false;
        const ModelVector& m = model_[s];
        const long start = in.below(static_cast<int>(m.count));
        const long step = in.between(-2, 2);
        x.array = m.array;
        x.first = m.first + start * m.stride;
        x.stride = m.stride * step;
        x.count = in.below(static_cast<int>(max_count(m.count, start, step)) + 1);
        x.lower = in.between(-3, 3);
        x.address = m.count == 0 ? slots_[s]->M_RAW.data() : arrays_.at(m.array).address + x.first;
        return true;
    }
    // A caller's buffer, a view of a slot's elements or a section of the
    // storage a slot keeps alive.
    bool any_section(Input& in, Section& x) {
        const int kind = in.byte();
        const int s = (kind / 4) % kSlots;
        if (kind % 4 < kBuffers) {
            x = buffer_section(in, kind % 4);
            return true;
        }
        return kind % 4 == 2 ? view_section(in, s, x) : storage_section(in, s, 0, x);
    }
    // A caller's buffer, or a section (not empty) of the storage slot s
    // keeps alive.
    bool buffer_or_own_section(Input& in, int s, Section& x) {
        const int kind = in.below(kBuffers + 1);
        if (kind < kBuffers) {
            x = buffer_section(in, kind);
            return true;
        }
        return storage_section(in, s, 1, x);
    }
    Array1D<const double> buffer_array(int b) const { return Array1D<const double>(buffers_[b], kBufferSize); }
    static Array1D<double> array_of(const Section& x) { return Array1D<double>(x.address, x.count, x.stride, x.lower); }

    void check_state();
    // Each returns whether the operation ran (false: skipped).
    bool step(Input& in, Operation op);
    bool functions(Input& in, Operation op);
    bool norms(Input& in, Operation op);
    bool suppress_row(Input& in);
    bool gradient(Input& in);
    bool hessian(Input& in);
    bool function_object(Input& in);
    bool move_assign(Input& in);
    bool matrix(Input& in);

    VECTORCLASS* slots_[kSlots] = {};
    ModelVector model_[kSlots];
    double buffers_[kBuffers][kBufferSize];
    std::map<int, ModelArray> arrays_;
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
        if (m.keeps) {
            expect(a.owned(), "storage the vector keeps alive is not marked as kept (owned)");
            expect(m.count == 0 || a.data() != nullptr, "an array of the vector's own without storage");
        } else {
            expect(!a.owned(), "a caller's array is marked as kept by the vector (owned)");
        }
        if (m.count > 0 || !m.keeps)
            expect(a.data() == arrays_.at(m.array).address + m.first && a.stride() == m.stride,
                   "the vector lies elsewhere in storage than the model has it");
        for (long i = 1; i <= m.count; ++i) expect_match(a.unchecked(i), element(m, i), Match::exact, "element");
        if (m.keeps && m.count > 0) {
            for (int b = 0; b < kBuffers; ++b)
                expect(!a.overlaps(buffer_array(b)), "storage a vector keeps lies in a caller's buffer");
            for (int o = 0; o < kSlots; ++o)
                if (o != s && exists(o))
                    expect(!a.overlaps(slots_[o]->M_RAW), "storage a vector keeps is shared");
        }
    }
    for (int b = 0; b < kBuffers; ++b)
        for (long i = 0; i < kBufferSize; ++i)
            expect_match(buffers_[b][i], arrays_[b].cells[static_cast<std::size_t>(i)], Match::exact,
                         "a caller's buffer");
}

// --- Value and gradient functions for the central differences ---

// A call of a value function (at `point`) or of one of the fuzzer's own
// gradient functions (at `point`), in the order they happen.
struct Event {
    bool gradient = false;
    std::vector<double> point;
};

// What the functions are to do and what they saw, for comparison with the
// model.
struct Calls {
    int kind = 0;           // of value function
    int gradient_kind = 0;  // 0: NRF_GN, else one of the fuzzer's own (see gradient_function)
    double scale = 1.0;     // read through DATA by the scaled gradient
    int extra = 0;          // elements beyond N that the linked gradient returns
    void* expected_data = nullptr;
    const VECTORCLASS* expected_step = nullptr;
    bool arguments_passed_on = true;
    int next_buffer = 0;
    std::vector<Event> events;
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

std::vector<double> coordinates(const VECTORCLASS& X) {
    std::vector<double> x;
    const std::int32_t n = X.LENGTH();
    for (std::int32_t i = 1; i <= n; ++i) x.push_back(X.M_RAW(i));
    return x;
}

double recorded_function(const VECTORCLASS& X, void* DATA) {
    if (DATA != calls.expected_data) calls.arguments_passed_on = false;
    std::vector<double> x = coordinates(X);
    const double f = formula(calls.kind, x);
    calls.events.push_back({false, std::move(x)});
    return f;
}

// --- The fuzzer's own gradient functions, as a caller writes them ---

// A point the value function is called at: a vector laid over a copy of X's
// coordinates, moved one coordinate at a time.
struct WorkPoint {
    std::vector<double> p;
    VECTORCLASS v;
    explicit WorkPoint(const VECTORCLASS& X) : p(coordinates(X)) {
        v.LINK(Array1D<double>(p.data(), static_cast<std::int64_t>(p.size())));
    }
};

void note_gradient_call(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    if (DATA != calls.expected_data || F != recorded_function || &STEP != calls.expected_step)
        calls.arguments_passed_on = false;
    calls.events.push_back({true, coordinates(X)});
}

// Forward differences: (f(x + h_k e_k) - f(x)) / h_k, after f(x) once.
VECTORCLASS forward_differences(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    note_gradient_call(X, DATA, F, STEP);
    WorkPoint w(X);
    const auto n = static_cast<std::int32_t>(w.p.size());
    VECTORCLASS g;
    g.M_RAW = VECTORCLASS_MOD::acquire_vector_array(n);
    const double f0 = n > 0 ? F(w.v, DATA) : 0.0;
    for (std::int32_t k = 1; k <= n; ++k) {
        double& xk = w.p[static_cast<std::size_t>(k - 1)];
        const double x = xk, h = STEP.M_RAW(k);
        xk = x + h;
        g.M_RAW(k) = (F(w.v, DATA) - f0) / h;
        xk = x;
    }
    return g;
}

// Central differences times the factor DATA points to (1 without DATA),
// with that factor as an element N + 1.
VECTORCLASS scaled_central_differences(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F,
                                       const VECTORCLASS& STEP) {
    note_gradient_call(X, DATA, F, STEP);
    const double scale = DATA != nullptr ? static_cast<const Calls*>(DATA)->scale : 1.0;
    WorkPoint w(X);
    const auto n = static_cast<std::int32_t>(w.p.size());
    VECTORCLASS g;
    g.M_RAW = VECTORCLASS_MOD::acquire_vector_array(n + 1);
    for (std::int32_t k = 1; k <= n; ++k) {
        double& xk = w.p[static_cast<std::size_t>(k - 1)];
        const double x = xk, h = STEP.M_RAW(k);
        xk = x - h;
        const double f_minus = F(w.v, DATA);
        xk = x + h;
        const double f_plus = F(w.v, DATA);
        xk = x;
        g.M_RAW(k) = ((f_plus - f_minus) / (h + h)) * scale;
    }
    g.M_RAW(n + 1) = scale;
    return g;
}

// A gradient without value-function calls (x_k² - k), in a vector linked
// over a caller's buffer, walking it backwards every other double, with
// `calls.extra` elements (7.0) beyond N. Two buffers take turns, so that the
// two gradients the Hessian holds at once lie apart.
constexpr long kGradientBufferSize = 2 * (kMaxGradientDimension + 1);
double gradient_buffers[2][kGradientBufferSize];

VECTORCLASS linked_gradient(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    note_gradient_call(X, DATA, F, STEP);
    const std::vector<double> x = coordinates(X);
    const auto n = static_cast<std::int64_t>(x.size());
    double* buffer = gradient_buffers[calls.next_buffer];
    calls.next_buffer ^= 1;
    VECTORCLASS g;
    g.LINK(Array1D<double>(buffer + kGradientBufferSize - 1, n + calls.extra, -2));
    for (std::int64_t k = 1; k <= n; ++k)
        g.M_RAW(k) = x[static_cast<std::size_t>(k - 1)] * x[static_cast<std::size_t>(k - 1)] - static_cast<double>(k);
    if (calls.extra > 0) g.M_RAW(n + 1) = 7.0;
    return g;
}

nr_gdouble_interface gradient_function(int kind) {
    switch (kind) {
        case 0: return NRF_GN;
        case 1: return forward_differences;
        case 2: return scaled_central_differences;
        default: return linked_gradient;
    }
}

// --- The model of the derivatives ---

double model_value(const std::vector<double>& x, std::vector<Event>& events) {
    events.push_back({false, x});
    return formula(calls.kind, x);
}

// The model of the gradient function of kind `kind` (what it returns, N or
// N + 1 elements); appends the calls it makes to `events`.
std::vector<double> model_gradient(int kind, const std::vector<double>& x, const std::vector<double>& h,
                                   std::vector<Event>& events) {
    const std::size_t n = x.size();
    std::vector<double> g(n, 0.0);
    if (kind != 0) events.push_back({true, x});
    if (kind == 3) {
        for (std::size_t k = 0; k < n; ++k) g[k] = x[k] * x[k] - static_cast<double>(k + 1);
        if (calls.extra > 0) g.push_back(7.0);
        return g;
    }
    const double f0 = kind == 1 && n > 0 ? model_value(x, events) : 0.0;
    const double scale = calls.expected_data != nullptr ? calls.scale : 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<double> minus = x, plus = x;
        minus[k] = x[k] - h[k];
        plus[k] = x[k] + h[k];
        if (kind == 1) {
            g[k] = (model_value(plus, events) - f0) / h[k];
            continue;
        }
        const double f_minus = model_value(minus, events);
        const double f_plus = model_value(plus, events);
        g[k] = kind == 0 ? (f_plus - f_minus) / (2.0 * h[k]) : ((f_plus - f_minus) / (h[k] + h[k])) * scale;
    }
    if (kind == 2) g.push_back(scale);
    return g;
}

// The model of the central-difference Hessian over the gradient function of
// kind `kind`, column by column.
std::vector<double> model_hessian(int kind, const std::vector<double>& x, const std::vector<double>& h,
                                  std::vector<Event>& events) {
    const std::size_t n = x.size();
    std::vector<double> hess(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> minus = x, plus = x;
        minus[i] = x[i] - h[i];
        plus[i] = x[i] + h[i];
        const std::vector<double> g_minus = model_gradient(kind, minus, h, events);
        const std::vector<double> g_plus = model_gradient(kind, plus, h, events);
        for (std::size_t k = 0; k < n; ++k) hess[i * n + k] = (g_plus[k] - g_minus[k]) / (h[i] + h[i]);
    }
    return hess;
}

void start_calls(Input& in) {
    calls.kind = in.below(3);
    calls.expected_data = in.below(2) == 0 ? nullptr : &calls;
    calls.arguments_passed_on = true;
    calls.events.clear();
}
// Which gradient function the Hessian (or a function object) uses, and its
// settings.
void start_gradient(Input& in) {
    calls.gradient_kind = in.below(4);
    calls.scale = in.value();
    calls.extra = in.below(2);
}

void check_calls(const std::vector<Event>& expected) {
    expect(calls.arguments_passed_on, "DATA, the value function or the steps did not reach a function unchanged");
    expect(calls.events.size() == expected.size(), "number of value- and gradient-function calls");
    for (std::size_t c = 0; c < expected.size(); ++c) {
        const Event& got = calls.events[c];
        expect(got.gradient == expected[c].gradient, "a value function called in place of a gradient, or back");
        expect(got.point.size() == expected[c].point.size(), "length of an evaluated point");
        for (std::size_t i = 0; i < expected[c].point.size(); ++i)
            expect_match(got.point[i], expected[c].point[i], Match::any_nan, "coordinate of an evaluated point");
    }
    calls.events.clear();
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
    std::vector<Event> events;
    const std::vector<double> expected = model_gradient(0, xv, hv, events);
    VECTORCLASS g = NRF_GN(*slots_[x], calls.expected_data, recorded_function, *slots_[h]);
    check_calls(events);
    place_result(d, std::move(g), expected, Match::any_nan);
    return true;
}

bool Fuzzer::hessian(Input& in) {
    const int x = in.below(kSlots), h = in.below(kSlots);
    start_calls(in);
    start_gradient(in);
    if (!exists(x) || !exists(h)) return false;
    const long n = length(x);
    if (n > kMaxHessianDimension || length(h) < n) return false;
    std::vector<Event> events;
    const std::vector<double> expected = model_hessian(calls.gradient_kind, values(x), values(h), events);
    calls.expected_step = slots_[h];
    const Array2D<double> hess = NRF_HN(*slots_[x], calls.expected_data, recorded_function,
                                        gradient_function(calls.gradient_kind), *slots_[h]);
    check_calls(events);
    check_hessian(hess, n, expected);
    storage::release(hess.data());
    return true;
}

// A function object, with the default steps or a slot's vector as its
// steps, and NRF_GN or one of the fuzzer's gradient functions: its value,
// gradient (into a slot, when it is a new array) and Hessian, then disposal.
bool Fuzzer::function_object(Input& in) {
    const int d = in.below(kSlots), x = in.below(kSlots), h = in.below(kSlots);
    const bool default_steps = in.below(2) == 0;
    const int dimension = in.between(-2, 6);
    start_calls(in);
    start_gradient(in);
    if (!exists(x) || (!default_steps && !exists(h))) return false;
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(recorded_function, dimension, default_steps ? nullptr : slots_[h]);
    expect(nrf->F == recorded_function && nrf->G == NRF_GN && nrf->H == NRF_HN, "NEWNRF_F's functions");
    nrf->G = gradient_function(calls.gradient_kind);
    calls.expected_step = nrf->STEP;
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
        const double f = nrf->F_(*slots_[x], calls.expected_data);
        check_calls({{false, xv}});
        expect_match(f, formula(calls.kind, xv), Match::any_nan, "F_");
    }
    VECTORCLASS* g = nullptr;
    std::vector<double> g_expected;
    if (static_cast<long>(steps.size()) >= n && n <= kMaxGradientDimension) {
        std::vector<Event> events;
        g_expected = model_gradient(calls.gradient_kind, xv, steps, events);
        g = nrf->G_(*slots_[x], calls.expected_data);
        check_calls(events);
        if (calls.gradient_kind == 3) {
            // The linked gradient lies in the fuzzer's own buffers, which the
            // Hessian's gradients reuse: compared now, not kept.
            expect(!g->M_RAW.owned() && g->LENGTH() == static_cast<long>(g_expected.size()),
                   "G_: a linked gradient's array");
            check_elements(g->M_RAW, g_expected, Match::any_nan);
            DESTROY_VECTOR(g);
        }
        if (n <= kMaxHessianDimension) {
            events.clear();
            const std::vector<double> hess_expected = model_hessian(calls.gradient_kind, xv, steps, events);
            MATRIXCLASS* m = nrf->H_(*slots_[x], calls.expected_data);
            check_calls(events);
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

// --- Moves and matrices ---

// Move assignment into slot t: from another slot (which is then empty), or
// from a vector laid over a caller's buffer or over t's own storage.
bool Fuzzer::move_assign(Input& in) {
    const int t = in.below(kSlots);
    const int from = in.below(2);
    if (from == 0) {
        const int s = in.below(kSlots);
        if (!exists(t) || !exists(s)) return false;
        *slots_[t] = std::move(*slots_[s]);
        if (s == t) return true;  // moving a vector into itself leaves it as it is
        model_give_up(t);
        model_[t] = model_[s];
        model_[s] = ModelVector{};
        model_[s].exists = true;
        return true;
    }
    Section x;
    if (!buffer_or_own_section(in, t, x) || !exists(t)) return false;
    VECTORCLASS w;
    w.LINK(array_of(x));
    *slots_[t] = std::move(w);
    model_lay_over(t, x);
    return true;
}

// A matrix laid directly over a section of a caller's buffer (or over no
// array), with any extents, distances and lower bounds whose elements lie in
// the buffer; then reads and writes of its elements, checked against the
// model's cells.
bool Fuzzer::matrix(Input& in) {
    const int b = in.below(kBuffers + 1);
    const long first = in.below(kBufferSize);
    Array2D<double>::Dim dim[2];
    dim[0].extent = in.between(-1, 6);
    dim[0].stride = in.between(-4, 4);
    dim[0].lower = in.lower_bound();
    dim[1].extent = in.between(-1, 6);
    dim[1].stride = in.between(-9, 9);
    dim[1].lower = in.lower_bound();
    const int accesses = in.below(kMaxMatrixAccesses + 1);
    const long rows = std::max<long>(dim[0].extent, 0), columns = std::max<long>(dim[1].extent, 0);
    const auto offset = [&](long i, long j) {
        return first + (i - dim[0].lower) * dim[0].stride + (j - dim[1].lower) * dim[1].stride;
    };
    if (b == kBuffers) {
        MATRIXCLASS* m = MATRIXBY2DDOUBLEARRAY(Array2D<double>());
        expect(!m->M_RAW2D.is_set(), "a matrix over no array refers to one");
        delete m;
        return true;
    }
    if (rows > 0 && columns > 0)
        for (const long i : {dim[0].lower, dim[0].lower + rows - 1})
            for (const long j : {dim[1].lower, dim[1].lower + columns - 1})
                if (offset(i, j) < 0 || offset(i, j) >= kBufferSize) return false;

    MATRIXCLASS* m = MATRIXBY2DDOUBLEARRAY(Array2D<double>(&buffers_[b][first], dim[0], dim[1]));
    const Array2D<double>& a = m->M_RAW2D;
    expect(a.is_set() && a.data() == &buffers_[b][first], "the matrix lies elsewhere than its array");
    expect(a.extent(1) == rows && a.extent(2) == columns, "the matrix's extents");
    expect(a.stride(1) == dim[0].stride && a.stride(2) == dim[1].stride, "the matrix's distances");
    expect(a.lower(1) == dim[0].lower && a.lower(2) == dim[1].lower, "the matrix's lower bounds");
    for (int k = 0; k < accesses; ++k) {
        const int how = in.below(3);  // read checked, read unchecked, write
        const long i = dim[0].lower + in.below(static_cast<int>(rows));
        const long j = dim[1].lower + in.below(static_cast<int>(columns));
        const double value = how == 2 ? in.value() : 0.0;
        if (rows == 0 || columns == 0) continue;  // no element to reach
        double& expected = cell(b, offset(i, j));
        if (how == 2) {
            a(i, j) = value;
            expected = value;
        } else {
            expect_match(how == 0 ? a(i, j) : a.unchecked(i, j), expected, Match::exact, "a matrix element");
        }
    }
    delete m;
    return true;
}

// --- The operations ---

// A signalling NaN taken as the quiet one: what a function gives for a
// signalling NaN (pow(sNaN, 0.0) is 1.0 or NaN) is the implementation's.
double quieted(double x) { return std::isnan(x) ? std::bit_cast<double>(bits(x) | (std::uint64_t{1} << 51)) : x; }

// The reciprocal square root to within half an ulp, near enough.
double reference_inv_sqrt(double x) { return static_cast<double>(1.0L / std::sqrt(static_cast<long double>(x))); }

bool Fuzzer::functions(Input& in, Operation op) {
    const int d = in.below(kSlots), s = in.below(kSlots);
    double exponent = 2.0;
    if (op == kPowx && in.below(3) != 0) exponent = in.value();
    if (!exists(s)) return false;
    std::vector<double> expected = values(s);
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
    Match how = Match::one_ulp;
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
    return true;
}

bool Fuzzer::norms(Input& in, Operation op) {
    const int s = in.below(kSlots);
    if (!exists(s)) return false;
    double sum = +0.0;
    for (const double e : values(s)) sum = sum + e * e;
    const double norm = std::sqrt(sum);
    if (op == kNorm) {
        expect_match(slots_[s]->VNORM(), norm, Match::any_nan, "VNORM");
        return true;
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
    return true;
}

bool Fuzzer::suppress_row(Input& in) {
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
    return true;
}

bool Fuzzer::step(Input& in, Operation op) {
    switch (op) {
        case kConstruct: {
            const int s = in.below(kSlots);
            const int n = in.between(-4, kMaxLength);
            const double value = in.value();
            VECTORCLASS* v = VECTORCONSTRUCTOR(n, value);
            place_object(s, v, std::vector<double>(static_cast<std::size_t>(std::max(n, 0)), value), Match::exact);
            return true;
        }
        case kNewEmpty: new_empty(in.below(kSlots)); return true;
        case kLink: {
            // A caller's buffer, or the storage the slot keeps alive; a slot
            // without an object gets a new empty one first.
            const int s = in.below(kSlots);
            Section x;
            if (!buffer_or_own_section(in, s, x)) return false;
            if (!exists(s)) new_empty(s);
            slots_[s]->LINK(array_of(x));
            model_lay_over(s, x);
            return true;
        }
        case kAssignArray: {
            const int t = in.below(kSlots);
            Section x;
            if (!any_section(in, x) || !exists(t)) return false;
            const std::vector<double> v = values(x);
            slots_[t]->VECTORASSIGNARRAY(array_of(x));
            model_assign(t, v);
            return true;
        }
        case kAssignVector: {
            const int t = in.below(kSlots), s = in.below(kSlots);
            if (!exists(t) || !exists(s)) return false;
            const std::vector<double> v = values(s);
            slots_[t]->VECTORASSIGNVECTOR(*slots_[s]);
            model_assign(t, v);
            return true;
        }
        case kAssignVectorFromView: {
            // The source is a vector laid over a section of a slot's elements
            // or storage, possibly the target's own, for this one assignment.
            const int t = in.below(kSlots);
            Section x;
            if (!any_section(in, x) || !exists(t)) return false;
            const std::vector<double> v = values(x);
            VECTORCLASS source;
            source.LINK(array_of(x));
            slots_[t]->VECTORASSIGNVECTOR(source);
            model_assign(t, v);
            return true;
        }
        case kAssignScalar: {
            const int s = in.below(kSlots);
            const double value = in.value();
            if (!exists(s) || model_[s].empty) return false;
            slots_[s]->VECTORASSIGNSCALAR(value);
            for (long i = 1; i <= length(s); ++i) element(model_[s], i) = value;
            return true;
        }
        case kArrayAssign: {
            const int s = in.below(kSlots);
            Section x;
            if (!any_section(in, x) || !exists(s) || x.count > length(s)) return false;
            const std::vector<double> v = values(s);
            slots_[s]->ARRAYASSIGNVECTOR(array_of(x));
            for (long k = 0; k < x.count; ++k) cell(x.array, x.first + k * x.stride) = v[static_cast<std::size_t>(k)];
            return true;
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
            return true;
        }
        case kDestroy: {
            const int s = in.below(kSlots);
            DESTROY_VECTOR(slots_[s]);
            expect(slots_[s] == nullptr, "DESTROY_VECTOR left the reference set");
            model_give_up(s);
            model_[s].exists = false;
            return true;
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
            return true;
        }
        case kScalarTimes: {
            const int d = in.below(kSlots), s = in.below(kSlots);
            const double factor = in.value();
            if (!exists(s)) return false;
            std::vector<double> expected = values(s);
            for (double& e : expected) e = e * factor;
            place_result(d, slots_[s]->SCALARXVECTOR(factor), expected, Match::any_nan);
            return true;
        }
        case kDot: {
            const int a = in.below(kSlots), b = in.below(kSlots);
            if (!exists(a) || !exists(b) || length(a) != length(b)) return false;
            const std::vector<double> x = values(a), y = values(b);
            double sum = +0.0;
            for (std::size_t i = 0; i < x.size(); ++i) sum = sum + y[i] * x[i];
            expect_match(slots_[a]->VECTORXVECTORSCALAR(*slots_[b]), sum, Match::any_nan, "dot product");
            return true;
        }
        case kInvSqrt:
        case kSqrt:
        case kPowx:
        case kCos:
        case kSin:
        case kInv:
        case kAbs: return functions(in, op);
        case kMax: {
            const int s = in.below(kSlots);
            if (!exists(s)) return false;
            double m = -std::numeric_limits<double>::infinity();
            for (const double e : values(s))
                if (e > m) m = e;
            if (length(s) == 0) m = std::numeric_limits<double>::lowest();
            expect_match(slots_[s]->VMAX(), m, Match::exact, "VMAX");
            return true;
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
            return true;
        }
        case kNorm:
        case kUnitVector:
        case kNormalize: return norms(in, op);
        case kAppend: {
            const int d = in.below(kSlots), a = in.below(kSlots), b = in.below(kSlots);
            if (!exists(a) || !exists(b) || length(a) + length(b) > kMaxAppended) return false;
            std::vector<double> expected = values(a);
            const std::vector<double> tail = values(b);
            expected.insert(expected.end(), tail.begin(), tail.end());
            place_object(d, slots_[a]->APPEND(*slots_[b]), expected, Match::exact);
            return true;
        }
        case kSuppressRow: return suppress_row(in);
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
            return true;
        }
        case kBufferWrite: {
            const int b = in.below(kBuffers);
            const long i = in.below(kBufferSize);
            const double value = in.value();
            buffers_[b][i] = value;
            cell(b, i) = value;
            return true;
        }
        case kMoveAssign: return move_assign(in);
        case kMatrix: return matrix(in);
        case kOperationCount: break;
    }
    return false;
}

// With VECTOR_FUZZER_TRACE set, each operation is listed on standard error
// as it runs or is skipped.
const bool tracing = std::getenv("VECTOR_FUZZER_TRACE") != nullptr;

void Fuzzer::run(Input& in, std::vector<Step>* steps) {
    for (current_step = 1; current_step <= kMaxOperations && !in.exhausted(); ++current_step) {
        const auto op = static_cast<Operation>(in.below(kOperationCount));
        current_operation = kOperationNames[op];
        const bool ran = step(in, op);
        if (tracing) std::fprintf(stderr, "  %3d %s%s\n", current_step, current_operation, ran ? "" : " (skipped)");
        if (steps != nullptr) steps->push_back({op, ran, in.position()});
        place_new_storage();
        check_state();
    }
    current_operation = "(end)";
}

}  // namespace

void run_input(const std::uint8_t* data, std::size_t size, std::vector<Step>* steps) {
    fatal::set_handler(run_ended);
    {
        Input in(data, size);
        Fuzzer fuzzer;
        fuzzer.run(in, steps);
        current_operation = "(the slots' destruction)";
    }
    calls = Calls{};
    current_operation = "(start)";
}

}  // namespace vector_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vector_fuzzer::run_input(data, size, nullptr);
    return 0;
}
