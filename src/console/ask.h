// The question helpers. Each writes its prompt layout, reads one line and cuts
// it into the fields its question takes. A numeric answer that cannot be read
// asks the same question again; the *Once forms return nullopt instead, for the
// dialogues that react to a bad answer in their own way. Console answers read
// reals with F10.0 and integers with I5.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "text/input.h"

namespace velkor {

// Writes the prompt and returns the line typed.
template <class... Args>
std::string_view askLine(Console& c, const Layout& prompt, const Args&... args) {
  c.write(prompt, args...);
  return c.readLine();
}

template <std::size_t N, class... Args>
std::optional<std::array<double, N>> askRealsOnce(Console& c, const Layout& prompt, const Args&... args) {
  std::array<double, N> values{};
  if (!readReals(askLine(c, prompt, args...), values, kRealWidth, 0)) return std::nullopt;
  return values;
}

template <std::size_t N, class... Args>
std::array<double, N> askReals(Console& c, const Layout& prompt, const Args&... args) {
  for (;;) {
    if (auto values = askRealsOnce<N>(c, prompt, args...)) return *values;
  }
}

template <class... Args>
std::optional<double> askRealOnce(Console& c, const Layout& prompt, const Args&... args) {
  if (auto v = askRealsOnce<1>(c, prompt, args...)) return (*v)[0];
  return std::nullopt;
}

template <class... Args>
double askReal(Console& c, const Layout& prompt, const Args&... args) {
  return askReals<1>(c, prompt, args...)[0];
}

// A real, or nullopt for a line of nothing but blanks (the way out of a loop).
template <class... Args>
std::optional<double> askRealOrBlank(Console& c, const Layout& prompt, const Args&... args) {
  for (;;) {
    const std::string_view line = askLine(c, prompt, args...);
    if (isBlankLine(line)) return std::nullopt;
    double value = 0.0;
    if (readReals(line, std::span<double>(&value, 1), kRealWidth, 0)) return value;
  }
}

template <class... Args>
long askInteger(Console& c, const Layout& prompt, const Args&... args) {
  for (;;) {
    FieldReader reader(askLine(c, prompt, args...));
    if (auto v = reader.integer(kIntegerWidth)) return *v;
  }
}

// The first character of the answer (A1), a blank for an empty line.
template <class... Args>
char askLetter(Console& c, const Layout& prompt, const Args&... args) {
  const std::string_view line = askLine(c, prompt, args...);
  return line.empty() ? ' ' : line[0];
}

// Yes when the answer starts with Y or y; anything else, a blank included, is no.
template <class... Args>
bool askYes(Console& c, const Layout& prompt, const Args&... args) {
  const char first = askLetter(c, prompt, args...);
  return first == 'Y' || first == 'y';
}

// A question that takes only yes (Y, y) or no (N, n); any other answer, an
// empty line included, asks again.
template <class... Args>
bool askYesOrNo(Console& c, const Layout& prompt, const Args&... args) {
  for (;;) {
    const char answer = askLetter(c, prompt, args...);
    if (answer == 'Y' || answer == 'y') return true;
    if (answer == 'N' || answer == 'n') return false;
  }
}

// A choice among letters: the answer's first character, in either case, must
// be one of `letters` (upper-case); anything else, an empty line included, asks
// again. Returns the upper-case letter chosen.
template <class... Args>
char askChoice(Console& c, std::string_view letters, const Layout& prompt, const Args&... args) {
  for (;;) {
    char first = askLetter(c, prompt, args...);
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    if (letters.find(first) != std::string_view::npos) return first;
  }
}

// A real, or nullopt when the answer starts with X or x (the way out of a
// loop). The value is read from the first 11 characters; a number that cannot
// be read asks again.
template <class... Args>
std::optional<double> askRealOrExit(Console& c, const Layout& prompt, const Args&... args) {
  for (;;) {
    const std::string_view line = askLine(c, prompt, args...);
    FieldReader reader(line);
    const FixedText<11> answer = reader.text<11>();
    if (answer.chars[0] == 'x' || answer.chars[0] == 'X') return std::nullopt;
    if (const auto value = FieldReader(answer.view()).real(kRealWidth, 0)) return value;
  }
}

// A value at a temperature: with thermal calculations on, the value and the
// temperature on one line (2F10.0, `withTemperature`); otherwise the value alone
// (`alone`) at the reference temperature `tref`.
struct ValueAtTemperature {
  double value, t;
};
template <class... Args>
ValueAtTemperature askValueAtTemperature(Console& c, bool thermal, double tref, const Layout& alone,
                                         const Layout& withTemperature, const Args&... args) {
  if (!thermal) return {askReal(c, alone, args...), tref};
  const auto answer = askReals<2>(c, withTemperature, args...);
  return {answer[0], answer[1]};
}

// An Aw answer of exactly W characters.
template <std::size_t W, class... Args>
FixedText<W> askText(Console& c, const Layout& prompt, const Args&... args) {
  FieldReader reader(askLine(c, prompt, args...));
  return reader.text<W>();
}

// Writes the pause text and waits for one line, whatever it holds.
inline void pause(Console& c, const Layout& prompt) {
  c.write(prompt);
  (void)c.readLine();
}

}  // namespace velkor
