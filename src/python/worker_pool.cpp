#include "worker_pool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#endif

namespace velkor::python {

namespace {

using Clock = std::chrono::steady_clock;

double nanosecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
}

// A batch of the first tasks that takes this long (ns) tells their cost.
constexpr double kProbeBatch = 1000.0;
// A job whose first task says it is below this share of kShareFrom is not
// timed further: a first task seldom runs several times faster than the rest
// (it meets the data and the code cold).
constexpr double kFarBelow = 0.25;
// The work of the slices taken at a time (ns): small enough that the last
// ones, which the caller waits for, end soon; large enough that taking one (a
// compare-and-swap on a shared word) costs nothing beside it.
constexpr double kSliceWork = 5000.0;
// The ceiling on the threads of the next jobs follows how fast a job ran on
// its threads (its work, known from the first tasks to some per cent, over
// its time): kThreadsPerSpeedup threads for each time as fast as the caller
// alone, and none while the jobs ran less than kPays times as fast (the
// job's speed-up is not all the fit's: the caller then sums what the threads
// wrote, which is in their caches, not its own).
constexpr double kThreadsPerSpeedup = 2.0;
constexpr double kPays = 1.2;
// The weight of a job's speed-up in the smoothed one.
constexpr double kSmoothing = 0.3;
// Jobs held to the caller by a ceiling of one thread before threads are
// tried again; doubled, up to kLongestRetry, each time they did not pay.
constexpr unsigned kRetryAfter = 16;
constexpr unsigned kLongestRetry = 1024;
// How long the count of runnable tasks is taken as it was read (ns): the
// count tells the CPUs that other work leaves idle, and no more threads than
// those are woken in the automatic setting. Reading it takes some 4 us.
constexpr long long kRunnableFresh = 10000000;
// The workers each woken thread wakes.
constexpr std::size_t kWakeFanOut = 2;

// The affinity mask of the calling thread as the words of a cpu_set_t, grown
// until the kernel's mask fits; empty where there is none to read.
std::vector<unsigned long> callerMask() {
#if defined(__linux__)
  for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 20); cpus *= 2) {
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    std::vector<unsigned long> words(bytes / sizeof(unsigned long), 0);
    if (sched_getaffinity(0, bytes, reinterpret_cast<cpu_set_t*>(words.data())) == 0) return words;
    if (errno != EINVAL) break;
  }
#endif
  return {};
}

unsigned cpusIn(const std::vector<unsigned long>& mask) {
#if defined(__linux__)
  if (!mask.empty()) {
    const int n = CPU_COUNT_S(mask.size() * sizeof(unsigned long),
                              reinterpret_cast<const cpu_set_t*>(mask.data()));
    return static_cast<unsigned>(std::max(1, n));
  }
#endif
  (void)mask;
  return std::max(1u, std::thread::hardware_concurrency());
}

// The word of the job in hand holds its generation in the high half and the
// next task to take in the low half, so that one compare-and-swap takes a
// slice of that job and of no other. A job has fewer tasks than kClosed.
constexpr std::uint64_t kClosed = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMostTasks = kClosed - 1;

std::uint64_t jobWord(std::uint32_t generation, std::uint64_t next) {
  return (std::uint64_t{generation} << 32) | next;
}
std::uint32_t generationOf(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); }

// Whether job a comes after job b (generations count on through their wrap).
bool later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

}  // namespace

unsigned usableCpus() { return cpusIn(callerMask()); }

unsigned runnableTasks() {
#if defined(__linux__)
  // /proc/loadavg reads "0.52 0.58 0.59 3/467 12345": the runnable tasks
  // before the slash.
  const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr) return 0;
  const char* digits = slash;
  while (digits > text && digits[-1] >= '0' && digits[-1] <= '9') --digits;
  return static_cast<unsigned>(std::strtoul(digits, nullptr, 10));
#else
  return 0;
#endif
}

