// A table whose range ends beyond the largest double. limit + 0.999 step
// overflows to infinity when the limit is near 1e308, the running value reaches
// infinity after a step or two, and infinity is never beyond infinity: the table
// would grow until the disk is full. A range can hold at most 1001 rows, so the
// command must end, having written at most that many.
// A file size limit turns an endless table into a failure of this test instead
// of a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"
#include "support/session.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

struct EndCase {
  const char* command;
  const char* branch;  // the FFCAL question, empty for PVCAL
  int headingLines;
};

constexpr EndCase kEndCases[] = {{"PVCAL", "", 2}, {"FFCAL", "f\n", 0}, {"FFCAL", "p\n", 0}};

std::size_t lineCount(const fs::path& p) {
  std::ifstream in(p);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

TEST(TableEnd, ARangeEndingBeyondTheLargestDoubleEnds) {
  const rlim_t maxFile = 64u << 20;
  rlimit limit{maxFile, maxFile};
  setrlimit(RLIMIT_FSIZE, &limit);
  const testing::ScratchDir folder("table_end");
  for (const EndCase& e : kEndCases) {
    fs::remove("t.csv");
    const std::string input = std::string(e.command) + "\n0\n2\n3\n100\n160\n4\nn\nt.csv\n" + e.branch +
                              "1E308,1E308\nEXIT\n";
    const testing::SessionResult r = testing::runInMemory(input);
    EXPECT_EQ(r.status, 0) << e.command << ' ' << e.branch;
    EXPECT_LE(lineCount("t.csv"), static_cast<std::size_t>(1001 + e.headingLines)) << e.command << ' ' << e.branch;
  }
}

}  // namespace
}  // namespace velkor
