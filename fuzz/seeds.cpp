// The seed inputs of the vector fuzzer.
//
// Each seed is a small program, written with the operations of the input
// language by name; Seed writes each operation's arguments as the target
// reads them (vector_fuzzer.cpp) and notes the steps the target must take:
// the operation, whether it runs or is skipped, and where its bytes end.
// `fuzz_corpus_replay --write-seeds` and `--check-seeds` run every seed and
// compare its steps with that plan, so a seed that the target would read
// differently shows at once.
#include "seeds.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <utility>

namespace vector_fuzzer {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();
// Taken by position, so reordering kValueTable changes the bytes of the append-specials seed.
const double kPayloadNaN = kValueTable[27];

// An array argument: a section of a caller's buffer, a view of a slot's
// elements (of `space` elements now) or a section of the storage a slot
// keeps alive (of `space` cells).
struct Where {
    // Chooses the selector and the ranges with which Seed::any and Seed::section encode the other
    // fields.
    enum Kind { buffer, view, storage } kind;
    int of;  // the buffer or the slot
    // `space` is stated by the author of a seed, since Seed does not track the slots. It bounds
    // `first` and `count`, so a stale size encodes other bytes than the target expects. `first` is
    // an offset from 0, while `lower` is the index the array gives its first element.
    long space, first, stride, count, lower;
};
// buffer(0, 9, -1, 10) names cells 9, 8, ... 0 of buffer 0.
Where buffer(int b, long first, long stride, long count, long lower = 1) {
    return {Where::buffer, b, kBufferSize, first, stride, count, lower};
}
// `start` counts from 0: view(0, 6, 1, 2, 2) is the second and fourth of six elements.
Where view(int slot, long length, long start, long step, long count, long lower = 1) {
    return {Where::view, slot, length, start, step, count, lower};
}
// `cells` can exceed the vector's present length: after link(0, storage(0, 6, 1, 2, 3)) slot 0 has
// three elements, but its storage still has six cells.
Where storage(int slot, long cells, long first, long stride, long count, long lower = 1) {
    return {Where::storage, slot, cells, first, stride, count, lower};
}

// `scale` matters for kind 2 and `extra` for kind 3, yet gradient_function writes both for every
// kind.
struct Gradient {
    int kind = 0;  // 0 NRF_GN, 1 forward differences, 2 scaled central differences, 3 linked
    double scale = 1.0;
    int extra = 0;
};
constexpr Gradient kForward{1};
Gradient scaled(double scale) { return {2, scale}; }
// `extra` is 0 or 1: the linked gradient has N + extra elements.
Gradient linked(int extra) { return {3, 1.0, extra}; }

// `i` and `j` are indices within the matrix's own bounds, not offsets; Seed::matrix subtracts the
// lower bounds. `value` is used by writes alone. The order of How is part of the encoding, as its
// number is written to the input.
struct Access {
    enum How { read, read_unchecked, write } how;
    long i, j;
    double value = 0.0;
};

// Builds the bytes and the plan side by side. An operation method calls op, which writes the
// operation's number and opens a plan entry, then writes the arguments in the order the target
// reads them, and calls done, which records where the bytes end. Each returns the same object, so
// a chain reads as a program from left to right.
class Seed {
public:
    // Copies the state and leaves the builder as it was. first_invalid lets follows_its_plan
    // report an argument that its range cannot hold, rather than a puzzling difference in steps.
    SeedInput input(std::string name) const {
        return {std::move(name), program_.bytes(), plan_, program_.first_invalid()};
    }

    // The last operation is to be skipped before the call.
    Seed& skipped() {
        // Marks the latest plan entry only, so it has to follow its operation directly. The
        // recorded end stays: the target still reads a skipped operation's arguments.
        plan_.back().ran = false;
        return *this;
    }

