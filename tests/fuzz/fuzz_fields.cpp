// Fuzz target: one console or data line read with each input layout the
// program uses (F10.0, 2F10.0, I5, A1, A6, A11, A30, 6F10.3), and every value
// read written back with the field primitives and with whole layouts.
//
// Besides the sanitizers, it checks what the formats promise: a numeric field is
// accepted exactly when its characters (blanks and tabs aside) follow the
// numeric syntax, and then reads a finite value unless the value is beyond a
// double; every field is written in exactly its width; a real written with d
// decimals reads back within half a unit of its last place; a value that rounds
// to zero carries no minus sign.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/format.h"
#include "text/input.h"

namespace velkor {
namespace {

// A broken promise stops the run with the condition and its line.
#define FUZZ_CHECK(...)                                                                 \
  do {                                                                                  \
    if (!(__VA_ARGS__)) {                                                               \
      std::fprintf(stderr, "fuzz_fields.cpp:%d: check failed: %s\n", __LINE__, #__VA_ARGS__); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (false)

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The numeric syntax, recognised independently of the reader. Returns whether
// the field is well formed; `magnitude` receives the decimal exponent of its
// leading significant digit (with the implied decimals applied), so that a
// caller can tell a value beyond a double from an ordinary one.
bool wellFormedReal(std::string_view field, int decimals, long& magnitude, bool& empty) {
  std::string s;
  for (char c : field) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  empty = s.empty();
  magnitude = -100000;
  if (empty) return true;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  long integerDigits = 0, leadingZerosAfterPoint = 0;
  bool point = false, nonzero = false, any = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) {
      any = true;
      if (!point) {
        if (nonzero || c != '0') {
          nonzero = true;
          ++integerDigits;
        }
      } else if (!nonzero) {
        if (c == '0') {
          ++leadingZerosAfterPoint;
        } else {
          nonzero = true;
        }
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  long exponent = 0;
  if (i < s.size()) {
    const char e = s[i];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (!isDigit(s[i])) return false;
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  if (!point) exponent -= decimals;  // the last d digits are decimals
  if (nonzero) magnitude = (integerDigits > 0 ? integerDigits - 1 : -1 - leadingZerosAfterPoint) + exponent;
  return true;
}

void checkRealField(std::string_view field, int decimals) {
  long magnitude = 0;
  bool empty = false;
  const bool valid = wellFormedReal(field, decimals, magnitude, empty);
  const auto value = parseRealField(field, decimals);
  if (!valid) {
    FUZZ_CHECK(!value.has_value());
    return;
  }
  if (empty) {
    FUZZ_CHECK(value.has_value() && *value == 0.0);
    return;
  }
  if (magnitude <= 307) FUZZ_CHECK(value.has_value());
  if (magnitude >= 309) FUZZ_CHECK(!value.has_value());
  if (value) FUZZ_CHECK(std::isfinite(*value));
}

void checkIntegerField(std::string_view field) {
  std::string s;
  for (char c : field) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  const auto value = parseIntegerField(field);
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  bool digits = i < s.size();
  for (std::size_t k = i; k < s.size(); ++k) digits = digits && isDigit(s[k]);
  if (s.empty()) {
    FUZZ_CHECK(value.has_value() && *value == 0);
  } else if (!digits) {
    FUZZ_CHECK(!value.has_value());
  } else {
    FUZZ_CHECK(value.has_value() && *value == std::strtol(s.c_str(), nullptr, 10));
  }
}

// The field primitives: exact widths, and a real that reads back.
void checkWritten(double x) {
  static constexpr int kWidths[][2] = {{10, 0}, {10, 5}, {12, 5}, {8, 3}, {9, 7}, {3, 1}, {6, 1}, {7, 3},
                                       {9, 4},  {8, 6},  {6, 3},  {9, 2}, {8, 5}, {2, 0}, {1, 0}, {12, 3}};
  for (const auto& [w, d] : kWidths) {
    std::string text;
    fixedField(text, x, w, d);
    FUZZ_CHECK(text.size() == static_cast<std::size_t>(w));
    if (!std::isfinite(x) || text.find('*') != std::string::npos) continue;
    const auto back = parseRealField(text, d);
    FUZZ_CHECK(back.has_value());
    const double half = 0.5 * std::pow(10.0, -d);
    FUZZ_CHECK(std::fabs(*back - x) <= half * (1 + 1e-9) + std::fabs(x) * 1e-15);
    if (text.find('-') != std::string::npos) FUZZ_CHECK(*back < 0.0);
  }
  const long n = std::isfinite(x) && std::fabs(x) < 1e15 ? static_cast<long>(x) : 0;
  for (int w : {1, 2, 3, 4, 5}) {
    std::string text;
    integerField(text, n, w);
    FUZZ_CHECK(text.size() == static_cast<std::size_t>(w));
    if (text.find('*') == std::string::npos) FUZZ_CHECK(parseIntegerField(text) == n);
  }
}

// The characters of the first field of width w: up to w characters, ended
// early by a comma.
std::string_view firstField(std::string_view line, std::size_t w) {
  std::string_view field = line.substr(0, std::min(line.size(), w));
  return field.substr(0, field.find(','));
}

// The lengths of the lines of a formatted text; the text must end with a line end.
std::vector<std::size_t> lineLengths(std::string_view text) {
  FUZZ_CHECK(!text.empty() && text.back() == '\n');
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n') {
      lengths.push_back(k - start);
      start = k + 1;
    }
  }
  return lengths;
}

using Lengths = std::vector<std::size_t>;
constexpr std::size_t kHeading = std::string_view(" The Following commands are available:").size();

constexpr Layout kListRow{"2(F12.3,F12.5),2F12.3"};
constexpr Layout kThermalRow{"2(F9.3,F7.1,TR2,F9.5),2F9.3"};
constexpr Layout kCount{"/A11,I5,' DATA READ FROM FILE'"};
constexpr Layout kNames{"' The Following commands are available:'/(TR7,5(TR3,A6))"};
constexpr Layout kEcho{"/A11,'ERROR OPENING FILE ',A30/TR11,'TRY AGAIN OR TYPE \"EXIT\"'"};
constexpr Layout kFfRow{"F9.7,',',F9.3"};

}  // namespace
}  // namespace velkor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));  // an answer is one line

  // Console answers: F10.0, 2F10.0, I5 and the text fields.
  FieldReader single(line);
  const auto f = single.real(10, 0);
  checkRealField(firstField(line, 10), 0);
  double pair[2] = {0, 0};
  const bool pairRead = readReals(line, pair, 10, 0);
  FieldReader integerReader(line);
  const auto i = integerReader.integer(5);
  checkIntegerField(firstField(line, 5));
  FieldReader texts(line);
  const auto a1 = texts.text<1>();
  const auto a6 = texts.text<6>();
  const auto a30 = FieldReader(line).text<30>();
  const auto a11 = FieldReader(line).text<11>();
  // A data line: 6F10.3.
  double six[6] = {};
  const bool sixRead = readReals(line, six, 10, 3);
  checkRealField(firstField(line, 10), 3);

  // Everything read, written back.
  if (f) {
    FUZZ_CHECK(!pairRead || pair[0] == *f);
    checkWritten(*f);
  }
  if (pairRead) checkWritten(pair[1]);
  if (i) checkWritten(static_cast<double>(*i));
  if (sixRead) {
    for (double v : six) checkWritten(v);
    FUZZ_CHECK(lineLengths(formatted(kListRow, six[0], six[2], six[3], six[5], six[1], six[4])) == Lengths{72});
    FUZZ_CHECK(lineLengths(formatted(kThermalRow, six[0], six[1], six[2], six[3], six[4], six[5], six[0], six[1])) ==
          Lengths{72});
    FUZZ_CHECK(lineLengths(formatted(kFfRow, six[0], six[1])) == Lengths{19});
  }
  FUZZ_CHECK(lineLengths(formatted(kCount, a11.view(), i.value_or(-1))) == Lengths{0, 36});
  FUZZ_CHECK(lineLengths(formatted(kNames, a6.view(), a1.view(), a30.view(), a11.view(), a6.view(), a6.view())) ==
        Lengths{kHeading, 52, 19});
  FUZZ_CHECK(lineLengths(formatted(kEcho, a11.view(), a30.view())) == Lengths{0, 60, 35});
  return 0;
}
