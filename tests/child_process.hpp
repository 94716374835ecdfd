// Runs a program as a child process, as a user would, and captures what it
// writes and how it ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ChildResult {
    std::string out;   // everything written to standard output
    std::string err;   // everything written to standard error
    int status = -1;   // exit status; -1 when the child was killed by a signal
    int signal = 0;    // the signal that ended it, or 0
};

struct ChildOptions {
    // Limit on the child's address space (RLIMIT_AS), in bytes.
    std::optional<unsigned long long> address_space_limit;
};

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options = {});

// The scenario helper executable with one scenario name.
ChildResult run_scenario(const std::string& name, const ChildOptions& options = {});

// Whether this build runs under AddressSanitizer (which reserves address
// space of its own, so address-space limits cannot be tested).
bool built_with_address_sanitizer();
