// Bad lines fed to the FIT dialogue. All of them in a row at each of its
// questions: nothing may crash or hang, and the run ends at the end of the
// input with the usual status. Then each one alone at a yes/no question (refine
// V0, use sigma P), which takes only Y, y, N or n and asks again on anything
// else. Runs in a scratch folder that holds a small data file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/bad_lines.h"
#include "support/scratch_folder.h"
#include "support/session.h"

namespace velkor {
namespace {

using testing::countOf;

class FitHostileInput : public testing::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    std::ofstream("fit.dat") << "FORMAT PRESS VOLUME SIGP\n"
                                "     0.010  100.0000     0.050\n"
                                "     3.363   98.0000     0.050\n"
                                "     7.191   96.0000     0.050\n"
                                "    11.372   94.0000     0.060\n";
  }
  // Log, data, a Birch-Murnaghan EoS of order 3, and FIT up to its first refine question.
  const std::string toFit_ = "LOG\nfit.log\nREAD\nfit.dat\nINPUT\n0\n2\n3\n100\n150\n4\nN\nFIT\nN\n";
};

TEST_F(FitHostileInput, EveryQuestionSurvivesLinesItCannotUse) {
  // Where the bad lines arrive: at the first refine question, at the sigma
  // question, at the pauses and the update question, at the further-calculations
  // question (and then at the command prompt).
  const std::string before[] = {
      "",
      "y\ny\ny\n",
      "y\ny\ny\ny\n",
      "y\ny\ny\ny\n\n\ny\n",
  };
  for (const std::string& answers : before) {
    const testing::SessionResult r = testing::runInMemory(toFit_ + answers + testing::allBadLines());
    EXPECT_EQ(r.status, 1) << answers;
    EXPECT_EQ(r.err, "VELKOR: end of console input\n") << answers;
  }
}

TEST_F(FitHostileInput, AYesOrNoQuestionAsksAgainOnAnythingElse) {
  struct Question {
    const char* before;  // answers that lead to the question
    const char* prompt;
  };
  const Question questions[] = {{"", "REFINE Vo    (y/n)?"},
                                {"y\ny\ny\n", "SIGMAS FOR P PRESENT, USE IN WEIGHTS <Y/N>?"}};
  for (const Question& q : questions) {
    for (const testing::BadLine& bad : testing::badLines()) {
      const char first = bad.text.empty() ? ' ' : bad.text[0];
      const bool taken = first == 'Y' || first == 'y' || first == 'N' || first == 'n';
      // The bad line, then a yes for the question asked again or for the next one.
      const testing::SessionResult r = testing::runInMemory(toFit_ + q.before + bad.text + "\ny\n");
      EXPECT_EQ(countOf(r.out, q.prompt), taken ? 1u : 2u) << q.prompt << ": " << bad.what;
      EXPECT_EQ(r.status, 1) << bad.what;
    }
  }
}

}  // namespace
}  // namespace velkor
