// compareBatch and compareEnergyBatch (velkor/batch.h): every data set's
// comparison by compareEos or compareEnergyEos, shared out by batch::run.
#include <cstddef>

#include "engine/batch_runner.h"
#include "velkor/batch.h"

namespace velkor {

namespace {

// Only the flag is set; the other members stay as default construction leaves them, so cancelled
// has to be read before anything else in such a result.
template <class C>
C cancelledComparison() {
  C c;
  c.cancelled = true;
  return c;
}

}  // namespace

BatchResults<Comparison> compareBatch(std::span<const CompareProblem> problems, const ParallelFor& parallel,
                                      const CancelFlag* cancel) {
  // The same cancel flag goes to the runner and into each compareEos, so a request to stop also
  // reaches a comparison already under way. The index i picks the problem in all three callbacks,
  // and problems is captured by reference, so it must outlive the run.
  return batch::run<Comparison>(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { return compareEos(problems[i], spread, cancel); },
      [](std::size_t) { return cancelledComparison<Comparison>(); });
}

BatchResults<EnergyComparison> compareEnergyBatch(std::span<const EnergyCompareProblem> problems,
                                                  const ParallelFor& parallel, const CancelFlag* cancel) {
  return batch::run<EnergyComparison>(
      problems.size(), parallel, cancel, [&](std::size_t i) { return problems[i].data.size(); },
      [&](std::size_t i, const ParallelFor& spread) { return compareEnergyEos(problems[i], spread, cancel); },
      [](std::size_t) { return cancelledComparison<EnergyComparison>(); });
}

}  // namespace velkor
