// The isotherms of P-V-T data as every door draws them: the temperatures
// sorted, a new isotherm after a gap of more than kIsothermGap K, each with
// the mean of its temperatures. The starting values of a fit and the
// comparison's checks group the data the same way.
//
// Contract: pure, never throws; a temperature that is not a number belongs to
// no isotherm.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace velkor {

// Temperatures closer than this (K) belong to one isotherm.
inline constexpr double kIsothermGap = 5.0;

struct IsothermGroup {
  double temperature = 0.0;          // the mean of its members' temperatures, summed in order of temperature
  std::vector<std::size_t> members;  // indices into the temperatures, in order of temperature
};

// The isotherms, coldest first.
std::vector<IsothermGroup> isothermsOf(std::span<const double> temperatures);

}  // namespace velkor
