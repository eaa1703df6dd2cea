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
// A job's first tasks run on the caller and are timed. What the rest would
// take tells whether it is worth threads (from kShareFrom of work, where
// they run it half again as fast, measured) and how many: one per
// kWorkWorthAThread of work. Workers are started when a job first
// needs them and sleep on a condition variable of their own between jobs;
// they never spin. The caller wakes two, each of them two more, and so on, so
// that no thread pays for many wake-ups. The caller's thread works too, and
// the tasks are taken in small slices, so a worker that wakes late finds the
// work done and sleeps again: a job never waits for a worker that has not
// started, only for the last slices that others are still running.
//
// On a machine busy with other work (other processes fitting at once) woken
// workers come late or are preempted, and threads stop paying. In the
// automatic setting a job wakes no more workers than there are CPUs that the
// kernel's count of runnable tasks leaves idle; and each job's time against
// its work sets a ceiling on the threads of the next ones (twice the
// smoothed speed-up of the last jobs), down to the caller alone, with threads
// tried again now and then, less often while they keep not paying.
//
// The results do not depend on the pool: each task writes a place of its own,
// and the engine sums in the order of the data. Tasks must not throw.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velkor::python {

// A slice of a job: the tasks [begin, end).
using SliceTask = std::function<void(std::size_t begin, std::size_t end)>;

// The number of CPUs the calling thread may run on (its affinity mask on
// Linux, else the hardware's threads); at least 1.
unsigned usableCpus();
// The tasks the kernel has runnable now, on every CPU, the calling thread
// among them (/proc/loadavg on Linux); 0 where unknown.
unsigned runnableTasks();

class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs slice(begin, end) over disjoint slices that cover [0, count) and
  // returns when every slice has returned. The first slices run on the
  // caller and are timed: they tell what a task costs, and so whether the
  // rest is worth threads, and how many. A call made while another is using
  // the workers (from another thread) runs on its own thread. Returns the
  // cost of a task that the timing found (ns; NaN when nothing was timed:
  // fewer than two tasks, or one thread).
  double run(std::size_t count, const SliceTask& slice);

  // Runs slice over slices that cover [0, count), one task each wherever
  // threads share the job, for a job of a few tasks, each known to be worth
  // a thread of its own (the chains of a comparison, its rows'
  // checks: milliseconds each), shared out at once without timing: timing
  // the first tasks on the caller would run them one after another. The
  // setting, the CPUs, the idle CPUs of a busy machine and the ceiling bound
  // the threads as in run(); the job does not move the ceiling.
  void runEach(std::size_t count, const SliceTask& slice);

  // Runs the tasks on `parts` threads exactly (fewer only where the setting,
  // the CPUs or another call allow fewer), taken `size` tasks at a time,
  // without timing; returns the threads it ran on. For the benchmark of the
  // cost of waking the workers.
  std::size_t runOn(std::size_t count, std::size_t parts, std::size_t size, const SliceTask& slice);

  // The threads a job may use now, the caller's included: the setting, or
  // usableCpus() when it is 0.
  unsigned threads() const;
  // The setting: 0 for usableCpus(), else that many threads (workers beyond
  // n - 1 are stopped; 1 stops them all). Waits for a job in progress. A
  // setting, like a change of the CPUs, starts afresh with every thread it
  // allows.
  void setThreads(unsigned n);
  unsigned setting() const { return setting_.load(std::memory_order_relaxed); }
  // The workers started and not stopped.
  unsigned workers();

  static constexpr unsigned kMostThreads = 1024;
  // The work (ns) from which a job is shared out, and the work each thread
  // gets at least: a job of w ns from kShareFrom on runs on w /
  // kWorkWorthAThread threads. Waking the workers and waiting for the last
  // slices cost a job some 25 us here (bench/worker_pool_bench.cpp, BM_Wake):
  // two threads run 100 us of work 1.1 times as fast as one, 200 us 1.7
  // times; four run 100 us 1.3 times, 200 us twice as fast; so three run
  // 150 us about 1.5 times as fast.
  static constexpr double kShareFrom = 150000.0;
  static constexpr double kWorkWorthAThread = 50000.0;

  // Whether jobs are held to the caller now, of a call that may use
  // `threads`: by a ceiling of one thread (a call that then runs its tasks
  // without the pool counts as a job held, towards the next try of threads),
  // or in the automatic setting by no CPU left idle by other work.
  bool holding(unsigned threads);

  // The pool of the module.
  static WorkerPool& shared();

 private:
  struct Worker;
  // What the pool shares with its workers; replaced in a child process after
  // fork (where the workers do not exist), the old one left alone.
  struct Crew;

  // The part of run() after the timing: `work` ns in `count` tasks, worth
  // `worth` threads.
  void share(std::size_t count, std::size_t worth, std::size_t size, double work, const SliceTask& slice);
  // With the crew's `busy` held: the CPUs of the caller given to the workers
  // when they changed (and the ceiling lifted), and the threads allowed.
  std::size_t allowedThreads(Crew& crew);
  // In the automatic setting: the threads that the `cpus` the caller may
  // use can run beside the other work now (the caller's included); else no
  // bound.
  std::size_t idleThreads(std::size_t cpus);
  // With `busy` held: runs the job on `parts` threads.
  static void runJob(Crew& crew, std::size_t count, std::size_t parts, std::size_t size, const SliceTask& slice);
  static std::size_t startWorkers(Crew& crew, std::size_t parts);
  // A worker's loop; `seen`: the last job asked of it before it started.
  static void work(Crew& crew, Worker& me, std::uint32_t seen);
  static void take(Crew& crew, std::uint32_t generation);
  static bool open(Crew& crew, std::uint32_t generation);
  // Wakes the workers below `node` in the tree of wake-ups (node 0: the
  // caller), of the first `helpers`, for job `generation`.
  static void wakeFrom(Crew& crew, std::size_t node, std::size_t helpers, std::uint32_t generation);
  // The ceiling of the next jobs from how fast a job ran on its threads
  // against the caller alone; no ceiling.
  void adjustCeiling(double speedup);
  void liftCeiling();
  void countHeld();
  void forgetWorkers();  // in the child of a fork

  std::atomic<unsigned> setting_{0};
  // The most threads a job may use now, from how fast the last jobs ran on
  // theirs; held_ counts the jobs held to the caller by a ceiling of one,
  // retryAfter_ those after which two threads are tried again.
  std::atomic<unsigned> ceiling_{kMostThreads};
  std::atomic<unsigned> held_{0};
  std::atomic<unsigned> retryAfter_{0};
  std::atomic<bool> retrying_{false};  // the last job shared out was a retry
  std::atomic<double> speedup_{0.0};   // of the last jobs, smoothed (NaN: none yet)
  // runnableTasks() as last read, and when (ns); read again by whichever
  // call finds it stale.
  std::atomic<unsigned> runnable_{0};
  std::atomic<long long> runnableAt_{0};
  std::unique_ptr<Crew> crew_;
};

}  // namespace velkor::python