// A worker: its thread and what it is asked. The object outlives its thread
// (a stopped worker can be started again) and lives as long as the pool, so
// that a worker that wakes others late never finds one gone.
struct WorkerPool::Worker {
  std::size_t index = 0;  // in the crew
  std::mutex mutex;
  std::condition_variable wake;
  // Under mutex:
  std::uint32_t asked = 0;  // the last job it was asked to join (0: none)
  std::size_t helpers = 0;  // the workers that job wakes
  bool stop = false;
  std::thread thread;       // under the crew's `busy`
};

struct WorkerPool::Crew {
  std::mutex busy;  // held by the call that has the workers
  // The workers made so far: slots [0, made) are set and stay set.
  std::array<std::atomic<Worker*>, kMostThreads> slots{};
  // Under `busy`:
  std::size_t made = 0;
  std::uint32_t generation = 0;     // of the last job opened; 0 is never a job
  std::vector<unsigned long> mask;  // the affinity mask the workers were given

  // The job in hand. runJob() closes the old job in `word` before it writes
  // these and opens the new one after, so that a worker that read a field of
  // the new job fails to claim a slice of the old (the fields are released
  // and acquired, the word changed before them).
  std::atomic<const SliceTask*> task{nullptr};
  std::atomic<std::size_t> count{0};
  std::atomic<std::size_t> slice{1};  // the tasks taken at a time
  std::atomic<std::uint64_t> word{0};
  std::atomic<std::size_t> done{0};   // tasks of the job finished
  std::mutex finish;                  // the caller waits here for the last slices
  std::condition_variable finished;

  ~Crew() {
    for (std::size_t i = 0; i < made; ++i) delete slots[i].load();
  }
};

WorkerPool::WorkerPool() : crew_(std::make_unique<Crew>()) { liftCeiling(); }

WorkerPool::~WorkerPool() { setThreads(1); }

WorkerPool& WorkerPool::shared() {
  static WorkerPool* pool = [] {
    auto* p = new WorkerPool;
#if defined(__linux__)
    // The child of a fork has none of the workers: it forgets them (their
    // locks may have been held) and starts its own when a job needs them.
    pthread_atfork(nullptr, nullptr, [] { shared().forgetWorkers(); });
#endif
    return p;
  }();
  return *pool;
}

void WorkerPool::forgetWorkers() {
  (void)crew_.release();  // its threads do not exist here: never joined, never destroyed
  crew_ = std::make_unique<Crew>();
  liftCeiling();
}

unsigned WorkerPool::threads() const {
  const unsigned n = setting();
  return n > 0 ? n : usableCpus();
}

unsigned WorkerPool::workers() {
  Crew& crew = *crew_;
  std::lock_guard<std::mutex> lock(crew.busy);
  unsigned n = 0;
  for (std::size_t i = 0; i < crew.made; ++i) n += crew.slots[i].load()->thread.joinable() ? 1 : 0;
  return n;
}

void WorkerPool::setThreads(unsigned n) {
  Crew& crew = *crew_;
  std::lock_guard<std::mutex> lock(crew.busy);
  n = std::min(n, kMostThreads);
  setting_.store(n, std::memory_order_relaxed);
  liftCeiling();
  if (n == 0) return;
  for (std::size_t i = n - 1; i < crew.made; ++i) {
    Worker& w = *crew.slots[i].load();
    if (!w.thread.joinable()) continue;
    {
      std::lock_guard<std::mutex> guard(w.mutex);
      w.stop = true;
    }
    w.wake.notify_one();
    w.thread.join();
  }
}

