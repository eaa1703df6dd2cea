// Output layouts in the edit-list notation: literals in single quotes (a doubled
// quote stands for one), Aw, A (a text at its own length), Iw, Fw.d, ESw.d
// (scientific: 1.2345E-05), TRn, '/', a final '$', repeat counts on
// descriptors (2F10.3) and on parenthesised groups (3('*',TR76,'*'/)).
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

enum class TokenKind : unsigned char { Literal, Alpha, Integer, Fixed, Blanks, Slash, Dollar, Open, Close, Scientific };

struct LayoutToken {
  TokenKind kind = TokenKind::Literal;
  int repeat = 1;     // repeat count of a descriptor or group
  int width = 0;      // w of Aw, Iw, Fw.d (0 for A: the text's own length); n of TRn
  int decimals = 0;   // d of Fw.d and ESw.d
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
  // Where the parser stands in the notation, and what may come next.
  struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    int depth = 0;                 // groups open
    std::array<int, 16> open{};    // token index of the '(' of each open group
    bool needItem = false;         // after a comma an item must follow
    bool afterItem = false;        // an item was just parsed: a separator must follow

    constexpr bool atEnd() const { return i >= s.size(); }
    constexpr char peek() const { return s[i]; }
    // An item is complete: a separator or the end must follow.
    constexpr void itemDone() {
      afterItem = true;
      needItem = false;
    }
    // A separator was read; after a comma an item must follow.
    constexpr void separated(bool itemNeeded) {
      afterItem = false;
      needItem = itemNeeded;
    }
    // Unsigned digits at the cursor, at most 100000; false when there are none
    // or the number is larger.
    constexpr bool number(int& out) {
      if (atEnd() || !isDigit(peek())) return false;
      long v = 0;
      while (!atEnd() && isDigit(peek())) {
        v = v * 10 + (peek() - '0');
        if (v > 100000) return false;
        ++i;
      }
      out = static_cast<int>(v);
      return true;
    }
    static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
  };

  constexpr Layout(std::string_view notation, int) : notation_(notation) {}
  // Each step reads one piece of the notation at the cursor and returns the
  // parser's message when it is malformed, nullptr otherwise.
  constexpr const char* parse();
  constexpr const char* separator(Cursor& at);                           // ',' '/' '$'
  constexpr const char* item(Cursor& at);                                // [n] then a group, literal or descriptor
  constexpr const char* openGroup(Cursor& at, int repeat);               // '('
  constexpr const char* closeGroup(Cursor& at);                          // ')'
  constexpr const char* literal(Cursor& at);                             // 'text'
  constexpr const char* descriptor(Cursor& at, int repeat, bool counted);  // Aw Iw Fw.d ESw.d TRn
  constexpr const char* finish(const Cursor& at);                        // the end of the notation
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

// The notation is read from left to right, one piece per step: a separator, a
// closing parenthesis, or an item with its optional repeat count. Nothing may
// follow a '$'.
constexpr const char* Layout::parse() {
  Cursor at{notation_};
  while (!at.atEnd()) {
    if (dollar_) return "'$' may only stand at the end of a layout";
    const char c = at.peek();
    const char* error = c == ',' || c == '/' || c == '$' ? separator(at) : c == ')' ? closeGroup(at) : item(at);
    if (error != nullptr) return error;
  }
  return finish(at);
}

// A comma stands between two items; '/' and '$' are tokens of their own and
// need no commas around them; '$' only at the outer level.
constexpr const char* Layout::separator(Cursor& at) {
  const char c = at.peek();
  if (c == ',') {
    if (!at.afterItem) return "comma without a preceding item";
    ++at.i;
    at.separated(true);
    return nullptr;
  }
  if (c == '$') {
    if (at.depth != 0) return "'$' inside a group";
    dollar_ = true;
  }
  if (const char* e = add({c == '/' ? TokenKind::Slash : TokenKind::Dollar})) return e;
  ++at.i;
  at.separated(false);
  return nullptr;
}

// An optional repeat count, then what it counts: a group or a descriptor. A
// literal takes no count.
constexpr const char* Layout::item(Cursor& at) {
  if (at.afterItem) return "missing comma between items";
  int repeat = 1;
  const bool counted = Cursor::isDigit(at.peek());
  if (counted) {
    if (!at.number(repeat)) return "bad repeat count";
    if (repeat < 1) return "repeat count must be positive";
    if (at.atEnd()) return "repeat count without a descriptor";
  }
  if (at.peek() == '(') return openGroup(at, repeat);
  if (at.peek() == '\'') return counted ? "repeat count on a literal" : literal(at);
  return descriptor(at, repeat, counted);
}

