// The worker pool of the Python module (src/python/worker_pool.h): every task
// of a job runs exactly once, whatever the threads; a job too small for
// threads, or a setting of one thread, starts no worker; the setting stops
// workers; the affinity mask of the caller bounds the threads and is given to
// the workers; callers from several threads at once, a setting changed
// meanwhile and a fork are safe; jobs that threads did not speed up keep the
// next ones on the caller; a job of a few heavy tasks is shared out at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../src/python/worker_pool.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace velkor::python {
namespace {

// A task that takes at least `ns` nanoseconds.
void busy(double ns) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(static_cast<long>(ns));
  while (std::chrono::steady_clock::now() < until) {
  }
}

// Runs a job of `count` tasks of at least `ns` each and counts how often each
// ran; `cost` gets what the pool found a task to cost.
std::vector<int> runsOf(WorkerPool& pool, std::size_t count, double ns = 0.0, double* cost = nullptr) {
  std::vector<std::atomic<int>> runs(count);
  const double found = pool.run(count, [&](std::size_t begin, std::size_t end) {
    ASSERT_LT(begin, end);
    ASSERT_LE(end, count);
    for (std::size_t i = begin; i < end; ++i) {
      if (ns > 0.0) busy(ns);
      runs[i].fetch_add(1, std::memory_order_relaxed);
    }
  });
  if (cost != nullptr) *cost = found;
  std::vector<int> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = runs[i].load();
  return out;
}

// Jobs whose work (count times ns) is far from the bounds: below the work
// from which a job is shared out (kShareFrom, 0.15 ms) on the caller alone,
// far above it on as many threads as allowed (one per 50 us of work).
struct JobCase {
  std::size_t count;
  double ns;  // each task
  unsigned threads;
  unsigned workers;  // the workers the job starts
};

constexpr JobCase kJobCases[] = {
    {0, 0, 4, 0},         {1, 100000, 4, 0},    // nothing, or one task: the caller
    {30, 1000, 8, 0},     {1000, 0, 8, 0},      // 30 us, and some 20 us: the caller
    {60, 1000, 8, 0},                           // 60 us: the caller
    {1000, 1000, 4, 3},   {2000, 1000, 8, 7},   // 1 and 2 ms: as many as the setting allows
    {40, 100000, 16, 15},                       // 4 ms in tasks of 0.1 ms
    {200000, 50, 6, 5},                         // 10 ms in tasks of 50 ns
    {2000, 1000, 1, 0},                         // one thread: no worker
};

// The first job of a pool starts the workers it is worth; the next ones may
// use fewer (the ceiling that follows how fast they ran), never more.
TEST(WorkerPool, runsEveryTaskOnceOnTheThreadsItsWorkIsWorth) {
  for (const JobCase& c : kJobCases) {
    WorkerPool pool;
    pool.setThreads(c.threads);
    for (int round = 0; round < 5; ++round) {
      EXPECT_EQ(runsOf(pool, c.count, c.ns), std::vector<int>(c.count, 1))
          << c.count << " tasks of " << c.ns << " ns, " << c.threads << " threads";
      EXPECT_EQ(pool.workers(), c.workers) << c.count << " tasks of " << c.ns << " ns";
    }
  }
}

// A job of a few tasks each worth a thread (runEach: the chains of a
// comparison) is shared out at once, one task a thread, none timed on the
// caller first; with one thread, or one task, it runs on the caller.
struct EachCase {
  std::size_t count;
  unsigned threads;
  std::size_t distinct;  // the threads the tasks ran on
};
constexpr EachCase kEachCases[] = {{0, 4, 0}, {1, 4, 1}, {4, 4, 4}, {8, 4, 4}, {4, 1, 1}, {3, 8, 3}};

TEST(WorkerPool, aJobOfFewHeavyTasksRunsOneTaskAThreadAtOnce) {
  for (const EachCase& c : kEachCases) {
    WorkerPool pool;
    pool.setThreads(c.threads);
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::thread::id> ran(c.count);
    std::atomic<std::size_t> started{0};
    pool.runEach(c.count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        // Each task waits (a second at most) for the tasks that threads
        // sharing the job at once would run beside it, so that a worker woken
        // late on a busy machine still finds its task.
        started.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (started.load() < c.distinct && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        ran[i] = std::this_thread::get_id();
        runs[i].fetch_add(1, std::memory_order_relaxed);
      }
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << c.count << " tasks, task " << i;
    std::vector<std::thread::id> distinct(ran);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), c.distinct) << c.count << " tasks on " << c.threads << " threads";
  }
}

#if defined(__linux__)
TEST(WorkerPool, theKernelCountsThisThreadRunnable) { EXPECT_GE(runnableTasks(), 1u); }
#endif

TEST(WorkerPool, tellsWhatATaskCost) {
  WorkerPool pool;
  pool.setThreads(4);
  double cost = 0.0;
  runsOf(pool, 1000, 2000.0, &cost);
  EXPECT_GE(cost, 2000.0);
  runsOf(pool, 1, 2000.0, &cost);  // nothing timed
  EXPECT_TRUE(std::isnan(cost));
  pool.setThreads(1);
  runsOf(pool, 1000, 2000.0, &cost);
  EXPECT_TRUE(std::isnan(cost));
}