double WorkerPool::run(std::size_t count, const SliceTask& slice) {
  constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
  if (count < 2 || setting() == 1) {
    if (count > 0) slice(0, count);
    return kUnknown;
  }
  // The first tasks run on the caller in batches of 1, 2, 4, ... tasks, until
  // two batches have each taken at least kProbeBatch: the cost of a task is
  // the lesser of theirs, so that a batch held up by an interrupt or by the
  // scheduler does not count unless both were. When the first task tells
  // that the whole job is far below kShareFrom, the rest runs at once,
  // untimed (a clock too coarse to see one task tells nothing).
  std::size_t done = 0, batch = 1;
  double cost = kUnknown, first = kUnknown, each = kUnknown;  // ns per task
  while (done < count && std::isnan(cost)) {
    const std::size_t end = std::min(count, done + batch);
    const Clock::time_point begin = Clock::now();
    slice(done, end);
    const double ns = nanosecondsSince(begin);
    each = ns / static_cast<double>(end - done);
    done = end;
    if (done == 1 && ns > 0.0 && each * static_cast<double>(count) < kFarBelow * kShareFrom) {
      slice(done, count);
      return each;
    }
    if (ns < kProbeBatch) {
      batch *= 2;
    } else if (std::isnan(first)) {
      first = each;  // and one more batch of this size
    } else {
      cost = std::min(first, each);
    }
  }
  if (done == count) return std::isnan(cost) ? each : cost;
  const std::size_t left = count - done;
  const double work = cost * static_cast<double>(left);
  const std::size_t worth = static_cast<std::size_t>(std::min(work / kWorkWorthAThread, double{kMostThreads}));
  const std::size_t size = static_cast<std::size_t>(std::max(1.0, kSliceWork / cost));
  if (work < kShareFrom || worth < 2) {
    slice(done, count);
  } else {
    share(left, worth, size, work, [&](std::size_t b, std::size_t e) { slice(done + b, done + e); });
  }
  return cost;
}

void WorkerPool::runEach(std::size_t count, const SliceTask& slice) {
  if (count < 2 || setting() == 1 || count > kMostTasks) {
    if (count > 0) slice(0, count);
    return;
  }
  share(count, count, 1, std::numeric_limits<double>::quiet_NaN(), slice);
}

void WorkerPool::share(std::size_t count, std::size_t worth, std::size_t size, double work,
                       const SliceTask& slice) {
  Crew& crew = *crew_;
  std::unique_lock<std::mutex> mine(crew.busy, std::try_to_lock);
  if (!mine.owns_lock()) {
    slice(0, count);
    return;
  }
  const std::size_t threads = allowedThreads(crew);
  const std::size_t allowed = std::min({worth, threads, idleThreads(threads)});
  const std::size_t parts = std::min<std::size_t>(allowed, ceiling_.load(std::memory_order_relaxed));
  if (parts < 2) {
    if (allowed >= 2) countHeld();  // held back by the ceiling
    slice(0, count);
    return;
  }
  const std::size_t made = crew.made;
  const std::size_t used = startWorkers(crew, parts);
  if (used < 2) {
    slice(0, count);
    return;
  }
  const Clock::time_point begin = Clock::now();
  runJob(crew, count, used, size, slice);
  // A job that met new threads (their stacks and caches cold) tells nothing
  // of the next ones, nor does one shared out untimed (runEach), whose work
  // is not known.
  if (crew.made == made && !std::isnan(work)) adjustCeiling(work / nanosecondsSince(begin));
}

std::size_t WorkerPool::idleThreads(std::size_t cpus) {
  if (setting() > 0) return kMostThreads;
  const long long now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  unsigned runnable = runnable_.load(std::memory_order_relaxed);
  if (now - runnableAt_.load(std::memory_order_relaxed) > kRunnableFresh) {
    runnable = runnableTasks();
    runnable_.store(runnable, std::memory_order_relaxed);
    runnableAt_.store(now, std::memory_order_relaxed);
  }
  // The caller is among the runnable tasks, and runs the job in any case.
  if (runnable == 0) return kMostThreads;
  return runnable >= cpus ? 1 : cpus - runnable + 1;
}

bool WorkerPool::holding(unsigned threads) {
  if (ceiling_.load(std::memory_order_relaxed) < 2) {
    countHeld();
    return true;
  }
  return idleThreads(threads) < 2;
}

void WorkerPool::countHeld() {
  // After retryAfter_ jobs held, the next one tries every thread it is worth.
  if (held_.fetch_add(1, std::memory_order_relaxed) + 1 >= retryAfter_.load(std::memory_order_relaxed)) {
    held_.store(0, std::memory_order_relaxed);
    ceiling_.store(kMostThreads, std::memory_order_relaxed);
    retrying_.store(true, std::memory_order_relaxed);
  }
}

