#!/usr/bin/env bash
# The engine's example program, which includes only velkor/velkor.h and links
# velkor::core, holds nothing of the console program: no symbol of the class
# velkor::Console and none of the run state (nm -C), while it does hold the
# engine's own (velkor::fit), so that nm is seen to read it.
# Usage: engine_symbols_test.sh path/to/velkor_fit_pv
set -eu
example=$1
command -v nm > /dev/null || { echo "nm not found"; exit 77; }
symbols=$(nm -C "$example")
printf '%s\n' "$symbols" | grep -q 'velkor::fit(' || { echo "no symbol velkor::fit( in $example"; exit 1; }
found=$(printf '%s\n' "$symbols" | grep -E 'velkor::Console|RunState' || true)
if [ -n "$found" ]; then
  echo "the engine holds the console program's symbols:"
  printf '%s\n' "$found" | head -20
  exit 1
fi