TEST(WorkerPool, theSettingStopsWorkersAndStartsThemAgain) {
  WorkerPool pool;
  pool.setThreads(4);
  runsOf(pool, 400, 1000.0);
  EXPECT_EQ(pool.workers(), 3u);
  pool.setThreads(2);
  EXPECT_EQ(pool.workers(), 1u);
  pool.setThreads(1);
  EXPECT_EQ(pool.workers(), 0u);
  EXPECT_EQ(runsOf(pool, 400, 1000.0), std::vector<int>(400, 1));
  EXPECT_EQ(pool.workers(), 0u);
  pool.setThreads(3);
  EXPECT_EQ(runsOf(pool, 400, 1000.0), std::vector<int>(400, 1));
  EXPECT_EQ(pool.workers(), 2u);
}

TEST(WorkerPool, callersInSeveralThreadsWhileTheSettingChanges) {
  WorkerPool pool;
  pool.setThreads(4);
  std::atomic<int> wrong{0};
  std::atomic<bool> running{true};
  std::thread setter([&] {
    const unsigned settings[] = {1, 4, 0, 2, 8};
    for (int k = 0; running.load(); ++k) {
      pool.setThreads(settings[k % 5]);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int round = 0; round < 300; ++round) {
        const std::size_t count = 50 + 13 * static_cast<std::size_t>((t + round) % 40);
        if (runsOf(pool, count, 500.0) != std::vector<int>(count, 1)) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& c : callers) c.join();
  running.store(false);
  setter.join();
  EXPECT_EQ(wrong.load(), 0);
}

#if defined(__linux__)
// The CPUs the calling thread may run on.
std::vector<int> allowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// The Cpus_allowed_list of every thread of this process but the calling one.
std::vector<std::string> otherThreadsCpus() {
  std::vector<std::string> out;
  const std::string self = std::to_string(gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Cpus_allowed_list:", 0) == 0) out.push_back(line.substr(line.find_first_not_of(" \t", 18)));
    }
  }
  return out;
}

TEST(WorkerPool, theCallersAffinityMaskBoundsTheThreadsAndHoldsTheWorkers) {
  const std::vector<int> cpus = allowedCpus();
  if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
  WorkerPool pool;
  std::thread caller([&] {
    // A worker for every CPU (a setting of as many threads: the automatic
    // one also counts the CPUs that other work leaves idle), then the
    // automatic setting: as many threads as the caller has CPUs.
    pool.setThreads(static_cast<unsigned>(cpus.size()));
    runsOf(pool, 8000, 1000.0);
    EXPECT_EQ(pool.workers(), cpus.size() - 1);
    pool.setThreads(0);
    EXPECT_EQ(pool.threads(), cpus.size());

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[0], &one);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    EXPECT_EQ(usableCpus(), 1u);
    EXPECT_EQ(pool.threads(), 1u);
    const std::thread::id self = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    pool.run(2000, [&](std::size_t, std::size_t) {
      busy(1000.0);
      if (std::this_thread::get_id() != self) elsewhere.fetch_add(1);
    });
    EXPECT_EQ(elsewhere.load(), 0) << "one CPU: every task on the caller";

    cpu_set_t two = one;
    CPU_SET(cpus[1], &two);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);
    EXPECT_EQ(pool.threads(), 2u);
    EXPECT_EQ(runsOf(pool, 2000, 1000.0), std::vector<int>(2000, 1));
    // The workers (every thread made by the pool) are kept to the caller's
    // two CPUs; the main thread, which waits, keeps its own.
    const std::string both = std::to_string(cpus[0]) + (cpus[1] == cpus[0] + 1 ? "-" : ",") +
                             std::to_string(cpus[1]);
    const std::vector<std::string> lists = otherThreadsCpus();
    EXPECT_EQ(static_cast<std::size_t>(std::count(lists.begin(), lists.end(), both)), cpus.size() - 1)
        << "threads on CPUs " << both;
    EXPECT_EQ(pool.workers(), cpus.size() - 1);
  });
  caller.join();
}
#endif

#if defined(__linux__)
// A chain of dependent multiply-adds: arithmetic that only a CPU of its own
// makes faster (a wait for the clock would pass as fast on a shared one).
double chain(double x, long steps) {
  for (long i = 0; i < steps; ++i) x = x * 0.999999 + 1e-7;
  return x;
}

TEST(WorkerPool, jobsThatThreadsDidNotSpeedUpKeepTheNextOnTheCaller) {
  const std::vector<int> cpus = allowedCpus();
  WorkerPool pool;
  pool.setThreads(4);  // four threads on one CPU: no job runs faster on them
  std::thread caller([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[0], &one);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    const std::thread::id self = std::this_thread::get_id();
    std::vector<double> out(2000);
    for (int job = 1; job <= 18; ++job) {
      std::atomic<int> elsewhere{0};
      pool.run(out.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) out[i] = chain(static_cast<double>(i), 400);
        if (std::this_thread::get_id() != self) elsewhere.fetch_add(1);
      });
      // The first two jobs find what threads give (the first, which starts
      // them, does not count); the next sixteen stay on the caller.
      if (job > 2) {
        EXPECT_EQ(elsewhere.load(), 0) << "job " << job;
      }
    }
    EXPECT_EQ(pool.workers(), 3u);
  });
  caller.join();
}
#endif

TEST(WorkerPool, theChildOfAForkStartsWorkersOfItsOwn) {
  WorkerPool& pool = WorkerPool::shared();
  pool.setThreads(4);
  EXPECT_EQ(runsOf(pool, 400, 1000.0), std::vector<int>(400, 1));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool once = runsOf(pool, 400, 1000.0) == std::vector<int>(400, 1);
    _exit(once && pool.workers() == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  pool.setThreads(1);  // no worker left behind for the other tests
  pool.setThreads(0);
}

}  // namespace
}  // namespace velkor::python