std::size_t WorkerPool::runOn(std::size_t count, std::size_t parts, std::size_t size, const SliceTask& slice) {
  if (count > kMostTasks) {
    std::size_t used = 1;
    for (std::size_t begin = 0; begin < count; begin += kMostTasks) {
      const std::size_t n = std::min(kMostTasks, count - begin);
      used = runOn(n, parts, size, [&](std::size_t b, std::size_t e) { slice(begin + b, begin + e); });
    }
    return used;
  }
  Crew& crew = *crew_;
  std::unique_lock<std::mutex> mine(crew.busy, std::try_to_lock);
  parts = mine.owns_lock() ? std::min<std::size_t>({parts, allowedThreads(crew), count}) : 1;
  const std::size_t used = parts < 2 ? 1 : startWorkers(crew, parts);
  if (used < 2) {
    slice(0, count);
    return 1;
  }
  runJob(crew, count, used, std::max<std::size_t>(1, size), slice);
  return used;
}

std::size_t WorkerPool::allowedThreads(Crew& crew) {
  const std::vector<unsigned long> mask = callerMask();
#if defined(__linux__)
  // The workers are kept to the CPUs of the caller (a worker started later
  // inherits them); on other CPUs, the ceiling of other times is no guide.
  if (mask != crew.mask) {
    for (std::size_t i = 0; i < crew.made; ++i) {
      Worker& w = *crew.slots[i].load();
      if (w.thread.joinable()) {
        pthread_setaffinity_np(w.thread.native_handle(), mask.size() * sizeof(unsigned long),
                               reinterpret_cast<const cpu_set_t*>(mask.data()));
      }
    }
    crew.mask = mask;
    liftCeiling();
  }
#else
  (void)crew;
#endif
  const unsigned n = setting();
  return std::min(n > 0 ? n : cpusIn(mask), kMostThreads);
}

std::size_t WorkerPool::startWorkers(Crew& crew, std::size_t parts) {
  try {
    for (std::size_t i = 0; i + 1 < parts; ++i) {
      if (i == crew.made) {
        auto* w = new Worker;
        w->index = i;
        crew.slots[i].store(w, std::memory_order_release);
        ++crew.made;
      }
      Worker& w = *crew.slots[i].load();
      if (!w.thread.joinable()) {
        // The job last asked of it as the thread starts, read here rather
        // than by the thread: the job it is started for asks it at once, and
        // a thread that read `asked` after that would sleep through it.
        std::uint32_t seen;
        {
          std::lock_guard<std::mutex> lock(w.mutex);
          w.stop = false;
          seen = w.asked;
        }
        w.thread = std::thread([&crew, &w, seen] { work(crew, w, seen); });
      }
    }
  } catch (const std::system_error&) {
    // The system gives no more threads: the job uses those running.
    std::size_t running = 1;
    while (running < crew.made + 1 && crew.slots[running - 1].load()->thread.joinable()) ++running;
    return std::min(parts, running);
  }
  return parts;
}

void WorkerPool::runJob(Crew& crew, std::size_t count, std::size_t parts, std::size_t size,
                        const SliceTask& slice) {
  if (++crew.generation == 0) ++crew.generation;
  const std::uint32_t generation = crew.generation;
  crew.word.store(jobWord(generation, kClosed), std::memory_order_relaxed);
  crew.task.store(&slice, std::memory_order_release);
  crew.count.store(count, std::memory_order_release);
  crew.slice.store(size, std::memory_order_release);
  crew.done.store(0, std::memory_order_relaxed);
  crew.word.store(jobWord(generation, 0), std::memory_order_release);
  wakeFrom(crew, 0, parts - 1, generation);
  take(crew, generation);
  // Every slice is taken; wait for those still running elsewhere.
  if (crew.done.load(std::memory_order_acquire) != count) {
    std::unique_lock<std::mutex> lock(crew.finish);
    crew.finished.wait(lock, [&] { return crew.done.load(std::memory_order_acquire) == count; });
  }
}

