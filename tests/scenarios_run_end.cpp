// Scenarios that write to standard output through several buffered streams
// (and to standard error through std::clog), then end their run through each
// kind of run-ending error. Standard output is the parent's pipe, so stdio
// buffers it fully; after std::ios::sync_with_stdio(false) the C++ streams
// buffer on their own.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "run_end_output.hpp"
#include "scenario.hpp"
#include "storage.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;

namespace {

// Writes each stream's text in two parts, the streams taking turns, and
// leaves everything that is still buffered in its buffer.
void write_to_every_stream() {
    std::ios::sync_with_stdio(false);
    std::FILE* second = fdopen(dup(STDOUT_FILENO), "w");
    const std::string p = run_end_output::printf_text();
    const std::string s = run_end_output::second_stream_text();
    const std::string c = run_end_output::cout_text();
    const std::string w = run_end_output::wcout_text();
    const std::wstring wide(w.begin(), w.end());
    const auto half = [](const auto& text, bool first) {
        return first ? text.substr(0, text.size() / 2) : text.substr(text.size() / 2);
    };
    for (bool first : {true, false}) {
        std::printf("%s", half(p, first).c_str());
        std::fputs(half(s, first).c_str(), second);
        std::cout << half(c, first);
        std::wcout << half(wide, first);
        std::clog << half(run_end_output::clog_text(), first);
    }
}

}  // namespace

SCENARIO(run_end_after_output_bounds) {
    write_to_every_stream();
    VECTORCLASS* v = VECTORCONSTRUCTOR(3, 1.0);
    (void)v->RAW()(4);
}

SCENARIO(run_end_after_output_storage) {
    write_to_every_stream();
    storage::fail_request(1);
    (void)VECTORCONSTRUCTOR(3, 1.0);
}

SCENARIO(run_end_after_output_scalar_into_empty) {
    write_to_every_stream();
    VECTORCLASS v;
    v.VECTORASSIGNSCALAR(1.0);
}

SCENARIO(run_end_after_output_lengths_differ) {
    write_to_every_stream();
    VECTORCLASS* a = VECTORCONSTRUCTOR(3, 1.0);
    VECTORCLASS* b = VECTORCONSTRUCTOR(2, 1.0);
    VECTORCLASS r = a->VECTORPLUSVECTOR(*b);
}
