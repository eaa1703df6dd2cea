/*
 * Sorts points by temperature and starts a new group wherever two neighbours lie too far apart.
 * Bare temperatures are wrapped as points to share that grouping, and a data set is filtered into
 * points first; both routes store the original index, which survives the sorting.
 */
#include "engine/isotherms.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkor {

std::vector<std::vector<IsothermPoint>> isotherms(std::vector<IsothermPoint> points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const IsothermPoint& a, const IsothermPoint& b) { return a.t < b.t; });
  std::vector<std::vector<IsothermPoint>> groups;
  for (const IsothermPoint& q : points) {
    // The gap is measured from the group's last member, not its first: at 5 K, temperatures 300,
    // 304 and 308 form one isotherm although they span 8 K.
    if (!groups.empty() && q.t - groups.back().back().t <= kIsothermGap) {
      groups.back().push_back(q);
    } else {
      groups.push_back({q});
    }
  }
  return groups;
}

bool usablePoint(const DataPoint& d) {
  return std::isfinite(d.pressure) && std::isfinite(d.volume) && std::isfinite(d.temperature) && d.volume > 0.0;
}

std::vector<IsothermGroup> isothermsOf(std::span<const double> temperatures) {
  std::vector<IsothermPoint> points;
  // A NaN would break the strict ordering the sort needs. Pressure and volume stay 0 because
  // grouping reads only the temperature.
  for (std::size_t k = 0; k < temperatures.size(); ++k)
    if (!std::isnan(temperatures[k])) points.push_back({0.0, temperatures[k], 0.0, k});
  std::vector<IsothermGroup> out;
  for (const std::vector<IsothermPoint>& group : isotherms(std::move(points))) {
    IsothermGroup i;
    double sum = 0.0;
    for (const IsothermPoint& q : group) {
      sum += q.t;
      i.members.push_back(q.index);
    }
    i.temperature = sum / static_cast<double>(group.size());
    out.push_back(std::move(i));
  }
  return out;
}

std::vector<IsothermPoint> usablePoints(std::span<const DataPoint> data) {
  std::vector<IsothermPoint> points;
  for (std::size_t k = 0; k < data.size(); ++k) {
    const DataPoint& d = data[k];
    if (usablePoint(d)) points.push_back({d.pressure, d.temperature, d.volume, k});
  }
  return points;
}

}  // namespace velkor
