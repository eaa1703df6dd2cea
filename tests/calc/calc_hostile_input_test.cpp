// Hostile lines fed one at a time to every calculation command, after a valid
// Birch-Murnaghan EoS has been entered: nothing may crash or hang, and the run
// ends at the end of the input with the usual status.
#include <filesystem>
#include <string>

#include "calc_support.h"

namespace velkor {
namespace {

using testing::runInMemory;
using testing::SessionResult;

class CalcHostileInput : public testing::ScratchFolder {};

TEST_F(CalcHostileInput, EveryCommandSurvivesLinesItCannotUse) {
  const std::string hostile[] = {"abc", "1e999", ",,,,", "\t", "-", "1.0+3", std::string(1 << 16, '9'),
                                 std::string("\0\0", 2), "\x80\xff", "-1e300", "", "x", "  ", "0"};
  const char* commands[] = {"PCAL", "VCAL", "KCAL", "FCAL", "VDP", "PVCAL", "FFCAL", "ESD"};
  for (const char* command : commands) {
    std::string input = "INPUT\n0\n2\n3\n100\n160\n4.3\nN\n";
    input += std::string(command) + "\n";
    if (std::string(command) != "ESD" && std::string(command) != "FCAL") input += "N\n";
    for (const std::string& line : hostile) input += line + "\n";
    const SessionResult r = runInMemory(input);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "VELKOR: end of console input\n") << command;
  }
  // PVCAL takes "abc" as its file name, FFCAL (finding it taken) the next line.
  EXPECT_TRUE(std::filesystem::is_regular_file("abc"));
  EXPECT_TRUE(std::filesystem::is_regular_file("1e999"));
}

}  // namespace
}  // namespace velkor
