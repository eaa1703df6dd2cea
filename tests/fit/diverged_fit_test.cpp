// A fit that diverges stops: poor starting values for the example P-V data
// throw K0 below zero in cycle 1, or in cycle 3 after two cycles that kept V0
// and K0 positive. The message follows that cycle's table in the log and goes
// to the console first; no final report is written; the parameters are those
// before the diverged cycle's shifts, and even after a yes to the update
// question no matrix is valid, not even the one of an earlier good fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/session.h"

namespace velkor {
namespace {

using testing::fileText;
using testing::linesOf;

// I2 of a cycle number below 100.
std::string i2(int cycle) {
  std::string text = cycle < 10 ? " " : "";
  text += std::to_string(cycle);
  return text;
}

std::string divergedIn(int cycle) {
  std::string text = " ***** REFINEMENT DIVERGED IN CYCLE ";
  text += i2(cycle);
  text += ": V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n ***** TRY OTHER STARTING VALUES";
  return text;
}

struct DivergenceCase {
  const char* start;  // V0, K0, K' of a third-order Birch-Murnaghan, one a line
  int cycle;          // the cycle that diverges
};

class Divergence : public testing::ScratchFolder {};

TEST_F(Divergence, StopsWithItsMessageAndTheParametersBeforeTheCycle) {
  const DivergenceCase cases[] = {{"60\n300\n10\n", 1}, {"60\n50\n2\n", 3}};
  for (const DivergenceCase& c : cases) {
    SCOPED_TRACE(c.cycle);
    std::filesystem::copy_file(VELKOR_TEST_DIR "/../examples/pv/pv.dat", "pv.dat",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove("fit.log");
    // A good fit, kept (16 data: two pauses), then the diverging one, kept too.
    const std::string input = std::string("READ\npv.dat\nFIT\nfit.log\n") + "0\n2\n3\n74.5\n150\n4.5\nn\ny\ny\ny\ny\ny\n\n\ny\ny\n" +
                              "y\n0\n2\n3\n" + c.start + "n\ny\ny\ny\ny\ny\ny\nn\nPARAM\nESD\nEXIT\n";
    const testing::SessionResult run = testing::runInMemory(input);
    ASSERT_EQ(run.status, 0);
    const std::string log = fileText("fit.log");
    const std::string console = run.out;

    // Console: the message once, after the good fit's report and before the update question.
    std::string message = "\n\n";
    message += divergedIn(c.cycle);
    message += "\n\n\n  FITTING>  UPDATE EOS PARAMETERS (Y/N)? ";
    ASSERT_EQ(testing::countOf(console, message), 1u) << console;
    const std::size_t at = console.find(message);
    EXPECT_EQ(testing::countOf(console, "RESULTS AFTER FINAL REFINEMENT CYCLE"), 1u);
    EXPECT_LT(console.find("RESULTS AFTER FINAL REFINEMENT CYCLE"), at);
    // Log: the message right after the scale note of the diverged cycle's table, and no later cycle.
    std::string cycleHeading = "   RESULTS FROM CYCLE ";
    cycleHeading += i2(c.cycle);
    const std::size_t table = log.rfind(cycleHeading);
    ASSERT_NE(table, std::string::npos);
    const std::size_t note = log.find("     ( ESD'S RESCALED BY W-CHI^2)\n", table);
    ASSERT_NE(note, std::string::npos);
    std::string logged = "\n";
    logged += divergedIn(c.cycle);
    EXPECT_EQ(log.substr(note + 34, logged.size()), logged);
    std::string next = "RESULTS FROM CYCLE ";
    next += i2(c.cycle + 1);
    EXPECT_EQ(log.find(next, table), std::string::npos);

    // The parameters shown after the yes: in cycle 1 the starting values with
    // their implied K'' -((10 - 3)(10 - 4) + 35/9) / 300 = -0.15296; later, the
    // values of the table of the cycle before (the column NEW of its rows).
    const std::size_t param = console.rfind("PARAMETER VALUES ARE:");
    ASSERT_NE(param, std::string::npos);
    const std::string shown = console.substr(param);
    std::vector<std::string> values;
    if (c.cycle == 1) {
      values = {"  60.00000", " 300.00000", "  10.00000", "  -0.15296"};
    } else {
      std::string previous = "   RESULTS FROM CYCLE ";
      previous += i2(c.cycle - 1);
      const std::size_t before = log.rfind(previous);
      const auto rows = linesOf(log.substr(before));
      for (int r = 0; r < 4; ++r) values.push_back(rows[2 + r].substr(16, 10));
    }
    // PARAM: "VALUE OF ", the label in five characters, the value in F12.5.
    const char* labels[] = {"Vo   ", "Ko   ", "Kp   ", "Kpp  "};
    for (int r = 0; r < 4; ++r) {
      EXPECT_NE(shown.find("VALUE OF " + std::string(labels[r]) + "  " + values[r]), std::string::npos)
          << labels[r] << values[r] << shown;
    }
    // No matrix: ESD asks for a fit.
    EXPECT_NE(console.find("VELKOR1.0>           ****YOU NEED TO PERFORM A LEAST-SQUARES FIT\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace velkor
