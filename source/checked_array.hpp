// Bounds-checked references to arrays of elements that lie a fixed distance
// apart, in the spirit of a strided mdspan.
//
// An Array1D names where element `lower()` lies, how many elements there are,
// the distance between consecutive elements (in elements; negative walks
// backwards through memory, zero repeats one element) and the number of the
// first element. Element access by index is compared with the bounds; a
// violation ends the run with a diagnostic naming the index and the bounds.
// Loops over a known range call check_range() once and then use unchecked().
// A layout whose addresses or indices do not fit 64-bit arithmetic is
// refused when the reference is made, so no index computation can overflow.
//
// Which elements a reference sees and which storage it keeps alive are two
// things. An Array1D sees its elements; besides, it may hold a block of
// storage that the toolkit acquired (owned()), which it releases when it
// ends or gives the block up. Copying a reference copies the view only, never
// the block, so no two references ever both hold one block; moving it moves
// both. Assigning a new view to a reference that holds a block keeps the
// block for as long as the new elements lie in it (a view of the block's own
// elements, or a section of them), and releases it otherwise.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "fatal.hpp"
#include "storage.hpp"

namespace array_layout {

[[noreturn]] inline void refuse() { fatal::diagnostic("array layout out of range: its addresses or indices overflow 64 bits"); }

// The numbers lower .. lower + extent - 1, and lower - 1 for an empty range,
// fit 64 bits. Returns the upper bound.
inline std::int64_t checked_upper(std::int64_t extent, std::int64_t lower) {
    std::int64_t upper = 0;
    if (__builtin_add_overflow(lower, extent - 1, &upper)) refuse();
    return upper;
}

// The byte offset of the element `extent - 1` steps of `stride` elements of
// `size` bytes away; refused when it does not fit.
inline std::ptrdiff_t checked_offset(std::int64_t extent, std::ptrdiff_t stride, std::size_t size) {
    std::ptrdiff_t offset = 0;
    if (extent <= 1) return 0;
    if (__builtin_mul_overflow(extent - 1, stride, &offset) ||
        __builtin_mul_overflow(offset, static_cast<std::ptrdiff_t>(size), &offset))
        refuse();
    return offset;
}

// Every byte from `first` moved by `low` up to `first` moved by `high` plus
// one element of `size` bytes lies within the address space.
inline void check_addresses(const void* first, std::ptrdiff_t low, std::ptrdiff_t high, std::size_t size) {
    const auto base = reinterpret_cast<std::uintptr_t>(first);
    const auto down = static_cast<std::uintptr_t>(0) - static_cast<std::uintptr_t>(low);  // |low|, low <= 0
    std::uintptr_t end = 0;
    if (base < down || __builtin_add_overflow(base, static_cast<std::uintptr_t>(high), &end) ||
        __builtin_add_overflow(end, size, &end))
        refuse();
}

}  // namespace array_layout

template <class T>
class Array1D {
public:
    // An unset reference: no array at all (distinct from an array of zero elements).
    Array1D() noexcept = default;

    // A caller's array: `count` elements starting at `first`, `stride` elements
    // apart, numbered from `lower`. Holds no block.
    Array1D(T* first, std::int64_t count, std::ptrdiff_t stride = 1, std::int64_t lower = 1) noexcept
        : first_(first), count_(count < 0 ? 0 : count), stride_(stride), lower_(lower), set_(true) {
        upper_ = array_layout::checked_upper(count_, lower_);
        if (count_ > 0) {
            const std::ptrdiff_t offset = array_layout::checked_offset(count_, stride_, sizeof(T));
            array_layout::check_addresses(first_, offset < 0 ? offset : 0, offset < 0 ? 0 : offset, sizeof(T));
        }
    }

    // `count` consecutive elements, numbered from 1, in a block that the
    // reference then holds.
    static Array1D holding(storage::Block block, std::int64_t count) noexcept {
        Array1D a(static_cast<T*>(block.get()), count);
        a.block_ = std::move(block);
        return a;
    }

    // A read-only reference to the same elements (holding no block).
    template <class U>
        requires std::is_same_v<T, const U>
    Array1D(const Array1D<U>& other) noexcept
        : first_(other.data()), count_(other.size()), stride_(other.stride()), lower_(other.lower()),
          upper_(other.upper()), set_(other.is_set()) {}

    Array1D(const Array1D& other) noexcept { copy_view(other); }
    Array1D& operator=(const Array1D& other) noexcept {
        copy_view(other);
        keep_block_only_under_view();
        return *this;
    }
    Array1D(Array1D&& other) noexcept : block_(std::move(other.block_)) {
        copy_view(other);
        other.reset();
    }
    Array1D& operator=(Array1D&& other) noexcept {
        if (this == &other) return *this;
        copy_view(other);
        if (other.block_)
            block_ = std::move(other.block_);
        else
            keep_block_only_under_view();
        other.reset();
        return *this;
    }
    ~Array1D() = default;

    // Back to unset; releases the block it holds, if any.
    void reset() noexcept {
        first_ = nullptr;
        count_ = 0;
        stride_ = 1;
        lower_ = 1;
        upper_ = 0;
        set_ = false;
        block_.reset();
    }

    bool is_set() const noexcept { return set_; }
    // Whether the reference holds a block of storage that it will release.
    bool owned() const noexcept { return static_cast<bool>(block_); }
    T* data() const noexcept { return first_; }
    std::int64_t size() const noexcept { return count_; }
    std::ptrdiff_t stride() const noexcept { return stride_; }
    std::int64_t lower() const noexcept { return lower_; }
    std::int64_t upper() const noexcept { return upper_; }
    // Consecutive elements in increasing order, as the vector-math layer wants them.
    bool contiguous() const noexcept { return stride_ == 1; }

