#include "shell/format.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
  // for any field still fits the buffer (at most 309 integer digits).
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, std::fabs(x), std::chars_format::fixed, d);
  if (ec != std::errc{} || end == digits) {
    stars(out, w);
    return;
  }
  std::string_view body(digits, static_cast<std::size_t>(end - digits));
  // A value that rounds to zero prints without a minus sign.
  bool allZero = true;
  for (char c : body) {
    if (c >= '1' && c <= '9') allZero = false;
  }
  const bool negative = std::signbit(x) && !allZero;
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
        alphaField(out, item.text(), t.width);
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

void formatLayout(std::string& out, const Layout& layout, std::span<const Item> items) {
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
          appendItem(out, t, items[next++]);
        }
        ++i;
        break;
    }
  }
}

void writeLayout(std::ostream& os, const Layout& layout, std::span<const Item> items) {
  std::string buffer;
  buffer.reserve(256);
  formatLayout(buffer, layout, items);
  os.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace velkor
