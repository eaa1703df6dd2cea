// The sink of the doors' cells (velkor/report.h): every line written while a
// section is open becomes a row of that section, each item written a cell
// with its value, its field and that field's part of the line's text. Lines
// written outside a section (headings, notes) and the pauses leave nothing.
#pragma once

#include <span>
#include <string_view>

#include "text/sink.h"
#include "velkor/report.h"

namespace velkor {

class CellSink final : public Sink {
 public:
  using Sink::writeItems;
  void writeItems(To to, const Layout& layout, std::span<const Item> items) override;
  void pause(const Layout&) override {}
  void section(std::string_view name) override;

  // The sections written, in order.
  ReportCells& cells() { return cells_; }

 private:
  ReportCells cells_;
  bool open_ = false;
};

}  // namespace velkor
