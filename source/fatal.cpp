/*
 * Prints one line and ends the process through _Exit; out_of_memory gets its stream and status
 * from diagnostic.
 */
#include "fatal.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace fatal {

void vector_code(const char* code) {
    std::fprintf(stdout, " %s\r\n", code);
    // _Exit need not flush stdio buffers, so without this call a redirected standard output could
    // lose the code.
    std::fflush(stdout);
    std::_Exit(kVectorCodeStatus);
}

void out_of_memory() { diagnostic("insufficient virtual memory"); }

void bounds(std::int64_t index, int dimension, std::int64_t lower, std::int64_t upper) {
    std::fprintf(stderr, "index %" PRId64 " of dimension %d is outside the array bounds %" PRId64 ":%" PRId64 "\n",
                 index, dimension, lower, upper);
    std::_Exit(kDiagnosticStatus);
}

void diagnostic(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::_Exit(kDiagnosticStatus);
}

}  // namespace fatal
