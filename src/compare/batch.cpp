// compareBatch and compareEnergyBatch (velkor/batch.h): every data set's
// comparison by compareEos or compareEnergyEos, shared out by batch::run.
#include <cstddef>
#include <vector>

#include "engine/batch_runner.h"
#include "velkor/batch.h"

namespace velkor {

std::vector<Comparison> compareBatch(std::span<const CompareProblem> problems, const ParallelFor& parallel,
                                     const CancelFlag* cancel) {
  std::vector<Comparison> results(problems.size());
  batch::run(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { results[i] = compareEos(problems[i], spread, cancel); },
      [&](std::size_t i) { results[i].cancelled = true; });
  return results;
}

std::vector<EnergyComparison> compareEnergyBatch(std::span<const EnergyCompareProblem> problems,
                                                 const ParallelFor& parallel, const CancelFlag* cancel) {
  std::vector<EnergyComparison> results(problems.size());
  batch::run(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { results[i] = compareEnergyEos(problems[i], spread, cancel); },
      [&](std::size_t i) { results[i].cancelled = true; });
  return results;
}

}  // namespace velkor
