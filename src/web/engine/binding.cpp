// The page's door to the engine: JavaScript objects in, JavaScript objects out
// (embind's emscripten::val), one function per thing the page asks for. It only
// calls the engine's public interface (velkor/velkor.h): the numbers the page
// shows come as the report's cells (velkor/report.h), each value with the
// text of its field in the console's line, so the page shows VELKOR's digits
// and types no layout of its own.
//
// Every request carries the data file's text (its bytes, as READ reads them) and
// T(ref), and the data are read again from it: the points are always those READ
// loads, never a copy the page keeps (request.h). An EoS travels as a plain
// object (request.h) and a variance-covariance matrix as 7 rows of 7 raw
// values.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;
using page::eosOf;
using page::familyCode;
using page::load;
using page::Loaded;

// --- Plain values across the door ----------------------------------------

template <std::size_t N>
std::array<double, N> doubles(const val& v) {
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = v[i].as<double>();
  return out;
}

template <std::size_t N>
std::array<bool, N> flags(const val& v) {
  std::array<bool, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = v[i].as<bool>();
  return out;
}

template <class T>
val array(std::span<const T> values) {
  val out = val::array();
  for (std::size_t i = 0; i < values.size(); ++i) out.set(i, values[i]);
  return out;
}
template <class T, std::size_t N>
val array(const std::array<T, N>& values) {
  return array(std::span<const T>(values));
}

val matrix(const Matrix7& m) {
  val out = val::array();
  for (int i = 0; i < kParamCount; ++i) out.set(i, array(m[i]));
  return out;
}

// The report's cells: [{name, rows: [[{value, field, text}]]}].
val cellsValue(const ReportCells& cells) {
  val out = val::array();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    val rows = val::array();
    for (std::size_t i = 0; i < cells[k].rows.size(); ++i) {
      val row = val::array();
      for (std::size_t j = 0; j < cells[k].rows[i].size(); ++j) {
        const Cell& c = cells[k].rows[i][j];
        val cell = val::object();
        cell.set("value", c.value);
        cell.set("field", c.field);
        cell.set("text", c.text);
        row.set(j, cell);
      }
      rows.set(i, row);
    }
    val section = val::object();
    section.set("name", cells[k].name);
    section.set("rows", rows);
    out.set(k, section);
  }
  return out;
}

Matrix7 matrixOf(const val& v) {
  Matrix7 m{};
  for (int i = 0; i < kParamCount; ++i) m[i] = doubles<kParamCount>(v[i]);
  return m;
}

val eosValue(const Eos& eos) {
  val out = val::object();
  out.set("family", static_cast<int>(eos.family));
  out.set("order", eos.order);
  out.set("params", array(eos.params));
  out.set("tref", eos.tref);
  out.set("thermal", eos.thermal);
  out.set("linear", eos.linear);
  out.set("kppRefined", eos.kppRefined);
  return out;
}

// Parameters are typed and shown in the console's display units (alpha0
// times 1e5, alpha1 times 1e8, V0 of cell-edge data as the edge a0), converted
// by the console's own functions.
val displayParameters(const Eos& eos) {
  val out = val::array();
  for (int i = 0; i < kParamCount; ++i) out.set(i, displayValue(eos, i));
  return out;
}

// --- The data --------------------------------------------------------------

// The shape of the EoS that the data call for: family and order as asked,
// thermal for P-V-T data, cell edges for cell-edge data.
Eos shapeOf(const Loaded& d, const val& request) {
  Eos shape;
  shape.family = familyCode(request["family"]);
  shape.order = request["order"].as<int>();
  shape.tref = d.tref;
  shape.thermal = d.pvt;
  shape.linear = d.file.linear;
  return shape;
}

val refusal(const DataFile& file) {
  val out = val::object();
  out.set("ok", false);
  out.set("message", dataFileMessage(file));
  out.set("line", file.line);
  return out;
}

// Whether a text is a VELKOR data file (isDataFileText); otherwise the page
// reads it as a column file.
bool isDataFile(std::string text) { return isDataFileText(text); }

