#include "fit_workers.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>

#include "velkor/compare.h"

namespace velkor::python {

namespace {

// What the evaluation of a datum cost in the last timed cycle of each kind of
// fit (ns; 0 while unknown), so that the next fit of the kind knows before it
// starts whether its cycles are worth threads. Shared by the fits of every
// thread, as the pool is; a value read while another fit writes it is either.
constexpr std::size_t kKinds = 8 * 8 * 2 * 8;
std::array<std::atomic<double>, kKinds> datumCost{};

std::size_t kindOf(const FitProblem& problem) {
  const auto family = static_cast<std::size_t>(static_cast<int>(problem.start.family)) & 7;
  const auto order = static_cast<std::size_t>(problem.start.order) & 7;
  std::size_t sigmas = 0;
  for (std::size_t i = 0; i < 3; ++i) sigmas |= (problem.sigmaInWeights[i] ? 1u : 0u) << i;
  return ((family * 8 + order) * 2 + (problem.start.thermal ? 1 : 0)) * 8 + sigmas;
}

}  // namespace

ParallelFor fitParallelFor(const FitProblem& problem, WorkerPool& pool) {
  if (pool.setting() == 1 || problem.data.size() < kFewestDataForThreads) return nullptr;
  std::atomic<double>& known = datumCost[kindOf(problem)];
  const double cost = known.load(std::memory_order_relaxed);
  if (cost > 0.0 && static_cast<double>(problem.data.size()) * cost < WorkerPool::kShareFrom) return nullptr;
  const unsigned threads = pool.threads();
  if (threads <= 1 || pool.holding(threads)) return nullptr;
  return [&pool, &known](std::size_t count, const std::function<void(std::size_t)>& task) {
    const double found = pool.run(count, [&task](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) task(i);
    });
    if (found > 0.0) known.store(found, std::memory_order_relaxed);  // not NaN
  };
}

namespace {
void eachTask(const std::function<void(std::size_t)>& task, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) task(i);
}
}  // namespace

ParallelFor batchParallelFor(WorkerPool& pool) {
  return [&pool](std::size_t count, const std::function<void(std::size_t)>& task) {
    pool.run(count, [&task](std::size_t begin, std::size_t end) { eachTask(task, begin, end); });
  };
}

ParallelFor compareParallelFor(WorkerPool& pool, std::size_t data) {
  if (pool.setting() == 1 || data < kFewestDataForThreads) return nullptr;
  return [&pool](std::size_t count, const std::function<void(std::size_t)>& task) {
    const SliceTask slice = [&task](std::size_t begin, std::size_t end) { eachTask(task, begin, end); };
    if (count <= static_cast<std::size_t>(kCompareFitCount)) {
      pool.runEach(count, slice);
    } else {
      pool.run(count, slice);
    }
  };
}

}  // namespace velkor::python
