// The data-file reader through its public header: a table of files with what
// each gives (points or the refusal, with READ's message), the working values
// of a cell-edge file, and the files that cannot be opened.
#include "velkor/data.h"
#include "velkor/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/data_files.h"
#include "support/scratch_folder.h"

namespace velkor {
namespace {

using testing::points;

struct FileCase {
  const char* name;
  std::string text;
  DataFileError error;
  int line;             // kBadLine: the line named
  std::size_t count;    // points read
  const char* message;  // dataFileMessage
  const char* echo;     // the keywords of the layout echo after its six blanks; nullptr: no echo
};

// The messages, from READ's layouts with the prompt tag empty: each line
// without the blanks that place it, the empty lines dropped, joined by '\n'.
//   header:   '  ******ERROR READING FILE HEADER'
//   bad line: A11,' *****ERROR READING DATAFILE AT LINE: ',I3/TR11,' *****PROGRAM EXECUTION HALTED'
//   too many: A11,' ****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS'
//   empty:    '*****ERROR:  FILE IS EMPTY'
constexpr const char* kHeaderMessage = "******ERROR READING FILE HEADER";
constexpr const char* kTooManyMessage = "****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS";
constexpr const char* kEmptyMessage = "*****ERROR:  FILE IS EMPTY";

std::vector<FileCase> fileCases() {
  return {
      {"two points", "FORMAT PRESS VOLUME\n1.0,100.0\n2.0,99.0\n", DataFileError::kNone, 0, 2, "", "PRESS ,VOLUME,"},
      {"comments first, any case", "title x\ncom y\nformat volume press\n99.5,1.5\n", DataFileError::kNone, 0, 1, "",
       "VOLUME,PRESS ,"},
      {"500 points and a line of zeros", points(500) + "    0.0000    0.0000\n", DataFileError::kNone, 0, 500, "",
       "PRESS ,VOLUME,"},
      {"501 points", points(501), DataFileError::kTooMany, 0, 0, kTooManyMessage, "PRESS ,VOLUME,"},
      {"no text at all", "", DataFileError::kHeader, 0, 0, kHeaderMessage, nullptr},
      {"comments only", "TITLE a\nCOM b\n", DataFileError::kHeader, 0, 0, kHeaderMessage, nullptr},
      {"a data line where the column line should be", "TITLE a\n1.0,100.0\n", DataFileError::kHeader, 0, 0,
       kHeaderMessage, nullptr},
      {"VOLUME with LINEAR", "FORMAT PRESS VOLUME LINEAR\n1.0,2.0,3.0\n", DataFileError::kHeader, 0, 0,
       kHeaderMessage, nullptr},
      {"SIGL without LINEAR", "FORMAT PRESS VOLUME SIGL\n1.0,2.0,3.0\n", DataFileError::kHeader, 0, 0,
       kHeaderMessage, nullptr},
      {"a header and no data", "FORMAT PRESS VOLUME\n", DataFileError::kEmpty, 0, 0, kEmptyMessage,
       "PRESS ,VOLUME,"},
      {"a header and lines of zeros", "FORMAT PRESS VOLUME\n0.0,0.0\n\n0.0000005,0.0000004\n", DataFileError::kEmpty, 0, 0,
       kEmptyMessage, "PRESS ,VOLUME,"},
      // The empty line is skipped: one point read before the bad one, which is line 2.
      {"a letter in a volume", "FORMAT PRESS VOLUME\n1.0,100.0\n\n1.0,10O.0\n", DataFileError::kBadLine, 2, 0,
       "*****ERROR READING DATAFILE AT LINE:   2\n*****PROGRAM EXECUTION HALTED", "PRESS ,VOLUME,"},
      {"a bad first line", "FORMAT PRESS VOLUME SIGP\n    1.0000  100.0000      abc\n", DataFileError::kBadLine, 1, 0,
       "*****ERROR READING DATAFILE AT LINE:   1\n*****PROGRAM EXECUTION HALTED", "PRESS ,VOLUME,SIGP  ,"},
      {"an overflow on line 12", points(11) + "   1.0E999    1.0000\n", DataFileError::kBadLine, 12, 0,
       "*****ERROR READING DATAFILE AT LINE:  12\n*****PROGRAM EXECUTION HALTED", "PRESS ,VOLUME,"},
  };
}

TEST(ReadDataText, EachFileGivesItsPointsOrItsRefusal) {
  for (const FileCase& c : fileCases()) {
    SCOPED_TRACE(c.name);
    const DataFile file = readDataText(c.text);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.line, c.line);
    EXPECT_EQ(file.points.size(), c.count);
    EXPECT_EQ(dataFileMessage(file), c.message);
    if (c.echo == nullptr) {
      EXPECT_EQ(file.layoutEcho, "");
    } else {
      std::string echo = "      " + std::string(c.echo);
      echo.resize(50, ' ');
      EXPECT_EQ(file.layoutEcho, echo);
    }
  }
}

// The refusals in the plain words of the doors without a console.
TEST(ReadDataText, EachRefusalHasANameAndOneLineOfWords) {
  struct Case {
    std::string text;
    const char* name;
    const char* words;
  };
  const std::vector<Case> cases{
      {"FORMAT PRESS VOLUME\n1.0,100.0\n", "", ""},
      {"TITLE a\n", "header",
       "no column line: the header needs a line with FORMAT and the columns (PRESS, VOLUME or LINEAR, and any of "
       "TEMP, SIGP, SIGT, SIGV or SIGL)"},
      {"FORMAT PRESS VOLUME\n1.0,100.0\n1.0,10O.0\n", "bad line",
       "data line 2 is not numbers in fields of 10 characters"},
      {points(501), "too many", "more data lines than a data file holds (500)"},
      {"FORMAT PRESS VOLUME\n", "empty", "no data lines"},
  };
  for (const Case& c : cases) {
    const DataFile file = readDataText(c.text);
    EXPECT_EQ(dataFileErrorName(file.error), c.name) << c.name;
    EXPECT_EQ(dataFileWords(file), c.words) << c.name;
  }
  const DataFile missing = readDataFile("/nonexistent/velkor/pv.dat");
  EXPECT_EQ(dataFileErrorName(missing.error), "cannot open");
  EXPECT_EQ(dataFileWords(missing), "the file cannot be read");
}

// The same files from disk give the same, and the last line counts without a line end.
class ReadDataFile : public testing::ScratchFolder {};

TEST_F(ReadDataFile, FilesOnDiskReadAsTheirText) {
  int k = 0;
  for (const FileCase& c : fileCases()) {
    SCOPED_TRACE(c.name);
    const std::string name = "case" + std::to_string(++k) + ".dat";
    std::ofstream(name, std::ios::binary) << c.text;
    const DataFile file = readDataFile(name);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.line, c.line);
    EXPECT_EQ(file.points.size(), c.count);
    EXPECT_EQ(dataFileMessage(file), c.message);
  }
  std::ofstream("unended.dat", std::ios::binary) << "FORMAT PRESS VOLUME\r\n1.0,100.0\r\n2.0,99.0";
  const DataFile unended = readDataFile("unended.dat");
  ASSERT_EQ(unended.error, DataFileError::kNone);
  ASSERT_EQ(unended.points.size(), 2u);
  EXPECT_EQ(unended.points[1].volume, 99.0);
}