// {data, tref} -> the points READ loads, or READ's refusal.
val readData(val request) {
  const Loaded d = load(request);
  if (d.file.error != DataFileError::kNone) return refusal(d.file);
  val out = val::object();
  out.set("ok", true);
  out.set("layoutEcho", d.file.layoutEcho);
  out.set("linear", d.file.linear);
  out.set("hasTemperatures", d.file.hasTemperatures);
  out.set("pvt", d.pvt);
  out.set("sigmaPresent", array(d.file.sigmaPresent));
  val points = val::array();
  for (std::size_t i = 0; i < d.file.points.size(); ++i) {
    const DataPoint& p = d.file.points[i];
    val point = val::object();
    point.set("pressure", p.pressure);
    point.set("temperature", p.temperature);
    point.set("volume", p.volume);
    point.set("sigmaP", p.sigmaP);
    point.set("sigmaT", p.sigmaT);
    point.set("sigmaV", p.sigmaV);
    point.set("read", array(p.read));
    points.set(i, point);
  }
  out.set("points", points);
  return out;
}

// The EoS a fit starts from: the values chosen from the data, those typed
// (display units, null where none is typed) in their place, then the K'' the
// order implies.
Eos startOf(const Loaded& d, const Eos& shape, const val& typed = val::undefined()) {
  Eos start = startingEos(d.file.points, shape);
  if (!typed.isUndefined()) {
    // Typed in the display units of the console's parameter entry.
    for (int i = 0; i < kParamCount; ++i) {
      if (!typed[i].isNull() && !typed[i].isUndefined()) {
        start.params[i] = storedValue(shape, i, typed[i].as<double>());
      }
    }
  }
  start = withImpliedValues(start);
  return start;
}

// {data, tref, family, order} -> the starting values chosen from the data, in
// display units, with the parameters the order takes part in.
val startingValues(val request) {
  const Loaded d = load(request);
  if (d.file.error != DataFileError::kNone) return refusal(d.file);
  const Eos shape = shapeOf(d, request);
  const Eos start = startOf(d, shape);
  // The page offers only the orders of the family's entry in the table.
  const OrderParameters order = parametersOfOrder(shape.family, shape.order).value_or(OrderParameters{0, 0, 0});
  val out = val::object();
  out.set("ok", true);
  out.set("values", displayParameters(start));
  out.set("refinable", array(refinableParameters(start)));
  out.set("orderValues", order.values);
  out.set("orderImplied", order.implied);
  out.set("orderListed", order.listed);
  return out;
}

// --- The tables the page names things by -----------------------------------

template <class T>
val strings(std::span<const T> texts) {
  val out = val::array();
  for (std::size_t i = 0; i < texts.size(); ++i) out.set(i, std::string(texts[i]));
  return out;
}

// The family table and the parameters (velkor/families.h) and the validity
// limit of V0 and K0, which the page reads once at start-up.
val tables() {
  val families = val::array();
  int k = 0;
  for (const FamilyInfo& f : velkor::families()) {
    val family = val::object();
    family.set("code", static_cast<int>(f.family));
    family.set("name", std::string(f.name));
    family.set("hasOrder", f.hasOrder);
    family.set("orders", array(f.orders));
    family.set("shortNames", strings(f.shortNames));
    family.set("hasStrain", f.hasStrain);
    families.set(k++, family);
  }
  val parameters = val::array();
  for (int i = 0; i < kParamCount; ++i) {
    val p = val::object();
    p.set("name", std::string(kParameters[i].name));
    p.set("label", std::string(kParameters[i].label));
    p.set("displayScale", kParameters[i].displayScale);
    parameters.set(i, p);
  }
  val out = val::object();
  out.set("families", families);
  out.set("parameters", parameters);
  out.set("validityLimit", kValidityLimit);
  return out;
}

// --- The fit ---------------------------------------------------------------

// The levels of the joint confidence ellipses of a completed fit (ellipseLevels).
val ellipseLevelsOf(const FitResult& result) {
  val out = val::array();
  int k = 0;
  for (const EllipseLevel& level : ellipseLevels(result)) {
    val l = val::object();
    l.set("probability", level.probability);
    l.set("deltaChiSquared", level.deltaChiSquared);
    l.set("kind", std::string(level.quantile == EllipseQuantile::kTwiceF ? "2F" : "chi2"));
    l.set("freedom", level.freedom);
    out.set(k++, l);
  }
  return out;
}

// For the figure, each datum's pressure and residual, and its strain f and
// normalized pressure F on the fitted EoS.
val residuals(const FitResult& result, std::span<const DataPoint> points) {
  val rows = val::array();
  const Eos& eos = result.eos;
  for (std::size_t i = 0; i < result.data.size() && i < points.size(); ++i) {
    const DataPoint& p = points[i];
    const double f = strainFromCompression(eos.family, p.volume / volumeZeroAt(eos, p.temperature));
    val row = val::object();
    row.set("pressure", p.pressure);
    row.set("residual", result.data[i].residual);
    row.set("f", f);
    row.set("F", normalizedPressure(eos.family, f, p.pressure));
    rows.set(i, row);
  }
  return rows;
}

