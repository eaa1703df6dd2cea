// The longest single answers: how long one typed line can keep a command busy.
//
// The volume search is the cost that multiplies. A pressure above the highest
// one the EoS reaches (Birch-Murnaghan with K' = 1 peaks near 45 at V0 = 100,
// K0 = 160) has no root: the search walks down to the maximum, then reverses at
// every step because the residual grows either way. Its steps then repeat, and
// the search ends as soon as a state comes back (with V0(T), the result the
// 10001 iterations would give); a search that never repeats spends them all. Every command that starts from such a pressure pays that price per
// volume: VDP up to 2^15 volumes (16 refinements), PVCAL 1001 rows of a volume
// and its uncertainties, FFCAL 1001 volumes, ESD and VCAL a handful per answer.
// Thermal mode adds V0(T) and K0(T) to every pressure. Each case below is one
// command run through its handler on one worst answer; its files (names of at most 30 characters) go to
// the current folder. Murnaghan (closed form) and Vinet (no maximum) are not
// worst cases and are left out. A data file of very long lines shows that READ
// costs what the bytes cost, whatever the line lengths.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calc/calc.h"
#include "data/data.h"
#include "eos/eos.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// Parameters as a kept fit leaves them: loaded, with a valid matrix.
RunState peakedState(int family, int order, bool thermal) {
  RunState s;
  s.eosType = family;
  s.eosOrder = order;
  s.thermalMode = thermal ? 1 : 0;
  s.params = {100.0, 160.0, 1.0, -0.05, 3e-5, 1e-8, -0.02};
  if (order < 4) applyImpliedKpp(s);
  s.paramsLoaded = 1;
  s.covarianceValid = 1;
  s.covariance[kV0][kV0] = 0.04;
  s.covariance[kK0][kK0] = 4.0;
  s.covariance[kKp][kKp] = 0.01;
  s.covariance[kK0][kKp] = s.covariance[kKp][kK0] = -0.15;
  return s;
}

// Runs one handler on the given answers, once per iteration, in wall time.
template <class Handler>
void runCommand(benchmark::State& state, RunState&& s, const std::string& answers, Handler handler,
                const fs::path& table = {}) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!table.empty()) fs::remove(table);
    std::istringstream in(answers);
    std::ostringstream out;
    Console c(in, out);
    state.ResumeTiming();
    handler(s, c);
  }
  if (!table.empty()) fs::remove(table);
}

void volumeSearchToItsLimit(benchmark::State& state) {
  const RunState s = peakedState(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 state.range(2) != 0);
  const double p = 900.0;
  for (auto _ : state) benchmark::DoNotOptimize(volumeAt(s, p, 400.0));
}
BENCHMARK(volumeSearchToItsLimit)
    ->ArgNames({"family", "order", "thermal"})
    ->Args({kBirchMurnaghan, 3, 0})
    ->Args({kBirchMurnaghan, 3, 1})
    ->Args({kBirchMurnaghan, 4, 0})
    ->Args({kNaturalStrain, 3, 0})
    ->Args({kNaturalStrain, 4, 1})
    ->Unit(benchmark::kMicrosecond);

// VDP: the volumes below the maximum are found and those above it fall back to
// V0(T), so the integrand has a step and the integral never converges: all 16
// refinements are made. Thermal mode at T = 400, P = 900 (the fallback V0(T)
// differs from the V0 taken at zero pressure); otherwise P = 150 (from P = 300
// on every search fails, the integrand is V0 throughout and three refinements
// suffice).
void vdpBeyondTheMaximum(benchmark::State& state) {
  const bool thermal = state.range(0) != 0;
  runCommand(state, peakedState(kBirchMurnaghan, 3, thermal), thermal ? "N\n900,400\n0\n" : "N\n150\n0\n",
             runVdp);
}
BENCHMARK(vdpBeyondTheMaximum)->ArgName("thermal")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

// PVCAL: 1001 rows up to 999 with uncertainties, all but the first 45 beyond the maximum.
void pvTableBeyondTheMaximum(benchmark::State& state) {
  const bool thermal = state.range(0) != 0;
  const fs::path table = "vrb_pv.csv";
  runCommand(state, peakedState(kBirchMurnaghan, 3, thermal),
             "N\n" + table.string() + "\n999,0.999\n" + (thermal ? "400\n" : ""), runPvcal, table);
}
BENCHMARK(pvTableBeyondTheMaximum)->ArgName("thermal")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

// FFCAL, pressure branch: 1001 volumes up to 999.
void ffTableBeyondTheMaximum(benchmark::State& state) {
  const fs::path table = "vrb_ff.csv";
  runCommand(state, peakedState(kBirchMurnaghan, 3, false), "N\n" + table.string() + "\np\n999,0.999\n", runFfcal,
             table);
}
BENCHMARK(ffTableBeyondTheMaximum)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// ESD and VCAL: one pressure beyond the maximum.
void esdBeyondTheMaximum(benchmark::State& state) {
  runCommand(state, peakedState(kBirchMurnaghan, 3, false), "900\nx\n", runEsd);
}
BENCHMARK(esdBeyondTheMaximum)->UseRealTime()->Unit(benchmark::kMillisecond);

void vcalBeyondTheMaximum(benchmark::State& state) {
  runCommand(state, peakedState(kBirchMurnaghan, 3, false), "N\n900\n-1\n", runVcal);
}
BENCHMARK(vcalBeyondTheMaximum)->UseRealTime()->Unit(benchmark::kMillisecond);

// READ: 500 data lines of a megabyte each after a comment line of a megabyte.
void readMegabyteLines(benchmark::State& state) {
  const fs::path file = "vrb_long.dat";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string tail(1u << 20, ' ');
    out << "TITLE" << tail << "\nFORMAT PRESS VOLUME\n";
    for (int k = 0; k < 500; ++k) out << "    1.0000   99.0000" << tail << "\n";
  }
  runCommand(state, RunState(), file.string() + "\n", runRead);
  fs::remove(file);
}
BENCHMARK(readMegabyteLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velkor
