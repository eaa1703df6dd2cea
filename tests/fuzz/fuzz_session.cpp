// Fuzz target: the bytes are the console input of a whole session. It runs in
// a scratch folder that holds the data files of the console transcripts, so
// that READ, FIT and the table commands are reached; every '/' is replaced
// before the session sees it, so the file names typed stay inside the folder.
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "sandbox.h"
#include "shell/loop/command_loop.h"

#ifndef VELKOR_TRANSCRIPTS
#error "VELKOR_TRANSCRIPTS must name the folder of the console transcripts"
#endif

namespace {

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
  box.reset();
  std::istringstream in(confined(data, size));
  NullBuffer discard;
  std::ostream out(&discard);
  std::ostream err(&discard);
  const int status = velkor::runSession(in, out, err);
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
