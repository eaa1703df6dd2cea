// Fits per second per core of the core's batch (velkor/batch.h): 100 000
// small fits, 7-point E-V curves (third-order Birch-Murnaghan, every
// parameter refined, started from the data) and 20-point P-V sets
// (third-order Birch-Murnaghan, sigma P in the weights), through fitEnergyBatch
// and fitBatch on 1, 2, 4 and 8 threads (a ParallelFor of std::threads that
// take the problems in slices). The counters: fits per second of the whole
// batch ("fits/s") and per thread ("fits/s/core"); on a machine with other
// work, read them with the load (uptime).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "velkor/batch.h"
#include "velkor/energy.h"

namespace velkor {
namespace {

constexpr int kSets = 100000;

// A ParallelFor of `threads` std::threads (the caller one of them) that take
// the tasks in slices of 64 from a shared counter.
ParallelFor onThreads(int threads) {
  if (threads <= 1) return nullptr;
  return [threads](std::size_t count, const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (;;) {
        const std::size_t begin = next.fetch_add(64);
        if (begin >= count) return;
        for (std::size_t i = begin; i < std::min(count, begin + 64); ++i) task(i);
      }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  };
}

// Seven volumes within 6 % of V0 of a silicon-like curve, each set with its
// own small noise.
std::vector<std::vector<EnergyPoint>> energySets() {
  Eos eos;
  eos.family = EosFamily::kBirchMurnaghan;
  eos.order = 3;
  eos.params = {20.45, 0.55, 4.3};
  const EnergyCurve curve{eos, -5.42};
  std::vector<std::vector<EnergyPoint>> sets(kSets);
  for (int s = 0; s < kSets; ++s) {
    for (int k = 0; k < 7; ++k) {
      const double v = 20.45 * (0.94 + 0.02 * k);
      const double noise = 1e-5 * (((s * 7 + k) * 2654435761u) % 1000 / 500.0 - 1.0);
      sets[s].push_back({v, energyAt(curve, v) + noise});
    }
  }
  return sets;
}

std::vector<std::vector<DataPoint>> pressureSets() {
  const Eos truth{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {74.7, 160.0, 4.5}};
  std::vector<std::vector<DataPoint>> sets(kSets);
  for (int s = 0; s < kSets; ++s) {
    for (int k = 0; k < 20; ++k) {
      DataPoint p;
      p.volume = 74.7 * (1.0 - 0.006 * k);
      p.temperature = 298.0;
      p.pressure = pressureAt(truth, p.volume, p.temperature) + 0.03 * (((s * 20 + k) * 2654435761u) % 1000 / 500.0 - 1.0);
      p.sigmaP = 0.03;
      sets[s].push_back(p);
    }
  }
  return sets;
}

void report(benchmark::State& state, int threads) {
  state.counters["fits/s"] = benchmark::Counter(static_cast<double>(kSets), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["fits/s/core"] =
      benchmark::Counter(static_cast<double>(kSets) / threads, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EnergyBatch(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  static const std::vector<std::vector<EnergyPoint>> sets = energySets();
  std::vector<EnergyFitProblem> problems;
  for (const auto& s : sets) problems.push_back(energyFitProblem(s, EosFamily::kBirchMurnaghan, 3).problem);
  const ParallelFor parallel = onThreads(threads);
  for (auto _ : state) {
    BatchResults<EnergyFitResult> results = fitEnergyBatch(problems, parallel);
    benchmark::DoNotOptimize(results.begin());
  }
  report(state, threads);
}
BENCHMARK(BM_EnergyBatch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PressureBatch(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  static const std::vector<std::vector<DataPoint>> sets = pressureSets();
  std::vector<FitProblem> problems;
  for (const auto& s : sets) {
    problems.push_back({.data = s, .start = Eos{.family = EosFamily::kBirchMurnaghan, .order = 3,
                                                .params = {74.0, 150.0, 4.0}},
                        .refine = {true, true, true}, .sigmaInWeights = {true, false, false}});
  }
  const ParallelFor parallel = onThreads(threads);
  for (auto _ : state) {
    BatchResults<FitResult> results = fitBatch(problems, parallel);
    benchmark::DoNotOptimize(results.begin());
  }
  report(state, threads);
}
BENCHMARK(BM_PressureBatch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velkor
