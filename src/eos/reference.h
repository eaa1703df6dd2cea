// What the EoS operations see of the run state, as plain values: the seven
// parameters with the family, order and mode flags (EosModel); the reference
// values V0(T), K0(T), K', K'' at one temperature (Reference); and the EoS along
// one isotherm (Isotherm), which is all that pressure, volume and bulk-modulus
// evaluations at a fixed temperature need. The fractions of the formulas live
// here too, each the double nearest the fraction.
#pragma once

#include "state/run_state.h"

namespace velkor {

inline constexpr double kOneThird = 1.0 / 3.0;
inline constexpr double kTwoThirds = 2.0 / 3.0;
inline constexpr double kFourThirds = 4.0 / 3.0;
inline constexpr double kFiveThirds = 5.0 / 3.0;
inline constexpr double kSevenThirds = 7.0 / 3.0;
inline constexpr double kThirtyFiveNinths = 35.0 / 9.0;

// The parameters and switches that every EoS evaluation reads.
struct EosModel {
  EosParams params;  // raw units, V0 a volume also in linear mode
  double tref;       // reference temperature of V0 and K0
  int family;        // eosType
  int order;         // eosOrder
  bool thermal;      // thermalMode
  bool kppRefined;   // K'' refined: switches the fourth-order derivative terms on
  SearchWork* work = nullptr;  // the bound on the searches of this answer, if any
};

EosModel modelOf(const RunState& s);

// V0(T), K0(T) and the temperature-free K', K''.
struct Reference {
  double v0, k0, kp, kpp;
};

// The EoS at one temperature.
struct Isotherm {
  int family;
  int order;
  Reference r;
  SearchWork* work = nullptr;
};

// Partial derivatives of the pressure at one volume with respect to V0(T),
// K0(T), K' and K''; the thermal chain rule turns them into the seven dP/dp.
struct Partials {
  double v0, k0, kp, kpp;
};

// The pressure at one volume with its partials, for the least-squares cycles.
struct PressureAndPartials {
  double pressure;
  Partials partials;
};

// V0(T) = V0 exp(alpha0 dT + alpha1 (T^2 - Tref^2)/2), the integral of the
// expansion coefficient alpha0 + alpha1 T; V0 itself within 1e-5 K of Tref.
double volumeZeroAt(const EosModel& m, double t);
// In thermal mode V0(T) and K0(T) = (T - Tref) dK/dT + K0; otherwise V0 and K0.
Reference referenceAt(const EosModel& m, double t);
Isotherm isothermAt(const EosModel& m, double t);

}  // namespace velkor
