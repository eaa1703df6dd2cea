// In-place inversion of the symmetric, positive-definite normal matrix of the
// least-squares engine: Choleski decomposition A = L L^T, inversion of the
// triangular factor, and the product A^-1 = (L^-1)^T L^-1. Only the leading
// n x n block of the 7 x 7 storage is used (n at most 7). The routine prints
// nothing; its caller reports a failure in the routine's own words.
#pragma once

#include "velkor/fit.h"

namespace velkor {

// Inverts the leading n x n block of a in place; both triangles must hold the
// symmetric matrix on entry. On failure the block is partly decomposed and of no
// use. failed(status) is the routine's failure flag.
CholeskiStatus CHOLESKI(Matrix7& a, int n);

inline bool failed(CholeskiStatus status) { return status != CholeskiStatus::kInverted; }

}  // namespace velkor
