// Which sigma columns can weigh a fit (velkor/data.h).
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "velkor/data.h"

namespace velkor {

std::array<bool, 3> sigmasForWeights(std::span<const DataPoint> points, const std::array<bool, 3>& present) {
  std::array<bool, 3> out{};
  for (int i = 0; i < 3; ++i) {
    // Not above 0 holds for a value that is not a number as well.
    out[i] = present[i] && std::all_of(points.begin(), points.end(), [i](const DataPoint& p) {
               const double sigma = i == kSigP ? p.sigmaP : i == kSigT ? p.sigmaT : p.sigmaV;
               return sigma > 0.0;
             });
  }
  return out;
}

std::string sigmaLeftOutWarning(int sigma, bool linear) {
  const char* name = sigma == kSigP ? "P" : sigma == kSigT ? "T" : linear ? "a" : "V";
  return std::string("sigma of ") + name + " has zeros: not used in the weights";
}

}  // namespace velkor
