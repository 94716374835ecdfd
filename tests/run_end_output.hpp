// What the run-end scenarios write before the error that ends their run, on
// each stream they use, and how the tests tell the streams' bytes apart once
// they share one pipe.
//
// Every stream writes its own characters only, so that the bytes of each can
// be picked out of the pipe in the order they arrived:
//   printf                       lower-case letters, digits, spaces, newlines
//   a second stdio stream         upper-case letters and '_'
//     (fdopen of a duplicate of descriptor 1)
//   std::cout, unsynchronised     '<', '>', '=' and '#'
//   std::wcout, unsynchronised    '~', '@' and '^'
// std::clog (unsynchronised, so buffered) writes to standard error.
#pragma once

#include <string>

namespace run_end_output {

// More than one stdio buffer's worth, so that part of it has gone out
// before the run ends and part is still buffered.
inline std::string printf_text() {
    std::string s;
    for (int k = 1; k <= 600; ++k) s += "printf line " + std::to_string(k) + "\n";
    return s;
}
inline std::string second_stream_text() { return "SECOND_STDIO_STREAM_FIRST_SECOND_STDIO_STREAM_LAST"; }
inline std::string cout_text() { return "<==>##<==>##<<>>"; }
inline std::string wcout_text() { return "~@~^^~@@~"; }
inline std::string clog_text() { return "clog line one\nclog line two\n"; }

enum class Writer { printf_, second_stream, cout_, wcout_, none };

inline Writer writer_of(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '\n') return Writer::printf_;
    if ((c >= 'A' && c <= 'Z') || c == '_') return Writer::second_stream;
    if (c == '<' || c == '>' || c == '=' || c == '#') return Writer::cout_;
    if (c == '~' || c == '@' || c == '^') return Writer::wcout_;
    return Writer::none;
}

}  // namespace run_end_output
