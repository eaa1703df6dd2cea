// Test support: console input that breaks. It serves `text` up to byte `good`;
// the read that reaches that byte throws, as a file stream's buffer does when
// read(2) fails.
#pragma once

#include <ios>
#include <streambuf>
#include <string>
#include <utility>

namespace velkor::testing {

class BreakingInput : public std::streambuf {
 public:
  BreakingInput(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (served_ || good_ == 0) throw std::ios_base::failure("read error");
    served_ = true;
    setg(text_.data(), text_.data(), text_.data() + good_);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t good_;
  bool served_ = false;
};

}  // namespace velkor::testing
