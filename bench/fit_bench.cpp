// Cost of one whole refinement: 500 P-V-T data, all seven parameters refined
// (fourth-order Birch-Murnaghan and Natural Strain, the families with a K''),
// sigma P, T and V in the weights (so every datum costs three pressures and one
// derivative vector per cycle). The counter "cycles" is the number of cycles of
// one fit; every iteration starts again from the same perturbed parameters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

}  // namespace
}  // namespace velkor
