// Hostile lines fed one at a time to the FIT dialogue at each of its questions:
// nothing may crash or hang, and the run ends at the end of the input with the
// usual status. Runs in a scratch folder that holds a small data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/session.h"

namespace velkor {
namespace {

class FitHostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / "velkor_fit_hostile";
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    std::ofstream("fit.dat") << "FORMAT PRESS VOLUME SIGP\n"
                                "     0.010  100.0000     0.050\n"
                                "     3.363   98.0000     0.050\n"
                                "     7.191   96.0000     0.050\n"
                                "    11.372   94.0000     0.060\n";
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_, previous_;
};

TEST_F(FitHostileInput, EveryQuestionSurvivesLinesItCannotUse) {
  const std::string hostile[] = {"abc", "1e999", ",,,,", "\t", "-", "1.0+3", std::string(1 << 16, '9'),
                                 std::string("\0\0", 2), "\x80\xff", "-1e300", "", "x", "  ", "0"};
  std::string hostileLines;
  for (const std::string& line : hostile) hostileLines += line + "\n";
  // Where the hostile lines arrive: at the first refine question, at the sigma
  // question, at the pauses and the update question, at the further-calculations
  // question (and then at the command prompt).
  const std::string before[] = {
      "",
      "y\ny\ny\n",
      "y\ny\ny\ny\n",
      "y\ny\ny\ny\n\n\ny\n",
  };
  for (const std::string& answers : before) {
    const std::string input = "LOG\nfit.log\nREAD\nfit.dat\nINPUT\n0\n2\n3\n100\n150\n4\nN\nFIT\nN\n" + answers + hostileLines;
    const testing::SessionResult r = testing::runInMemory(input);
    EXPECT_EQ(r.status, 1) << answers;
    EXPECT_EQ(r.err, "VELKOR: end of console input\n") << answers;
  }
}

}  // namespace
}  // namespace velkor
