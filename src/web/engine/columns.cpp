// The page's door to the engine's reader of column files (velkor/columns.h):
// the text of a dropped or chosen file, and the VELKOR data file made of a
// column file with the unit each column's name gives, or the reader's refusal
// naming the line, its fault apart from the advice it calls for (which the
// page gives in its own words); and the spellings of the column names. The
// page hands the data file's text to readData and the other functions of
// binding.cpp, which read it as READ reads it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>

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

val strings(const std::vector<std::string>& texts) {
  val out = val::array();
  for (std::size_t i = 0; i < texts.size(); ++i) out.set(i, texts[i]);
  return out;
}

// {name, bytes} -> {ok, text}: the file's text (UTF-8, a leading byte-order
// mark dropped), or the refusal of bytes that are not UTF-8 text.
val columnFileTextOf(val request) {
  const std::string name = request["name"].as<std::string>();
  const std::optional<std::string> text = columnFileText(request["bytes"].as<std::string>());
  if (!text) return refused(notTextRefusal(name));
  val out = val::object();
  out.set("ok", true);
  out.set("text", *text);
  return out;
}

// {name, text, decimalComma, columns, title, replaceHeader} -> {ok, data,
// names, keywords, units, comments}: the VELKOR data file velkor-data writes
// of the column file, or the refusal (of the file, or of the data file: more
// than 500 points). With replaceHeader the names `columns` stand in place of
// the file's header line (namesReplaceHeader).
val readColumns(val request) {
  const std::string name = request["name"].as<std::string>();
  const std::string text = request["text"].as<std::string>();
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
  if (file.dataFileRefusal) return refused(*file.dataFileRefusal);
  val out = val::object();
  out.set("ok", true);
  out.set("data", file.dataFile);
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
