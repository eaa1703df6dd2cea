// VELKOR's equations of state of solids, as plain values and pure functions.
//
// An `Eos` is one equation of state (family, order, seven parameters, the
// switches of the thermal model); the functions below evaluate it: P at V, V
// at P, K, K', K'', f and F, the integral of V dP, the derivatives of P with
// respect to the parameters and the uncertainties a fit's matrix propagates.
// They are the console program's own functions, so their results are its
// results to the last bit.
//
// Contract: every function is pure (it reads its arguments only, keeps no
// state, may run on any number of threads at once), checks nothing and never
// throws: where the EoS gives no answer the result is not-a-number (or an
// infinity). Raw units, parameters in the order of `ParamIndex`; a volume is
// always a volume (a cell-edge EoS holds a0 cubed). `parametersValid` says
// whether an EoS is one the console accepts.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace velkor {

// The seven EoS parameters, indexed 0 to 6 in this order everywhere. Raw
// units: pressures and K0 in the units of the pressure data (GPa, kbar, ...),
// volumes and V0 in those of the volume data, K'' in inverse pressure units,
// alpha0 in 1/K, alpha1 in 1/K^2, dK/dT in pressure units per K, temperatures
// in kelvin. (Their names, labels and display scales: velkor/families.h.)
enum ParamIndex : int { kV0 = 0, kK0, kKp, kKpp, kAlpha0, kAlpha1, kDKdT, kParamCount };
using EosParams = std::array<double, kParamCount>;
// The factor each parameter is shown and typed with in the console's units:
// alpha0 x1e5 and alpha1 x1e8, the others as they are.
inline constexpr EosParams kDisplayScale{1.0, 1.0, 1.0, 1.0, 100000.0, 100000000.0, 1.0};
// A 7 x 7 matrix over the parameters (a variance-covariance matrix in raw units).
using Matrix7 = std::array<std::array<double, kParamCount>, kParamCount>;

// The reference temperature of an EoS (and of a fit or comparison) when none
// is given, K.
inline constexpr double kDefaultTref = 298.0;

// The families, by the codes the console program numbers them with. A door
// turns its code or name into one with a check (familyOfCode, velkor/families.h).
// For a value outside these four every evaluation that depends on the family
// gives not-a-number.
enum class EosFamily : int { kMurnaghan = 1, kBirchMurnaghan = 2, kVinet = 3, kNaturalStrain = 4 };

struct Eos {
  EosFamily family = EosFamily::kBirchMurnaghan;
  // 2, 3 or 4 for Birch-Murnaghan and Natural Strain (the series is truncated
  // after K, K' or K''); Murnaghan and Vinet have one form, stored as order 3.
  // The evaluations do not check it (parametersValid does).
  int order = 3;
  EosParams params{};   // raw units; withImpliedValues fills what a truncation fixes
  double tref = kDefaultTref;  // reference temperature of V0 and K0, K
  // V0 and K0 follow the thermal model: V0(T) = V0 exp(alpha0 (T - Tref) +
  // alpha1 (T^2 - Tref^2) / 2), the integral of the expansion coefficient
  // alpha0 + alpha1 T, and K0(T) = K0 + dK/dT (T - Tref); every formula at T
  // uses V0(T) and K0(T) in place of V0 and K0. Without it a temperature
  // argument is not read (pass tref).
  bool thermal = false;
  // A cell-edge EoS: params[kV0] is the cube of the edge a0 and volumes are
  // cubes of edges (linearVolumeConvert turns edges into volumes and back).
  bool linear = false;
  // K'' was refined by the fit that made this EoS: the derivatives of the
  // pressure (and so pressureSigma) carry the fourth-order terms.
  bool kppRefined = false;
};

// V0 and K0 must both reach this limit (raw units) for the console program to
// accept an EoS; a value equal to it is valid.
inline constexpr double kValidityLimit = 0.00001;

// Whether the console program accepts the EoS: a family of the table with an
// order it has, V0 and K0 numbers of at least kValidityLimit, and for
// Murnaghan, whose formulas divide by K', K' not 0.
bool parametersValid(const Eos& eos);

// Why the console program refuses the EoS, in one clause for the doors that
// have no console: "the parameter values are not valid: V0 and K0 must be
// numbers of at least 1e-5" (with ", and K' of a Murnaghan EoS not 0" for a
// family whose formulas divide by K'), or for a family and order outside the
// table "no EoS family has the code 7 with order 3"; empty for an EoS that
// parametersValid accepts.
std::string parametersRefusal(const Eos& eos);

// The EoS with the parameters its truncation fixes: at order 2 K' is 4
// (Birch-Murnaghan) or 2 (Natural Strain), and at orders 2 and 3 K'' takes the
// value the truncation implies from K' and K0. Other families and order 4 are
// returned as they are.
Eos withImpliedValues(const Eos& eos);

