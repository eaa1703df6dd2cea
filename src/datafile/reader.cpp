// A whole data file read by READ's rules: the header (comment lines, then the
// column line), the data lines (at most 500), and the working values (cell
// edges cubed). The file is read to its first fault and no further.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "datafile/data_file.h"
#include "datafile/reader.h"
#include "velkor/eos.h"

namespace velkor {

namespace {

// Temperatures within this of Tref count as the reference temperature.
constexpr double kIsothermalBand = 1.0;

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

// Reads the data lines into the points as read; false at a fault, which `file` names.
bool readDataLines(LineReader& lines, const ColumnMap& columns, DataFile& file) {
  std::array<double, 6> values{};
  const std::span<double> fields(values.data(), static_cast<std::size_t>(columns.fieldCount));
  std::string line;
  while (lines.next(line)) {
    if (lines.failed() || !readDataValues(line, fields)) {
      file.error = DataFileError::kBadLine;
      file.line = static_cast<int>(file.points.size()) + 1;
      return false;
    }
    if (isSkippedDataLine(fields)) continue;  // an empty line or a line of zeros
    if (file.points.size() == static_cast<std::size_t>(kMaxFilePoints)) {
      file.error = DataFileError::kTooMany;
      return false;
    }
    DataPoint& point = file.points.emplace_back();
    for (int column = 0; column < 6; ++column) {
      const int field = columns.field[static_cast<std::size_t>(column)];
      if (field > 0) setReadValue(point, column, values[static_cast<std::size_t>(field - 1)]);
    }
  }
  return true;
}

}  // namespace

void formWorkingValues(DataPoint& p, bool linear) {
  p.temperature = p.readTemperature;
  if (linear) {
    const ValueSigma v = linearVolumeConvert(p.readVolume, p.readSigmaV, LinearConversion::kEdgeToVolume);
    p.volume = v.value;
    p.sigmaV = v.sigma;
  } else {
    p.volume = p.readVolume;
    p.sigmaV = p.readSigmaV;
  }
}

DataFile readDataStream(std::streambuf* in) {
  DataFile file;
  LineReader lines(in);
  const std::optional<ColumnKeywords> keywords = readColumnLine(lines);
  if (!keywords) {
    file.error = DataFileError::kHeader;
    return file;
  }
  file.layoutEcho = layoutEcho(*keywords);
  const ColumnMap columns = mapColumns(*keywords);
  file.linear = columns.linear;
  file.hasTemperatures = columns.field[kColTemperature] > 0;
  file.sigmaPresent = {columns.field[kColSigmaP] > 0, columns.field[kColSigmaT] > 0, columns.field[kColSigmaV] > 0};
  if (!readDataLines(lines, columns, file)) {
    file.points.clear();
    return file;
  }
  if (file.points.empty()) {
    file.error = DataFileError::kEmpty;
    return file;
  }
  for (DataPoint& p : file.points) formWorkingValues(p, file.linear);
  return file;
}

bool openDataFile(const std::string& name, std::ifstream& file) {
  if (name.empty()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return false;
  file.open(name, std::ios::in | std::ios::binary);
  return file.is_open();
}

DataFile readDataFile(const std::string& path) {
  std::ifstream in;
  if (!openDataFile(path, in)) {
    DataFile file;
    file.error = DataFileError::kCannotOpen;
    return file;
  }
  return readDataStream(in.rdbuf());
}

DataFile readDataText(std::string_view contents) {
  std::istringstream in{std::string(contents)};
  return readDataStream(in.rdbuf());
}

bool isDataFileText(std::string_view contents) {
  std::istringstream in{std::string(contents)};
  LineReader lines(in.rdbuf());
  std::string line;
  while (lines.next(line)) {
    const std::string header = headerText(line);
    if (!isCommentLine(header)) return isColumnLine(header);
  }
  return false;
}

bool isPvtData(std::span<const DataPoint> points, bool hasTemperatures, double tref) {
  if (!hasTemperatures) return false;
  for (const DataPoint& p : points) {
    if (std::fabs(p.readTemperature - tref) > kIsothermalBand) return true;
  }
  return false;
}

void settleTemperatures(std::span<DataPoint> points, bool pvt, double tref) {
  for (DataPoint& p : points) p.temperature = pvt ? p.readTemperature : tref;
}

}  // namespace velkor
