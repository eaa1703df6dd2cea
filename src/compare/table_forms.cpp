// renderTable: a comparison's table as aligned text, CSV or Markdown, each the
// same cells (the forms are described in velkor/compare.h).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

namespace {

using Lines = std::vector<std::string>;

// The characters of a UTF-8 text: every byte but the continuation bytes
// 10xxxxxx, so a name such as "naïve" is five wide.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& cell, std::size_t width, bool left) {
  const std::string blanks(width - std::min(width, characters(cell)), ' ');
  return left ? cell + blanks : blanks + cell;
}

// Columns as wide as their widest cell, two blanks apart, words to the left
// and numbers to the right; the last column not padded, no blanks at the end.
Lines aligned(const TableSection& s) {
  const std::size_t count = s.header.size();
  std::vector<std::size_t> widths(count, 0);
  std::vector<const std::vector<std::string>*> rows{&s.header};
  for (const std::vector<std::string>& row : s.rows) rows.push_back(&row);
  for (const auto* row : rows) {
    for (std::size_t i = 0; i < count && i < row->size(); ++i) widths[i] = std::max(widths[i], characters((*row)[i]));
  }
  Lines out;
  for (const auto* row : rows) {
    std::string line;
    const std::size_t cells = std::min(count, row->size());
    for (std::size_t i = 0; i < cells; ++i) {
      if (i > 0) line += "  ";
      line += i + 1 == cells ? (*row)[i] : padded((*row)[i], widths[i], i < s.words.size() && s.words[i]);
    }
    line.erase(line.find_last_not_of(" \t\n\v\f\r") + 1);
    out.push_back(line);
  }
  return out;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

void append(Lines& out, const Lines& more) { out.insert(out.end(), more.begin(), more.end()); }

// The order choices' verdicts (all lines but the AICc verdict, which is last).
Lines choiceLines(const TableSection& verdicts, const char* indent) {
  Lines out;
  for (std::size_t i = 0; i + 1 < verdicts.lines.size(); ++i) out.push_back(indent + verdicts.lines[i]);
  return out;
}

std::string aiccLine(const TableSection& verdicts) { return verdicts.lines.empty() ? "" : verdicts.lines.back(); }

std::string text(const CompareTable& t) {
  Lines out = t.heading.lines;
  out.emplace_back();
  append(out, aligned(t.fits));
  out.emplace_back();
  append(out, aligned(t.tests));
  out.emplace_back();
  out.push_back(t.verdicts.title);
  append(out, choiceLines(t.verdicts, "  "));
  out.push_back(aiccLine(t.verdicts));
  out.emplace_back();
  out.push_back(t.notes.title);
  for (const std::string& note : t.notes.lines) out.push_back("  " + note);
  return joined(out);
}

// A pipe table: the header, its rule and the rows, "|" in a cell as "\|".
Lines markdownTable(const TableSection& s) {
  const auto line = [](const std::vector<std::string>& cells) {
    std::string out = "|";
    for (const std::string& cell : cells) {
      out += ' ';
      for (char ch : cell) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
      out += " |";
    }
    return out;
  };
  Lines out{line(s.header), "|"};
  for (std::size_t i = 0; i < s.header.size(); ++i) out.back() += "---|";
  for (const std::vector<std::string>& row : s.rows) out.push_back(line(row));
  return out;
}

std::string markdown(const CompareTable& t) {
  Lines out = t.heading.lines;
  out.emplace_back();
  append(out, markdownTable(t.fits));
  out.emplace_back();
  append(out, markdownTable(t.tests));
  out.emplace_back();
  out.push_back(t.verdicts.title);
  out.emplace_back();
  append(out, choiceLines(t.verdicts, "- "));
  out.emplace_back();
  out.push_back(aiccLine(t.verdicts));
  out.emplace_back();
  out.push_back(t.notes.title);
  out.emplace_back();
  for (const std::string& note : t.notes.lines) out.push_back("- " + note);
  return joined(out);
}

// A field as Python's csv module writes it with '\n' line ends: quoted where
// it holds the delimiter, the quote or the line end, its quotes doubled.
std::string csvField(const std::string& cell) {
  if (cell.find_first_of(",\"\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char ch : cell) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + '"';
}

std::string csvRow(const std::vector<std::string>& row) {
  // A row of one empty field is written "" (an empty line is a row of none).
  if (row.size() == 1 && row[0].empty()) return "\"\"";
  std::string line;
  // Appended piece by piece: GCC 12 at -O3 takes the insert at the front that
  // `"," + field` makes for an overlapping copy (a false -Wrestrict).
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(row[i]);
  }
  return line;
}

// One block per section (its header, then its rows), the blocks apart by an empty row.
std::string csv(const CompareTable& t) {
  Lines out;
  for (const TableSection* s : {&t.heading, &t.fits, &t.tests, &t.verdicts, &t.notes}) {
    if (!out.empty()) out.emplace_back();
    out.push_back(csvRow(s->header));
    for (const std::vector<std::string>& row : s->rows) out.push_back(csvRow(row));
  }
  return joined(out);
}

}  // namespace

std::string renderTable(const CompareTable& table, TableForm form) {
  switch (form) {
    case TableForm::kCsv: return csv(table);
    case TableForm::kMarkdown: return markdown(table);
    case TableForm::kText: break;
  }
  return text(table);
}

}  // namespace velkor
