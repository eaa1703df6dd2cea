// What the EoS operations work on inside: the reference values V0(T), K0(T),
// K', K'' at one temperature (Reference) and the EoS along one isotherm
// (Isotherm), which is all that pressure, volume and bulk-modulus evaluations at
// a fixed temperature need. The fractions of the formulas live here too, each
// the double nearest the fraction.
#pragma once

#include "velkor/eos.h"

namespace velkor {

inline constexpr double kOneThird = 1.0 / 3.0;
inline constexpr double kTwoThirds = 2.0 / 3.0;
inline constexpr double kFourThirds = 4.0 / 3.0;
inline constexpr double kFiveThirds = 5.0 / 3.0;
inline constexpr double kSevenThirds = 7.0 / 3.0;
inline constexpr double kThirtyFiveNinths = 35.0 / 9.0;

// V0(T), K0(T) and the temperature-free K', K''.
struct Reference {
  double v0, k0, kp, kpp;
};

// The EoS at one temperature, with the bound on the volume searches of the
// answer it serves (none when work is null).
struct Isotherm {
  EosFamily family;
  int order;
  Reference r;
  SearchWork* work = nullptr;
};

// Partial derivatives of the pressure at one volume with respect to V0(T),
// K0(T), K' and K''; the thermal chain rule turns them into the seven dP/dp.
struct Partials {
  double v0, k0, kp, kpp;
};

// What an evaluation of a family's pressure computes besides the pressure:
// nothing, the partials, or the partials with the fourth-order terms
// differentiated too (K'' refined).
enum class Derivatives { kNone, kPartials, kPartialsWithKpp };

// The pressure at one volume and, where asked, its partials (zero otherwise).
struct PressureAndPartials {
  double pressure;
  Partials partials;
};

// In thermal mode V0(T) and K0(T) = (T - Tref) dK/dT + K0; otherwise V0 and K0.
Reference referenceAt(const Eos& eos, double t);
Isotherm isothermAt(const Eos& eos, double t, SearchWork* work = nullptr);

}  // namespace velkor
