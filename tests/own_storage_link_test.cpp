// A vector linked over its own storage (a view or a section of its own
// array, or moved-to from a vector linked there) keeps that storage alive:
// it reads and writes those elements, M_RAW.owned() is true, and the storage
// is released when the vector next gives up its array, and only then.
//
// The heap is counted exactly (see exact_heap_accounting.cpp): a block kept
// too long or released too early shows in heap_in_use(). Under
// AddressSanitizer heap_in_use() stays 0, and LeakSanitizer and ASan see the
// same faults instead.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "test_support.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

// Heap bytes that a block of `n` doubles takes.
std::size_t block_bytes(std::int64_t n) {
    const std::size_t before = heap_in_use();
    double* p = storage::acquire_doubles(n);
    const std::size_t after = heap_in_use();
    storage::release(p);
    return after - before;
}

constexpr std::int32_t kOwn = 8;  // elements of the vector's own array, holding 1.0 to 8.0

// A section of the vector's own array.
struct Layout {
    const char* name;
    std::ptrdiff_t offset;
    std::int64_t count;
    std::ptrdiff_t stride;

    Array1D<double> over(double* block) const { return Array1D<double>(block + offset, count, stride); }
    // The value that element i of the section had in the own array.
    double own_value(std::int64_t i) const { return 1.0 + static_cast<double>(offset + (i - 1) * stride); }
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {{"View", 0, 8, 1},
                           {"EverySecondFromTheSecond", 1, 3, 2},
                           {"Prefix", 0, 3, 1},
                           {"ReversedEverySecond", 6, 3, -2}};

VECTORCLASS* own_vector() {
    VECTORCLASS* v = VECTORCONSTRUCTOR(kOwn, 0.0);
    for (std::int32_t i = 1; i <= kOwn; ++i) v->M_RAW(i) = i;
    return v;
}

// What a vector shows. Taken while the heap is being counted, and judged
// only once the count is done (a failed check acquires storage).
struct Seen {
    std::int64_t length = 0;
    bool owned = false;
    const double* data = nullptr;
    std::array<double, kOwn> values{};  // elements 1 to LENGTH, the rest 0

