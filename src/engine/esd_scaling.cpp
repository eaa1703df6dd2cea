// The ESDs of a completed fit under another rule of scaling: the inverse
// normal matrix of the last cycle times the rule's scale, as the cycle forms
// them (sqrt(s A^-1_ii), the covariance s A^-1), so that the console's rule
// gives back the engine's numbers to the last bit.
#include <cmath>

#include "engine/refinement.h"
#include "velkor/fit.h"

namespace velkor {

double esdScale(const Refinement& result, EsdScaling rule) {
  switch (rule) {
    case EsdScaling::kAlways: return result.statistics.weightedChiSquared;
    case EsdScaling::kNever: return 1.0;
    case EsdScaling::kConsole: break;
  }
  return result.fitScale;
}

void refinement::applyEsdScale(Refinement& o, double s, bool rescaled) {
  CycleTable& table = o.tables[o.cycles - 1];
  table.rescaled = rescaled;
  for (int m = 0; m < o.n; ++m) {
    ParameterRow& row = table.rows[o.packed[m]];
    row.esd = std::sqrt(s * o.inverse(m, m));
    row.ratio = row.shift / row.esd;
  }
  o.fitScale = s;
  fillMatrices(o);
}

FitResult withEsdScaling(const FitResult& result, EsdScaling rule) {
  if (!result.completed() || rule == EsdScaling::kConsole) return result;
  FitResult o = result;
  refinement::applyEsdScale(o, esdScale(result, rule), rule == EsdScaling::kAlways);
  return o;
}

}  // namespace velkor
