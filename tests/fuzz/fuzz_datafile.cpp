// Fuzz target: the bytes are a data file. A scripted user enters parameters,
// reads the file with READ, lists it with LIST, fits it with FIT and lists it
// again, answering every question by the text of the prompt in front of it, the
// way a person at the console would. The first byte chooses the setting: the
// family (bits 0-1), a cell-edge EoS (bit 2), thermal calculations (bit 3), the
// fourth order (bit 4), log writes that fail part-way at a file size limit
// 4 KiB above the input's length (bit 5) and a first READ of a file the system
// refuses to read (bit 6).
// One answer that keeps the program busy for more than a minute is a finding.
#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "answer_clock.h"
#include "sandbox.h"
#include "app/command_loop.h"
#include "app/prompt.h"

namespace velkor::fuzz {
namespace {

// The console output, of which only the end is kept: enough to see the prompt.
class TailBuffer : public std::streambuf {
 public:
  // How much has been written so far, to mark a point in the output.
  std::size_t written() const { return written_; }
  // What was written after the mark (its last part when it is long).
  std::string_view since(std::size_t mark) const {
    const std::size_t n = std::min(written_ - mark, tail_.size());
    return std::string_view(tail_).substr(tail_.size() - n);
  }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    const char ch = traits_type::to_char_type(c);
    keep(std::string_view(&ch, 1));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    keep(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
  }

 private:
  void keep(std::string_view s) {
    written_ += s.size();
    tail_.append(s.size() > kKept ? s.substr(s.size() - kKept) : s);
    if (tail_.size() > 2 * kKept) tail_.erase(0, tail_.size() - kKept);
  }
  static constexpr std::size_t kKept = 160;
  std::string tail_;
  std::size_t written_ = 0;
};

struct Setting {
  int family;
  bool linear, thermal, fourthOrder, failingWrites, readError;
};

// The console input: each line is chosen when the program asks for it, from the
// prompt it has just written. After a fixed number of answers the input ends.
class ScriptedUser : public std::streambuf {
 public:
  ScriptedUser(const TailBuffer& screen, const Setting& setting, AnswerClock& clock)
      : screen_(screen), setting_(setting), clock_(clock) {
    if (setting.thermal) commands_.push_back("TEMP");
    if (setting.readError) {
      commands_.push_back("READ");
      dataFiles_.insert(dataFiles_.begin(), "mem.dat");
    }
    for (const char* c : {"INPUT", "READ", "LIST", "FIT", "LIST", "EXIT"}) commands_.push_back(c);
  }

 protected:
  int underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (answers_++ == kMaxAnswers) return traits_type::eof();
    clock_.lineTaken();
    // The question is what was written since the last answer; the typed line
    // end is not part of the output, so prompts may follow each other on a line.
    line_ = answer(screen_.since(mark_));
    mark_ = screen_.written();
    line_ += '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  static bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
  }
  static bool has(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

  std::string answer(std::string_view screen) {
    const std::string_view last = screen.substr(screen.rfind('\n') == std::string_view::npos ? 0 : screen.rfind('\n') + 1);
    if (last == velkor::kMainTag) return next_ < commands_.size() ? commands_[next_++] : "EXIT";
    if (has(last, "T-DEPENDENT CALCULATIONS?")) return "y";
    if (has(last, "FOR NO CHANGE:")) return "";
    if (has(last, "FOR P-a EOS:")) return setting_.linear ? "1" : "0";
    if (has(last, "4=NATURAL STRAIN :")) return std::to_string(setting_.family);
    if (has(last, "OR 4):")) return setting_.fourthOrder ? "4" : "3";
    if (has(last, "VALUE OF ")) return parameterValue(last);
    if (has(last, "EOS type <Y/N>?")) return "n";
    if (has(last, "FILENAME FOR DATA FILE:")) return dataFileAsked_ < dataFiles_.size() ? dataFiles_[dataFileAsked_++] : "EXIT";
    if (has(last, "FILENAME FOR LOG FILE:")) return "log.txt";
    if (has(last, "INPUT T(REF)")) return "300";
    if (has(last, "(y/n)?") || has(last, "<Y/N>?")) return "y";
    if (has(last, "UPDATE EOS PARAMETERS")) return "y";
    if (has(last, "FURTHER CALCULATIONS")) return "n";
    return "";  // pauses, and anything unforeseen
  }

  std::string parameterValue(std::string_view prompt) const {
    const std::string_view label = prompt.substr(prompt.find("VALUE OF ") + 9, 5);
    if (label == "Vo   ") return "100";
    if (label == "ao   ") return "5";
    if (label == "Ko   ") return "160";
    if (label == "Kp   ") return "4";
    if (label == "Kpp  ") return "-0.03";
    if (label == "Alph0") return "3";
    if (label == "Alph1") return "1";
    return "-0.02";  // dK/dT
  }

  static constexpr int kMaxAnswers = 400;
  const TailBuffer& screen_;
  Setting setting_;
  AnswerClock& clock_;
  std::vector<std::string> commands_;
  std::size_t next_ = 0;
  int answers_ = 0;
  std::vector<std::string> dataFiles_{"d.dat"};  // the answers to the data file questions
  std::size_t dataFileAsked_ = 0;
  std::size_t mark_ = 0;
  std::string line_;
};

Sandbox& sandbox() {
  static Sandbox box;
  return box;
}

}  // namespace
}  // namespace velkor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor::fuzz;
  if (size == 0) return 0;
  const unsigned s = data[0];
  const Setting setting{1 + static_cast<int>(s & 3u), (s & 4u) != 0, (s & 8u) != 0,
                        (s & 16u) != 0,  (s & 32u) != 0, (s & 64u) != 0};
  Sandbox& box = sandbox();
  box.enter(setting.failingWrites, size);
  {
    std::ofstream file("d.dat", std::ios::binary);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  TailBuffer screen;
  AnswerClock& clock = AnswerClock::instance(std::chrono::seconds(60));
  ScriptedUser user(screen, setting, clock);
  std::ostream out(&screen);
  std::istream in(&user);
  NullBuffer discard;
  std::ostream err(&discard);
  clock.sessionStarts();
  const int status = velkor::runSession(in, out, err);
  clock.sessionEnds();
  box.leave();
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
