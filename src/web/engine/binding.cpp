// The page's door to the engine: JavaScript objects in, JavaScript objects out
// (embind's emscripten::val), one function per thing the page asks for. It only
// calls the engine's public interface (velkor/velkor.h): the numbers the page
// shows come as the report's cells (velkor/report.h), each value with the
// text of its field in the console's line, so the page shows VELKOR's digits
// and types no layout of its own.
//
// Every request carries the data set the engine's readers gave the page (the
// points as typed arrays, request.h) and T(ref): a file is read once, by READ's
// rules or the column reader's, and no text is made or read again for a fit.
// What the page shows of many data (each datum's numbers) travels as typed
// arrays; the texts of the console and the log, and the cells of the residuals
// and the cycles, are made only when the page asks for them. An EoS travels as
// a plain object (request.h) and a variance-covariance matrix as 7 rows of 7
// raw values.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

using page::array;
using page::float64Array;
using page::int32Array;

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

// The report's cells in a few values rather than an object per cell (the
// page makes its objects, page/engine.js): {names: [section names], rows:
// Int32Array (the rows of each section), lengths: Int32Array (the cells of
// each row), values: Float64Array, fields, texts}, the cells section by
// section and row by row, `fields` and `texts` joined by line ends (no field
// holds one).
val cellsValue(const ReportCells& cells) {
  std::vector<int> rows;
  std::vector<int> lengths;
  std::vector<double> values;
  std::string fields;
  std::string texts;
  val names = val::array();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    names.set(k, cells[k].name);
    rows.push_back(static_cast<int>(cells[k].rows.size()));
    for (const std::vector<Cell>& row : cells[k].rows) {
      lengths.push_back(static_cast<int>(row.size()));
      for (const Cell& c : row) {
        values.push_back(c.value);
        if (values.size() > 1) {
          fields += '\n';
          texts += '\n';
        }
        fields += c.field;
        texts += c.text;
      }
    }
  }
  val out = val::object();
  out.set("names", names);
  out.set("rows", int32Array(rows));
  out.set("lengths", int32Array(lengths));
  out.set("values", float64Array(values));
  out.set("fields", fields);
  out.set("texts", texts);
  return out;
}

// A matrix of all seven parameters as a Float64Array, row by row.
val matrix(const Matrix7& m) {
  std::array<double, kParamCount * kParamCount> flat{};
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) flat[i * kParamCount + j] = m[i][j];
  }
  return float64Array(flat);
}

// A matrix of all seven parameters from its 49 values, row by row.
Matrix7 matrixOf(const val& v) {
  const std::vector<double> flat = page::doublesOf(v);
  Matrix7 m{};
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) m[i][j] = flat.at(static_cast<std::size_t>(i * kParamCount + j));
  }
  return m;
}

val eosValue(const Eos& eos) {
  val out = val::object();
  out.set("family", static_cast<int>(eos.family));
  out.set("order", eos.order);
  out.set("params", float64Array(eos.params));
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
  EosParams shown{};
  for (int i = 0; i < kParamCount; ++i) shown[i] = displayValue(eos, i);
  return float64Array(shown);
}

