// One operation measured several ways side by side. Every iteration times
// each variant once, over a batch of calls, starting with a different
// variant each time, so that all variants see the same machine: on a shared
// machine the load changes from one second to the next, and figures taken
// minutes apart cannot be compared. Each variant's figure is the median of
// its samples, in ns per unit (an element, or an evaluation of a value
// function), reported as a counter named after the variant; the ratios
// between the counters of one benchmark are the results.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// The batch for one sample: enough calls for about 20 us at `ns_per_unit`.
inline std::int64_t batch_for(double units_per_call, double ns_per_unit) {
    const double calls = 20000.0 / (units_per_call * ns_per_unit);
    return calls < 1.0 ? 1 : static_cast<std::int64_t>(calls);
}

template <std::size_t V, class... Bodies>
void side_by_side(benchmark::State& state, const std::array<const char*, V>& names, double units_per_call,
                  std::int64_t batch, Bodies... bodies) {
    static_assert(sizeof...(Bodies) == V);
    std::array<std::vector<double>, V> samples;
    auto time_one = [&](std::size_t v) {
        std::size_t k = 0;
        (
            [&] {
                if (k++ != v) return;
                const auto start = std::chrono::steady_clock::now();
                for (std::int64_t c = 0; c < batch; ++c) {
                    bodies();
                    benchmark::ClobberMemory();
                }
                const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
                samples[v].push_back(took.count() / (static_cast<double>(batch) * units_per_call));
            }(),
            ...);
    };
    // Once each, untimed: memory new to the process costs far more on its
    // first touch than on any later one.
    (bodies(), ...);
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < V; ++i) time_one((first + i) % V);
        first = (first + 1) % V;
    }
    for (std::size_t v = 0; v < V; ++v) {
        std::vector<double>& s = samples[v];
        if (s.empty()) continue;
        std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
        state.counters[names[v]] = benchmark::Counter(s[s.size() / 2]);
    }
}

}  // namespace bench
