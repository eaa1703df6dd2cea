#!/usr/bin/env bash
# The text layer and its tests (decimal conversions, fixed fields, the field
# reader) built with em++ for WebAssembly, where the C++ library (libc++) has no
# conversions of doubles and the C library's (musl) are the ones used, and run
# under node: the digits the page will print and the values it will read.
#   run_tests.sh SOURCE_ROOT WORK_FOLDER [GoogleTest flags...]
# Exit status 77 (skipped) where em++, node or GoogleTest's sources are missing.
set -euo pipefail
root=$1
work=$2
if ! command -v em++ >/dev/null; then
  echo "em++ not found: skipped"
  exit 77
fi
node=$(command -v node || command -v nodejs || true)
if [ -z "$node" ]; then
  echo "node not found: skipped"
  exit 77
fi
gtest=/usr/src/googletest/googletest
if [ ! -f "$gtest/src/gtest-all.cc" ]; then
  echo "GoogleTest sources ($gtest) not found: skipped"
  exit 77
fi

mkdir -p "$work/include"
ln -sfn "$root/src/text" "$work/include/text"
# Debian's emscripten runs its JavaScript tools (acorn) with node, which finds
# Debian's node modules there only when it is Debian's own node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

flags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -fno-fast-math)
gtest_flags=(-std=c++20 -O2 -DGTEST_HAS_PTHREAD=0 -isystem "$gtest/include" -I "$gtest")
cd "$work"

# GoogleTest once; the product and the tests every time (they are small), at
# most four compilers at a time.
gtest_pid=
if [ ! -f gtest_main.o ] || [ "$gtest/src/gtest-all.cc" -nt gtest_main.o ]; then
  { em++ "${gtest_flags[@]}" -c "$gtest/src/gtest-all.cc" -o gtest-all.o &&
    em++ "${gtest_flags[@]}" -c "$gtest/src/gtest_main.cc" -o gtest_main.o; } &
  gtest_pid=$!
fi
objects=()
jobs=()
for source in "$root"/src/text/*.cpp; do
  objects+=("product_$(basename "$source" .cpp).o")
  jobs+=("$source" -o "${objects[-1]}")
done
for name in decimal_test format_test input_test; do
  objects+=("$name.o")
  jobs+=("$root/tests/text/$name.cpp" -o "$name.o")
done
printf '%s\n' "${jobs[@]}" | xargs -d '\n' -n 3 -P 3 \
  em++ "${flags[@]}" -I include -I "$root/tests" -isystem "$gtest/include" -DGTEST_HAS_PTHREAD=0 -c
if [ -n "$gtest_pid" ]; then wait "$gtest_pid"; fi

# One file (the WebAssembly inside the script), so node needs no fetch of it;
# the exit status of main is node's, and so are the test settings of the
# environment (VELKOR_DECIMAL_CASES, GTEST_FILTER) and the arguments.
em++ -O2 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 \
  --pre-js "$root/tests/text/emscripten/environment.js" \
  "${objects[@]}" gtest-all.o gtest_main.o -o text_tests.js
"$node" text_tests.js "${@:3}"
