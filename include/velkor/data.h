// Observations of pressure, volume (or cell edge) and temperature, as a fit
// takes them (a span of DataPoint), and the data-file format the console
// program's READ reads: readDataFile gives the points READ would load, or the
// reason READ refuses the file (in READ's own words: dataFileMessage,
// velkor/report.h).
//
// Contract: readDataFile never throws and never stops (an unreadable file is a
// DataFile whose `error` says why). Working values: pressures and sigmas as
// read; for a cell-edge file the volume is the cube of the edge and sigma V =
// (a 3) a sigma(a); temperatures as read (0 without a TEMP column) until
// settleTemperatures decides.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace velkor {

// The quantities of a data point as read from a file, in this order.
enum DataColumn : int { kColPressure = 0, kColTemperature, kColVolume, kColSigmaP, kColSigmaT, kColSigmaV };
// Sigma flags, in the order P, T, V.
enum SigmaIndex : int { kSigP = 0, kSigT, kSigV };

struct DataPoint {
  double pressure = 0.0;     // observed pressure
  double temperature = 0.0;  // observed temperature (K); Tref for isothermal data
  double volume = 0.0;       // observed volume; the cube of the cell edge for cell-edge data
  double sigmaP = 0.0;       // sigma of the pressure
  double sigmaT = 0.0;       // sigma of the temperature
  double sigmaV = 0.0;       // sigma of the volume; (a 3) a sigma(a) for cell-edge data
  // What was read where it differs from the working values: the temperature
  // before settleTemperatures decides, and the volume and its sigma as
  // written (the cell edge and its sigma for cell-edge data). The pressure
  // and the sigmas of P and T are the working values as read.
  double readTemperature = 0.0;
  double readVolume = 0.0;
  double readSigmaV = 0.0;
};

// A quantity of a point as read, by DataColumn.
constexpr double readValue(const DataPoint& p, int column) {
  switch (column) {
    case kColPressure: return p.pressure;
    case kColTemperature: return p.readTemperature;
    case kColVolume: return p.readVolume;
    case kColSigmaP: return p.sigmaP;
    case kColSigmaT: return p.sigmaT;
    default: return p.readSigmaV;
  }
}
// Sets a quantity as read; the working volume and temperature follow from
// them (formWorkingValues of the readers, settleTemperatures).
constexpr void setReadValue(DataPoint& p, int column, double x) {
  switch (column) {
    case kColPressure: p.pressure = x; break;
    case kColTemperature: p.readTemperature = x; break;
    case kColVolume: p.readVolume = x; break;
    case kColSigmaP: p.sigmaP = x; break;
    case kColSigmaT: p.sigmaT = x; break;
    default: p.readSigmaV = x; break;
  }
}

// The most points a data file may hold.
inline constexpr int kMaxFilePoints = 500;

enum class DataFileError {
  kNone,
  kCannotOpen,  // no such file, not a regular file, or not readable
  kHeader,      // no column line, or one whose keywords cannot be read into points
  kBadLine,     // a data line with a field that is not a number (line: its number)
  kTooMany,     // more than 500 points
  kEmpty,       // a header and no data
};

struct DataFile {
  DataFileError error = DataFileError::kNone;
  int line = 0;                // kBadLine: the data line READ names (points read before it + 1)
  std::string layoutEcho;      // READ's echo of the column layout (once the column line is read)
  bool linear = false;         // cell edges in place of volumes
  bool hasTemperatures = false;          // the file has a TEMP column
  std::array<bool, 3> sigmaPresent{};    // the file has a sigma column for P, T, V
  std::vector<DataPoint> points;         // the points, when error is kNone
};

// Reads the file at `path` (a regular file only: a folder, device or pipe is
// kCannotOpen) or the text `contents` by READ's rules. The format: comment
// lines (holding TITLE or COM), then one column line (holding FORMAT) that
// names the quantities by keywords, PRESS, TEMP, VOLUME or LINEAR (a cell
// edge), SIGP, SIGT, SIGV or SIGL; a quantity's field in the data lines is the
// rank of its keyword from the left. Data lines are fields of 10 characters; a
// number written without a decimal point has three implied decimals. Lines
// whose values add up to less than 1e-6 in magnitude are skipped; at most 500
// points are read. Only the first 60 characters of a line count.
DataFile readDataFile(const std::string& path);
DataFile readDataText(std::string_view contents);
// The name of a refusal for the doors without a console: "cannot open",
// "header", "bad line", "too many", "empty" ("" for kNone).
std::string_view dataFileErrorName(DataFileError error);
// A refusal in one line of plain words, naming the line of a kBadLine
// ("data line 3 is not numbers in fields of 10 characters"); "" for kNone.
std::string dataFileWords(const DataFile& file);

// Whether a text is a file of this format rather than a table of another kind:
// its first line that is not a comment line is the column line, by READ's
// rules (first 60 characters, either case, a carriage return dropped).
bool isDataFileText(std::string_view contents);

// The sigma columns (P, T, V) that can weigh a fit: those present whose every
// value is above 0. A sigma of 0 gives its datum an infinite weight (with
// sigma P alone the fit stops at it), and a column with a zero is left out of
// the weights as a whole, with a warning (`sigmaLeftOutWarning`).
std::array<bool, 3> sigmasForWeights(std::span<const DataPoint> points, const std::array<bool, 3>& present);
// The warning for a sigma column present but not in sigmasForWeights: "sigma
// of P has zeros: not used in the weights" (of "a" for cell edges).
std::string sigmaLeftOutWarning(int sigma, bool linear);

// P-V-T data are data with a temperature column of which some value lies more
// than 1 K from tref; all other data are isothermal at tref.
bool isPvtData(std::span<const DataPoint> points, bool hasTemperatures, double tref);
// Sets the temperature of every point: as read for P-V-T data, tref otherwise.
void settleTemperatures(std::span<DataPoint> points, bool pvt, double tref);

}  // namespace velkor
