// Units in one place. Cell edge and volume: a cubic cell of edge a has the
// volume V = a^3, and an uncertainty carries over as sV = 3 a^2 sa. Display
// units of the parameters: raw values times paramScale (alpha0 x1e5, alpha1
// x1e8); in linear mode V0 (always a volume, the cube of the zero-pressure
// edge) is shown and typed as the edge a0 itself. The EoS, the engine and the
// stored matrix work in raw volume units; only what is shown or typed is
// converted, through these functions.
#pragma once

#include "state/run_state.h"

namespace velkor {

// A value with its standard uncertainty.
struct ValueSigma {
  double value, sigma;
};

// The volume of a cubic cell, formed as the product a a a.
inline double volumeOfEdge(double a) { return a * a * a; }
// The edge of a cubic cell, V^(1/3) as a real power (defined by the library for
// every volume: not-a-number below zero).
double edgeOfVolume(double v);
// dV/da at the edge a, (a 3) a: the factor between an edge's and a volume's
// uncertainty (and, squared, variance).
inline double volumePerEdge(double a) { return (a * 3.0) * a; }

enum class LinearConversion { kEdgeToVolume, kVolumeToEdge };
// A cell edge and its sigma to a volume and its sigma, or back. Volumes at or
// below 1e-5 (zero and negative ones included) give the edge 0 with sigma 0; a
// volume that is not a number gives not-a-number.
ValueSigma linearVolumeConvert(double x, double sx, LinearConversion direction);

// The edge a table shows for the volume v: linearVolumeConvert's edge.
inline double shownEdge(double v) { return linearVolumeConvert(v, 0.0, LinearConversion::kVolumeToEdge).value; }

// The display value of parameter i (0-based) under the current linearMode.
double displayValue(const RunState& s, int i);
// The display values of all seven parameters.
EosParams displayValues(const RunState& s);
// The raw value stored for a value typed for parameter i under the current linearMode.
double storedValue(const RunState& s, int i, double typed);

}  // namespace velkor
