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

// Runs solve(i, parallelOrNull) for every problem i of `count`, a problem of
// fewer than kSpreadData data (size(i)) on a task of `parallel` with no
// ParallelFor of its own, a larger one on this thread with `parallel`.
// cancelled(i) marks problem i as not made when the request to stop is seen
// before it starts.
template <class Size, class Solve, class Cancelled>
void run(std::size_t count, const ParallelFor& parallel, const CancelFlag* cancel, Size size, Solve solve,
         Cancelled cancelled) {
  const auto stopped = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
  std::vector<std::size_t> few, many;
  for (std::size_t i = 0; i < count; ++i) (parallel && size(i) >= kSpreadData ? many : few).push_back(i);
  const auto one = [&](std::size_t j) {
    const std::size_t i = few[j];
    if (stopped()) {
      cancelled(i);
    } else {
      solve(i, ParallelFor{});
    }
  };
  if (parallel && few.size() > 1) {
    parallel(few.size(), one);
  } else {
    for (std::size_t j = 0; j < few.size(); ++j) one(j);
  }
  for (const std::size_t i : many) {
    if (stopped()) {
      cancelled(i);
    } else {
      solve(i, parallel);
    }
  }
}

}  // namespace velkor::batch
