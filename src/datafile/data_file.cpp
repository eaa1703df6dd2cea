/*
 * Splits a data file into lines and works out which field of a data line holds which quantity.
 * Header lines must pass through headerText first, because the keyword searches look for capitals
 * only. The ranks from rankKeywords then feed columnsConsistent, layoutEcho and mapColumns; they
 * count from 1, and 0 means the column is absent. The column file reader sends a column line of
 * its own through the same functions, so its points follow the same layout rules.
 */
#include "datafile/data_file.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>

#include "velkor/data.h"
#include "text/input.h"

namespace velkor {

namespace {
// The index of a keyword here is also its index in kEchoNames and in the ranks, so the lists must
// keep one order.
constexpr std::array<std::string_view, kKeywordCount> kLetters{"PRES", "TEMP", "VOLU", "SIGP",
                                                              "SIGT", "SIGV", "LINE", "SIGL"};
constexpr std::array<std::string_view, kKeywordCount> kEchoNames{"PRESS ", "TEMP  ", "VOLUME", "SIGP  ",
                                                                "SIGT  ", "SIGV  ", "LINEAR", "SIGL  "};
constexpr std::size_t kEchoWidth = 50;
// Values adding up to less than this in magnitude make a line that is skipped.
constexpr double kZeroSum = 0.000001;
}  // namespace

// A failed read still returns true once, with an empty line because readLine clears it first and
// fills it last; every later call returns false.
bool LineReader::next(std::string& line) {
  if (failed_) return false;
  try {
    return readLine(line);
  } catch (const std::exception&) {
    // The file stream reports a failed read(2) by throwing.
    failed_ = true;
    return true;
  }
}

bool LineReader::readLine(std::string& line) {
  using Traits = std::streambuf::traits_type;
  line.clear();
  Traits::int_type ch = in_->sbumpc();
  // End of file counts only before the first character, so a last line without a newline is still
  // delivered.
  if (Traits::eq_int_type(ch, Traits::eof())) return false;
  // The kept characters gather here and become the line in one step.
  std::array<char, kFileLineKept> kept;
  std::size_t length = 0;
  char last = '\0';
  while (!Traits::eq_int_type(ch, Traits::eof()) && Traits::to_char_type(ch) != '\n') {
    last = Traits::to_char_type(ch);
    if (length < kFileLineKept) kept[length] = last;
    // Counting goes on past the kept part, so an overlong line is consumed whole and its tail
    // never becomes the next line.
    ++length;
    ch = in_->sbumpc();
  }
  // A carriage return ending a longer line lies beyond the kept part anyway.
  std::size_t size = length < kFileLineKept ? length : kFileLineKept;
  // An empty line leaves last at '\0', so size cannot drop below 0.
  if (length <= kFileLineKept && last == '\r') --size;
  line.assign(kept.data(), size);
  return true;
}

std::string headerText(std::string_view line) {
  std::string text(line.substr(0, kFileLineKept));
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

bool isCommentLine(std::string_view header) {
  return header.find("TITLE") != std::string_view::npos || header.find("COM") != std::string_view::npos;
}

bool isColumnLine(std::string_view header) { return header.find("FORMAT") != std::string_view::npos; }

// A keyword's rank is 1 plus the number of found keywords that start before it; only its first
// occurrence counts. "FORMAT PRESS SIGP VOLUME" finds them at 7, 13 and 18, giving ranks 1, 2 and
// 3.
ColumnKeywords rankKeywords(std::string_view header) {
  std::array<std::size_t, kKeywordCount> position{};
  for (int k = 0; k < kKeywordCount; ++k) position[k] = header.find(kLetters[k]);
  ColumnKeywords result;
  for (int k = 0; k < kKeywordCount; ++k) {
    if (position[k] == std::string_view::npos) continue;
    // No two keywords can start at the same place: their four letters differ.
    int rank = 1;
    for (int other = 0; other < kKeywordCount; ++other) {
      if (position[other] != std::string_view::npos && position[other] < position[k]) ++rank;
    }
    result.rank[k] = rank;
    ++result.count;
  }
  return result;
}

// Refuses only mixtures of cell-edge and volume words; whether a needed column is absent is not
// checked here.
bool columnsConsistent(const ColumnKeywords& k) {
  const bool linear = k.rank[kWordLinear] > 0;
  if (linear) return k.rank[kWordVolume] == 0 && k.rank[kWordSigV] == 0;
  return k.rank[kWordSigL] == 0;
}

std::string layoutEcho(const ColumnKeywords& k) {
  std::string echo(6, ' ');
  for (int rank = 1; rank <= k.count; ++rank) {
    for (int key = 0; key < kKeywordCount; ++key) {
      if (k.rank[key] != rank) continue;
      echo.append(kEchoNames[key]);
      echo.push_back(',');
    }
  }
  // Six columns take 6 + 6 * 7 = 48 characters and are padded to 50; a longer echo is not cut
  // here.
  if (echo.size() < kEchoWidth) echo.resize(kEchoWidth, ' ');
  return echo;
}

ColumnMap mapColumns(const ColumnKeywords& k) {
  ColumnMap map;
  map.field[kColPressure] = k.rank[kWordPress];
  map.field[kColTemperature] = k.rank[kWordTemp];
  map.field[kColVolume] = k.rank[kWordVolume];
  map.field[kColSigmaP] = k.rank[kWordSigP];
  map.field[kColSigmaT] = k.rank[kWordSigT];
  map.field[kColSigmaV] = k.rank[kWordSigV];
  // A cell edge and its sigma take the volume slots: PRESS LINEAR SIGL gives pressure field 1,
  // volume field 2 and sigma field 3.
  if (k.rank[kWordLinear] > 0) {
    map.linear = true;
    map.field[kColVolume] = k.rank[kWordLinear];
    map.field[kColSigmaV] = k.rank[kWordSigL];
  }
  for (int f : map.field) {
    if (f > 0) ++map.fieldCount;
  }
  return map;
}

bool readDataValues(std::string_view line, std::span<double> values) {
  return readReals(line, values, kDataFieldWidth, kDataFieldDecimals);
}

// The sum is signed, so 5 and -5 cancel and the line is skipped, as is one without values.
bool isSkippedDataLine(std::span<const double> values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  return std::fabs(sum) < kZeroSum;
}

std::string_view dataFileErrorName(DataFileError error) {
  switch (error) {
    case DataFileError::kNone: return "";
    case DataFileError::kCannotOpen: return "cannot open";
    case DataFileError::kHeader: return "header";
    case DataFileError::kBadLine: return "bad line";
    case DataFileError::kTooMany: return "too many";
    case DataFileError::kEmpty: break;
  }
  return "empty";
}

std::string dataFileWords(const DataFile& file) {
  switch (file.error) {
    case DataFileError::kNone: return "";
    case DataFileError::kCannotOpen: return "the file cannot be read";
    case DataFileError::kHeader:
      return "no column line: the header needs a line with FORMAT and the columns (PRESS, VOLUME or LINEAR, and any "
             "of TEMP, SIGP, SIGT, SIGV or SIGL)";
    case DataFileError::kBadLine:
      return "data line " + std::to_string(file.line) + " is not numbers in fields of " +
             std::to_string(kDataFieldWidth) + " characters";
    case DataFileError::kTooMany:
      return "more data lines than a data file holds (" + std::to_string(kMaxFilePoints) + ")";
    case DataFileError::kEmpty: break;
  }
  return "no data lines";
}

}  // namespace velkor
