// Speed of the calculation commands: the integral of V dP at an ordinary
// pressure (target under 1 ms) and a 1001-row P-V table with uncertainties
// written to a file (target under 100 ms), for each family that uses the
// volume search, plus Murnaghan's closed form for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "calc/calc.h"
#include "state/run_state.h"
#include "velkor/eos.h"
#include "app/command_loop.h"

namespace velkor {
namespace {

// A family as a benchmark argument: its code.
constexpr std::int64_t code(EosFamily family) { return static_cast<std::int64_t>(family); }

RunState fittedState(EosFamily family) {
  RunState s;
  s.eos.family = family;
  s.eos.order = 3;
  s.eos.params[kV0] = 100.0;
  s.eos.params[kK0] = 160.0;
  s.eos.params[kKp] = 4.3;
  s.eos = withImpliedValues(s.eos);
  s.paramsLoaded = 1;
  s.covarianceValid = 1;
  s.covariance[kV0][kV0] = 0.04;
  s.covariance[kK0][kK0] = 4.0;
  s.covariance[kKp][kKp] = 0.01;
  s.covariance[kK0][kKp] = s.covariance[kKp][kK0] = -0.15;
  return s;
}

void volumeIntegral(benchmark::State& state) {
  const Eos s = fittedState(static_cast<EosFamily>(state.range(0))).eos;
  int refinements = 0;
  for (auto _ : state) {
    const VolumeIntegral r = integralOfVolume(s, 10.0, s.tref);
    benchmark::DoNotOptimize(r.value);
    refinements = r.refinements;
  }
  state.counters["refinements"] = refinements;
}
BENCHMARK(volumeIntegral)->Arg(code(EosFamily::kMurnaghan))->Arg(code(EosFamily::kBirchMurnaghan))->Arg(code(EosFamily::kVinet))->Arg(code(EosFamily::kNaturalStrain))
    ->Unit(benchmark::kMicrosecond);

// The whole PVCAL command: entry answered "no change", a new file, limit 10 by 0.01.
void pvTable(benchmark::State& state) {
  RunState s = fittedState(static_cast<EosFamily>(state.range(0)));
  const std::string name = "/tmp/velkor_calc_bench_" + std::to_string(state.range(0)) + ".csv";
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(name.c_str());
    std::istringstream in("N\n" + name + "\n10,0.01\n");
    std::ostringstream out;
    Console c(in, out);
    state.ResumeTiming();
    runCommand(commandOf(runPvcal), s, c);
  }
  std::remove(name.c_str());
}
BENCHMARK(pvTable)->Arg(code(EosFamily::kMurnaghan))->Arg(code(EosFamily::kBirchMurnaghan))->Arg(code(EosFamily::kVinet))->Arg(code(EosFamily::kNaturalStrain))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkor
