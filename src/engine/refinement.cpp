/*
 * Forms covariance and correlations from the inverse normal matrix, so inverse, n and fitScale
 * must be set beforehand.
 */
#include "engine/refinement.h"

namespace velkor::refinement {

void fillMatrices(Refinement& o) {
  const RefinedMatrix& a = o.inverse;
  o.covariance.n = o.correlation.n = o.n;
  for (int i = 0; i < o.n; ++i) {
    for (int j = 0; j < o.n; ++j) {
      o.covariance(i, j) = o.fitScale * a(i, j);
      // The scale would cancel here, so it is left out.
      o.correlation(i, j) = a(i, j) / std::sqrt(a(i, i)) / std::sqrt(a(j, j));
    }
  }
}

}  // namespace velkor::refinement
