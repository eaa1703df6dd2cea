// The module's worker threads: one pool that runs the independent evaluations
// of a call at once (the points of a fit's cycle, the elements of an array).
//
// How many threads a call may use (the caller's own included) is the setting
// of the module (velkor.set_threads, VELKOR_THREADS) or, by default, the
// number of CPUs the calling thread may run on: its affinity mask, read again
// at every job large enough for threads, so that a process started under
// taskset or moved to other CPUs later uses as many threads as it has CPUs,
// and the workers are kept to the same CPUs. With one thread the pool starts
// none and every job runs on the caller.
//
// A job says how many tasks (`grain`) are worth a thread: enough work to pay
// for waking one, several times over. A job of fewer than two grains runs on
// the caller alone; a larger one wakes one worker per further grain, up to the
// threads allowed. Workers are started when a job first needs them and sleep
// on a condition variable of their own between jobs; they never spin. The
// caller's thread works too, and the tasks are taken in slices that shrink
// towards the end of the job, so a worker that wakes late (a busy machine)
// finds the work done and sleeps again: a job never waits for a worker that
// has not started, only for the last slices that others are still running.
//
// The results do not depend on the pool: each task writes a place of its own,
// and the engine sums in the order of the data. Tasks must not throw.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velkor::python {

// A slice of a job: the tasks [begin, end).
using SliceTask = std::function<void(std::size_t begin, std::size_t end)>;

// The number of CPUs the calling thread may run on (its affinity mask on
// Linux, else the hardware's threads); at least 1.
unsigned usableCpus();

class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs slice(begin, end) over disjoint slices that cover [0, count) and
  // returns when every slice has returned; `grain` (at least 1) is the least
  // number of tasks worth a thread. A call made while another is using the
  // workers (from another thread) runs on its own thread.
  void run(std::size_t count, std::size_t grain, const SliceTask& slice);

  // The threads a job may use now, the caller's included: the setting, or
  // usableCpus() when it is 0.
  unsigned threads() const;
  // The setting: 0 for usableCpus(), else that many threads (workers beyond
  // n - 1 are stopped; 1 stops them all). Waits for a job in progress.
  void setThreads(unsigned n);
  unsigned setting() const { return setting_.load(std::memory_order_relaxed); }
  // The workers started and not stopped.
  unsigned workers();

  static constexpr unsigned kMostThreads = 1024;

  // The pool of the module.
  static WorkerPool& shared();

 private:
  struct Worker;
  // What the pool shares with its workers; replaced in a child process after
  // fork (where the workers do not exist), the old one left alone.
  struct Crew;

  void forgetWorkers();  // in the child of a fork
  static void work(Crew& crew, Worker& me);
  static void take(Crew& crew, std::uint32_t generation);
  // Whether job `generation` has tasks left to take.
  static bool open(Crew& crew, std::uint32_t generation);
  // Wakes the workers below `node` in the tree of wake-ups (node 0: the
  // caller), of the first `helpers`, for job `generation`.
  static void wakeFrom(Crew& crew, std::size_t node, std::size_t helpers, std::uint32_t generation);

  std::atomic<unsigned> setting_{0};
  std::unique_ptr<Crew> crew_;
};

}  // namespace velkor::python
