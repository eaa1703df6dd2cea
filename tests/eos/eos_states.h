// EoS values for the EoS tests: one parameter set (V0 = 100, K0 = 160,
// K' = 4.3, K'' = -0.03, alpha0 = 3e-5, alpha1 = 1e-8, dK/dT = -0.02 at
// Tref = 298), any family and order, thermal mode on or off. The implied K''
// rule is applied as the parameter entry does, so order 2 holds its fixed K'.
#pragma once

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "velkor/eos.h"

namespace velkor {
// A family in a test's message: its code.
inline std::ostream& operator<<(std::ostream& out, EosFamily family) { return out << static_cast<int>(family); }
}  // namespace velkor

namespace velkor::test {

struct FamilyOrder {
  EosFamily family;
  int order;
};

// A family and order of the reference tables (reference_values.h), which
// number the families by their codes.
inline FamilyOrder fromCodes(int family, int order) { return {static_cast<EosFamily>(family), order}; }

// Every family with the orders it distinguishes.
inline constexpr FamilyOrder kFamilyOrders[] = {
    {EosFamily::kMurnaghan, 3},     {EosFamily::kBirchMurnaghan, 2}, {EosFamily::kBirchMurnaghan, 3}, {EosFamily::kBirchMurnaghan, 4},
    {EosFamily::kVinet, 3},         {EosFamily::kNaturalStrain, 2},  {EosFamily::kNaturalStrain, 3},  {EosFamily::kNaturalStrain, 4}};

inline constexpr double kTref = 298.0;
inline constexpr double kHot = 800.0;  // a temperature well away from Tref

inline Eos makeEos(FamilyOrder fo, int thermal = 0, int kppRefined = 0) {
  Eos e{.family = fo.family,
        .order = fo.order,
        .params = {100.0, 160.0, 4.3, -0.03, 3e-5, 1e-8, -0.02},
        .tref = kTref,
        .thermal = thermal == 1,
        .linear = false,
        .kppRefined = kppRefined == 1};
  e = withImpliedValues(e);
  return e;
}

inline std::string describe(FamilyOrder fo, int thermal = 0) {
  return "family " + std::to_string(static_cast<int>(fo.family)) + " order " + std::to_string(fo.order) +
         (thermal == 1 ? " thermal" : "");
}

// A positive definite covariance, C(i,j) = rho^|i-j| s(i) s(j) with rho = -0.6.
inline Matrix7 correlatedCovariance() {
  const double sigma[kParamCount] = {0.05, 2.0, 0.1, 0.005, 1e-6, 1e-9, 0.001};
  Matrix7 c{};
  for (int i = 0; i < kParamCount; ++i)
    for (int j = 0; j < kParamCount; ++j) c[i][j] = std::pow(-0.6, std::abs(i - j)) * sigma[i] * sigma[j];
  return c;
}

// Five-point central difference of y(x) at x with step h: error of order h^4.
template <class F>
double fivePoint(F y, double x, double h) {
  return (8.0 * (y(x + h) - y(x - h)) - (y(x + 2.0 * h) - y(x - 2.0 * h))) / (12.0 * h);
}

}  // namespace velkor::test
