// Many fits at once: a list of problems (P-V and E-V, any family, each with
// its own data, start, refined parameters and weights) fitted across a
// ParallelFor, and the comparison of every EoS for a list of data sets, as a
// high-throughput study (a curve per crystal), a bootstrap (a resampled copy
// per replica) or a scan of pressure scales asks for.
//
// Contract: each result equals, to the last bit and in every field, the
// result of the same problem given alone to fit(), fitEnergy(), compareEos()
// or compareEnergyEos(), with any ParallelFor or none; results come in the
// order of the problems. A problem of fewer than kSpreadData data is made
// whole on one task of `parallel` (one problem per task); a larger one is made
// on the calling thread with its own evaluations spread over `parallel`;
// `parallel` is never called from inside one of its tasks. Pure and never
// throws, as the calls it makes. A request to stop (`cancel`, velkor/fit.h) is
// read before each problem and inside each fit: a problem not made, or a fit
// that saw it, ends as FitEnd::kCancelled (a comparison with `cancelled`
// set), and the caller discards the batch.
#pragma once

#include <cstddef>
#include <new>
#include <span>
#include <variant>
#include <vector>

#include "velkor/compare.h"
#include "velkor/energy_compare.h"
#include "velkor/energy_fit.h"
#include "velkor/fit.h"

namespace velkor {

namespace batch {
// Room for a batch's results, and its release (in large pages where the
// system offers them for the asking: a batch of 10^5 fits fills some 600 MB
// of fresh memory, whose page faults cost a fifth of its time in small pages).
void* allocateResults(std::size_t bytes);
void releaseResults(void* room, std::size_t bytes);
}  // namespace batch

// The results of a batch, one per problem in their order. Each is made in
// its place by the task that fits its problem (no result is copied, and the
// threads share the work of filling fresh memory).
template <class T>
class BatchResults {
 public:
  BatchResults() = default;
  explicit BatchResults(std::size_t count)
      : slots_(static_cast<T*>(batch::allocateResults(count * sizeof(T)))), count_(count) {}
  BatchResults(BatchResults&& other) noexcept : slots_(other.slots_), count_(other.count_), made_(other.made_) {
    other.slots_ = nullptr;
    other.count_ = other.made_ = 0;
  }
  BatchResults& operator=(BatchResults&& other) noexcept {
    if (this != &other) {
      release();
      slots_ = other.slots_;
      count_ = other.count_;
      made_ = other.made_;
      other.slots_ = nullptr;
      other.count_ = other.made_ = 0;
    }
    return *this;
  }
  BatchResults(const BatchResults&) = delete;
  BatchResults& operator=(const BatchResults&) = delete;
  ~BatchResults() { release(); }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return slots_[i]; }
  const T& operator[](std::size_t i) const { return slots_[i]; }
  T* begin() { return slots_; }
  T* end() { return slots_ + count_; }
  const T* begin() const { return slots_; }
  const T* end() const { return slots_ + count_; }

  // The batch's own: makes slot i from make() (each slot exactly once, from
  // any thread), then, once every slot is made, seals the results.
  template <class Make>
  void make(std::size_t i, Make&& make) {
    ::new (static_cast<void*>(slots_ + i)) T(make());
  }
  void seal() { made_ = count_; }

 private:
  void release() {
    for (std::size_t i = 0; i < made_; ++i) slots_[i].~T();
    if (slots_ != nullptr) batch::releaseResults(slots_, count_ * sizeof(T));
    slots_ = nullptr;
  }
  T* slots_ = nullptr;
  std::size_t count_ = 0;
  std::size_t made_ = 0;
};

// A problem of at least this many data spreads its evaluations over the
// ParallelFor; one of fewer is one task of it (a cycle of 16384 data is some
// 1 ms of work, which pays for waking threads many times over).
inline constexpr std::size_t kSpreadData = 16384;

// A fit of either kind, for a batch that mixes them.
using BatchProblem = std::variant<FitProblem, EnergyFitProblem>;
using BatchResult = std::variant<FitResult, EnergyFitResult>;

BatchResults<FitResult> fitBatch(std::span<const FitProblem> problems, const ParallelFor& parallel = nullptr,
                                 const CancelFlag* cancel = nullptr);
BatchResults<EnergyFitResult> fitEnergyBatch(std::span<const EnergyFitProblem> problems,
                                             const ParallelFor& parallel = nullptr, const CancelFlag* cancel = nullptr);
// Each result holds the kind of its problem.
BatchResults<BatchResult> fitBatch(std::span<const BatchProblem> problems, const ParallelFor& parallel = nullptr,
                                   const CancelFlag* cancel = nullptr);

BatchResults<Comparison> compareBatch(std::span<const CompareProblem> problems, const ParallelFor& parallel = nullptr,
                                      const CancelFlag* cancel = nullptr);
BatchResults<EnergyComparison> compareEnergyBatch(std::span<const EnergyCompareProblem> problems,
                                                  const ParallelFor& parallel = nullptr,
                                                  const CancelFlag* cancel = nullptr);

}  // namespace velkor