    // The same elements numbered from `new_lower` (a view: no block).
    Array1D renumbered(std::int64_t new_lower) const noexcept { return Array1D(first_, count_, stride_, new_lower); }

    T& operator()(std::int64_t i) const {
        if (i < lower_ || i > upper_) [[unlikely]]
            fatal::bounds(i, 1, lower_, upper_);
        return first_[(i - lower_) * stride_];
    }

    // Ends the run unless every index in first..last is in bounds; an empty
    // range (last < first) always passes. The diagnostic names the first
    // index that an in-order loop over the range would find outside.
    void check_range(std::int64_t first, std::int64_t last) const {
        if (last < first) return;
        if (first < lower_ || first > upper_) [[unlikely]]
            fatal::bounds(first, 1, lower_, upper_);
        if (last > upper_) [[unlikely]]
            fatal::bounds(upper_ + 1, 1, lower_, upper_);
    }

    // For loops whose range check_range() has already passed.
    T& unchecked(std::int64_t i) const noexcept { return first_[(i - lower_) * stride_]; }

    // Whether the elements of this array and of `other` share storage.
    template <class U>
    bool overlaps(const Array1D<U>& other) const noexcept {
        if (count_ == 0 || other.size() == 0) return false;
        const auto [lo, hi] = span_bytes();
        const auto [olo, ohi] = other.span_bytes();
        return lo < ohi && olo < hi;
    }

    // Whether the elements of `other` lie in storage that this reference sees
    // or keeps alive: storage it may give up.
    template <class U>
    bool shares_storage_with(const Array1D<U>& other) const noexcept {
        if (overlaps(other)) return true;
        if (other.size() == 0) return false;
        const auto [olo, ohi] = other.span_bytes();
        return block_.overlaps(olo, ohi);
    }

    // The byte addresses [low, high) that the elements occupy.
    std::pair<std::uintptr_t, std::uintptr_t> span_bytes() const noexcept {
        const auto base = reinterpret_cast<std::uintptr_t>(first_);
        const auto last = base + static_cast<std::uintptr_t>((count_ - 1) * stride_) * sizeof(T);
        return base <= last ? std::pair{base, last + sizeof(T)} : std::pair{last, base + sizeof(T)};
    }

private:
    void copy_view(const Array1D& other) noexcept {
        first_ = other.first_;
        count_ = other.count_;
        stride_ = other.stride_;
        lower_ = other.lower_;
        upper_ = other.upper_;
        set_ = other.set_;
    }
    // A block that the elements now seen do not lie in is given up.
    // (A view of no elements lies in a block of no bytes only when it is that
    // block's own view.)
    void keep_block_only_under_view() noexcept {
        if (!block_) return;
        if (count_ == 0) {
            if (first_ != block_.get()) block_.reset();
            return;
        }
        const auto [lo, hi] = span_bytes();
        if (!block_.overlaps(lo, hi)) block_.reset();
    }

    T* first_ = nullptr;
    std::int64_t count_ = 0;
    std::ptrdiff_t stride_ = 1;
    std::int64_t lower_ = 1;
    std::int64_t upper_ = 0;
    bool set_ = false;
    storage::Block block_;
};

// Ends the run as reading element `i` of `a` would, `i` being outside its bounds.
template <class T>
[[noreturn]] void fail_at(const Array1D<T>& a, std::int64_t i) {
    fatal::bounds(i, 1, a.lower(), a.upper());
}

// target(i) := source(i) for i = 1..n, in index order, each side with its
// own distance between elements. Both ranges are checked once. The two are
// the very same elements or share no storage.
template <class T>
void copy_elements(const Array1D<T>& target, const std::type_identity_t<Array1D<const T>>& source, std::int64_t n) {
    target.check_range(1, n);
    source.check_range(1, n);
    if (n <= 0) return;
    T* t = &target.unchecked(1);
    const T* s = &source.unchecked(1);
    const std::ptrdiff_t ts = target.stride(), ss = source.stride();
    if (t == s && ts == ss) return;
    if (ts == 1 && ss == 1) {
        std::copy_n(s, n, t);
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) t[i * ts] = s[i * ss];
}

// A two-dimensional array reference: extent, distance between consecutive
// elements and number of the first element, per dimension. Never holds a
// block. Layouts whose addresses or indices overflow 64 bits are refused.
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
        for (Dim& d : dim_) {
            if (d.extent < 0) d.extent = 0;
            (void)array_layout::checked_upper(d.extent, d.lower);
        }
        if (dim_[0].extent > 0 && dim_[1].extent > 0) {
            const std::ptrdiff_t a = array_layout::checked_offset(dim_[0].extent, dim_[0].stride, sizeof(T));
            const std::ptrdiff_t b = array_layout::checked_offset(dim_[1].extent, dim_[1].stride, sizeof(T));
            std::ptrdiff_t low = 0, high = 0;
            if (__builtin_add_overflow(a < 0 ? a : 0, b < 0 ? b : 0, &low) ||
                __builtin_add_overflow(a < 0 ? 0 : a, b < 0 ? 0 : b, &high))
                array_layout::refuse();
            array_layout::check_addresses(first_, low, high, sizeof(T));
        }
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
    std::int64_t upper(int d) const noexcept { return dim_[d - 1].lower + (dim_[d - 1].extent - 1); }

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
