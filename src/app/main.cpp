// VELKOR: fitting and evaluating equations of state of solids at the console.
#include <iostream>

#include "app/command_loop.h"

int main() {
  std::ios::sync_with_stdio(false);
  return velkor::runSession(std::cin, std::cout, std::cerr);
}
