// Operands shared by the benchmarks: for each length, two vectors of fixed
// pseudo-random values (laid over arrays of the benchmark's own) and
// preallocated, already touched arrays for the references to write into.
// Made on first use and kept for the run, so that every variant of one
// operation reads the very same memory.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vector_mod.hpp"

namespace bench {

using VECTORCLASS_MOD::VECTORCLASS;

struct Operands {
    std::int32_t n = 0;
    VECTORCLASS* a = nullptr;        // in [0.5, 8.5): valid for every function
    VECTORCLASS* b = nullptr;        // in [-4, 4): signed
    VECTORCLASS* factors = nullptr;  // every element kScale
    VECTORCLASS* target = nullptr;   // n elements of its own, for assignments
    VECTORCLASS* strided = nullptr;  // LINKed over every other element of `spread`
    double* spread = nullptr;        // 2n doubles, a's values at the even positions
    double* out = nullptr;           // 2n doubles, touched
    std::vector<void*> blocks;       // the storage under the arrays above

    const double* pa() const { return a->M_RAW.data(); }
    const double* pb() const { return b->M_RAW.data(); }
};

inline constexpr double kScale = 1.7;

// The operands of length n (n >= 1), made on the first call.
Operands& operands(std::int32_t n);
// Releases all operands made so far.
void release_operands();

// Wall-clock time for a benchmark: page faults and the kernel's clearing of
// fresh pages belong to an operation's cost. A benchmark over arrays of
// 10,000,000 elements or more, one of whose rounds can take most of a
// second, runs six times the minimum time, so that each variant still gets
// a handful of samples.
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b, std::int64_t elements);
// The minimum time per benchmark that the run was given
// (--benchmark_min_time, else Google Benchmark's default of 0.5 s).
void set_min_time(double seconds);

// "a/b/c": a benchmark's name from its parts.
inline std::string benchmark_name(std::initializer_list<std::string_view> parts) {
    std::string name;
    for (const std::string_view part : parts) {
        if (!name.empty()) name += '/';
        name += part;
    }
    return name;
}

// The lengths measured: 1,000, 100,000 and 10,000,000.
inline constexpr std::int32_t kLengths[] = {1000, 100000, 10000000};

// Registration of each group; called once from main.
void register_elementwise();
void register_copies();
void register_derivatives();

// Checks run before any timing: each returns false, after writing what
// differed to standard error, when the toolkit's result is not the one
// expected bit for bit.
bool check_elementwise();
bool check_copies();

}  // namespace bench
