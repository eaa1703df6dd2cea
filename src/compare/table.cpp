// compareTable: the cells of a comparison's table, section by section, from
// the values and words of compareEos or compareEnergyEos (the rules are in
// doc/comparison.md). The tests, the verdicts and the notes are written alike
// for both; the heading and the fits say what the data and the parameters are.
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "compare/printed.h"
#include "velkor/compare.h"
#include "velkor/energy_compare.h"
#include "velkor/report.h"

namespace velkor {

namespace {

using Cells = std::vector<std::string>;

// A value with `decimals` after the point; empty for a not-a-number.
std::string fixed(double x, int decimals) {
  if (std::isnan(x)) return {};
  return printed(("%." + std::to_string(decimals) + "f").c_str(), x);
}

// The parameter columns: index and heading.
struct Column {
  int parameter;
  const char* heading;
};
constexpr Column kEosColumns[] = {{kV0, "V0"}, {kK0, "K0"}, {kKp, "K'"}, {kKpp, "K''"}};
constexpr Column kThermalColumns[] = {{kAlpha0, "alpha0*1e5"}, {kAlpha1, "alpha1*1e8"}, {kDKdT, "dK/dT"}};

// fitSection builds this list once and walks it for both the header and the rows, which keeps each
// value under its heading.
std::vector<Column> columnsOf(const Comparison& c) {
  std::vector<Column> columns(std::begin(kEosColumns), std::end(kEosColumns));
  if (c.thermal) columns.insert(columns.end(), std::begin(kThermalColumns), std::end(kThermalColumns));
  return columns;
}

// Value and ESD of a parameter as the console's final table shows them (the
// edge a0 for cell edges, alpha0 and alpha1 in display units); after a stop
// the values of the last completed cycle and no ESD.
Cells parameterCells(const CompareRow& row, int i) {
  const FitResult& r = row.result;
  // Two strings come back in every case, because fitSection lays out a value and an ESD column for
  // each parameter; a single one would shift the rest of the row.
  if (!row.startValid || !r.shown[i]) return {"", ""};
  const double scale = kDisplayScale[i];
  double value = 0.0;
  // Stays a not-a-number for a fit that did not complete; scaling keeps it so, and fixed then
  // leaves the ESD cell empty.
  double esd = NAN;
  if (r.completed()) {
    const ShownRow shown = shownRow(r, r.last(), i, 1.0);
    value = shown.value;
    esd = shown.esd;
  } else {
    value = r.eos.params[i];
    if (i == kV0 && r.eos.linear) value = linearVolumeConvert(value, 0.0, LinearConversion::kVolumeToEdge).value;
  }
  // An unrefined parameter keeps its value but has no ESD: K' and K'' say "fixed" in its place,
  // the others leave it blank. This holds for stopped fits as well as completed ones.
  if (!r.refined[i]) return {fixed(value * scale, kParameterDecimals), i == kKp || i == kKpp ? "fixed" : ""};
  return {fixed(value * scale, kParameterDecimals), fixed(esd * scale, kParameterDecimals)};
}

// The words of a message on one line: each run of blanks and line ends as one
// blank, none at either end.
std::string oneLine(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::string line;
  std::size_t at = text.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    // When the text ends in a word, end is npos: substr cuts the oversized length to what is left,
    // and the next search, starting past the end, returns npos and stops the loop.
    const std::size_t end = text.find_first_of(kBlanks, at);
    if (!line.empty()) line += ' ';
    line += text.substr(at, end - at);
    at = text.find_first_not_of(kBlanks, end);
  }
  return line;
}

template <class Row>
std::string endCell(const Row& row) {
  if (row.result.end == FitEnd::kConverged)
    return "converged (" + std::to_string(row.result.cycles) + (row.result.cycles == 1 ? " cycle)" : " cycles)");
  return row.end;
}

// The columns of words, aligned left in the text form; the others hold numbers.
bool isWords(std::string_view heading) {
  // Matched letter for letter against the headings given to sectionOf; a new column of words has
  // to be listed here too, or the text form aligns it to the right.
  for (std::string_view words : {"file", "kind", "weights", "family", "order", "end", "message", "test", "added", "verdict",
                                 "fit", "note"}) {
    if (heading == words) return true;
  }
  return false;
}

TableSection sectionOf(const char* name, Cells header) {
  TableSection s;
  s.name = name;
  // Has to run before the header is moved away below. It gives one flag per heading, which the
  // text form reads by column index.
  for (const std::string& h : header) s.words.push_back(isWords(h));
  s.header = std::move(header);
  return s;
}

// Header and rows are built separately and must agree in number and order: 3 leading cells, 2 per
// parameter and 6 closing ones, so 17 columns without the thermal parameters and 23 with them.
TableSection fitSection(const Comparison& c) {
  const std::vector<Column> columns = columnsOf(c);
  Cells header{"family", "order", "n"};
  for (const Column& column : columns) {
    const std::string heading = column.parameter == kV0 && c.linear ? "a0" : column.heading;
    header.push_back(heading);
    header.push_back(heading + " esd");
  }
  for (const char* h : {"chi2w", "max|dP|", "runs P", "AICc-min", "end", "message"}) header.push_back(h);
  TableSection s = sectionOf("fits", std::move(header));
  for (const CompareRow& row : c.rows) {
    const FitResult& r = row.result;
    const bool done = r.completed();
    Cells cells{row.family, row.order == 0 ? "" : std::to_string(row.order), row.startValid ? std::to_string(r.n) : ""};
    for (const Column& column : columns) {
      const Cells pair = parameterCells(row, column.parameter);
      cells.insert(cells.end(), pair.begin(), pair.end());
    }
    // chi2w and max|dP| need a completed fit; the runs test and the AICc difference carry their
    // own marks of absence, the made flag and a not-a-number.
    cells.push_back(done ? fixed(r.statistics.weightedChiSquared, 4) : "");
    cells.push_back(done ? fixed(std::fabs(r.statistics.maxDelta), 3) : "");
    cells.push_back(row.runs.made ? printed("%.2g", row.runs.p) : "");
    cells.push_back(fixed(row.deltaAicc, 2));
    cells.push_back(endCell(row));
    cells.push_back(oneLine(stopMessage(r)));
    s.rows.push_back(std::move(cells));
  }
  return s;
}

template <class Comparison>
TableSection testSection(const Comparison& c) {
  TableSection s = sectionOf("tests", {"test", "added", "F", "df", "P(>F)", "ESDs from implied",
                                       "table ESDs from implied", "verdict"});
  for (const OrderTest& t : c.tests) {
    const bool made = t.status == TestStatus::kMade;
    s.rows.push_back({t.name, t.added, made ? fixed(t.f, 3) : "",
                      made ? std::to_string(t.df1) + "," + std::to_string(t.df2) : "",
                      made ? printed("%.4g", t.p) : "",
                      t.closeness.made ? printed("%+.2f", t.closeness.distance) : "",
                      t.closeness.made ? printed("%+.2f", t.closeness.tableDistance) : "", t.verdict});
  }
  return s;
}

std::string kindWords(const Comparison& c) {
  if (c.linear) return "cell edges";
  if (c.thermal) return "P-V-T data, T(ref) = " + printed("%g", c.tref) + ", " + std::to_string(c.isotherms) + " isotherms";
  return "P-V data";
}

std::string weightWords(const Comparison& c) {
  const char* letters[] = {"P", "T", c.linear ? "a" : "V"};
  std::string words;
  for (int i = 0; i < 3; ++i) {
    if (!c.sigmaInWeights[i]) continue;
    // Two appends: GCC 12 at -O3 takes the insert at the front that
    // `", " + std::string(...)` makes for an overlapping copy (a false -Wrestrict).
    words += words.empty() ? "weights from " : ", ";
    words += std::string("sigma(") + letters[i] + ")";
  }
  return words.empty() ? "unit weights" : words;
}

// The heading of the data `dataName` of `count` points of the kind and weights given.
TableSection headingSection(std::string_view dataName, int count, const std::string& kind,
                            const std::string& weights) {
  TableSection s = sectionOf("heading", {"file", "data", "kind", "weights"});
  const std::string name(dataName);
  const std::string points = std::to_string(count);
  s.rows = {{name, points, kind, weights}};
  s.lines = {name + ": " + points + " data, " + kind + "; " + weights};
  return s;
}

template <class Comparison>
TableSection verdictSection(const Comparison& c) {
  TableSection s = sectionOf("verdicts", {"family", "verdict"});
  s.title = "Order the tests choose (closed testing, 5 % family-wise):";
  for (const OrderChoice& choice : c.choices) s.rows.push_back({choice.family, choice.verdict});
  s.rows.push_back({"AICc", c.aiccVerdict});
  for (const Cells& row : s.rows) s.lines.push_back(row[1]);
  return s;
}

// The notes of a row: the misfit note, the runs note, and of an E-V fit the
// note of a minimum outside the volumes sampled.
std::vector<const std::string*> rowNotes(const CompareRow& row) { return {&row.scatter.note, &row.runs.note}; }
std::vector<const std::string*> rowNotes(const EnergyCompareRow& row) {
  return {&row.scatter.note, &row.runs.note, &row.rangeNote};
}

template <class Comparison>
TableSection noteSection(const Comparison& c) {
  TableSection s = sectionOf("notes", {"fit", "note"});
  s.title = "Notes:";
  for (const auto& row : c.rows) {
    for (const std::string* note : rowNotes(row)) {
      if (!note->empty()) s.rows.push_back({row.name, *note});
    }
  }
  for (const std::string& note : c.notes) s.rows.push_back({"", note});
  s.rows.push_back({"", c.aiccRule});
  for (const Cells& row : s.rows) s.lines.push_back(row[0].empty() ? row[1] : row[0] + ": " + row[1]);
  return s;
}

// --- E-V data -------------------------------------------------------------

// The parameter columns of an E-V fit: index (EnergyParamIndex) and heading.
constexpr Column kEnergyColumns[] = {
    {kEnergyE0, "E0"}, {kEnergyV0, "V0"}, {kEnergyK0, "K0"}, {kEnergyKp, "K'"}, {kEnergyKpp, "K''"}};

// Value and ESD of a parameter of an E-V fit (E0 in the data's unit, K0 in
// GPa, K'' in 1/GPa); after a stop the values of the last completed cycle and
// no ESD.
Cells energyParameterCells(const EnergyCompareRow& row, int i) {
  const EnergyFitResult& r = row.result;
  if (!row.startValid || !r.shown[i]) return {"", ""};
  const int decimals = i == kEnergyE0 ? kEnergyDecimals : kParameterDecimals;
  const double value = i == kEnergyE0 ? r.e0 : r.eos.params[i - kEnergyV0];
  const double esd = r.completed() ? r.last().rows[i].esd : NAN;
  if (!r.refined[i]) return {fixed(value, decimals), i == kEnergyKp || i == kEnergyKpp ? "fixed" : ""};
  return {fixed(value, decimals), fixed(esd, decimals)};
}

std::string energyMessage(const EnergyCompareRow& row) {
  return row.startValid ? oneLine(stopMessage(row.result)) : oneLine(row.startRefusal);
}

TableSection energyFitSection(const EnergyComparison& c) {
  Cells header{"family", "order", "n"};
  for (const Column& column : kEnergyColumns) {
    header.push_back(column.heading);
    header.push_back(std::string(column.heading) + " esd");
  }
  for (const char* h : {"chi2w", "max|dE|", "runs P", "AICc-min", "end", "message"}) header.push_back(h);
  TableSection s = sectionOf("fits", std::move(header));
  for (const EnergyCompareRow& row : c.rows) {
    const EnergyFitResult& r = row.result;
    const bool done = r.completed();
    Cells cells{row.family, row.order == 0 ? "" : std::to_string(row.order), row.startValid ? std::to_string(r.n) : ""};
    for (const Column& column : kEnergyColumns) {
      const Cells pair = energyParameterCells(row, column.parameter);
      cells.insert(cells.end(), pair.begin(), pair.end());
    }
    // Energies and their squares are small numbers in eV or Ry: significant
    // digits (trailing zeros kept), not decimals.
    cells.push_back(done ? printed("%#.4g", r.statistics.weightedChiSquared) : "");
    cells.push_back(done ? printed("%#.3g", std::fabs(r.statistics.maxDelta)) : "");
    cells.push_back(row.runs.made ? printed("%.2g", row.runs.p) : "");
    cells.push_back(fixed(row.deltaAicc, 2));
    cells.push_back(endCell(row));
    cells.push_back(energyMessage(row));
    s.rows.push_back(std::move(cells));
  }
  return s;
}

std::string unitName(EnergyUnit unit) {
  for (const EnergyUnitName& u : kEnergyUnits) {
    if (u.unit == unit) return std::string(u.name);
  }
  return "?";
}

std::string energyKindWords(const EnergyComparison& c) {
  return "E-V data (E in " + unitName(c.unit) + ", V in A^3; K0 in GPa, K'' in 1/GPa)";
}

std::string energyWeightWords(const EnergyComparison& c) {
  return c.sigmaInWeights ? "weights from sigma(E)" : "unit weights";
}

}  // namespace

CompareTable compareTable(const EnergyComparison& comparison, std::string_view dataName) {
  return {headingSection(dataName, comparison.count, energyKindWords(comparison), energyWeightWords(comparison)),
          energyFitSection(comparison), testSection(comparison), verdictSection(comparison),
          noteSection(comparison)};
}

CompareTable compareTable(const Comparison& comparison, std::string_view dataName) {
  return {headingSection(dataName, comparison.count, kindWords(comparison), weightWords(comparison)),
          fitSection(comparison), testSection(comparison), verdictSection(comparison), noteSection(comparison)};
}

}  // namespace velkor
