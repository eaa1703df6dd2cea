// READ on files made in a temporary folder: the 500-point limit, and files that
// are not what a data file should be. Each must end in its message with the
// state the reader promises, without a crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/data.h"
#include "params/params.h"
#include "support/data_files.h"
#include "support/scratch_folder.h"
#include "support/session.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using testing::countOf;
using testing::points;
using testing::runInMemory;

class ReadFiles : public testing::ScratchFolder {
 protected:
  static void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Runs READ alone on a state and returns the console text.
  static std::string read(RunState& s, const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out;
    Console console(in, out);
    runRead(s, console);
    return out.str();
  }
};

TEST_F(ReadFiles, FiveHundredPointsLoadAndListInTwentyFivePages) {
  writeFile("p500.dat", points(500) + "\n    0.0000    0.0000\n");
  std::string input = "READ\np500.dat\nLIST\n";
  for (int i = 0; i < 24; ++i) input += "\n";
  const auto r = runInMemory(input + "EXIT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(countOf(r.out, " READDATA>   500 DATA READ FROM FILE\n"), 1u);
  EXPECT_EQ(countOf(r.out, "THE 500 LOADED DATA ARE AS FOLLOWS:"), 1u);
  EXPECT_EQ(countOf(r.out, "INPUT <cr> TO CONTINUE"), 24u);
  EXPECT_EQ(countOf(r.out, "\nPAGE 25\n"), 1u);
  EXPECT_EQ(countOf(r.out, "     500.000     1.50000       0.000     0.00000\n"), 1u);  // 1500: implied decimals
}

TEST_F(ReadFiles, TheFiveHundredAndFirstPointIsRefused) {
  RunState s;
  writeFile("p2.dat", points(2));
  read(s, "p2.dat\n");
  ASSERT_EQ(s.data.count, 2);
  for (int n : {501, 1000000}) {
    writeFile("many.dat", points(n));
    const std::string out = read(s, "many.dat\n");
    EXPECT_EQ(countOf(out, " READDATA>  ****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS\n"), 1u) << n;
    EXPECT_EQ(s.dataLoaded, 0) << n;
    EXPECT_EQ(s.data.count, 2) << n;  // a failed read leaves the count alone
    EXPECT_EQ(s.data.fileName, std::string(30, ' ')) << n;
  }
}

TEST_F(ReadFiles, DataErrorsGoToTheLogToo) {
  RunState s;
  testing::CapturedConsole c("many.dat\nbad.dat\n");
  writeFile("many.dat", points(501));
  writeFile("bad.dat", "FORMAT PRESS VOLUME\n1.0,100.0\n\n1.0,10O.0\n");
  runRead(s, c.console());
  runRead(s, c.console());
  EXPECT_EQ(c.logText(), " READDATA>  ****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS\n"
                  " READDATA>  *****ERROR READING DATAFILE AT LINE:   2\n"
                  "            *****PROGRAM EXECUTION HALTED\n");
}

struct BadFile {
  const char* name;
  std::string content;
  const char* message;
};

TEST_F(ReadFiles, FilesThatAreNotDataFilesGetTheirMessages) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
  std::string millionComments;
  for (int i = 0; i < 1000000; ++i) millionComments += "COM\n";
  const BadFile cases[] = {
      {"binary", binary, "  ******ERROR READING FILE HEADER\n"},
      {"binary data", "FORMAT PRESS VOLUME\n" + binary, "DATAFILE AT LINE:   1\n"},
      {"comments", millionComments, "  ******ERROR READING FILE HEADER\n"},
      {"blank data", "FORMAT PRESS VOLUME\n" + std::string(1000000, '\n'), "*****ERROR:  FILE IS EMPTY\n"},
      {"long header", std::string(1 << 22, ' ') + "FORMAT PRESS VOLUME\n1,2\n", "  ******ERROR READING FILE HEADER\n"},
      {"overflow", "FORMAT PRESS VOLUME\n1.0,100.0\n1.0E999,100.0\n", "DATAFILE AT LINE:   2\n"},
      {"nul bytes", std::string("FORMAT PRESS VOLUME\n1.0\0,100.0\n", 31), "DATAFILE AT LINE:   1\n"},
  };
  for (const BadFile& b : cases) {
    RunState s;
    writeFile("bad.dat", b.content);
    const std::string out = read(s, "bad.dat\n");
    EXPECT_EQ(countOf(out, b.message), 1u) << b.name << "\n" << out.substr(0, 400);
    EXPECT_EQ(s.dataLoaded, 0) << b.name;
  }
}

