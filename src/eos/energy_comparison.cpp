// The Delta, epsilon and nu measures of two E(V) curves: Delta as Lejaeghere et
// al., Science 351, aad3000 (2016) define it; epsilon and nu as Bosoni et al.,
// Nature Reviews Physics 6, 45-58 (2024) do (velkor/energy.h states them).
//
// The integrals. Over [V1, V2] = [0.94, 1.06] x the mean V0, each integrand
// ((Ea - Eb)^2, E and (E - <E>)^2) is analytic in V everywhere but at V = 0,
// where the strains of every form are singular (the powers V^(-2k/3) of the
// Birch-Murnaghan energy, ln V of Natural Strain). It is a polynomial in
// V^(-2/3) for Birch-Murnaghan, but no change of variable makes it a polynomial
// in the variable of integration (V = u^m turns the powers V^(-2k/3), k = 0 to
// 6, into u^(m - 1 - 2km/3), never all of them non-negative), so no rule is
// exact in the algebraic sense, and the closed form of the integral of the
// polynomial sums terms of size (K0 V0)^2 to a result of size (Delta)^2, losing
// some eight digits to cancellation. A Gauss-Legendre rule of n points
// integrates an analytic function with an error of order rho^(-2n), rho the
// sum of the semi-axes of the largest ellipse with foci V1 and V2 inside which
// the function is analytic: here the singularity at 0 lies 16.7 half-widths
// from the centre, rho = 16.7 + sqrt(16.7^2 - 1) = 33, and every node adds
// about three digits. With 12 points the error is below 1e-25 of the integral
// for pairs as different as V0 40 and 40.2 A^3 with K' 4 and 12, and below 1e-29
// for ordinary pairs (measured against mpmath's quadrature at 40 digits); the
// rounding of the energies (about 1e-16 of them) is what remains.
#include <array>
#include <cmath>

#include "velkor/energy.h"

namespace velkor {

namespace {

// The 12-point Gauss-Legendre rule on [-1, 1], to 21 digits: the positive
// roots t of the Legendre polynomial P12 and the weights 2 / ((1 - t^2) P12'(t)^2);
// the rule is symmetric, each pair +t, -t with one weight.
struct Node {
  double t, w;
};
constexpr std::array<Node, 6> kGaussLegendre12{{
    {0.125233408511468915472, 0.249147045813402785001},
    {0.367831498998180193753, 0.233492536538354808761},
    {0.587317954286617447297, 0.203167426723065921749},
    {0.769902674194304687037, 0.160078328543346226335},
    {0.904117256370474856678, 0.106939325995318430960},
    {0.981560634246719250691, 0.0471753363865118271946},
}};
constexpr int kNodes = 12;

// The two curves shifted to their minima at the nodes of the interval, with
// the weight of each node divided by the sum of the weights (2), so that a
// weighted sum is the mean over the interval.
struct Sampled {
  std::array<double, kNodes> ea, eb, weight;
};

double shiftedEnergy(const EnergyCurve& c, double v) { return energyAt(EnergyCurve{c.eos, 0.0}, v); }

Sampled sample(const EnergyCurve& a, const EnergyCurve& b) {
  const double mean = (a.eos.params[kV0] + b.eos.params[kV0]) / 2.0;
  const double v1 = 0.94 * mean;
  const double v2 = 1.06 * mean;
  const double middle = (v1 + v2) / 2.0;
  const double half = (v2 - v1) / 2.0;
  Sampled s{};
  for (int i = 0; i < 6; ++i) {
    const Node& n = kGaussLegendre12[i];
    for (const int side : {0, 1}) {
      const int k = 2 * i + side;
      const double v = side == 0 ? middle - half * n.t : middle + half * n.t;
      s.ea[k] = shiftedEnergy(a, v);
      s.eb[k] = shiftedEnergy(b, v);
      s.weight[k] = n.w / 2.0;
    }
  }
  return s;
}

// The mean over the interval of (Ea - Eb)^2.
double meanSquareDifference(const Sampled& s) {
  double sum = 0.0;
  for (int k = 0; k < kNodes; ++k) sum += s.weight[k] * ((s.ea[k] - s.eb[k]) * (s.ea[k] - s.eb[k]));
  return sum;
}

// The mean over the interval of (E - <E>)^2, <E> formed first: the variance,
// without the cancellation of <E^2> - <E>^2.
double variance(const std::array<double, kNodes>& e, const std::array<double, kNodes>& weight) {
  double mean = 0.0;
  for (int k = 0; k < kNodes; ++k) mean += weight[k] * e[k];
  double sum = 0.0;
  for (int k = 0; k < kNodes; ++k) sum += weight[k] * ((e[k] - mean) * (e[k] - mean));
  return sum;
}

constexpr double kMeVPerEv = 1000.0;

double relativeDifference(double ya, double yb) { return (ya - yb) / ((ya + yb) / 2.0); }

}  // namespace

double deltaGauge(const EnergyCurve& a, const EnergyCurve& b) {
  return kMeVPerEv * std::sqrt(meanSquareDifference(sample(a, b)));
}

// The means over the interval stand for the integrals: the width divides the
// numerator once and the square root of the product of the two once, and
// cancels.
double epsilonMeasure(const EnergyCurve& a, const EnergyCurve& b) {
  const Sampled s = sample(a, b);
  return std::sqrt(meanSquareDifference(s) / std::sqrt(variance(s.ea, s.weight) * variance(s.eb, s.weight)));
}

double nuMeasure(const EnergyCurve& a, const EnergyCurve& b) {
  const EosParams& pa = a.eos.params;
  const EosParams& pb = b.eos.params;
  // The weights 1, 1/20 and 1/400 as divisions, each rounded once.
  const double v = relativeDifference(pa[kV0], pb[kV0]);
  const double k = relativeDifference(pa[kK0], pb[kK0]) / 20.0;
  const double kp = relativeDifference(pa[kKp], pb[kKp]) / 400.0;
  return 100.0 * std::sqrt(v * v + k * k + kp * kp);
}

}  // namespace velkor