    // Lengths below zero can be encoded as well; the construct seed uses -4.
    Seed& construct(int s, int n, double v) { return op(kConstruct).slot(s).between(-4, kMaxLength, n).value(v).done(); }
    // Slot s := a new vector holding `values`.
    Seed& vector(int s, std::initializer_list<double> values) {
        // Not an operation of its own: a list of three values makes four steps, one construct and
        // three raw writes. This matters when matching the step number in a message to the seed's
        // text.
        construct(s, static_cast<int>(values.size()), 0.0);
        int k = 1;
        for (const double v : values) raw_write(s, k++, v);
        return *this;
    }
    Seed& new_empty(int s) { return op(kNewEmpty).slot(s).done(); }
    // The encoding of `w` names no slot for storage, so a storage section here has to be that of
    // slot s itself.
    Seed& link(int s, const Where& w) { return op(kLink).slot(s).buffer_or_own(w).done(); }
    Seed& assign_array(int t, const Where& w) { return op(kAssignArray).slot(t).any(w).done(); }
    Seed& assign_vector(int t, int s) { return op(kAssignVector).slot(t).slot(s).done(); }
    Seed& assign_from_view(int t, const Where& w) { return op(kAssignVectorFromView).slot(t).any(w).done(); }
    Seed& assign_scalar(int s, double v) { return op(kAssignScalar).slot(s).value(v).done(); }
    Seed& array_assign(int s, const Where& w) { return op(kArrayAssign).slot(s).any(w).done(); }
    Seed& dispose(int s) { return op(kDispose).slot(s).done(); }
    Seed& dispose_again(int s) { return op(kDisposeAgain).slot(s).done(); }
    Seed& destroy(int s) { return op(kDestroy).slot(s).done(); }
    Seed& plus(int d, int a, int b) { return op(kPlus).slot(d).slot(a).slot(b).done(); }
    Seed& minus(int d, int a, int b) { return op(kMinus).slot(d).slot(a).slot(b).done(); }
    Seed& times(int d, int a, int b) { return op(kTimes).slot(d).slot(a).slot(b).done(); }
    Seed& scalar_times(int d, int s, double f) { return op(kScalarTimes).slot(d).slot(s).value(f).done(); }
    Seed& dot(int a, int b) { return op(kDot).slot(a).slot(b).done(); }
    // VINVSQRT, VSQRT, VCOS, VSIN, VINV, VABS.
    Seed& function(Operation f, int d, int s) { return op(f).slot(d).slot(s).done(); }
    Seed& powx(int d, int s, double exponent) {
        op(kPowx).slot(d).slot(s);
        // The exponent 2 has a choice of its own, without value bytes. Other exponents, NaN
        // included as it compares unequal to 2, take choice 1 followed by the value.
        if (exponent == 2.0) return below(3, 0).done();
        return below(3, 1).value(exponent).done();
    }
    // VMAX, VMAXABS, VNORM, VUNITVECTOR, NORMALIZE.
    Seed& reduce(Operation f, int s) { return op(f).slot(s).done(); }
    Seed& append(int d, int a, int b) { return op(kAppend).slot(d).slot(a).slot(b).done(); }
    // `flags`: the first of the 40 flags (the rest are false).
    Seed& suppress(int d, int s, std::initializer_list<bool> flags, long first, long stride, long count, long lower = 1) {
        op(kSuppressRow).slot(d).slot(s);
        // Zeroed, so flags left out of the list are false. The list may hold at most kBufferSize
        // flags.
        bool all[kBufferSize] = {};
        long i = 0;
        for (const bool f : flags) all[i++] = f;
        // Packs eight flags into a byte, the first in the lowest bit: {false, true, false, true}
        // gives 2 + 8 = 10 and then bytes of 0.
        for (long k = 0; k < kBufferSize; k += 8) {
            int pattern = 0;
            for (long b = 0; b < 8 && k + b < kBufferSize; ++b) pattern |= (all[k + b] ? 1 : 0) << b;
            program_.byte(pattern);
        }
        // The section picks among the flags, not among the elements of slot s. `first` and
        // `stride` go before `count`, because they determine its upper limit.
        return below(kBufferSize, first).between(-3, 3, stride).below(max_count(kBufferSize, first, stride) + 1, count)
            .between(-3, 3, lower)
            .done();
    }
    Seed& gradient(int d, int x, int h, int kind, bool data = false) {
        return op(kGradient).slot(d).slot(x).slot(h).calls(kind, data).done();
    }
    // Takes no destination slot, unlike gradient.
    Seed& hessian(int x, int h, int kind, bool data = false, const Gradient& g = {}) {
        return op(kHessian).slot(x).slot(h).calls(kind, data).gradient_function(g).done();
    }
    Seed& function_object(int d, int x, int h, bool default_steps, int dimension, int kind, bool data = false,
                          const Gradient& g = {}) {
        // Slot h is encoded even when the default steps are asked for, so the layout does not
        // depend on that choice. Note that true is written as 0. The dimension can be negative and
        // need not equal the length of x.
        return op(kFunctionObject)
            .slot(d)
            .slot(x)
            .slot(h)
            .below(2, default_steps ? 0 : 1)
            .between(-2, 6, dimension)
            .calls(kind, data)
            .gradient_function(g)
            .done();
    }
    // `k` counts elements from 1, whereas buffer_write counts cells from 0.
    Seed& raw_write(int s, int k, double v) { return op(kRawWrite).slot(s).between(1, kMaxLength, k).value(v).done(); }
    Seed& buffer_write(int b, long i, double v) { return op(kBufferWrite).below(kBuffers, b).below(kBufferSize, i).value(v).done(); }
    // *t = std::move(*s)
    Seed& move(int t, int s) { return op(kMoveAssign).slot(t).below(2, 0).slot(s).done(); }
    // *t = std::move(w), w a vector linked over `where`.
    Seed& move(int t, const Where& w) { return op(kMoveAssign).slot(t).below(2, 1).buffer_or_own(w).done(); }
    // rows and columns: extent, distance, lower bound.
    Seed& matrix(int b, long first, std::initializer_list<long> rows, std::initializer_list<long> columns,
                 std::initializer_list<Access> accesses = {}) {
        // Both lists need all three numbers, as they are read by position without a check of their
        // size.
        const long* r = rows.begin();
        const long* c = columns.begin();
        // One choice more than there are buffers: kBuffers stands for a matrix without a buffer,
        // as in unset_matrix.
        op(kMatrix).below(kBuffers + 1, b).below(kBufferSize, first);
        // Lower bounds have their own encoding because they range far beyond the extents; the
        // matrix seed goes up to 2^62 + 1 for an index.
        between(-1, 6, r[0]).between(-4, 4, r[1]).lower_bound(r[2]);
        between(-1, 6, c[0]).between(-9, 9, c[1]).lower_bound(c[2]);
        below(kMaxMatrixAccesses + 1, static_cast<long>(accesses.size()));
        for (const Access& a : accesses) {
            // Indices are written as offsets from the lower bounds. With rows {5, -1, 0} and
            // columns {4, -8, -2}, the access (4, 1) becomes 4 of 5 and 3 of 4. An index outside
            // the bounds is therefore not expressible.
            below(3, a.how).below(r[0], a.i - r[2]).below(c[0], a.j - c[2]);
            // Reads carry no value, so writing one for them would shift all the bytes that follow.
            if (a.how == Access::write) value(a.value);
        }
        return done();
    }
    Seed& unset_matrix() { return matrix(kBuffers, 0, {0, 0, 0}, {0, 0, 0}); }

private:
    // Assumes the operation runs; skipped() corrects that afterwards. The end of 0 is a
    // placeholder until done() sets it.
    Seed& op(Operation o) {
        program_.below(kOperationCount, o);
        plan_.push_back({o, true, 0});
        return *this;
    }
    // The end is an offset from the start of the input, not the length of this operation. Without
    // this call it would stay 0 and the comparison would fail at this step.
    Seed& done() {
        plan_.back().end = program_.bytes().size();
        return *this;
    }
    Seed& slot(int s) { return below(kSlots, s); }
    // `v` lies in 0 to n - 1; the upper limit itself is excluded.
    Seed& below(long n, long v) {
        program_.below(n, v);
        return *this;
    }
    // Both limits are included: the seeds use strides of -3 and of 3 with between(-3, 3, ...).
    Seed& between(long lo, long hi, long v) {
        program_.between(lo, hi, v);
        return *this;
    }
    Seed& value(double v) {
        program_.value(v);
        return *this;
    }
    Seed& lower_bound(long lower) {
        program_.lower_bound(lower);
        return *this;
    }
    // Shared by gradient, hessian and function_object, which all encode the value function and the
    // DATA flag as this pair.
    Seed& calls(int kind, bool data) { return below(3, kind).below(2, data ? 1 : 0); }
    // All three fields are written whatever the kind, as the target reads them without regard to
    // whether the kind uses them.
    Seed& gradient_function(const Gradient& g) { return below(4, g.kind).value(g.scale).below(2, g.extra); }

