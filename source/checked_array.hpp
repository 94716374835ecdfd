// Bounds-checked references to arrays of elements that lie a fixed distance
// apart, in the spirit of a strided mdspan.
//
// An Array1D names where element `lower()` lies, how many elements there are,
// the distance between consecutive elements (in elements; negative walks
// backwards through memory, zero repeats one element) and the number of the
// first element. Element access by index is compared with the bounds; a
// violation ends the run with a diagnostic naming the index and the bounds.
// Loops over a known range call check_range() once and then use unchecked().
//
// An Array1D is a reference, never a container: copying it copies no element.
// It also records whether the toolkit acquired the elements itself. That mark
// travels only with a move: a copy is always a plain, non-owning view, so no
// two references ever both claim to own one array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "fatal.hpp"

template <class T>
class Array1D {
public:
    // An unset reference: no array at all (distinct from an array of zero elements).
    Array1D() noexcept = default;

    // A caller's array: `count` elements starting at `first`, `stride` elements
    // apart, numbered from `lower`.
    Array1D(T* first, std::int64_t count, std::ptrdiff_t stride = 1, std::int64_t lower = 1) noexcept
        : first_(first), count_(count < 0 ? 0 : count), stride_(stride), lower_(lower), set_(true) {}

    // An array of consecutive elements that the toolkit acquired, numbered from 1.
    static Array1D owning(T* first, std::int64_t count) noexcept {
        Array1D a(first, count);
        a.owned_ = true;
        return a;
    }

    // A read-only reference to the same elements (never owning).
    template <class U>
        requires std::is_same_v<T, const U>
    Array1D(const Array1D<U>& other) noexcept
        : first_(other.data()), count_(other.size()), stride_(other.stride()), lower_(other.lower()),
          set_(other.is_set()) {}

    Array1D(const Array1D& other) noexcept
        : first_(other.first_), count_(other.count_), stride_(other.stride_), lower_(other.lower_), set_(other.set_) {}
    Array1D& operator=(const Array1D& other) noexcept {
        first_ = other.first_;
        count_ = other.count_;
        stride_ = other.stride_;
        lower_ = other.lower_;
        set_ = other.set_;
        owned_ = false;
        return *this;
    }
    Array1D(Array1D&& other) noexcept : Array1D(std::as_const(other)) {
        owned_ = std::exchange(other.owned_, false);
        other.reset();
    }
    Array1D& operator=(Array1D&& other) noexcept {
        if (this != &other) {
            *this = std::as_const(other);
            owned_ = std::exchange(other.owned_, false);
            other.reset();
        }
        return *this;
    }
    ~Array1D() = default;

    // Back to unset; releases nothing.
    void reset() noexcept {
        first_ = nullptr;
        count_ = 0;
        stride_ = 1;
        lower_ = 1;
        set_ = false;
        owned_ = false;
    }

    bool is_set() const noexcept { return set_; }
    bool owned() const noexcept { return owned_; }
    T* data() const noexcept { return first_; }
    std::int64_t size() const noexcept { return count_; }
    std::ptrdiff_t stride() const noexcept { return stride_; }
    std::int64_t lower() const noexcept { return lower_; }
    std::int64_t upper() const noexcept { return lower_ + count_ - 1; }
    // Consecutive elements in increasing order, as the vector-math layer wants them.
    bool contiguous() const noexcept { return stride_ == 1; }

    // The same elements numbered from `new_lower`.
    Array1D renumbered(std::int64_t new_lower) const noexcept {
        Array1D a = *this;
        a.lower_ = new_lower;
        return a;
    }

    T& operator()(std::int64_t i) const {
        if (i < lower_ || i > upper()) [[unlikely]]
            fatal::bounds(i, 1, lower_, upper());
        return first_[(i - lower_) * stride_];
    }

    // Ends the run unless every index in first..last is in bounds; an empty
    // range (last < first) always passes. The diagnostic names the first
    // index that an in-order loop over the range would find outside.
    void check_range(std::int64_t first, std::int64_t last) const {
        if (last < first) return;
        if (first < lower_ || first > upper()) [[unlikely]]
            fatal::bounds(first, 1, lower_, upper());
        if (last > upper()) [[unlikely]]
            fatal::bounds(upper() + 1, 1, lower_, upper());
    }

    // For loops whose range check_range() has already passed.
    T& unchecked(std::int64_t i) const noexcept { return first_[(i - lower_) * stride_]; }

    // Whether the storage of the elements of this array and of `other` overlap.
    template <class U>
    bool overlaps(const Array1D<U>& other) const noexcept {
        if (count_ == 0 || other.size() == 0) return false;
        const auto [lo, hi] = span_bytes();
        const auto [olo, ohi] = other.span_bytes();
        return lo < ohi && olo < hi;
    }

    // The byte addresses [low, high) that the elements occupy.
    std::pair<std::uintptr_t, std::uintptr_t> span_bytes() const noexcept {
        const auto base = reinterpret_cast<std::uintptr_t>(first_);
        const auto last = base + static_cast<std::uintptr_t>((count_ - 1) * stride_) * sizeof(T);
        return base <= last ? std::pair{base, last + sizeof(T)} : std::pair{last, base + sizeof(T)};
    }

private:
    T* first_ = nullptr;
    std::int64_t count_ = 0;
    std::ptrdiff_t stride_ = 1;
    std::int64_t lower_ = 1;
    bool set_ = false;
    bool owned_ = false;
};

// A two-dimensional array reference: extent, distance between consecutive
// elements and number of the first element, per dimension. Never owning.
template <class T>
class Array2D {
public:
    struct Dim {
        std::int64_t extent = 0;
        std::ptrdiff_t stride = 1;
        std::int64_t lower = 1;
    };

    Array2D() noexcept = default;
    Array2D(T* first, Dim rows, Dim columns) noexcept : first_(first), dim_{rows, columns}, set_(true) {
        for (Dim& d : dim_)
            if (d.extent < 0) d.extent = 0;
    }
    // `rows` x `columns` consecutive elements stored column by column, numbered from 1.
    static Array2D column_major(T* first, std::int64_t rows, std::int64_t columns) noexcept {
        return Array2D(first, {rows, 1, 1}, {columns, static_cast<std::ptrdiff_t>(rows), 1});
    }

    bool is_set() const noexcept { return set_; }
    T* data() const noexcept { return first_; }
    // Per dimension, 1 or 2.
    std::int64_t extent(int d) const noexcept { return dim_[d - 1].extent; }
    std::ptrdiff_t stride(int d) const noexcept { return dim_[d - 1].stride; }
    std::int64_t lower(int d) const noexcept { return dim_[d - 1].lower; }
    std::int64_t upper(int d) const noexcept { return dim_[d - 1].lower + dim_[d - 1].extent - 1; }

    T& operator()(std::int64_t i, std::int64_t j) const {
        check(i, 1);
        check(j, 2);
        return unchecked(i, j);
    }
    T& unchecked(std::int64_t i, std::int64_t j) const noexcept {
        return first_[(i - dim_[0].lower) * dim_[0].stride + (j - dim_[1].lower) * dim_[1].stride];
    }

private:
    void check(std::int64_t i, int d) const {
        if (i < lower(d) || i > upper(d)) [[unlikely]]
            fatal::bounds(i, d, lower(d), upper(d));
    }

    T* first_ = nullptr;
    Dim dim_[2] = {};
    bool set_ = false;
};
