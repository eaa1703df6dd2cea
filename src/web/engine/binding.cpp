// The page's door to the engine: JavaScript objects in, JavaScript objects out
// (embind's emscripten::val), one function per thing the page asks for. It only
// calls the engine (velkor/velkor.h) and formats the numbers the engine returns
// with the console's own formatter and fields, so the page shows VELKOR's digits.
//
// Every request carries the data file's text (its bytes, as READ reads them) and
// T(ref), and the data are read again from it: the points are always those READ
// loads, never a copy the page keeps. An EoS travels as a plain object:
//   {family, order, params: [7 raw values], tref, thermal, linear, kppRefined}
// and a variance-covariance matrix as 7 rows of 7 raw values.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "eos/units.h"
#include "report/report_tables.h"
#include "text/format.h"
#include "text/layout.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

// The console's fields for the numbers the page shows.
constexpr Layout kParameterValue{"F10.5"};  // value, shift and ESD of the parameter tables
constexpr Layout kParameterRatio{"F15.6"};  // shift/ESD
constexpr Layout kResidualX{"F10.4"};       // the residual table: V (or a), T, Pobs, Pcalc, delP, WT
constexpr Layout kResidualT{"F10.1"};
constexpr Layout kResidualP{"F12.4"};
constexpr Layout kResidualWeight{"F14.2"};
constexpr Layout kRu{"F7.4"};                // the statistics
constexpr Layout kChi2{"F7.4"};
constexpr Layout kChi2w{"F8.4"};
constexpr Layout kSumSquares{"F10.5"};
constexpr Layout kWeightedSumSquares{"F10.4"};
constexpr Layout kMaxDelta{"F6.3"};
constexpr Layout kCorrelation{"F10.2"};      // the matrices
constexpr Layout kCovariance{"F10.5"};
constexpr Layout kPcalPressure{"F7.3"};      // PCAL: the pressure and its uncertainty
constexpr Layout kVcalVolume{"F10.5"};       // VCAL: the volume (or edge) and its ESD
constexpr Layout kKcalModulus{"F8.3"};       // KCAL: K and K'
constexpr Layout kEsdModulus{"F9.4"};        // ESD: the ESDs of K and K'

