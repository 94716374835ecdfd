/*
 * Lays matrix objects over arrays that the tests own and checks that a matrix refers to the same
 * elements as its array instead of holding a copy. Most tests build an Array2D, wrap it, compare
 * the two descriptions and then write through one side and read through the other. Addresses are
 * compared as well as values, since equal values alone would not show sharing. Accesses that end
 * the run are made in child processes, whose message and exit status are compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "matrix_mod.hpp"
#include "test_support.hpp"

using MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY;
using MATRIXCLASS_MOD::MATRIXCLASS;
using Dim = Array2D<double>::Dim;
using namespace test_support;

namespace {
// The matrix object only; the arrays here are the tests' own.
using Matrix = std::unique_ptr<MATRIXCLASS>;

Matrix wrap(const Array2D<double>& a) { return Matrix(MATRIXBY2DDOUBLEARRAY(a)); }

// The matrix keeps the array's place, extents, distances and lower bounds.
void expect_same_shape(const Array2D<double>& m, const Array2D<double>& a) {
    // The array passed in must itself be set; an unset one is checked on its own further down.
    EXPECT_TRUE(m.is_set());
    EXPECT_EQ(m.data(), a.data());
    for (int d = 1; d <= 2; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(m.extent(d), a.extent(d));
        EXPECT_EQ(m.stride(d), a.stride(d));
        EXPECT_EQ(m.lower(d), a.lower(d));
    }
}
}  // namespace

TEST(Matrix, ThreeByTwoFromOneSharesTheArrayBothWays) {
    double a[6] = {11, 21, 31, 12, 22, 32};  // column by column
    const Array2D<double> array = Array2D<double>::column_major(a, 3, 2);
    const Matrix m = wrap(array);
    expect_same_shape(m->M_RAW2D, array);
    EXPECT_EQ(m->M_RAW2D(2, 1), 21.0);
    EXPECT_EQ(&m->M_RAW2D(2, 1), &array(2, 1));
    array(3, 2) = 5.0;
    EXPECT_EQ(m->M_RAW2D(3, 2), 5.0);
    m->M_RAW2D(1, 2) = 7.0;
    // Row 1 of column 2 lies at (1 - 1) + (2 - 1) * 3 = 3.
    EXPECT_EQ(a[3], 7.0);
}

TEST(Matrix, KeepsTheArraysLowerBounds) {
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Array2D<double> array(a, Dim{3, 1, 0}, Dim{3, 3, -1});  // rows 0..2, columns -1..1
    const Matrix m = wrap(array);
    expect_same_shape(m->M_RAW2D, array);
    EXPECT_EQ(&m->M_RAW2D(0, -1), &a[0]);
    // Counted from the lower bounds, this is a[(2 - 0) * 1 + (1 + 1) * 3] = a[8].
    EXPECT_EQ(m->M_RAW2D(2, 1), 9.0);
    EXPECT_EQ(m->M_RAW2D.upper(1), 2);
    EXPECT_EQ(m->M_RAW2D.upper(2), 1);
}

TEST(Matrix, StridedSectionReadsExactlyItsRows) {
    double big[6 * 3];  // 6 x 3, column by column
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 6; ++r) big[r + 6 * c] = 10.0 * (r + 1) + (c + 1);
    // Rows 1, 3 and 5 of the larger array.
    const Array2D<double> section(big, Dim{3, 2, 1}, Dim{3, 6, 1});
    const Matrix m = wrap(section);
    expect_same_shape(m->M_RAW2D, section);
    // Row i of the section is row 2i - 1 of the larger array: (2, 3) is row 3, column 3, which
    // holds 33.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(m->M_RAW2D(i, j), 10.0 * (2 * i - 1) + j) << i << "," << j;
    m->M_RAW2D(2, 3) = -1.0;
    EXPECT_EQ(big[2 + 6 * 2], -1.0);  // row 3 of column 3
    EXPECT_EQ(big[1 + 6 * 2], 23.0);  // the row between is not the section's
}

TEST(Matrix, OneByOneZeroRowsAndUnset) {
    double one = 2.0;
    const Matrix single = wrap(Array2D<double>::column_major(&one, 1, 1));
    EXPECT_EQ(single->M_RAW2D(1, 1), 2.0);
    EXPECT_EQ(single->M_RAW2D.extent(1), 1);
    EXPECT_EQ(single->M_RAW2D.extent(2), 1);

    // The array without rows still points at real storage, so it counts as set and its address can
    // be compared.
    double a[3] = {};
    const Array2D<double> no_rows(a, Dim{0, 1, 1}, Dim{3, 1, 1});
    const Matrix empty = wrap(no_rows);
    expect_same_shape(empty->M_RAW2D, no_rows);
    EXPECT_EQ(empty->M_RAW2D.extent(1), 0);

    // A default-made array refers to nothing, and wrapping it must keep it so; this differs from
    // the set but empty array above.
    const Matrix unset = wrap(Array2D<double>());
    EXPECT_FALSE(unset->M_RAW2D.is_set());
}

// Each matrix object is deleted separately, while the storage they share stays with the test.
TEST(Matrix, TwoMatricesOverOneArrayShareItsStorage) {
    double a[4] = {1, 2, 3, 4};
    const Array2D<double> array = Array2D<double>::column_major(a, 2, 2);
    const Matrix m1 = wrap(array), m2 = wrap(array);
    EXPECT_NE(m1.get(), m2.get());
    EXPECT_EQ(m1->M_RAW2D.data(), m2->M_RAW2D.data());
    m1->M_RAW2D(2, 1) = 9.0;
    EXPECT_EQ(m2->M_RAW2D(2, 1), 9.0);
}

TEST(Matrix, ElementOutsideTheBoundsEndsTheRun) {
    // The first two messages name lower bounds of -1 and 0, so they also show that the check uses
    // the array's own bounds and not 1.
    const struct {
        const char* scenario;
        const char* err;
    } cases[] = {
        {"matrix_column_out_of_bounds", "index 2 of dimension 2 is outside the array bounds -1:1\n"},
        {"matrix_row_out_of_bounds", "index -1 of dimension 1 is outside the array bounds 0:2\n"},
        {"matrix_object_refused", "insufficient virtual memory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        expect_run_end(run_scenario(c.scenario), Stream::err, c.err, fatal::kDiagnosticStatus);
    }
}
