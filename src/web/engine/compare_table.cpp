#include "compare_table.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "state/run_state.h"
#include "velkor/velkor.h"

namespace velkor {

namespace {

using Cells = std::vector<std::string>;

// A number in a printf format, as Python's %-formatting writes it: both round
// the exact binary value; Python writes a not-a-number without a sign.
std::string printed(const char* format, double x) {
  if (std::isnan(x)) x = std::fabs(x);
  char text[512];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// A value with `decimals` after the point; empty for a not-a-number.
std::string fixed(double x, int decimals = 5) {
  if (std::isnan(x)) return {};
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

// The parameter columns: index and heading.
struct Column {
  int parameter;
  const char* heading;
};
constexpr std::array<Column, 4> kEosColumns{{{kV0, "V0"}, {kK0, "K0"}, {kKp, "K'"}, {kKpp, "K''"}}};
constexpr std::array<Column, 3> kThermalColumns{{{kAlpha0, "alpha0*1e5"}, {kAlpha1, "alpha1*1e8"}, {kDKdT, "dK/dT"}}};

std::vector<Column> columnsOf(const TableSubject& subject) {
  std::vector<Column> columns(kEosColumns.begin(), kEosColumns.end());
  if (subject.thermal) columns.insert(columns.end(), kThermalColumns.begin(), kThermalColumns.end());
  return columns;
}

// Value and ESD of a parameter as the console's final table shows them (the
// edge a0 for cell edges, alpha0 and alpha1 in display units): "fixed" for a
// K' or K'' the order implies; after a stop the values of the last completed
// cycle and no ESD; nothing for a parameter the fit does not show or a start
// that made no fit.
Cells parameterCells(const CompareRow& row, int i) {
  const FitResult& r = row.result;
  if (!row.startValid || !r.shown[i]) return {"", ""};
  const double scale = kDisplayScale[i];
  double value = 0.0;
  double esd = NAN;
  if (r.completed()) {
    const ShownRow shown = shownRow(r, r.last(), i, 1.0);
    value = shown.value;
    esd = shown.esd;
  } else {
    value = r.eos.params[i];
    if (i == kV0 && r.eos.linear) value = linearVolumeConvert(value, 0.0, LinearConversion::kVolumeToEdge).value;
  }
  Cells cells{fixed(value * scale)};
  if (!r.refined[i]) {
    cells.push_back(i == kKp || i == kKpp ? "fixed" : "");
  } else {
    cells.push_back(fixed(esd * scale));
  }
  return cells;
}

// The words of a message on one line: its runs of blanks and line ends as one blank.
std::string oneLine(const std::string& text) {
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) line += (line.empty() ? "" : " ") + word;
  return line;
}

std::string endCell(const CompareRow& row) {
  if (row.end == "converged" && row.startValid) return "converged (" + std::to_string(row.result.cycles) + " cycles)";
  return row.end;
}

TableSection fitSection(const Comparison& c, const TableSubject& subject) {
  TableSection s;
  const std::vector<Column> columns = columnsOf(subject);
  s.header = {"family", "order", "n"};
  for (const Column& column : columns) {
    const std::string heading = column.parameter == kV0 && subject.edges ? "a0" : column.heading;
    s.header.push_back(heading);
    s.header.push_back(heading + " esd");
  }
  for (const char* h : {"chi2w", "max|dP|", "runs P", "AICc-min", "end", "message"}) s.header.push_back(h);
  for (const CompareRow& row : c.rows) {
    const FitResult& r = row.result;
    const bool done = row.startValid && r.completed();
    Cells cells{row.family, row.order == 0 ? "" : std::to_string(row.order), row.startValid ? std::to_string(r.n) : ""};
    for (const Column& column : columns) {
      const Cells pair = parameterCells(row, column.parameter);
      cells.insert(cells.end(), pair.begin(), pair.end());
    }
    cells.push_back(done ? fixed(r.statistics.weightedChiSquared, 4) : "");
    cells.push_back(done ? fixed(std::fabs(r.statistics.maxDelta), 3) : "");
    cells.push_back(row.runs.made ? printed("%.2g", row.runs.p) : "");
    cells.push_back(fixed(row.deltaAicc, 2));
    cells.push_back(endCell(row));
    cells.push_back(row.startValid ? oneLine(stopMessage(r)) : "");
    s.rows.push_back(cells);
  }
  return s;
}

TableSection testSection(const Comparison& c) {
  TableSection s;
  s.header = {"test", "added", "F", "df", "P(>F)", "ESDs from implied", "verdict"};
  for (const OrderTest& t : c.tests) {
    const bool made = t.status == TestStatus::kMade;
    s.rows.push_back({t.name, t.added, made ? fixed(t.f, 3) : "",
                      made ? std::to_string(t.df1) + "," + std::to_string(t.df2) : "",
                      made ? printed("%.4g", t.p) : "",
                      t.closeness.made ? printed("%+.2f", t.closeness.distance) : "", t.verdict});
  }
  return s;
}

std::string kindWords(const Comparison& c, const TableSubject& subject) {
  if (subject.edges) return "cell edges";
  if (subject.thermal) {
    return "P-V-T data, T(ref) = " + printed("%g", subject.tref) + ", " + std::to_string(c.isotherms) + " isotherms";
  }
  return "P-V data";
}

std::string weightWords(const TableSubject& subject) {
  const std::array<const char*, 3> letters{"P", "T", subject.edges ? "a" : "V"};
  std::string words;
  for (int i = 0; i < 3; ++i) {
    if (!subject.weights[i]) continue;
    words += (words.empty() ? "weights from " : ", ") + std::string("sigma(") + letters[i] + ")";
  }
  return words.empty() ? "unit weights" : words;
}

}  // namespace

CompareTable compareTable(const Comparison& c, const TableSubject& subject) {
  CompareTable t;
  const std::string count = std::to_string(c.count);
  t.heading.header = {"file", "data", "kind", "weights"};
  t.heading.rows = {{subject.name, count, kindWords(c, subject), weightWords(subject)}};
  t.line = subject.name + ": " + count + " data, " + kindWords(c, subject) + "; " + weightWords(subject);
  t.fits = fitSection(c, subject);
  t.tests = testSection(c);
  t.verdicts.header = {"family", "verdict"};
  for (const OrderChoice& choice : c.choices) t.verdicts.rows.push_back({choice.family, choice.verdict});
  t.verdicts.rows.push_back({"AICc", c.aiccVerdict});
  t.notes.header = {"fit", "note"};
  for (const CompareRow& row : c.rows) {
    for (const std::string* note : {&row.scatter.note, &row.runs.note}) {
      if (!note->empty()) t.notes.rows.push_back({row.name, *note});
    }
  }
  for (const std::string& note : c.notes) t.notes.rows.push_back({"", note});
  t.notes.rows.push_back({"", c.aiccRule});
  return t;
}

}  // namespace velkor
