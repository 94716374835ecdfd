// Vector storage and lifecycle: construction, the three conditions of a vector
// (empty, holding its own array, linked), LINK, RAW, DISPOSEVECTOR and
// DESTROY_VECTOR, and the ways these end a run.
//
// Releases are checked by the sanitizer build: an own array that is not
// released is a leak, and a caller's array (always a stack array here) that
// is released is an invalid free.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "recording_vector.hpp"
#include "storage.hpp"
#include "test_support.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

// A quiet NaN whose low bits carry 0x1234. Comparing bit patterns can then tell whether the
// constructor stored this very NaN, which a plain NaN check could not.
const double kPayloadNaN = std::bit_cast<double>(std::uint64_t{0x7ff8'0000'0000'1234});

}  // namespace

TEST(VectorFatalCodes, ScalarIntoEmptyVectorWritesTheCodeAndEnds) {
    // The text is expected on Stream::out, ends in CR LF and comes with its own status constant,
    // whereas the address-space test near the end expects Stream::err and kDiagnosticStatus.
    expect_run_end(run_scenario("scalar_into_empty_vector"), Stream::out, " FATAL.VECT.1\r\n",
                   fatal::kVectorCodeStatus);
}

// --- VECTORCONSTRUCTOR ---

struct ConstructorCase {
    std::int32_t nelem;
    double value;
    // Expected LENGTH(): nelem where it is positive, otherwise 0, so 3 gives 3 and -5 gives 0.
    std::int32_t length;
};
void PrintTo(const ConstructorCase& c, std::ostream* os) { *os << c.nelem << ", " << c.value; }

class Constructor : public testing::TestWithParam<ConstructorCase> {};

TEST_P(Constructor, HoldsItsOwnArrayOfTheCountEachElementTheValue) {
    const ConstructorCase c = GetParam();
    VECTORCLASS* v = VECTORCONSTRUCTOR(c.nelem, c.value);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->ISEMPTY());
    EXPECT_EQ(v->LENGTH(), c.length);
    // Holds for the counts 0 and -5 too: such a vector owns an array of no elements and is not
    // empty, which separates it from a newly made VECTORCLASS.
    EXPECT_TRUE(v->M_RAW.owned());
    EXPECT_EQ(v->M_RAW.stride(), 1);
    EXPECT_EQ(v->M_RAW.lower(), 1);
    const Array1D<double> view = v->RAW();
    EXPECT_TRUE(view.is_set());
    EXPECT_EQ(view.size(), c.length);
    // Elements are numbered from 1. Bits are compared because by value -0.0 equals 0.0 and a NaN
    // differs even from itself. With length 0 the loop body does not run.
    for (std::int64_t i = 1; i <= c.length; ++i) EXPECT_EQ(bits(v->M_RAW(i)), bits(c.value)) << "element " << i;
    DESTROY_VECTOR(v);
}

// The lowest 32-bit integer is included because negating it or subtracting 1 from it overflows, so
// a length calculation that does either would show up here.
INSTANTIATE_TEST_SUITE_P(Counts, Constructor,
                         testing::Values(ConstructorCase{3, 2.5, 3}, ConstructorCase{1, -0.0, 1},
                                         ConstructorCase{4, kPayloadNaN, 4}, ConstructorCase{0, 1.0, 0},
                                         ConstructorCase{-5, 1.0, 0},
                                         ConstructorCase{std::numeric_limits<std::int32_t>::min(), 1.0, 0}));

// --- Conditions and the events that change them ---

enum class Start { Empty, Own, ZeroLength, Linked };
// The enumerators' order is also the order of the names in event_name, which indexes its table by
// value. Start and start_name are tied in the same way.
enum class Event { Dispose, Link, Destroy };

class Lifecycle : public testing::TestWithParam<std::tuple<Start, Event>> {
protected:
    // held becomes 11.0 to 16.0 and other becomes 0.0 to 4.5 in steps of 0.5. The ranges do not
    // overlap, so a vector left on the wrong array reads a wrong value.
    void SetUp() override {
        for (std::size_t k = 0; k < held.size(); ++k) held[k] = 11.0 + static_cast<double>(k);
        for (std::size_t k = 0; k < other.size(); ++k) other[k] = 0.5 * static_cast<double>(k);
    }

    // Returns a heap object that the test must give to DESTROY_VECTOR. In the Linked case the
    // elements stay in the fixture's held array, so the vector must not release them.
    VECTORCLASS* make(Start start) {
        switch (start) {
            case Start::Empty: return new VECTORCLASS;
            case Start::Own: return VECTORCONSTRUCTOR(3, 1.5);
            case Start::ZeroLength: return VECTORCONSTRUCTOR(0, 1.5);
            case Start::Linked: {
                auto* v = new VECTORCLASS;
                v->LINK(Array1D<double>(held.data(), static_cast<std::int64_t>(held.size())));
                return v;
            }
        }
        // Reached only if start holds a value outside the four enumerators.
        return nullptr;
    }