// '(' opens a group of up to 16 levels; the last group opened at the outer
// level is where the list starts again when it runs out with items left.
constexpr const char* Layout::openGroup(Cursor& at, int repeat) {
  if (at.depth == static_cast<int>(at.open.size())) return "groups nested too deeply";
  if (at.depth == 0) reversion_ = count_;
  at.open[at.depth++] = count_;
  LayoutToken open{TokenKind::Open};
  open.repeat = repeat;
  if (const char* e = add(open)) return e;
  ++at.i;
  at.separated(false);
  return nullptr;
}

// ')' closes the innermost group, which must hold at least one token; the
// group then counts as one item. The two parentheses name each other.
constexpr const char* Layout::closeGroup(Cursor& at) {
  if (at.needItem) return "comma before ')'";
  if (at.depth == 0) return "unbalanced ')'";
  const int open = at.open[--at.depth];
  if (open == count_ - 1) return "empty group";
  LayoutToken close{TokenKind::Close};
  close.partner = open;
  if (const char* e = add(close)) return e;
  tokens_[open].partner = count_ - 1;
  ++at.i;
  at.itemDone();
  return nullptr;
}

// A literal runs to the next single quote; a doubled quote inside stands for
// one and stays doubled in the token (the writer undoubles it).
constexpr const char* Layout::literal(Cursor& at) {
  ++at.i;
  const std::size_t start = at.i;
  for (;;) {
    if (at.atEnd()) return "unterminated literal";
    if (at.peek() == '\'') {
      if (at.i + 1 < at.s.size() && at.s[at.i + 1] == '\'') {
        at.i += 2;
        continue;
      }
      break;
    }
    ++at.i;
  }
  LayoutToken lit{TokenKind::Literal};
  lit.begin = static_cast<int>(start);
  lit.length = static_cast<int>(at.i - start);
  if (const char* e = add(lit)) return e;
  ++at.i;
  at.itemDone();
  return nullptr;
}

// Aw and Iw take a positive width (A alone writes a text at its own length);
// Fw.d and ESw.d a width up to 60 and fewer decimals than their width; TRn a
// positive count and no repeat count.
constexpr const char* Layout::descriptor(Cursor& at, int repeat, bool counted) {
  LayoutToken t{};
  t.repeat = repeat;
  const char d = at.peek();
  if (d == 'A' && (at.i + 1 >= at.s.size() || !Cursor::isDigit(at.s[at.i + 1]))) {
    t.kind = TokenKind::Alpha;  // A without a width: the text as it is
    ++at.i;
  } else if (d == 'A' || d == 'I') {
    t.kind = d == 'A' ? TokenKind::Alpha : TokenKind::Integer;
    ++at.i;
    if (!at.number(t.width) || t.width < 1) return "descriptor needs a positive width";
  } else if (d == 'F') {
    t.kind = TokenKind::Fixed;
    ++at.i;
    if (!at.number(t.width) || t.width < 1) return "F needs a positive width";
    if (at.atEnd() || at.peek() != '.') return "F needs a '.d' part";
    ++at.i;
    if (!at.number(t.decimals)) return "F needs decimals after the point";
    if (t.decimals >= t.width) return "F decimals must be fewer than its width";
    if (t.width > 60) return "F width too large";
  } else if (d == 'E') {
    ++at.i;
    if (at.atEnd() || at.peek() != 'S') return "unknown descriptor after E";
    ++at.i;
    t.kind = TokenKind::Scientific;
    if (!at.number(t.width) || t.width < 1) return "ES needs a positive width";
    if (at.atEnd() || at.peek() != '.') return "ES needs a '.d' part";
    ++at.i;
    if (!at.number(t.decimals)) return "ES needs decimals after the point";
    if (t.decimals >= t.width) return "ES decimals must be fewer than its width";
    if (t.width > 60) return "ES width too large";
  } else if (d == 'T') {
    if (counted) return "repeat count on TR";
    ++at.i;
    if (at.atEnd() || at.peek() != 'R') return "unknown descriptor after T";
    ++at.i;
    t.kind = TokenKind::Blanks;
    if (!at.number(t.width) || t.width < 1) return "TR needs a positive count";
  } else {
    return "unknown descriptor";
  }
  if (const char* e = add(t)) return e;
  at.itemDone();
  return nullptr;
}

// At the end no comma may be left open and no group; whether the list from the
// reversion point on takes items decides whether reversion can happen at all.
constexpr const char* Layout::finish(const Cursor& at) {
  if (at.needItem) return "layout ends with a comma";
  if (at.depth != 0) return "unbalanced '('";
  if (count_ == 0) return "empty layout";
  for (int k = reversion_; k < count_; ++k) {
    const TokenKind kind = tokens_[k].kind;
    if (kind == TokenKind::Alpha || kind == TokenKind::Integer || kind == TokenKind::Fixed ||
        kind == TokenKind::Scientific)
      reversionTakesItems_ = true;
  }
  return nullptr;
}

}  // namespace velkor
