#include "engine/choleski.h"

#include <cmath>

namespace velkor {

// During the work the lower triangle and the diagonal hold in turn L, M = L^-1
// and the lower half of A^-1; the upper triangle keeps the input until the last
// step copies the lower half over it. The rows are formed in an order that reads
// every element before it is overwritten.
CholeskiStatus CHOLESKI(Matrix7& a, int n) {
  // A zero diagonal element means a refined parameter that the data do not
  // touch at all (its derivative is 0 at every datum); there is nothing to invert.
  for (int i = 0; i < n; ++i) {
    if (a[i][i] == 0.0) return CholeskiStatus::kZeroDiagonal;
  }
  if (n <= 0) return CholeskiStatus::kInverted;

  // Decomposition, row by row. The first pivot, a sum of weights times squared
  // derivatives, is never negative.
  a[0][0] = std::sqrt(a[0][0]);
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      double sum = 0.0;
      for (int k = 0; k < j; ++k) sum += a[i][k] * a[j][k];
      a[i][j] = (a[i][j] - sum) / a[j][j];
    }
    double sum = 0.0;
    for (int k = 0; k < i; ++k) sum += a[i][k] * a[i][k];
    const double pivot = a[i][i] - sum;
    if (!(pivot > 0.0)) return CholeskiStatus::kNegativeSquareRoot;
    a[i][i] = std::sqrt(pivot);
  }

  // M = L^-1, in place: row i of L is read only while row i of M is formed.
  a[0][0] = 1.0 / a[0][0];
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      double sum = 0.0;
      for (int k = j; k < i; ++k) sum += a[i][k] * a[k][j];
      a[i][j] = -sum / a[i][i];
    }
    a[i][i] = 1.0 / a[i][i];
  }

  // Lower half of A^-1 = M^T M; each M(i, j) is overwritten after its last use.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = 0.0;
      for (int k = i; k < n; ++k) sum += a[k][i] * a[k][j];
      a[i][j] = sum;
    }
  }

  // Row i takes the values of column i: the full symmetric inverse.
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) a[i][k] = a[k][i];
  }
  return CholeskiStatus::kInverted;
}

}  // namespace velkor
