// The module's worker threads: one pool, started at the first call that can
// use it, that runs the independent evaluations of a call at once (the points
// of a fit's cycle, the elements of an array). The caller's thread takes part,
// so a call never waits for a thread to start; the workers stay awake for a
// moment after each job, so that the cycles of one fit, which follow each other
// closely, find them ready. The results do not depend on the pool: each task
// writes a place of its own, and the engine sums in the order of the data.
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
  // returns when every call has returned.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  // The pool of the module: one worker fewer than the hardware has threads
  // (the caller's thread is the last), none on a machine of one.
  static WorkerPool& shared();

 private:
  void work();
  // Takes the tasks of the current job in slices until none is left.
  void take(const std::function<void(std::size_t)>& task, std::size_t count);
  bool waitForJob(unsigned long seen);

  std::mutex mutex_;
  std::condition_variable wake_;  // a job, or the end
  std::condition_variable idle_;  // the last worker has left the job
  std::atomic<unsigned long> generation_{0};  // counts the jobs
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};  // the next task to take
  bool open_ = false;                 // workers may still join the job
  int inside_ = 0;                    // workers that joined and have not left
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velkor::python
