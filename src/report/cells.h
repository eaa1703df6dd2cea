// The sink of the doors' cells (velkor/report.h): every line written while a
// section is open becomes a row of that section, each item written a cell
// with its value, its field and that field's part of the line's text. Lines
// written outside a section (headings, notes) and the pauses leave nothing.
// A sink given the names of the sections wanted keeps those alone, and the
// lines of the others are not formatted at all.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "text/sink.h"
#include "velkor/report.h"

namespace velkor {

class CellSink final : public Sink {
 public:
  CellSink() = default;
  // Only the sections of these names (the others are skipped unformatted).
  explicit CellSink(std::span<const std::string_view> wanted) : wanted_(std::in_place, wanted.begin(), wanted.end()) {}

  using Sink::writeItems;
  void writeItems(To to, const Layout& layout, std::span<const Item> items) override;
  void pause(const Layout&) override {}
  void section(std::string_view name) override;

  // The sections written, in order.
  ReportCells& cells() { return cells_; }

 private:
  ReportCells cells_;
  bool open_ = false;
  std::optional<std::vector<std::string_view>> wanted_;  // none: every section
};

}  // namespace velkor
