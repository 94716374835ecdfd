// What a program wrote before a run-ending error is not lost: every buffered
// stream, C and C++, narrow and wide, goes out before the error's line, each
// in the order it was written, and the error's line is the last thing on its
// stream.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_end_output.hpp"
#include "test_support.hpp"

using namespace test_support;
using run_end_output::Writer;

namespace {

class OutputBeforeTheRunEnds : public testing::TestWithParam<RunEnd> {};

// Standard output holds each stream's text, in order, interleaved as the
// buffers went out, then the fatal code if any and nothing else; standard
// error holds std::clog's text, then the diagnostic if any and nothing else.
TEST_P(OutputBeforeTheRunEnds, ArrivesInOrderBeforeTheErrorsLine) {
    const RunEnd& e = GetParam();
    const ChildResult r = run_scenario(e.scenario);

    const std::string expected[] = {run_end_output::printf_text(), run_end_output::second_stream_text(),
                                    run_end_output::cout_text(), run_end_output::wcout_text()};
    std::size_t written = 0;
    for (const std::string& text : expected) written += text.size();
    ASSERT_GE(r.out.size(), written) << "standard output lost text; it ends \""
                                     << r.out.substr(r.out.size() < 80 ? 0 : r.out.size() - 80) << "\"";
    std::string arrived[4];
    for (std::size_t k = 0; k < written; ++k) {
        const Writer w = run_end_output::writer_of(r.out[k]);
        ASSERT_NE(w, Writer::none) << "byte " << k << " of standard output is '" << r.out[k] << "'";
        arrived[static_cast<int>(w)] += r.out[k];
    }
    EXPECT_EQ(arrived[0], expected[0]) << "printf";
    EXPECT_EQ(arrived[1], expected[1]) << "the second stdio stream";
    EXPECT_EQ(arrived[2], expected[2]) << "std::cout";
    EXPECT_EQ(arrived[3], expected[3]) << "std::wcout";

    const std::string clog = run_end_output::clog_text();
    EXPECT_EQ(r.err.substr(0, clog.size()), clog) << "std::clog";
    ChildResult after = r;
    after.out = r.out.substr(written);
    after.err = r.err.size() >= clog.size() ? r.err.substr(clog.size()) : "";
    expect_run_end(after, e.stream, e.text, e.status);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OutputBeforeTheRunEnds,
    testing::Values(RunEnd{"run_end_after_output_bounds", "index 4 of dimension 1 is outside the array bounds 1:3\n"},
                    RunEnd{"run_end_after_output_storage", "insufficient virtual memory\n"},
                    RunEnd{"run_end_after_output_scalar_into_empty", " FATAL.VECT.1\r\n", Stream::out,
                           fatal::kVectorCodeStatus},
                    RunEnd{"run_end_after_output_lengths_differ", " FATAL.VECT.2\r\n", Stream::out,
                           fatal::kVectorCodeStatus}),
    scenario_name);

}  // namespace
