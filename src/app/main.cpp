// VELKOR: fitting and evaluating equations of state of solids at the console.
// A session takes everything from the console. Of the command line only a first
// argument --help or --version is answered, instead of a session; any other
// arguments are ignored and the session starts as without them.
#include <csignal>
#include <iostream>
#include <string_view>

#include "app/command_loop.h"
#include "app/prompt.h"
#include "text/format.h"

namespace {

constexpr velkor::Layout kVersion{"'VELKOR ',F3.1"};
// The item is the main prompt tag.
constexpr velkor::Layout kUsage{
    "'usage: velkor              commands typed at the prompt \"',A11,'\"'/"
    "'       velkor < ANSWERS    the answers read from a file, one per line'/"
    "'VELKOR takes no arguments: it asks for everything at its prompt, where HELP'/"
    "'lists the commands and EXIT ends the run.'/"
    "'The manual: man velkor (in the source tree: man -l doc/velkor.1).'"};

}  // namespace

int main(int argc, char* argv[]) {
  std::ios::sync_with_stdio(false);
  // A reader of standard output that has gone is a failed write (status 2), not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--version" || first == "--help") {
    if (first == "--version") {
      velkor::emit(std::cout, kVersion, velkor::kProgramVersion);
    } else {
      velkor::emit(std::cout, kUsage, velkor::kMainTag);
    }
    if (std::cout.flush()) return 0;
    std::cerr << "VELKOR: error writing standard output\n";
    return 2;
  }
  return velkor::runSession(std::cin, std::cout, std::cerr);
}
