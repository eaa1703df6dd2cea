#include "engine/refinement.h"

namespace velkor::refinement {

void fillMatrices(Refinement& o) {
  const Matrix7& a = o.inverse;
  for (int mi = 0; mi < o.n; ++mi) {
    for (int mj = 0; mj < o.n; ++mj) {
      o.covariance[o.packed[mi]][o.packed[mj]] = o.fitScale * a[mi][mj];
      o.correlation[mi][mj] = 100.0 * a[mi][mj] / std::sqrt(a[mi][mi]) / std::sqrt(a[mj][mj]);
    }
  }
}

}  // namespace velkor::refinement
