// The seed inputs of the vector fuzzer (fuzz/corpus/seed-*), described in
// seeds.cpp and written by `fuzz_corpus_replay --write-seeds`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_program.hpp"

namespace vector_fuzzer {

struct SeedInput {
    std::string name;  // the file is seed-NAME
    std::vector<std::uint8_t> bytes;
    // The steps the target must take on it (operation, run or skipped, and
    // where its bytes end); empty for the random seeds.
    std::vector<Step> plan;
    // Where the first argument that the target cannot read back was written
    // (the size of the input when there is none).
    std::size_t first_invalid = 0;
};

std::vector<SeedInput> seed_inputs();

}  // namespace vector_fuzzer