// Only a regular file opens: a folder or a missing file is refused with READ's
// open message (its file name left out).
TEST_F(ReadDataFile, WhatCannotBeOpenedIsRefused) {
  std::filesystem::create_directory("folder.dat");
  for (const std::string name : {"folder.dat", "missing.dat", "", "folder.dat/inside.dat"}) {
    const DataFile file = readDataFile(name);
    EXPECT_EQ(file.error, DataFileError::kCannotOpen) << name;
    EXPECT_TRUE(file.points.empty()) << name;
    // /A11,'ERROR OPENING FILE ',A30/TR11,'TRY AGAIN OR TYPE "EXIT"'
    EXPECT_EQ(dataFileMessage(file), "ERROR OPENING FILE\nTRY AGAIN OR TYPE \"EXIT\"") << name;
  }
}

// Working values: pressures and sigmas as read; a cell edge a with sigma(a)
// becomes V = a a a with sigma(V) = (a 3) a sigma(a), the edge kept as read;
// implied decimals; no TEMP column: temperature 0 until settled.
TEST(ReadDataText, ACellEdgeFileGivesVolumes) {
  const DataFile file = readDataText(
      "TITLE edges\n"
      "FORMAT PRESS SIGP LINEAR SIGL\n"
      "    1.5000    0.0100    2.0000    0.0100\n"
      "      2500        20      1500         4\n");
  ASSERT_EQ(file.error, DataFileError::kNone);
  EXPECT_TRUE(file.linear);
  EXPECT_FALSE(file.hasTemperatures);
  EXPECT_EQ(file.sigmaPresent, (std::array<bool, 3>{true, false, true}));
  ASSERT_EQ(file.points.size(), 2u);
  const DataPoint& a = file.points[0];
  EXPECT_EQ(a.pressure, 1.5);
  EXPECT_EQ(a.sigmaP, 0.01);
  EXPECT_EQ(a.volume, 8.0);
  EXPECT_DOUBLE_EQ(a.sigmaV, 0.12);
  EXPECT_EQ(a.temperature, 0.0);
  EXPECT_EQ(readValue(a, kColVolume), 2.0);
  EXPECT_EQ(readValue(a, kColSigmaV), 0.01);
  const DataPoint& b = file.points[1];  // 2.5, 0.02, 1.5, 0.004
  EXPECT_EQ(b.pressure, 2.5);
  EXPECT_EQ(b.sigmaP, 0.02);
  EXPECT_EQ(b.volume, 1.5 * 1.5 * 1.5);
  EXPECT_DOUBLE_EQ(b.sigmaV, 1.5 * 3.0 * 1.5 * 0.004);
  EXPECT_EQ(readValue(b, kColVolume), 1.5);
}

