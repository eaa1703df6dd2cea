// The one record of everything that more than one command shares: the current
// equation of state (with its mode flags), the loaded data set and the kept
// fit. main() owns the only instance and hands it by reference to every command
// handler; the labels and display scales of the parameters are the core's
// constant table (velkor/families.h), V0's label chosen by the kind the last
// parameter entry chose. Parameter indices are 0-based here
// (kV0 .. kDKdT); the dialogues and reports number them 1 to 7.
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

struct RunState {
  // The current EoS: family, order, parameters (raw units), Tref, the thermal
  // mode and the cell-edge flag (V0 then holds a0 cubed), and whether K'' was
  // refined by the fit that set the parameters. READ sets the cell-edge flag
  // and the thermal mode, TEMP the thermal mode and Tref, the parameter entry
  // the kind, family, order and values, FIT the whole EoS on "UPDATE? Y".
  Eos eos;
  // The last parameter entry chose a P-a EoS: V0 is labelled as the edge
  // ("ao   ", else "Vo   "). Only the entry's kind question sets it, so after
  // READ of a file with LINEAR alone V0 is shown as the edge under "Vo   ".
  bool entryChoseEdge = false;
  bool paramsLoaded = false;          // a valid parameter set was accepted
  bool dataLoaded = false;            // data holds a set read without error
  bool covarianceValid = false;       // covariance belongs to the current parameters
  Matrix7 covariance{};               // var-covar of params from the last completed fit, raw units
  std::array<bool, kParamCount> refined{};  // refined in the kept fit (the tables print 0 or 1)
  std::array<bool, kParamCount> shown{};    // parameters with a row in the fit tables
  std::array<bool, 3> sigmaInWeights{};     // sigma P, T, V used in the weights

  DataSet data;                       // the loaded data set

  // The console's label of a parameter (velkor/families.h) as the last
  // parameter entry chose it.
  std::string_view label(int parameter) const { return parameterLabel(parameter, entryChoseEdge); }
  // Family name of the current family, 20 characters.
  std::string_view currentFamilyName() const { return familyName(eos.family); }
  // The loaded points.
  std::span<const DataPoint> points() const { return {data.point.data(), static_cast<std::size_t>(data.count)}; }
};

}  // namespace velkor
