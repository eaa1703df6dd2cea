// Test support for the calculation commands: a command run on a console of
// string streams, a scratch folder as the current directory, and line lookup.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/console.h"
#include "shell/loop/command_loop.h"
#include "shell/run_state.h"
#include "support/session.h"

namespace velkor::testing {

using Command = void (*)(RunState&, Console&);

// Runs one command on the given answers, as the command loop runs it (the
// parameter entry first where the table marks it), and returns everything it wrote.
inline std::string runCommand(Command command, RunState& s, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  Console c(in, out);
  try {
    velkor::runCommand(commandOf(command), s, c);
  } catch (const EndOfInput&) {
    ADD_FAILURE() << "the command asked for more than the answers given";
  }
  return out.str();
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : linesOf(text))
    if (l == line) return true;
  return false;
}

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder that is the current directory while the test runs.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("velkor_calc_") + info->test_suite_name() + "_" + info->name() + "_" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_, previous_;
};

}  // namespace velkor::testing