// P-V-T data have a temperature more than 1 K from Tref; settling sets every
// temperature to the one read or to Tref.
// A text is a data file when its first line that is not a comment is the
// column line; a table of another kind (a CSV header) is not.
TEST(IsDataFileText, TheFirstLineAfterTheCommentsIsTheColumnLine) {
  struct Case {
    std::string text;
    bool dataFile;
  };
  const Case cases[] = {
      {"TITLE quartz\nCOM 298 K\nFORMAT PRESS VOLUME\n    1.0    100.0\n", true},
      {"format press linear\n", true},                      // either case, no comment lines
      {"COM windows\r\nFORMAT PRESS VOLUME\r\n", true},   // line ends with a carriage return
      {"P,V\n1.0,100.0\n", false},                          // a column file's header
      {"TITLE quartz\nP V\nFORMAT PRESS VOLUME\n", false},  // the first other line decides
      {"TITLE only a title", false},
      {"", false},
      {std::string(60, ' ') + "FORMAT\n", false},  // FORMAT beyond the 60 characters that count
  };
  for (const Case& c : cases) EXPECT_EQ(isDataFileText(c.text), c.dataFile) << c.text;
}

TEST(ReadDataText, TemperaturesAreSettledAgainstTref) {
  DataFile file = readDataText("FORMAT PRESS TEMP VOLUME\n1.0,298.0,100.0\n2.0,299.0,99.0\n");
  ASSERT_EQ(file.error, DataFileError::kNone);
  EXPECT_TRUE(file.hasTemperatures);
  EXPECT_FALSE(isPvtData(file.points, true, 298.0));  // 299 is within 1 K
  EXPECT_TRUE(isPvtData(file.points, true, 297.9));
  EXPECT_FALSE(isPvtData(file.points, false, 0.0));   // without a TEMP column never
  settleTemperatures(file.points, false, 300.0);
  EXPECT_EQ(file.points[1].temperature, 300.0);
  settleTemperatures(file.points, true, 300.0);
  EXPECT_EQ(file.points[1].temperature, 299.0);
}

}  // namespace
}  // namespace velkor