    // The caller's array a linked vector starts on: intact and still usable.
    void expect_held_intact() {
        // Call this at most once per test: it leaves held[0] at -1.0, so a second call would fail
        // in this loop.
        for (std::size_t k = 0; k < held.size(); ++k) EXPECT_EQ(held[k], 11.0 + static_cast<double>(k));
        held[0] = -1.0;
        EXPECT_EQ(held[0], -1.0);
    }

    std::array<double, 6> held{};
    std::array<double, 10> other{};
};

const char* start_name(Start s) {
    static const char* const names[] = {"Empty", "Own", "ZeroLength", "Linked"};
    return names[static_cast<int>(s)];
}
const char* event_name(Event e) {
    static const char* const names[] = {"Dispose", "Link", "Destroy"};
    return names[static_cast<int>(e)];
}
void PrintTo(Start s, std::ostream* os) { *os << start_name(s); }
void PrintTo(Event e, std::ostream* os) { *os << event_name(e); }

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each one
// to be unique. Joining both parts gives, for example, Own_Link.
std::string lifecycle_case_name(const testing::TestParamInfo<Lifecycle::ParamType>& info) {
    return std::string(start_name(std::get<0>(info.param))) + "_" + event_name(std::get<1>(info.param));
}

TEST_P(Lifecycle, EventLeavesTheExpectedCondition) {
    const auto [start, event] = GetParam();
    VECTORCLASS* v = make(start);
    switch (event) {
        case Event::Dispose:
            without_storage_requests([&] { v->DISPOSEVECTOR(); });
            EXPECT_TRUE(v->ISEMPTY());
            EXPECT_EQ(v->LENGTH(), 0);
            EXPECT_FALSE(v->RAW().is_set());
            // Disposing a vector that is already empty must change nothing.
            v->DISPOSEVECTOR();
            EXPECT_TRUE(v->ISEMPTY());
            EXPECT_EQ(v->LENGTH(), 0);
            break;
        case Event::Link:
            // Every second element of the caller's 10 doubles.
            without_storage_requests([&] { v->LINK(Array1D<double>(other.data(), 5, 2)); });
            EXPECT_FALSE(v->ISEMPTY());
            EXPECT_EQ(v->LENGTH(), 5);
            // From Start::Own, LINK has to let go of the vector's previous array, as the test
            // keeps no other handle through which to release it.
            EXPECT_FALSE(v->M_RAW.owned());
            EXPECT_EQ(v->RAW().data(), other.data());
            // Element 3 at stride 2 lies (3 - 1) * 2 = 4 places after the start, so it is
            // other[4], which holds 2.0.
            EXPECT_EQ(v->M_RAW(3), other[4]);
            break;
        case Event::Destroy:
            without_storage_requests([&] { DESTROY_VECTOR(v); });
            EXPECT_EQ(v, nullptr);
            // The first call set v to null, so this one checks that a null pointer is accepted.
            DESTROY_VECTOR(v);
            EXPECT_EQ(v, nullptr);
            break;
    }
    // Shared clean-up for the three events. After Destroy, v is null here. The arrays are checked
    // only afterwards, so damage done while destroying a linked vector is seen as well.
    DESTROY_VECTOR(v);
    for (std::size_t k = 0; k < other.size(); ++k) EXPECT_EQ(other[k], 0.5 * static_cast<double>(k));
    expect_held_intact();
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, Lifecycle,
    testing::Combine(testing::Values(Start::Empty, Start::Own, Start::ZeroLength, Start::Linked),
                     testing::Values(Event::Dispose, Event::Link, Event::Destroy)),
    lifecycle_case_name);

// --- LINK: which caller's element each vector element is ---

