// Where output lines go: a Sink takes one application of a layout to its
// items, with the destination the line is meant for (the console, the log, or
// both in the order a dialogue needs), and the pauses of a paged report. The
// writers of every report and table write to a Sink, so one writer serves the
// console program (the Console is a Sink), a door that wants the texts (a
// TextSink), a table file (a StreamSink) and a door that wants the values with
// their texts (the report's cells). A sink that groups lines into tables is
// told where each table begins and ends (`section`); the others ignore it.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "text/format.h"

namespace velkor {

// Where a line goes, and in which order.
enum class To { kConsole, kLog, kConsoleThenLog, kLogThenConsole };

class Sink {
 public:
  // One application of the layout to the items, for the destination `to`.
  virtual void writeItems(To to, const Layout& layout, std::span<const Item> items) = 0;
  // A pause of a paged report: its prompt and, where someone answers, the wait
  // for the answer.
  virtual void pause(const Layout& prompt) = 0;
  // The lines written from here on are the rows of the table `name`, until
  // the next call (an empty name: of no table).
  virtual void section(std::string_view name) { (void)name; }

  void writeItems(const Layout& layout, std::span<const Item> items) { writeItems(To::kConsole, layout, items); }
  template <class... Args>
  void write(To to, const Layout& layout, const Args&... args) {
    const std::array<Item, sizeof...(Args)> items{Item(args)...};
    writeItems(to, layout, items);
  }
  template <class... Args>
  void write(const Layout& layout, const Args&... args) {
    write(To::kConsole, layout, args...);
  }

 protected:
  ~Sink() = default;
};

// The console's and the log's lines as texts: what a session shows (the
// pauses' prompts included, no answers) and what its log holds.
class TextSink final : public Sink {
 public:
  using Sink::writeItems;
  void writeItems(To to, const Layout& layout, std::span<const Item> items) override;
  void pause(const Layout& prompt) override { writeItems(To::kConsole, prompt, {}); }

  std::string console;
  std::string log;
};

// Every line to one stream whatever its destination: a table file. A table
// has no pauses.
class StreamSink final : public Sink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  using Sink::writeItems;
  void writeItems(To, const Layout& layout, std::span<const Item> items) override { writeLayout(out_, layout, items); }
  void pause(const Layout&) override {}

 private:
  std::ostream& out_;
};

}  // namespace velkor
