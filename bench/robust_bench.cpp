// The longest single answers: how long one typed line can keep a command busy.
//
// The volume search is the cost that multiplies: one search takes up to 10001
// steps, and a command pays it per volume: VDP up to 2^15 volumes (16
// refinements), PVCAL 1001 rows of a volume and its uncertainties (about 16
// searches a row), FFCAL 1001 volumes, ESD and VCAL a handful per answer.
// Thermal mode adds V0(T) and K0(T) to every pressure. Two kinds of pressure
// defeat the search:
// - Beyond the highest pressure the EoS reaches (Birch-Murnaghan with K' = 1
//   peaks near 45 at V0 = 100, K0 = 160) there is no root: the search walks to
//   the maximum and then steps back and forth around it. Its states repeat, so
//   it ends as soon as one comes back, with NaN as the step bound would give.
// - Below the rounding noise of a stiff EoS (K0 = 1e11: the residual cannot get
//   under 1e-5 |P| for P of 0.1 and less) the search closes in on the root and
//   then wanders around it without repeating a state, spending all its steps.
// A failed search makes the integral of VDP NaN, which ends it at once (count
// 17). The searches of one VDP, PVCAL or FFCAL answer share a bound on their
// pressure evaluations (kAnswerEvaluations); past it they all end as failed,
// so a table whose searches keep failing has its later rows NaN. Each case below is one command run through its handler on one worst
// answer; its files (names of at most 30 characters) go to the current folder.
// Murnaghan (closed form) is never a worst case. A data file of very long lines
// shows that READ costs what its bytes cost, whatever the line lengths.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "calc/calc.h"
#include "data/data.h"
#include "state/run_state.h"
#include "velkor/eos.h"
#include "app/command_loop.h"

namespace velkor {
namespace {

// A family as a benchmark argument: its code.
constexpr std::int64_t code(EosFamily family) { return static_cast<std::int64_t>(family); }

namespace fs = std::filesystem;

// Parameters as a kept fit leaves them: loaded, with a valid matrix.
RunState fittedState(EosFamily family, int order, bool thermal, double k0, double kp) {
  RunState s;
  s.eos.family = family;
  s.eos.order = order;
  s.eos.thermal = thermal ? 1 : 0;
  s.eos.params = {100.0, k0, kp, -0.05, 3e-5, 1e-8, -0.02};
  if (order < 4) s.eos = withImpliedValues(s.eos);
  s.paramsLoaded = 1;
  s.covarianceValid = 1;
  s.covariance[kV0][kV0] = 0.04;
  s.covariance[kK0][kK0] = 4.0;
  s.covariance[kKp][kKp] = 0.01;
  s.covariance[kK0][kKp] = s.covariance[kKp][kK0] = -0.15;
  return s;
}

// Birch-Murnaghan, K' = 1: the pressure peaks near 45.
RunState peakedState(EosFamily family, int order, bool thermal) { return fittedState(family, order, thermal, 160.0, 1.0); }
// K0 = 1e11: small pressures lie below the rounding noise.
RunState stiffState(EosFamily family, bool thermal) { return fittedState(family, 3, thermal, 1e11, 4.0); }

// Runs one command on the given answers, as the command loop runs it (the
// parameter entry first where the table marks it), once per iteration, in wall time.
template <class Handler>
void runOnce(benchmark::State& state, RunState&& s, const std::string& answers, Handler handler,
                const fs::path& table = {}) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!table.empty()) fs::remove(table);
    std::istringstream in(answers);
    std::ostringstream out;
    Console c(in, out);
    state.ResumeTiming();
    runCommand(commandOf(handler), s, c);
  }
  if (!table.empty()) fs::remove(table);
}

void volumeSearchBeyondTheMaximum(benchmark::State& state) {
  const Eos s = peakedState(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)),
                            state.range(2) != 0).eos;
  for (auto _ : state) benchmark::DoNotOptimize(volumeAt(s, 900.0, 400.0));
}
BENCHMARK(volumeSearchBeyondTheMaximum)
    ->ArgNames({"family", "order", "thermal"})
    ->Args({code(EosFamily::kBirchMurnaghan), 3, 0})
    ->Args({code(EosFamily::kBirchMurnaghan), 3, 1})
    ->Args({code(EosFamily::kBirchMurnaghan), 4, 0})
    ->Unit(benchmark::kMicrosecond);

