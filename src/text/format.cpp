#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/decimal.h"

namespace velkor {

void layoutError(const char* message) {
  // Only reachable from a consteval context, where calling a non-constexpr
  // function is the compile error that reports a malformed layout.
  (void)message;
}

namespace {

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

void rightAligned(std::string& out, std::string_view text, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) {
    stars(out, w);
    return;
  }
  out.append(width - text.size(), ' ');
  out.append(text);
}

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

struct ExactDigits {
  std::size_t length;  // 0: not covered
  bool zero;           // every digit 0
};

// The fast path of fixedDigits (decimal.h): the digits of a >= 0 rounded to d
// decimals, the same characters ("12.340", "0.500", "3" for d = 0), formed by
// exact integer arithmetic on the binary value: a = m 2^e, and a 10^d = m 10^d
// 2^e is cut at the binary point and rounded to nearest, an exact tie to even.
// Covers d up to 9 with a 10^d below 2^63; for the others (a length of 0)
// fixedDigits writes the digits.
ExactDigits exactFixedDigits(char* buffer, double a, int d) {
  __extension__ typedef unsigned __int128 Wide;
  if (d < 0 || d > 9) return {0, false};
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);  // the sign bit is clear
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  const std::uint64_t scale = kPowersOfTen[d];
  std::uint64_t q;  // round(a 10^d)
  if (e >= 0) {
    if (e > 10) return {0, false};  // 2^63 and beyond
    const Wide whole = static_cast<Wide>(m << e) * scale;
    if (whole >> 63 != 0) return {0, false};
    q = static_cast<std::uint64_t>(whole);
  } else {
    const int k = -e;
    const Wide n = static_cast<Wide>(m) * scale;  // below 2^83
    if (k >= 84) {
      q = 0;  // a 10^d < 2^83 2^-84 = 1/2: rounds to zero
    } else {
      const Wide quotient = n >> k;
      if (quotient >> 63 != 0) return {0, false};
      const Wide remainder = n - (quotient << k);
      const Wide half = static_cast<Wide>(1) << (k - 1);
      q = static_cast<std::uint64_t>(quotient);
      if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
    }
  }
  const std::uint64_t whole = q / scale;
  std::uint64_t decimals = q % scale;
  char* end = std::to_chars(buffer, buffer + 24, whole).ptr;
  if (d > 0) {
    *end++ = '.';
    for (int i = d - 1; i >= 0; --i) {
      end[i] = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    end += d;
  }
  return {static_cast<std::size_t>(end - buffer), q == 0};
}

}  // namespace

void fixedField(std::string& out, double x, int w, int d) {
  if (std::isnan(x)) {
    rightAligned(out, "NaN", w);
    return;
  }
  if (std::isinf(x)) {
    if (x > 0) {
      rightAligned(out, w >= 8 ? "Infinity" : "Inf", w);
    } else {
      rightAligned(out, w >= 9 ? "-Infinity" : "-Inf", w);
    }
    return;
  }
  // Rounded to nearest at d decimals from the exact binary value (an exact tie
  // to the even digit), in the C locale whatever the user's; a value too large
  // for any field still fits the buffer (at most 309 integer digits and the
  // decimals of any field, with the C library's terminating zero).
  char digits[401];
  ExactDigits exact = exactFixedDigits(digits, std::fabs(x), d);
  if (exact.length == 0) {
    exact.length = fixedDigits(std::fabs(x), d, digits);
    if (exact.length == 0) {
      stars(out, w);
      return;
    }
    exact.zero = std::string_view(digits, exact.length).find_first_of("123456789") == std::string_view::npos;
  }
  std::string_view body(digits, exact.length);
  // A value that rounds to zero prints without a minus sign.
  const bool negative = std::signbit(x) && !exact.zero;
  char field[404];
  std::size_t n = 0;
  if (negative) field[n++] = '-';
  // With d = 0 the point still stands after the digits ("3."), and the zero
  // before it is the only digit of the field, so it is never left out.
  const bool leadingZero = d > 0 && body.size() >= 2 && body[0] == '0' && body[1] == '.';
  std::size_t needed = n + body.size() + (d == 0 ? 1 : 0);
  std::string_view shown = body;
  if (leadingZero && needed > static_cast<std::size_t>(w)) {
    shown = body.substr(1);  // the zero before the point is left out where it does not fit
    needed -= 1;
  }
  if (needed > static_cast<std::size_t>(w)) {
    stars(out, w);
    return;
  }
  std::memcpy(field + n, shown.data(), shown.size());
  n += shown.size();
  if (d == 0) field[n++] = '.';
  out.append(static_cast<std::size_t>(w) - n, ' ');
  out.append(field, n);
}

void integerField(std::string& out, long n, int w) {
  char digits[32];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;  // 20 digits and a sign always fit
  rightAligned(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), w);
}

void alphaField(std::string& out, std::string_view text, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (text.size() >= width) {
    out.append(text.substr(0, width));
  } else {
    out.append(width - text.size(), ' ');
    out.append(text);
  }
}

