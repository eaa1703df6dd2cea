// Cost of the EoS operations that the fit and the calculation commands call
// most: pressureAt (every datum, every cycle), volumeAt at an ordinary
// pressure, the analytic derivatives and the derived var-covar at a pressure.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "velkor/eos.h"

namespace velkor {
namespace {

// A family as a benchmark argument: its code.
constexpr std::int64_t code(EosFamily family) { return static_cast<std::int64_t>(family); }

Eos benchEos(EosFamily family, int order) {
  Eos e{.family = family, .order = order, .params = {100.0, 160.0, 4.3, -0.03, 3e-5, 1e-8, -0.02}};
  e = withImpliedValues(e);
  return e;
}

Matrix7 benchCovariance() {
  // Everything starts at zero, so V0, K0 and K' carry a variance of 0.01 (an ESD of 0.1) with no
  // correlations.
  Matrix7 c{};
  for (int i = 0; i < 3; ++i) c[i][i] = 0.01;
  return c;
}

void familyArgs(benchmark::internal::Benchmark* b) {
  b->Args({code(EosFamily::kMurnaghan), 3})->Args({code(EosFamily::kBirchMurnaghan), 3})->Args({code(EosFamily::kBirchMurnaghan), 4})->Args({code(EosFamily::kVinet), 3})->Args(
      {code(EosFamily::kNaturalStrain), 3});
}

void BM_PressureAt(benchmark::State& state) {
  auto s = benchEos(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)));
  double v = 91.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(pressureAt(s, v, 298.0));
  }
}
BENCHMARK(BM_PressureAt)->Apply(familyArgs);

void BM_VolumeAt(benchmark::State& state) {
  auto s = benchEos(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)));
  double p = 12.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(volumeAt(s, p, 298.0));
  }
}
BENCHMARK(BM_VolumeAt)->Apply(familyArgs);

void BM_PressureDerivatives(benchmark::State& state) {
  auto s = benchEos(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)));
  s.thermal = true;
  double v = 91.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(pressureDerivatives(s, v, 700.0));
  }
}
BENCHMARK(BM_PressureDerivatives)->Apply(familyArgs);

void BM_DerivedQuantityCovariance(benchmark::State& state) {
  auto s = benchEos(static_cast<EosFamily>(state.range(0)), static_cast<int>(state.range(1)));
  const Matrix7 covariance = benchCovariance();
  double p = 12.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(derivedQuantityCovariance(s, covariance, p, 298.0));
  }
}
BENCHMARK(BM_DerivedQuantityCovariance)->Apply(familyArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
