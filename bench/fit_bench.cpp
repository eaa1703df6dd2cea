// Cost of one whole refinement: 500 P-V-T data, all seven parameters refined
// (fourth-order Birch-Murnaghan and Natural Strain, the families with a K''),
// sigma P, T and V in the weights (so every datum costs three pressures and one
// derivative vector per cycle). The counter "cycles" is the number of cycles of
// one fit; every iteration starts again from the same perturbed parameters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "velkor/data.h"
#include "velkor/fit.h"

namespace velkor {
namespace {

// A family as a benchmark argument: its code.
constexpr std::int64_t code(EosFamily family) { return static_cast<std::int64_t>(family); }

Eos thermalEos(EosFamily family, int order) {
  return {.family = family, .order = order, .params = {100.0, 160.0, 4.5, -0.04, 3e-5, 1e-8, -0.02}, .thermal = true};
}

std::vector<DataPoint> fiveHundredPoints(const Eos& truth) {
  std::vector<DataPoint> data(kMaxFilePoints);
  const double pattern[] = {0.02, -0.03, 0.01, 0.0, -0.01, 0.015, -0.005};
  for (int k = 0; k < kMaxFilePoints; ++k) {
    DataPoint& p = data[k];
    p.temperature = 298.0 + 100.0 * (k % 9);
    p.volume = 100.0 - 0.03 * k;
    p.pressure = pressureAt(truth, p.volume, p.temperature) + pattern[k % 7];
    p.sigmaP = 0.03;
    p.sigmaT = 2.0;
    p.sigmaV = 0.01;
  }
  return data;
}

void BM_RefineParameters(benchmark::State& state) {
  const Eos truth = thermalEos(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<DataPoint> data = fiveHundredPoints(truth);
  FitProblem problem{.data = data, .start = truth, .refine = {}, .sigmaInWeights = {true, true, true}};
  problem.refine.fill(true);
  problem.start.params[kV0] *= 1.01;
  problem.start.params[kK0] *= 1.05;
  problem.start.params[kKp] *= 1.05;
  int cycles = 0;
  for (auto _ : state) {
    const FitResult o = fit(problem);
    cycles = o.cycles;
    benchmark::DoNotOptimize(o.eos.params);
  }
  state.counters["cycles"] = cycles;
}
BENCHMARK(BM_RefineParameters)
    ->Args({code(EosFamily::kBirchMurnaghan), 4})
    ->Args({code(EosFamily::kNaturalStrain), 4})
    ->Unit(benchmark::kMillisecond);

// The fit the page's benchmark times (bench/web/fit_500_points.mjs), by the
// core on one thread: bench/bm3_500.dat, third-order Birch-Murnaghan from V0
// 113, K0 40, K' 4, V0, K0 and K' refined, sigma P in the weights.
void BM_FitFiveHundredPoints(benchmark::State& state) {
  DataFile file = readDataFile(VELKOR_BENCH_DIR "/bm3_500.dat");
  settleTemperatures(file.points, false, 298.0);
  Eos start{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {113.0, 40.0, 4.0, 0.0, 0.0, 0.0, 0.0}};
  FitProblem problem{.data = file.points, .start = withImpliedValues(start), .refine = {true, true, true},
                     .sigmaInWeights = {true, false, false}};
  int cycles = 0;
  for (auto _ : state) {
    const FitResult o = fit(problem);
    cycles = o.cycles;
    benchmark::DoNotOptimize(o.eos.params);
  }
  state.counters["cycles"] = cycles;
  state.counters["points"] = static_cast<double>(file.points.size());
}
BENCHMARK(BM_FitFiveHundredPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
