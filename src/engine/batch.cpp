// fitBatch and fitEnergyBatch (velkor/batch.h): every problem by fit() or
// fitEnergy(), shared out by batch::run.
#include <cstddef>
#include <new>
#include <variant>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/batch_runner.h"
#include "velkor/batch.h"

namespace velkor {

namespace {

// Everything but the end keeps its default, so a problem that was not started still fills its slot
// in the results.
template <class Result>
Result cancelledResult() {
  Result r;
  r.end = FitEnd::kCancelled;
  return r;
}

// The count decides in batch::run whether the problem runs on one task or spreads its own
// evaluations.
std::size_t dataOf(const BatchProblem& p) {
  return std::visit([](const auto& problem) { return problem.data.size(); }, p);
}

}  // namespace

namespace batch {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Below this the results come from the ordinary allocator.
constexpr std::size_t kLargeRoom = std::size_t{4} << 20;
#endif

// Where huge pages can be requested, rooms of 4194304 bytes or more are mapped and smaller ones
// come from operator new; releaseResults repeats the size test to choose the matching release.
void* allocateResults(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kLargeRoom) {
    void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, not null; throwing here makes both paths fail in the
    // same way.
    if (room == MAP_FAILED) throw std::bad_alloc();
    madvise(room, bytes, MADV_HUGEPAGE);  // a hint: without it the pages are small
    return room;
  }
#endif
  return ::operator new(bytes == 0 ? 1 : bytes);
}

// bytes must be the size passed to allocateResults: a different one could send mapped memory to
// operator delete, or unmap the wrong length.
void releaseResults(void* room, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kLargeRoom) {
    munmap(room, bytes);
    return;
  }
#endif
  ::operator delete(room);
}

}  // namespace batch

BatchResults<FitResult> fitBatch(std::span<const FitProblem> problems, const ParallelFor& parallel,
                                 const CancelFlag* cancel) {
  // The cancel flag goes in twice: batch::run tests it before a problem starts, and fit receives
  // it for the time after that.
  return batch::run<FitResult>(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { return fit(problems[i], spread, cancel); },
      [](std::size_t) { return cancelledResult<FitResult>(); });
}

BatchResults<EnergyFitResult> fitEnergyBatch(std::span<const EnergyFitProblem> problems, const ParallelFor& parallel,
                                             const CancelFlag* cancel) {
  return batch::run<EnergyFitResult>(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { return fitEnergy(problems[i], spread, cancel); },
      [](std::size_t) { return cancelledResult<EnergyFitResult>(); });
}

BatchResults<BatchResult> fitBatch(std::span<const BatchProblem> problems, const ParallelFor& parallel,
                                   const CancelFlag* cancel) {
  return batch::run<BatchResult>(
      problems.size(), parallel, cancel, [&](std::size_t i) { return dataOf(problems[i]); },
      [&](std::size_t i, const ParallelFor& spread) -> BatchResult {
        // The two branches return different types, so the lambda has to name BatchResult as its
        // return type.
        if (const auto* p = std::get_if<FitProblem>(&problems[i])) return fit(*p, spread, cancel);
        return fitEnergy(std::get<EnergyFitProblem>(problems[i]), spread, cancel);
      },
      [&](std::size_t i) -> BatchResult {
        // A cancelled problem still gets the result type of its own kind, so the alternative held
        // matches the problem at the same index.
        if (std::holds_alternative<FitProblem>(problems[i])) return cancelledResult<FitResult>();
        return cancelledResult<EnergyFitResult>();
      });
}

}  // namespace velkor
