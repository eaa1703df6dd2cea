// Fuzz harness support: a console input that serves its text one line at a
// time, notes when each line is taken and may break part-way, and a watchdog that stops the fuzzer
// (a finding, with the input saved) when the program has not asked for a line
// for too long. The limit applies to one answer, not to a whole input: an input
// may hold many answers that are each slow but bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>

namespace velkor::fuzz {

class AnswerClock {
 public:
  // Starts the watchdog once; `limit` is the longest time one answer may take.
  static AnswerClock& instance(std::chrono::seconds limit) {
    static AnswerClock clock(limit);
    return clock;
  }
  void lineTaken() { last_.store(now()); }
  void sessionStarts() {
    lineTaken();
    running_.store(true);
  }
  void sessionEnds() { running_.store(false); }

 private:
  explicit AnswerClock(std::chrono::seconds limit) : limit_(limit.count()) {
    std::thread([this] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (running_.load() && now() - last_.load() > limit_) {
          std::fprintf(stderr, "\n==== one answer has kept the program busy for more than %lld s\n",
                       static_cast<long long>(limit_));
          std::abort();
        }
      }
    }).detach();
  }
  static long long now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  long long limit_;
  std::atomic<long long> last_{0};
  std::atomic<bool> running_{false};
};

// The console input: the given text, handed out line by line. With `breakAt`
// the input breaks there: the read that reaches that byte fails as a file
// stream's does when read(2) fails (a hung-up terminal), by throwing.
class TimedLines : public std::streambuf {
 public:
  static constexpr std::size_t kNeverBreaks = std::string::npos;
  TimedLines(std::string text, AnswerClock& clock, std::size_t breakAt = kNeverBreaks)
      : text_(std::move(text)), clock_(clock), breakAt_(breakAt) {}

 protected:
  int underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= breakAt_) throw std::ios_base::failure("console input cannot be read");
    if (next_ >= text_.size()) return traits_type::eof();
    const std::size_t end = text_.find('\n', next_);
    std::size_t stop = end == std::string::npos ? text_.size() : end + 1;
    if (stop > breakAt_) stop = breakAt_;
    char* base = text_.data();
    setg(base + next_, base + next_, base + stop);
    next_ = stop;
    clock_.lineTaken();
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  AnswerClock& clock_;
  std::size_t breakAt_;
  std::size_t next_ = 0;
};

}  // namespace velkor::fuzz
