// The page's door to the engine's reader of column files (velkor/columns.h):
// the text of a dropped or chosen file, and the points of a column file (the
// points READ would load from the data file velkor-data writes of it) with the
// unit each column's name gives, or the reader's refusal naming the line, its
// fault apart from the advice it calls for (which the page gives in its own
// words); and the spellings of the column names. The page hands the points to
// the functions of binding.cpp as they come (the data set of request.h).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

const char* placeName(ColumnPlace p) {
  switch (p) {
    case ColumnPlace::kLine: return "line";
    case ColumnPlace::kColumnsOption: return "columns";
    case ColumnPlace::kFile: break;
  }
  return "file";
}

const char* adviceName(ColumnAdvice a) {
  switch (a) {
    case ColumnAdvice::kDecimalComma: return "decimalComma";
    case ColumnAdvice::kHeader: return "header";
    case ColumnAdvice::kNames: return "names";
    case ColumnAdvice::kNone: break;
  }
  return "";
}

// {ok: false, message (velkor-data's words), line, place, where, fault,
// advice}: `where` is the message's place ("m.csv, line 3"), before the reason.
val refused(const ColumnRefusal& r) {
  val out = val::object();
  out.set("ok", false);
  out.set("message", r.message);
  out.set("line", r.line);
  out.set("where", r.message.substr(0, r.message.size() - r.reason.size() - 2));
  out.set("place", std::string(placeName(r.place)));
  out.set("fault", r.fault);
  out.set("advice", std::string(adviceName(r.advice)));
  return out;
}

// The largest column file the page reads, in bytes. The engine has the 2 GB
// of memory WebAssembly gives it (emscripten's MAXIMUM_MEMORY), and the reader
// holds a file's text as code points, its lines and its fields at once: at its
// peak some 30 bytes per byte of an ordinary file (29 for a million points of
// four columns, 842 MB) and 121 for a file of the shortest lines there are
// ("1,2": two million points, 969 MB). At 16 MB even such a file stays below
// 2 GB; an ordinary one is some 500 000 points.
constexpr std::size_t kLargestColumnText = std::size_t{16} << 20;

std::optional<ColumnRefusal> tooLarge(const std::string& name, std::size_t bytes) {
  if (bytes <= kLargestColumnText) return std::nullopt;
  char size[32];
  std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / double(1 << 20));
  const std::string reason = std::string("the file has ") + size + ", and the page reads column files of at most " +
                             std::to_string(kLargestColumnText >> 20) +
                             " MB (some 500 000 points), all that its engine's memory holds while it reads one";
  return ColumnRefusal{ColumnPlace::kFile, 0, reason, name + ": " + reason, reason, ColumnAdvice::kNone};
}

val strings(const std::vector<std::string>& texts) {
  val out = val::array();
  for (std::size_t i = 0; i < texts.size(); ++i) out.set(i, texts[i]);
  return out;
}

// {name, bytes} -> {ok, text}: the file's text (UTF-8, a leading byte-order
// mark dropped), or the refusal of bytes that are not UTF-8 text or of more
// than the page reads.
val columnFileTextOf(val request) {
  const std::string name = request["name"].as<std::string>();
  const std::string bytes = request["bytes"].as<std::string>();
  if (const auto refusal = tooLarge(name, bytes.size())) return refused(*refusal);
  const std::optional<std::string> text = columnFileText(bytes);
  if (!text) return refused(notTextRefusal(name));
  val out = val::object();
  out.set("ok", true);
  out.set("text", *text);
  return out;
}

// {name, text, decimalComma, columns, title, replaceHeader} -> {ok, set,
// data, dataRefusal, names, keywords, units, comments}: the points of the
// column file (the data set of request.h), any number of them, and the VELKOR
// data file velkor-data writes of them (`data`), or null and velkor-data's
// refusal of it (`dataRefusal`: a data file holds at most 500 points); or the
// refusal of the file (of a text larger than the page reads, too). With replaceHeader the names `columns` stand in place
// of the file's header line (namesReplaceHeader).
val readColumns(val request) {
  const std::string name = request["name"].as<std::string>();
  const std::string text = request["text"].as<std::string>();
  if (const auto refusal = tooLarge(name, text.size())) return refused(*refusal);
  const val columns = request["columns"];
  const val title = request["title"];
  const std::string given = columns.isString() ? columns.as<std::string>() : std::string();
  const std::string titled = title.isString() ? title.as<std::string>() : std::string();
  ColumnOptions options;
  options.name = name;
  const val comma = request["decimalComma"];
  options.decimalComma = !comma.isUndefined() && !comma.isNull() && comma.as<bool>();
  const val replace = request["replaceHeader"];
  options.namesReplaceHeader = !replace.isUndefined() && !replace.isNull() && replace.as<bool>();
  options.columns = given;
  options.title = titled;
  const ColumnFile file = readColumnText(text, options);
  if (file.refusal) return refused(*file.refusal);
  val out = val::object();
  out.set("ok", true);
  out.set("set", page::dataSetValue(file.points, file.linear, file.hasTemperatures, file.sigmaPresent));
  out.set("data", file.dataFileRefusal ? val::null() : val(file.dataFile));
  out.set("dataRefusal", file.dataFileRefusal ? refused(*file.dataFileRefusal) : val::null());
  out.set("names", strings(file.names));
  out.set("keywords", strings(file.keywords));
  out.set("units", strings(file.units));
  out.set("comments", strings(file.comments));
  return out;
}

// The columns a header may name, each with its spellings (columnNames).
val columnNameTable() {
  val out = val::array();
  int k = 0;
  for (const ColumnName& c : columnNames()) {
    val spellings = val::array();
    for (std::size_t i = 0; i < c.spellings.size(); ++i) spellings.set(i, std::string(c.spellings[i]));
    val column = val::object();
    column.set("name", std::string(c.name));
    column.set("spellings", spellings);
    out.set(k++, column);
  }
  return out;
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor_columns) {
  emscripten::function("columnFileText", &velkor::columnFileTextOf);
  emscripten::function("readColumns", &velkor::readColumns);
  emscripten::function("columnNames", &velkor::columnNameTable);
}
