// Output lists whose length is known only at run time (matrix rows, the
// parameter lists of the log), written with Sink::writeItems.
#pragma once

#include <array>
#include <span>
#include <utility>

#include "text/format.h"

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

}  // namespace velkor
