// The reader of column files (velkor/columns.h): the table of lines (header,
// rows, comments), the checks of its values, the data file written of them,
// and the points READ loads from that file.
#include "velkor/columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/reader.h"
#include "datafile/unicode_text.h"
#include "datafile/written_decimal.h"

namespace velkor {

namespace {

using Text = std::u32string_view;
using unicode::encodeUtf8;
using unicode::strip;

// The columns, in the order the data file writes them (READ finds them by
// keyword, so any order would do; this one reads well).
enum Key : int { kPress = 0, kSigP, kTemp, kSigT, kVolume, kLinear, kSigV, kSigL, kKeyCount };
constexpr std::array<std::string_view, kKeyCount> kKeywords{"PRESS", "SIGP", "TEMP", "SIGT",
                                                            "VOLUME", "LINEAR", "SIGV", "SIGL"};
constexpr std::array<std::string_view, kKeyCount> kNames{"P", "sigP", "T", "sigT", "V", "a", "sigV", "siga"};
constexpr bool isSigma(Key k) { return k == kSigP || k == kSigT || k == kSigV || k == kSigL; }

// The spellings of column names, reduced to lower-case letters and digits
// (units in brackets and after a slash dropped first), and the column each means.
struct Alias {
  std::string_view spelling;
  Key key;
};
constexpr Alias kAliases[] = {
    {"p", kPress}, {"press", kPress}, {"pressure", kPress},
    {"sigp", kSigP}, {"sigmap", kSigP}, {"sp", kSigP}, {"dp", kSigP}, {"ep", kSigP}, {"esdp", kSigP},
    {"errp", kSigP}, {"perr", kSigP}, {"perror", kSigP}, {"pesd", kSigP}, {"psig", kSigP},
    {"psigma", kSigP}, {"up", kSigP}, {"uncp", kSigP},
    {"t", kTemp}, {"temp", kTemp}, {"temperature", kTemp},
    {"sigt", kSigT}, {"sigmat", kSigT}, {"st", kSigT}, {"dt", kSigT}, {"et", kSigT}, {"esdt", kSigT},
    {"errt", kSigT}, {"terr", kSigT}, {"terror", kSigT}, {"tesd", kSigT}, {"tsig", kSigT},
    {"tsigma", kSigT}, {"ut", kSigT}, {"unct", kSigT},
    {"v", kVolume}, {"vol", kVolume}, {"volume", kVolume},
    {"sigv", kSigV}, {"sigmav", kSigV}, {"sv", kSigV}, {"dv", kSigV}, {"ev", kSigV}, {"esdv", kSigV},
    {"errv", kSigV}, {"verr", kSigV}, {"verror", kSigV}, {"vesd", kSigV}, {"vsig", kSigV},
    {"vsigma", kSigV}, {"uv", kSigV}, {"uncv", kSigV},
    {"a", kLinear}, {"edge", kLinear}, {"celledge", kLinear}, {"linear", kLinear}, {"length", kLinear},
    {"siga", kSigL}, {"sigmaa", kSigL}, {"sa", kSigL}, {"da", kSigL}, {"ea", kSigL}, {"esda", kSigL},
    {"erra", kSigL}, {"aerr", kSigL}, {"aerror", kSigL}, {"aesd", kSigL}, {"asig", kSigL},
    {"asigma", kSigL}, {"ua", kSigL}, {"unca", kSigL}, {"sigl", kSigL}, {"sigmal", kSigL},
};

// A value shown in a message in plain notation longer than this is shown as
// it was written instead (1e-100000 would fill a screen with zeros).
constexpr std::size_t kLongestShown = 1000;
// The byte-order mark that may open a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr char32_t kComment = '#';

// Brackets of units: from an opening one to the next closing one of any kind,
// on one line ("P (GPa)", "V [A^3]", "a {A}").
bool isOpening(char32_t c) { return c == '(' || c == '[' || c == '{'; }
bool isClosing(char32_t c) { return c == ')' || c == ']' || c == '}'; }

// The first text in brackets of a name, and where it ends; nullopt for none.
struct Bracketed {
  std::size_t open, close;
};
std::optional<Bracketed> firstBracketed(Text s, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (!isOpening(s[i])) continue;
    std::size_t j = i + 1;
    while (j < s.size() && s[j] != '\n' && !isClosing(s[j])) ++j;
    if (j < s.size() && isClosing(s[j])) return Bracketed{i, j};
  }
  return std::nullopt;
}

std::u32string withoutBracketedUnits(Text s) {
  std::u32string out;
  std::size_t i = 0;
  while (const std::optional<Bracketed> b = firstBracketed(s, i)) {
    out.append(s.substr(i, b->open - i));
    i = b->close + 1;
  }
  out.append(s.substr(i));
  return out;
}

// A name without its blanks and quotes.
Text bareName(Text name) {
  Text s = strip(name);
  while (!s.empty() && (s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// The unit a name gives: the first text in brackets ("P (GPa)"), else what
// follows its first slash ("V/A^3"), stripped; empty for none.
std::string unitOf(Text name) {
  const Text s = bareName(name);
  if (const std::optional<Bracketed> b = firstBracketed(s)) {
    return encodeUtf8(strip(s.substr(b->open + 1, b->close - b->open - 1)));
  }
  const std::size_t slash = s.find('/');
  return slash == Text::npos ? std::string() : encodeUtf8(strip(s.substr(slash + 1)));
}

// The column a name means ("P (GPa)", "sig_V", "a/A", "\"V\""); nullopt for none.
std::optional<Key> keyOf(Text name) {
  std::u32string bare = withoutBracketedUnits(bareName(name));
  const std::size_t slash = bare.find('/');
  if (slash != std::u32string::npos) bare.resize(slash);
  const std::string letters = unicode::lowerLettersAndDigits(bare);
  for (const Alias& a : kAliases) {
    if (a.spelling == letters) return a.key;
  }
  return std::nullopt;
}

// The separator of the file, from its first line with content: nullopt for
// runs of white space.
std::optional<char32_t> separatorOf(Text line, bool decimalComma) {
  if (decimalComma) return line.find(';') != Text::npos ? std::optional<char32_t>(';') : std::nullopt;
  for (const char32_t mark : {U',', U';'}) {
    if (line.find(mark) != Text::npos) return mark;
  }
  return std::nullopt;
}

std::vector<std::u32string> fieldsOf(Text line, std::optional<char32_t> separator, bool decimalComma) {
  std::vector<Text> parts = separator ? unicode::splitOn(line, *separator) : unicode::splitOnSpace(line);
  std::vector<std::u32string> fields;
  for (Text p : parts) {
    std::u32string f(separator ? strip(p) : p);
    if (decimalComma) std::replace(f.begin(), f.end(), U',', U'.');
    fields.push_back(std::move(f));
  }
  return fields;
}

// A text of the file as a refusal shows it: whole, or its first kQuotedLength
// characters and how many it has. (Strings are appended piece by piece: at -O3
// GCC 12 takes the insert at the front that "literal" + string makes for an
// overlapping copy, a false -Wrestrict.)
struct Clipped {
  std::string text;   // the characters shown
  std::string note;   // empty, or " (the first 200 of 52428800 characters)"
};
Clipped clipped(Text s) {
  if (s.size() <= kQuotedLength) return {encodeUtf8(s), ""};
  Clipped c{encodeUtf8(s.substr(0, kQuotedLength)), " (the first "};
  c.text += "...";
  c.note += std::to_string(kQuotedLength);
  c.note += " of ";
  c.note += std::to_string(s.size());
  c.note += " characters)";
  return c;
}

std::string inQuotes(Text s) {
  const Clipped c = clipped(s);
  std::string quoted(1, '"');
  quoted += c.text;
  quoted += '"';
  quoted += c.note;
  return quoted;
}
std::string shown(Text s) {
  Clipped c = clipped(s);
  c.text += c.note;
  return c.text;
}

// The file as text lines, refusals of its lines and of its names.
struct Header {
  int line = 0;  // 0: the names given in the options
  std::vector<std::optional<Key>> keys;
  std::vector<std::u32string> names;
  std::vector<std::string> units;  // the unit each name gives (unitOf)
};

struct Row {
  int line = 0;
  std::vector<std::u32string> fields;
  Text text;  // the line without its comment, stripped
};

struct Table {
  std::optional<Header> header;
  std::vector<Row> rows;
  std::vector<std::string> comments;
};

class Reader {
 public:
  explicit Reader(const ColumnOptions& o) : o_(o) {}

  // A refusal of a line, of the file or of the names: the fault, and the
  // advice with velkor-data's words for it (`words`, appended to the fault).
  ColumnRefusal at(int line, const std::string& fault, ColumnAdvice advice = ColumnAdvice::kNone,
                   const std::string& words = "") const {
    return made(ColumnPlace::kLine, line, std::string(o_.name) + ", line " + std::to_string(line), fault, advice, words);
  }
  ColumnRefusal ofFile(const std::string& fault) const {
    return made(ColumnPlace::kFile, 0, std::string(o_.name), fault, ColumnAdvice::kNone, "");
  }
  ColumnRefusal ofHeader(const Header& h, const std::string& fault, const std::string& words = "") const {
    if (h.line > 0) return at(h.line, fault, ColumnAdvice::kNames, words);
    return made(ColumnPlace::kColumnsOption, 0, "--columns", fault, ColumnAdvice::kNames, words);
  }

  // Header, rows and comments, or the first line that cannot be one of them.
  std::optional<ColumnRefusal> readTable(const std::vector<Text>& lines, const std::u32string& givenNames,
                                         Table& table) const {
    if (!givenNames.empty()) {
      Header h;
      for (Text n : unicode::splitOn(givenNames, ',')) {
        h.keys.push_back(keyOf(n));
        h.names.emplace_back(n);
        h.units.push_back(unitOf(n));
      }
      table.header = std::move(h);
    }
    std::optional<std::optional<char32_t>> separator;  // set by the first line with content
    std::size_t width = table.header ? table.header->keys.size() : 0;
    // The names given stand in place of a header line the file has: its first
    // line with content, when that is not all numbers.
    bool headerToSkip = !givenNames.empty() && o_.namesReplaceHeader;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const int number = static_cast<int>(index + 1);
      Text text = lines[index];
      const std::size_t hash = text.find(kComment);
      if (hash != Text::npos) {
        // The comments before the header (and before any data) are kept.
        if (table.rows.empty() && !table.header && strip(text.substr(0, hash)).empty()) {
          table.comments.push_back(encodeUtf8(strip(text.substr(hash + 1))));
        }
        text = text.substr(0, hash);
      }
      if (strip(text).empty()) continue;
      if (!separator) separator = separatorOf(text, o_.decimalComma);
      std::vector<std::u32string> fields = fieldsOf(text, *separator, o_.decimalComma);
      const auto allNumbers = [&fields] {
        return std::all_of(fields.begin(), fields.end(), [](const std::u32string& f) {
          return f.empty() || parseWrittenDecimal(f).has_value();
        });
      };
      if (headerToSkip) {
        headerToSkip = false;
        if (!allNumbers()) continue;
      }
      if (!table.header) {
        if (!allNumbers()) {
          Header h;
          h.line = number;
          for (const std::u32string& f : fields) {
            h.keys.push_back(keyOf(f));
            h.units.push_back(unitOf(f));
          }
          h.names = fields;
          width = fields.size();
          table.header = std::move(h);
          continue;
        }
        return at(number, "no header line names the columns before " + inQuotes(strip(text)), ColumnAdvice::kHeader,
                  "; give one (such as \"P,sigP,V,sigV\") or use --columns");
      }
      if (fields.size() != width) {
        return at(number, std::to_string(fields.size()) + " columns, but the header has " + std::to_string(width) +
                              ": " + inQuotes(strip(text)));
      }
      table.rows.push_back({number, std::move(fields), strip(text)});
    }
    if (!table.header) return ofFile("no header line and no data");
    return std::nullopt;
  }

  // The names of the header: each one a column, none twice, and a set of
  // columns that makes points.
  std::optional<ColumnRefusal> checkNames(const Header& h) const {
    for (std::size_t i = 0; i < h.keys.size(); ++i) {
      if (!h.keys[i]) {
        return ofHeader(h, "unknown column name " + inQuotes(strip(h.names[i])),
                        " (names: P, sigP, V, sigV, T, sigT, a, siga)");
      }
    }
    std::array<int, kKeyCount> count{};
    for (const auto& k : h.keys) ++count[*k];
    for (const auto& k : h.keys) {
      if (count[*k] > 1) return ofHeader(h, "two columns mean " + std::string(kNames[*k]));
    }
    if (count[kPress] == 0) return ofHeader(h, "no pressure column (P)");
    if ((count[kVolume] > 0) == (count[kLinear] > 0)) {
      return ofHeader(h, "name either a volume column (V) or a cell-edge column (a)");
    }
    if (count[kSigV] > 0 && count[kLinear] > 0) return ofHeader(h, "sigV belongs to volumes; a cell edge has siga");
    if (count[kSigL] > 0 && count[kVolume] > 0) return ofHeader(h, "siga belongs to cell edges; a volume has sigV");
    return std::nullopt;
  }

  // The values of one row by column, after the checks READ does not make.
  std::optional<ColumnRefusal> checkRow(const Header& h, const Row& row,
                                        std::array<std::optional<WrittenDecimal>, kKeyCount>& values) const {
    const std::string in = " (in " + inQuotes(row.text) + ")";
    for (std::size_t i = 0; i < h.keys.size(); ++i) {
      const Key key = *h.keys[i];
      const std::u32string& field = row.fields[i];
      const std::optional<WrittenDecimal> value = parseWrittenDecimal(field);
      if (!value) {
        const std::string fault = inQuotes(field) + " is not a number" + in;
        if (hasDecimalComma(field)) {
          return at(row.line, fault, ColumnAdvice::kDecimalComma, "; for decimal commas use --decimal-comma");
        }
        return at(row.line, fault);
      }
      if (!std::isfinite(nearestDoubleOf(*value))) return at(row.line, inQuotes(field) + " is too large" + in);
      const std::string named = std::string(kNames[key]) + " = " + shown(field);
      if ((key == kVolume || key == kLinear) && (value->negative || value->isZero())) {
        return at(row.line, named + " is not above 0" + in);
      }
      if (isSigma(key) && value->negative && !value->isZero()) return at(row.line, named + " is negative" + in);
      values[key] = *value;
    }
    return std::nullopt;
  }

 private:
  static ColumnRefusal made(ColumnPlace place, int line, const std::string& where, const std::string& fault,
                            ColumnAdvice advice, const std::string& words) {
    const std::string reason = fault + words;
    return {place, line, reason, where + ": " + reason, fault, advice};
  }

  const ColumnOptions& o_;
};

// The value in a message: plain, or as written when that would be very long.
std::string shownValue(const WrittenDecimal& d, Text written) {
  return plainLength(d) <= kLongestShown ? plainText(d) : shown(written);
}

// Every character beyond ASCII as '?', one for each code point (and one for
// each byte of what is not UTF-8).
std::string asciiOnly(std::string_view utf8) {
  const std::optional<std::u32string> points = unicode::decodeUtf8(utf8);
  std::string out;
  if (!points) {
    for (char c : utf8) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return out;
  }
  for (char32_t c : *points) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<ColumnName> columnNames() {
  std::vector<ColumnName> out;
  for (int k = 0; k < kKeyCount; ++k) {
    ColumnName c{kNames[static_cast<std::size_t>(k)], {}};
    for (const Alias& a : kAliases) {
      if (a.key == k) c.spellings.push_back(a.spelling);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<std::string> columnFileText(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  if (!unicode::decodeUtf8(bytes)) return std::nullopt;
  return std::string(bytes);
}

ColumnRefusal notTextRefusal(std::string_view name) {
  const std::string reason = "cannot read the file: it is not UTF-8 text";
  return {ColumnPlace::kFile, 0, reason, std::string(name) + ": " + reason, reason, ColumnAdvice::kNone};
}

ColumnFile readColumnText(std::string_view bytes, const ColumnOptions& options) {
  const auto refused = [](ColumnRefusal r) {
    ColumnFile f;
    f.refusal = std::move(r);
    return f;
  };
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  const std::optional<std::u32string> text = unicode::decodeUtf8(bytes);
  if (!text) return refused(notTextRefusal(options.name));
  const std::optional<std::u32string> given = unicode::decodeUtf8(options.columns);
  if (!given) {
    const std::string reason = "the names are not UTF-8 text";
    return refused({ColumnPlace::kColumnsOption, 0, reason, "--columns: " + reason, reason, ColumnAdvice::kNone});
  }
  const Reader reader(options);
  Table table;
  if (auto r = reader.readTable(unicode::splitLines(*text), *given, table)) return refused(std::move(*r));
  const Header& header = *table.header;
  if (auto r = reader.checkNames(header)) return refused(std::move(*r));
  if (table.rows.empty()) return refused(reader.ofFile("no data lines"));
  ColumnFile out;
  std::vector<std::array<std::optional<WrittenDecimal>, kKeyCount>> values(table.rows.size());
  std::vector<Key> order;  // the columns as written
  for (int k = 0; k < kKeyCount; ++k) {
    if (std::find(header.keys.begin(), header.keys.end(), static_cast<Key>(k)) != header.keys.end()) {
      order.push_back(static_cast<Key>(k));
    }
  }
  // READ's own reading of the column line gives the field of each quantity.
  std::string formatLine = "FORMAT";
  for (Key k : order) {
    formatLine += ' ';
    formatLine += kKeywords[k];
  }
  const ColumnMap columns = mapColumns(rankKeywords(headerText(formatLine)));
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const Row& row = table.rows[r];
    if (auto refusal = reader.checkRow(header, row, values[r])) return refused(std::move(*refusal));
    // The doubles READ reads from the fields written, in their order.
    std::vector<double> fields;
    for (Key k : order) fields.push_back(nearestDoubleOf(*values[r][k]));
    if (isSkippedDataLine(fields)) {
      return refused(reader.at(row.line, "the values add up to 0, and VELKOR would skip the line as empty (in " +
                                             inQuotes(row.text) + ")"));
    }
    DataPoint& p = out.points.emplace_back();
    for (int column = 0; column < 6; ++column) {
      const int field = columns.field[static_cast<std::size_t>(column)];
      if (field > 0) setReadValue(p, column, fields[static_cast<std::size_t>(field - 1)]);
    }
    formWorkingValues(p, columns.linear);
    out.lines.push_back(row.line);
  }
  // Each column with the decimals of its most precise value, or a value with
  // its own where those make it too wide.
  std::array<long, kKeyCount> places{};
  for (Key k : order) {
    for (const auto& v : values) places[k] = std::max(places[k], v[k]->decimals());
  }
  std::vector<std::string> dataLines;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::string line;
    for (Key k : order) {
      const WrittenDecimal& v = *values[r][k];
      long d = places[k];
      if (fixedLength(v, d) > static_cast<std::size_t>(kDataFieldWidth)) d = v.decimals();
      if (fixedLength(v, d) > static_cast<std::size_t>(kDataFieldWidth)) {
        const std::size_t at = static_cast<std::size_t>(std::find(header.keys.begin(), header.keys.end(), k) -
                                                        header.keys.begin());
        return refused(reader.at(table.rows[r].line, std::string(kNames[k]) + " = " +
                                                         shownValue(v, table.rows[r].fields[at]) +
                                                         " does not fit in a field of " +
                                                         std::to_string(kDataFieldWidth) + " characters"));
      }
      const std::string field = fixedText(v, d);
      line.append(static_cast<std::size_t>(kDataFieldWidth) - field.size(), ' ');
      line += field;
    }
    dataLines.push_back(std::move(line));
  }
  for (Key k : order) {
    out.keywords.emplace_back(kKeywords[k]);
    out.names.emplace_back(kNames[k]);
    const auto at = std::find(header.keys.begin(), header.keys.end(), k) - header.keys.begin();
    out.units.push_back(header.units[static_cast<std::size_t>(at)]);
  }
  for (const std::string& c : table.comments) {
    if (!c.empty()) out.comments.push_back(c);
  }
  out.linear = columns.linear;
  out.hasTemperatures = columns.field[kColTemperature] > 0;
  out.sigmaPresent = {columns.field[kColSigmaP] > 0, columns.field[kColSigmaT] > 0, columns.field[kColSigmaV] > 0};
  if (table.rows.size() > static_cast<std::size_t>(kMaxFilePoints)) {
    const std::string most = std::to_string(kMaxFilePoints);
    out.dataFileRefusal = reader.at(table.rows[static_cast<std::size_t>(kMaxFilePoints)].line,
                                    "more than " + most + " data points; VELKOR reads at most " + most);
    return out;
  }
  const std::string base(baseName(options.name));
  std::string file = "TITLE  " + (options.title.empty() ? "converted from " + base : std::string(options.title)) + "\n";
  for (const std::string& c : out.comments) file += "COM    " + c + "\n";
  std::string names;
  for (const std::string& n : out.names) names += (names.empty() ? "" : " ") + n;
  file += "COM    columns " + names + ", written by velkor-data from " + base + "\n";
  file += formatLine + "\n";
  for (const std::string& l : dataLines) file += l + "\n";
  out.dataFile = asciiOnly(file);
  return out;
}

}  // namespace velkor
