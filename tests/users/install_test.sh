#!/usr/bin/env bash
# cmake --install puts the program and its tools into bin/ and the manual
# page into share/man/man1/ under the prefix; velkor-compare beside the program
# finds it there without being told.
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
[ -x "$prefix/bin/velkor-compare" ] || { echo "no bin/velkor-compare"; fail=1; }
if command -v python3 > /dev/null; then
  PATH=/usr/bin:/bin "$prefix/bin/velkor-compare" "$source/examples/pv/pv.dat" 2>&1 \
    | grep -q '^Lowest order the tests support at 95 %: ' \
    || { echo "the installed velkor-compare did not compare with the velkor beside it"; fail=1; }
fi
exit $fail
