// velkor-compare's table of a comparison, for the page: the sections it prints
// (the heading, the fits, the tests, the verdicts, the notes), each a header
// and rows of text cells, written by the tool's rules
// (tools/velkor_tools/table.py) from compareEos's values and words. The page
// shows these cells as they are and makes the tool's CSV and Markdown forms of
// them; it writes no cell of its own.
//
// What the tool's rules fix here and nowhere in the engine: the columns and
// their headings, the number of decimals of each cell (printf formats, which
// round as Python's do), the empty cells of numbers a fit does not have,
// "fixed" for a K' or K'' the order implies, "converged (N cycles)", and the
// order of the notes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

struct TableSection {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

struct CompareTable {
  std::string line;  // the heading as the text form's first line
  TableSection heading, fits, tests, verdicts, notes;
};

// What the table says of the data besides the comparison.
struct TableSubject {
  std::string name;  // the data file's name as the user gave it
  bool edges = false;
  bool thermal = false;  // P-V-T data
  double tref = 298.0;
  std::array<bool, 3> weights{};  // sigma P, T, V in the weights
};

CompareTable compareTable(const Comparison& c, const TableSubject& subject);

}  // namespace velkor
