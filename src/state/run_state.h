// The one record of everything that more than one command shares: the current
// equation of state, the mode flags, the loaded data set, the kept fit and the
// constant label tables. main() owns the only instance and hands it by reference
// to every command handler. Parameter indices are 0-based here (kV0 .. kDKdT);
// the dialogues and reports number them 1 to 7.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "eos/family.h"
#include "text/format.h"
#include "velkor/data.h"
#include "velkor/eos.h"
#include "velkor/families.h"

namespace velkor {

inline constexpr int kMaxPoints = kMaxFilePoints;

// The loaded data set: the points of the last successful READ.
struct DataSet {
  int count = 0;                           // points of the last successful read
  std::string fileName = std::string(kFileNameWidth, ' ');  // name as typed, blank-padded
  std::array<bool, 3> sigmaPresent{};      // header names a sigma column for P, T, V
  std::array<DataPoint, kMaxPoints> point{};
};

// The console's labels of the seven parameters, "ao   " for V0 when linear.
inline std::array<std::string, kParamCount> consoleLabels(bool linear) {
  std::array<std::string, kParamCount> labels;
  for (int i = 0; i < kParamCount; ++i) labels[i] = std::string(parameterLabel(i, linear));
  return labels;
}

struct RunState {
  EosParams params{};                 // current parameters, raw units
  double Tref = 298.0;                // reference temperature of V0 and K0, kelvin
  // Display factor of each parameter: alpha0 is shown x1e5 and alpha1 x1e8.
  EosParams paramScale = kDisplayScale;
  EosFamily eosType = EosFamily::kBirchMurnaghan;  // the family, one of the four
  int eosOrder = 3;                   // truncation order 2..4 (3 for Murnaghan and Vinet)
  bool linearMode = false;            // cell-edge EoS and data (V0 holds a0 cubed)
  bool thermalMode = false;           // temperature-dependent calculations on
  bool paramsLoaded = false;          // a valid parameter set was accepted
  bool dataLoaded = false;            // data holds a set read without error
  bool covarianceValid = false;       // covariance belongs to the current parameters
  Matrix7 covariance{};               // var-covar of params from the last completed fit, raw units
  std::array<int, kParamCount> refined{};  // 1: refined in the fit (the tables print it, 0 or 1)
  std::array<bool, kParamCount> shown{};   // parameters with a row in the fit tables
  std::array<bool, 3> sigmaInWeights{};    // sigma P, T, V used in the weights

  // The console's labels of the parameters (velkor/families.h); the entry
  // sets that of V0 to "ao   " for a cell-edge EoS.
  std::array<std::string, kParamCount> paramLabel = consoleLabels(false);

  DataSet data;                       // the loaded data set

  // Family name of the current eosType, 20 characters.
  std::string_view currentFamilyName() const { return familyName(eosType); }
  // The loaded points.
  std::span<const DataPoint> points() const { return {data.point.data(), static_cast<std::size_t>(data.count)}; }
};

// The current EoS as a value, for the EoS operations: the parameters, family,
// order and modes, and whether K'' was refined by the fit that set them.
inline Eos eosOf(const RunState& s) {
  return {.family = s.eosType,
          .order = s.eosOrder,
          .params = s.params,
          .tref = s.Tref,
          .thermal = s.thermalMode,
          .linear = s.linearMode,
          .kppRefined = s.refined[kKpp] == 1};
}

// Sets the parameters that a truncation of the current order fixes (K'', and K'
// for order 2) to the values it implies; the others are left as they are.
inline void applyImpliedKpp(RunState& s) { s.params = withImpliedValues(eosOf(s)).params; }

}  // namespace velkor
