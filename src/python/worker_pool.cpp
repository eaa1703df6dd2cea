#include "worker_pool.h"

#include <algorithm>
#include <chrono>

namespace velkor::python {

namespace {
// Tasks taken at a time: about a quarter of a thread's share, so that threads
// that start late still find work.
std::size_t sliceOf(std::size_t count, std::size_t threads) { return std::max<std::size_t>(1, count / threads / 4); }
// How long a worker stays awake for the next job before it sleeps.
constexpr auto kAwake = std::chrono::microseconds(300);
}  // namespace

WorkerPool::WorkerPool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
  return pool;
}

void WorkerPool::take(const std::function<void(std::size_t)>& task, std::size_t count) {
  const std::size_t slice = sliceOf(count, threads_.size() + 1);
  for (;;) {
    const std::size_t begin = next_.fetch_add(slice);
    if (begin >= count) return;
    const std::size_t end = std::min(count, begin + slice);
    for (std::size_t i = begin; i < end; ++i) task(i);
  }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (threads_.empty() || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_.store(0);
    open_ = true;
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  take(task, count);
  // Every task is taken; wait for those that workers are still running.
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;
  idle_.wait(lock, [this] { return inside_ == 0; });
  task_ = nullptr;
}

// True when a job newer than `seen` is open, or false at the end of the pool.
bool WorkerPool::waitForJob(unsigned long seen) {
  const auto until = std::chrono::steady_clock::now() + kAwake;
  while (generation_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
  return !stop_;
}

void WorkerPool::work() {
  unsigned long seen = 0;
  while (waitForJob(seen)) {
    const std::function<void(std::size_t)>* task = nullptr;
    std::size_t count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen = generation_.load();
      if (!open_) continue;  // the job ended before this worker came
      ++inside_;
      task = task_;
      count = count_;
    }
    take(*task, count);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--inside_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace velkor::python
