#include <gtest/gtest.h>

#include "child_process.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

TEST(VectorFatalCodes, ScalarIntoEmptyVectorWritesTheCodeAndEnds) {
    const ChildResult r = run_scenario("scalar_into_empty_vector");
    EXPECT_EQ(r.out, " FATAL.VECT.1\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}
