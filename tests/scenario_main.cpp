/*
 * Collects scenarios by name before main starts, then runs the one named on the command line.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "scenario.hpp"

namespace {
// Built on first use, because registrations in other source files may run before this file's own
// statics are initialised.
std::map<std::string, ScenarioBody>& scenarios() {
    static std::map<std::string, ScenarioBody> all;
    return all;
}
}  // namespace

ScenarioRegistration::ScenarioRegistration(const char* name, ScenarioBody body) { scenarios()[name] = body; }

int main(int argc, char** argv) {
    if (argc != 2 || scenarios().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: toolkit_scenarios NAME; names:\n");
        for (const auto& [name, body] : scenarios()) std::fprintf(stderr, "  %s\n", name.c_str());
        return 100;
    }
    scenarios()[argv[1]]();
    std::fprintf(stderr, "scenario returned\n");
    return 0;
}
