// fitBatch and fitEnergyBatch (velkor/batch.h): every problem by fit() or
// fitEnergy(), shared out by batch::run.
#include <cstddef>
#include <variant>
#include <vector>

#include "engine/batch_runner.h"
#include "velkor/batch.h"

namespace velkor {

namespace {

template <class Result>
Result cancelledResult() {
  Result r;
  r.end = FitEnd::kCancelled;
  return r;
}

std::size_t dataOf(const BatchProblem& p) {
  return std::visit([](const auto& problem) { return problem.data.size(); }, p);
}

}  // namespace

std::vector<FitResult> fitBatch(std::span<const FitProblem> problems, const ParallelFor& parallel,
                                const CancelFlag* cancel) {
  std::vector<FitResult> results(problems.size());
  batch::run(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { results[i] = fit(problems[i], spread, cancel); },
      [&](std::size_t i) { results[i] = cancelledResult<FitResult>(); });
  return results;
}

std::vector<EnergyFitResult> fitEnergyBatch(std::span<const EnergyFitProblem> problems, const ParallelFor& parallel,
                                            const CancelFlag* cancel) {
  std::vector<EnergyFitResult> results(problems.size());
  batch::run(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { results[i] = fitEnergy(problems[i], spread, cancel); },
      [&](std::size_t i) { results[i] = cancelledResult<EnergyFitResult>(); });
  return results;
}

std::vector<BatchResult> fitBatch(std::span<const BatchProblem> problems, const ParallelFor& parallel,
                                  const CancelFlag* cancel) {
  std::vector<BatchResult> results(problems.size());
  batch::run(
      problems.size(), parallel, cancel, [&](std::size_t i) { return dataOf(problems[i]); },
      [&](std::size_t i, const ParallelFor& spread) {
        if (const auto* p = std::get_if<FitProblem>(&problems[i])) {
          results[i] = fit(*p, spread, cancel);
        } else {
          results[i] = fitEnergy(std::get<EnergyFitProblem>(problems[i]), spread, cancel);
        }
      },
      [&](std::size_t i) {
        if (std::holds_alternative<FitProblem>(problems[i])) {
          results[i] = cancelledResult<FitResult>();
        } else {
          results[i] = cancelledResult<EnergyFitResult>();
        }
      });
  return results;
}

}  // namespace velkor
