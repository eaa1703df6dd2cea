// Column files as people keep them, read into points and written as a VELKOR
// data file.
//
// What this is for
// ----------------
// A CSV file from a spreadsheet or a table of blank-separated columns is not a
// VELKOR data file: READ would misread or refuse it. `readColumnText` reads
// such a file by one set of rules (those of velkor-data, the page and
// velkor.read_columns alike) and gives the points READ would load from the
// data file it writes of them, that file's text, or a refusal that names the
// file line and what is wrong with it.
//
// The file
// --------
// UTF-8 text (a leading byte-order mark is dropped), lines ending as
// str.splitlines() ends them (LF, CR LF, CR, and the other Unicode line ends).
// `#` starts a comment to the end of its line; the comments of the lines
// before the header are kept, and become COM lines. The first line that is
// neither empty nor a comment sets the separator: a comma, else a semicolon,
// when the line has one (with decimal commas: a semicolon when it has one),
// else runs of white space. The first line with a field that is not a number
// is the header, naming each column (options.columns names them for a file
// without one): P, sigP, T, sigT, V, sigV, a, siga in any case and in the
// usual spellings ("pressure", "Volume", "sigma_V", "esd_P", "dV", "σV",
// "P (GPa)", "a/A": units in brackets and after a slash are dropped, then every
// character but letters and digits; `columnNames` lists the spellings, and the
// unit a name gives is kept). With options.columns and namesReplaceHeader, the
// names given stand in place of the file's header line, which is then skipped
// (a file with a header no spelling matches is read so). Every other line holds the values of one
// point, a field for each column. A number is written as written_decimal.h
// says (any Unicode decimal digits; with decimal commas every comma of a field
// is a point).
//
// The refusals, in the order they are looked for
// ----------------------------------------------
// Line by line: a data line before any header; a line whose number of fields
// is not the header's. Then the names: one that names no column, two that name
// the same, no pressure, both or neither of V and a, sigV with a, siga with V.
// A header and no data lines. Point by point, field by field: a field that is
// not a number (with a hint when it has a decimal comma), one too large for a
// double, V or a not above 0, a negative sigma (-0 is not negative), and then
// values that add up to 0 (READ skips a line whose values add up to less than
// 1e-6 in magnitude; they are summed as READ sums them, in the order the data
// file writes them). Last, point by point in the order the columns are
// written: a value that does not fit in a field of 10 characters with all its
// digits (shown in plain notation, or as written where that would take more
// than 1000 characters). A text of the file quoted in a refusal is clipped to
// its first kQuotedLength characters, and the refusal says so.
//
// The data file
// -------------
// TITLE (options.title, or "converted from NAME"), the comments as COM lines,
// a COM line naming the columns and the file, FORMAT with the keywords in the
// order PRESS SIGP TEMP SIGT VOLUME LINEAR SIGV SIGL, then one line per point
// with each value right-aligned in 10 characters, written with a decimal
// point and with the decimals of the column's most precise value, or with its
// own where those do not fit. Any character beyond ASCII is written as '?'.
// A data file holds at most 500 points (READ reads no more): with more, the
// points are read all the same and only the file is refused (`dataFileRefusal`).
//
// Contract
// --------
// - readColumnText never throws and never stops: a file it cannot read is a
//   ColumnFile whose `refusal` says why.
// - The points are those readDataText (velkor/data.h) loads from `dataFile`,
//   bit for bit: the values are the doubles nearest the decimals written, cell
//   edges are cubed by linearVolumeConvert, temperatures are as read (0 without
//   a T column) until settleTemperatures decides.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/data.h"

namespace velkor {

struct ColumnOptions {
  std::string_view name;       // the file's name as given: messages show it, TITLE and COM its base name
  bool decimalComma = false;   // numbers are written with decimal commas
  std::string_view columns;    // names of the columns, comma-separated ("P,V"); empty: the file's header
  std::string_view title;      // the TITLE text; empty: "converted from " and the base name
  // With `columns`: the file's header line, if it has one (its first line with
  // content that is not all numbers, before any data line), is skipped and the
  // names given stand in its place. Without: a file given names has no header.
  bool namesReplaceHeader = false;
};

// The longest text of the file a refusal quotes (in characters, that is code
// points); a longer one is quoted up to there, and the refusal says how long
// it is.
inline constexpr std::size_t kQuotedLength = 200;

// The advice a refusal calls for, which each door gives in its own words
// (velkor-data names its options, the page its controls).
enum class ColumnAdvice {
  kNone,
  kDecimalComma,  // a field with a decimal comma, read without decimal commas
  kHeader,        // data before any header line: give one, or name the columns
  kNames,         // the names of the header refused: the spellings, or names given by hand
};

// Where a refusal points and what it says.
enum class ColumnPlace {
  kLine,            // a line of the file (line)
  kColumnsOption,   // the names given in options.columns
  kFile,            // the file as a whole
};

struct ColumnRefusal {
  ColumnPlace place = ColumnPlace::kFile;
  int line = 0;          // kLine: the file line, counted from 1
  std::string reason;    // what is wrong, without the place, with velkor-data's advice
  std::string message;   // the place and the reason: "m.csv, line 3: ...", "--columns: ...", "m.csv: ..."
  std::string fault;     // what is wrong alone: `reason` without the advice
  ColumnAdvice advice = ColumnAdvice::kNone;
};

struct ColumnFile {
  std::optional<ColumnRefusal> refusal;  // the file cannot be read; nothing below holds
  std::vector<std::string> keywords;     // the FORMAT keywords in the order written ("PRESS", "SIGP", ...)
  std::vector<std::string> names;        // the same columns as velkor-data names them ("P", "sigP", ...)
  // The unit each of these columns' names gives ("GPa" of "P (GPa)", "A^3" of
  // "V/A^3": the first text in brackets, else what follows the first slash,
  // without its surrounding white space); empty where a name gives none.
  std::vector<std::string> units;
  std::vector<std::string> comments;     // the comments kept, each a COM line
  bool linear = false;                   // cell edges in place of volumes
  bool hasTemperatures = false;          // a T column
  std::array<bool, 3> sigmaPresent{};    // a sigma column of P, T, V (or a)
  std::vector<DataPoint> points;         // as READ loads them from dataFile
  std::vector<int> lines;                // the file line of each point
  std::string dataFile;                  // the VELKOR data file; empty when it is refused
  std::optional<ColumnRefusal> dataFileRefusal;  // more than 500 points (the line of the 501st)
};

ColumnFile readColumnText(std::string_view text, const ColumnOptions& options);

// A column as a header may name it: its name ("P", "sigP", ...) and every
// spelling that means it, reduced as names are (lower-case letters and
// digits), in the order the reader tries them.
struct ColumnName {
  std::string_view name;
  std::vector<std::string_view> spellings;
};
// The columns in the order P, sigP, T, sigT, V, a, sigV, siga.
std::vector<ColumnName> columnNames();

// The text of a file's bytes for a reader of text: UTF-8 without a leading
// byte-order mark; nullopt when the bytes are not UTF-8.
std::optional<std::string> columnFileText(std::string_view bytes);
// The refusal of a file whose bytes are not UTF-8 text.
ColumnRefusal notTextRefusal(std::string_view name);

}  // namespace velkor