    explicit Seen(const VECTORCLASS& v) : length(v.LENGTH()), owned(v.M_RAW.owned()), data(v.M_RAW.data()) {
        for (std::int64_t i = 1; i <= length && i <= kOwn; ++i) values[i - 1] = v.M_RAW(i);
    }
    Seen(std::int64_t n, bool keeps, const double* first, const std::array<double, kOwn>& elements)
        : length(n), owned(keeps), data(first), values(elements) {}
    Seen() = default;
};

void expect_seen(const Seen& got, const Seen& want, const char* when) {
    EXPECT_EQ(got.length, want.length) << when;
    EXPECT_EQ(got.owned, want.owned) << when;
    if (want.data != nullptr) {
        EXPECT_EQ(got.data, want.data) << when;
    }
    EXPECT_EQ(got.values, want.values) << when;
}

// The first n values of `from`, the rest 0.
template <class F>
std::array<double, kOwn> first_values(std::int64_t n, F from) {
    std::array<double, kOwn> a{};
    for (std::int64_t i = 1; i <= n; ++i) a[i - 1] = from(i);
    return a;
}

// The vector shows the layout's elements of its own storage `block` with
// their values unchanged, keeps that storage, and wrote 0.5 into element 1.
void expect_keeps(const Seen& got, const Layout& layout, const double* block, double written_through,
                  const char* when) {
    expect_seen(got,
                Seen(layout.count, true, block + layout.offset,
                     first_values(layout.count, [&](std::int64_t i) { return layout.own_value(i); })),
                when);
    EXPECT_EQ(written_through, 0.5) << when << ": the vector writes into its own storage";
}

// --- LINK over the vector's own storage, then each way of giving it up ---

enum class GiveUp {
    Dispose,
    AssignVectorOfOtherLength,
    AssignArrayOfOtherLengthFromTheKeptStorage,
    AssignArrayOfSameLength,
    LinkInsideTheKeptStorage,
    LinkElsewhere,
    DestroyVector,
    Delete,
};
const char* name_of(GiveUp g) {
    switch (g) {
        case GiveUp::Dispose: return "Dispose";
        case GiveUp::AssignVectorOfOtherLength: return "AssignVectorOfOtherLength";
        case GiveUp::AssignArrayOfOtherLengthFromTheKeptStorage: return "AssignArrayOfOtherLengthFromTheKeptStorage";
        case GiveUp::AssignArrayOfSameLength: return "AssignArrayOfSameLength";
        case GiveUp::LinkInsideTheKeptStorage: return "LinkInsideTheKeptStorage";
        case GiveUp::LinkElsewhere: return "LinkElsewhere";
        case GiveUp::DestroyVector: return "DestroyVector";
        case GiveUp::Delete: return "Delete";
    }
    return "?";
}
void PrintTo(GiveUp g, std::ostream* os) { *os << name_of(g); }

class LinkOverOwnStorage : public testing::TestWithParam<std::tuple<Layout, GiveUp>> {};

TEST_P(LinkOverOwnStorage, KeepsItUntilTheVectorGivesItUp) {
    const auto& param = GetParam();
    const auto& layout = std::get<0>(param);
    const auto way = std::get<1>(param);
    const std::size_t own_block = block_bytes(kOwn), block_of_five = block_bytes(5), block_of_four = block_bytes(4);
    std::array<double, 5> five = {-1.0, -2.0, -3.0, -4.0, -5.0};
    std::array<double, 4> elsewhere = {7.5, 8.5, 9.5, 10.5};
    std::array<double, kOwn> same_length{};
    for (std::size_t k = 0; k < same_length.size(); ++k) same_length[k] = 20.0 + static_cast<double>(k);

    const std::size_t at_start = heap_in_use();
    VECTORCLASS* v = own_vector();
    double* block = v->M_RAW.data();
    const std::size_t made = heap_in_use();
    v->LINK(layout.over(block));
    const std::size_t linked = heap_in_use();

    const Seen after_link(*v);
    v->M_RAW(1) = 0.5;
    const double written_through = block[layout.offset];

    Seen want;                            // the vector once it has given the storage up (or kept it)
    std::size_t heap_after = linked;      // and what the heap then holds
    std::array<double, kOwn> kept_after{};  // the kept storage's elements, when it is still kept
    switch (way) {
        case GiveUp::Dispose:
            v->DISPOSEVECTOR();
            want = Seen(0, false, nullptr, {});
            heap_after = linked - own_block;
            break;
        case GiveUp::AssignVectorOfOtherLength: {
            VECTORCLASS source;
            source.LINK(Array1D<double>(five.data(), 5));
            v->VECTORASSIGNVECTOR(source);
            want = Seen(5, true, nullptr, first_values(5, [&](std::int64_t i) { return five[i - 1]; }));
            heap_after = linked - own_block + block_of_five;
            break;
        }
        case GiveUp::AssignArrayOfOtherLengthFromTheKeptStorage:
            // Elements 5 to 8 of the own array, as they are before the assignment.
            want = Seen(4, true, nullptr, first_values(4, [&](std::int64_t i) { return block[3 + i]; }));
            v->VECTORASSIGNARRAY(Array1D<const double>(block + 4, 4));
            heap_after = linked - own_block + block_of_four;
            break;
        case GiveUp::AssignArrayOfSameLength:
            without_storage_requests(
                [&] { v->VECTORASSIGNARRAY(Array1D<const double>(same_length.data(), layout.count)); });
            want = Seen(layout.count, true, after_link.data,
                        first_values(layout.count, [&](std::int64_t i) { return same_length[i - 1]; }));
            for (std::int64_t i = 1; i <= layout.count; ++i)
                kept_after[i - 1] = block[layout.offset + (i - 1) * layout.stride];
            break;
        case GiveUp::LinkInsideTheKeptStorage:
            without_storage_requests([&] { v->LINK(Array1D<double>(block + 2, 2)); });
            want = Seen(2, true, block + 2, first_values(2, [&](std::int64_t i) { return block[1 + i]; }));
            break;
        case GiveUp::LinkElsewhere:
            v->LINK(Array1D<double>(elsewhere.data(), 4));
            want = Seen(4, false, elsewhere.data(), first_values(4, [&](std::int64_t i) { return elsewhere[i - 1]; }));
            heap_after = linked - own_block;
            break;
        case GiveUp::DestroyVector:
            DESTROY_VECTOR(v);
            heap_after = at_start;
            break;
        case GiveUp::Delete:
            delete v;
            v = nullptr;
            heap_after = at_start;
            break;
    }
    const std::size_t after = heap_in_use();
    const Seen given_up = v != nullptr ? Seen(*v) : Seen();
    DESTROY_VECTOR(v);
    const std::size_t at_end = heap_in_use();

    expect_keeps(after_link, layout, block, written_through, "after the LINK");
    expect_seen(given_up, want, "after giving the storage up");
    if (way == GiveUp::AssignArrayOfSameLength) {
        EXPECT_EQ(kept_after, want.values) << "the kept storage";
    }
    EXPECT_EQ(linked, made) << "LINK released or acquired storage";
    EXPECT_EQ(after, heap_after) << "the storage is not released when the vector gives it up";
    EXPECT_EQ(at_end, at_start) << "storage leaked";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LinkOverOwnStorage,
    testing::Combine(testing::ValuesIn(kLayouts),
                     testing::Values(GiveUp::Dispose, GiveUp::AssignVectorOfOtherLength,
                                     GiveUp::AssignArrayOfOtherLengthFromTheKeptStorage,
                                     GiveUp::AssignArrayOfSameLength, GiveUp::LinkInsideTheKeptStorage,
                                     GiveUp::LinkElsewhere, GiveUp::DestroyVector, GiveUp::Delete)),
    [](const testing::TestParamInfo<LinkOverOwnStorage::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + name_of(std::get<1>(info.param));
    });

// --- Move assignment from a vector linked into the target's own array ---

class MoveOverOwnStorage : public testing::TestWithParam<Layout> {};

TEST_P(MoveOverOwnStorage, TargetKeepsItsStorageAndSeesTheLinkedElements) {
    const Layout& layout = GetParam();
    const std::size_t at_start = heap_in_use();
    VECTORCLASS* a = own_vector();
    double* block = a->M_RAW.data();
    const std::size_t made = heap_in_use();
    {
        VECTORCLASS w;
        w.LINK(layout.over(block));
        *a = std::move(w);
    }
    const std::size_t moved = heap_in_use();
    const Seen after_move(*a);
    // Into storage that the target no longer keeps, the write would wreck the heap.
    double written_through = 0.0;
    if (after_move.owned) {
        a->M_RAW(1) = 0.5;
        written_through = block[layout.offset];
    }
    DESTROY_VECTOR(a);
    const std::size_t at_end = heap_in_use();

    expect_keeps(after_move, layout, block, written_through, "after the move");
    EXPECT_EQ(moved, made) << "the move released or acquired storage";
    EXPECT_EQ(at_end, at_start) << "storage leaked";
}

INSTANTIATE_TEST_SUITE_P(Layouts, MoveOverOwnStorage, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
