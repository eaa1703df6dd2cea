// The page's door to the engine's reader of column files (velkor/columns.h):
// the text of a dropped or chosen file, and the VELKOR data file made of a
// column file, or the reader's refusal naming the line. The page hands the
// data file's text to readData and the other functions of binding.cpp, which
// read it as READ reads it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>

#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

val refused(const ColumnRefusal& r) {
  val out = val::object();
  out.set("ok", false);
  out.set("message", r.message);
  out.set("line", r.line);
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

// {name, text, decimalComma, columns, title} -> {ok, data, names, comments}:
// the VELKOR data file velkor-data writes of the column file, or the refusal
// (of the file, or of the data file: more than 500 points).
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
  out.set("comments", strings(file.comments));
  return out;
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor_columns) {
  emscripten::function("columnFileText", &velkor::columnFileTextOf);
  emscripten::function("readColumns", &velkor::readColumns);
}
