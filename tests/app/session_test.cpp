// Whole sessions driven in memory: hostile lines at the command prompt and at a
// numeric question never crash or hang the loop, and the end of input at any
// question ends the run with status 1, and so does input that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>

#include "support/scratch_folder.h"
#include "support/session.h"
#include "support/breaking_input.h"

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

using velkor::testing::BreakingInput;

// A session on input whose reading fails after its first `good` bytes.
SessionResult runBreaking(const std::string& input, std::size_t good) {
  BreakingInput buffer(input, good);
  std::istream in(&buffer);
  return runInMemory(in);
}

class ConsoleReadError : public testing::ScratchFolder {};

// A fit logged in two passes whose console input fails at any byte ends as the
// same session ended there would: status 1, the console output and the log of
// the input up to the last whole line (a line cut short by the failure is not
// answered), and the read-error message in place of the end-of-input message.
TEST_F(ConsoleReadError, EndsTheRunAsTheEndOfInputDoes) {
  const std::string transcript = std::string(VELKOR_TEST_DIR) + "/transcripts/fit_two_passes";
  std::filesystem::copy_file(transcript + ".dir/bm3.dat", "bm3.dat");
  const std::string input = testing::fileText(transcript + ".in");
  for (std::size_t good = 0; good < input.size(); ++good) {
    const std::size_t lineEnd = input.rfind('\n', good == 0 ? 0 : good - 1);
    const std::string whole = good == 0 || lineEnd == std::string::npos ? "" : input.substr(0, lineEnd + 1);
    std::filesystem::remove("fit.log");
    const SessionResult ended = runInMemory(whole);
    const std::string endedLog = testing::fileText("fit.log");
    std::filesystem::remove("fit.log");
    const SessionResult broken = runBreaking(input, good);
    EXPECT_EQ(broken.status, 1) << "input breaks at byte " << good;
    EXPECT_EQ(broken.err, "VELKOR: error reading console input\n") << "input breaks at byte " << good;
    EXPECT_EQ(broken.out, ended.out) << "input breaks at byte " << good;
    EXPECT_EQ(testing::fileText("fit.log"), endedLog) << "input breaks at byte " << good;
    // Inside the last line (EXIT), both passes of the fit are in the log.
    if (good == input.size() - 1) {
      EXPECT_EQ(countOf(endedLog, "   RESULTS FROM CYCLE  1\n"), 2u);
    }
  }
}

}  // namespace
}  // namespace velkor
