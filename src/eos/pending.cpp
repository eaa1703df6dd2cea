// Placeholders until the EoS model lands.
#include <cmath>

#include "eos/eos.h"

namespace velkor {
// The temperature argument is unnamed and unused, so the stored V0 comes back for every T.
double volumeZeroAt(const RunState& s, double) { return s.params[kV0]; }
double pressureAt(const RunState&, double, double) { return 0.0; }
void applyImpliedKpp(RunState&) {}
// Pressure and temperature do not enter: the result is V0, in raw units, even at high P.
double volumeAt(const RunState& s, double, double) { return s.params[kV0]; }
double bulkModulusAt(const RunState&, double, double) { return 0.0; }
double bulkModulusPrimeAt(const RunState&, double, double) { return 0.0; }
double bulkModulusSecondAt(const RunState&, double, double) { return 0.0; }
PressureState stateAtPressure(const RunState&, double, double) { return {}; }
// Not-a-number rather than 0, which would read as a real strain; it carries through later
// arithmetic and fails every ordered comparison.
double strainFromCompression(int, double) { return std::nan(""); }
double normalizedPressure(int, double, double) { return std::nan(""); }
double normalizedPressureModel(const RunState&, double) { return std::nan(""); }
ValueSigma linearVolumeConvert(double x, double sx, int) { return {x, sx}; }
// The empty braces zero all entries, matching the constant pressure that pressureAt returns.
std::array<double, kParamCount> pressureDerivatives(const RunState&, double, double) { return {}; }
double pressureSigma(const RunState&, double, double) { return 0.0; }
Matrix7 derivedQuantityCovariance(RunState&, double, double) { return {}; }
}  // namespace velkor