// {data, tref, family, order, start: [7 display values, null where chosen from
// the data], refine: [7], weights: [3], name} -> the fit, its texts and what
// the figure needs.
val fitData(val request) {
  const Loaded d = load(request);
  if (d.file.error != DataFileError::kNone) return refusal(d.file);
  const Eos start = startOf(d, shapeOf(d, request), request["start"]);

  val out = val::object();
  out.set("start", displayParameters(start));
  out.set("startEos", eosValue(start));
  if (!parametersValid(start)) {
    out.set("ok", false);
    out.set("invalidStart", true);
    return out;
  }
  const auto refinable = refinableParameters(start);
  const auto refine = flags<kParamCount>(request["refine"]);
  const auto weights = flags<3>(request["weights"]);
  FitProblem problem;
  problem.data = d.file.points;
  problem.start = start;
  for (int i = 0; i < kParamCount; ++i) problem.refine[i] = refine[i] && refinable[i];
  for (int i = 0; i < 3; ++i) problem.sigmaInWeights[i] = weights[i] && d.file.sigmaPresent[i];

  const FitResult result = fit(problem);
  const FitTexts texts = fitTexts(problem, result, request["name"].as<std::string>());
  out.set("ok", true);
  out.set("end", std::string(fitEndName(result.end)));
  out.set("completed", result.completed());
  out.set("converged", result.end == FitEnd::kConverged);
  out.set("cycles", result.cycles);
  out.set("n", result.n);
  out.set("count", static_cast<int>(d.file.points.size()));
  out.set("packed", array(std::span<const int>(result.packed.data(), result.n)));
  out.set("refined", array(result.refined));
  out.set("shown", array(result.shown));
  out.set("stopMessage", stopMessage(result));
  out.set("console", texts.console);
  out.set("log", texts.log);
  out.set("eos", eosValue(result.eos));
  out.set("values", displayParameters(result.eos));
  out.set("unitWeights", result.unitWeights);
  out.set("weights", array(problem.sigmaInWeights));
  if (result.completed()) {
    out.set("rescaled", result.last().rescaled);
    out.set("ellipseLevels", ellipseLevelsOf(result));
    out.set("report", cellsValue(reportCells(problem, result)));
    out.set("residuals", residuals(result, d.file.points));
    out.set("rawCovariance", matrix(fullCovariance(result)));
  }
  return out;
}

// --- The comparison of every EoS -------------------------------------------

val strings(const std::vector<std::string>& texts) { return strings(std::span<const std::string>(texts)); }

val sectionValue(const TableSection& section) {
  val rows = val::array();
  for (std::size_t i = 0; i < section.rows.size(); ++i) rows.set(i, strings(section.rows[i]));
  val words = val::array();
  for (std::size_t i = 0; i < section.words.size(); ++i) words.set(i, static_cast<bool>(section.words[i]));
  val out = val::object();
  out.set("name", section.name);
  out.set("header", strings(section.header));
  out.set("words", words);
  out.set("rows", rows);
  out.set("title", section.title);
  out.set("lines", strings(section.lines));
  return out;
}

// The table's sections and its three forms.
val tableValue(const CompareTable& table) {
  val out = val::object();
  for (const TableSection* s : {&table.heading, &table.fits, &table.tests, &table.verdicts, &table.notes}) {
    out.set(s->name, sectionValue(*s));
  }
  out.set("text", renderTable(table, TableForm::kText));
  out.set("csv", renderTable(table, TableForm::kCsv));
  out.set("markdown", renderTable(table, TableForm::kMarkdown));
  return out;
}

// {data, tref, weights: [3], name} -> compareEos of the data with those sigmas
// in the weights and the starting values chosen from the data, as its table
// (`table`: its sections' cells and its text, CSV and Markdown forms,
// compareTable and renderTable of velkor/compare.h).
val compareData(val request) {
  const Loaded d = load(request);
  if (d.file.error != DataFileError::kNone) return refusal(d.file);
  const auto weights = flags<3>(request["weights"]);
  CompareProblem problem;
  problem.data = d.file.points;
  problem.thermal = d.pvt;
  problem.linear = d.file.linear;
  problem.tref = d.tref;
  for (int i = 0; i < 3; ++i) problem.sigmaInWeights[i] = weights[i] && d.file.sigmaPresent[i];
  const Comparison c = compareEos(problem);

  val out = val::object();
  out.set("ok", true);
  out.set("table", tableValue(compareTable(c, request["name"].as<std::string>())));
  return out;
}

