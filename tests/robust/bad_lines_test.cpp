// Bad lines at every question of one console transcript. Each bad line in turn
// is put in front of each line of NAME.in, so that it reaches the question that
// line answers (the command prompt, numeric prompts, yes/no and letter choices,
// file names, pauses); the rest of the input follows. The bad lines are the
// table of tests/support/bad_lines.h. Each session runs in
// memory in a fresh folder holding NAME.dir/ and must end with status 0, or
// with status 1 and the end-of-input message: never a crash, never a hang. A
// watchdog names the case and stops the program when one session runs longer
// than a minute; a file size limit stops a table that would never end.
// Usage: bad_lines_test path/to/transcripts/NAME
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/bad_lines.h"
#include "support/scratch_folder.h"
#include "support/session.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace velkor {
namespace {

namespace fs = std::filesystem;

using testing::BadLine;
using testing::badLines;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The input split after each line end; a last line without one is a line too.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

// What the watchdog and the crash handlers print: the case being run.
char currentCase[512] = "";
std::atomic<unsigned long> sessionsStarted{0};

void reportCase() {
  const char prefix[] = "\nbad_lines_test: while running ";
  (void)!write(2, prefix, sizeof prefix - 1);
  (void)!write(2, currentCase, std::strlen(currentCase));
  (void)!write(2, "\n", 1);
}

extern "C" void onFatalSignal(int sig) {
  reportCase();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installGuards() {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGXFSZ}) std::signal(sig, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(reportCase);
#endif
  const rlim_t maxFile = 64u << 20;
  rlimit limit{maxFile, maxFile};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::thread([] {
    unsigned long seen = 0;
    int still = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const unsigned long now = sessionsStarted.load();
      still = now == seen ? still + 1 : 0;
      seen = now;
      if (still >= 60) {
        const char hang[] = "\nbad_lines_test: a session has run for a minute (a hang)";
        (void)!write(2, hang, sizeof hang - 1);
        reportCase();
        _exit(3);
      }
    }
  }).detach();
}

fs::path transcriptCase;  // tests/transcripts/NAME, from the command line

TEST(BadLines, NoCrashNoHangAtAnyQuestion) {
  const std::string input = readFile(transcriptCase.string() + ".in");
  const fs::path fixtures = transcriptCase.string() + ".dir";
  const std::vector<std::string> lines = splitLines(input);
  const testing::ScratchDir scratch("bad_lines");
  const fs::path& folder = scratch.path();
  const std::string name = transcriptCase.filename().string();
  int failures = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    for (const BadLine& bad : badLines()) {
      std::snprintf(currentCase, sizeof currentCase, "%s: %s in front of line %zu", name.c_str(), bad.what, k + 1);
      for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
      if (fs::is_directory(fixtures)) fs::copy(fixtures, folder, fs::copy_options::recursive);
      std::string session;
      for (std::size_t j = 0; j < k; ++j) session += lines[j];
      session += bad.text + "\n";
      for (std::size_t j = k; j < lines.size(); ++j) session += lines[j];
      ++sessionsStarted;
      const testing::SessionResult r = testing::runInMemory(session);
      const bool ended = (r.status == 0 && r.err.empty()) ||
                         (r.status == 1 && r.err == "VELKOR: end of console input\n");
      EXPECT_TRUE(ended) << currentCase << ": status " << r.status << ", stderr " << r.err.substr(0, 200);
      if (!ended && ++failures > 20) break;
    }
  }
  std::printf("%s: %lu sessions\n", name.c_str(), sessionsStarted.load());
}

}  // namespace
}  // namespace velkor

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bad_lines_test path/to/transcripts/NAME\n");
    return 2;
  }
  velkor::transcriptCase = argv[1];
  velkor::installGuards();
  return RUN_ALL_TESTS();
}
