// The cost of the Python module's worker pool (src/python/worker_pool.h): a job
// of `work` microseconds of arithmetic in all, in tasks of about 0.25 us taken
// 20 at a time (5 us, as the pool takes them), on `threads` threads
// (WorkerPool::runOn; the caller's included; 1: on the caller alone, no
// worker). A job's time less work / threads is what waking the workers and
// waiting for the last slices cost; the work at which two threads run a job
// half again as fast sets kShareFrom, and that at which each further one
// pays, kWorkWorthAThread.
//
// BM_Wake times one job after the workers slept (a pause of 1 ms between
// jobs, not timed), as a job finds them in a fit's cycles or a call from
// Python; BM_Back a job right after the last one, the best case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "../src/python/worker_pool.h"

namespace {

constexpr double kTaskNanoseconds = 250.0;

// A chain of dependent multiply-adds: `steps` of them, about as long each time.
double chain(double x, long steps) {
  for (long i = 0; i < steps; ++i) x = x * 0.999999 + 1e-7;
  return x;
}

long stepsPerTask() {
  static const long steps = [] {
    constexpr long kSteps = 20000000;
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(chain(1.0, kSteps));
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    return static_cast<long>(kTaskNanoseconds / (ns / kSteps)) + 1;
  }();
  return steps;
}

void job(benchmark::State& state, bool pause) {
  const unsigned threads = static_cast<unsigned>(state.range(0));
  const double work = static_cast<double>(state.range(1));  // microseconds
  const std::size_t count = static_cast<std::size_t>(work * 1000.0 / kTaskNanoseconds);
  const long steps = stepsPerTask();
  std::vector<double> out(count);
  velkor::python::WorkerPool pool;
  pool.setThreads(threads);
  const velkor::python::SliceTask slice = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = chain(static_cast<double>(i), steps);
  };
  constexpr std::size_t kSlice = 20;
  pool.runOn(count, threads, kSlice, slice);  // the workers started
  for (auto _ : state) {
    if (pause) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      state.ResumeTiming();
    }
    pool.runOn(count, threads, kSlice, slice);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ideal_us"] = work / threads;
}

void BM_Wake(benchmark::State& state) { job(state, true); }
void BM_Back(benchmark::State& state) { job(state, false); }

void jobs(benchmark::internal::Benchmark* b) {
  for (long threads : {1, 2, 4, 8, 14})
    for (long work : {10, 25, 50, 100, 200, 400, 800}) b->Args({threads, work});
  b->ArgNames({"threads", "work_us"})->UseRealTime()->Unit(benchmark::kMicrosecond);
}

// A fixed number of jobs: the pauses are not timed, so a time limit would
// take minutes of them.
BENCHMARK(BM_Wake)->Apply(jobs)->Iterations(400);
BENCHMARK(BM_Back)->Apply(jobs);

}  // namespace
