// The page's door to the engine's E-V road: the reader of E-V column files
// (velkor/energy_columns.h), the fit of an E(V) form from the data's start
// with every parameter of the form refined (energyFitProblem and fitEnergy,
// velkor/energy_fit.h, as velkor.fit_energy makes it), its report as text and
// as the console's cells (velkor/energy_report.h), the curves of its figure
// (E(V) and the P(V) of the fitted EoS) and the comparison of every form
// (velkor/energy_compare.h). An E-V data set travels as typed arrays of
// volumes, energies and sigmas with the code of its energy unit:
//   {v, e: Float64Array, sigma: Float64Array or null, unit}.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

EnergyUnit unitOfCode(int code) {
  if (code < 0 || code >= static_cast<int>(kEnergyUnits.size())) {
    val::global("Error").new_(val("no energy unit has the code " + std::to_string(code))).throw_();
  }
  return kEnergyUnits[static_cast<std::size_t>(code)].unit;
}

int codeOfUnit(EnergyUnit unit) {
  for (std::size_t i = 0; i < kEnergyUnits.size(); ++i)
    if (kEnergyUnits[i].unit == unit) return static_cast<int>(i);
  return 0;
}

// The energy units by code: [{name, milli}].
val energyUnits() {
  val out = val::array();
  for (std::size_t i = 0; i < kEnergyUnits.size(); ++i) {
    val u = val::object();
    u.set("name", std::string(kEnergyUnits[i].name));
    u.set("milli", std::string(milliEnergyUnitName(kEnergyUnits[i].unit)));
    out.set(i, u);
  }
  return out;
}

// {name, text, columns ('' for none), unit (a code, or -1 for the header's),
// columnsWords, unitWords} -> {ok: true, v, e, sigma (null without a sigE
// column), unit, unitFromHeader, per, headerLine, names, lines} or {ok: false,
// line, reason, message}.
val readEnergy(val request) {
  const std::string name = request["name"].as<std::string>();
  const std::string text = request["text"].as<std::string>();
  const std::string columns = request["columns"].as<std::string>();
  const std::string columnsWords = request["columnsWords"].as<std::string>();
  const std::string unitWords = request["unitWords"].as<std::string>();
  EnergyColumnOptions o;
  o.name = name;
  o.columns = columns;
  o.columnsWords = columnsWords;
  o.unitWords = unitWords;
  const int unit = request["unit"].as<int>();
  if (unit >= 0) o.unit = unitOfCode(unit);
  const EnergyColumnFile f = readEnergyColumnText(text, o);
  val out = val::object();
  out.set("ok", !f.refusal);
  if (f.refusal) {
    out.set("line", f.refusal->line);
    out.set("reason", f.refusal->reason);
    out.set("message", f.refusal->message);
    return out;
  }
  out.set("v", page::float64Array(f.volumes));
  out.set("e", page::float64Array(f.energies));
  out.set("sigma", f.sigmas.empty() ? val::null() : page::float64Array(f.sigmas));
  out.set("unit", codeOfUnit(f.unit));
  out.set("unitFromHeader", f.unitFromHeader);
  out.set("per", f.per);
  out.set("headerLine", f.headerLine);
  val names = val::array();
  for (std::size_t i = 0; i < f.names.size(); ++i) names.set(i, f.names[i]);
  out.set("names", names);
  out.set("lines", page::int32Array(f.lines));
  return out;
}

// The E-V data set of a request, {data: {v, e, sigma, unit}, sigmas}.
struct EnergySet {
  std::vector<EnergyPoint> points;
  std::vector<double> sigmaE;
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  bool sigmas = false;  // sigma E in the weights
};

EnergySet energySetOf(const val& request) {
  const val data = request["data"];
  EnergySet s;
  const std::vector<double> v = page::doublesOf(data["v"]);
  const std::vector<double> e = page::doublesOf(data["e"]);
  for (std::size_t i = 0; i < v.size() && i < e.size(); ++i) s.points.push_back({v[i], e[i]});
  if (!data["sigma"].isNull()) s.sigmaE = page::doublesOf(data["sigma"]);
  s.unit = unitOfCode(data["unit"].as<int>());
  s.sigmas = request["sigmas"].as<bool>() && !s.sigmaE.empty();
  return s;
}

constexpr std::size_t kCurvePoints = 241;

