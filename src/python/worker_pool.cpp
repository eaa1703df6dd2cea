#include "worker_pool.h"

#include <algorithm>
#include <chrono>

namespace velkor::python {

namespace {
// How long a worker stays awake for the next job before it sleeps.
constexpr auto kAwake = std::chrono::microseconds(200);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

WorkerPool::WorkerPool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  stop_.store(true);
  {
    std::lock_guard<std::mutex> lock(sleep_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

WorkerPool& WorkerPool::shared() {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  static WorkerPool pool(std::min(hardware - 1, kMostWorkers));
  return pool;
}

void WorkerPool::take(const std::function<void(std::size_t)>& task, std::size_t count) {
  // About a quarter of a thread's share at a time, so that late threads still find work.
  const std::size_t slice = std::max<std::size_t>(1, count / (threads_.size() + 1) / 4);
  for (;;) {
    const std::size_t begin = next_.fetch_add(slice, std::memory_order_relaxed);
    if (begin >= count) return;
    const std::size_t end = std::min(count, begin + slice);
    for (std::size_t i = begin; i < end; ++i) task(i);
  }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::unique_lock<std::mutex> mine(busy_, std::try_to_lock);
  if (threads_.empty() || count <= 1 || !mine.owns_lock()) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  // No worker is inside (the last call waited for that), so the job may be written.
  task_ = &task;
  count_ = count;
  next_.store(0, std::memory_order_relaxed);
  open_.store(true);
  generation_.fetch_add(1);
  if (sleepers_.load() > 0) {
    std::lock_guard<std::mutex> lock(sleep_);
    wake_.notify_all();
  }
  take(task, count);
  // Every task is taken: close the job, then wait for those still running. A
  // worker either joined before the job closed (and is waited for here) or sees
  // it closed and leaves without touching it.
  open_.store(false);
  while (inside_.load() != 0) relax();
}

bool WorkerPool::waitForJob(unsigned long seen) {
  const auto until = std::chrono::steady_clock::now() + kAwake;
  for (int spins = 0; generation_.load() == seen && !stop_.load(); ++spins) {
    relax();
    if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
  }
  if (generation_.load() == seen && !stop_.load()) {
    std::unique_lock<std::mutex> lock(sleep_);
    sleepers_.fetch_add(1);
    wake_.wait(lock, [&] { return stop_.load() || generation_.load() != seen; });
    sleepers_.fetch_sub(1);
  }
  return !stop_.load();
}

void WorkerPool::work() {
  unsigned long seen = 0;
  while (waitForJob(seen)) {
    inside_.fetch_add(1);
    seen = generation_.load();
    if (open_.load()) take(*task_, count_);
    inside_.fetch_sub(1);
  }
}

}  // namespace velkor::python
