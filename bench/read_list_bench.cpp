// A scripted session that reads a data file of 500 points and lists it with
// parameters loaded (25 pages, a model pressure per point).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_loop.h"

namespace {

void readAndList500(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "velkor_read_list_bench";
  fs::create_directories(dir);
  const fs::path home = fs::current_path();
  // The session opens p500.dat by its bare name, so the working directory has to be the scratch
  // folder while it runs.
  fs::current_path(dir);
  {
    // The enclosing block closes the stream, so all 500 lines are on disk before the first session
    // reads them.
    std::ofstream file("p500.dat");
    file << "TITLE 500 points\nFORMAT PRESS SIGP VOLUME SIGV\n";
    char line[64];
    for (int i = 0; i < 500; ++i) {
      std::snprintf(line, sizeof line, "%10.4f%10.3f%10.4f%10.4f\n", 0.02 * i, 0.01, 112.981 - 0.004 * i, 0.006);
      file << line;
    }
  }
  std::string input = "INPUT\n0\n2\n3\n112.98\n160\n4\nn\nREAD\np500.dat\nLIST\n";
  // 25 pages of 20 points have 24 pauses between them, each answered by an empty line.
  for (int i = 0; i < 24; ++i) input += "\n";
  input += "EXIT\n";
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out, err;
    benchmark::DoNotOptimize(velkor::runSession(in, out, err));
  }
  // Step out of the scratch folder before deleting it.
  fs::current_path(home);
  fs::remove_all(dir);
}
BENCHMARK(readAndList500)->Unit(benchmark::kMillisecond);

}  // namespace
