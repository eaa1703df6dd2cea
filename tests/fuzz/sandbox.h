// Fuzz harness support: a private scratch folder that every session runs in,
// with the fixture files of the console transcripts put back before each run,
// and a console output that discards what it is given.
//
// A fuzzed session types its own file names. The folder is the current working
// directory while a run lasts (and only then, so that the fuzzer's own relative
// paths keep their meaning, in the parent of -fork too), and the harness
// replaces every '/' of the input by '_' before the session sees it, so no name
// can reach outside the folder. A file size limit turns a table that never
// ends into a finding instead of a full disk.
//
// Faults: a run may be given a small file size limit, with SIGXFSZ ignored, so
// that the log and the table files fail part-way through a write; and the
// folder holds "mem.dat", a link to /proc/self/mem, which the system refuses
// to read (an I/O error on the first read). The limit lies 4 KiB above the
// size of the input, so that the fuzzer's own copy of an input that fails
// (written while the run lasts) stays whole; its report does only in an output
// that is no file, so run_fuzzers.sh pipes the fuzzer's output into its log.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace velkor::fuzz {

namespace fs = std::filesystem;

// An output stream that accepts everything and keeps nothing.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Fixture {
  fs::path path;  // relative to the scratch folder
  bool directory = false;
  std::string content;
  fs::file_time_type written{};  // when the harness last wrote it
};

class Sandbox {
 public:
  // Creates the scratch folder; files written during a run are limited to
  // `maxFileBytes`.
  explicit Sandbox(std::size_t maxFileBytes = 16u << 20) : maxFileBytes_(maxFileBytes) {
    char pattern[] = "/tmp/velkor-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root_ = pattern;
    std::error_code error;
    fs::create_symlink("/proc/self/mem", root_ / "mem.dat", error);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  // The folder goes when the fuzzer ends normally; after a finding it stays.
  ~Sandbox() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // Makes the folder the working directory for one run and brings it back to
  // the fixtures. With `failingWrites`, files written in the run are limited
  // to `inputBytes` + 4 KiB and a write beyond fails (EFBIG) instead of ending
  // the run.
  void enter(bool failingWrites, std::size_t inputBytes) {
    home_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || chdir(root_.c_str()) != 0) std::abort();
    reset();
    std::signal(SIGXFSZ, failingWrites ? SIG_IGN : SIG_DFL);
    const rlim_t bytes = failingWrites ? inputBytes + 4096 : maxFileBytes_;
    rlimit limit{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Back to the working directory and the file size of before the run.
  void leave() {
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    if (fchdir(home_) != 0) std::abort();
    close(home_);
    home_ = -1;
  }

  // Adds every file and folder found under each `*.dir` folder of `transcripts`.
  void addTranscriptFixtures(const fs::path& transcripts) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(transcripts, error)) {
      if (entry.path().extension() != ".dir" || !entry.is_directory()) continue;
      for (const auto& item : fs::recursive_directory_iterator(entry.path(), error)) {
        Fixture f{fs::relative(item.path(), entry.path()), item.is_directory(), {}};
        if (!f.directory) f.content = readFile(item.path());
        add(std::move(f));
      }
    }
  }

  void addFile(const fs::path& name, std::string content) { add({name, false, std::move(content)}); }

  // Brings the folder back to the fixtures: whatever a run created is removed
  // and every fixture that a run replaced is written again, so that every run
  // starts from the same files. A session can only create or replace entries at
  // the top of the folder (its names hold no '/'), so only those are looked at.
  void reset() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_, error)) {
      const fs::path name = entry.path().filename();
      if (!isFixture(name) && name != "mem.dat") fs::remove_all(entry.path(), error);
    }
    if (!fs::is_symlink(root_ / "mem.dat", error)) {
      fs::remove_all(root_ / "mem.dat", error);
      fs::create_symlink("/proc/self/mem", root_ / "mem.dat", error);
    }
    for (Fixture& f : fixtures_) {
      if (f.directory) {
        fs::create_directories(f.path, error);
        continue;
      }
      const auto size = fs::file_size(f.path, error);
      if (!error && size == f.content.size() && fs::last_write_time(f.path, error) == f.written) continue;
      fs::remove_all(f.path, error);
      std::ofstream(f.path, std::ios::binary) << f.content;
      f.written = fs::last_write_time(f.path, error);
    }
  }

  static std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  bool isFixture(const fs::path& name) const {
    for (const Fixture& f : fixtures_) {
      if (f.path == name) return true;
    }
    return false;
  }

  void add(Fixture f) {
    for (const Fixture& g : fixtures_) {
      if (g.path == f.path) return;  // the first folder that has a name provides it
    }
    fixtures_.push_back(std::move(f));
  }

  fs::path root_;
  std::size_t maxFileBytes_;
  int home_ = -1;
  std::vector<Fixture> fixtures_;
};

// The console input as typed by the fuzzer: no '/' so that every file name stays
// inside the scratch folder.
inline std::string confined(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == '/') c = '_';
  }
  return text;
}

}  // namespace velkor::fuzz
