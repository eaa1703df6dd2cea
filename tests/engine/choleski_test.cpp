// CHOLESKI: known inverses, the failures, and the inverse of random
// symmetric positive-definite matrices checked against the identity.
#include "engine/choleski.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velkor {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// A small whole number is held exactly in a double, so a cell that is never written still compares
// equal to it with ==.
constexpr double kUntouched = -77.0;  // marks the storage outside the n x n block

// Values go in from the top left and every cell not listed keeps the mark, so filled({}) is all
// marks. Nothing checks bounds: a list may have at most kParamCount rows and columns.
Matrix7 filled(std::initializer_list<std::initializer_list<double>> rows) {
  Matrix7 a;
  for (auto& r : a) r.fill(kUntouched);
  int i = 0;
  for (const auto& row : rows) {
    int j = 0;
    for (double v : row) a[i][j++] = v;
    ++i;
  }
  return a;
}

// One index reaching n is enough to be outside: for n = 2 both a[0][2] and a[2][0] must keep the
// mark. With n = 0 the whole matrix is checked, with n = kParamCount nothing is.
void expectOutsideUntouched(const Matrix7& a, int n) {
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) {
      if (i >= n || j >= n) {
        EXPECT_EQ(a[i][j], kUntouched) << i << "," << j;
      }
    }
  }
}

struct InverseCase {
  const char* name;
  Matrix7 matrix;
  int n;
  Matrix7 inverse;
};

TEST(Choleski, KnownInverses) {
  const InverseCase cases[] = {
      {"one by one", filled({{4.0}}), 1, filled({{0.25}})},
      // L = [[2, 0], [1, sqrt 2]].
      {"two by two", filled({{4.0, 2.0}, {2.0, 3.0}}), 2, filled({{0.375, -0.25}, {-0.25, 0.5}})},
      {"diagonal", filled({{2.0, 0.0, 0.0}, {0.0, 4.0, 0.0}, {0.0, 0.0, 8.0}}), 3,
       filled({{0.5, 0.0, 0.0}, {0.0, 0.25, 0.0}, {0.0, 0.0, 0.125}})},
  };
  for (const InverseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // CHOLESKI overwrites its argument with the inverse, so it works on a copy.
    Matrix7 a = c.matrix;
    EXPECT_EQ(CHOLESKI(a, c.n), CholeskiStatus::kInverted);
    for (int i = 0; i < c.n; ++i) {
      // The tolerance is absolute, which suits expected entries of 0.5 or less. The two by two
      // case has determinant 4 3 - 2 2 = 8, hence 3/8, -2/8 and 4/8.
      for (int j = 0; j < c.n; ++j) EXPECT_NEAR(a[i][j], c.inverse[i][j], 4 * kEps) << i << "," << j;
    }
    expectOutsideUntouched(a, c.n);
  }
}

struct FailureCase {
  const char* name;
  Matrix7 matrix;
  int n;
  CholeskiStatus status;
};

TEST(Choleski, ReportsMatricesThatAreNotPositiveDefinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The second pivot of the first two cases is 4 - 2 2 = 0 and 3 - 2 2 = -1. In the three-row case
  // only the last pivot vanishes: 2 - 1 - 1 = 0.
  const FailureCase cases[] = {
      {"singular: pivot exactly 0", filled({{1.0, 2.0}, {2.0, 4.0}}), 2, CholeskiStatus::kNegativeSquareRoot},
      {"indefinite: pivot -1", filled({{1.0, 2.0}, {2.0, 3.0}}), 2, CholeskiStatus::kNegativeSquareRoot},
      {"pivot not a number", filled({{1.0, 0.0}, {0.0, nan}}), 2, CholeskiStatus::kNegativeSquareRoot},
      {"third row singular", filled({{1.0, 1.0, 1.0}, {1.0, 2.0, 2.0}, {1.0, 2.0, 2.0}}), 3,
       CholeskiStatus::kNegativeSquareRoot},
      {"zero diagonal", filled({{1.0, 0.0}, {0.0, 0.0}}), 2, CholeskiStatus::kZeroDiagonal},
      {"zero first diagonal", filled({{0.0, 1.0}, {1.0, 5.0}}), 2, CholeskiStatus::kZeroDiagonal},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix7 a = c.matrix;
    const CholeskiStatus status = CHOLESKI(a, c.n);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(failed(status));
    // A zero diagonal is found before anything is changed.
    if (c.status == CholeskiStatus::kZeroDiagonal) {
      // Compares the marks too. The matrix holding a NaN must not come here, since NaN is unequal
      // to itself; its status keeps it out.
      EXPECT_EQ(a, c.matrix);
    }
  }
}

TEST(Choleski, OrderZeroTouchesNothing) {
  Matrix7 a = filled({});
  EXPECT_EQ(CHOLESKI(a, 0), CholeskiStatus::kInverted);
  expectOutsideUntouched(a, 0);
}

// B = A^T A + I is symmetric positive definite; B times its computed inverse is
// the identity to a few rounding errors for every order 1 to 7.
TEST(Choleski, RandomSymmetricMatricesTimesTheirInverseGiveTheIdentity) {
  // The fixed seed repeats the same draws on each run with a given standard library. All trials
  // share one stream, so changing a loop changes the later matrices.
  std::mt19937 generator(20261222);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (int trial = 0; trial < 50; ++trial) {
    for (int n = 1; n <= kParamCount; ++n) {
      Matrix7 a{};
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i][j] = entry(generator);
      }
      Matrix7 b = filled({});
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          // Starting from the identity keeps every eigenvalue of B at 1 or more, so B can be
          // inverted even when A is singular. For n = 1 and an entry 0.5, B is 1.25.
          double sum = i == j ? 1.0 : 0.0;
          for (int k = 0; k < n; ++k) sum += a[k][i] * a[k][j];
          b[i][j] = sum;
        }
      }
      // B itself is needed again for the product below.
      Matrix7 inverse = b;
      ASSERT_EQ(CHOLESKI(inverse, n), CholeskiStatus::kInverted);
      expectOutsideUntouched(inverse, n);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          EXPECT_EQ(inverse[i][j], inverse[j][i]);  // symmetric by construction
          double product = 0.0;
          for (int k = 0; k < n; ++k) product += b[i][k] * inverse[k][j];
          EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 8 * kEps) << "n=" << n << " trial " << trial;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velkor