void WorkerPool::liftCeiling() {
  ceiling_.store(kMostThreads, std::memory_order_relaxed);
  held_.store(0, std::memory_order_relaxed);
  retryAfter_.store(kRetryAfter, std::memory_order_relaxed);
  retrying_.store(false, std::memory_order_relaxed);
  speedup_.store(std::numeric_limits<double>::quiet_NaN(), std::memory_order_relaxed);
}

void WorkerPool::adjustCeiling(double speedup) {
  // The speed-up of the last jobs, smoothed (one job's varies by a third
  // from one to the next); a job that tries threads again starts afresh. At
  // least kPays, it lets the next jobs use kThreadsPerSpeedup threads for
  // each time as fast, so that the threads follow what they give, up or
  // down; below, none, and the wait before threads are tried again doubles
  // each time they did not pay when tried.
  const bool retried = retrying_.load(std::memory_order_relaxed);
  const double last = speedup_.load(std::memory_order_relaxed);
  const double smooth = retried || std::isnan(last) ? speedup : last + kSmoothing * (speedup - last);
  speedup_.store(smooth, std::memory_order_relaxed);
  std::size_t next;
  if (smooth < kPays) {
    next = 1;
    if (retried) {
      retryAfter_.store(std::min(kLongestRetry, 2 * retryAfter_.load(std::memory_order_relaxed)),
                        std::memory_order_relaxed);
    }
  } else {
    next = std::max<std::size_t>(2, static_cast<std::size_t>(kThreadsPerSpeedup * smooth + 0.5));
    retryAfter_.store(kRetryAfter, std::memory_order_relaxed);
  }
  retrying_.store(false, std::memory_order_relaxed);
  ceiling_.store(static_cast<unsigned>(std::min<std::size_t>(next, kMostThreads)), std::memory_order_relaxed);
  held_.store(0, std::memory_order_relaxed);
}

void WorkerPool::take(Crew& crew, std::uint32_t generation) {
  std::uint64_t word = crew.word.load(std::memory_order_acquire);
  for (;;) {
    if (generationOf(word) != generation) return;
    const std::size_t next = static_cast<std::uint32_t>(word);
    const std::size_t count = crew.count.load(std::memory_order_acquire);
    if (next >= count) return;
    const std::size_t size = std::min(count - next, crew.slice.load(std::memory_order_acquire));
    const SliceTask* task = crew.task.load(std::memory_order_acquire);
    if (!crew.word.compare_exchange_weak(word, word + size, std::memory_order_acquire)) continue;
    (*task)(next, next + size);
    if (crew.done.fetch_add(size, std::memory_order_acq_rel) + size == count) {
      { std::lock_guard<std::mutex> lock(crew.finish); }
      crew.finished.notify_one();
    }
  }
}

bool WorkerPool::open(Crew& crew, std::uint32_t generation) {
  const std::uint64_t word = crew.word.load(std::memory_order_acquire);
  return generationOf(word) == generation &&
         static_cast<std::uint32_t>(word) < crew.count.load(std::memory_order_acquire);
}

void WorkerPool::wakeFrom(Crew& crew, std::size_t node, std::size_t helpers, std::uint32_t generation) {
  for (std::size_t i = kWakeFanOut * node; i < kWakeFanOut * (node + 1) && i < helpers; ++i) {
    Worker& w = *crew.slots[i].load(std::memory_order_acquire);
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      if (!later(generation, w.asked)) continue;
      w.asked = generation;
      w.helpers = helpers;
    }
    w.wake.notify_one();
  }
}

void WorkerPool::work(Crew& crew, Worker& me, std::uint32_t seen) {
  for (;;) {
    std::size_t helpers;
    {
      std::unique_lock<std::mutex> lock(me.mutex);
      me.wake.wait(lock, [&] { return me.stop || me.asked != seen; });
      if (me.stop) return;
      seen = me.asked;
      helpers = me.helpers;
    }
    // Those below this worker in the tree are woken while the job is open,
    // by it rather than by the caller, so that the caller pays for two
    // wake-ups only.
    if (!open(crew, seen)) continue;
    wakeFrom(crew, me.index + 1, helpers, seen);
    take(crew, seen);
  }
}

}  // namespace velkor::python
