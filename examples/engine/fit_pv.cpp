// Fits a third-order Birch-Murnaghan EoS to a VELKOR data file through the
// engine's public interface, and prints V0, K0 and K' with their ESDs.
//
//   fit_pv [data file]      (default: examples/pv/pv.dat as given on the line)
//
// The same fit as the session of examples/pv/session.txt: starting values 74.5,
// 150, 4.5; V0, K0 and K' refined; sigma P and sigma V in the weights.
#include <cstdio>
#include <string>

#include "velkor/velkor.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "examples/pv/pv.dat";
  velkor::DataFile file = velkor::readDataFile(path);
  if (file.error != velkor::DataFileError::kNone) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), velkor::dataFileMessage(file).c_str());
    return 1;
  }
  // Isothermal data: every point at the reference temperature.
  velkor::Eos start{.family = velkor::EosFamily::kBirchMurnaghan, .order = 3};
  velkor::settleTemperatures(file.points, velkor::isPvtData(file.points, file.hasTemperatures, start.tref), start.tref);
  start.params[velkor::kV0] = 74.5;
  start.params[velkor::kK0] = 150.0;
  start.params[velkor::kKp] = 4.5;
  start = velkor::withImpliedValues(start);  // K'' as the third order implies it

  velkor::FitProblem problem{.data = file.points, .start = start};
  problem.refine[velkor::kV0] = problem.refine[velkor::kK0] = problem.refine[velkor::kKp] = true;
  problem.sigmaInWeights = {file.sigmaPresent[velkor::kSigP], false, file.sigmaPresent[velkor::kSigV]};

  const velkor::FitResult result = velkor::fit(problem);
  if (!result.completed()) {
    std::fprintf(stderr, "%s\n", velkor::stopMessage(result).c_str());
    return 1;
  }
  // The final table in raw units (scale 1): the values and ESDs the console shows.
  const char* names[] = {"V0", "K0", "K'"};
  for (int i = velkor::kV0; i <= velkor::kKp; ++i) {
    const velkor::ShownRow row = velkor::shownRow(result, result.last(), i, 1.0);
    std::printf("%-3s %10.5f +- %.5f\n", names[i], row.value, row.esd);
  }
  std::printf("chi2w %.4f after %d cycles%s\n", result.statistics.weightedChiSquared, result.cycles,
              result.end == velkor::FitEnd::kConverged ? "" : " (not converged)");
  return 0;
}
