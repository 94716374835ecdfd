// The toolkit's benchmarks: element-wise operations, copies and reductions,
// gradient and Hessian, each beside its references in one run. Before any
// timing, the toolkit's results are checked bit for bit against the
// references that compute the same; a difference ends the run with status 1.
//
//   toolkit_bench [Google Benchmark flags]   e.g. --benchmark_filter=elementwise
//
// scripts/run-benchmarks runs them all and prints the ratios.
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "operands.hpp"
#include "reference_loops.hpp"

namespace {

// The processor's name as /proc/cpuinfo gives it, for the record.
std::string processor_name() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto start = line.find_first_not_of(' ', line.find(':') + 1);
            return start == std::string::npos ? line : line.substr(start);
        }
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        constexpr std::string_view kMinTime = "--benchmark_min_time=";
        if (arg.substr(0, kMinTime.size()) == kMinTime)
            bench::set_min_time(std::strtod(argv[i] + kMinTime.size(), nullptr));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const bool checked = bench::check_elementwise() && bench::check_copies();
    bench::release_operands();
    if (!checked) return 1;
    benchmark::AddCustomContext("cpu_model", processor_name());
    benchmark::AddCustomContext("eigen_simd", eigen::instruction_sets());
    bench::register_elementwise();
    bench::register_copies();
    bench::register_derivatives();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::release_operands();
    return 0;
}
