// Bad lines fed to the calculation commands after a valid Birch-Murnaghan EoS
// has been entered. All of them in a row to every command: nothing may crash or
// hang, and the run ends at the end of the input with the usual status. Then
// each one alone at the first question of each command, where it must do what
// its reading says: a number that cannot be read asks the question again, one
// that can is used (it computes a point or, past the command's threshold,
// leaves), and at a letter choice only the letters offered are taken.
#include <filesystem>
#include <string>

#include "support/bad_lines.h"
#include "support/scratch_folder.h"
#include "support/session.h"

namespace velkor {
namespace {

using testing::badLines;
using testing::countOf;
using testing::runInMemory;
using testing::SessionResult;

const std::string kEntry = "INPUT\n0\n2\n3\n100\n160\n4.3\nN\n";

class CalcHostileInput : public testing::ScratchFolder {};

TEST_F(CalcHostileInput, EveryCommandSurvivesLinesItCannotUse) {
  const char* commands[] = {"PCAL", "VCAL", "KCAL", "FCAL", "VDP", "PVCAL", "FFCAL", "ESD"};
  for (const char* command : commands) {
    std::string input = kEntry + command + "\n";
    if (std::string(command) != "ESD" && std::string(command) != "FCAL") input += "N\n";
    input += testing::allBadLines();
    const SessionResult r = runInMemory(input);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "VELKOR: end of console input\n") << command;
  }
  // PVCAL takes "abc" as its file name, FFCAL (finding it taken) the next line.
  EXPECT_TRUE(std::filesystem::is_regular_file("abc"));
  EXPECT_TRUE(std::filesystem::is_regular_file("1e999"));
}

// A numeric question whose answer is one bad line, then the way out.
struct NumericQuestion {
  const char* command;
  const char* prompt;  // the question's own text
  const char* result;  // a text of the line a computed point writes
  const char* exit;    // the answer that leaves
  bool (*leaves)(double value);
};

const NumericQuestion kNumericQuestions[] = {
    {"PCAL", " INPUT VOLUME    (<cr> TO EXIT) :", "PRESSURE AT", "0", [](double v) { return v < 0.001; }},
    {"VCAL", " INPUT PRESSURE (-1 TO EXIT): ", "VOLUME IS", "-1", [](double p) { return p < 0.0; }},
    {"VDP", " INPUT PRESSURE  (0 TO EXIT): ", "INTEGRAL TO P", "0", [](double p) { return p < 0.001; }},
};

TEST_F(CalcHostileInput, ANumberThatCannotBeReadIsAskedAgain) {
  for (const NumericQuestion& q : kNumericQuestions) {
    for (const testing::BadLine& bad : badLines()) {
      const SessionResult r =
          runInMemory(kEntry + q.command + "\nN\n" + bad.text + "\n" + q.exit + "\nEXIT\n");
      const bool computed = bad.asReal && !q.leaves(*bad.asReal);
      // Asked again after an unreadable line and after a computed point; not after leaving.
      EXPECT_EQ(countOf(r.out, q.prompt), bad.asReal && !computed ? 1u : 2u) << q.command << ": " << bad.what;
      EXPECT_EQ(countOf(r.out, q.result), computed ? 1u : 0u) << q.command << ": " << bad.what;
      EXPECT_EQ(r.status, 0) << q.command << ": " << bad.what;
    }
  }
}

// A letter choice takes the letters it offers, in either case, and asks again
// on anything else.
TEST_F(CalcHostileInput, ALetterChoiceTakesOnlyItsLetters) {
  struct Choice {
    const char* command;
    const char* prompt;
    const char* letters;  // upper-case; X leaves
  };
  const Choice choices[] = {
      {"KCAL\nN", " CALCULATION FROM P OR V (X TO eXit)? ", "VPX"},
      {"FCAL", " USE EOS OR INPUT P & V (EOS, PV, X)? ", "EPX"},
      {"FFCAL\nN\nletters.csv", "LIMIT DATASET BY f (STRAIN) OR P (x TO EXIT)?", "FPX"},
  };
  for (const Choice& q : choices) {
    for (const testing::BadLine& bad : badLines()) {
      std::filesystem::remove("letters.csv");
      char first = bad.text.empty() ? ' ' : bad.text[0];
      if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
      const bool taken = first != '\0' && std::string(q.letters).find(first) != std::string::npos;
      if (taken && first != 'X') continue;  // a letter that goes on into the command's dialogue
      const SessionResult r = runInMemory(kEntry + q.command + "\n" + bad.text + "\nX\nEXIT\n");
      EXPECT_EQ(countOf(r.out, q.prompt), taken ? 1u : 2u) << q.command << ": " << bad.what;
      EXPECT_EQ(r.status, 0) << q.command << ": " << bad.what;
    }
  }
}

}  // namespace
}  // namespace velkor
