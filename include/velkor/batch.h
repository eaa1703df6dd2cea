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
#include <span>
#include <variant>
#include <vector>

#include "velkor/compare.h"
#include "velkor/energy_compare.h"
#include "velkor/energy_fit.h"
#include "velkor/fit.h"

namespace velkor {

// A problem of at least this many data spreads its evaluations over the
// ParallelFor; one of fewer is one task of it (a cycle of 16384 data is some
// 1 ms of work, which pays for waking threads many times over).
inline constexpr std::size_t kSpreadData = 16384;

// A fit of either kind, for a batch that mixes them.
using BatchProblem = std::variant<FitProblem, EnergyFitProblem>;
using BatchResult = std::variant<FitResult, EnergyFitResult>;

std::vector<FitResult> fitBatch(std::span<const FitProblem> problems, const ParallelFor& parallel = nullptr,
                                const CancelFlag* cancel = nullptr);
std::vector<EnergyFitResult> fitEnergyBatch(std::span<const EnergyFitProblem> problems,
                                            const ParallelFor& parallel = nullptr, const CancelFlag* cancel = nullptr);
// Each result holds the kind of its problem.
std::vector<BatchResult> fitBatch(std::span<const BatchProblem> problems, const ParallelFor& parallel = nullptr,
                                  const CancelFlag* cancel = nullptr);

std::vector<Comparison> compareBatch(std::span<const CompareProblem> problems, const ParallelFor& parallel = nullptr,
                                     const CancelFlag* cancel = nullptr);
std::vector<EnergyComparison> compareEnergyBatch(std::span<const EnergyCompareProblem> problems,
                                                 const ParallelFor& parallel = nullptr,
                                                 const CancelFlag* cancel = nullptr);

}  // namespace velkor