namespace {

// A literal written against a number as its unit ('x10^6'): it begins with a
// letter or a digit and holds no blank (and no quote).
bool isUnit(std::string_view raw) {
  if (raw.empty()) return false;
  const char first = raw.front();
  const bool alnum = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || (first >= '0' && first <= '9');
  return alnum && raw.find_first_of(" \t'") == std::string_view::npos;
}

void appendLiteral(std::string& out, std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    out.push_back(raw[i]);
    if (raw[i] == '\'') ++i;  // a doubled quote stands for one
  }
}

// Writes one item with a data descriptor; a wrong kind of item fills the field
// with asterisks rather than guessing.
void appendItem(std::string& out, const LayoutToken& t, const Item& item) {
  switch (t.kind) {
    case TokenKind::Alpha:
      if (item.kind() == Item::Kind::Text) {
        if (t.width == 0) {
          out.append(item.text());
        } else {
          alphaField(out, item.text(), t.width);
        }
      } else {
        stars(out, t.width);
      }
      break;
    case TokenKind::Integer:
      if (item.kind() == Item::Kind::Integer) {
        integerField(out, item.integer(), t.width);
      } else {
        stars(out, t.width);
      }
      break;
    case TokenKind::Fixed:
      if (item.kind() == Item::Kind::Real) {
        fixedField(out, item.real(), t.width, t.decimals);
      } else if (item.kind() == Item::Kind::Integer) {
        fixedField(out, static_cast<double>(item.integer()), t.width, t.decimals);
      } else {
        stars(out, t.width);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void formatLayout(std::string& out, const Layout& layout, std::span<const Item> items,
                  std::vector<ItemField>* fields) {
  struct Frame {
    int open;
    int remaining;
  };
  std::array<Frame, 16> stack{};
  int depth = 0;
  std::size_t next = 0;
  int i = 0;
  const std::string_view notation = layout.notation();
  for (;;) {
    if (i == layout.size()) {
      if (next < items.size() && layout.reversionTakesItems()) {
        out.push_back('\n');
        i = layout.reversionPoint();
        depth = 0;
        continue;
      }
      if (!layout.endsWithDollar()) out.push_back('\n');
      return;
    }
    const LayoutToken& t = layout[i];
    switch (t.kind) {
      case TokenKind::Literal:
        appendLiteral(out, notation.substr(static_cast<std::size_t>(t.begin), static_cast<std::size_t>(t.length)));
        ++i;
        break;
      case TokenKind::Blanks:
        out.append(static_cast<std::size_t>(t.width), ' ');
        ++i;
        break;
      case TokenKind::Slash:
        out.push_back('\n');
        ++i;
        break;
      case TokenKind::Dollar:
        ++i;
        break;
      case TokenKind::Open:
        stack[depth++] = {i, t.repeat};
        ++i;
        break;
      case TokenKind::Close: {
        Frame& f = stack[depth - 1];
        if (--f.remaining > 0) {
          i = f.open + 1;
        } else {
          --depth;
          ++i;
        }
        break;
      }
      case TokenKind::Alpha:
      case TokenKind::Integer:
      case TokenKind::Fixed:
        for (int r = 0; r < t.repeat; ++r) {
          if (next == items.size()) {
            out.push_back('\n');  // no item left: the statement ends here
            return;
          }
          const std::size_t begin = out.size();
          appendItem(out, t, items[next++]);
          if (fields != nullptr) {
            std::size_t end = out.size();
            // A unit is written right after the last repetition, as the next token.
            if (r + 1 == t.repeat && i + 1 < layout.size() && layout[i + 1].kind == TokenKind::Literal) {
              const LayoutToken& l = layout[i + 1];
              const std::string_view raw =
                  notation.substr(static_cast<std::size_t>(l.begin), static_cast<std::size_t>(l.length));
              if (isUnit(raw)) end += raw.size();
            }
            fields->push_back({t, begin, end});
          }
        }
        ++i;
        break;
    }
  }
}

std::string descriptorNotation(const LayoutToken& t) {
  char letter = 'A';
  switch (t.kind) {
    case TokenKind::Alpha: break;
    case TokenKind::Integer: letter = 'I'; break;
    case TokenKind::Fixed: letter = 'F'; break;
    default: return {};
  }
  std::string out(1, letter);
  char digits[12];  // widths and decimals have at most six digits
  // A without a width writes a text at its own length.
  if (t.width > 0) out.append(digits, std::to_chars(digits, digits + sizeof digits, t.width).ptr);
  if (t.kind == TokenKind::Fixed) {
    out.push_back('.');
    out.append(digits, std::to_chars(digits, digits + sizeof digits, t.decimals).ptr);
  }
  return out;
}

void writeLayout(std::ostream& os, const Layout& layout, std::span<const Item> items) {
  std::string buffer;
  buffer.reserve(256);
  formatLayout(buffer, layout, items);
  os.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace velkor
