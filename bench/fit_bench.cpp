// Cost of one whole refinement: 500 P-V-T data, all seven parameters refined
// (fourth-order Birch-Murnaghan and Natural Strain, the families with a K''),
// sigma P, T and V in the weights (so every datum costs three pressures and one
// derivative vector per cycle). The counter "cycles" is the number of cycles of
// one fit; every iteration starts again from the same perturbed parameters.
#include <benchmark/benchmark.h>

#include <memory>

#include "eos/eos.h"
#include "fit/engine.h"

namespace velkor {
namespace {

std::unique_ptr<RunState> fiveHundredPoints(int family, int order) {
  auto s = std::make_unique<RunState>();
  s->eosType = family;
  s->eosOrder = order;
  s->thermalMode = 1;
  s->params = {100.0, 160.0, 4.5, -0.04, 3e-5, 1e-8, -0.02};
  s->data.count = kMaxPoints;
  s->data.sigmaPresent = {1, 1, 1};
  const double pattern[] = {0.02, -0.03, 0.01, 0.0, -0.01, 0.015, -0.005};
  for (int k = 0; k < kMaxPoints; ++k) {
    DataPoint& p = s->data.point[k];
    p.temperature = 298.0 + 100.0 * (k % 9);
    p.volume = 100.0 - 0.03 * k;
    p.pressure = pressureAt(*s, p.volume, p.temperature) + pattern[k % 7];
    p.sigmaP = 0.03;
    p.sigmaT = 2.0;
    p.sigmaV = 0.01;
  }
  s->refined.fill(1);
  s->shown.fill(1);
  s->sigmaInWeights = {1, 1, 1};
  return s;
}

void BM_RefineParameters(benchmark::State& state) {
  const auto s = fiveHundredPoints(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  EosParams start = s->params;
  start[kV0] *= 1.01;
  start[kK0] *= 1.05;
  start[kKp] *= 1.05;
  int cycles = 0;
  for (auto _ : state) {
    s->params = start;
    const FitOutcome o = refineParameters(*s);
    cycles = o.cycles;
    benchmark::DoNotOptimize(s->params);
  }
  state.counters["cycles"] = cycles;
}
BENCHMARK(BM_RefineParameters)
    ->Args({kBirchMurnaghan, 4})
    ->Args({kNaturalStrain, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkor
