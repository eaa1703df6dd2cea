// Volume from pressure. Murnaghan inverts in closed form; the other families
// are solved by a stepping search: steps of 0.01 V0 from 0.95 V0, reversed when
// the residual grows and shortened to a secant estimate when it changes sign.
// A search that does not reach the tolerance within 10001 steps returns V0(T).
#include <cmath>

#include "eos/eos.h"
#include "eos/evaluate.h"
#include "eos/murnaghan.h"

namespace velkor {
namespace {

constexpr int kMaxSteps = 10000;  // the step count may exceed this once

double steppingSearch(const Isotherm& e, double p) {
  const double v0 = e.r.v0;
  double v = 0.95 * v0;
  double h = 0.01 * v0;
  double c = p - pressureOn(e, v);
  int i = 0;
  while (true) {
    if (i > kMaxSteps) return v0;
    v = v + h;
    const double r = p - pressureOn(e, v);
    i = i + 1;
    if (c * r < 0.0) {
      // The residual changed sign. c keeps its sign: for c < 0 the step goes
      // back to the secant estimate of the root, for c > 0 past the last point.
      h = -h * (1.0 + c / std::fabs(c - r));
    } else if (std::fabs(r) > std::fabs(c)) {
      h = -h;
    }
    c = r;
    // Written as a negation so that a residual that is not a number ends the search.
    if (!(std::fabs(r) > 1e-5 * std::fabs(p))) return v;
  }
}

}  // namespace

double volumeOn(const Isotherm& e, double p) {
  if (e.family == kMurnaghan) return murnaghanVolume(p, e.r);
  return steppingSearch(e, p);
}

double volumeAt(const RunState& s, double p, double t) { return volumeOn(isothermAt(modelOf(s), t), p); }

}  // namespace velkor
