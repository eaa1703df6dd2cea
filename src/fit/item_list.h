// Output lists whose length is known only at run time (matrix rows, the
// parameter lists of the log), and their writers to the log and the console.
#pragma once

#include <array>
#include <span>
#include <utility>

#include "shell/console.h"
#include "shell/format.h"
#include "shell/run_state.h"

namespace velkor {

// Room for a label and seven values, or four label-value-description triples.
inline constexpr std::size_t kMaxListItems = 12;

class ItemList {
 public:
  ItemList() : items_(blank(std::make_index_sequence<kMaxListItems>{})) {}
  void clear() { count_ = 0; }
  void add(const Item& item) {
    if (count_ < kMaxListItems) items_[count_++] = item;
  }
  std::span<const Item> view() const { return {items_.data(), count_}; }

 private:
  template <std::size_t... I>
  static std::array<Item, kMaxListItems> blank(std::index_sequence<I...>) {
    return {{(static_cast<void>(I), Item(0.0))...}};
  }
  std::array<Item, kMaxListItems> items_;
  std::size_t count_ = 0;
};

// To the log when one is open, flushed so that the file ends with whole lines.
inline void logItems(RunState& s, const Layout& layout, const ItemList& items) {
  if (!s.logFile.is_open()) return;
  writeLayout(s.logFile, layout, items.view());
  flushLog(s);
}

inline void consoleThenLogItems(Console& c, RunState& s, const Layout& layout, const ItemList& items) {
  c.writeItems(layout, items.view());
  logItems(s, layout, items);
}

}  // namespace velkor
