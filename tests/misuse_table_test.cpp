// The table "What misuse does" of the README, row for row: each row as the
// README states it (cause, stream, text, exit status), and each way the
// toolkit has of getting there, run as a child process, ends the run with
// exactly that text on that stream, nothing on the other, and that status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

using namespace test_support;

namespace {

// One way of reaching a row's misuse; a row may have several, each with its own exact output.
struct Case {
    const char* scenario;
    const char* line;  // the whole output, line end included
};

// The first four members mirror the README's four columns and are compared with its cells
// character by character, backticks included. The cases are not in the README; they are what the
// child processes are run on.
struct Row {
    const char* cause;
    const char* stream;  // "stdout" or "stderr"
    const char* text;    // the text column as the README has it
    int status;
    std::vector<Case> cases;
};

// The table is built on the first call and kept, so references to its rows stay valid for the
// whole run.
const std::vector<Row>& rows() {
    // The order is that of the README and is part of the test. For the Hessian row, N * N doubles
    // take 8 * N * N bytes, which reaches 2^64 once N * N reaches 2^61; the square root of that is
    // about 1,518,500,249.99, hence the limit given.
    static const std::vector<Row> table = {
        {"a scalar assigned to an empty vector (`VECTORASSIGNSCALAR`)", "stdout", "` FATAL.VECT.1` + CR LF", 1,
         {{"misuse_scalar_into_empty", " FATAL.VECT.1\r\n"}}},
        {"operands of different lengths in a sum, a difference, an element-wise product or a dot product", "stdout",
         "` FATAL.VECT.2` + CR LF", 1,
         {{"misuse_lengths_differ", " FATAL.VECT.2\r\n"}, {"misuse_dot_lengths_differ", " FATAL.VECT.2\r\n"}}},
        {"an element index outside its array: for instance `ARRAYASSIGNVECTOR` into an array longer than the "
         "vector, `SUPPRESSROW` with fewer flags than elements, a step vector shorter than the point",
         "stderr", "`index I of dimension D is outside the array bounds L:U` + LF", 2,
         {{"misuse_index_outside", "index 4 of dimension 1 is outside the array bounds 1:3\n"},
          {"misuse_too_few_flags", "index 3 of dimension 1 is outside the array bounds 1:2\n"},
          {"misuse_short_step", "index 3 of dimension 1 is outside the array bounds 1:2\n"},
          {"misuse_matrix_column_outside", "index 3 of dimension 2 is outside the array bounds 1:2\n"}}},
        {"a storage request that cannot be met", "stderr", "`insufficient virtual memory` + LF", 2,
         {{"misuse_storage_refused", "insufficient virtual memory\n"}}},
        {"a Hessian whose byte count overflows 64 bits (N ≥ 1,518,500,250)", "stderr",
         "`Cannot allocate array - overflow on array size calculation.` + LF", 2,
         {{"misuse_hessian_overflow", "Cannot allocate array - overflow on array size calculation.\n"}}},
        {"a caller's array of more than 2,147,483,647 elements given to `LINK` or `VECTORASSIGNARRAY`, or a vector "
         "whose `M_RAW` was set to refer to more (its `LENGTH`, and every operation that counts its elements)",
         "stderr", "`array too long for a vector: more than 2147483647 elements` + LF", 2,
         {{"misuse_link_too_long", "array too long for a vector: more than 2147483647 elements\n"},
          {"misuse_assign_array_too_long", "array too long for a vector: more than 2147483647 elements\n"},
          {"length_of_2147483648", "array too long for a vector: more than 2147483647 elements\n"},
          {"append_to_2147483648", "array too long for a vector: more than 2147483647 elements\n"}}},
        {"`APPEND` of more than 2,147,483,647 elements in all", "stderr",
         "`APPEND: the joined vector would hold more than 2147483647 elements` + LF", 2,
         {{"misuse_append_too_long", "APPEND: the joined vector would hold more than 2147483647 elements\n"}}},
        {"an `Array1D` or `Array2D` whose layout overflows 64-bit arithmetic: a distance between elements, a count "
         "or extent, or a lower bound whose addresses or indices do not fit (refused when it is made)",
         "stderr", "`array layout out of range: its addresses or indices overflow 64 bits` + LF", 2,
         {{"layout_1d_stride_max", "array layout out of range: its addresses or indices overflow 64 bits\n"},
          {"layout_2d_lower_near_max", "array layout out of range: its addresses or indices overflow 64 bits\n"}}},
        {"`F_`, `G_` or `H_` of a disposed function object", "stderr",
         "`NEWTONRAPHSONFUNCTIONCLASS: F_ called on a disposed function object` + LF (likewise `G_`, `H_`)", 2,
         {{"misuse_disposed_f", "NEWTONRAPHSONFUNCTIONCLASS: F_ called on a disposed function object\n"},
          {"misuse_disposed_g", "NEWTONRAPHSONFUNCTIONCLASS: G_ called on a disposed function object\n"},
          {"misuse_disposed_h", "NEWTONRAPHSONFUNCTIONCLASS: H_ called on a disposed function object\n"}}},
        {"`G_` or `H_` of a function object without a step vector (`STEP` unset, for instance after "
         "`DESTROY_VECTOR(nrf->STEP)`)",
         "stderr",
         "`NEWTONRAPHSONFUNCTIONCLASS: G_ called on a function object without a step vector` + LF (likewise `H_`)", 2,
         {{"step_destroyed_g", "NEWTONRAPHSONFUNCTIONCLASS: G_ called on a function object without a step vector\n"},
          {"step_destroyed_h",
           "NEWTONRAPHSONFUNCTIONCLASS: H_ called on a function object without a step vector\n"}}},
    };
    return table;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    // A cell of blanks only has no first character to start from; substr would throw on npos.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The rows of the table under "## What misuse does", each split into its cells.
std::vector<std::vector<std::string>> readme_rows() {
    // The README is found from the path this source had when it was built, one directory above
    // tests, so the source tree must still be there when the test runs.
    const auto readme = std::filesystem::path(__FILE__).parent_path().parent_path() / "README.md";
    std::ifstream file(readme);
    // A fatal assertion needs a function returning void, so this one only records the failure. The
    // table then stays empty and the caller's size check stops the test.
    EXPECT_TRUE(file) << "cannot read " << readme;
    std::vector<std::vector<std::string>> table;
    std::string line;
    bool in_section = false;
    int row = 0;
    while (std::getline(file, line)) {
        // Any second-level heading opens or closes the section. Deeper headings do not match,
        // because their third character is another # and not a blank.
        if (line.rfind("## ", 0) == 0) {
            in_section = line == "## What misuse does";
            continue;
        }
        if (!in_section || line.rfind("|", 0) != 0) continue;
        if (++row <= 2) continue;  // the header and the line under it
        std::vector<std::string> cells;
        // Dropping the leading bar avoids an empty first cell, and a bar that ends the line adds
        // none: "| a | b |" gives "a" and "b". A bar inside a cell would split it, so the README's
        // cells must not contain one.
        std::stringstream cells_of(line.substr(1));
        std::string cell;
        while (std::getline(cells_of, cell, '|')) cells.push_back(trimmed(cell));
        table.push_back(cells);
    }
    return table;
}

// The literal between the first pair of backticks in a text cell.
std::string first_literal(const std::string& text) {
    const auto open = text.find('`');
    // When there is no opening backtick, open + 1 wraps to 0; the second search then finds nothing
    // either, and the result is empty.
    const auto close = text.find('`', open + 1);
    // Blanks inside the backticks are kept: the cell "` FATAL.VECT.1` + CR LF" gives "
    // FATAL.VECT.1", whose leading blank is part of the output.
    return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// The names after "likewise" in a text cell: "(likewise `G_`, `H_`)".
std::vector<std::string> likewise_names(const std::string& text) {
    std::vector<std::string> names;
    // The search starts at this word so that the literal at the front of the cell is not taken for
    // a name.
    const auto likewise = text.find("(likewise");
    if (likewise == std::string::npos) return names;
    for (auto open = text.find('`', likewise); open != std::string::npos; open = text.find('`', open + 1)) {
        const auto close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        names.push_back(text.substr(open + 1, close - open - 1));
        // Going on from the closing backtick keeps the pairs in step; otherwise it would be taken
        // for the next opening one.
        open = close;
    }
    return names;
}

// Whether an output line is an instance of the README's text: the words I,
// D, L and U stand for integers, and a function-object row's F_ or G_ for
// itself or a name after "likewise"; the line ends as the stream's lines end.
bool instance_of(const std::string& line, const Row& row) {
    const std::string literal = first_literal(row.text);
    const std::vector<std::string> likewise = likewise_names(row.text);
    const std::string ending = std::string(row.stream) == "stdout" ? "\r\n" : "\n";
    const auto word_at = [&](std::size_t p, std::size_t n) {
        const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
        return (p == 0 || !is_word(literal[p - 1])) && (p + n == literal.size() || !is_word(literal[p + n]));
    };
    std::size_t q = 0;
    for (std::size_t p = 0; p < literal.size(); ++p) {
        if (std::string("IDLU").find(literal[p]) != std::string::npos && word_at(p, 1)) {
            if (q < line.size() && line[q] == '-') ++q;
            const std::size_t digits = q;
            while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q;
            // A placeholder needs at least one digit; a lone minus sign is not a number.
            if (q == digits) return false;
        } else if (!likewise.empty() && (literal.compare(p, 2, "F_") == 0 || literal.compare(p, 2, "G_") == 0) &&
                   word_at(p, 2)) {
            // Near the end of the line this may be shorter than two characters; it then equals no
            // name and the line is refused. So q moves on by 2 only when both characters are
            // there.
            const std::string name = line.substr(q, 2);
            if (name != literal.substr(p, 2) && std::find(likewise.begin(), likewise.end(), name) == likewise.end())
                return false;
            q += 2;
            // The loop adds the other step, so both characters of the name are passed in the
            // literal too.
            ++p;
        } else if (q >= line.size() || line[q++] != literal[p]) {
            return false;
        }
    }
    // The rest must be the line end and nothing else, which refuses both a missing line end and
    // any text after it.
    return line.substr(q) == ending;
}

TEST(MisuseTable, ReadmeHasTheseRowsInThisOrder) {
    const auto readme = readme_rows();
    // Fatal, because the loop uses the README's row count to index the rows here; the check of
    // four cells below guards the column indices in the same way.
    ASSERT_EQ(readme.size(), rows().size());
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const Row& row = rows()[i];
        ASSERT_EQ(readme[i].size(), 4u) << "README row " << i + 1;
        EXPECT_EQ(readme[i][0], row.cause) << "README row " << i + 1;
        EXPECT_EQ(readme[i][1], row.stream) << "README row " << i + 1;
        EXPECT_EQ(readme[i][2], row.text) << "README row " << i + 1;
        // The status is compared as text, so the cell must hold the bare number, for instance "2".
        EXPECT_EQ(readme[i][3], std::to_string(row.status)) << "README row " << i + 1;
    }
}

// The parameter is an index into rows(), counted from 0.
class MisuseRow : public testing::TestWithParam<std::size_t> {};

TEST_P(MisuseRow, EndsTheRunAsTheReadmeSays) {
    const Row& row = rows()[GetParam()];
    const bool on_stdout = std::string(row.stream) == "stdout";
    for (const Case& c : row.cases) {
        SCOPED_TRACE(c.scenario);
        // Closes the chain from README to program: the test above ties the README's text to the
        // row, this ties the row's text to the case's line, and the child run then ties that line
        // to the real output. Without it a case could expect a message the README does not state.
        EXPECT_TRUE(instance_of(c.line, row)) << "the case's text is not the README's: " << c.line;
        // The line is compared in full here, with the actual numbers and names in place of the
        // placeholders.
        expect_run_end(run_scenario(c.scenario), on_stdout ? Stream::out : Stream::err, c.line, row.status);
    }
}

// The end of the range is exclusive, so a row added to the table gets its own test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Readme, MisuseRow, testing::Range<std::size_t>(0, rows().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // Counted from 1, like the row numbers in the messages of the README
                             // test, so both name a row alike.
                             return "row" + std::to_string(info.param + 1);
                         });

}  // namespace
