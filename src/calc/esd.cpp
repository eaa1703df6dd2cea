// ESD: the fitted V0, K0, K', K'' with their standard deviations and their
// block of the fit's variance-covariance matrix, then, at each typed pressure,
// V, K, K' and K'' with the variance-covariance matrix of V, K and K' that the
// fit's matrix propagates to that pressure (K'' is shown with zero variance; its
// own uncertainty is not propagated). It works with the fitted parameters as
// they stand, for an isothermal volume EoS with a kept fit only.
#include <array>
#include <cmath>

#include "calc/calc.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "ESDTRANS>  ";
constexpr Layout kNotThermal{"TR10,'****ESDTRANS NOT YET CODED FOR T-DATA'"};
constexpr Layout kNotLinear{"TR10,'****ESDTRANS NOT YET CODED FOR LINEAR DATA'"};
constexpr Layout kNoFit{"TR10,'****YOU NEED TO PERFORM A LEAST-SQUARES FIT'"};
constexpr Layout kFitHeading{
    "/A11,' DATA WAS FITTED WITH A ',A20,' EOS'/TR13,'  THE FITTED VALUES AND VAR-COVAR MATRIX IS: '//"
    "'    PARAMETERS     ESD ',7(TR3,A5)"};
constexpr Layout kAskPressure{"/A11,'INPUT PRESSURE (X TO EXIT):',$"};
constexpr Layout kPressureHeading{"/TR10,'THE VAR-COVAR MATRIX AT P =',F6.3,' IS:'/'    PARAMETERS     ESD ',7(TR3,A5)"};
// Label, value, ESD and the first four elements of the row of the matrix.
constexpr Layout kRow{"TR1,A5,2F9.4,TR1,7F8.5"};

constexpr std::array<std::string_view, kParamCount> kDerivedLabel{"V    ", "K    ", "Kp   ", "     ",
                                                                  "     ", "     ", "     "};
constexpr int kRows = 4;  // V0, K0, K', K'' (and V, K, K', K'')

void writeRows(Console& c, const std::array<std::string_view, kRows>& label, const std::array<double, kRows>& value,
               const Matrix7& m) {
  for (int i = 0; i < kRows; ++i)
    c.write(kRow, label[i], value[i], std::sqrt(m[i][i]), m[i][0], m[i][1], m[i][2], m[i][3]);
}
}  // namespace

void runEsd(RunState& s, Console& c) {
  // Each unmet precondition is named by one line and ends the command.
  if (s.eos.thermal) {
    c.write(kNotThermal);
    return;
  }
  if (s.eos.linear) {
    c.write(kNotLinear);
    return;
  }
  if (!s.covarianceValid) {
    c.write(kNoFit);
    return;
  }

  std::array<std::string_view, kParamCount> l{};
  for (int i = 0; i < kParamCount; ++i) l[i] = parameterLabel(i, s.eos.linear);
  c.write(kFitHeading, kTag, s.currentFamilyName(), l[0], l[1], l[2], l[3], l[4], l[5], l[6]);
  writeRows(c, {l[kV0], l[kK0], l[kKp], l[kKpp]}, {s.eos.params[kV0], s.eos.params[kK0], s.eos.params[kKp], s.eos.params[kKpp]},
            s.covariance);
  for (;;) {
    const auto p = askRealOrExit(c, kAskPressure, kTag);
    if (!p) return;
    const PressureState st = stateAtPressure(s.eos, *p, s.eos.tref);
    const Matrix7 m = derivedQuantityCovariance(s.eos, s.covariance, *p, s.eos.tref);
    const auto& d = kDerivedLabel;
    c.write(kPressureHeading, *p, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
    writeRows(c, {d[0], d[1], d[2], d[3]}, {st.v, st.k, st.kp, st.kpp}, m);
  }
}

}  // namespace velkor
