// The module's worker threads: one pool, started at the first call that can
// use it, that runs the independent evaluations of a call at once (the points
// of a fit's cycle, the elements of an array). The caller's thread takes part,
// so a call never waits for a thread to start; the workers stay awake for a
// moment after each job, so that the cycles of one fit, which follow each other
// closely, find them ready, and only then sleep. The results do not depend on
// the pool: each task writes a place of its own, and the engine sums in the
// order of the data.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velkor::python {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs task(i) for every i in [0, count), on the workers and this thread;
  // returns when every call has returned. A call made while another is using
  // the workers (from another thread) runs its tasks on its own thread.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  // The pool of the module: one worker fewer than the hardware has threads
  // (the caller's thread is the last), at most kMostWorkers.
  static WorkerPool& shared();
  static constexpr unsigned kMostWorkers = 7;

 private:
  void work();
  // Takes the tasks of the current job in slices until none is left.
  void take(const std::function<void(std::size_t)>& task, std::size_t count);
  // Waits for a job after `seen`; false when the pool ends.
  bool waitForJob(unsigned long seen);

  // The job: written by run() while no worker is inside, then opened.
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};          // the next task to take
  std::atomic<bool> open_{false};             // workers may join the job
  std::atomic<int> inside_{0};                // workers that joined and have not left
  std::atomic<unsigned long> generation_{0};  // counts the jobs
  std::atomic<bool> stop_{false};
  // Sleeping workers wait here; the caller wakes them only when there are any.
  std::mutex sleep_;
  std::condition_variable wake_;
  std::atomic<int> sleepers_{0};
  std::mutex busy_;  // held by the call that has the workers
  std::vector<std::thread> threads_;
};

}  // namespace velkor::python