struct LinkCase {
    const char* name;
    std::ptrdiff_t offset;  // caller's element that becomes element 1
    std::int64_t count;
    std::ptrdiff_t stride;
    std::int64_t lower;  // the caller's number for its first element
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class Link : public testing::TestWithParam<LinkCase> {};

TEST_P(Link, VectorReadsAndWritesTheCallersElements) {
    const LinkCase c = GetParam();
    std::array<double, 10> a{};
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = 100.0 + static_cast<double>(k);
    // Works out the expected element without Array1D. For ReversedEverySecond, element 3 is a[8 +
    // 2 * -2], that is a[4], holding 104.0.
    auto caller = [&](std::int64_t i) -> double& { return a[static_cast<std::size_t>(c.offset + (i - 1) * c.stride)]; };

    // Declared after a, so it is destroyed first and the linked storage outlives the link.
    VECTORCLASS v;
    without_storage_requests([&] { v.LINK(Array1D<double>(a.data() + c.offset, c.count, c.stride, c.lower)); });
    EXPECT_FALSE(v.ISEMPTY());
    ASSERT_EQ(v.LENGTH(), c.count);
    const Array1D<double> view = v.RAW();
    // The caller's numbering is dropped: elements the caller numbers -3 to -1 become 1 to 3, here
    // a[1], a[4] and a[7].
    EXPECT_EQ(view.lower(), 1);
    EXPECT_EQ(view.stride(), c.stride);
    for (std::int64_t i = 1; i <= c.count; ++i) EXPECT_EQ(v.M_RAW(i), caller(i)) << "element " << i;
    // With no elements, the writes below would be out of range.
    if (c.count == 0) return;

    const std::int64_t i = std::min<std::int64_t>(3, c.count);
    // The const on view covers the handle only; its elements can still be written.
    view(i) = 7.0;
    EXPECT_EQ(caller(i), 7.0);
    caller(i) = -2.0;
    EXPECT_EQ(v.M_RAW(i), -2.0);
    EXPECT_EQ(view(i), -2.0);
}

// Each section must stay inside the 10 elements of a: offset + (count - 1) * stride has to lie in
// 0 to 9, as in 9 + 9 * -1 = 0 for Reversed.
INSTANTIATE_TEST_SUITE_P(Sections, Link,
                         testing::Values(LinkCase{"EverySecond", 0, 5, 2, 1}, LinkCase{"Whole", 0, 10, 1, 1},
                                         LinkCase{"Reversed", 9, 10, -1, 1},
                                         LinkCase{"ReversedEverySecond", 8, 5, -2, 1},
                                         LinkCase{"NumberedFromZero", 2, 4, 1, 0},
                                         LinkCase{"NumberedFromMinusThreeEveryThird", 1, 3, 3, -3},
                                         LinkCase{"ZeroElements", 0, 0, 1, 1}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// --- RAW ---

TEST(Raw, ViewSharesTheVectorsOwnArray) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    Array1D<double> view;
    without_storage_requests([&] { view = v->RAW(); });
    EXPECT_EQ(view.data(), v->M_RAW.data());
    EXPECT_EQ(view.size(), 3);
    view(2) = 7.0;
    EXPECT_EQ(v->M_RAW(2), 7.0);
    EXPECT_EQ(v->M_RAW(1), 1.0);
    // Taking a view hands over nothing: the vector still holds its array.
    EXPECT_TRUE(v->M_RAW.owned());
    DESTROY_VECTOR(v);
}

// --- Calls through the table ---

TEST(TableCalls, DestroyVectorDisposesThroughTheTable) {
    std::vector<std::string> log;
    // Held through a base pointer, so the log gets its entry only if DESTROY_VECTOR reaches the
    // derived class's DISPOSEVECTOR.
    VECTORCLASS* v = new RecordingVector("v", log);
    v->M_RAW = acquire_vector_array(3);
    DESTROY_VECTOR(v);
    EXPECT_EQ(v, nullptr);
    // The log belongs to the test and can be read after the vector is gone. Comparing the whole
    // list also rules out a second dispose.
    EXPECT_EQ(log, std::vector<std::string>{"v.DISPOSEVECTOR"});
}

// --- Runs that end ---

class StorageRunEnd : public testing::TestWithParam<RunEnd> {};

TEST_P(StorageRunEnd, WritesOneDiagnosticLineAndEndsWithStatus2) { expect_run_end(GetParam()); }

// An array without elements reports its bounds as 1:0, so even index 1 is outside. The limit
// 2147483647 is the largest 32-bit signed integer.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, StorageRunEnd,
    testing::Values(RunEnd{"element_beyond_length", "index 4 of dimension 1 is outside the array bounds 1:3\n"},
                    RunEnd{"element_of_zero_length_view", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
                    RunEnd{"element_of_empty_vector_view", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
                    RunEnd{"link_too_long_array", "array too long for a vector: more than 2147483647 elements\n"},
                    RunEnd{"constructor_object_refused", "insufficient virtual memory\n"},
                    RunEnd{"constructor_array_refused", "insufficient virtual memory\n"}),
    scenario_name);

TEST(StorageRunEnd, ConstructorBeyondTheAddressSpaceIsRefused) {
    if (built_with_address_sanitizer()) GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
    // 1ull << 30 is 1 GiB, passed as an option of this scenario's run.
    const ChildResult r = run_scenario("constructor_beyond_address_space", ChildOptions{.address_space_limit = 1ull << 30});
    expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
}

// Linking a vector over its own view keeps that storage alive for the link,
// and the vector still releases it: nothing is released under the caller's
// feet, and nothing is left for the caller to release.
TEST(VectorLink, OverItsOwnViewKeepsTheStorage) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(4, 1.5);
    const Array1D<double> view = v->RAW();
    // The argument refers to the array v already holds, so LINK must not free that array before
    // taking the view over.
    v->LINK(view);
    ASSERT_EQ(v->LENGTH(), 4);
    // Unlike a link to a caller's array, where owned() turns false, ownership stays with the
    // vector here.
    EXPECT_TRUE(v->M_RAW.owned());
    v->M_RAW(2) = 7.0;
    EXPECT_EQ(view(2), 7.0);
    EXPECT_EQ(v->M_RAW(4), 1.5);
    DESTROY_VECTOR(v);
}
