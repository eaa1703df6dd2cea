// Fuzz target: the bytes are the console input of a whole session. It runs in
// a scratch folder that holds the data files of the console transcripts, so
// that READ, FIT and the table commands are reached; every '/' is replaced
// before the session sees it, so the file names typed stay inside the folder.
// An input whose length is 3 modulo 4 runs with a file size limit 4 KiB above
// its own length (SIGXFSZ ignored), so that its log and table files fail
// part-way; one whose length is 1 modulo 4 cannot be read beyond its middle
// byte (the console input fails there as a hung-up terminal does, and the run
// must end with status 1 unless EXIT came first); "mem.dat" in the folder is a
// file the system refuses to read.
// One answer that keeps the program busy for more than a minute is a finding.
#include <cstdint>
#include <istream>
#include <ostream>

#include "answer_clock.h"
#include "sandbox.h"
#include "app/command_loop.h"

#ifndef VELKOR_TRANSCRIPTS
#error "VELKOR_TRANSCRIPTS must name the folder of the console transcripts"
#endif

namespace {

// With the sanitizers the program runs about three times slower than built for
// use: a minute here is some 20 s there, beyond the 15 s an answer may take.
constexpr std::chrono::seconds kAnswerLimit{60};

velkor::fuzz::Sandbox& sandbox() {
  static velkor::fuzz::Sandbox box;
  static const bool filled = (box.addTranscriptFixtures(VELKOR_TRANSCRIPTS), true);
  (void)filled;
  return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor::fuzz;
  Sandbox& box = sandbox();
  box.enter(size % 4 == 3, size);
  AnswerClock& clock = AnswerClock::instance(kAnswerLimit);
  const std::size_t breakAt = size % 4 == 1 ? size / 2 : TimedLines::kNeverBreaks;
  TimedLines lines(confined(data, size), clock, breakAt);
  std::istream in(&lines);
  NullBuffer discard;
  std::ostream out(&discard);
  std::ostream err(&discard);
  clock.sessionStarts();
  const int status = velkor::runSession(in, out, err);
  clock.sessionEnds();
  box.leave();
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
