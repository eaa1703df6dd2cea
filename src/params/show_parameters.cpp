// The parameter listing: family, order, the linear flag and the display values
// of the parameters that take part in the current EoS. A truncated
// Birch-Murnaghan or Natural Strain EoS also lists the pressure derivatives its
// truncation implies, marked as such.
#include "eos/family.h"
#include "params/params.h"

namespace velkor {

namespace {
constexpr Layout kFamilyLine{"/TR10,' CURRENT EOS TYPE IS ',A20"};
constexpr Layout kOrderLine{"TR31,'OF ORDER ',I1"};
constexpr Layout kLinearLine{"TR31,'FOR LINEAR DATA'"};
constexpr Layout kValuesHeading{"/TR10,'PARAMETER VALUES ARE:'"};
constexpr Layout kValueLine{"TR10,'VALUE OF ',A5,F12.5"};
constexpr Layout kImpliedLine{"TR10,'VALUE OF ',A5,F12.5,' [IMPLIED VALUE]'"};
constexpr Layout kNoParameters{"/TR11,'***No EoS parameters are loaded - use INPUT'"};
}  // namespace

void showParameters(const RunState& s, Console& c) {
  if (!s.paramsLoaded) return;
  const EosParams shown = displayValues(s.eos);
  c.write(kFamilyLine, s.currentFamilyName());
  if (familyOf(s.eos.family).hasOrder) c.write(kOrderLine, s.eos.order);
  if (s.eos.linear) c.write(kLinearLine);
  c.write(kValuesHeading);
  const OrderParameters used = parametersOfOrder(s.eos.family, s.eos.order).value();  // the entry sets only orders the family has
  const auto label = [&s](int i) { return s.label(i); };
  for (int i = 0; i < used.values; ++i) c.write(kValueLine, label(i), shown[i]);
  for (int i = used.values; i < used.implied; ++i) c.write(kImpliedLine, label(i), shown[i]);
  if (s.eos.thermal) {
    for (int i = kAlpha0; i <= kDKdT; ++i) c.write(kValueLine, label(i), shown[i]);
  }
}

bool parametersReady(RunState& s, Console& c) {
  enterParameters(s, c);
  if (s.paramsLoaded) return true;
  c.write(kNoParameters);
  return false;
}

void runParam(RunState& s, Console& c) {
  if (!s.paramsLoaded) {
    c.write(kNoParameters);
    return;
  }
  showParameters(s, c);
}

}  // namespace velkor
