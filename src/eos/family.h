// The four EoS families in one table: what each one is called, whether it has
// an order, and its formulas. Every operation that depends on the family looks
// it up here once; nowhere else is the family code tested. A formula that a
// family does not have in closed form is left empty (nullptr), and the
// operation then uses its general method: central differences for the bulk
// modulus and its derivatives, the stepping search for the volume.
#pragma once

#include <array>
#include <string_view>

#include "eos/energy_forms.h"
#include "eos/reference.h"

namespace velkor {

struct Family {
  std::string_view name;   // 20 characters, blank-padded, as the console shows it
  bool hasOrder = false;   // the family is a series truncated at order 2, 3 or 4
  bool hasStrain = false;  // the family defines a finite strain (Murnaghan does not)
  // The pressure at a volume and, where asked, its partials, sharing the powers
  // the two need.
  PressureAndPartials (*pressure)(double v, const Reference& r, int order, Derivatives d) = nullptr;
  double (*strain)(double x) = nullptr;                        // f from x = V/V0
  double (*normalizedPressure)(double f, double p) = nullptr;  // F of a point
  double (*normalizedPressureModel)(double f, const Reference& r, int order) = nullptr;  // F on the EoS
  // K' fixed by order 2 and the K'' the truncation implies; a family without
  // order has neither (impliedKpp empty).
  double orderTwoKp = 0.0;
  double (*impliedKpp)(double kp, double k0) = nullptr;
  // Closed forms, where the family has them.
  double (*bulkModulus)(double v, const Reference& r, int order) = nullptr;
  double (*bulkModulusPrime)(double v, const Reference& r, int order) = nullptr;
  double (*bulkModulusSecond)(double v, const Reference& r, int order) = nullptr;
  double (*volume)(double p, const Reference& r) = nullptr;
  // The formulas divide by K' (Murnaghan's K0/K'), so K' = 0 gives no EoS.
  bool dividesByKp = false;
  // E(V) - E0, the integral of the pressure above from V to V0, and where asked
  // its partials (eos/energy_forms.h).
  EnergyAndPartials (*energy)(double v, const Reference& r, int order, bool partials) = nullptr;
};

// The family of a code 1..4 (Murnaghan for any other code).
const Family& familyOf(int family);

// The name of a family code, 20 characters; blanks for a code outside 1..4.
std::string_view familyName(int family);

}  // namespace velkor