// {data, sigmas, family, order} -> {ok: false, refusal} where the data give no
// start, or {ok: true, end, completed, stopMessage, endWords (how it ended in the core's
// words), eos, e0, values: [E0, V0,
// K0, K', K''], esds, shown, refined (Uint8Arrays), cells (the report's
// cells: final, residuals, statistics, correlation, covariance), report (its
// text), calc and residual (Float64Arrays), rangeNote, count, n, chi2w, and
// the curves over the volumes sampled and 3 % beyond: volumes, energies, and
// the pressures of the fitted EoS in GPa}.
val fitEnergyData(val request) {
  const EnergySet s = energySetOf(request);
  const EosFamily family = page::familyCode(request["family"]);
  const int order = request["order"].as<int>();
  EnergyFitSetup setup = energyFitProblem(s.points, family, order, s.unit);
  val out = val::object();
  if (!setup.refusal.empty()) {
    out.set("ok", false);
    out.set("refusal", setup.refusal);
    return out;
  }
  EnergyFitProblem& problem = setup.problem;
  problem.sigmaInWeights = s.sigmas;
  problem.sigmaE = s.sigmaE;
  const EnergyFitResult r = fitEnergy(problem);
  out.set("ok", true);
  out.set("end", std::string(fitEndName(r.end)));
  out.set("completed", r.completed());
  out.set("stopMessage", stopMessage(r));
  out.set("endWords", endWords(r));
  out.set("eos", page::eosAnswer(r.eos));
  out.set("e0", r.e0);
  out.set("count", static_cast<int>(s.points.size()));
  out.set("n", r.n);
  out.set("cycles", r.cycles);
  out.set("unitWeights", r.unitWeights);
  std::vector<double> values(kEnergyParamCount), esds(kEnergyParamCount);
  std::vector<std::uint8_t> shown(kEnergyParamCount), refined(kEnergyParamCount);
  for (int i = 0; i < kEnergyParamCount; ++i) {
    if (r.cycles > 0) {
      values[i] = r.last().rows[i].value;
      esds[i] = r.last().rows[i].esd;
    }
    shown[i] = r.shown[i] ? 1 : 0;
    refined[i] = r.refined[i] ? 1 : 0;
  }
  out.set("values", page::float64Array(values));
  out.set("esds", page::float64Array(esds));
  out.set("shown", page::uint8Array(shown));
  out.set("refined", page::uint8Array(refined));
  out.set("report", energyFitReport(problem, r));
  out.set("cells", page::reportCellsValue(energyReportCells(problem, r)));
  std::vector<double> calc(r.data.size()), residual(r.data.size());
  for (std::size_t i = 0; i < r.data.size(); ++i) {
    calc[i] = r.data[i].calc;
    residual[i] = r.data[i].residual;
  }
  out.set("calc", page::float64Array(calc));
  out.set("residual", page::float64Array(residual));
  out.set("rangeNote", sampledRangeNote(r));
  if (r.completed()) {
    out.set("chi2w", r.statistics.weightedChiSquared);
    out.set("dominantWeight", dominantWeight(s.points, r).note);
    const EnergyCurve curve = energyCurveOf(r);
    const double lo = r.volumeLow * 0.97;
    const double hi = r.volumeHigh * 1.03;
    std::vector<double> vs(kCurvePoints), es(kCurvePoints), ps(kCurvePoints);
    for (std::size_t i = 0; i < kCurvePoints; ++i) {
      vs[i] = lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(kCurvePoints - 1);
      es[i] = energyAt(curve, vs[i]);
      ps[i] = pressureAt(r.eos, vs[i], r.eos.tref);
    }
    out.set("curveVolumes", page::float64Array(vs));
    out.set("curveEnergies", page::float64Array(es));
    out.set("curvePressures", page::float64Array(ps));
  }
  return out;
}

// {data, sigmas, name} -> {ok, table}: compareEnergyEos of the data, as its
// table (the sections' cells and the text, CSV and Markdown forms).
val compareEnergyData(val request) {
  const EnergySet s = energySetOf(request);
  EnergyCompareProblem problem;
  problem.data = s.points;
  problem.unit = s.unit;
  problem.sigmaInWeights = s.sigmas;
  problem.sigmaE = s.sigmaE;
  const EnergyComparison c = compareEnergyEos(problem);
  val out = val::object();
  out.set("ok", true);
  out.set("table", page::compareTableValue(compareTable(c, request["name"].as<std::string>())));
  return out;
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor_energy) {
  emscripten::function("energyUnits", &velkor::energyUnits);
  emscripten::function("readEnergy", &velkor::readEnergy);
  emscripten::function("fitEnergy", &velkor::fitEnergyData);
  emscripten::function("compareEnergy", &velkor::compareEnergyData);
}
