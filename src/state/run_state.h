// The one record of everything that more than one command shares: the current
// equation of state, the mode flags, the loaded data set, the last fit and the
// constant label tables. main() owns the only instance and hands it by reference
// to every command handler. Parameter indices are 0-based here (kV0 .. kDKdT);
// the dialogues and reports number them 1 to 7.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velkor {

// The seven EoS parameters in their fixed order, in raw (internal) units.
enum ParamIndex : int { kV0 = 0, kK0, kKp, kKpp, kAlpha0, kAlpha1, kDKdT, kParamCount };
using EosParams = std::array<double, kParamCount>;
using Matrix7 = std::array<std::array<double, kParamCount>, kParamCount>;

// EoS family codes.
enum EosType : int { kMurnaghan = 1, kBirchMurnaghan = 2, kVinet = 3, kNaturalStrain = 4 };

// Columns of a data point as read from the file.
enum DataColumn : int { kColPressure = 0, kColTemperature, kColVolume, kColSigmaP, kColSigmaT, kColSigmaV };
// Sigma flags, in the order P, T, V.
enum SigmaIndex : int { kSigP = 0, kSigT, kSigV };

inline constexpr int kMaxPoints = 500;

struct DataPoint {
  double pressure = 0.0;     // observed pressure
  double temperature = 0.0;  // observed temperature, or Tref at reading for isothermal data
  double volume = 0.0;       // observed volume; the cube of the cell edge for linear data
  double sigmaP = 0.0;       // sigma of the pressure as read
  double sigmaT = 0.0;       // sigma of the temperature as read
  double sigmaV = 0.0;       // sigma of the volume; 3 a^2 sigma(a) for linear data
  std::array<double, 6> read{};  // the six quantities exactly as read (DataColumn order)
  double pcalc = 0.0;        // model pressure of the refinement engine's current cycle
  double weight = 0.0;       // weight of the point in the fit
};

struct DataSet {
  int count = 0;                           // points of the last successful read
  std::string fileName = std::string(30, ' ');  // name as typed, 30 characters, blank-padded
  std::array<bool, 3> sigmaPresent{};      // header names a sigma column for P, T, V
  std::array<DataPoint, kMaxPoints> point{};
};

// The pressure evaluations that the volume searches of one answer may still
// make. Unlimited except while a command that runs many searches for one
// answer (an integral, a table) holds a WorkBound; when the count is spent,
// every search of that answer ends as not converged.
struct SearchWork {
  long left = -1;  // -1: no bound
};

struct RunState {
  EosParams params{};                 // current parameters, raw units
  double Tref = 298.0;                // reference temperature of V0 and K0, kelvin
  // Display factor of each parameter: alpha0 is shown x1e5 and alpha1 x1e8.
  EosParams paramScale{1.0, 1.0, 1.0, 1.0, 100000.0, 100000000.0, 1.0};
  int eosType = kBirchMurnaghan;      // family code 1..4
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

  std::array<std::string, kParamCount> paramLabel{"Vo   ", "Ko   ", "Kp   ", "Kpp  ",
                                                  "Alph0", "Alph1", "dK/dT"};
  static constexpr std::array<std::string_view, 5> familyName{
      "", "Murnaghan           ", "Birch-Murnaghan     ", "Vinet               ",
      "Natural Strain      "};  // indexed by eosType 1..4
  static constexpr std::array<std::string_view, kParamCount> paramDescription{
      "ZERO PRESSURE VOLUME: UNITS AS VOLUME DATA   ",
      "BULK MODULUS: SAME UNITS AS PRESSURE DATA    ",
      "KPRIME: DIMENSIONLESS                        ",
      "KPP: INVERSE PRESSURE UNITS                  ",
      "ALPHA0: CONSTANT OF THERMAL EXPANSION x10^5 K",
      "ALPHA1: LINEAR TERM THERMAL EXPANSION x10^8 K",
      "dK/dT: TEMPERATURE DEPENDENCE OF BULK MODULUS"};

  DataSet data;                       // the loaded data set

  bool logOpen = false;               // once a log file has been opened; never reset (the file: Console)

  // Counted by the volume searches, which otherwise only read the run state.
  mutable SearchWork searchWork;

  // Family name of the current eosType (blank for a code outside 1..4).
  std::string_view currentFamilyName() const {
    return (eosType >= 1 && eosType <= 4) ? familyName[eosType] : std::string_view("                    ");
  }
};

}  // namespace velkor
