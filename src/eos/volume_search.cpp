// Volume from pressure. Murnaghan inverts in closed form; the other families
// are solved by a stepping search: steps of 0.01 V0 from 0.95 V0, reversed when
// the residual grows and shortened to a secant estimate when it changes sign.
// A search that does not reach the tolerance within 10001 steps has found no
// volume and returns not-a-number, so that no caller can take it for a result;
// one whose steps come back to an earlier state gives up at once with the same
// answer, and so does one that meets a pressure that is not a number or finds
// the pressure evaluations of its answer spent (SearchWork). At P exactly 0
// a search that gives up for any other reason answers V0(T) itself; one that
// meets a pressure that is not a number has no EoS to follow and answers
// not-a-number at every P, zero included. No step takes V to 0 or below, and a
// step too small to change V ends the search with V.
#include <cmath>
#include <limits>

#include "eos/evaluate.h"
#include "eos/family.h"

namespace velkor {
namespace {

constexpr int kMaxSteps = 10000;  // the step count may exceed this once

constexpr double kNoVolume = std::numeric_limits<double>::quiet_NaN();

// The way a search of a defined EoS gives up. At zero pressure the volume is
// V0(T) by definition, even when rounding noise keeps the residual from
// reaching exactly 0; any other pressure the search cannot reach has no volume
// on this EoS.
double noVolumeFound(double p, double v0) {
  if (p == 0.0) return v0;
  return kNoVolume;
}

// The state the next step depends on: the volume, the step and the residual
// there. One step is a pure function of it, so a search whose state comes back
// bit for bit has entered a cycle of steps that all failed the tolerance test,
// and it can only run on until its step count is spent.
struct SearchState {
  double v, h, c;
  bool operator==(const SearchState& o) const { return v == o.v && h == o.h && c == o.c; }
};

// Takes one pressure evaluation from the answer's bound; false when none is left.
bool spend(SearchWork* work) {
  if (work == nullptr || work->left < 0) return true;
  if (work->left == 0) return false;
  --work->left;
  return true;
}

double steppingSearch(const Isotherm& e, double p) {
  const double v0 = e.r.v0;
  double v = 0.95 * v0;
  double h = 0.01 * v0;
  if (!spend(e.work)) return noVolumeFound(p, v0);
  double c = p - pressureOn(e, v);
  int i = 0;
  // Brent's cycle detection: the state is saved at step counts that are powers
  // of two and every later state compared with it. A search aimed at a pressure
  // the EoS never reaches settles into a short cycle around the pressure
  // maximum; detecting it gives up as running out of steps would, without
  // spending the remaining steps. A converging search never repeats a state.
  SearchState saved{v, h, c};
  int savedAt = 0;
  int power = 1;
  while (true) {
    if (i > kMaxSteps) return noVolumeFound(p, v0);
    // A volume is positive: a step that would reach 0 or beyond goes half way
    // to 0, so the search follows a root down to the smallest volumes.
    if (v + h <= 0.0) h = -0.5 * v;
    // A step too small to change V: V is found to the resolution of the
    // numbers, where the tolerance lies below the rounding of the pressure
    // (tiny P). At P = 0 the volume is V0(T) whatever the steps do.
    if (p != 0.0 && v + h == v) return v;
    if (!spend(e.work)) return noVolumeFound(p, v0);
    v = v + h;
    const double r = p - pressureOn(e, v);
    i = i + 1;
    // A pressure that is not a number (K'' = -Infinity gives one) leaves the
    // search nothing to follow: no volume, not even at P = 0, where V0(T)
    // would pass an undefined EoS off as a result.
    if (std::isnan(r)) return kNoVolume;
    if (c * r < 0.0) {
      // The residual changed sign. c keeps its sign: for c < 0 the step goes
      // back to the secant estimate of the root, for c > 0 past the last point.
      h = -h * (1.0 + c / std::fabs(c - r));
    } else if (std::fabs(r) > std::fabs(c)) {
      h = -h;
    }
    c = r;
    if (std::fabs(r) <= 1e-5 * std::fabs(p)) return v;
    const SearchState now{v, h, c};
    if (now == saved) return noVolumeFound(p, v0);
    if (i - savedAt == power) {
      saved = now;
      savedAt = i;
      power = power * 2;
    }
  }
}

// The precise search. A pressure and the slope dP/dV there: every family's
// P depends on V through V0(T)/V alone, so dP/dV = -(V0/V) dP/dV0, the partial
// the family computes with the pressure (with the fourth-order terms at order 4).
struct PressureSlope {
  double p, slope;
};

PressureSlope pressureAndSlope(const Isotherm& e, double v) {
  const Derivatives d = e.order == 4 ? Derivatives::kPartialsWithKpp : Derivatives::kPartials;
  const PressureAndPartials both = familyOf(e.family).pressure(v, e.r, e.order, d);
  return {both.pressure, -(e.r.v0 / v) * both.partials.v0};
}

// Where the precise search starts: the closed form where the family has one,
// else Murnaghan's V0 (1 + K' P / K0)^(-1/K'), a close guess wherever K grows
// about linearly with P (V0 itself where that gives no volume).
double preciseStart(const Isotherm& e, double p) {
  if (const auto closed = familyOf(e.family).volume) {
    const double v = closed(p, e.r);
    if (v > 0.0 && std::isfinite(v)) return v;
  }
  const Reference& r = e.r;
  const double base = 1.0 + r.kp * p / r.k0;
  const double v = r.kp > 0.0 && base > 0.0 ? r.v0 * std::pow(base, -1.0 / r.kp) : r.v0 * std::exp(-p / r.k0);
  return v > 0.0 && std::isfinite(v) ? v : r.v0;
}

constexpr int kMostPreciseSteps = 400;  // Newton needs a handful; bisection of a double at most some 2100
constexpr int kMostUlps = 4;            // how far the end looks for the change of sign

double preciseSearch(const Isotherm& e, double p) {
  const double v0 = e.r.v0;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (!(v0 > 0.0) || !std::isfinite(v0) || std::isnan(p)) return kNoVolume;
  // [lo, hi] brackets the root: below lo the pressure is above P (or off the
  // branch), above hi below P. 0 and infinity: no such volume seen yet.
  double lo = 0.0;
  double hi = kInfinity;
  double v = preciseStart(e, p);
  double r = kNoVolume;
  for (int i = 0; i < kMostPreciseSteps; ++i) {
    const PressureSlope ps = pressureAndSlope(e, v);
    r = ps.p - p;
    if (r == 0.0) return v;
    const bool onBranch = ps.slope < 0.0 && !std::isnan(r);
    // Off the branch (P rising with V, or no pressure) the root lies towards V0.
    if (onBranch ? r > 0.0 : v < v0) {
      lo = v;
    } else {
      hi = v;
    }
    double next = onBranch ? v - r / ps.slope : kNoVolume;
    if (!(next > lo && next < hi)) {
      next = hi == kInfinity ? v * 2.0 : lo == 0.0 ? v * 0.5 : lo + (hi - lo) * 0.5;
    }
    if (lo > 0.0 && std::nextafter(lo, kInfinity) >= hi) break;  // adjacent doubles
    if (next == v || !(next > 0.0) || !std::isfinite(next)) break;
    v = next;
  }
  // The end: from the last volume towards the root, the first double where the
  // residual changes sign, and of the two sides the one nearer P.
  if (std::isnan(r)) return kNoVolume;
  const double toward = r > 0.0 ? kInfinity : 0.0;
  for (int k = 0; k < kMostUlps; ++k) {
    const double w = std::nextafter(v, toward);
    const double s = pressureOn(e, w) - p;
    if (std::isnan(s)) return kNoVolume;
    if (s == 0.0) return w;
    if ((s > 0.0) != (r > 0.0)) return std::fabs(s) < std::fabs(r) ? w : v;
    v = w;
    r = s;
  }
  // No change of sign next to the last volume: the bracket closed on a maximum
  // or minimum of P, which the pressure does not cross.
  return kNoVolume;
}

}  // namespace

double volumeAtPrecise(const Eos& eos, double p, double t) { return preciseSearch(isothermAt(eos, t), p); }

double volumeOn(const Isotherm& e, double p) {
  if (const auto closed = familyOf(e.family).volume) return closed(p, e.r);
  return steppingSearch(e, p);
}

double volumeAt(const Eos& eos, double p, double t, SearchWork* work) {
  return volumeOn(isothermAt(eos, t, work), p);
}

}  // namespace velkor