// --- Curves for the figure -------------------------------------------------

// {eos, pressures: [...], temperatures: [...], strains: [...]} -> for each
// temperature the volume (the edge of a cell-edge EoS) at every pressure, and
// the model's F at every strain. The searches of one request share one bound.
val curves(val request) {
  const Eos eos = eosOf(request["eos"]);
  const val pressures = request["pressures"];
  const val temperatures = request["temperatures"];
  const val strains = request["strains"];
  SearchWork work{kAnswerEvaluations};
  val out = val::object();
  val isotherms = val::array();
  const int nt = temperatures["length"].as<int>();
  const int np = pressures["length"].as<int>();
  for (int k = 0; k < nt; ++k) {
    const double t = temperatures[k].as<double>();
    val xs = val::array();
    for (int i = 0; i < np; ++i) {
      const double v = volumeAt(eos, pressures[i].as<double>(), t, &work);
      xs.set(i, eos.linear ? linearVolumeConvert(v, 0.0, LinearConversion::kVolumeToEdge).value : v);
    }
    isotherms.set(k, xs);
  }
  out.set("isotherms", isotherms);
  val ff = val::array();
  const int nf = strains["length"].as<int>();
  for (int i = 0; i < nf; ++i) ff.set(i, normalizedPressureModel(eos, strains[i].as<double>()));
  out.set("normalizedPressures", ff);
  return out;
}

// --- Evaluations -----------------------------------------------------------

std::optional<Matrix7> covarianceOf(const val& request) {
  const val c = request["covariance"];
  if (c.isNull() || c.isUndefined()) return std::nullopt;
  return matrixOf(c);
}

// The evaluations by the names the page asks for them.
Evaluation evaluationOf(const val& name) {
  const std::string n = name.as<std::string>();
  if (n == "pressure") return Evaluation::kPressure;
  if (n == "volume") return Evaluation::kVolume;
  if (n == "bulkModulusAtVolume") return Evaluation::kBulkModulusAtVolume;
  if (n == "bulkModulusAtPressure") return Evaluation::kBulkModulusAtPressure;
  if (n != "esd") val::global("Error").new_(val("no evaluation is called " + n)).throw_();
  return Evaluation::kEsd;
}

// {evaluation: "pressure" | "volume" | "bulkModulusAtVolume" |
// "bulkModulusAtPressure" | "esd", eos, covariance or null, x (a volume, the
// edge of a cell-edge EoS, or a pressure), t} -> the answer of PCAL, VCAL,
// KCAL or ESD as cells (evaluationCells).
val evaluate(val request) {
  const Eos eos = eosOf(request["eos"]);
  const auto covariance = covarianceOf(request);
  return cellsValue(evaluationCells(evaluationOf(request["evaluation"]), eos, covariance ? &*covariance : nullptr,
                                    request["x"].as<double>(), request["t"].as<double>()));
}

// --- Table files -------------------------------------------------------------

// {eos, covariance or null, kind: "pv" | "ffStrain" | "ffPressure", limit,
// step, t} -> the table file's text, or null when the range is not accepted.
val tableText(val request) {
  const Eos eos = eosOf(request["eos"]);
  const auto covariance = covarianceOf(request);
  const TableRange range{request["limit"].as<double>(), request["step"].as<double>()};
  const std::string kind = request["kind"].as<std::string>();
  std::optional<std::string> table;
  if (kind == "pv") {
    table = pvTable(eos, covariance ? &*covariance : nullptr, range, request["t"].as<double>());
  } else if (kind == "ffStrain") {
    table = ffTableByStrain(eos, range);
  } else {
    table = ffTableByPressure(eos, range);
  }
  return table ? val(*table) : val::null();
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor) {
  emscripten::function("tables", &velkor::tables);
  emscripten::function("isDataFile", &velkor::isDataFile);
  emscripten::function("readData", &velkor::readData);
  emscripten::function("startingValues", &velkor::startingValues);
  emscripten::function("fit", &velkor::fitData);
  emscripten::function("compare", &velkor::compareData);
  emscripten::function("curves", &velkor::curves);
  emscripten::function("evaluate", &velkor::evaluate);
  emscripten::function("tableText", &velkor::tableText);
}
