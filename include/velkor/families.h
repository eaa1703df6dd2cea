// The families and parameters as every door names and shows them: each
// family's code, name, orders, short names and whether it has a finite strain
// (the family table of the engine), each parameter's name, console label,
// description, display scale and unit, and a parameter's value in those units.
//
// Contract: constant data, the same for the whole run (the display values are
// pure functions of the EoS); codes are the console program's (1 to 4). A door
// converts the code or name it is given with familyOfCode (or by the names of
// this table) and refuses one outside it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "velkor/eos.h"

namespace velkor {

struct FamilyInfo {
  EosFamily family;
  std::string_view name;   // "Birch-Murnaghan", as the log's family line names it
  bool hasOrder;           // a series truncated at order 2, 3 or 4
  // The orders it has, lowest first: 2, 3, 4 for a series; 3 alone for a
  // family without order (its one form is held as order 3).
  std::span<const int> orders;
  std::span<const std::string_view> shortNames;  // one per order: "BM2", "BM3", "BM4"; "M"
  bool hasStrain;          // it defines a finite strain f (Murnaghan does not)
};

// The four families in the order of their codes: Murnaghan, Birch-Murnaghan,
// Vinet, Natural Strain.
std::span<const FamilyInfo> families();

// The family of a code, or std::nullopt for a code outside 1..4.
std::optional<EosFamily> familyOfCode(long code);

// The entry of a family; nullptr for a value outside the table.
const FamilyInfo* familyInfo(EosFamily family);

// The short name of a family and order ("BM3", "V"); empty for an order the
// family does not have or a family outside the table.
std::string_view shortName(EosFamily family, int order);

// The unit of a quantity as powers of the units of the data: of pressure, of
// volume (of the cell edge for cell-edge data, whose V0 is the edge a0) and of
// temperature (K). K0 is a pressure, K'' an inverse pressure, alpha1 is per K².
struct Dimension {
  int pressure = 0;
  int volume = 0;
  int temperature = 0;
};

struct ParameterInfo {
  std::string_view name;         // the doors' name: V0, K0, Kp, Kpp, alpha0, alpha1, dKdT
  std::string_view label;        // the console's five characters ("Vo   ", "Alph0")
  std::string_view description;  // the console's 45 characters in the log's initial values
  double displayScale;           // its kDisplayScale (velkor/eos.h): alpha0 x1e5, alpha1 x1e8
  Dimension dimension;           // its unit, as the description says it
};

inline constexpr std::array<ParameterInfo, kParamCount> kParameters{{
    {"V0", "Vo   ", "ZERO PRESSURE VOLUME: UNITS AS VOLUME DATA   ", kDisplayScale[kV0], {0, 1, 0}},
    {"K0", "Ko   ", "BULK MODULUS: SAME UNITS AS PRESSURE DATA    ", kDisplayScale[kK0], {1, 0, 0}},
    {"Kp", "Kp   ", "KPRIME: DIMENSIONLESS                        ", kDisplayScale[kKp], {0, 0, 0}},
    {"Kpp", "Kpp  ", "KPP: INVERSE PRESSURE UNITS                  ", kDisplayScale[kKpp], {-1, 0, 0}},
    {"alpha0", "Alph0", "ALPHA0: CONSTANT OF THERMAL EXPANSION x10^5 K", kDisplayScale[kAlpha0], {0, 0, -1}},
    {"alpha1", "Alph1", "ALPHA1: LINEAR TERM THERMAL EXPANSION x10^8 K", kDisplayScale[kAlpha1], {0, 0, -2}},
    {"dKdT", "dK/dT", "dK/dT: TEMPERATURE DEPENDENCE OF BULK MODULUS", kDisplayScale[kDKdT], {1, 0, -1}},
}};

// The label of V0 of a cell-edge EoS, which the console shows as the edge a0.
inline constexpr std::string_view kEdgeLabel = "ao   ";

// The console's label of a parameter: "ao   " for V0 of a cell-edge EoS.
constexpr std::string_view parameterLabel(int parameter, bool linear) {
  return parameter == kV0 && linear ? kEdgeLabel : kParameters[parameter].label;
}

// A parameter in the units the console shows and takes it: the raw value
// times its display scale, and V0 of a cell-edge EoS as the edge a0 (the cube
// root of V0 as a real power).
double displayValue(const Eos& eos, int parameter);
EosParams displayValues(const Eos& eos);
// The raw value held for a value typed in those units: typed over the display
// scale, and for V0 of a cell-edge EoS the cube of the typed edge.
double storedValue(const Eos& eos, int parameter, double typed);

}  // namespace velkor
