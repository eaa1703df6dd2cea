// The page's door to what the figure of a fit draws besides the fit's own
// numbers: each datum's finite strain f and normalized pressure F on the
// fitted EoS with their bars (the changes of f and F when V, or P, moves by
// one sigma, as velkor-plot draws them) and which points the f-F panel leaves
// out; and the unit of each parameter as powers of the units of the data.
// Every number is an evaluation of the engine (velkor/eos.h); this file only
// combines them, as velkor.plot.strain_data does.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

// Below this distance from zero strain F is nearly 0/0: such points are not drawn.
constexpr double kMinStrain = 1e-4;
// Points whose bar of F is more than this many times the median bar of those
// drawn are left out too: near zero strain F is a small difference over a
// small strain, and its bar would flatten the panel.
constexpr double kWideBars = 10.0;

// The median as numpy takes it: the middle value, or the mean of the two
// middle ones.
double median(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  return n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2.0;
}

struct StrainPoint {
  double f, F, sigmaF, sigmaNormal;  // f, F and their bars
  // "", or why the panel leaves it out: "near" zero strain, F "undefined",
  // its bar of F too "wide", "noStrain" for a family without one.
  std::string left;
};

// {data, tref, eos} -> {minStrain, wideBars, zero, points: [{f, F, sigmaF,
// sigmaNormal, left}]}: for each datum READ loads from the data file, f at
// V0(T) of its temperature and F, the change of f when V (for cell edges: the
// edge) moves by its sigma, and the change of F when P and when V move by
// theirs, combined in quadrature (the uncertainty of V0 is not in them).
val strainPoints(val request) {
  const Eos eos = page::eosOf(request["eos"]);
  const page::Loaded d = page::load(request);
  // Where the family's strain is zero: f of no compression (1 for Vinet's eta).
  const double zero = strainFromCompression(eos.family, 1.0);
  std::vector<StrainPoint> points;
  for (const DataPoint& p : d.file.points) {
    const double v0 = volumeZeroAt(eos, p.temperature);
    const double moved =
        eos.linear ? linearVolumeConvert(p.read[kColVolume] + p.read[kColSigmaV], 0.0, LinearConversion::kEdgeToVolume).value
                   : p.volume + p.sigmaV;
    StrainPoint s;
    s.f = strainFromCompression(eos.family, p.volume / v0);
    s.F = normalizedPressure(eos.family, s.f, p.pressure);
    const double fv = strainFromCompression(eos.family, moved / v0);
    const double Fp = normalizedPressure(eos.family, s.f, p.pressure + p.sigmaP);
    const double Fv = normalizedPressure(eos.family, fv, p.pressure);
    s.sigmaF = std::abs(fv - s.f);
    s.sigmaNormal = std::hypot(Fp - s.F, Fv - s.F);
    if (std::isfinite(s.f) && std::abs(s.f - zero) < kMinStrain) {
      s.left = "near";
    } else if (!std::isfinite(s.f)) {
      s.left = "noStrain";  // a family without a finite strain (Murnaghan)
    } else if (!std::isfinite(s.F)) {
      s.left = "undefined";
    }
    points.push_back(s);
  }
  std::vector<double> bars;
  for (const StrainPoint& s : points) {
    if (s.left.empty()) bars.push_back(s.sigmaNormal);
  }
  if (!bars.empty()) {
    const double bound = kWideBars * median(bars);
    for (StrainPoint& s : points) {
      if (s.left.empty() && s.sigmaNormal > bound) s.left = "wide";
    }
  }
  val out = val::object();
  out.set("minStrain", kMinStrain);
  out.set("wideBars", kWideBars);
  out.set("zero", zero);
  val list = val::array();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const StrainPoint& s = points[i];
    val point = val::object();
    point.set("f", s.f);
    point.set("F", s.F);
    point.set("sigmaF", s.sigmaF);
    point.set("sigmaNormal", s.sigmaNormal);
    point.set("left", s.left);
    list.set(i, point);
  }
  out.set("points", list);
  return out;
}

// The unit of each parameter, in the engine's order: the powers of the units
// of pressure, of volume (the edge of cell-edge data) and of temperature.
val parameterUnits() {
  val out = val::array();
  for (int i = 0; i < kParamCount; ++i) {
    const Dimension& d = kParameters[i].dimension;
    val unit = val::object();
    unit.set("pressure", d.pressure);
    unit.set("volume", d.volume);
    unit.set("temperature", d.temperature);
    out.set(i, unit);
  }
  return out;
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor_figure) {
  emscripten::function("strainPoints", &velkor::strainPoints);
  emscripten::function("parameterUnits", &velkor::parameterUnits);
}
