// VELKOR: fitting and evaluating equations of state of solids at the console.
#include <csignal>
#include <iostream>

#include "app/command_loop.h"

int main() {
  std::ios::sync_with_stdio(false);
  // A reader of standard output that has gone is a failed write (status 2), not a death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  return velkor::runSession(std::cin, std::cout, std::cerr);
}
