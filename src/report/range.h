// Evenly spaced ranges from zero for the table commands. A range is a limit and
// a step; the table runs over 0, s, 2s, ... formed by repeated addition, up to
// the largest value not above limit + 0.999 s, so a limit within 0.001 s of a
// multiple of the step is reached despite rounding, and otherwise the table ends
// one step beyond the limit. A range is accepted only if it ends: a limit and a
// step that are numbers and finite, the limit at least the command's minimum, a
// positive step not above the limit, and at most 1000 steps up to the limit (so
// at most 1001 rows). (The console reads only finite numbers; a caller of the
// table functions may pass any.)
#pragma once

#include <cmath>

#include "velkor/tables.h"

namespace velkor {

inline constexpr int kMaxStepsInRange = 1000;

// The first rule a range breaks, in the order they are checked.
enum class RangeFault { kNone, kNotFinite, kLimitTooSmall, kStepAboveLimit, kStepNotPositive, kTooManySteps };

inline RangeFault rangeFault(const TableRange& r, double minimumLimit) {
  if (!std::isfinite(r.limit) || !std::isfinite(r.step)) return RangeFault::kNotFinite;
  if (r.limit < minimumLimit) return RangeFault::kLimitTooSmall;
  if (r.step > r.limit) return RangeFault::kStepAboveLimit;
  // A step of 0 or below never reaches the limit; 0 also makes the quotient infinite.
  if (!(r.step > 0.0)) return RangeFault::kStepNotPositive;
  if (r.limit / r.step > kMaxStepsInRange) return RangeFault::kTooManySteps;
  return RangeFault::kNone;
}

inline bool rangeAccepted(const TableRange& r, double minimumLimit) {
  return rangeFault(r, minimumLimit) == RangeFault::kNone;
}

// Calls row(x) for every value of the range, the first (0.0) always; returns the count.
// Where the raised end limit + 0.999 step overflows to infinity (a limit near the
// largest double), the running value reaches infinity too, which is never beyond
// the end: the range stops at the last finite value instead of running on, and
// no accepted range ever gives more than its 1001 values.
template <class Row>
int forEachInRange(const TableRange& r, Row&& row) {
  const double last = r.limit + 0.999 * r.step;
  int count = 0;
  double x = 0.0;
  do {
    row(x);
    ++count;
    x = x + r.step;
  } while (x <= last && std::isfinite(x) && count <= kMaxStepsInRange);
  return count;
}

}  // namespace velkor
