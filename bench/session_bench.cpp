// Cost of a whole session as a user types it: READ a 500-point P-V file, FIT a
// third-order Birch-Murnaghan EoS with V0, K0 and K' refined and sigma P in the
// weights, a new log, every pause answered, the result kept, EXIT. The console
// runs in memory; the data file and the log are real files in a scratch folder.
// About 600 lines of console and 580 of log; the counter "console_bytes" checks
// that the whole session ran.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/command_loop.h"

namespace velkor {
namespace {

// READ, FIT with a new log, BM3 from 113, 40, 4, V0, K0, K' refined, sigma P
// weights, 27 pauses, keep the result, no second fit, EXIT.
std::string answers() {
  std::string a = "READ\nbm3_500.dat\nFIT\nfit.log\n0\n2\n3\n113\n40\n4\nN\ny\ny\ny\nY\nN\n";
  a.append(27, '\n');
  a += "Y\nN\nEXIT\n";
  return a;
}

void BM_FitSession(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("velkor_session_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(fs::path(VELKOR_BENCH_DIR) / "bm3_500.dat", dir / "bm3_500.dat", fs::copy_options::overwrite_existing);
  fs::current_path(dir);
  const std::string input = answers();
  std::size_t bytes = 0;
  int status = -1;
  for (auto _ : state) {
    fs::remove("fit.log");
    std::istringstream in(input);
    std::ostringstream out, err;
    status = runSession(in, out, err);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  fs::current_path(home);
  fs::remove_all(dir);
  state.counters["console_bytes"] = static_cast<double>(bytes);
  if (status != 0) state.SkipWithError("the session did not end at EXIT");
}
BENCHMARK(BM_FitSession)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
