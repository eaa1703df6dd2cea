// The ParallelFor that velkor.fit hands the engine (velkor/fit.h): the
// evaluations of each cycle on the module's worker pool (worker_pool.h) when
// they are worth threads, and none at all when they are not, so that a fit
// that one thread runs alone runs the engine's own loop and pays nothing for
// the pool.
#pragma once

#include <cstddef>

#include "velkor/fit.h"
#include "worker_pool.h"

namespace velkor::python {

// The most the evaluation of one datum costs (ns): its pressure and
// derivatives, and a pressure more for each of sigma V and sigma T in the
// weights, some 130 ns at most here (bench/eos_bench.cpp: a thermal
// Birch-Murnaghan EoS), with room for a slower machine.
inline constexpr double kMostDatumCost = 500.0;
// A fit of fewer data never pays for threads, at any cost of an evaluation.
inline constexpr std::size_t kFewestDataForThreads =
    static_cast<std::size_t>(WorkerPool::kShareFrom / kMostDatumCost);

// None for a fit that one thread runs alone: one thread allowed, too few data
// for threads to pay at the most an evaluation costs, fewer than the last fit
// of the same kind (family, order, thermal model, sigmas in the weights)
// showed to be worth threads, or the pool holding its jobs to the caller (a
// busy machine: threads that did not pay, or no CPU idle). Else each cycle runs on pool.run, which times the
// evaluations, shares them out when they pay for it and tells what one cost,
// for the next fit of the kind.
ParallelFor fitParallelFor(const FitProblem& problem, WorkerPool& pool);

// The pool as the ParallelFor of a batch (velkor/batch.h): the tasks of a job
// (the fits of the batch, the evaluations of a large fit) on pool.run, which
// times them and shares them out only when they pay for threads.
ParallelFor batchParallelFor(WorkerPool& pool);

// The pool as the ParallelFor of a comparison of `data` data in all (of a
// batch of comparisons, the sum): a job of at most kCompareFitCount tasks is
// of its chains or its rows' checks, each worth a thread, shared out at once
// (pool.runEach); a larger one (the evaluations of a large fit, the
// comparisons of a batch) goes to pool.run as a batch's. None where the
// comparison is too small for threads to pay (fewer than
// kFewestDataForThreads data: a chain of some 0.1 ms, against some 25 us to
// wake the workers) or one thread is set.
ParallelFor compareParallelFor(WorkerPool& pool, std::size_t data);

}  // namespace velkor::python
