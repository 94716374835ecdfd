// Runs inputs through the fuzz target once each, without the fuzzing engine
// (the corpus as an ordinary test, or a crash input under a debugger), and
// writes or checks the seed inputs described in seeds.cpp.
//
//   fuzz_corpus_replay PATH...           files, or directories of files
//   fuzz_corpus_replay --write-seeds DIR  DIR/seed-* := the seeds (others removed)
//   fuzz_corpus_replay --check-seeds DIR  DIR/seed-* are exactly the seeds
//
// Writing and checking also run every seed and compare the steps the target
// takes (each operation, run or skipped, and where its bytes end) with the
// seed's description.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz_program.hpp"
#include "seeds.hpp"

namespace {

namespace fs = std::filesystem;
using vector_fuzzer::SeedInput;
using vector_fuzzer::Step;

// Replaces what `bytes` held. False means the file could not be opened; an empty file gives an
// empty vector and true.
bool read_file(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The prefix decides what write_seeds deletes and what check_seeds calls stale, so inputs with
// other names can share the directory untouched.
bool is_seed_file(const fs::path& path) { return path.filename().string().starts_with("seed-"); }

// Directories are read one level deep and only for regular files. Other arguments are taken as
// they stand, so a mistyped path is reported later, when it cannot be read.
int replay(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int a = 1; a < argc; ++a) {
        const fs::path path(argv[a]);
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.push_back(path);
        }
    }
    // directory_iterator gives entries in no specified order; sorting makes two runs over the same
    // corpus alike.
    std::sort(inputs.begin(), inputs.end());
    // No input counts as failure, so a test pointed at an empty directory does not pass without
    // having run anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz_corpus_replay: no inputs\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::vector<std::uint8_t> bytes;
        if (!read_file(path, bytes)) {
            std::fprintf(stderr, "fuzz_corpus_replay: cannot read %s\n", path.c_str());
            return 1;
        }
        // Printed before the run, so that if the target aborts, the last line names the input
        // responsible.
        std::fprintf(stderr, "%s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        vector_fuzzer::run_input(bytes.data(), bytes.size(), nullptr);
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}

// Gives the operation's name, a mark if it was skipped, and the end offset, as in "NAME (skipped),
// bytes to 12".
std::string describe(const Step& s) {
    return std::string(vector_fuzzer::kOperationNames[s.operation]) + (s.ran ? "" : " (skipped)") + ", bytes to " +
           std::to_string(s.end);
}

// Runs the seed and compares its steps with its description; false (with
// the first difference on standard error) when they differ.
bool follows_its_plan(const SeedInput& seed) {
    // An argument outside its range would be read back as another value, so the seed is rejected
    // before it runs. An offset equal to the size means that there is no such argument.
    if (seed.first_invalid < seed.bytes.size()) {
        std::fprintf(stderr, "seed-%s: the argument at byte %zu is outside what the fuzzer reads back\n",
                     seed.name.c_str(), seed.first_invalid);
        return false;
    }
    std::fprintf(stderr, "seed-%s (%zu bytes)\n", seed.name.c_str(), seed.bytes.size());
    std::vector<Step> steps;
    vector_fuzzer::run_input(seed.bytes.data(), seed.bytes.size(), &steps);
    // The random seeds carry no plan; for them it is enough that the run returns.
    if (seed.plan.empty()) return true;
    // Goes to the longer of the two lists, so a missing or extra step is a difference too. With
    // three steps planned and two taken, k = 2 fails the size test before indexing and prints
    // "(nothing)" for the fuzzer's side.
    for (std::size_t k = 0; k < std::max(steps.size(), seed.plan.size()); ++k) {
        const bool same = k < steps.size() && k < seed.plan.size() && steps[k].operation == seed.plan[k].operation &&
                          steps[k].ran == seed.plan[k].ran && steps[k].end == seed.plan[k].end;
        if (same) continue;
        std::fprintf(stderr, "seed-%s, step %zu: described as %s, the fuzzer took %s\n", seed.name.c_str(), k + 1,
                     k < seed.plan.size() ? describe(seed.plan[k]).c_str() : "(nothing)",
                     k < steps.size() ? describe(steps[k]).c_str() : "(nothing)");
        // Once one step ends at another byte, the following ones are read from shifted positions,
        // so only the first difference tells anything.
        return false;
    }
    return true;
}

int write_seeds(const fs::path& dir) {
    fs::create_directories(dir);
    // Clears the old seeds first; otherwise a renamed or dropped seed would stay behind and
    // check_seeds would report it.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && is_seed_file(entry.path())) fs::remove(entry.path());
    const std::vector<SeedInput> seeds = vector_fuzzer::seed_inputs();
    for (const SeedInput& seed : seeds) {
        std::ofstream file(dir / ("seed-" + seed.name), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "fuzz_corpus_replay: cannot write seed-%s\n", seed.name.c_str());
            return 1;
        }
    }
    // The plans are compared only after every file is written, so a seed that stops the target is
    // already on disk for a replay under a debugger.
    int status = 0;
    for (const SeedInput& seed : seeds)
        if (!follows_its_plan(seed)) status = 1;
    std::printf("%zu seeds written to %s\n", seeds.size(), dir.c_str());
    return status;
}

// Collects all differences instead of stopping at the first, and changes nothing in the directory.
int check_seeds(const fs::path& dir) {
    const std::vector<SeedInput> seeds = vector_fuzzer::seed_inputs();
    int status = 0;
    // The file names that belong to the present seeds; the last loop reports seed files not in
    // this set.
    std::set<std::string> described;
    for (const SeedInput& seed : seeds) {
        const std::string file = "seed-" + seed.name;
        described.insert(file);
        std::vector<std::uint8_t> bytes;
        if (!read_file(dir / file, bytes)) {
            std::fprintf(stderr, "%s: missing (fuzz_corpus_replay --write-seeds %s)\n", file.c_str(), dir.c_str());
            status = 1;
        } else if (bytes != seed.bytes) {
            std::fprintf(stderr, "%s: differs from its description (fuzz_corpus_replay --write-seeds %s)\n",
                         file.c_str(), dir.c_str());
            status = 1;
        }
        // Runs the seed from memory, so its plan is checked even if its file is missing or stale.
        if (!follows_its_plan(seed)) status = 1;
    }
    for (const auto& entry : fs::directory_iterator(dir))
        if (is_seed_file(entry.path()) && !described.contains(entry.path().filename().string())) {
            std::fprintf(stderr, "%s: no longer described (fuzz_corpus_replay --write-seeds %s)\n",
                         entry.path().filename().c_str(), dir.c_str());
            status = 1;
        }
    if (status == 0) std::printf("%zu seeds as described\n", seeds.size());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The options need exactly one directory after them. With another argument count they fall
    // through to replay and are taken as paths.
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return write_seeds(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--check-seeds") == 0) return check_seeds(argv[2]);
    return replay(argc, argv);
}