// One field as the console writes it (the formatter ends the line; the page does not).
std::string text(const Layout& layout, double x) {
  std::string out = formatted(layout, x);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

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

Matrix7 matrixOf(const val& v) {
  Matrix7 m{};
  for (int i = 0; i < kParamCount; ++i) m[i] = doubles<kParamCount>(v[i]);
  return m;
}

// A family code from the page, checked: a code outside the table is an error
// thrown to the page. The engine is built without C++ exceptions, so the
// frames of the request are not unwound (what they hold stays allocated); the
// page sends only codes the engine's table gave it.
EosFamily familyCode(const val& code) {
  const std::optional<EosFamily> family = familyOfCode(code.as<int>());
  if (!family) val::global("Error").new_(val("no EoS family has the code " + std::to_string(code.as<int>()))).throw_();
  return *family;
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

Eos eosOf(const val& v) {
  Eos eos;
  eos.family = familyCode(v["family"]);
  eos.order = v["order"].as<int>();
  eos.params = doubles<kParamCount>(v["params"]);
  eos.tref = v["tref"].as<double>();
  eos.thermal = v["thermal"].as<bool>();
  eos.linear = v["linear"].as<bool>();
  eos.kppRefined = v["kppRefined"].as<bool>();
  return eos;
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

struct Loaded {
  DataFile file;
  bool pvt = false;
  double tref = 298.0;
};

Loaded load(const val& request) {
  Loaded d;
  d.file = readDataText(request["data"].as<std::string>());
  d.tref = request["tref"].as<double>();
  if (d.file.error == DataFileError::kNone) {
    d.pvt = isPvtData(d.file.points, d.file.hasTemperatures, d.tref);
    settleTemperatures(d.file.points, d.pvt, d.tref);
  }
  return d;
}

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

// Whether a text is a VELKOR data file: its first line that is not a comment
// line is the column line (READ's rule); otherwise the page reads it as a
// column file.
bool isDataFile(std::string text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string header = headerText(line);
    if (!isCommentLine(header)) return isColumnLine(header);
    at = end + 1;
  }
  return false;
}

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

val parameterRows(const FitResult& result) {
  val rows = val::array();
  int k = 0;
  for (int i = 0; i < kParamCount; ++i) {
    if (!result.shown[i]) continue;
    const ShownRow r = shownRow(result, result.last(), i, kDisplayScale[i]);
    val row = val::object();
    row.set("index", i);
    row.set("refined", result.refined[i]);
    row.set("value", r.value);
    row.set("shift", r.shift);
    row.set("esd", r.esd);
    row.set("ratio", r.ratio);
    row.set("tooLarge", r.tooLarge);
    row.set("valueText", text(kParameterValue, r.value));
    row.set("shiftText", text(kParameterValue, r.shift));
    row.set("esdText", r.tooLarge ? std::string("TOO LARGE") : text(kParameterValue, r.esd));
    row.set("ratioText", text(kParameterRatio, r.ratio));
    rows.set(k++, row);
  }
  return rows;
}

val statistics(const FitStatistics& s) {
  val out = val::object();
  const auto put = [&](const char* name, double x, const Layout& layout) {
    out.set(name, x);
    out.set(std::string(name) + "Text", text(layout, x));
  };
  put("ru", s.ru, kRu);
  put("rw", s.rw, kRu);
  put("chiSquared", s.chiSquared, kChi2);
  put("weightedChiSquared", s.weightedChiSquared, kChi2w);
  put("sumSquares", s.sumSquares, kSumSquares);
  put("weightedSumSquares", s.weightedSumSquares, kWeightedSumSquares);
  put("maxDelta", s.maxDelta, kMaxDelta);
  return out;
}

// The residual table of the report: each datum's x (volume or edge), T,
// Pobs, Pcalc, delP and weight, as the console shows them; and for the figure
// the datum's strain f and normalized pressure F on the fitted EoS.
val residuals(const FitResult& result, std::span<const DataPoint> points) {
  val rows = val::array();
  const Eos& eos = result.eos;
  for (std::size_t i = 0; i < result.data.size() && i < points.size(); ++i) {
    const DataPoint& p = points[i];
    const DatumFit& d = result.data[i];
    const double x = eos.linear ? shownEdge(p.volume) : p.volume;
    const double f = strainFromCompression(eos.family, p.volume / volumeZeroAt(eos, p.temperature));
    const bool mega = d.weight >= kMegaWeight;
    val row = val::object();
    row.set("x", x);
    row.set("pressure", p.pressure);
    row.set("temperature", p.temperature);
    row.set("pcalc", d.pcalc);
    row.set("residual", d.residual);
    row.set("weight", d.weight);
    row.set("f", f);
    row.set("F", normalizedPressure(eos.family, f, p.pressure));
    val texts = val::array();
    texts.set(0, text(kResidualX, x));
    texts.set(1, text(kResidualT, p.temperature));
    texts.set(2, text(kResidualP, p.pressure));
    texts.set(3, text(kResidualP, d.pcalc));
    texts.set(4, text(kResidualP, d.residual));
    texts.set(5, text(kResidualWeight, mega ? d.weight / 1e6 : d.weight) + (mega ? "x10^6" : ""));
    row.set("texts", texts);
    rows.set(i, row);
  }
  return rows;
}

val packedMatrix(const FitResult& result, const RefinedMatrix& m, const Layout& layout) {
  val rows = val::array();
  val texts = val::array();
  for (int i = 0; i < result.n; ++i) {
    val row = val::array();
    val rowTexts = val::array();
    for (int j = 0; j < result.n; ++j) {
      row.set(j, m(i, j));
      rowTexts.set(j, text(layout, m(i, j)));
    }
    rows.set(i, row);
    texts.set(i, rowTexts);
  }
  val out = val::object();
  out.set("values", rows);
  out.set("texts", texts);
  return out;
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
    out.set("rows", parameterRows(result));
    out.set("statistics", statistics(result.statistics));
    out.set("residuals", residuals(result, d.file.points));
    out.set("correlation", packedMatrix(result, percentCorrelation(result), kCorrelation));
    out.set("covariance", packedMatrix(result, shownCovariance(result, kDisplayScale), kCovariance));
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
      xs.set(i, eos.linear ? shownEdge(v) : v);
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

// {eos, covariance or null, volume (the edge for a cell-edge EoS), t} -> P with
// its propagated uncertainty (PCAL), K and K' (KCAL).
val pressureAtVolume(val request) {
  const Eos eos = eosOf(request["eos"]);
  const auto covariance = covarianceOf(request);
  const double t = request["t"].as<double>();
  const double shown = request["volume"].as<double>();
  const double v = eos.linear ? volumeOfEdge(shown) : shown;
  val out = val::object();
  const double p = pressureAt(eos, v, t);
  const double k = bulkModulusAt(eos, v, t);
  const double kp = bulkModulusPrimeAt(eos, v, t);
  out.set("pressure", p);
  out.set("pressureText", text(kPcalPressure, p));
  out.set("k", k);
  out.set("kText", text(kKcalModulus, k));
  out.set("kp", kp);
  out.set("kpText", text(kKcalModulus, kp));
  if (covariance) {
    const double s = pressureSigma(eos, *covariance, v, t);
    out.set("sigmaP", s);
    out.set("sigmaPText", text(kPcalPressure, s));
  }
  return out;
}

// {eos, covariance or null, pressure, t} -> V (the edge of a cell-edge EoS),
// K and K' with their ESDs propagated from V0, K0 and K' (VCAL, KCAL, ESD).
val volumeAtPressure(val request) {
  const Eos eos = eosOf(request["eos"]);
  const auto covariance = covarianceOf(request);
  const double t = request["t"].as<double>();
  const double p = request["pressure"].as<double>();
  SearchWork work{kAnswerEvaluations};
  const PressureState s = stateAtPressure(eos, p, t, &work);
  double sv = 0.0, sk = 0.0, skp = 0.0;
  if (covariance) {
    const Matrix7 m = derivedQuantityCovariance(eos, *covariance, p, t, &work);
    sv = std::sqrt(m[0][0]);
    sk = std::sqrt(m[1][1]);
    skp = std::sqrt(m[2][2]);
  }
  const ValueSigma x = eos.linear ? linearVolumeConvert(s.v, sv, LinearConversion::kVolumeToEdge)
                                  : ValueSigma{s.v, sv};
  val out = val::object();
  out.set("volume", x.value);
  out.set("volumeText", text(kVcalVolume, x.value));
  out.set("k", s.k);
  out.set("kText", text(kKcalModulus, s.k));
  out.set("kp", s.kp);
  out.set("kpText", text(kKcalModulus, s.kp));
  if (covariance) {
    out.set("sigmaV", x.sigma);
    out.set("sigmaVText", text(kVcalVolume, x.sigma));
    out.set("sigmaK", sk);
    out.set("sigmaKText", text(kEsdModulus, sk));
    out.set("sigmaKp", skp);
    out.set("sigmaKpText", text(kEsdModulus, skp));
  }
  return out;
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
  emscripten::function("pressureAtVolume", &velkor::pressureAtVolume);
  emscripten::function("volumeAtPressure", &velkor::volumeAtPressure);
  emscripten::function("tableText", &velkor::tableText);
}
