// The page's door to what the figure of a fit draws besides the fit's own
// numbers: each datum's finite strain f and normalized pressure F on the
// fitted EoS with their bars (the changes of f and F when V, or P, moves by
// one sigma, as velkor-plot draws them) and which points the f-F panel leaves
// out; the isotherms of P-V-T data and the points of a confidence ellipse,
// as velkor.plot draws them; and the unit of each parameter as powers of the
// units of the data.
// Every number is an evaluation of the engine (velkor/eos.h); this file only
// combines them, as velkor.plot.strain_data does.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

struct StrainPoint {
  double f, F, sigmaF, sigmaNormal;  // f, F and their bars
};

// {data, tref, eos} -> {minStrain, wideBars, zero, f, F, sigmaF, sigmaNormal
// (Float64Arrays), left, reasons}: for each datum of the data set, f at V0(T) of
// its temperature and F, the change of f when V (for cell edges: the edge)
// moves by its sigma, and the change of F when P and when V move by theirs,
// combined in quadrature (the uncertainty of V0 is not in them); `left` (a
// Uint8Array) the index in `reasons` of why a point is left out, 0 ("") for a
// point drawn.
val strainPoints(val request) {
  const Eos eos = page::eosOf(request["eos"]);
  const page::Loaded d = page::load(request);
  // Where the family's strain is zero: f of no compression (1 for Vinet's eta).
  const double zero = strainFromCompression(eos.family, 1.0);
  std::vector<StrainPoint> points;
  for (const DataPoint& p : d.points()) {
    const double v0 = volumeZeroAt(eos, p.temperature);
    const double moved =
        eos.linear ? linearVolumeConvert(p.readVolume + p.readSigmaV, 0.0, LinearConversion::kEdgeToVolume).value
                   : p.volume + p.sigmaV;
    StrainPoint s;
    s.f = strainFromCompression(eos.family, p.volume / v0);
    s.F = normalizedPressure(eos.family, s.f, p.pressure);
    const double fv = strainFromCompression(eos.family, moved / v0);
    const double Fp = normalizedPressure(eos.family, s.f, p.pressure + p.sigmaP);
    const double Fv = normalizedPressure(eos.family, fv, p.pressure);
    s.sigmaF = std::abs(fv - s.f);
    s.sigmaNormal = std::hypot(Fp - s.F, Fv - s.F);
    points.push_back(s);
  }
  val out = val::object();
  out.set("minStrain", kMinStrain);
  out.set("wideBars", kWideBars);
  out.set("zero", zero);
  std::vector<double> column(points.size());
  for (auto [name, field] : {std::pair{"f", &StrainPoint::f}, std::pair{"F", &StrainPoint::F},
                             std::pair{"sigmaF", &StrainPoint::sigmaF},
                             std::pair{"sigmaNormal", &StrainPoint::sigmaNormal}}) {
    for (std::size_t i = 0; i < points.size(); ++i) column[i] = points[i].*field;
    out.set(name, page::float64Array(column));
  }
  // Why each point is left out (strainPointsLeftOut, velkor/strain_points.h),
  // as an index into `reasons`, in the order of StrainLeftOut ("" for a point
  // drawn).
  std::vector<double> f(points.size()), normal(points.size()), bars(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    f[i] = points[i].f;
    normal[i] = points[i].F;
    bars[i] = points[i].sigmaNormal;
  }
  const std::array<std::string, 5> reasons{"", "near", "undefined", "wide", "noStrain"};
  std::vector<std::uint8_t> codes;
  for (StrainLeftOut why : strainPointsLeftOut(f, normal, bars, zero)) codes.push_back(static_cast<std::uint8_t>(why));
  out.set("reasons", page::array(std::span<const std::string>(reasons)));
  out.set("left", val::global("Uint8Array").new_(emscripten::typed_memory_view(codes.size(), codes.data())));
  return out;
}

// temperatures (a Float64Array of P-V-T data) -> the isotherms every door
// draws (isothermsOf, velkor/isotherms.h), coldest first: [{temperature (the
// mean of its members'), members (an Int32Array of indices, in order of
// temperature)}].
val isotherms(val temperatures) {
  const std::vector<double> t = page::doublesOf(temperatures);
  val out = val::array();
  int k = 0;
  for (const IsothermGroup& g : isothermsOf(t)) {
    const std::vector<int> members(g.members.begin(), g.members.end());
    val group = val::object();
    group.set("temperature", g.temperature);
    group.set("members", page::int32Array(members));
    out.set(k++, group);
  }
  return out;
}

// {a, b, c, cx, cy, deltaChiSquared} -> {x, y} (Float64Arrays): the points of
// the confidence ellipse of the 2 x 2 block [[a, b], [b, c]] about (cx, cy)
// that velkor.plot draws too (ellipsePoints, velkor/confidence.h).
val ellipse(val request) {
  const EllipsePoints e = ellipsePoints(request["a"].as<double>(), request["b"].as<double>(), request["c"].as<double>(),
                                        request["cx"].as<double>(), request["cy"].as<double>(),
                                        request["deltaChiSquared"].as<double>());
  val out = val::object();
  out.set("x", page::float64Array(e.x));
  out.set("y", page::float64Array(e.y));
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
  emscripten::function("isotherms", &velkor::isotherms);
  emscripten::function("ellipsePoints", &velkor::ellipse);
}
