// For tests and the fuzzer only: a seam in front of the end of the run.
//
// A program that installs a handler is told of every run-ending error, with
// the exact line that would be written (line end included), before anything
// is flushed or written. The handler must not return: it may abort, throw or
// jump away. Should it return all the same, the run ends as it would have
// without it. The toolkit itself never installs one.
#pragma once

namespace fatal {

enum class Ending {
    vector_code,  // the line goes to standard output, exit status kVectorCodeStatus
    diagnostic,   // the line goes to standard error, exit status kDiagnosticStatus
};

using Handler = void (*)(Ending ending, const char* line);

// Installs `handler` (null: none); returns the one installed before.
Handler set_handler(Handler handler) noexcept;

}  // namespace fatal
