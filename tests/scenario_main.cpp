/*
 * Gathers scenarios registered during static initialisation into one map, then runs the one named
 * on the command line.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "scenario.hpp"

namespace {
// Built on first call, so registrations in other source files work whatever their initialisation
// order.
std::map<std::string, ScenarioBody>& scenarios() {
    static std::map<std::string, ScenarioBody> all;
    return all;
}
}  // namespace

ScenarioRegistration::ScenarioRegistration(const char* name, ScenarioBody body) { scenarios()[name] = body; }

// `toolkit_scenarios NAME` runs one scenario; `toolkit_scenarios --list`
// prints every name, one a line.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& [name, body] : scenarios()) std::printf("%s\n", name.c_str());
        return 0;
    }
    // count() leaves the map unchanged, whereas operator[] would insert an unknown name with a
    // null body.
    if (argc != 2 || scenarios().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: toolkit_scenarios NAME | --list; names:\n");
        for (const auto& [name, body] : scenarios()) std::fprintf(stderr, "  %s\n", name.c_str());
        return 100;
    }
    scenarios()[argv[1]]();
    std::fprintf(stderr, "scenario returned\n");
    return 0;
}
