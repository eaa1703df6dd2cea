// Whole sessions driven in memory: hostile lines at the command prompt and at a
// numeric question never crash or hang the loop, and the end of input at any
// question ends the run with status 1.
#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace velkor {
namespace {

using testing::countOf;
using testing::runInMemory;
using testing::SessionResult;

TEST(Session, HostileLinesAtThePromptAreUnrecognised) {
  const std::string lines[] = {std::string("\0\0\0", 3), "\x01\x02\xff\xfe", std::string(1 << 20, 'x'),
                               "\t", ",,,,", "-", "NaN", "\r", "h\x00lp"};
  std::string input;
  for (const auto& l : lines) input += l + "\n";
  input += "EXIT\n";
  const SessionResult r = runInMemory(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(countOf(r.out, " ***Unrecognised command"), std::size(lines));
  EXPECT_EQ(r.err, "");
}

TEST(Session, NumericQuestionAsksAgainUntilItCanRead) {
  // TEMP's temperature: bad lines are asked again; a megabyte of digits reads
  // its first ten, which no longer fit the F8.3 of the next display.
  const std::string input = "TEMP\ny\nabc\n\x80\x81\n1.0+3\n" + std::string(1 << 20, '9') + "\nTEMP\ny\n\nEXIT\n";
  const SessionResult r = runInMemory(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(countOf(r.out, "CURRENT REFERENCE TEMPERATURE IS: 298.000"), 4u);
  EXPECT_EQ(countOf(r.out, "CURRENT REFERENCE TEMPERATURE IS:********"), 1u);
}

TEST(Session, EndOfInputAtAnyQuestionEndsWithStatusOne) {
  const std::string inputs[] = {"", "help\n", "TEMP\n", "TEMP\ny\n", "TEMP\ny\nabc\n", "LOG\n"};
  for (const auto& input : inputs) {
    const SessionResult r = runInMemory(input);
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_EQ(r.err, "VELKOR: end of console input\n") << input;
  }
}

}  // namespace
}  // namespace velkor