// Below the noise the searches that spend all their steps are scattered among
// those that converge; the pressure timed is the slowest of 141 from 1e-8 to 0.1.
void volumeSearchBelowTheNoise(benchmark::State& state) {
  const Eos s = stiffState(static_cast<EosFamily>(state.range(0)), state.range(1) != 0).eos;
  double slowest = 0.0, longest = 0.0;
  for (int k = 0; k <= 140; ++k) {
    const double p = std::pow(10.0, -8.0 + 0.05 * k);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(volumeAt(s, p, 400.0));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() > longest) {
      longest = took.count();
      slowest = p;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(volumeAt(s, slowest, 400.0));
  state.counters["pressure"] = slowest;
}
BENCHMARK(volumeSearchBelowTheNoise)
    ->ArgNames({"family", "thermal"})
    ->Args({code(EosFamily::kBirchMurnaghan), 0})
    ->Args({code(EosFamily::kBirchMurnaghan), 1})
    ->Args({code(EosFamily::kVinet), 1})
    ->Args({code(EosFamily::kNaturalStrain), 1})
    ->Unit(benchmark::kMicrosecond);

// VDP beyond the maximum: P = 150, or P = 900 at T = 400 in thermal mode.
void vdpBeyondTheMaximum(benchmark::State& state) {
  const bool thermal = state.range(0) != 0;
  runOnce(state, peakedState(EosFamily::kBirchMurnaghan, 3, thermal), thermal ? "N\n900,400\n0\n" : "N\n150\n0\n",
             runVdp);
}
BENCHMARK(vdpBeyondTheMaximum)->ArgName("thermal")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

// A soft Vinet EoS (V0 1004, K0 0.33, K' 1) at P = 1e6 and 50, and a stiff
// thermal Birch-Murnaghan one (K0 1e13) at P = 0.1 and T = 400.
void vdpAbsurdParameters(benchmark::State& state) {
  const bool soft = state.range(0) != 2;
  RunState s = soft ? fittedState(EosFamily::kVinet, 3, false, 0.33, 1.0) : fittedState(EosFamily::kBirchMurnaghan, 3, true, 1e13, 4.0);
  if (soft) s.eos.params[kV0] = 1004.0;
  if (soft) s.eos = withImpliedValues(s.eos);
  const char* answers[] = {"N\n1e6\n0\n", "N\n50\n0\n", "N\n0.1,400\n0\n"};
  runOnce(state, std::move(s), answers[state.range(0)], runVdp);
}
BENCHMARK(vdpAbsurdParameters)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// VDP below the noise: P = 0.05 at T = 400, every family that searches.
void vdpBelowTheNoise(benchmark::State& state) {
  runOnce(state, stiffState(static_cast<EosFamily>(state.range(0)), true), "N\n0.05,400\n0\n", runVdp);
}
BENCHMARK(vdpBelowTheNoise)
    ->ArgName("family")
    ->Arg(code(EosFamily::kBirchMurnaghan))
    ->Arg(code(EosFamily::kVinet))
    ->Arg(code(EosFamily::kNaturalStrain))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// PVCAL: 1001 rows with uncertainties, up to 999 beyond the maximum (all but the
// first 45), or up to 0.1 below the noise.
void pvTableBeyondTheMaximum(benchmark::State& state) {
  const bool thermal = state.range(0) != 0;
  const fs::path table = "vrb_pv.csv";
  runOnce(state, peakedState(EosFamily::kBirchMurnaghan, 3, thermal),
             "N\n" + table.string() + "\n999,0.999\n" + (thermal ? "400\n" : ""), runPvcal, table);
}
BENCHMARK(pvTableBeyondTheMaximum)->ArgName("thermal")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

void pvTableBelowTheNoise(benchmark::State& state) {
  const bool thermal = state.range(0) != 0;
  const fs::path table = "vrb_pv.csv";
  runOnce(state, stiffState(EosFamily::kBirchMurnaghan, thermal),
             "N\n" + table.string() + "\n0.1,0.0001\n" + (thermal ? "400\n" : ""), runPvcal, table);
}
BENCHMARK(pvTableBelowTheNoise)->ArgName("thermal")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

// FFCAL, pressure branch: 1001 volumes, up to 999 beyond the maximum or up to
// 0.1 below the noise (argument 1).
void ffTable(benchmark::State& state) {
  const fs::path table = "vrb_ff.csv";
  const bool noise = state.range(0) != 0;
  runOnce(state, noise ? stiffState(EosFamily::kBirchMurnaghan, false) : peakedState(EosFamily::kBirchMurnaghan, 3, false),
             "N\n" + table.string() + (noise ? "\np\n0.1,0.0001\n" : "\np\n999,0.999\n"), runFfcal, table);
}
BENCHMARK(ffTable)->ArgName("belowTheNoise")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kSecond);

// ESD and VCAL: one pressure, beyond the maximum or below the noise (argument 1).
void esdOnePressure(benchmark::State& state) {
  const bool noise = state.range(0) != 0;
  runOnce(state, noise ? stiffState(EosFamily::kBirchMurnaghan, false) : peakedState(EosFamily::kBirchMurnaghan, 3, false),
             noise ? "0.001\nx\n" : "900\nx\n", runEsd);
}
BENCHMARK(esdOnePressure)->ArgName("belowTheNoise")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void vcalOnePressure(benchmark::State& state) {
  const bool noise = state.range(0) != 0;
  runOnce(state, noise ? stiffState(EosFamily::kBirchMurnaghan, false) : peakedState(EosFamily::kBirchMurnaghan, 3, false),
             noise ? "N\n0.001\n-1\n" : "N\n900\n-1\n", runVcal);
}
BENCHMARK(vcalOnePressure)->ArgName("belowTheNoise")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// READ: 500 data lines of a megabyte each after a comment line of a megabyte.
void readMegabyteLines(benchmark::State& state) {
  const fs::path file = "vrb_long.dat";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string tail(1u << 20, ' ');
    out << "TITLE" << tail << "\nFORMAT PRESS VOLUME\n";
    for (int k = 0; k < 500; ++k) out << "    1.0000   99.0000" << tail << "\n";
  }
  runOnce(state, RunState(), file.string() + "\n", runRead);
  fs::remove(file);
}
BENCHMARK(readMegabyteLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velkor
