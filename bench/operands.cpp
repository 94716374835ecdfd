#include "operands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "storage.hpp"

namespace bench {

namespace {

// Deterministic, well spread values in [0, 1): the fractional parts of
// multiples of an irrational number.
double spread_value(std::int64_t i, double step) {
    const double x = static_cast<double>(i) * step;
    return x - std::floor(x);
}

// `count` doubles, starting `offset` bytes past a 4 KiB boundary, in a
// block that is added to `blocks`. The arrays that one operation reads and
// writes lie at different offsets within their pages, far apart, so that no
// load is held up by an unrelated store whose address matches it in the low
// 12 bits: the figures then do not depend on where the allocator happened to
// put the operands.
double* place(std::vector<void*>& blocks, std::int64_t count, std::size_t offset) {
    void* block = storage::acquire(static_cast<std::size_t>(count) * sizeof(double) + 4096 + offset);
    blocks.push_back(block);
    const auto base = reinterpret_cast<std::uintptr_t>(block);
    return reinterpret_cast<double*>((base + 4095) / 4096 * 4096 + offset);
}

// A vector laid over a placed array of n values low + width * [0, 1).
VECTORCLASS* placed_vector(std::vector<void*>& blocks, std::int32_t n, std::size_t offset, double low, double width,
                           double step) {
    double* e = place(blocks, n, offset);
    for (std::int64_t i = 0; i < n; ++i) e[i] = low + width * spread_value(i + 1, step);
    auto* v = new VECTORCLASS;
    v->LINK(Array1D<double>(e, n));
    return v;
}

Operands make_operands(std::int32_t n) {
    Operands o;
    o.n = n;
    o.a = placed_vector(o.blocks, n, 0, 0.5, 8.0, 0.6180339887498949);
    o.b = placed_vector(o.blocks, n, 3072, -4.0, 8.0, 0.4142135623730951);
    o.factors = placed_vector(o.blocks, n, 3072, kScale, 0.0, 0.0);
    o.target = VECTORCLASS_MOD::VECTORCONSTRUCTOR(n, 0.0);
    o.spread = place(o.blocks, 2 * std::int64_t{n}, 1024);
    for (std::int64_t i = 0; i < n; ++i) {
        o.spread[2 * i] = o.a->M_RAW.data()[i];
        o.spread[2 * i + 1] = -1.0;
    }
    o.strided = new VECTORCLASS;
    o.strided->LINK(Array1D<double>(o.spread, n, 2));
    o.out = place(o.blocks, 2 * std::int64_t{n}, 2048);
    std::fill_n(o.out, 2 * std::int64_t{n}, 0.0);
    return o;
}

std::map<std::int32_t, Operands>& made() {
    static std::map<std::int32_t, Operands> all;
    return all;
}

}  // namespace

Operands& operands(std::int32_t n) {
    auto it = made().find(n);
    if (it == made().end()) it = made().emplace(n, make_operands(n)).first;
    return it->second;
}

void release_operands() {
    for (auto& [n, o] : made()) {
        // The linked vectors leave their arrays alone; the blocks go after them.
        for (VECTORCLASS* v : {o.a, o.b, o.factors, o.strided}) delete v;
        VECTORCLASS_MOD::DESTROY_VECTOR(o.target);
        for (void* block : o.blocks) storage::release(block);
    }
    made().clear();
}

namespace {
double min_time = 0.5;
}  // namespace

void set_min_time(double seconds) { min_time = seconds; }

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b, std::int64_t elements) {
    b->UseRealTime();
    if (elements >= 10000000) b->MinTime(6.0 * min_time);
    return b;
}

}  // namespace bench
