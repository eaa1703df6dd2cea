// Output layouts in the edit-list notation: literals in single quotes (a doubled
// quote stands for one), Aw, A (a text at its own length), Iw, Fw.d, TRn, '/',
// a final '$', repeat counts on descriptors (2F10.3) and on parenthesised
// groups (3('*',TR76,'*'/)).
//
// A Layout is parsed when it is constructed, and construction is consteval: a
// malformed layout literal stops the build with the parser's message. The writer
// (format.h) only ever sees well-formed token lists.
#pragma once

#include <array>
#include <string_view>

namespace velkor {

// Deliberately not constexpr: reaching it during constant evaluation makes the
// compiler reject the layout literal, naming this function in its diagnostic.
void layoutError(const char* message);

enum class TokenKind : unsigned char { Literal, Alpha, Integer, Fixed, Blanks, Slash, Dollar, Open, Close };

struct LayoutToken {
  TokenKind kind = TokenKind::Literal;
  int repeat = 1;     // repeat count of a descriptor or group
  int width = 0;      // w of Aw, Iw, Fw.d (0 for A: the text's own length); n of TRn
  int decimals = 0;   // d of Fw.d
  int begin = 0;      // literal: offset of its first character in the notation
  int length = 0;     // literal: raw length (doubled quotes still doubled)
  int partner = 0;    // Open: index of its Close; Close: index of its Open
};

inline constexpr int kMaxLayoutTokens = 96;

class Layout {
 public:
  consteval explicit Layout(std::string_view notation) : notation_(notation) {
    if (const char* error = parse()) layoutError(error);
  }

  // For tests: the parser's verdict on a notation, nullptr when well-formed.
  static constexpr const char* check(std::string_view notation) {
    Layout probe(notation, 0);
    return probe.parse();
  }

  constexpr std::string_view notation() const { return notation_; }
  constexpr int size() const { return count_; }
  constexpr const LayoutToken& operator[](int i) const { return tokens_[i]; }
  // Where the list starts again when it ends with items left: the last group at
  // the outer level, or the beginning when there is none.
  constexpr int reversionPoint() const { return reversion_; }
  constexpr bool endsWithDollar() const { return dollar_; }
  // Whether the tokens from the reversion point on take items at all.
  constexpr bool reversionTakesItems() const { return reversionTakesItems_; }

 private:
  constexpr Layout(std::string_view notation, int) : notation_(notation) {}
  constexpr const char* parse();
  constexpr const char* add(const LayoutToken& t) {
    if (count_ == kMaxLayoutTokens) return "layout has too many tokens";
    tokens_[count_++] = t;
    return nullptr;
  }

