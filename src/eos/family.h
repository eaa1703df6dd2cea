// The four EoS families in one table: what each one is called, which orders it
// has and their short names, and its formulas. Every operation that depends on
// the family looks it up here once; nowhere else is the family tested. The
// doors read the same table through velkor/families.h. A formula that a
// family does not have in closed form is left empty (nullptr), and the
// operation then uses its general method: central differences for the bulk
// modulus and its derivatives, the stepping search for the volume.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "eos/energy_forms.h"
#include "eos/reference.h"
#include "velkor/families.h"

namespace velkor {

struct Family {
  EosFamily code = EosFamily::kMurnaghan;
  std::string_view name;   // 20 characters, blank-padded, as the console shows it
  bool hasOrder = false;   // the family is a series truncated at order 2, 3 or 4
  std::span<const int> orders;                   // the orders it has, lowest first
  std::span<const std::string_view> shortNames;  // one per order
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

// The entry of a family. A value outside the four has an entry of its own
// whose formulas give not-a-number, with no order, no strain and a blank name.
const Family& familyOf(EosFamily family);

// Whether the family is one of the four and has this order.
bool knownFamilyOrder(EosFamily family, int order);

// The name of a family, 20 characters; blanks for a value outside the four.
std::string_view familyName(EosFamily family);

}  // namespace velkor
