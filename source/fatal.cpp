#include "fatal.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "fatal_seam.hpp"

namespace fatal {

namespace {

Handler installed = nullptr;

// Everything the program has written so far goes out before the run ends:
// the C++ standard streams first (they may buffer on their own when not
// synchronised with stdio), then every C stdio stream.
void flush_everything() noexcept {
    try {
        std::cout.flush();
        std::clog.flush();
        std::cerr.flush();
        std::wcout.flush();
        std::wclog.flush();
        std::wcerr.flush();
    } catch (...) {
        // A stream set to throw on failure: what could be flushed was.
    }
    std::fflush(nullptr);
}

[[noreturn]] void end_run(Ending ending, const char* line) {
    if (installed != nullptr) installed(ending, line);
    flush_everything();
    std::FILE* stream = ending == Ending::vector_code ? stdout : stderr;
    std::fputs(line, stream);
    std::fflush(stream);
    std::_Exit(ending == Ending::vector_code ? kVectorCodeStatus : kDiagnosticStatus);
}

}  // namespace

Handler set_handler(Handler handler) noexcept {
    const Handler before = installed;
    installed = handler;
    return before;
}

void vector_code(const char* code) {
    char line[64];
    std::snprintf(line, sizeof line, " %s\r\n", code);
    end_run(Ending::vector_code, line);
}

void out_of_memory() { diagnostic("insufficient virtual memory"); }

void bounds(std::int64_t index, int dimension, std::int64_t lower, std::int64_t upper) {
    char line[160];
    std::snprintf(line, sizeof line, "index %" PRId64 " of dimension %d is outside the array bounds %" PRId64 ":%" PRId64 "\n",
                  index, dimension, lower, upper);
    end_run(Ending::diagnostic, line);
}

void diagnostic(const char* message) {
    char line[256];
    std::snprintf(line, sizeof line, "%s\n", message);
    end_run(Ending::diagnostic, line);
}

}  // namespace fatal