  std::string_view notation_;
  std::array<LayoutToken, kMaxLayoutTokens> tokens_{};
  int count_ = 0;
  int reversion_ = 0;
  bool dollar_ = false;
  bool reversionTakesItems_ = false;
};

namespace layout_detail {
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace layout_detail

constexpr const char* Layout::parse() {
  using layout_detail::isDigit;
  const std::string_view s = notation_;
  std::size_t i = 0;
  int depth = 0;
  std::array<int, 16> openStack{};
  bool needItem = false;   // after a comma an item must follow
  bool afterItem = false;  // an item was just parsed: a separator must follow

  auto number = [&](int& out) -> bool {
    if (i >= s.size() || !isDigit(s[i])) return false;
    long v = 0;
    while (i < s.size() && isDigit(s[i])) {
      v = v * 10 + (s[i] - '0');
      if (v > 100000) return false;
      ++i;
    }
    out = static_cast<int>(v);
    return true;
  };

  while (i < s.size()) {
    const char c = s[i];
    if (dollar_) return "'$' may only stand at the end of a layout";
    if (c == ',') {
      if (!afterItem) return "comma without a preceding item";
      ++i;
      afterItem = false;
      needItem = true;
      continue;
    }
    if (c == '/') {
      if (const char* e = add({TokenKind::Slash})) return e;
      ++i;
      afterItem = false;
      needItem = false;
      continue;
    }
    if (c == '$') {
      if (depth != 0) return "'$' inside a group";
      if (const char* e = add({TokenKind::Dollar})) return e;
      ++i;
      dollar_ = true;
      afterItem = false;
      needItem = false;
      continue;
    }
    if (c == ')') {
      if (needItem) return "comma before ')'";
      if (depth == 0) return "unbalanced ')'";
      const int open = openStack[--depth];
      if (open == count_ - 1) return "empty group";
      LayoutToken close{TokenKind::Close};
      close.partner = open;
      if (const char* e = add(close)) return e;
      tokens_[open].partner = count_ - 1;
      ++i;
      afterItem = true;
      needItem = false;
      continue;
    }
    if (afterItem) return "missing comma between items";
    int repeat = 1;
    bool counted = false;
    if (isDigit(c)) {
      if (!number(repeat)) return "bad repeat count";
      if (repeat < 1) return "repeat count must be positive";
      counted = true;
      if (i >= s.size()) return "repeat count without a descriptor";
    }
    const char d = s[i];
    if (d == '(') {
      if (depth == static_cast<int>(openStack.size())) return "groups nested too deeply";
      if (depth == 0) reversion_ = count_;
      openStack[depth++] = count_;
      LayoutToken open{TokenKind::Open};
      open.repeat = repeat;
      if (const char* e = add(open)) return e;
      ++i;
      afterItem = false;
      needItem = false;
      continue;
    }
    if (d == '\'') {
      if (counted) return "repeat count on a literal";
      ++i;
      const std::size_t start = i;
      for (;;) {
        if (i >= s.size()) return "unterminated literal";
        if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      LayoutToken lit{TokenKind::Literal};
      lit.begin = static_cast<int>(start);
      lit.length = static_cast<int>(i - start);
      if (const char* e = add(lit)) return e;
      ++i;
      afterItem = true;
      needItem = false;
      continue;
    }
    LayoutToken t{};
    t.repeat = repeat;
    if (d == 'A' && (i + 1 >= s.size() || !isDigit(s[i + 1]))) {
      t.kind = TokenKind::Alpha;  // A without a width: the text as it is
      ++i;
    } else if (d == 'A' || d == 'I') {
      t.kind = d == 'A' ? TokenKind::Alpha : TokenKind::Integer;
      ++i;
      if (!number(t.width) || t.width < 1) return "descriptor needs a positive width";
    } else if (d == 'F') {
      t.kind = TokenKind::Fixed;
      ++i;
      if (!number(t.width) || t.width < 1) return "F needs a positive width";
      if (i >= s.size() || s[i] != '.') return "F needs a '.d' part";
      ++i;
      if (!number(t.decimals)) return "F needs decimals after the point";
      if (t.decimals >= t.width) return "F decimals must be fewer than its width";
      if (t.width > 60) return "F width too large";
    } else if (d == 'T') {
      if (counted) return "repeat count on TR";
      ++i;
      if (i >= s.size() || s[i] != 'R') return "unknown descriptor after T";
      ++i;
      t.kind = TokenKind::Blanks;
      if (!number(t.width) || t.width < 1) return "TR needs a positive count";
    } else {
      return "unknown descriptor";
    }
    if (const char* e = add(t)) return e;
    afterItem = true;
    needItem = false;
  }
  if (needItem) return "layout ends with a comma";
  if (depth != 0) return "unbalanced '('";
  if (count_ == 0) return "empty layout";
  for (int k = reversion_; k < count_; ++k) {
    const TokenKind kind = tokens_[k].kind;
    if (kind == TokenKind::Alpha || kind == TokenKind::Integer || kind == TokenKind::Fixed)
      reversionTakesItems_ = true;
  }
  return nullptr;
}

}  // namespace velkor
