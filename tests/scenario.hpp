// Scenarios for the scenario helper executable: each is a small program that
// the tests run as a child process (`toolkit_scenarios NAME`).
//
//   SCENARIO(scalar_into_empty_vector) { ... }
//
// A scenario that returns ends the process with status 0 after writing
// "scenario returned" to standard error, so a run that should have ended
// earlier is told apart from one that did.
#pragma once

using ScenarioBody = void (*)();

struct ScenarioRegistration {
    ScenarioRegistration(const char* name, ScenarioBody body);
};

#define SCENARIO(name)                                                        \
    static void scenario_##name();                                            \
    static const ScenarioRegistration registration_##name{#name, scenario_##name}; \
    static void scenario_##name()
