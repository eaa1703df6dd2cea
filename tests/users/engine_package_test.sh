#!/usr/bin/env bash
# The engine as another program sees it: installed with the rest, found by
# find_package(velkor), linked as velkor::core. The example program is built
# as a project of its own against the install and must print what the console
# prints for the same fit (the example's own test compares the two).
# Usage: engine_package_test.sh cmake build-dir source-dir scratch-dir [link-flags]
# (link-flags: what a program linking the installed libraries needs besides
# them, the sanitizers' runtimes for a sanitizer build)
set -eu
cmake=$1 build=$2 source=$3 scratch=$4 linkFlags=${5:-}
rm -rf "$scratch"
mkdir -p "$scratch"
"$cmake" --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
for f in include/velkor/velkor.h include/velkor/fit.h lib/cmake/velkor/velkorConfig.cmake lib/libvelkor_engine.a; do
  [ -e "$scratch/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The console program's layers are not the engine's.
for layer in state console params data fit calc app; do
  [ ! -e "$scratch/prefix/lib/libvelkor_$layer.a" ] || { echo "installed: libvelkor_$layer.a"; exit 1; }
done
"$cmake" -S "$source/examples/engine" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" \
  > "$scratch/configure.log" || { cat "$scratch/configure.log"; exit 1; }
"$cmake" --build "$scratch/example" > "$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }
"$scratch/example/fit_pv" "$source/examples/pv/pv.dat" > "$scratch/out.txt"
cmp "$scratch/out.txt" <("$build/velkor_fit_pv" "$source/examples/pv/pv.dat") || {
  echo "the installed engine prints other numbers:"; cat "$scratch/out.txt"; exit 1; }
