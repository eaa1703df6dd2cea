#!/usr/bin/env bash
# cmake --install puts the program and its tools into bin/ and the manual
# page into share/man/man1/ under the prefix, the package of velkor-compare into
# share/velkor/python/; velkor-compare beside the program finds both without
# being told.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR PREFIX
set -u
cmake=$1
build=$2
source=$3
prefix=$4
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" > /dev/null || { echo "cmake --install failed"; exit 1; }
fail=0
[ -x "$prefix/bin/velkor" ] || { echo "no bin/velkor"; fail=1; }
for tool in velkor-data velkor-plot; do
  [ -x "$prefix/bin/$tool" ] && cmp -s "$prefix/bin/$tool" "$source/tools/$tool" \
    || { echo "bin/$tool missing, not executable or not tools/$tool"; fail=1; }
done
# The installed converter runs from the prefix with its own --help.
"$prefix/bin/velkor-data" --help | grep -q '^usage: velkor-data' \
  || { echo "bin/velkor-data --help does not run"; fail=1; }
cmp -s "$prefix/share/man/man1/velkor.1" "$source/doc/velkor.1" \
  || { echo "share/man/man1/velkor.1 missing or not the manual page"; fail=1; }
[ -x "$prefix/bin/velkor-compare" ] && cmp -s "$prefix/bin/velkor-compare" "$source/tools/velkor-compare" \
  || { echo "bin/velkor-compare missing, not executable or not tools/velkor-compare"; fail=1; }
# Every unit of the package, and nothing else (no byte code).
package=share/velkor/python/velkor_compare
for unit in "$source"/tools/velkor_compare/*.py; do
  cmp -s "$prefix/$package/${unit##*/}" "$unit" || { echo "$package/${unit##*/} missing or differs"; fail=1; }
done
extra=$(cd "$prefix/$package" 2>/dev/null && ls -A | grep -v '\.py$')
[ -z "$extra" ] || { echo "$package holds more than the units: $extra"; fail=1; }
if command -v python3 > /dev/null; then
  PATH=/usr/bin:/bin "$prefix/bin/velkor-compare" "$source/examples/pv/pv.dat" 2>&1 \
    | grep -q '^Lowest order the tests support at 95 %: ' \
    || { echo "the installed velkor-compare did not compare with the velkor beside it"; fail=1; }
  [ ! -e "$prefix/$package/__pycache__" ] || { echo "the installed velkor-compare wrote byte code"; fail=1; }
fi
exit $fail
