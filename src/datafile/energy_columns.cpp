// The reader of E-V column files (velkor/energy_columns.h).
#include "velkor/energy_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafile/unicode_text.h"
#include "datafile/written_decimal.h"
#include "velkor/columns.h"

namespace velkor {
namespace {

using Text = std::u32string_view;
using unicode::encodeUtf8;

// Both kNone, an unknown name, and kSkip, the name "_", leave a column unread. The values also
// index the array `column` in readEnergyColumnText, so a new role needs room there.
enum class Role { kNone, kSkip, kV, kE, kSigE };

struct Spelling {
  std::string_view key;  // reduced as unicode::lowerLettersAndDigits reduces a name
  Role role;
};
// Keys are compared exactly, so they must stand as the reduction leaves a name: "Sigma_E" arrives
// as "sigmae" and "E_tot" as "etot". A key with a capital, a blank or an underscore would never
// match.
constexpr std::array<Spelling, 14> kSpellings{{
    {"v", Role::kV},        {"vol", Role::kV},           {"volume", Role::kV},  {"e", Role::kE},
    {"en", Role::kE},       {"energy", Role::kE},        {"etot", Role::kE},    {"totalenergy", Role::kE},
    {"etotal", Role::kE},   {"sige", Role::kSigE},       {"sigmae", Role::kSigE}, {"esde", Role::kSigE},
    {"de", Role::kSigE},    {"errore", Role::kSigE},
}};

std::string_view roleName(Role r) {
  switch (r) {
    case Role::kV: return "V";
    case Role::kE: return "E";
    case Role::kSigE: return "sigE";
    default: break;
  }
  return "";
}

// Energy units as people write them (lower case, without blanks).
constexpr std::array<std::pair<std::u32string_view, EnergyUnit>, 10> kEnergySpellings{{
    {U"ev", EnergyUnit::kElectronVolt},     {U"ry", EnergyUnit::kRydberg},
    {U"rydberg", EnergyUnit::kRydberg},     {U"ha", EnergyUnit::kHartree},
    {U"hartree", EnergyUnit::kHartree},     {U"eh", EnergyUnit::kHartree},
    {U"kj/mol", EnergyUnit::kKilojoulePerMole}, {U"kjmol-1", EnergyUnit::kKilojoulePerMole},
    {U"kjmol^-1", EnergyUnit::kKilojoulePerMole}, {U"kj", EnergyUnit::kKilojoulePerMole},
}};
// What the values are per, as a unit ends ("/atom", "peratom").
constexpr std::array<std::pair<std::u32string_view, std::string_view>, 6> kPer{{
    {U"atom", "atom"}, {U"at", "atom"}, {U"cell", "cell"}, {U"fu", "formula unit"},
    {U"f.u.", "formula unit"}, {U"formulaunit", "formula unit"},
}};
// Compared after unitWords and perOf: "Å^3/atom" arrives here as "å^3". Volumes are not converted,
// so a unit outside this list is refused.
constexpr std::array<std::u32string_view, 11> kVolumeSpellings{
    U"a^3", U"a3", U"å^3", U"å3", U"å³", U"a³", U"ang^3", U"ang3", U"angstrom^3", U"a**3", U"å**3"};

std::string_view unitName(EnergyUnit u) {
  for (const EnergyUnitName& n : kEnergyUnits)
    if (n.unit == u) return n.name;
  return "";
}

// A text quoted as Python's repr() quotes a str: in single quotes, or double
// ones when it holds a single quote and no double one; the backslash, the
// quote and control characters escaped; clipped to kQuotedLength characters.
std::string pythonRepr(Text whole) {
  // Clipping comes before the choice of quotes and the escaping, so the limit counts characters of
  // the input, and a quote beyond it has no say in the choice.
  const Text s = whole.substr(0, std::min(whole.size(), kQuotedLength));
  const bool doubleQuotes = s.find(U'\'') != Text::npos && s.find(U'"') == Text::npos;
  const char32_t q = doubleQuotes ? U'"' : U'\'';
  std::u32string out(1, q);
  char hex[16];
  for (char32_t c : s) {
    // Only the quote chosen for the ends needs a backslash: it's goes into double quotes
    // unescaped, while a text with both kinds gets single quotes and an escaped single quote.
    if (c == U'\\' || c == q) {
      out += U'\\';
      out += c;
    } else if (c == U'\n') {
      out += U"\\n";
    } else if (c == U'\r') {
      out += U"\\r";
    } else if (c == U'\t') {
      out += U"\\t";
    } else if (c < 0x20 || (c >= 0x7f && c <= 0xa0) || c == 0xad) {
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
      for (const char* p = hex; *p; ++p) out += static_cast<char32_t>(*p);
    } else if (c > 0xff && unicode::isWhiteSpace(c)) {
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
      for (const char* p = hex; *p; ++p) out += static_cast<char32_t>(*p);
    } else {
      out += c;
    }
  }
  out += q;
  std::string text = encodeUtf8(out);
  if (whole.size() > kQuotedLength) {
    text += " (the first ";
    text += std::to_string(kQuotedLength);
    text += " of ";
    text += std::to_string(whole.size());
    text += " characters)";
  }
  return text;
}

// As str.lower() lowers the letters a unit is written with (ASCII, the
// Angstrom signs, the Kelvin sign); str.replace(" ", "") before it.
std::u32string unitWords(Text s) {
  std::u32string out;
  for (char32_t c : s) {
    if (c == U' ') continue;
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    // The letter U+00C5 and the angstrom sign U+212B look alike; both become U+00E5, so one
    // spelling in the table covers either.
    if (c == 0xc5 || c == 0x212b) c = 0xe5;
    if (c == 0x212a) c = U'k';
    out += c;
  }
  return out;
}

// The words of a unit with a trailing "/atom" or "per cell" taken off, and
// what that says the values are per.
std::pair<std::u32string, std::string_view> perOf(std::u32string words) {
  // The size test leaves at least one character in front, so a bare "/atom" stays whole. From the
  // 7 characters of "ev/atom" the form "/atom" takes 5, giving "ev" and "atom"; "kj/mol" ends in
  // none of the forms and passes unchanged.
  for (const auto& [key, name] : kPer) {
    for (const std::u32string& form : {U"/" + std::u32string(key), U"per" + std::u32string(key)}) {
      if (words.size() > form.size() && words.ends_with(form)) return {words.substr(0, words.size() - form.size()), name};
    }
  }
  return {std::move(words), ""};
}

// A header field as its name and its unit: "E (eV)", "energy [Ry]",
// "V/A^3". The unit in brackets must end the field; without brackets, a
// slash starts it. A field of another shape is all name.
struct Named {
  Text label;
  Text unit;
};
Named splitUnit(Text field) {
  const Text s = unicode::strip(field);
  std::size_t i = 0;
  while (i < s.size() && s[i] != U'(' && s[i] != U'[' && s[i] != U'/') ++i;
  const Text label = s.substr(0, i);
  if (i == s.size()) return {label, {}};
  // The unit runs to the end of the field, later slashes included: "E/eV/atom" gives "eV/atom",
  // which perOf takes apart afterwards.
  if (s[i] == U'/') return {label, unicode::strip(s.substr(i + 1))};
  // Brackets: the field must end with a closing one.
  const char32_t last = s.back();
  // In "E (eV)" the bracket stands at i = 2 of 6 characters, so the unit is the 6 - 2 - 2 = 2
  // characters from index 3.
  if (s.size() - i >= 2 && (last == U')' || last == U']')) {
    return {label, unicode::strip(s.substr(i + 1, s.size() - i - 2))};
  }
  // The brackets stay in the name here: "E (eV) old" reduces to "eevold", matches no spelling, and
  // its column is passed over.
  return {s, {}};
}

Role roleOf(Text label) {
  // Tested before the reduction, which drops the underscore and would leave an empty key.
  if (unicode::strip(label) == U"_") return Role::kSkip;
  const std::string key = unicode::lowerLettersAndDigits(label);
  for (const Spelling& sp : kSpellings)
    if (sp.key == key) return sp.role;
  return Role::kNone;
}

std::optional<double> numberOf(Text field) {
  std::u32string f(field);
  // Fortran writes double precision exponents with a D, so "1.5D-3" is parsed as "1.5e-3". The
  // change is made on a copy, and messages still quote the field as written.
  for (char32_t& c : f)
    if (c == U'd' || c == U'D') c = U'e';
  const std::optional<WrittenDecimal> d = parseWrittenDecimal(f);
  if (!d) return std::nullopt;
  return nearestDoubleOf(*d);
}

// One data line. `number` counts from 1 over all lines of the text, blank and comment lines
// included. `fields` are views into the decoded text and must not outlive it; `values` runs
// parallel to them, with nullopt where a field is not a number.
struct Line {
  int number;
  std::vector<Text> fields;
  std::vector<std::optional<double>> values;
};

EnergyColumnFile refused(const EnergyColumnOptions& o, int line, std::string reason) {
  EnergyColumnFile f;
  std::string message(o.name);
  if (line > 0) {
    message += ", line ";
    message += std::to_string(line);
  }
  message += ": ";
  message += reason;
  f.refusal = EnergyColumnRefusal{line, std::move(reason), std::move(message)};
  return f;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

EnergyColumnFile readEnergyColumnText(std::string_view bytes, const EnergyColumnOptions& o) {
  // The lines and the fields of the rows are views into this string, so it has to live until the
  // function returns.
  const std::optional<std::u32string> decoded = unicode::decodeUtf8(bytes);
  if (!decoded) return refused(o, 0, "not UTF-8 text");
  const std::u32string& text = *decoded;

  std::optional<char32_t> separator;
  bool separatorSet = false;
  int headerLine = -1;  // -1: no names yet; 0: the names given or implied
  std::vector<std::u32string> names;
  std::vector<Line> rows;
  const std::vector<Text> lines = unicode::splitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int number = static_cast<int>(n) + 1;
    const Text raw = lines[n];
    // Without a '#', find gives npos and the whole line is kept. Names behind a '#' are dropped
    // with the comment and do not count as a header.
    const Text line = raw.substr(0, raw.find(U'#'));
    if (unicode::strip(line).empty()) continue;
    // The first line with content settles the separator for the whole text, a comma going before a
    // semicolon. With neither, fields are split on blanks, and a later "1,2" is a single field.
    if (!separatorSet) {
      separatorSet = true;
      if (line.find(U',') != Text::npos) separator = U',';
      else if (line.find(U';') != Text::npos) separator = U';';
    }
    Line l{number, {}, {}};
    if (separator) {
      // Empty fields are kept, so that in a row such as "1,,3" the last value stays in the third
      // column.
      for (Text f : unicode::splitOn(line, *separator)) l.fields.push_back(unicode::strip(f));
    } else {
      l.fields = unicode::splitOnSpace(line);
    }
    bool allNumbers = true;
    for (Text f : l.fields) {
      l.values.push_back(numberOf(f));
      allNumbers = allNumbers && l.values.back().has_value();
    }
    // Only the first line with content can be the header, and one field that is not a number makes
    // it one. Later lines with words in them are data lines.
    if (headerLine < 0) {
      if (!allNumbers) {
        if (!o.columns.empty()) {
          return refused(o, number, "a header line " + pythonRepr(unicode::strip(raw)) + ", and " +
                                        std::string(o.columnsWords) + " names the columns of a file without one");
        }
        headerLine = number;
        for (Text f : l.fields) names.emplace_back(f);
        continue;
      }
      // The names are settled without a header, and the same line then goes on to be checked and
      // stored as the first row.
      headerLine = 0;
      if (!o.columns.empty()) {
        const std::optional<std::u32string> given = unicode::decodeUtf8(o.columns);
        // These names take the same path as header names below, so they may carry units too, as in
        // "V,E (Ry)".
        for (Text c : unicode::splitOn(given ? Text(*given) : Text(), U',')) names.emplace_back(unicode::strip(c));
      } else {
        names = {U"V", U"E"};
        // Further columns are not guessed at: with three numbers in the first line the names are
        // V, E and _, and the third column is never taken for a sigma.
        for (std::size_t k = 2; k < l.fields.size(); ++k) names.emplace_back(U"_");
      }
    }
    // The loops below index fields and values by column without a check and rely on this equality.
    if (l.fields.size() != names.size()) {
      return refused(o, number, std::to_string(l.fields.size()) + " fields, and the " +
                                    (headerLine ? "header" : "first data line") + " has " +
                                    std::to_string(names.size()));
    }
    // A row may still hold fields that are not numbers; they matter only if their column is used.
    rows.push_back(std::move(l));
  }
  if (headerLine < 0) return refused(o, 0, "no data lines");

  EnergyColumnFile out;
  for (const std::u32string& name : names) out.names.push_back(encodeUtf8(name));
  // The position of each role's column, counted from 0; -1 means that no name has claimed the
  // role.
  std::array<int, 5> column{-1, -1, -1, -1, -1};  // by Role
  std::optional<EnergyUnit> fileUnit;
  std::string per;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const Named nu = splitUnit(names[k]);
    const Role role = roleOf(nu.label);
    // Units of unused columns are not looked at, so a temperature in K does no harm.
    if (role == Role::kNone || role == Role::kSkip) continue;
    if (column[static_cast<int>(role)] >= 0) {
      return refused(o, headerLine, "two columns name " + std::string(roleName(role)));
    }
    column[static_cast<int>(role)] = static_cast<int>(k);
    if (nu.unit.empty()) continue;
    auto [words, p] = perOf(unitWords(nu.unit));
    if (role == Role::kE || role == Role::kSigE) {
      std::optional<EnergyUnit> u;
      for (const auto& [spelling, unit] : kEnergySpellings)
        if (spelling == words) u = unit;
      if (!u) {
        std::string all;
        for (const EnergyUnitName& e : kEnergyUnits) all += (all.empty() ? "" : ", ") + std::string(e.name);
        return refused(o, headerLine, "the energy unit " + pythonRepr(nu.unit) + " is not one of " + all);
      }
      if (!fileUnit) fileUnit = u;
      if (per.empty()) per = p;
    } else {
      bool known = false;
      for (Text v : kVolumeSpellings) known = known || v == words;
      if (!known) {
        return refused(o, headerLine, "volumes in " + pythonRepr(nu.unit) +
                                          ": the volumes must be in cubic angstroms (A^3); convert them first");
      }
      if (!p.empty()) per = p;
    }
  }
  // The sigma column is optional; without one, `sigmas` stays empty.
  for (Role role : {Role::kV, Role::kE}) {
    if (column[static_cast<int>(role)] < 0) {
      return refused(o, headerLine, std::string("no column of ") +
                                        (role == Role::kV ? "volumes (V)" : "energies (E)") + ": the " +
                                        (headerLine ? std::string("header") : std::string(o.columnsWords) + " option") +
                                        " names " + joined(out.names));
    }
  }
  // Only a text with a header can get here without rows, since otherwise the line that settled the
  // names is a row itself.
  if (rows.empty()) return refused(o, 0, "a header and no data lines");
  // A unit given in the options must agree with one in the header and stands alone when the header
  // is silent. With neither, the energies are taken as electronvolts.
  if (!o.unit) {
    out.unit = fileUnit.value_or(EnergyUnit::kElectronVolt);
  } else {
    if (fileUnit && *fileUnit != *o.unit) {
      return refused(o, headerLine, "the header gives energies in " + std::string(unitName(*fileUnit)) + ", and " +
                                        std::string(o.unitWords));
    }
    out.unit = *o.unit;
  }
  out.unitFromHeader = fileUnit.has_value();

