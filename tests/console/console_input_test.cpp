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

namespace velkor {
namespace {

// Serves `text` up to byte `good`; the read that reaches that byte throws, as a
// file stream's buffer does when read(2) fails.
class BreakingInput : public std::streambuf {
 public:
  BreakingInput(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (served_ || good_ == 0) throw std::ios_base::failure("read error");
    served_ = true;
    setg(text_.data(), text_.data(), text_.data() + good_);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t good_;
  bool served_ = false;
};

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
