// Element-wise operations, four ways each, side by side (elementwise/OP/N):
//   vector  the VECTORCLASS operation, through the table; a new result each time
//   layer   the vector-math layer on preallocated, already touched arrays
//   plain   a scalar loop without vectorisation
//   eigen   Eigen 3 computing the same into a new array
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "operands.hpp"
#include "reference_loops.hpp"
#include "side_by_side.hpp"
#include "vml.hpp"

namespace bench {

namespace {

// Keeps a toolkit result alive to the end of the statement; it is released
// when the call ends, as a caller's temporary is.
void keep(const VECTORCLASS& r) { benchmark::DoNotOptimize(r.M_RAW.data()); }

constexpr std::array<const char*, 4> kVariants = {"vector", "layer", "plain", "eigen"};

// One operation in all its forms, side by side; `inputs` is 1 or 2, for the
// layer's memory traffic ("layer_GBps").
template <std::size_t V, class... Bodies>
void add_operation(const std::string& name, int inputs, const std::array<const char*, V>& variants, Bodies... bodies) {
    const double bytes = 8.0 * (inputs + 1);
    for (const std::int32_t n : kLengths) {
        auto body = [=](benchmark::State& state) {
            Operands& o = operands(n);
            side_by_side(state, variants, n, batch_for(n, 0.1), [&] { bodies(o); }...);
            if (state.counters.count("layer") != 0)
                state.counters["layer_GBps"] = benchmark::Counter(bytes / state.counters["layer"].value);
        };
        configure(benchmark::RegisterBenchmark(benchmark_name({"elementwise", name, std::to_string(n)}).c_str(), body),
                  n);
    }
}

// One entry per operation: the vector operation, its layer call into `out`,
// and whether a scalar loop must agree with it bit for bit.
struct Check {
    const char* name;
    VECTORCLASS (*vector)(const Operands&);
    void (*layer)(const Operands&, double*);
    void (*plain)(const Operands&, double*);  // null where libm may differ by an ulp
};

const Check kChecks[] = {
    {"add", [](const Operands& o) { return o.a->VECTORPLUSVECTOR(*o.b); },
     [](const Operands& o, double* r) { vml::vdAdd(o.n, o.pa(), o.pb(), r); },
     [](const Operands& o, double* r) { plain::add(o.n, o.pa(), o.pb(), r); }},
    {"sub", [](const Operands& o) { return o.a->VECTORMINUSVECTOR(*o.b); },
     [](const Operands& o, double* r) { vml::vdSub(o.n, o.pa(), o.pb(), r); },
     [](const Operands& o, double* r) { plain::sub(o.n, o.pa(), o.pb(), r); }},
    {"scale", [](const Operands& o) { return o.a->SCALARXVECTOR(kScale); },
     [](const Operands& o, double* r) { vml::vdMul(o.n, o.pa(), o.factors->M_RAW.data(), r); },
     [](const Operands& o, double* r) { plain::scale(o.n, kScale, o.pa(), r); }},
    {"mul", [](const Operands& o) { return o.a->VECTORXVECTORVECTOR(*o.b); },
     [](const Operands& o, double* r) { vml::vdMul(o.n, o.pa(), o.pb(), r); },
     [](const Operands& o, double* r) { plain::mul(o.n, o.pa(), o.pb(), r); }},
    {"invsqrt", [](const Operands& o) { return o.a->VINVSQRT(); },
     [](const Operands& o, double* r) { vml::vdInvSqrt(o.n, o.pa(), r); }, nullptr},
    {"sqrt", [](const Operands& o) { return o.a->VSQRT(); },
     [](const Operands& o, double* r) { vml::vdSqrt(o.n, o.pa(), r); },
     [](const Operands& o, double* r) { plain::sqrt(o.n, o.pa(), r); }},
    {"pow2", [](const Operands& o) { return o.a->VPOWX(2.0); },
     [](const Operands& o, double* r) { vml::vdPowx(o.n, o.pa(), 2.0, r); },
     [](const Operands& o, double* r) { plain::mul(o.n, o.pa(), o.pa(), r); }},
    {"pow1.7", [](const Operands& o) { return o.a->VPOWX(1.7); },
     [](const Operands& o, double* r) { vml::vdPowx(o.n, o.pa(), 1.7, r); }, nullptr},
    {"cos", [](const Operands& o) { return o.a->VCOS(); },
     [](const Operands& o, double* r) { vml::vdCos(o.n, o.pa(), r); }, nullptr},
    {"sin", [](const Operands& o) { return o.a->VSIN(); },
     [](const Operands& o, double* r) { vml::vdSin(o.n, o.pa(), r); }, nullptr},
    {"inv", [](const Operands& o) { return o.a->VINV(); },
     [](const Operands& o, double* r) { vml::vdInv(o.n, o.pa(), r); },
     [](const Operands& o, double* r) { plain::inv(o.n, o.pa(), r); }},
    {"abs", [](const Operands& o) { return o.b->VABS(); },
     [](const Operands& o, double* r) { vml::vdAbs(o.n, o.pb(), r); },
     [](const Operands& o, double* r) { plain::abs(o.n, o.pb(), r); }},
};

bool same_bits(const double* x, const double* y, std::int64_t n, const char* what, const char* name,
               std::int32_t length) {
    for (std::int64_t i = 0; i < n; ++i) {
        if (std::bit_cast<std::uint64_t>(x[i]) != std::bit_cast<std::uint64_t>(y[i])) {
            std::fprintf(stderr, "check failed: %s %s, length %d, element %lld: %a, expected %a\n", name, what, length,
                         static_cast<long long>(i + 1), x[i], y[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

void register_elementwise() {
    add_operation(
        "add", 2, kVariants, [](Operands& o) { keep(o.a->VECTORPLUSVECTOR(*o.b)); },
        [](Operands& o) { vml::vdAdd(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { plain::add(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { eigen::add(o.n, o.pa(), o.pb()); });
    add_operation(
        "sub", 2, kVariants, [](Operands& o) { keep(o.a->VECTORMINUSVECTOR(*o.b)); },
        [](Operands& o) { vml::vdSub(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { plain::sub(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { eigen::sub(o.n, o.pa(), o.pb()); });
    // The layer's part of a scaling is the product with a vector of factors.
    add_operation(
        "scale", 2, kVariants, [](Operands& o) { keep(o.a->SCALARXVECTOR(kScale)); },
        [](Operands& o) { vml::vdMul(o.n, o.pa(), o.factors->M_RAW.data(), o.out); },
        [](Operands& o) { plain::scale(o.n, kScale, o.pa(), o.out); },
        [](Operands& o) { eigen::scale(o.n, kScale, o.pa()); });
    add_operation(
        "mul", 2, kVariants, [](Operands& o) { keep(o.a->VECTORXVECTORVECTOR(*o.b)); },
        [](Operands& o) { vml::vdMul(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { plain::mul(o.n, o.pa(), o.pb(), o.out); },
        [](Operands& o) { eigen::mul(o.n, o.pa(), o.pb()); });
    add_operation(
        "invsqrt", 1, kVariants, [](Operands& o) { keep(o.a->VINVSQRT()); },
        [](Operands& o) { vml::vdInvSqrt(o.n, o.pa(), o.out); },
        [](Operands& o) { plain::invsqrt(o.n, o.pa(), o.out); }, [](Operands& o) { eigen::invsqrt(o.n, o.pa()); });
    add_operation(
        "sqrt", 1, kVariants, [](Operands& o) { keep(o.a->VSQRT()); },
        [](Operands& o) { vml::vdSqrt(o.n, o.pa(), o.out); }, [](Operands& o) { plain::sqrt(o.n, o.pa(), o.out); },
        [](Operands& o) { eigen::sqrt(o.n, o.pa()); });
    // The square beside the layer's product of the array with itself.
    static constexpr std::array<const char*, 5> kSquareVariants = {"vector", "layer", "plain", "eigen", "product"};
    add_operation(
        "pow2", 1, kSquareVariants, [](Operands& o) { keep(o.a->VPOWX(2.0)); },
        [](Operands& o) { vml::vdPowx(o.n, o.pa(), 2.0, o.out); },
        [](Operands& o) { plain::pow(o.n, o.pa(), 2.0, o.out); }, [](Operands& o) { eigen::pow(o.n, o.pa(), 2.0); },
        [](Operands& o) { vml::vdMul(o.n, o.pa(), o.pa(), o.out); });
    add_operation(
        "pow1.7", 1, kVariants, [](Operands& o) { keep(o.a->VPOWX(1.7)); },
        [](Operands& o) { vml::vdPowx(o.n, o.pa(), 1.7, o.out); },
        [](Operands& o) { plain::pow(o.n, o.pa(), 1.7, o.out); }, [](Operands& o) { eigen::pow(o.n, o.pa(), 1.7); });
    add_operation(
        "cos", 1, kVariants, [](Operands& o) { keep(o.a->VCOS()); },
        [](Operands& o) { vml::vdCos(o.n, o.pa(), o.out); }, [](Operands& o) { plain::cos(o.n, o.pa(), o.out); },
        [](Operands& o) { eigen::cos(o.n, o.pa()); });
    add_operation(
        "sin", 1, kVariants, [](Operands& o) { keep(o.a->VSIN()); },
        [](Operands& o) { vml::vdSin(o.n, o.pa(), o.out); }, [](Operands& o) { plain::sin(o.n, o.pa(), o.out); },
        [](Operands& o) { eigen::sin(o.n, o.pa()); });
    add_operation(
        "inv", 1, kVariants, [](Operands& o) { keep(o.a->VINV()); },
        [](Operands& o) { vml::vdInv(o.n, o.pa(), o.out); }, [](Operands& o) { plain::inv(o.n, o.pa(), o.out); },
        [](Operands& o) { eigen::inv(o.n, o.pa()); });
    add_operation(
        "abs", 1, kVariants, [](Operands& o) { keep(o.b->VABS()); },
        [](Operands& o) { vml::vdAbs(o.n, o.pb(), o.out); }, [](Operands& o) { plain::abs(o.n, o.pb(), o.out); },
        [](Operands& o) { eigen::abs(o.n, o.pb()); });
}

// Every operation against the layer alone (and, where both are correctly
// rounded, against a scalar loop), at a short and an odd long length so that
// the layer's vector tails are covered too.
bool check_elementwise() {
    bool ok = true;
    for (const std::int32_t n : {1000, 100003}) {
        const Operands& o = operands(n);
        for (const Check& c : kChecks) {
            const VECTORCLASS r = c.vector(o);
            if (r.LENGTH() != n || !r.M_RAW.contiguous()) {
                std::fprintf(stderr, "check failed: %s gives %d elements for %d\n", c.name, r.LENGTH(), n);
                ok = false;
                continue;
            }
            c.layer(o, o.out);
            ok &= same_bits(r.M_RAW.data(), o.out, n, "against the layer", c.name, n);
            if (c.plain != nullptr) {
                c.plain(o, o.out + n);
                ok &= same_bits(r.M_RAW.data(), o.out + n, n, "against a scalar loop", c.name, n);
            }
        }
    }
    return ok;
}

}  // namespace bench
