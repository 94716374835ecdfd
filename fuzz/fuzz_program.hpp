// The input language of the vector fuzzer, shared by the fuzz target (which
// reads inputs) and the seed writer (which writes them).
//
// An input is a program: one byte picks an operation from the list below
// (its value modulo the number of operations), the bytes after it the
// operation's slots, sections and values. Input reads them; Program writes
// the same primitives, so a seed is written with the very choices the target
// reads back. The list is the one place that numbers the operations.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace vector_fuzzer {

// X(enumerator, name shown in reports and traces)
#define VECTOR_FUZZER_OPERATIONS(X)                                        \
    X(kConstruct, "VECTORCONSTRUCTOR")                                     \
    X(kNewEmpty, "new empty vector")                                       \
    X(kLink, "LINK")                                                       \
    X(kAssignArray, "VECTORASSIGNARRAY")                                   \
    X(kAssignVector, "VECTORASSIGNVECTOR")                                 \
    X(kAssignVectorFromView, "VECTORASSIGNVECTOR from a linked view")      \
    X(kAssignScalar, "VECTORASSIGNSCALAR")                                 \
    X(kArrayAssign, "ARRAYASSIGNVECTOR")                                   \
    X(kDispose, "DISPOSEVECTOR")                                           \
    X(kDisposeAgain, "DISPOSEVECTOR (second entry)")                       \
    X(kDestroy, "DESTROY_VECTOR")                                          \
    X(kPlus, "VECTORPLUSVECTOR")                                           \
    X(kMinus, "VECTORMINUSVECTOR")                                         \
    X(kScalarTimes, "SCALARXVECTOR")                                       \
    X(kTimes, "VECTORXVECTORVECTOR")                                       \
    X(kDot, "VECTORXVECTORSCALAR")                                         \
    X(kInvSqrt, "VINVSQRT")                                                \
    X(kSqrt, "VSQRT")                                                      \
    X(kPowx, "VPOWX")                                                      \
    X(kCos, "VCOS")                                                        \
    X(kSin, "VSIN")                                                        \
    X(kInv, "VINV")                                                        \
    X(kAbs, "VABS")                                                        \
    X(kMax, "VMAX")                                                        \
    X(kMaxAbs, "VMAXABS")                                                  \
    X(kNorm, "VNORM")                                                      \
    X(kUnitVector, "VUNITVECTOR")                                          \
    X(kNormalize, "NORMALIZE")                                             \
    X(kAppend, "APPEND")                                                   \
    X(kSuppressRow, "SUPPRESSROW")                                         \
    X(kGradient, "NRF_GN")                                                 \
    X(kHessian, "NRF_HN")                                                  \
    X(kFunctionObject, "function object")                                  \
    X(kRawWrite, "write through RAW")                                      \
    X(kBufferWrite, "write into a caller's buffer")                        \
    X(kMoveAssign, "move assignment")                                      \
    X(kMatrix, "MATRIXBY2DDOUBLEARRAY")

enum Operation : std::uint8_t {
#define VECTOR_FUZZER_ENUMERATOR(e, name) e,
    VECTOR_FUZZER_OPERATIONS(VECTOR_FUZZER_ENUMERATOR)
#undef VECTOR_FUZZER_ENUMERATOR
        kOperationCount
};

inline constexpr const char* kOperationNames[kOperationCount] = {
#define VECTOR_FUZZER_NAME(e, name) name,
    VECTOR_FUZZER_OPERATIONS(VECTOR_FUZZER_NAME)
#undef VECTOR_FUZZER_NAME
};

// The fuzzer's world: vector slots and caller's buffers of doubles.
inline constexpr int kSlots = 4;
inline constexpr int kBuffers = 2;
inline constexpr long kBufferSize = 40;
// The most elements a section of distance 0 repeats one double.
inline constexpr long kMaxRepeat = 30;
// The longest vector VECTORCONSTRUCTOR makes, the highest element written
// through RAW.
inline constexpr int kMaxLength = 24;
// The most element accesses through one matrix.
inline constexpr int kMaxMatrixAccesses = 8;
// A matrix's lower bound is the byte's value modulo 7, less 3 (-3..3); bytes
// from kFarLowerBound up name these, by their three low bits.
inline constexpr int kFarLowerBound = 0xF0;
inline constexpr std::int64_t kFarLowerBounds[8] = {1000000,
                                                    -1000000,
                                                    std::int64_t{1} << 40,
                                                    -(std::int64_t{1} << 40),
                                                    std::numeric_limits<std::int32_t>::max(),
                                                    std::numeric_limits<std::int32_t>::min(),
                                                    std::int64_t{1} << 62,
                                                    -(std::int64_t{1} << 62)};

