// Data made from a known EoS for the engine tests: N points at volumes from V0
// down to 0.8 V0, the pressure of the EoS at each (plus a fixed pattern of
// +1, -2, +1, +0.5, -0.5 times `noise`), sigma P given, the temperatures cycled
// (Tref for none).
#pragma once

#include <vector>

#include "velkor/data.h"
#include "velkor/eos.h"

namespace velkor::test {

inline std::vector<DataPoint> syntheticData(const Eos& truth, int count, const std::vector<double>& temperatures = {},
                                            double noise = 0.0, double sigmaP = 0.01) {
  std::vector<DataPoint> data(static_cast<std::size_t>(count));
  const double pattern[] = {1.0, -2.0, 1.0, 0.5, -0.5};
  for (int k = 0; k < count; ++k) {
    DataPoint& p = data[static_cast<std::size_t>(k)];
    p.volume = truth.params[kV0] * (1.0 - 0.2 * k / (count - 1));
    p.temperature = temperatures.empty() ? truth.tref : temperatures[k % temperatures.size()];
    p.pressure = pressureAt(truth, p.volume, p.temperature) + noise * pattern[k % 5];
    p.sigmaP = sigmaP;
  }
  return data;
}

}  // namespace velkor::test
