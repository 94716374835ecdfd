// Copies and reductions against a plain loop, memcpy and Eigen, side by
// side (copies/OP/N):
//   assign-contiguous  VECTORASSIGNVECTOR between equal lengths
//   assign-strided     the same from a vector laid over every other element
//   dot                VECTORXVECTORSCALAR
//   norm, max          VNORM, VMAX
//   append             APPEND of two vectors of n elements (2n per call)
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "operands.hpp"
#include "reference_loops.hpp"
#include "side_by_side.hpp"

namespace bench {

namespace {

// A reduction yields only a number that no one reads; handing it to DoNotOptimize stops the
// compiler from dropping the computation being timed.
void keep(double x) { benchmark::DoNotOptimize(x); }

// One operation several ways, side by side: copies/OP/N.
template <std::size_t V, class... Bodies>
void add_operation(const char* name, const std::array<const char*, V>& variants, std::int32_t n, std::int64_t elements,
                   Bodies... bodies) {
    // Captured by value, since the benchmark runs only after this function has returned. The
    // operands are fetched inside the body, not at registration, because main releases the
    // operands between the checks and the runs.
    auto body = [=](benchmark::State& state) {
        Operands& o = operands(n);
        // The pack expands to one argumentless callable per body, in the order given, so the
        // bodies must be listed in the order of the names in `variants`.
        side_by_side(state, variants, static_cast<double>(elements), batch_for(static_cast<double>(elements), 0.1),
                     [&] { bodies(o); }...);
    };
    configure(benchmark::RegisterBenchmark(benchmark_name({"copies", name, std::to_string(n)}).c_str(), body),
              elements);
}

// The order here is the order of the bodies in register_copies. Only the contiguous copies have a
// memcpy form; the strided assignment and the reductions use the shorter list.
constexpr std::array<const char*, 4> kWithMemcpy = {"vector", "memcpy", "plain", "eigen"};
constexpr std::array<const char*, 3> kWithoutMemcpy = {"vector", "plain", "eigen"};

}  // namespace

void register_copies() {
    for (const std::int32_t n : kLengths) {
        // The toolkit writes into its own `target` vector and the references into `out`, so no
        // variant changes the inputs that the others read.
        add_operation(
            "assign-contiguous", kWithMemcpy, n, n, [](Operands& o) { o.target->VECTORASSIGNVECTOR(*o.a); },
            [](Operands& o) { std::memcpy(o.out, o.pa(), sizeof(double) * std::size_t(o.n)); },
            [](Operands& o) { plain::copy(o.n, o.pa(), 1, o.out); },
            [](Operands& o) { eigen::copy(o.n, o.pa(), 1, o.out); });
        add_operation(
            "assign-strided", kWithoutMemcpy, n, n, [](Operands& o) { o.target->VECTORASSIGNVECTOR(*o.strided); },
            [](Operands& o) { plain::copy(o.n, o.spread, 2, o.out); },
            [](Operands& o) { eigen::copy(o.n, o.spread, 2, o.out); });
        add_operation(
            "dot", kWithoutMemcpy, n, n, [](Operands& o) { keep(o.a->VECTORXVECTORSCALAR(*o.b)); },
            [](Operands& o) { keep(plain::dot(o.n, o.pa(), o.pb())); },
            [](Operands& o) { keep(eigen::dot(o.n, o.pa(), o.pb())); });
        add_operation(
            "norm", kWithoutMemcpy, n, n, [](Operands& o) { keep(o.a->VNORM()); },
            [](Operands& o) { keep(plain::norm(o.n, o.pa())); }, [](Operands& o) { keep(eigen::norm(o.n, o.pa())); });
        add_operation(
            "max", kWithoutMemcpy, n, n, [](Operands& o) { keep(o.a->VMAX()); },
            [](Operands& o) { keep(plain::max(o.n, o.pa())); }, [](Operands& o) { keep(eigen::max(o.n, o.pa())); });
        // Each call moves both halves, so the element count is 2n, widened to 64 bits before the
        // product.
        add_operation(
            "append", kWithMemcpy, n, 2 * std::int64_t{n},
            [](Operands& o) {
                // APPEND hands back a new vector that the caller must destroy, so this variant
                // also pays for making and destroying the result, while memcpy and plain write
                // into the existing `out`.
                VECTORCLASS* r = o.a->APPEND(*o.b);
                benchmark::DoNotOptimize(r->M_RAW.data());
                VECTORCLASS_MOD::DESTROY_VECTOR(r);
            },
            [](Operands& o) {
                // `out` must have room for 2n doubles: for n = 1000, a fills out[0] to out[999]
                // and b starts at out[1000].
                std::memcpy(o.out, o.pa(), sizeof(double) * std::size_t(o.n));
                std::memcpy(o.out + o.n, o.pb(), sizeof(double) * std::size_t(o.n));
            },
            [](Operands& o) {
                plain::copy(o.n, o.pa(), 1, o.out);
                plain::copy(o.n, o.pb(), 1, o.out + o.n);
            },
            [](Operands& o) { eigen::append(o.n, o.pa(), o.n, o.pb()); });
    }
}

// The toolkit's copies and in-order reductions against the plain loops,
// which follow the same order of operations and so agree bit for bit.
bool check_copies() {
    bool ok = true;
    // Reports and carries on, so one run lists every operation that differs rather than just the
    // first.
    auto fail = [&ok](const char* what, std::int32_t n) {
        std::fprintf(stderr, "check failed: %s, length %d\n", what, n);
        ok = false;
    };
    for (const std::int32_t n : {1000, 100003}) {
        Operands& o = operands(n);
        const auto bytes = sizeof(double) * std::size_t(n);
        // The strided vector must hold the same values as a, since the packed result is compared
        // with a's bytes.
        o.target->VECTORASSIGNVECTOR(*o.strided);
        if (std::memcmp(o.target->M_RAW.data(), o.pa(), bytes) != 0) fail("assign from a strided vector", n);
        // Comparing bit patterns tells 0.0 from -0.0 and accepts identical NaNs, neither of which
        // == would do.
        auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
        if (bits(o.a->VECTORXVECTORSCALAR(*o.b)) != bits(plain::dot(n, o.pb(), o.pa()))) fail("dot product", n);
        if (bits(o.a->VNORM()) != bits(plain::norm(n, o.pa()))) fail("norm", n);
        if (bits(o.b->VMAX()) != bits(plain::max(n, o.pb()))) fail("maximum", n);
        VECTORCLASS* joined = o.a->APPEND(*o.b);
        // The length is tested first, so a result of the wrong length is never read by memcmp. For
        // n = 1000 it must be 2000, with a in the first 8000 bytes and b in the next 8000.
        if (joined->LENGTH() != 2 * n || std::memcmp(joined->M_RAW.data(), o.pa(), bytes) != 0 ||
            std::memcmp(joined->M_RAW.data() + n, o.pb(), bytes) != 0)
            fail("append", n);
        VECTORCLASS_MOD::DESTROY_VECTOR(joined);
    }
    return ok;
}

}  // namespace bench
