// Checks shared by the tests of the vector operations that return new vectors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vector_mod.hpp"

namespace vector_checks {

using VECTORCLASS_MOD::VECTORCLASS;
using test_support::bits;
using test_support::same;

inline VECTORCLASS own(const std::vector<double>& values) {
    VECTORCLASS x;
    x.VECTORASSIGNARRAY(Array1D<const double>(values.data(), static_cast<std::int64_t>(values.size())));
    return x;
}

// A new vector of the vector type's own: consecutive elements numbered from
// 1, exactly the expected values.
inline ::testing::AssertionResult is_new_vector(const VECTORCLASS& v, const std::vector<double>& expected) {
    if (v.ISEMPTY()) return ::testing::AssertionFailure() << "the result is empty";
    if (v.LENGTH() != static_cast<std::int32_t>(expected.size()))
        return ::testing::AssertionFailure() << "LENGTH " << v.LENGTH() << ", expected " << expected.size();
    if (v.M_RAW.lower() != 1 || v.M_RAW.stride() != 1 || !v.M_RAW.owned())
        return ::testing::AssertionFailure() << "lower bound " << v.M_RAW.lower() << ", stride " << v.M_RAW.stride()
                                             << ", owned " << v.M_RAW.owned();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double got = v.M_RAW(static_cast<std::int64_t>(i) + 1);
        if (!same(got, expected[i]))
            return ::testing::AssertionFailure() << "element " << i + 1 << " is " << got << " (bits " << std::hex
                                                 << bits(got) << "), expected " << expected[i] << " (bits "
                                                 << bits(expected[i]) << ")";
    }
    return ::testing::AssertionSuccess();
}

// What a vector refers to and holds, to show that an operation left it alone.
struct Snapshot {
    bool empty;
    const double* data;
    std::ptrdiff_t stride;
    std::vector<std::uint64_t> values;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot(const VECTORCLASS& v) { return {v.ISEMPTY(), v.M_RAW.data(), v.M_RAW.stride(), bits(v.M_RAW)}; }

// Writes into every element of the result through RAW: the result shares no
// storage with the operands, so they must not change.
inline void scribble(const VECTORCLASS& result) {
    const Array1D<double> view = result.RAW();
    for (std::int64_t i = 1; i <= view.size(); ++i) view(i) = -7.0;
}

// Where a caller's array holds the elements that a vector is linked to.
struct LinkedLayout {
    const char* what;
    std::vector<double> storage;
    std::ptrdiff_t first;  // position of element 1 in storage
    std::ptrdiff_t stride;
};

// The elements of a test vector; nullopt stands for an empty vector (no array).
using Elements = std::optional<std::vector<double>>;
inline const Elements kEmpty = std::nullopt;
inline const Elements kZeroLength = std::vector<double>{};

// Gives v its own copy of `values`, or leaves it empty.
inline void fill(VECTORCLASS& v, const Elements& values) {
    if (values) v.VECTORASSIGNARRAY(Array1D<const double>(values->data(), static_cast<std::int64_t>(values->size())));
}

inline std::string show(const Elements& e) {
    if (!e) return "empty";
    std::string s = "(";
    for (double x : *e) s += std::to_string(x) + " ";
    return s + ")";
}

}  // namespace vector_checks