// Which parameters an order takes part in (0-based indices): V0, K0 and, up to
// the order, K' and K'' are its values (typed, refined, listed); a truncated
// series also implies the rest of K', K''.
struct OrderParameters {
  int values;   // parameters 0 .. values-1: order 2 gives V0, K0; 3 adds K'; 4 K''
  int implied;  // parameters values .. implied-1 are fixed by the truncation
  // Parameters 0 .. listed-1 have rows in the fit's tables: the values and, of a
  // truncated series, the first parameter it implies (K'' at order 3).
  int listed;
};
// std::nullopt (no parameters at all) for a family outside the table or an
// order the family does not have (2..4 for a series, 3 for the others).
std::optional<OrderParameters> parametersOfOrder(EosFamily family, int order);

// The parameters a fit of this EoS may refine: those of its order and, for a
// thermal EoS, alpha0, alpha1 and dK/dT; none for a family or order outside
// the table.
std::array<bool, kParamCount> refinableParameters(const Eos& eos);

// --- Pressure, volume, bulk modulus --------------------------------------

// V0(T); V0 itself within 1e-5 K of Tref or with thermal off.
double volumeZeroAt(const Eos& eos, double t);
// P(V, T).
double pressureAt(const Eos& eos, double v, double t);

// The pressure evaluations that the volume searches of one answer may still
// make. A search that finds none left gives up (not-a-number). Pass the same
// object to every search of one answer (a table, an integral) to bound its work;
// left = -1 is no bound.
struct SearchWork {
  long left = -1;
};
// The bound of one answer of an integral or a table: above what a realistic EoS
// needs (an integral of 16 refinements of searches of 100 steps each takes 6.6
// million evaluations), about a second of searching on a present machine.
inline constexpr long kAnswerEvaluations = 1L << 24;

// V(P, T): Murnaghan in closed form, the other families by a stepping search to
// a pressure residual of 1e-5 |P| (about 1e-6 of the volume). Not-a-number where
// the EoS reaches no such pressure (the search gives up); V0(T) at P exactly 0,
// unless the pressure of the EoS is not a number on the search's way (such as
// K'' = -Infinity gives): then not-a-number at every pressure, zero included.
double volumeAt(const Eos& eos, double p, double t, SearchWork* work = nullptr);
// V(P, T) to the precision of the numbers: the root of P(V) = P on the branch
// of the EoS that holds V0(T) (where P falls as V grows), found by Newton steps
// on the analytic slope dP/dV = -(V0/V) dP/dV0 inside a bracket that bisection
// keeps, and ended on the double where P(V) - P changes sign: of V and its
// neighbours the one whose pressure is nearest P, within an ulp or two of the
// exact root. Murnaghan's closed form is polished the same way. Not-a-number
// where the EoS reaches no such pressure on that branch. This is not the
// console program's volume (volumeAt stops at a residual of 1e-5 |P|): the two
// agree to that tolerance.
double volumeAtPrecise(const Eos& eos, double p, double t);

// K = -V dP/dV at (V, T), and K' = dK/dP, K'' = d2K/dP2: closed forms where the
// family has them, else central differences with the relative volume step 1e-4.
double bulkModulusAt(const Eos& eos, double v, double t);
double bulkModulusPrimeAt(const Eos& eos, double v, double t);
double bulkModulusSecondAt(const Eos& eos, double v, double t);

// The state of the EoS at one pressure: volume, K, K' and K''.
struct PressureState {
  double v, k, kp, kpp;
};
PressureState stateAtPressure(const Eos& eos, double p, double t, SearchWork* work = nullptr);

// --- Finite strain and normalized pressure -------------------------------

// f from the compression x = V/V0: Birch-Murnaghan ((x^(-2/3) - 1)/2, the
// Eulerian strain), Natural Strain (-ln(x)/3, positive under compression), Vinet
// (x^(1/3), the ratio of lengths). Murnaghan has none: not-a-number.
double strainFromCompression(EosFamily family, double x);
// F of a point (f, P) on the family's strain measure (for Vinet the logarithm
// of the reduced pressure); not-a-number for Murnaghan.
double normalizedPressure(EosFamily family, double f, double p);
// F on the EoS at strain f, with the reference-temperature parameters.
double normalizedPressureModel(const Eos& eos, double f);

// A value with its standard uncertainty.
struct ValueSigma {
  double value, sigma;
};
enum class LinearConversion { kEdgeToVolume, kVolumeToEdge };
// A cell edge and its sigma to a volume and its sigma (a a a, (a 3) a sa), or
// back (V^(1/3), sV / 3 / a / a). Volumes at or below 1e-5 give the edge 0 with
// sigma 0; a volume that is not a number gives not-a-number.
ValueSigma linearVolumeConvert(double x, double sx, LinearConversion direction);