TEST_F(ReadFiles, LongLinesAndWindowsLineEndsRead) {
  RunState s;
  writeFile("crlf.dat", "TITLE x\r\nFORMAT PRESS VOLUME SIGV\r\n  1.0,  100.0,  0.01" + std::string(60, ' ') +
                            std::string(1 << 20, '#') +
                            "\r\n2.0,99.0,0.02\r\n");
  const std::string out = read(s, "crlf.dat\n");
  EXPECT_EQ(s.dataLoaded, 1) << out;
  EXPECT_EQ(s.data.count, 2);
  EXPECT_EQ(readValue(s.data.point[0], kColSigmaV), 0.01);
  EXPECT_EQ(s.data.point[1].volume, 99.0);
  EXPECT_EQ(s.data.sigmaPresent, (std::array<bool, 3>{false, false, true}));
}

TEST_F(ReadFiles, OnlyRegularFilesOpen) {
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  writeFile("locked.dat", points(2));
  ::chmod("locked.dat", 0);
  const bool lockedReadable = std::ifstream("locked.dat").is_open();  // root reads anything
  for (const std::string name : {"folder", "pipe", "/dev/zero", "missing.dat", "", "locked.dat"}) {
    if (name == "locked.dat" && lockedReadable) continue;
    RunState s;
    const std::string out = read(s, name + "\nEXIT\n");
    EXPECT_EQ(countOf(out, "ERROR OPENING FILE " + (name + std::string(30, ' ')).substr(0, 30)), 1u) << name;
    EXPECT_EQ(s.dataLoaded, 0) << name;
  }
}

TEST_F(ReadFiles, ASecondFileShowsZeroInTheColumnsItLacks) {
  RunState s;
  writeFile("full.dat", "FORMAT PRESS TEMP VOLUME SIGP SIGT SIGV\n1.0,298.0,100.0,1.0,2.0,3.0\n");
  writeFile("plain.dat", "FORMAT VOLUME PRESS\n100.0,1.0\n");
  read(s, "full.dat\n");
  read(s, "plain.dat\n");
  const DataPoint& q = s.data.point[0];
  EXPECT_EQ((std::array<double, 6>{readValue(q, 0), readValue(q, 1), readValue(q, 2), readValue(q, 3), readValue(q, 4),
                                   readValue(q, 5)}),
            (std::array<double, 6>{1.0, 0.0, 100.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(s.data.point[0].temperature, s.eos.tref);  // isothermal data stand at Tref
  EXPECT_EQ(s.data.fileName, "plain.dat" + std::string(21, ' '));
}

// Data whose temperatures all lie within 1 K of Tref (298 here) are isothermal
// at Tref; one temperature further away makes them P-V-T data, for which READ
// asks for the reference temperature. Both edges of the band, from both sides.
TEST_F(ReadFiles, TheIsothermalBandIsOneKelvinAroundTref) {
  struct BandCase {
    const char* field;   // temperature of the second point as written; the first is at 298
    double temperature;  // its value
    bool pvt;
  };
  const BandCase cases[] = {{"299.0", 299.0, false}, {"297.0", 297.0, false},  {"298.5", 298.5, false},
                            {"299.5", 299.5, true},  {"296.5", 296.5, true},   {"299.0625", 299.0625, true}};
  for (const BandCase& c : cases) {
    RunState s;
    writeFile("band.dat", std::string("FORMAT PRESS TEMP VOLUME\n    1.0,298.0,100.0\n    2.0,") + c.field + ",99.0\n");
    const std::string out = read(s, "band.dat\n298\n");
    EXPECT_EQ(s.dataLoaded, 1) << c.field;
    EXPECT_EQ(countOf(out, "  P-V-T DATA: INPUT T(REF)"), c.pvt ? 1u : 0u) << c.field;
    EXPECT_EQ(s.eos.thermal, c.pvt ? 1 : 0) << c.field;
    EXPECT_EQ(s.data.point[1].temperature, c.pvt ? c.temperature : 298.0) << c.field;
  }
}

// The parameter entry alone labels parameter 1: a READ of cell edges switches
// linear mode on but keeps the parameters and the label "Vo", so V0 is then
// shown as an edge under the label it had until the entry runs again.
TEST_F(ReadFiles, LinearDataDoNotRelabelTheParameters) {
  RunState s;
  s.eos.params[kV0] = 125.0;
  s.paramsLoaded = true;
  const EosParams before = s.eos.params;
  writeFile("edges.dat", "FORMAT PRESS LINEAR\n    1.0,    5.0\n    2.0,    4.9\n");
  read(s, "edges.dat\n");
  ASSERT_TRUE(s.dataLoaded);
  EXPECT_TRUE(s.eos.linear);
  EXPECT_FALSE(s.entryChoseEdge);
  EXPECT_EQ(s.eos.params, before);
  EXPECT_EQ(s.data.point[0].volume, 125.0);  // the edge cubed
  std::istringstream in;
  std::ostringstream out;
  Console c(in, out);
  runParam(s, c);
  EXPECT_TRUE(testing::hasLine(out.str(), "          VALUE OF Vo        5.00000")) << out.str();
}

}  // namespace
}  // namespace velkor
