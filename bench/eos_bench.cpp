// Cost of the EoS operations that the fit and the calculation commands call
// most: pressureAt (every datum, every cycle), volumeAt at an ordinary
// pressure, the analytic derivatives and the derived var-covar at a pressure.
#include <benchmark/benchmark.h>

#include <memory>

#include "eos/eos.h"

namespace velkor {
namespace {

std::unique_ptr<RunState> benchState(int family, int order) {
  auto s = std::make_unique<RunState>();
  s->params = {100.0, 160.0, 4.3, -0.03, 3e-5, 1e-8, -0.02};
  s->eosType = family;
  s->eosOrder = order;
  applyImpliedKpp(*s);
  for (int i = 0; i < 3; ++i) s->covariance[i][i] = 0.01;
  return s;
}

void familyArgs(benchmark::internal::Benchmark* b) {
  b->Args({kMurnaghan, 3})->Args({kBirchMurnaghan, 3})->Args({kBirchMurnaghan, 4})->Args({kVinet, 3})->Args(
      {kNaturalStrain, 3});
}

void BM_PressureAt(benchmark::State& state) {
  const auto s = benchState(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double v = 91.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(pressureAt(*s, v, 298.0));
  }
}
BENCHMARK(BM_PressureAt)->Apply(familyArgs);

void BM_VolumeAt(benchmark::State& state) {
  const auto s = benchState(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double p = 12.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(volumeAt(*s, p, 298.0));
  }
}
BENCHMARK(BM_VolumeAt)->Apply(familyArgs);

void BM_PressureDerivatives(benchmark::State& state) {
  const auto s = benchState(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  s->thermalMode = 1;
  double v = 91.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(pressureDerivatives(*s, v, 700.0));
  }
}
BENCHMARK(BM_PressureDerivatives)->Apply(familyArgs);

void BM_DerivedQuantityCovariance(benchmark::State& state) {
  const auto s = benchState(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double p = 12.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(derivedQuantityCovariance(*s, p, 298.0));
  }
}
BENCHMARK(BM_DerivedQuantityCovariance)->Apply(familyArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