// The same values as the console's real prompts read them (realAnswer,
// velkor/answers.h): the texts a console session types for them.
val displayTexts(const Eos& eos) {
  val out = val::array();
  for (int i = 0; i < kParamCount; ++i) out.set(i, realAnswer(displayValue(eos, i)));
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
  shape.linear = d.set.linear;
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

// {data: the text of a VELKOR data file} -> {ok, layoutEcho, set} with the
// points READ loads (the data set of request.h, which every request below
// takes as `data`), or READ's refusal. READ reads at most 500 points.
val readData(val request) {
  const DataFile file = readDataText(request["data"].as<std::string>());
  if (file.error != DataFileError::kNone) return refusal(file);
  val out = val::object();
  out.set("ok", true);
  out.set("layoutEcho", file.layoutEcho);
  out.set("set", page::dataSetValue(file.points, file.linear, file.hasTemperatures, file.sigmaPresent));
  return out;
}

// {data, tref} -> whether the data are P-V-T data at this T(ref) (isPvtData).
bool isPvt(val request) { return load(request).pvt; }

// The EoS a fit starts from: the values chosen from the data, those typed
// (display units, null where none is typed) in their place, then the K'' the
// order implies.
Eos startOf(const Loaded& d, const Eos& shape, const val& typed = val::undefined()) {
  Eos start = startingEos(d.points(), shape);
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
// display units (`values`, and `valueTexts` as the console's prompts read
// them), with the parameters the order takes part in.
val startingValues(val request) {
  const Loaded d = load(request);
  const Eos shape = shapeOf(d, request);
  const Eos start = startOf(d, shape);
  // The page offers only the orders of the family's entry in the table.
  const OrderParameters order = parametersOfOrder(shape.family, shape.order).value_or(OrderParameters{0, 0, 0});
  val out = val::object();
  out.set("ok", true);
  out.set("values", displayParameters(start));
  out.set("valueTexts", displayTexts(start));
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

// The family table and the parameters (velkor/families.h), the validity
// limit of V0 and K0 and the reference temperature taken when none is given
// (velkor/eos.h), which the page reads once at start-up.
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
  out.set("defaultTref", kDefaultTref);
  return out;
}

// --- The fit ---------------------------------------------------------------

// {count, n, rescaled} of a completed fit -> the levels of its joint
// confidence ellipses (ellipseLevels of velkor/confidence.h), which the
// figure draws.
val ellipseLevelsOf(val request) {
  val out = val::array();
  int k = 0;
  for (const EllipseLevel& level : ellipseLevels(request["count"].as<std::size_t>(), request["n"].as<int>(),
                                                 request["rescaled"].as<bool>())) {
    val l = val::object();
    l.set("probability", level.probability);
    l.set("deltaChiSquared", level.deltaChiSquared);
    l.set("kind", std::string(level.quantile == EllipseQuantile::kTwiceF ? "2F" : "chi2"));
    l.set("freedom", level.freedom);
    out.set(k++, l);
  }
  return out;
}

// Flags as a Uint8Array (1 for true).
template <std::size_t N>
val flagArray(const std::array<bool, N>& flags) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = flags[i] ? 1 : 0;
  return page::uint8Array(bytes);
}

// One fit of a request, {data, tref, family, order, start: [7 display
// values, null where chosen from the data], refine: [7], weights: [3]}: the
// data set, the start and, when the start is valid, the problem and its
// result. The fit is pure, so the same request gives the same fit to the bit
// whenever it is asked again (fitTexts and fitCells below ask again for what
// the page shows only on demand).
struct Run {
  Loaded data;
  Eos start;
  bool valid = false;  // the start passes the console's validity check
  FitProblem problem;
  FitResult result;
};

Run run(const val& request) {
  Run r;
  r.data = load(request);
  r.start = startOf(r.data, shapeOf(r.data, request), request["start"]);
  r.valid = parametersValid(r.start);
  if (!r.valid) return r;
  const auto refinable = refinableParameters(r.start);
  const auto refine = flags<kParamCount>(request["refine"]);
  const auto weights = flags<3>(request["weights"]);
  r.problem.data = r.data.points();
  r.problem.start = r.start;
  for (int i = 0; i < kParamCount; ++i) r.problem.refine[i] = refine[i] && refinable[i];
  for (int i = 0; i < 3; ++i) r.problem.sigmaInWeights[i] = weights[i] && r.data.set.sigmaPresent[i];
  r.result = fit(r.problem);
  return r;
}

// The sections of the report a fit's answer carries: all but the cycle
// tables and the residuals, which a door shows on demand (fitCells).
constexpr std::array<std::string_view, 4> kFitSections{"final", "statistics", "correlation", "covariance"};

// A request -> the fit: how it ended (its name, the stop's message and the
// core's words, endWords; for a start that is not valid the core's refusal,
// parametersRefusal), the parameters, the final table, the
// statistics and the matrices as the report's cells, each datum's residual
// (a Float64Array), the covariance over all seven parameters (49 values, row
// by row) and the words of a datum that carries most of the weight
// (dominantWeight, velkor/compare.h). The texts of the console and the log
// and the cells of the cycles and the residuals are made only when asked for
// (fitTexts, fitCells), the levels of the ellipses by ellipseLevels. The
// parameters refined and shown come as Uint8Arrays, `packed` as an
// Int32Array.
val fitData(val request) {
  const Run r = run(request);
  val out = val::object();
  out.set("start", displayParameters(r.start));
  if (!r.valid) {
    out.set("ok", false);
    out.set("invalidStart", true);
    out.set("refusal", parametersRefusal(r.start));
    return out;
  }
  const FitResult& result = r.result;
  out.set("ok", true);
  out.set("end", std::string(fitEndName(result.end)));
  out.set("completed", result.completed());
  out.set("converged", result.end == FitEnd::kConverged);
  out.set("cycles", result.cycles);
  out.set("n", result.n);
  out.set("count", static_cast<int>(r.data.set.points.size()));
  out.set("packed", int32Array(std::span<const int>(result.packed.data(), result.n)));
  out.set("refined", flagArray(result.refined));
  out.set("shown", flagArray(result.shown));
  out.set("stopMessage", stopMessage(result));
  out.set("endWords", endWords(result));
  out.set("eos", eosValue(result.eos));
  out.set("unitWeights", result.unitWeights);
  out.set("weights", flagArray(r.problem.sigmaInWeights));
  if (result.completed()) {
    out.set("rescaled", result.last().rescaled);
    out.set("report", cellsValue(reportCells(r.problem, result, kFitSections)));
    std::vector<double> residuals(result.data.size());
    for (std::size_t i = 0; i < result.data.size(); ++i) residuals[i] = result.data[i].residual;
    out.set("residual", float64Array(residuals));
    out.set("rawCovariance", matrix(fullCovariance(result)));
    out.set("dominantWeight", dominantWeight(r.problem.data, result).note);
  }
  return out;
}

// {request of a fit, name} -> {console, log}: the console's report of the fit
// and the log a session writes for it, `name` the data file's name the log
// heading shows (fitTexts); null for a start that is not valid.
val fitTextsOf(val request) {
  const Run r = run(request);
  if (!r.valid) return val::null();
  const FitTexts texts = fitTexts(r.problem, r.result, request["name"].as<std::string>());
  val out = val::object();
  out.set("console", texts.console);
  out.set("log", texts.log);
  return out;
}

// {request of a fit, sections: [names]} -> those sections of the report's
// cells ("cycle", "residuals", ...); null for a start that is not valid.
val fitCellsOf(val request) {
  const Run r = run(request);
  if (!r.valid) return val::null();
  std::vector<std::string> names;
  const val sections = request["sections"];
  const int count = sections["length"].as<int>();
  for (int i = 0; i < count; ++i) names.push_back(sections[i].as<std::string>());
  const std::vector<std::string_view> views(names.begin(), names.end());
  return cellsValue(reportCells(r.problem, r.result, views));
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
  const auto weights = flags<3>(request["weights"]);
  CompareProblem problem;
  problem.data = d.points();
  problem.thermal = d.pvt;
  problem.linear = d.set.linear;
  problem.tref = d.tref;
  for (int i = 0; i < 3; ++i) problem.sigmaInWeights[i] = weights[i] && d.set.sigmaPresent[i];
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

// {kind, limit, step} as for tableText -> why the tables refuse that range
// (rangeRefusal), "" for a range they accept.
val tableRefusal(val request) {
  const TableRange range{request["limit"].as<double>(), request["step"].as<double>()};
  const RangeOf of = request["kind"].as<std::string>() == "ffStrain" ? RangeOf::kStrains : RangeOf::kPressures;
  return val(rangeRefusal(range, of));
}

}  // namespace

// For the other sources of the binding (request.h).
namespace page {
emscripten::val reportCellsValue(const ReportCells& cells) { return cellsValue(cells); }
emscripten::val compareTableValue(const CompareTable& table) { return tableValue(table); }
emscripten::val eosAnswer(const Eos& eos) { return eosValue(eos); }
}  // namespace page
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor) {
  emscripten::function("tables", &velkor::tables);
  emscripten::function("isDataFile", &velkor::isDataFile);
  emscripten::function("readData", &velkor::readData);
  emscripten::function("startingValues", &velkor::startingValues);
  emscripten::function("isPvt", &velkor::isPvt);
  emscripten::function("fit", &velkor::fitData);
  emscripten::function("fitTexts", &velkor::fitTextsOf);
  emscripten::function("fitCells", &velkor::fitCellsOf);
  emscripten::function("ellipseLevels", &velkor::ellipseLevelsOf);
  emscripten::function("compare", &velkor::compareData);
  emscripten::function("curves", &velkor::curves);
  emscripten::function("evaluate", &velkor::evaluate);
  emscripten::function("tableText", &velkor::tableText);
  emscripten::function("tableRefusal", &velkor::tableRefusal);
}
