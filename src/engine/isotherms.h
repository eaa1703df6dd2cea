// Points of P-V-T data grouped into isotherms: sorted by temperature, a new
// isotherm after a gap of more than 5 K. The starting values of a fit and the
// comparison of fits (which thermal parameters the data can fix) group alike.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "velkor/data.h"
#include "velkor/isotherms.h"

namespace velkor {

struct IsothermPoint {
  double p, t, v;
  std::size_t index = 0;  // the point's place in the data set
};

// The points in isotherms, each in order of temperature (points of equal
// temperature in data order).
std::vector<std::vector<IsothermPoint>> isotherms(std::vector<IsothermPoint> points);

// Whether a point can be used: pressure, temperature and volume finite,
// volume above 0.
bool usablePoint(const DataPoint& d);

// The usable points of a data set: pressure, temperature and volume finite,
// volume above 0, each with its index in the data.
std::vector<IsothermPoint> usablePoints(std::span<const DataPoint> data);

}  // namespace velkor