// The most elements a section can have from cell `start` with distance
// `stride` in `space` cells (a section's count is read as below(that + 1)).
inline constexpr long max_count(long space, long start, long stride) {
    if (space == 0) return 0;
    if (stride > 0) return (space - 1 - start) / stride + 1;
    if (stride < 0) return start / (-stride) + 1;
    return kMaxRepeat;
}

// The doubles a single byte names; any other byte below kRawDouble is a
// multiple of 1/8 ((byte - 128) / 8), kRawDouble and above is followed by
// the eight bytes of a double, least significant first.
inline constexpr double kValueTable[] = {
    0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.0, -2.5, 0.1, 4.0, 16.0, 1.0e-3,
    1.0e16, -1.0e16, 1.0e200, -1.0e200, 1.0e-200, 1.0e-310, -1.0e-310,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
    std::bit_cast<double>(std::uint64_t{0x7FF800000000BEEF}), 3.141592653589793, 0.3, 0.7,
    1.0e22, 1.0e300, 6.5e8, -7.0, 1.0 / 3.0, 0.0625, 1.999, 2.001, 1.0e-16};
inline constexpr int kValueTableSize = sizeof kValueTable / sizeof kValueTable[0];
inline constexpr int kRawDouble = 0xF8;

// Reads an input.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool exhausted() const { return at_ >= size_; }
    std::size_t position() const { return at_; }
    // 0 once the input is used up.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // 0..n-1 (0 when n <= 0; a byte is read all the same).
    int below(int n) {
        const std::uint8_t b = byte();
        return n <= 0 ? 0 : b % n;
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double value() {
        const std::uint8_t b = byte();
        if (b < kValueTableSize) return kValueTable[b];
        if (b >= kRawDouble) {
            std::uint64_t raw = 0;
            for (int k = 0; k < 8; ++k) raw |= std::uint64_t{byte()} << (8 * k);
            return std::bit_cast<double>(raw);
        }
        return (static_cast<int>(b) - 128) * 0.125;
    }
    std::int64_t lower_bound() {
        const std::uint8_t b = byte();
        return b >= kFarLowerBound ? kFarLowerBounds[b & 7] : b % 7 - 3;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Writes an input: each call writes what the Input call of the same name
// reads back as its argument. An argument that the reader cannot give back
// (outside its range) makes the program invalid.
class Program {
public:
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Where the first argument outside its range was written; the size of
    // the program when there is none.
    std::size_t first_invalid() const { return valid_ ? bytes_.size() : invalid_at_; }
    Program& byte(int b) {
        if (b < 0 || b > 0xFF) invalid();
        bytes_.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    Program& below(long n, long v) {
        if (n <= 0 ? v != 0 : v < 0 || v >= n || n > 0x100) invalid();
        return byte(static_cast<int>(v));
    }
    Program& between(long lo, long hi, long v) { return below(hi - lo + 1, v - lo); }
    Program& value(double x) {
        const std::uint64_t b = std::bit_cast<std::uint64_t>(x);
        for (int i = 0; i < kValueTableSize; ++i)
            if (std::bit_cast<std::uint64_t>(kValueTable[i]) == b) return byte(i);
        const double eighths = x * 8.0;
        if (eighths >= kValueTableSize - 128 && eighths < kRawDouble - 128 && eighths == static_cast<int>(eighths) &&
            std::bit_cast<std::uint64_t>((static_cast<int>(eighths)) * 0.125) == b)
            return byte(128 + static_cast<int>(eighths));
        byte(kRawDouble);
        for (int k = 0; k < 8; ++k) byte(static_cast<int>((b >> (8 * k)) & 0xFF));
        return *this;
    }
    Program& lower_bound(std::int64_t lower) {
        if (lower >= -3 && lower <= 3) return byte(static_cast<int>(lower + 3));
        for (int k = 0; k < 8; ++k)
            if (kFarLowerBounds[k] == lower) return byte(kFarLowerBound + k);
        invalid();
        return byte(0);
    }

private:
    void invalid() {
        if (valid_) invalid_at_ = bytes_.size();
        valid_ = false;
    }

    std::vector<std::uint8_t> bytes_;
    bool valid_ = true;
    std::size_t invalid_at_ = 0;
};

// One step of a run, as the target saw it.
struct Step {
    Operation operation;
    bool ran;              // false: skipped before the call
    std::size_t end;       // the input position after its bytes
};

// Runs one input as the fuzz target does; with `steps`, records each step.
void run_input(const std::uint8_t* data, std::size_t size, std::vector<Step>* steps);

}  // namespace vector_fuzzer
