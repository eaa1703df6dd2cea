// How a batch shares its problems out (velkor/batch.h): the problems of few
// data one per task of the caller's ParallelFor, each fitted on the thread
// that takes it; those of many data one after another, each spreading its own
// evaluations over the ParallelFor. So the ParallelFor is never called from
// inside one of its own tasks, and each result is made by the same calls, in
// the same order, as the problem made alone.
#pragma once

#include <cstddef>
#include <vector>

#include "velkor/batch.h"

namespace velkor::batch {

// The results of `count` problems: result i is solve(i, parallelOrNull), a
// problem of fewer than kSpreadData data (size(i)) made on a task of
// `parallel` with no ParallelFor of its own, a larger one on this thread with
// `parallel`; cancelled(i) when the request to stop is seen before it starts.
// Each result is made in its slot by its task.
template <class T, class Size, class Solve, class Cancelled>
BatchResults<T> run(std::size_t count, const ParallelFor& parallel, const CancelFlag* cancel, Size size, Solve solve,
                    Cancelled cancelled) {
  BatchResults<T> results(count);
  const auto stopped = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
  std::vector<std::size_t> few, many;
  for (std::size_t i = 0; i < count; ++i) (parallel && size(i) >= kSpreadData ? many : few).push_back(i);
  const auto one = [&](std::size_t j) {
    const std::size_t i = few[j];
    if (stopped()) {
      results.make(i, [&] { return cancelled(i); });
    } else {
      results.make(i, [&] { return solve(i, ParallelFor{}); });
    }
  };
  if (parallel && few.size() > 1) {
    parallel(few.size(), one);
  } else {
    for (std::size_t j = 0; j < few.size(); ++j) one(j);
  }
  for (const std::size_t i : many) {
    if (stopped()) {
      results.make(i, [&] { return cancelled(i); });
    } else {
      results.make(i, [&] { return solve(i, parallel); });
    }
  }
  results.seal();
  return results;
}

}  // namespace velkor::batch
