/*
 * Formats each line into a scratch string and cuts its cells out of that string by the bounds
 * formatLayout reports.
 */
#include "report/cells.h"

#include <cmath>
#include <string>
#include <vector>

namespace velkor {

namespace {

double valueOf(const Item& item) {
  switch (item.kind()) {
    case Item::Kind::Integer: return static_cast<double>(item.integer());
    case Item::Kind::Real: return item.real();
    // Text has no number, so its cell carries NaN.
    case Item::Kind::Text: break;
  }
  return NAN;
}

}  // namespace

void CellSink::section(std::string_view name) {
  // An empty name closes the section.
  open_ = !name.empty();
  if (open_) cells_.push_back({std::string(name), {}});
}

void CellSink::writeItems(To, const Layout& layout, std::span<const Item> items) {
  if (!open_) return;
  std::string text;
  std::vector<ItemField> fields;
  formatLayout(text, layout, items, &fields);
  std::vector<Cell> row;
  row.reserve(fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Fields pair with items by position, so there must never be more fields than items.
    const ItemField& f = fields[k];
    row.push_back({valueOf(items[k]), descriptorNotation(f.descriptor), text.substr(f.begin, f.end - f.begin)});
  }
  cells_.back().rows.push_back(std::move(row));
}

}  // namespace velkor
