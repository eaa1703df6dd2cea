// A fresh folder that is the current directory for as long as the object
// lives: made empty on construction, left and removed on destruction. Tests
// that write files (tables, logs, data files) run in one, so no run sees
// another's files. ScratchFolder is the same as a GoogleTest fixture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace velkor::testing {

class ScratchDir {
 public:
  // The folder's name holds `name` and the process id, so parallel test
  // programs never share one.
  explicit ScratchDir(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / ("velkor_" + name + "_" + std::to_string(::getpid()))),
        previous_(std::filesystem::current_path()) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return folder_; }

 private:
  std::filesystem::path folder_, previous_;
};

// A scratch folder for each test, named after the test.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::make_unique<ScratchDir>(std::string(info->test_suite_name()) + "_" + info->name());
    folder_ = scratch_->path();
  }
  void TearDown() override { scratch_.reset(); }
  std::filesystem::path folder_;

 private:
  std::unique_ptr<ScratchDir> scratch_;
};

}  // namespace velkor::testing
