// The one writer of output lines. It applies a Layout to a list of items and
// owns the rules of the notation: fields that overflow print as asterisks, the
// statement stops at an item-taking descriptor when no item is left, a list that
// ends with items left starts a new line at its reversion point, and a final '$'
// leaves the line open for the answer. The field primitives are pure functions.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/layout.h"

namespace velkor {

// One item of an output list: a text, an integer or a real.
class Item {
 public:
  enum class Kind : unsigned char { Text, Integer, Real };
  Item(std::string_view text) : kind_(Kind::Text), text_(text) {}
  Item(const char* text) : kind_(Kind::Text), text_(text) {}
  Item(const std::string& text) : kind_(Kind::Text), text_(text) {}
  Item(int value) : kind_(Kind::Integer), integer_(value) {}
  Item(long value) : kind_(Kind::Integer), integer_(value) {}
  Item(double value) : kind_(Kind::Real), real_(value) {}
  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  long integer() const { return integer_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_{};
  long integer_ = 0;
  double real_ = 0.0;
};

// File names are typed, kept and shown in fields of this many characters (A30).
inline constexpr std::size_t kFileNameWidth = 30;

// Field primitives; each appends exactly w characters to out.
void fixedField(std::string& out, double x, int w, int d);
void integerField(std::string& out, long n, int w);
void alphaField(std::string& out, std::string_view text, int w);

// Where one item stands in the text the layout wrote for it: the descriptor
// that took it and its field, out[begin, end). A unit written against a number
// belongs to its field: a literal that follows the field at once, begins with
// a letter or a digit and holds no blank (the 'x10^6' after a weight), unlike
// a separator (',', ':', '%') or words (' IS ', 'AND T = ').
struct ItemField {
  LayoutToken descriptor;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Appends the text that the layout produces for the items, line ends included;
// with `fields`, also where each item written stands in that text (in the
// order of the items, which are taken from the first).
void formatLayout(std::string& out, const Layout& layout, std::span<const Item> items,
                  std::vector<ItemField>* fields = nullptr);

// A descriptor as the notation writes it, without its repeat count: "F10.5",
// "I3", "A5", "A".
std::string descriptorNotation(const LayoutToken& descriptor);

// Formats into a buffer and writes it to the stream in one piece.
void writeLayout(std::ostream& os, const Layout& layout, std::span<const Item> items);

template <class... Args>
void emit(std::ostream& os, const Layout& layout, const Args&... args) {
  const std::array<Item, sizeof...(Args)> items{Item(args)...};
  writeLayout(os, layout, items);
}

// Convenience for tests and small helpers: the text of one layout application.
template <class... Args>
std::string formatted(const Layout& layout, const Args&... args) {
  const std::array<Item, sizeof...(Args)> items{Item(args)...};
  std::string out;
  formatLayout(out, layout, items);
  return out;
}

}  // namespace velkor
