// ESD: the fitted V0, K0, K', K'' with their standard deviations and their
// block of the fit's variance-covariance matrix, then, at each typed pressure,
// V, K, K' and K'' with the variance-covariance matrix of V, K and K' that the
// fit's matrix propagates to that pressure (K'' is shown with zero variance; its
// own uncertainty is not propagated; the rows: src/report/evaluations.cpp). It
// works with the fitted parameters as they stand, for an isothermal volume EoS
// with a kept fit only.
#include "calc/calc.h"
#include "console/ask.h"
#include "report/evaluations.h"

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
  for (int i = 0; i < kParamCount; ++i) l[i] = s.label(i);
  c.write(kFitHeading, kTag, s.currentFamilyName(), l[0], l[1], l[2], l[3], l[4], l[5], l[6]);
  const EosParams& v = s.eos.params;
  writeEsdRows(c, {l[kV0], l[kK0], l[kKp], l[kKpp]}, {v[kV0], v[kK0], v[kKp], v[kKpp]}, s.covariance);
  for (;;) {
    const auto p = askRealOrExit(c, kAskPressure, kTag);
    if (!p) return;
    writeEsdAtPressure(c, s.eos, s.covariance, *p, s.eos.tref);
  }
}

}  // namespace velkor