  // The columns in the order the header names them, each line by line.
  std::vector<std::pair<int, Role>> order;
  for (int k = 0; k < static_cast<int>(names.size()); ++k)
    for (Role role : {Role::kV, Role::kE, Role::kSigE})
      if (column[static_cast<int>(role)] == k) order.emplace_back(k, role);
  for (const auto& [k, role] : order) {
    std::vector<double>& values =
        role == Role::kV ? out.volumes : role == Role::kE ? out.energies : out.sigmas;
    for (const Line& l : rows) {
      const Text field = l.fields[k];
      const std::optional<double> x = l.values[k];
      if (!x) {
        return refused(o, l.number, "field " + std::to_string(k + 1) + " (" + pythonRepr(field) + ") is not a number");
      }
      // numberOf accepts a number by its written form, so a value that does not come out finite is
      // caught here.
      if (!std::isfinite(*x)) {
        return refused(o, l.number,
                       "field " + std::to_string(k + 1) + " (" + pythonRepr(field) + ") is too large for a number");
      }
      if (role == Role::kV && !(*x > 0.0)) {
        return refused(o, l.number, "the volume " + encodeUtf8(field) + " is not above 0");
      }
      // Zero passes, unlike for a volume.
      if (role == Role::kSigE && *x < 0.0) {
        return refused(o, l.number, "the sigma " + encodeUtf8(field) + " is negative");
      }
      values.push_back(*x);
    }
  }
  // Entry i is the source line of entry i in the volumes and energies.
  for (const Line& l : rows) out.lines.push_back(l.number);
  out.per = per;
  out.headerLine = headerLine;
  return out;
}

}  // namespace velkor