    // A section of `space` cells, of at least min_count elements.
    Seed& section(const Where& w, long min_count) {
        // A view takes strides from -2 to 2 only, and its count starts at 0 whatever min_count is.
        if (w.kind == Where::view) {
            return below(w.space, w.first).between(-2, 2, w.stride).below(max_count(w.space, w.first, w.stride) + 1, w.count)
                .between(-3, 3, w.lower);
        }
        // The largest count that fits depends on where the section starts and how it steps, so
        // those two are written before the count.
        const long most = max_count(w.space, w.first, w.stride);
        // The count is written as its excess over min_count. With a minimum of 1, storage(0, 6, 1,
        // 2, 3), which is cells 1, 3 and 5, has its count written as 2; a count of 0 would be out
        // of range.
        return below(w.space, w.first).between(-3, 3, w.stride).below(most - min_count + 1, w.count - min_count)
            .between(-3, 3, w.lower);
    }
    // As the target's any_section reads it.
    Seed& any(const Where& w) {
        // The remainder by 4 tells the kind and the quotient the slot: buffers are 0 and 1, a view
        // of slot 1 is 2 + 4 = 6, the storage of slot 2 is 3 + 8 = 11. A buffer number above 1
        // would collide with the views.
        const int kind = w.kind == Where::buffer ? w.of : (w.kind == Where::view ? 2 : 3) + 4 * w.of;
        program_.byte(kind);
        return section(w, 0);
    }
    // As the target's buffer_or_own_section reads it (the slot is the
    // operation's own).
    Seed& buffer_or_own(const Where& w) {
        // The choice after the last buffer means the slot's own storage. w.of is dropped in that
        // case, so a section of another slot's storage cannot be expressed here.
        below(kBuffers + 1, w.kind == Where::buffer ? w.of : kBuffers);
        // A section of own storage needs at least one element, while one of a buffer may be empty.
        return section(w, w.kind == Where::buffer ? 0 : 1);
    }

    // The encoded input so far; done() takes its size as the end of the current step.
    Program program_;
    // One entry per operation, in the order written.
    std::vector<Step> plan_;
};

}  // namespace

