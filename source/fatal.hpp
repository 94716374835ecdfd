// The ways a run ends on an error. Nothing here returns.
//
//   vector_code   " FATAL.VECT.n" + CR LF on standard output, exit status 1
//   out_of_memory "insufficient virtual memory" on standard error, exit status 2
//   bounds        an index outside its array's bounds, on standard error, exit status 2
//   diagnostic    any other one-line message on standard error, exit status 2
//
// Before the text is written, every C stdio stream and every C++ standard
// stream is flushed, so that what the program wrote before is not lost and
// the text is the last thing on its stream. Then the run ends at once: no
// destructors, no exit handlers, no further output.
#pragma once

#include <cstdint>

namespace fatal {

inline constexpr int kVectorCodeStatus = 1;
inline constexpr int kDiagnosticStatus = 2;

inline constexpr const char* kScalarToEmptyVector = "FATAL.VECT.1";
inline constexpr const char* kLengthMismatch = "FATAL.VECT.2";

[[noreturn]] void vector_code(const char* code);
[[noreturn]] void out_of_memory();
[[noreturn]] void bounds(std::int64_t index, int dimension, std::int64_t lower, std::int64_t upper);
[[noreturn]] void diagnostic(const char* message);

}  // namespace fatal