// --- Integral of V dP ----------------------------------------------------

// The integral of V dP from 0 to P along the isotherm at T: Simpson's rule by
// repeated halving until two estimates agree to a relative 1e-6, at most 16
// refinements (65536 volume searches, bounded by kAnswerEvaluations
// evaluations in all). `refinements` counts them, 17 when the estimates never
// agreed; a pressure beyond the reach of the EoS gives not-a-number with 17.
struct VolumeIntegral {
  double value;
  int refinements;
};
inline constexpr int kMaxRefinements = 16;
VolumeIntegral integralOfVolume(const Eos& eos, double p, double t);
// The Murnaghan integral in closed form, V0 K0/(K'-1) [(1 + K'P/K0)^(1-1/K') - 1],
// for comparison.
double murnaghanIntegral(double v0, double k0, double kp, double p);

// --- Derivatives and propagated uncertainties ----------------------------

// dP/d(parameter) at (V, T) for the seven parameters, analytic. The thermal
// entries are 0 with thermal off; `kppRefined` switches the fourth-order terms on.
std::array<double, kParamCount> pressureDerivatives(const Eos& eos, double v, double t);
// The pressure and its derivatives at one (V, T) with the same digits as the
// two functions, the shared work done once.
struct PressureWithDerivatives {
  double pressure;
  std::array<double, kParamCount> derivatives;
};
PressureWithDerivatives pressureWithDerivatives(const Eos& eos, double v, double t);

// sigma(P) at (V, T) propagated from the variance-covariance matrix C of all
// seven parameters (raw units): sqrt(g' C g) with g the analytic derivatives.
double pressureSigma(const Eos& eos, const Matrix7& covariance, double v, double t);
// The variance-covariance matrix of V, K and K' at pressure P (rows and columns
// 0, 1, 2; the rest zero), D C D' with D from central differences in V0, K0 and
// K' (relative step 1e-5) at constant pressure. Only V0, K0 and K' are
// propagated, even when C holds others.
Matrix7 derivedQuantityCovariance(const Eos& eos, const Matrix7& covariance, double p, double t,
                                  SearchWork* work = nullptr);

// sigma(P) at (V, T) from C and from the volume's own standard uncertainty
// sigmaV, independent of the parameters: sqrt(g' C g + (dP/dV sigmaV)^2) with
// the analytic dP/dV = -K/V. With sigmaV = 0 it is pressureSigma to the last bit.
double pressureSigmaWithVolumeSigma(const Eos& eos, const Matrix7& covariance, double v, double sigmaV, double t);
// The variance-covariance matrix of P, K, K' and K'' at volume V (rows and
// columns 0..3, the rest zero), propagated at constant volume from every
// parameter C holds, D C D' + s s' sigmaV^2. The P row of D is the analytic
// gradient (so the [0][0] element is pressureSigma squared, to the last bit,
// when sigmaV = 0); the K, K', K'' rows are five-point differences in V0(T),
// K0(T), K' and K'' (relative step 1e-2, or 1e-2 for a value of 0), carried to
// the thermal parameters by the chain rule through V0(T) and K0(T); a
// reference value that no parameter of nonzero variance moves is not
// differenced. s holds the slopes along the isotherm, (dP/dV, dK/dV, dK'/dV,
// dK''/dV) = -(K, K K', K K'', K K''')/V with K''' a central difference of K''
// (relative volume step 1e-2): the volume's own sigma, independent of the
// parameters; sigmaV = 0 adds nothing.
Matrix7 volumeQuantityCovariance(const Eos& eos, const Matrix7& covariance, double v, double sigmaV, double t);
// The variance-covariance matrix of V, K, K' and K'' at pressure P (rows and
// columns 0..3): derivedQuantityCovariance's differences in V0, K0 and K' at
// constant pressure (rows and columns 0..2 are derivedQuantityCovariance's to
// the last bit when sigmaP = 0) with a row for K'' in the same three
// parameters, from its derivatives at the volume V(P) (as at a volume, above)
// and the change of that volume, dK''/dq at V less K''' dP/dq; and the pressure's own sigma, independent of the parameters: + s s'
// sigmaP^2 with s = (dV/dP, dK/dP, dK'/dP, dK''/dP) = (-V/K, K', K'', K''').
Matrix7 pressureQuantityCovariance(const Eos& eos, const Matrix7& covariance, double p, double sigmaP, double t,
                                   SearchWork* work = nullptr);

}  // namespace velkor