// Gives the same bytes on every call, which check_seeds relies on when it compares them with the
// files. After a change to a seed here, the files have to be written again.
std::vector<SeedInput> seed_inputs() {
    std::vector<SeedInput> s;
    // The name becomes the file name after "seed-", so two seeds of one name would overwrite each
    // other.
    const auto add = [&s](const char* name, const Seed& seed) { s.push_back(seed.input(name)); };

    // --- Vectors: making, linking, assigning ---
    add("construct", Seed().construct(0, 3, 2.5).construct(1, 0, 1.0).construct(2, -4, 1.0).construct(3, 4, kNaN)
                         .construct(0, 24, -0.0));
    // Disposes and destroys the same slot twice in a row, and repeats a dispose both on an empty
    // vector and on one with elements.
    add("dispose-destroy", Seed().construct(0, 3, 1.0).dispose(0).dispose(0).destroy(0).destroy(0).new_empty(1)
                               .dispose_again(1).construct(2, 2, 1.0).dispose_again(2));
    // Element 3 of the link is cell 0 + 2 * 2 = 4, so the raw write and the buffer write reach the
    // same cell by two paths. The buffer is read again after the dispose.
    add("link-strided", Seed().link(0, buffer(0, 0, 2, 5)).raw_write(0, 3, 7.0).buffer_write(0, 4, 9.0).dispose(0)
                            .reduce(kMax, 0));
    // Links that run downwards: cells 9 to 0, and 30, 27, ... 9. The same slot serves as both
    // operands.
    add("link-reversed", Seed().link(0, buffer(0, 9, -1, 10)).plus(1, 0, 0).link(2, buffer(1, 30, -3, 8))
                             .times(3, 2, 2).dot(2, 2));
    // Mixes a link of no elements with a vector made by new_empty, as both have nothing to add but
    // reach that state differently. Cell 39 is the last one of a buffer.
    add("link-zero-length", Seed().link(0, buffer(1, 5, 1, 0)).plus(1, 0, 0).new_empty(2).minus(3, 0, 2)
                                .construct(2, 3, 1.0).link(2, buffer(0, 39, 1, 1)).reduce(kNorm, 0));
    // All six elements share cell 3, so the last store decides its content. Slot 1 ends in -1
    // after five values of 0.5, which makes the order of the stores visible.
    add("link-stride-zero", Seed().link(0, buffer(0, 3, 0, 6)).assign_scalar(0, 2.5).construct(1, 6, 0.5)
                                .raw_write(1, 6, -1.0).assign_vector(0, 1).function(kSin, 2, 0));
    // Nothing has been made in slot 1 when the assignment comes, so the plan expects a skip.
    add("relink", Seed().construct(0, 5, 1.0).link(0, buffer(0, 10, 1, 5)).link(0, buffer(1, 0, 1, 3))
                      .assign_vector(1, 0).skipped().link(0, buffer(0, 0, -1, 1)).raw_write(0, 1, -2.5).dispose(0)
                      .buffer_write(0, 0, 3.0).link(0, buffer(0, 0, 1, 2)));
    // LINK over the vector's own storage keeps it alive, as the vector's,
    // until the vector gives it up: by another length assigned, by DISPOSE,
    // by DESTROY, by a LINK elsewhere, or at the end of the input.
    add("link-own-storage",
        Seed().vector(0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}).link(0, storage(0, 6, 1, 2, 3)).raw_write(0, 2, 9.0)
            .link(0, storage(0, 6, 0, 1, 6)).link(0, storage(0, 6, 5, -1, 4)).link(0, storage(0, 6, 2, 0, 5, -3))
            .construct(1, 5, 0.0).assign_vector(1, 0).plus(2, 0, 1).link(0, buffer(0, 0, 1, 4))
            .vector(2, {1.0, 2.0, 3.0, 4.0}).link(2, storage(2, 4, 1, 1, 2)).dispose(2)
            .construct(3, 5, 1.5).link(3, storage(3, 5, 4, -2, 3)).destroy(3)
            .construct(3, 3, 2.0).link(3, storage(3, 3, 0, 1, 2)).assign_vector(3, 0)
            .construct(1, 3, 7.0).link(1, storage(1, 3, 2, -1, 3)).link(1, storage(1, 3, 0, 3, 1))
            .new_empty(2).link(2, storage(2, 0, 0, 1, 1)).skipped());
    // Assignments whose source lies in storage the target keeps alive: in
    // place for the same length, else from a copy made first.
    add("assign-from-own-storage",
        Seed().vector(0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}).link(0, storage(0, 6, 0, 2, 3))
            .assign_array(0, storage(0, 6, 1, 1, 4))
            .vector(1, {1.0, 2.0, 3.0, 4.0, 5.0}).assign_from_view(1, view(1, 5, 0, 1, 3))
            .vector(2, {1.0, 2.0, 3.0, 4.0}).link(2, storage(2, 4, 3, -1, 4)).assign_from_view(2, storage(2, 4, 0, 1, 2))
            .array_assign(2, storage(2, 2, 1, -1, 2))
            .vector(3, {1.0, 2.0, 3.0, 4.0, 5.0}).link(3, storage(3, 5, 0, 1, 3)).assign_array(3, storage(3, 5, 2, 1, 3))
            .assign_from_view(3, storage(3, 5, 4, -2, 3)).array_assign(3, storage(3, 5, 1, 1, 3)));
    // Move assignment from another slot, and from a vector linked over a
    // caller's buffer or over the target's own storage.
    add("move-assign",
        Seed().vector(0, {1.0, 2.0, 3.0, 4.0, 5.0}).move(0, storage(0, 5, 1, 2, 2)).raw_write(0, 1, -1.0)
            .move(0, storage(0, 5, 0, 1, 5)).construct(1, 3, 4.0).move(1, 0).move(2, 1).skipped().new_empty(2)
            .move(2, 1).move(2, 2).move(2, buffer(1, 3, 2, 4)).construct(3, 4, 0.5).move(3, buffer(0, 39, -1, 3))
            .vector(0, {8.0, 9.0}).move(0, storage(0, 2, 1, 0, 4)).move(1, storage(1, 0, 0, 1, 1)).skipped()
            .move(3, 0).assign_vector(0, 3));
    // Targets without elements, of the same length, and longer than the source, then links of
    // three cells and of four that both receive three elements.
    add("assign-vector", Seed().new_empty(0).vector(1, {1.0, 2.0, 3.0}).assign_vector(0, 1).construct(2, 3, 0.0)
                             .assign_vector(2, 1).construct(3, 5, 9.0).assign_vector(3, 1).link(0, buffer(0, 0, 1, 3))
                             .assign_vector(0, 1).link(2, buffer(1, 0, 2, 4)).assign_vector(2, 3));
    // NaN differs from itself and -0.0 equals 0.0, so a plain comparison of values could not tell
    // whether these elements survived.
    add("assign-self", Seed().vector(0, {1.0, kNaN, -0.0}).assign_vector(0, 0).new_empty(1).assign_vector(1, 1)
                           .link(3, buffer(0, 4, -2, 3)).assign_vector(3, 3));
    // The lower bounds 0 and 3 differ from the usual 1: the elements have to be matched by
    // position, not by index. The third source is empty.
    add("assign-array", Seed().new_empty(0).assign_array(0, buffer(0, 0, 2, 5, 0)).assign_array(0, buffer(1, 10, -1, 5, 3))
                            .assign_array(0, buffer(1, 3, 1, 0)).link(1, buffer(0, 0, 1, 4))
                            .assign_array(1, buffer(1, 0, 3, 4)));
    // The first assignment leaves {2, 4}, the second reverses that to {4, 2}. Copying in place
    // from the front would give {4, 4}, as the first store destroys the element still to be read.
    add("assign-array-own-view", Seed().vector(0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}).assign_array(0, view(0, 6, 1, 2, 2))
                                     .assign_array(0, view(0, 2, 1, -1, 2)).link(1, buffer(0, 0, 1, 8))
                                     .assign_array(1, view(1, 8, 2, 1, 6)));
    // Slot 0 covers cells 0 to 7 and slot 1 cells 2 to 9, so target and source share six cells.
    // The last step reverses slot 0 onto itself, where a direct copy in either direction would
    // read cells already overwritten.
    add("assign-overlapping-links", Seed().link(0, buffer(0, 0, 1, 8)).link(1, buffer(0, 2, 1, 8)).assign_vector(0, 1)
                                        .link(2, buffer(0, 20, -1, 8)).assign_vector(2, 1)
                                        .assign_from_view(1, view(1, 8, 1, 1, 7))
                                        .assign_from_view(0, view(0, 8, 7, -1, 8)));
    // Here the source may be shorter than the target: two and no elements into five, and later
    // four into five.
    add("array-assign", Seed().vector(0, {10.0, 20.0, 30.0, 40.0, 50.0}).array_assign(0, buffer(1, 0, 1, 2))
                            .array_assign(0, buffer(0, 5, 1, 0)).array_assign(0, view(0, 5, 4, -1, 5)).new_empty(1)
                            .array_assign(1, buffer(0, 0, 1, 0)).link(2, buffer(1, 0, 2, 5))
                            .array_assign(2, buffer(1, 1, 2, 4, -2)));
    // A constructed vector of length 0 accepts the scalar, whereas one made by new_empty is
    // skipped: the two are different states to the target.
    add("assign-scalar", Seed().construct(0, 0, 1.0).assign_scalar(0, 2.5).link(1, buffer(1, 2, 3, 4))
                             .assign_scalar(1, kSignallingNaN).new_empty(2).assign_scalar(2, 1.0).skipped()
                             .construct(3, 3, 0.0).assign_scalar(3, -0.0));

    // --- Arithmetic and functions ---
    add("arithmetic", Seed().vector(0, {1.0, 2.0, 3.0}).vector(1, {0.5, 0.25, -3.0}).plus(2, 0, 1).minus(3, 0, 1)
                          .times(2, 0, 1).dot(0, 1).dot(0, 0).link(3, buffer(0, 1, 2, 3)).plus(2, 3, 0).minus(2, 0, 3)
                          .times(2, 3, 3));
    // Reaches inf - inf and inf * 0, which give NaN, and 1e308 + 1e308 and its product, which
    // overflow to infinity.
    add("arithmetic-specials", Seed().vector(0, {kInf, 1.0, -kInf, kNaN, 1.0e308}).vector(1, {1.0, 1.0, 1.0, 2.0, 1.0e308})
                                   .plus(2, 0, 1).minus(2, 0, 0).times(3, 0, 1).dot(0, 1).scalar_times(2, 0, 0.0));
    // Summed from the left, 1e16 + 1 rounds back to 1e16 and the result is 0; adding the two large
    // terms first would give 1. The product -1 * 0 is -0.0, which tells a sum started from 0.0
    // from one started with the first product.
    add("dot-order", Seed().vector(0, {1.0e16, 1.0, -1.0e16}).construct(1, 3, 1.0).dot(0, 1).vector(2, {-1.0})
                         .vector(3, {0.0}).dot(2, 3).dot(3, 2));
    // 3 * 0.1 is not exactly 0.3 in doubles, so the rounding of a single product shows. Infinity
    // times 0 gives NaN. The last source takes every odd cell from 39 down to 1.
    add("scalar-times", Seed().vector(0, {3.0}).scalar_times(1, 0, 0.1).vector(2, {1.0, -3.0, 0.5})
                            .scalar_times(3, 2, 2.0).vector(2, {kInf}).scalar_times(3, 2, 0.0).new_empty(1)
                            .scalar_times(3, 1, 2.0).link(0, buffer(1, 39, -2, 20)).scalar_times(2, 0, -7.0));
    // Squaring 1e200 overflows and squaring 1e-200 underflows to 0. The inverses of 0.0 and -0.0
    // are infinities of opposite sign, and the absolute value has to clear the sign of -0.0 as
    // well.
    add("functions", Seed().vector(0, {4.0, 16.0}).function(kInvSqrt, 1, 0).function(kSqrt, 1, 0)
                         .vector(0, {3.0, -2.0, 1.0e200, 1.0e-200, -kInf, kNaN}).powx(1, 0, 2.0).vector(0, {2.0, 0.5})
                         .powx(1, 0, 3.0).vector(0, {4.0, -0.5, 0.0, -0.0}).function(kInv, 1, 0)
                         .vector(0, {-1.5, 2.0, -kInf, -kNaN, -0.0}).function(kAbs, 1, 0));
    // Large arguments such as 1e22 and 1e300 depend on exact reduction by multiples of pi, 1e-310
    // is subnormal, and infinity gives NaN.
    add("trigonometry", Seed().vector(0, {0.0, -0.0, std::numbers::pi, 1.0e22, kInf, kNaN, 1.0e-310, 6.5e8, 1.0e300})
                            .function(kSin, 1, 0).function(kCos, 2, 0).new_empty(3).function(kCos, 1, 3));
    // pow gives NaN for -8 to the power 1/3, infinities of opposite sign for 0.0 and -0.0 to the
    // power -3, and 1 for anything to the power 0, NaN included.
    add("powers", Seed().vector(0, {-8.0, 0.0, -0.0, 1.0, kInf, -kInf, kNaN, 1.0e-310, 2.5}).powx(1, 0, 1.0 / 3.0)
                      .powx(1, 0, -3.0).powx(1, 0, 0.0).powx(1, 0, kNaN).powx(1, 0, 0.5).powx(1, 0, 1.0e300)
                      .powx(1, 0, -kInf));
    // The inputs regression-pow-of-signalling-nan and
    // regression-power-overflow-edge once failed; these two restate them in
    // today's language.
    add("pow-of-signalling-nan", Seed().construct(0, 2, kSignallingNaN).powx(1, 0, 0.0));
    // Slot 3 holds no vector yet, hence the skip. lowest() to the power 1 is itself; the slightest
    // rounding away from zero would turn it into -inf.
    add("power-overflow-edge", Seed().link(0, buffer(0, 4, -3, 0, -1)).assign_from_view(3, view(0, 0, 0, -2, 0, -3))
                                   .skipped().construct(0, 8, std::numeric_limits<double>::lowest()).powx(1, 0, 1.0)
                                   .new_empty(1).function(kSqrt, 2, 0).link(1, buffer(1, 2, 0, 3, -2))
                                   .function(kSqrt, 3, 2));
    // The functions read their sources through strides of 2, -1 and 0; with the last, nine
    // elements all come from cell 7.
    add("functions-strided", Seed().link(0, buffer(0, 0, 2, 6)).function(kInvSqrt, 1, 0).function(kSin, 1, 0)
                                 .powx(1, 0, 1.5).link(2, buffer(1, 17, -1, 5)).function(kAbs, 3, 2)
                                 .function(kInv, 3, 2).function(kSqrt, 3, 2).link(2, buffer(1, 7, 0, 9))
                                 .function(kCos, 3, 2));
    // Both orders of the two zeros are tried, as they compare equal and only the sign shows which
    // was kept. NaN stands alone, after -inf and between numbers, since comparisons with it are
    // false and its position can alter the outcome.
    add("maxima", Seed().vector(0, {-0.0, 0.0}).reduce(kMax, 0).vector(0, {0.0, -0.0}).reduce(kMax, 0)
                      .vector(0, {kNaN}).reduce(kMax, 0).reduce(kMaxAbs, 0).vector(0, {-kInf, kNaN}).reduce(kMax, 0)
                      .vector(0, {1.0, kNaN, 3.0}).reduce(kMax, 0).construct(1, 0, 0.0).reduce(kMax, 1)
                      .reduce(kMaxAbs, 1).new_empty(2).reduce(kMax, 2).reduce(kMaxAbs, 2));
    // -3 and 3 tie in magnitude, as do -5 and 5, so the choice between equals is exercised.
    add("maxabs", Seed().vector(0, {-3.0, 3.0}).reduce(kMaxAbs, 0).vector(0, {2.0, -5.0, 5.0}).reduce(kMaxAbs, 0)
                      .vector(0, {kNaN, -2.0}).reduce(kMaxAbs, 0).vector(0, {-kInf, 1.0}).reduce(kMaxAbs, 0)
                      .vector(0, {kNaN, kNaN}).reduce(kMaxAbs, 0).link(1, buffer(0, 30, -3, 9)).reduce(kMaxAbs, 1));
    // {3, 4} has norm 5. The squares of 1e200 overflow and that of 1e-200 underflows, although the
    // true norms are representable.
    add("norm", Seed().vector(0, {3.0, 4.0}).reduce(kNorm, 0).vector(0, {1.0e200, 1.0e200}).reduce(kNorm, 0)
                    .vector(0, {1.0e-200}).reduce(kNorm, 0).vector(0, {1.0, kNaN}).reduce(kNorm, 0).new_empty(1)
                    .reduce(kNorm, 1).construct(1, 0, 0.0).reduce(kNorm, 1));
    // {3, 4} becomes {0.6, 0.8}. A vector of zeros has norm 0 to divide by, and 1e-200 and 1e200
    // give squares that underflow or overflow.
    add("normalise", Seed().vector(0, {3.0, 4.0}).reduce(kUnitVector, 0).vector(0, {3.0, 4.0}).reduce(kNormalize, 0)
                         .vector(0, {0.0, -0.0}).reduce(kUnitVector, 0).vector(0, {1.0e-200}).reduce(kNormalize, 0)
                         .vector(0, {1.0e200, 1.0e200}).reduce(kUnitVector, 0).new_empty(1).reduce(kNormalize, 1)
                         .new_empty(1).reduce(kUnitVector, 1).link(2, buffer(0, 0, 3, 5)).reduce(kUnitVector, 2)
                         .link(3, buffer(1, 4, 0, 3)).reduce(kNormalize, 3));

    // --- Concatenation and removal ---
    add("append", Seed().vector(0, {1.0, 2.0, 3.0}).vector(1, {4.0, 5.0}).append(2, 0, 1).append(2, 0, 0).new_empty(3)
                      .append(1, 3, 3).append(1, 3, 0).append(1, 0, 3).link(3, buffer(0, 0, 2, 5)).vector(1, {0.5})
                      .append(2, 3, 1).buffer_write(0, 2, -1.0).append(0, 0, 0));
    // The second append has slot 2 as destination and as both operands: its 16 elements become 32,
    // so they have to be read before they are replaced.
    add("append-specials", Seed().vector(0, {kNaN, kInf, -kInf, -0.0, kSignallingNaN, kPayloadNaN})
                               .link(1, buffer(1, 9, -1, 10)).append(2, 1, 0).append(2, 2, 2));
    // An empty list means that all flags are false. The last three calls give five, four and five
    // flags for a vector of three elements.
    add("suppress-row", Seed().vector(0, {10.0, 20.0, 30.0, 40.0}).suppress(1, 0, {false, true, false, true}, 0, 1, 4)
                            .suppress(1, 0, {true, true, true, true}, 0, 1, 4).suppress(1, 0, {}, 0, 1, 4)
                            .vector(0, {10.0, 20.0, 30.0}).suppress(1, 0, {false, true}, 0, 1, 5)
                            .suppress(1, 0, {false, true, false, true}, 0, 1, 4)
                            .suppress(1, 0, {true, true, true, true, true}, 0, 1, 5));
    // Cells 0, 2, 4, 6 of the first list and cells 3, 2, 1, 0 of the second both yield false,
    // true, false, true. With stride 0 the third call reads the true of cell 1 four times.
    add("suppress-row-strided",
        Seed().vector(0, {10.0, kNaN, -0.0, kInf})
            .suppress(1, 0, {false, true, true, false, false, false, true, true}, 0, 2, 4)
            .suppress(1, 0, {true, false, true, false}, 3, -1, 4, 0).suppress(1, 0, {false, true}, 1, 0, 4, -2)
            .new_empty(2).suppress(3, 2, {true}, 0, 1, 0).construct(2, 0, 0.0).suppress(3, 2, {true, true}, 0, 1, 2)
            .link(2, buffer(0, 1, 3, 6)).suppress(3, 2, {false, false, true, false, true, false}, 0, 1, 6));

    // --- Derivatives ---
    add("gradient-parabola", Seed().construct(0, 1, 2.0).construct(1, 1, 1.0e-3).gradient(2, 0, 1, 0)
                                 .gradient(2, 0, 1, 0, true));
    // The steps include a 0 and one more element than x has. Later x is a link that runs
    // downwards, and finally a vector shorter than before.
    add("gradient-sum-of-squares", Seed().vector(0, {0.3, -0.7, 2.0}).vector(1, {1.0e-3, 0.0, 0.5, 9.0})
                                       .gradient(2, 0, 1, 1, true).link(3, buffer(0, 8, -2, 3)).gradient(2, 3, 1, 1)
                                       .vector(0, {11.0, 1.0}).construct(1, 2, 1.0e-3).gradient(2, 0, 1, 2));
    // Covers both empty states for x and for the steps, the one from new_empty and the one
    // constructed with length 0.
    add("gradient-empty", Seed().new_empty(0).construct(1, 0, 0.0).gradient(2, 0, 1, 0).gradient(2, 1, 1, 1)
                              .gradient(3, 1, 0, 2));
    // One of the steps is 0 in the three-element case. The last call passes the same empty slot as
    // point and as steps.
    add("hessian", Seed().construct(0, 1, 2.0).construct(1, 1, 1.0e-3).hessian(0, 1, 0).vector(2, {0.3, 0.7})
                       .construct(3, 2, 1.0e-3).hessian(2, 3, 2, true).vector(2, {1.0, 2.0, 3.0})
                       .vector(3, {1.0e-3, 0.0, 0.5}).hessian(2, 3, 1).new_empty(0).hessian(0, 0, 0));
    // NRF_HN over gradient functions of a caller's own: forward
    // differences, central differences scaled by a factor DATA points to
    // (N + 1 elements), and a gradient linked over a caller's buffer (N or
    // N + 1 elements, no value-function calls).
    add("hessian-gradient-functions",
        Seed().vector(0, {0.3, 0.7}).construct(1, 2, 1.0e-3).hessian(0, 1, 1, false, kForward)
            .hessian(0, 1, 2, true, scaled(0.5)).hessian(0, 1, 0, false, scaled(0.5)).hessian(0, 1, 1, true, linked(1))
            .hessian(0, 1, 1, false, linked(0)).link(2, buffer(0, 9, -3, 3)).vector(3, {1.0e-3, 0.5, 2.0, 9.0})
            .hessian(2, 3, 1, true, kForward).hessian(2, 3, 2, true, scaled(-kInf)).new_empty(2)
            .hessian(2, 3, 0, false, scaled(3.0)).hessian(2, 3, 1, false, linked(1)));
    // The dimensions 0, 3, -2 and 5 are all paired with a point of two elements, so the stated
    // dimension and the actual length disagree.
    add("function-object", Seed().construct(0, 1, 2.0).function_object(1, 0, 0, true, 1, 0).vector(2, {0.3, 0.7})
                               .construct(3, 2, 1.0e-3).function_object(1, 2, 3, false, 0, 2, true)
                               .function_object(1, 2, 3, true, 3, 1).function_object(1, 2, 3, true, -2, 1)
                               .function_object(3, 2, 3, false, 5, 1));
    // Runs the gradient functions through the object too, at last with six elements, the largest
    // dimension that can be encoded.
    add("function-object-gradients",
        Seed().vector(0, {0.3, 0.7, -1.0}).construct(1, 3, 1.0e-3).function_object(2, 0, 1, false, 0, 1, true, kForward)
            .function_object(2, 0, 1, true, 3, 2, true, scaled(4.0)).function_object(3, 0, 1, false, 0, 1, false, linked(1))
            .construct(0, 6, 0.25).function_object(3, 0, 1, true, 6, 1, true, linked(1))
            .function_object(3, 0, 1, true, 6, 0, false, kForward));

    // --- Matrices over a caller's buffer ---
    using A = Access;
    // A skip is expected where an element would lie outside cells 0 to 39: 39 + 2 = 41 for three
    // rows from cell 39, and 2 - 2 * 9 = -16 for three columns at distance -9. The same distance
    // with no columns reaches no cell and runs. The huge lower bounds test that indices are
    // reduced to offsets without overflow.
    add("matrix",
        Seed().matrix(0, 0, {4, 1, 1}, {3, 4, 1}, {{A::read, 1, 1}, {A::write, 2, 3, 7.5}, {A::read, 2, 3}, {A::read_unchecked, 4, 3}})
            .matrix(1, 39, {5, -1, 0}, {4, -8, -2}, {{A::read, 4, 1}, {A::write, 0, -2, -1.0}, {A::read_unchecked, 0, -2}})
            .matrix(0, 10, {3, 0, 1}, {2, 5, 1}, {{A::write, 1, 1, 2.5}, {A::read, 3, 1}, {A::write, 2, 2, kNaN}})
            .matrix(1, 0, {6, 1, -3}, {6, 6, 3}, {{A::read, 2, 8}, {A::write, -3, 3, -0.0}})
            .link(0, buffer(1, 0, 1, 6)).reduce(kMax, 0)
            .matrix(0, 20, {2, 1, std::int64_t{1} << 62}, {3, -3, -(std::int64_t{1} << 40)},
                    {{A::write, (std::int64_t{1} << 62) + 1, -(std::int64_t{1} << 40) + 2, 3.0},
                     {A::read, (std::int64_t{1} << 62) + 1, -(std::int64_t{1} << 40) + 2}})
            .matrix(1, 5, {1, 4, std::numeric_limits<std::int32_t>::max()}, {2, 9, std::numeric_limits<std::int32_t>::min()},
                    {{A::read, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min() + 1}})
            .matrix(0, 3, {0, 1, 1}, {4, 1, 1}, {{A::read, 1, 1}}).matrix(0, 3, {-1, 1, 1}, {-1, 1, 1})
            .unset_matrix().matrix(0, 39, {3, 1, 1}, {1, 1, 1}).skipped()
            .matrix(1, 2, {2, 0, 1}, {0, -9, 2}).matrix(1, 2, {2, 0, 1}, {3, -9, 2}).skipped());

    // --- Random programs ---
    std::mt19937 random(20261221);
    // The standard fixes the sequence of mt19937 but not that of its distributions, so the
    // remainder and the mask keep these bytes the same with every library. All six draw from one
    // generator: changing how much one takes changes those after it.
    for (int i = 0; i < 6; ++i) {
        SeedInput r;
        r.name = "random-" + std::to_string(i);
        // Between 60 and 319 bytes.
        const std::size_t size = 60 + random() % 260;
        for (std::size_t k = 0; k < size; ++k) r.bytes.push_back(static_cast<std::uint8_t>(random() & 0xFF));
        // Arbitrary bytes have no argument to call invalid, so the offset is set to the end. The
        // plan stays empty, which makes follows_its_plan run the input without comparing steps.
        r.first_invalid = size;
        s.push_back(std::move(r));
    }
    return s;
}

}  // namespace vector_fuzzer
