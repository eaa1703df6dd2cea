// Cell edge and volume: a cubic cell of edge a has the volume V = a^3, and an
// uncertainty carries over as sV = 3 a^2 sa. The EoS and the engine work in
// volumes; only what is shown or typed is an edge.
#pragma once

#include "velkor/eos.h"

namespace velkor {

// The volume of a cubic cell, formed as the product a a a.
inline double volumeOfEdge(double a) { return a * a * a; }
// The edge of a cubic cell, V^(1/3) as a real power (defined by the library for
// every volume: not-a-number below zero).
double edgeOfVolume(double v);
// dV/da at the edge a, (a 3) a: the factor between an edge's and a volume's
// uncertainty (and, squared, variance).
inline double volumePerEdge(double a) { return (a * 3.0) * a; }
// The edge a table shows for the volume v: linearVolumeConvert's edge.
inline double shownEdge(double v) { return linearVolumeConvert(v, 0.0, LinearConversion::kVolumeToEdge).value; }

}  // namespace velkor
