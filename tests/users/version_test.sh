#!/usr/bin/env bash
# --version of velkor-plot, velkor-compare, velkor-ev and velkor-check-answers: the
# tool's name and the version of project() in CMakeLists.txt, on standard
# output with status 0, without the input the tool needs otherwise.  The version
# follows project(): in the source tree as CMake sets it (VERSION, given by
# the build), in a copy of the tools under a CMakeLists.txt of another
# version, and in an installed layout from the VERSION file the install
# writes; with neither, --version says so and fails.
#   version_test.sh TOOLS_DIR VERSION WORKDIR
set -u
tools=$1
version=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
fail=0
names="velkor-plot velkor-compare velkor-ev velkor-check-answers"

# expect NAME PATH VERSION: PATH --version prints "NAME VERSION", status 0.
expect() {
  "$2" --version > "$work/out" 2> "$work/err"; local status=$?
  printf '%s %s\n' "$1" "$3" | cmp -s - "$work/out" && [ $status = 0 ] && [ ! -s "$work/err" ] \
    || { echo "$2 --version: status $status, printed:"; cat "$work/out" "$work/err"; fail=1; }
}

# A copy of the tool and its package, under ROOT/bin or ROOT/tools.
copy() {
  mkdir -p "$2"
  cp "$tools/$1" "$2/"
  (cd "$tools" && find velkor_tools -name '*.py') | while read -r unit; do
    mkdir -p "$3/$(dirname "$unit")" && cp "$tools/$unit" "$3/$unit"
  done
}

for name in $names; do
  # The source tree, as CMake reads its project(); the tool's input is not asked for.
  expect "$name" "$tools/$name" "$version"
  "$tools/$name" --help | grep -q -- '--version' \
    || { echo "$name --help does not list --version"; fail=1; }

  # A source tree whose project() has another version, written over lines.
  src=$work/src-$name
  copy "$name" "$src/tools" "$src/tools"
  printf 'cmake_minimum_required(VERSION 3.25)\nProject(velkor\n  VERSION 9.8.7\n  LANGUAGES CXX)\n' \
    > "$src/CMakeLists.txt"
  expect "$name" "$src/tools/$name" 9.8.7

  # An installed layout: the package in share/velkor/python with its VERSION file.
  prefix=$work/prefix-$name
  copy "$name" "$prefix/bin" "$prefix/share/velkor/python"
  printf '12.3\n' > "$prefix/share/velkor/python/velkor_tools/VERSION"
  expect "$name" "$prefix/bin/$name" 12.3

  # Neither: no version to print.
  rm "$prefix/share/velkor/python/velkor_tools/VERSION"
  "$prefix/bin/$name" --version > "$work/out" 2> "$work/err"; status=$?
  [ $status = 2 ] && [ ! -s "$work/out" ] && grep -q "^$name: no version: " "$work/err" \
    || { echo "$name --version without a version: status $status"; cat "$work/out" "$work/err"; fail=1; }
done
exit $fail
