// READ: loads a data file into the data set. The steps: the file name, the
// header (comment lines, then the column line), the data lines (at most 500),
// the working values (cell edges cubed for linear data), and the decision
// whether the data are P-V-T data. The previous data set is unusable from the
// first step on, whatever happens; the file is closed on every way out.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "data/data.h"
#include "data/data_file.h"
#include "eos/eos.h"
#include "console/ask.h"
#include "console/file_name.h"

namespace velkor {

namespace {

constexpr std::string_view kReadTag = " READDATA> ";

constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA FILE: ',$"};
constexpr Layout kOpenError{"/A11,'ERROR OPENING FILE ',A30/TR11,'TRY AGAIN OR TYPE \"EXIT\"'"};
constexpr Layout kHeaderError{"'  ******ERROR READING FILE HEADER'"};
constexpr Layout kLayoutEcho{"//' INPUT DATA FORMAT IS: ',A50"};
constexpr Layout kBadLine{"A11,' *****ERROR READING DATAFILE AT LINE: ',I3/TR11,' *****PROGRAM EXECUTION HALTED'"};
constexpr Layout kTooMany{"A11,' ****ERROR - NUMBER OF DATA EXCEEDS ARRAY DIMENSIONS'"};
constexpr Layout kEmptyFile{"'*****ERROR:  FILE IS EMPTY'"};
constexpr Layout kCountRead{"/A11,I5,' DATA READ FROM FILE'"};
constexpr Layout kLinearRead{"/A11,'LINEAR DATA READ IN '"};
constexpr Layout kVolumeRead{"/A11,'VOLUME DATA READ IN '"};
constexpr Layout kTrefShown{"'  P-V-T DATA: T(ref) = ',F8.2"};
constexpr Layout kAskTref{"'  P-V-T DATA: INPUT T(REF)',$"};

// Values adding up to less than this in magnitude make a line that is skipped.
constexpr double kZeroSum = 0.000001;
// Temperatures within this of Tref count as the reference temperature.
constexpr double kIsothermalBand = 1.0;

bool isExitAnswer(const FileNameAnswer& answer) {
  const std::string_view first4 = answer.view().substr(0, 4);
  return first4 == "EXIT" || first4 == "exit";
}

// Only an existing regular file is opened: a directory, a device or a pipe is
// refused like a missing file (reading a pipe or a device could block forever).
bool openDataFile(const std::string& name, std::ifstream& file) {
  if (name.empty()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return false;
  file.open(name, std::ios::in | std::ios::binary);
  return file.is_open();
}

// Every name that does not open is answered by the one error message.
void openFailed(Console& c, std::string_view tag, const FileNameAnswer& answer, std::string_view) {
  c.write(kOpenError, tag, answer.view());
}

// Asks for names until a file opens; nullopt when the user types EXIT.
std::optional<FileNameAnswer> askDataFile(Console& c, std::ifstream& file) {
  return askFileUntilOpen(
      c, kAskFileName, kReadTag,
      [&file](const std::string& name) { return openDataFile(name, file) ? kOpened : Refusal{""}; },
      FileQuestion{isExitAnswer, openFailed});
}

// Skips the comment lines and ranks the keywords of the column line; nullopt
// when the file ends first, the first other line is no column line or cannot
// be read, or its keywords cannot be read into the data set.
std::optional<ColumnKeywords> readColumnLine(LineReader& lines) {
  std::string line;
  while (lines.next(line)) {
    if (lines.failed()) return std::nullopt;
    const std::string header = headerText(line);
    if (isCommentLine(header)) continue;
    if (!isColumnLine(header)) return std::nullopt;
    const ColumnKeywords keywords = rankKeywords(header);
    if (!columnsConsistent(keywords)) return std::nullopt;
    return keywords;
  }
  return std::nullopt;
}

// Reads the data lines into the points as read. The number of points, or
// nullopt after an error that has been reported.
std::optional<int> readDataLines(RunState& s, Console& c, LineReader& lines, const ColumnMap& columns) {
  std::array<double, 6> values{};
  const std::span<double> fields(values.data(), static_cast<std::size_t>(columns.fieldCount));
  std::string line;
  int count = 0;
  while (lines.next(line)) {
    if (lines.failed() || !readDataValues(line, fields)) {
      c.write(To::kLogThenConsole, kBadLine, kReadTag, count + 1);
      return std::nullopt;
    }
    double sum = 0.0;
    for (double v : fields) sum += v;
    if (std::fabs(sum) < kZeroSum) continue;  // an empty line or a line of zeros
    if (count == kMaxPoints) {
      c.write(To::kLogThenConsole, kTooMany, kReadTag);
      return std::nullopt;
    }
    DataPoint& point = s.data.point[static_cast<std::size_t>(count++)];
    point = DataPoint{};
    for (int column = 0; column < 6; ++column) {
      const int field = columns.field[static_cast<std::size_t>(column)];
      if (field > 0) point.read[static_cast<std::size_t>(column)] = values[static_cast<std::size_t>(field - 1)];
    }
  }
  return count;
}

// Pressures and sigmas of P and T as read; volumes as read, or the cubes of
// the cell edges with sigma(V) = 3 a^2 sigma(a).
void formWorkingValues(RunState& s, bool linear) {
  for (int i = 0; i < s.data.count; ++i) {
    DataPoint& p = s.data.point[static_cast<std::size_t>(i)];
    p.pressure = p.read[kColPressure];
    p.sigmaP = p.read[kColSigmaP];
    p.sigmaT = p.read[kColSigmaT];
    if (linear) {
      const ValueSigma v = linearVolumeConvert(p.read[kColVolume], p.read[kColSigmaV], LinearConversion::kEdgeToVolume);
      p.volume = v.value;
      p.sigmaV = v.sigma;
    } else {
      p.volume = p.read[kColVolume];
      p.sigmaV = p.read[kColSigmaV];
    }
  }
}

// P-V-T data are data with a temperature column of which some value lies more
// than 1 K from Tref; all other data are isothermal at Tref.
void settleTemperatures(RunState& s, Console& c, bool hasTemperatures) {
  bool pvt = false;
  for (int i = 0; hasTemperatures && i < s.data.count; ++i) {
    if (std::fabs(s.data.point[static_cast<std::size_t>(i)].read[kColTemperature] - s.Tref) > kIsothermalBand)
      pvt = true;
  }
  if (!pvt) {
    s.thermalMode = false;
    for (int i = 0; i < s.data.count; ++i) s.data.point[static_cast<std::size_t>(i)].temperature = s.Tref;
    return;
  }
  for (int i = 0; i < s.data.count; ++i) {
    DataPoint& p = s.data.point[static_cast<std::size_t>(i)];
    p.temperature = p.read[kColTemperature];
  }
  if (s.thermalMode) {
    c.write(kTrefShown, s.Tref);
  } else {
    s.Tref = askReal(c, kAskTref);
    s.thermalMode = true;
  }
}

}  // namespace

void runRead(RunState& s, Console& c) {
  s.dataLoaded = false;
  s.data.fileName = std::string(30, ' ');
  std::ifstream file;
  const std::optional<FileNameAnswer> answer = askDataFile(c, file);
  if (!answer) return;

  LineReader lines(file.rdbuf());
  const std::optional<ColumnKeywords> keywords = readColumnLine(lines);
  if (!keywords) {
    c.write(kHeaderError);
    return;
  }
  c.write(kLayoutEcho, layoutEcho(*keywords));
  const ColumnMap columns = mapColumns(*keywords);
  s.linearMode = columns.linear;
  s.data.sigmaPresent = {columns.field[kColSigmaP] > 0, columns.field[kColSigmaT] > 0,
                         columns.field[kColSigmaV] > 0};

  const std::optional<int> count = readDataLines(s, c, lines, columns);
  if (!count) return;
  if (*count == 0) {
    c.write(kEmptyFile);
    return;
  }
  file.close();

  s.dataLoaded = true;
  s.data.count = *count;
  s.data.fileName = std::string(answer->view());
  c.write(kCountRead, kReadTag, s.data.count);
  c.write(columns.linear ? kLinearRead : kVolumeRead, kReadTag);
  formWorkingValues(s, columns.linear);
  settleTemperatures(s, c, columns.field[kColTemperature] > 0);
}

}  // namespace velkor
