// Console input that cannot be read: Console::readLine turns the stream
// buffer's failure into InputFailed wherever it happens (before a line, inside
// one, inside the dropped rest of an overlong one); the lines before it are
// answers as always.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/breaking_input.h"

namespace velkor {
namespace {

using velkor::testing::BreakingInput;

struct BreakCase {
  const char* what;
  std::string text;
  std::size_t good;
  std::vector<std::string> lines;  // read before the failure
};

TEST(ConsoleInput, AReadErrorIsInputFailedWhereverItHappens) {
  const std::string overlong = "HELP\n" + std::string(5000, 'x') + "\nEXIT\n";
  const BreakCase cases[] = {
      {"before the first line", "HELP\n", 0, {}},
      {"after a whole line", "HELP\nEXIT\n", 5, {"HELP"}},
      {"inside a line", "HELP\nEXIT\n", 7, {"HELP"}},
      {"inside a last line without line end", "HELP\nEX", 7, {"HELP"}},
      {"inside the kept part of an overlong line", overlong, 5 + 100, {"HELP"}},
      {"inside the dropped rest of an overlong line", overlong, 5 + 4500, {"HELP"}},
      {"after an overlong line", overlong, 5 + 5001, {"HELP", std::string(4096, 'x')}},
  };
  for (const BreakCase& c : cases) {
    BreakingInput buffer(c.text, c.good);
    std::istream in(&buffer);
    std::ostringstream out;
    Console console(in, out);
    for (const std::string& line : c.lines) EXPECT_EQ(console.readLine(), line) << c.what;
    EXPECT_THROW(console.readLine(), InputFailed) << c.what;
  }
}

TEST(ConsoleInput, TheEndOfInputIsNoFailure) {
  std::istringstream in("HELP\nEX");
  std::ostringstream out;
  Console console(in, out);
  EXPECT_EQ(console.readLine(), "HELP");
  EXPECT_EQ(console.readLine(), "EX");
  EXPECT_THROW(console.readLine(), EndOfInput);
}

}  // namespace
}  // namespace velkor
