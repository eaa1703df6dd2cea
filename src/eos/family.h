// The four EoS families in one table: what each one is called, whether it has
// an order, and its formulas. Every operation that depends on the family looks
// it up here once; nowhere else is the family code tested. A formula that a
// family does not have in closed form is left empty (nullptr), and the
// operation then uses its general method: central differences for the bulk
// modulus and its derivatives, the stepping search for the volume.
#pragma once

#include <array>
#include <string_view>

#include "eos/reference.h"

namespace velkor {

struct Family {
  std::string_view name;  // 20 characters, as the run state's familyName table
  bool hasOrder;          // the family is a series truncated at order 2, 3 or 4
  bool hasStrain;         // the family defines a finite strain (Murnaghan does not)
  double (*pressure)(double v, const Reference& r, int order);
  Partials (*partials)(double v, const Reference& r, bool kppRefined);
  // The pressure and its partials in one evaluation, sharing their powers.
  PressureAndPartials (*pressureAndPartials)(double v, const Reference& r, int order, bool kppRefined);
  double (*strain)(double x);                               // f from x = V/V0
  double (*normalizedPressure)(double f, double p);         // F of a point
  double (*normalizedPressureModel)(double f, const Reference& r, int order);  // F on the EoS
  // K' fixed by order 2 and the K'' the truncation implies; a family without
  // order has neither (impliedKpp empty).
  double orderTwoKp;
  double (*impliedKpp)(double kp, double k0);
  // Closed forms, where the family has them.
  double (*bulkModulus)(double v, const Reference& r, int order);
  double (*bulkModulusPrime)(double v, const Reference& r, int order);
  double (*bulkModulusSecond)(double v, const Reference& r, int order);
  double (*volume)(double p, const Reference& r);
  // The formulas divide by K' (Murnaghan's K0/K'), so K' = 0 gives no EoS.
  bool dividesByKp = false;
};

// The family of a code 1..4 (Murnaghan for any other code).
const Family& familyOf(int eosType);

// Which parameters an EoS of a given family and order takes part in (0-based
// indices): V0, K0 and, up to the order, K' and K'' are its values (typed,
// refined, listed); a truncated series also implies the rest of K', K''.
struct OrderParameters {
  int values;   // parameters 0 .. values-1: order 2 gives V0, K0; 3 adds K'; 4 K''
  int implied;  // parameters values .. implied-1 are fixed by the truncation
  // Parameters 0 .. listed-1 have rows in the fit's tables and log: the values
  // and, of a truncated series, the first parameter it implies (K'' at order 4).
  int listed;
};
OrderParameters parametersOfOrder(int eosType, int eosOrder);

}  // namespace velkor
