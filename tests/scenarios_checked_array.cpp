// Scenarios that make an array reference with the layout that the
// environment variable TOOLKIT_LAYOUT gives, then read its last element:
//
//   layout_1d   "offset count stride lower"
//   layout_2d   "offset extent stride lower extent stride lower" (rows, then columns)
//
// The first element lies `offset` doubles into an array of 16. Two layouts
// of the README's table of misuse have scenarios of their own.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "checked_array.hpp"
#include "scenario.hpp"

namespace {

double elements[16] = {};

std::istringstream layout() {
    const char* text = std::getenv("TOOLKIT_LAYOUT");
    return std::istringstream(text == nullptr ? "" : text);
}

void read_last(const Array1D<double>& a) {
    if (a.size() > 0) (void)a(a.upper());
}

void read_last(const Array2D<double>& a) {
    if (a.extent(1) > 0 && a.extent(2) > 0) (void)a(a.upper(1), a.upper(2));
}

}  // namespace

SCENARIO(layout_1d) {
    std::istringstream in = layout();
    std::int64_t offset = 0, count = 0, stride = 0, lower = 0;
    in >> offset >> count >> stride >> lower;
    read_last(Array1D<double>(elements + offset, count, stride, lower));
}

SCENARIO(layout_2d) {
    std::istringstream in = layout();
    std::int64_t offset = 0;
    Array2D<double>::Dim rows, columns;
    in >> offset >> rows.extent >> rows.stride >> rows.lower >> columns.extent >> columns.stride >> columns.lower;
    read_last(Array2D<double>(elements + offset, rows, columns));
}

SCENARIO(layout_1d_stride_max) {
    read_last(Array1D<double>(elements, 3, std::numeric_limits<std::ptrdiff_t>::max()));
}

SCENARIO(layout_2d_lower_near_max) {
    read_last(Array2D<double>(elements, {2, 1, 1}, {3, 2, std::numeric_limits<std::int64_t>::max() - 1}));
}
